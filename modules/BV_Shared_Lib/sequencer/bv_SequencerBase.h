#pragma once

/*  brenvo::SequencerBase: the step clock every sequencer of the shared library
    runs on.

    A step lasts a whole number of samples derived from the tempo, the sample
    rate and a table of step lengths in quarter notes (the subclass fills the
    table). The clock follows the host's transport through the play head, keeps
    a list of held notes fed from incoming MIDI, remembers key and channel
    pressure, and plays per-step note, gate and velocity arrays by default.
    Subclasses supply the four note outputs and the rate table and may replace
    any step hook; the arpeggiator replaces most of them but keeps the clock,
    the play-head tracking and the held-note list.

    Everything here runs on the audio thread (setSampleRate while the owner
    prepares). The arrays are reserved up front so that normal playing does
    not allocate. */

#include <array>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

namespace brenvo
{
class SequencerBase
{
public:
    struct HeldNote
    {
        int note = 0;
        float velocity = 0.0f;

        bool operator== (const HeldNote& other) const noexcept { return note == other.note && velocity == other.velocity; }
    };

    SequencerBase();
    virtual ~SequencerBase() = default;

    virtual void reset();
    virtual void process (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples, int startSample);
    virtual void setActive (bool shouldBeActive);
    virtual void setRate (int newRateIndex);
    virtual void setStepNote (int note, int index);
    virtual void setStepGate (float gate, int index);
    virtual void setStepVelocity (float velocity, int index);

    virtual void sendNoteOn (int channel, int note, float velocity, int offset) = 0;
    virtual void sendNoteOff (int channel, int note, float velocity, int offset) = 0;
    virtual void sendNotePressure (int channel, int note, float pressure) = 0;
    virtual void sendChannelPressure (int channel, float pressure) = 0;

    virtual void addHeldNote (int note, float velocity);
    /** Removes every entry of the note: a released key never stays behind. */
    virtual void removeHeldNote (int note);
    virtual void clearHeldNotes();

    virtual void advanceSample();
    virtual void startStep();
    virtual void stopStep();
    virtual void prepareStep();
    virtual void handleMidiInput (juce::MidiBuffer& midi);
    virtual bool acceptsChannel (int channel) const;
    /** Whether the clock follows a host's play head; the owner says so (a
        processor running standalone keeps its own tempo). */
    virtual bool isHostSynced() const;
    void setHostSynced (bool followsHost) noexcept { hostSynced = followsHost; }
    /** True while the subclass runs note-driven: it plays only while notes are
        held, its counter runs on its own clock and the host position does not
        move it. */
    virtual bool isActive() const = 0;
    virtual void updateGate();
    virtual int getStepNote() const;
    virtual float getStepGate() const;
    virtual float getStepVelocity() const;
    virtual void buildRateTable() = 0;

    void syncToPlayHead (juce::AudioPlayHead* playHead);
    void setBpm (double newBpm);
    void setSampleRate (double newSampleRate);
    int getStepFromPpq() const;
    /** Drops from midi the note and pressure events this sequencer consumed. */
    void removeHandledEvents (juce::MidiBuffer& midi);

    //==============================================================================
    int getSamplesPerBeat() const noexcept { return samplesPerBeat; }
    int getSamplesPerStep() const noexcept { return samplesPerStep; }
    double getBpm() const noexcept { return bpm; }
    const std::vector<HeldNote>& getHeldNotes() const noexcept { return heldNotes; }
    bool isHostPlaying() const noexcept { return hostPlaying; }

    static constexpr int heldNoteCapacity = 192;

protected:
    /** The per-sample work of the running clock for sample index i of a call
        that starts at startSample. */
    void clockOneSample (int startSample, int i);
    /** Whether the clock runs in this call (enabled, and notes held or the
        transport playing, as the mode requires). */
    bool shouldRun() const;
    static int channelOf (const juce::MidiMessage& message) noexcept;

    /** Keys, controllers and values of a MIDI message are 0-127; a raw
        buffer (the standalone app, tests, some wrappers) may hold any byte,
        so everything that indexes by them checks first. */
    static constexpr bool isMidiDataByte (int value) noexcept { return value >= 0 && value < 128; }

    /** True when every byte after the status byte is a data byte. */
    static bool hasValidDataBytes (const juce::MidiMessage& message) noexcept;

    bool hostSynced = true;
    std::array<float, 128> pressures {};
    bool channelPressureMode = false;
    int numSteps = 16;
    float sampleRate = 0.0f;
    double bpm = 120.0;
    double ppqPosition = 0.0;
    juce::int64 timeInSamples = 0;
    double loopStartPpq = 0.0, loopEndPpq = 0.0;
    bool isLooping = false;
    int midiChannel = 1;
    int rateIndex = 0;
    int noteOffset = 0;
    int currentNote = 0;
    bool enabled = true;
    bool resetPending = false;
    bool noteSounding = false;
    bool hostPlaying = false;
    int currentStepIndex = 0;
    int samplesPerBeat = 0;
    int gateSamples = 0;
    int stepStartSample = 0;
    int sampleOffset = 0;
    int sampleInStep = 0;
    int stepIndex = 0;
    int samplesPerStep = 0;
    float beatsPerStep = 0.0f;
    int cycleSteps = 131072;
    std::vector<int> stepNotes;
    std::vector<float> stepGates;
    std::vector<float> stepVelocities;
    std::vector<HeldNote> heldNotes;
    std::vector<float> rateTable;
    juce::MidiBuffer scratchMidi;

    JUCE_DECLARE_NON_COPYABLE (SequencerBase)
};
} // namespace brenvo
