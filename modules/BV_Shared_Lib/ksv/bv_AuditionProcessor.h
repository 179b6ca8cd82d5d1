#pragma once

/*  brenvo::ksv::AuditionProcessor: plays a short note each time a patch is
    loaded while audition mode is on, so browsing is heard.

    The message thread starts and ends notes in keyboardState; the audio
    thread drains it into the block's MIDI (juce::MidiKeyboardState locks
    itself). The note that sounds is remembered, so a note-off always
    releases the note that was started even if the browser chose another
    note number meanwhile.
*/

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

namespace brenvo::ksv
{
class AuditionProcessor : private juce::Timer
{
public:
    AuditionProcessor() = default;
    ~AuditionProcessor() override;

    /** Message thread. Switching off ends a sounding note at once. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active.load(); }
    bool isNoteSounding() const noexcept { return noteSounding.load(); }

    /** Message thread, after a patch was loaded: cuts a sounding note and
        starts a new one of getNoteLengthMs. Does nothing while inactive. */
    void startNote();

    /** Audio thread: merges the started and ended notes into the block. */
    void processMidi (juce::MidiBuffer& midi, int numSamples) noexcept;

    virtual int getNoteLengthMs() const { return 1000; }

    juce::MidiKeyboardState keyboardState;
    /** The note the next audition plays, 0 to 127. Message thread. */
    int noteNumber = 60;

    static constexpr int channel = 1;
    static constexpr float velocity = 0.5f;

private:
    void timerCallback() override;
    void endNote();

    std::atomic<bool> active { false };
    std::atomic<bool> noteSounding { false };
    int soundingNote = -1;
};
} // namespace brenvo::ksv
