#pragma once

/*  Arpeggiator: turns the notes a player holds into a timed stream of notes
    for the synthesiser.

    Two modes: the classic arpeggio walks the held notes in one of five orders
    across an octave range; the generative mode lets YEV_GA_Player play up to
    16 lanes of a stored pattern, one lane per held note. Both can snap notes
    to a scale, swing steps in pairs and follow a gate length.

    The processor runs it on the audio thread once per sub-block, before the
    synthesiser renders that sub-block from the same MIDI. While it is on it
    takes the note and pressure events out of that MIDI and delivers its own
    notes and the players' expression (pitch bend, channel pressure, timbre
    and key pressure, per channel) through Arpeggiator::Listener, which the
    synthesiser implements. While it is off the MIDI passes untouched.

    It always runs note-driven: it plays only while notes are held, its step
    clock starts with the first key, and the host position never moves it.
    The host transport matters only in that a stop drops the held notes.

    Threads: process, setLatch and isActive on the audio thread;
    getStateTree, loadStateTree and randomisePattern on the message thread
    (the pattern reaches the audio thread through the player's hand-over);
    timeInfoChanged on whichever thread notifies the time information. */

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "modulation/TimeInfoProvider.h"
#include "modulation/YEV_GA_Player.h"
#include "parameters/ParameterStreamLinker.h"
#include "sequencer/bv_SequencerBase.h"

class Arpeggiator : public brenvo::SequencerBase,
                    public ParameterStreamLinkerMono,
                    public TimeInfoProvider::Listener
{
public:
    /** Receives everything the arpeggiator plays. Notes are passed as
        computed; pressures and timbre are raw 0-127. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void arpNoteOn (int channel, int note, float velocity, int sampleOffset) = 0;
        virtual void arpNoteOff (int channel, int note, float velocity, int sampleOffset) = 0;
        virtual void arpPolyPressure (int channel, int note, float pressure) = 0;
        virtual void arpChannelPressure (int channel, float pressure) = 0;
        virtual void arpTimbre (int channel, float value) = 0;
        virtual void arpPitchBend (int channel, int value) = 0;
    };

    enum PlayMode
    {
        playUp = 0,
        playDown,
        playUpDown,
        playPlayed,
        playRandom
    };

    /** Where the classic mode is in its walk over the held notes. */
    class NoteOrder
    {
    public:
        struct Next
        {
            int note = 0;
            float velocity = 0.0f;
            int sourceKey = 0;
        };

        NoteOrder (std::vector<HeldNote>& held, std::array<std::uint32_t, 4>& randomState);

        void rebuild();
        Next getNext();

        int playMode = playUp;
        int position = 0;
        int octave = 0;
        int octaveRange = 0;
        bool ascending = true;
        bool restart = false;

    private:
        void advanceOctave();
        HeldNote randomPick (int& octaveShift);
        const std::vector<HeldNote>& walkedList() const { return playMode == playPlayed ? heldNotes : sortedNotes; }

        std::vector<HeldNote>& heldNotes;
        std::vector<HeldNote> sortedNotes;
        std::array<std::uint32_t, 4>& random;
    };

    struct Lane
    {
        int note = -1;
        float velocity = 0.0f;
        float gate = 0.0f;
        bool on = false;
        int channel = 1;
        bool sounding = false;
    };

    static constexpr int numStreams = 11;

    Arpeggiator (TimeInfoProvider& timeInfo, juce::AudioProcessorValueTreeState& state);
    ~Arpeggiator() override;

    //==============================================================================
    /** Binds the mono streams; the owner calls it when it prepares, before
        setSampleRate. Until then process works from the stored settings. */
    void attachParameters (juce::AudioProcessorValueTreeState& state);

    void process (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples, int startSample) override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    /** The synthesiser's held-note list, read when the arpeggiator switches on. */
    void setSynthNotes (const std::vector<juce::MPENote>* notes) noexcept { synthNotes = notes; }

    bool isActive() const override { return enabled; }
    void setLatch (bool shouldLatch);

    /** Audio thread. The synthesiser hands over the notes kept by its Hold
        through addHeldNote when it switches the arpeggiator on. */
    void addHeldNote (int note, float velocity) override;
    void removeHeldNote (int note) override;
    void clearHeldNotes() override;

    juce::ValueTree& getStateTree();
    /** Message thread: a locked pattern stays through patch loads. */
    bool isPatternLocked() const;
    void loadStateTree (juce::ValueTree tree);
    void randomisePattern();
    void randomisePattern (std::uint32_t seed);
    YEV_GA_Player& getGenerativePlayer() noexcept { return generativePlayer; }

    /** Any thread: the new tempo is stored and taken over by the audio
        thread at the start of its next process call. */
    void timeInfoChanged (TimeInfoProvider::TimeInfo newTime) override;

    //==============================================================================
    // Settings, applied from the parameter streams at the start of every call.
    void updateParameters (int startSample);
    void setActive (bool shouldBeActive) override;
    void setMode (int newMode);
    void setRate (int newRateIndex) override;
    void setSwing (float newSwing);
    void setGateLength (float newGateLength);
    void setPlayMode (int newPlayMode);
    void setOctaveRange (int range);
    void setScale (int newScale);

    int snapToScale (int note) const noexcept;
    static bool isInScale (int note, int root, int row) noexcept;

    //==============================================================================
    int getMode() const noexcept { return arpMode; }
    int getScale() const noexcept { return scale; }
    bool isLatched() const noexcept { return latch; }
    int getSwingDelay() const noexcept { return swingDelay; }
    int getEvenGateEnd() const noexcept { return evenGateEnd; }
    int getOddGateLength() const noexcept { return oddGateLength; }
    bool doesGateWrap() const noexcept { return gateWraps; }
    const std::vector<int>& getKeysDown() const noexcept { return keysDown; }
    const NoteOrder& getNoteOrder() const noexcept { return noteOrder; }

protected:
    void reset() override;
    void sendNoteOn (int channel, int note, float velocity, int offset) override;
    void sendNoteOff (int channel, int note, float velocity, int offset) override;
    void sendNotePressure (int channel, int note, float pressure) override;
    void sendChannelPressure (int channel, float pressure) override;
    void sendTimbre (int channel, float value);
    void sendPitchBend (int channel, int value);
    void advanceSample() override;
    void startStep() override;
    void stopStep() override;
    void handleMidiInput (juce::MidiBuffer& midi) override;
    bool acceptsChannel (int) const override { return true; }
    void updateGate() override { updateGateAndSwing(); }
    void buildRateTable() override;

    void updateGateAndSwing();
    void playGenerativeStep();
    void stopGenerativeNotes();
    void stopSounding();
    void play();
    void sendExpression (int channel, int note, int key);
    void applyTempo (double tempo);

private:
    static bool isPlayableNote (int note) noexcept { return note >= 0 && note <= 127; }
    void seedRandom();

    juce::ListenerList<Listener> listeners;
    std::array<std::uint32_t, 4> random {};
    NoteOrder noteOrder;
    juce::ValueTree arpState;
    YEV_GA_Player generativePlayer;
    int arpMode = 0;
    bool latch = false;
    float swing = 0.0f;
    float gateLength = 0.5f;
    bool gateWraps = false;
    int evenGateEnd = 0;
    int oddGateLength = 0;
    int swingDelay = 0;
    std::array<Lane, YEV_GA_Player::numLanes> lanes {};
    const std::vector<juce::MPENote>* synthNotes = nullptr;
    std::vector<int> keysDown;
    std::array<int, 128> noteChannel;
    std::array<int, 17> channelPressure {};
    std::array<int, 17> pitchBend;
    std::array<int, 17> timbre {};
    int sourceNote = 0;
    int currentChannel = 1;
    TimeInfoProvider& timeInfo;
    int scale = 0;
    bool classicNoteOn = false;
    std::atomic<float> pendingTempo { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Arpeggiator)
};
