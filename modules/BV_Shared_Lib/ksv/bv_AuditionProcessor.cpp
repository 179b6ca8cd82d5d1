/*
 * Turns an audition request into a note-on and a timed note-off, passed through keyboardState to
 * the audio block.
 */
#include "bv_AuditionProcessor.h"

namespace brenvo::ksv
{
AuditionProcessor::~AuditionProcessor()
{
    stopTimer();
}

void AuditionProcessor::setActive (bool shouldBeActive)
{
    active.exchange (shouldBeActive);

    if (! shouldBeActive && noteSounding.load())
        endNote();
}

void AuditionProcessor::endNote()
{
    if (soundingNote >= 0)
        keyboardState.noteOff (channel, soundingNote, velocity);

    stopTimer();
    soundingNote = -1;
    noteSounding.store (false);
}

void AuditionProcessor::startNote()
{
    if (! active.load())
        return;

    if (isTimerRunning() || noteSounding.load())
        endNote();

    // Out-of-range values are clamped, so 130 plays 127.
    soundingNote = juce::jlimit (0, 127, noteNumber);
    keyboardState.noteOn (channel, soundingNote, velocity);
    startTimer (getNoteLengthMs());
    noteSounding.store (true);
}

void AuditionProcessor::timerCallback()
{
    // The timer would repeat; endNote stops it, which makes it one-shot.
    endNote();
}

void AuditionProcessor::processMidi (juce::MidiBuffer& midi, int numSamples) noexcept
{
    // The true flag injects the queued notes into the buffer.
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
}
} // namespace brenvo::ksv
