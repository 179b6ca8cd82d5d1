#include "Wavetable.h"

#include "WavetableFFT.h"

#include <cmath>

Wavetable::Wavetable()
    : displayFrames ((size_t) numFrames * frameBlockSize, true) // silent: samples and spectra all 0
{
    for (auto& flag : readerFlags)
        flag.store (false);
}

Wavetable::~Wavetable()
{
    cancelPendingUpdate();
}

void Wavetable::setFileNames (const juce::StringArray& names)
{
    files.setNames (names);
}

void Wavetable::setFileReader (SampleFileReader readerToUse)
{
    files.setReader (std::move (readerToUse));
}

juce::MemoryBlock Wavetable::readFile (int index) const
{
    return files.read (index);
}

void Wavetable::requestTable (TableRequest& request)
{
    const juce::ScopedLock build (buildLock);
    int index = TableRequest::noIndex;

    {
        const juce::SpinLock::ScopedLockType hold (request.lock);
        index = request.index;
    }

    if (index == currentIndex)
    {
        request.setTable (current);
        return;
    }

    const auto wavBytes = readFile (index);

    if (wavBytes.isEmpty())
    {
        request.setTable (nullptr);
        return;
    }

    if (! loadFrames (wavBytes))
        return;

    ReferenceCountedMipMapTable::Ptr table (new ReferenceCountedMipMapTable());
    table->build (displayFrames.get(), (size_t) frameBlockSize, sampleRate.load());

    request.setTable (table);
    current = table; // the previous table lives on in the oscillators that still play it
    currentIndex = index;

    for (auto& flag : readerFlags)
        flag.store (true);

    name = SampleFiles::displayNameFor (files.getNames()[index]);

    // An offline render builds on its own thread; the display hears of it
    // on the message thread.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        triggerAsyncUpdate();
    else
        handleAsyncUpdate();
}

void Wavetable::handleAsyncUpdate()
{
    cancelPendingUpdate();
    listeners.call ([] (Listener& l) { l.wavetableChanged(); });
}

bool Wavetable::loadFrames (const juce::MemoryBlock& wavBytes)
{
    auto reader = SampleFiles::createWavReader (wavBytes);

    if (reader == nullptr)
        return false;

    // Only channel 0 and the first 256 frames are played. A shorter file
    // leaves the rest of the buffer at 0, so its missing frames are silent.
    juce::AudioBuffer<float> fileSamples (1, samplesPerFile);
    fileSamples.clear();
    SampleFiles::readChannel0 (*reader, SampleFiles::getDecodableLength (*reader, wavBytes.getSize()),
                               fileSamples, samplesPerFile);

    const auto& fft = getSharedWavetableFFT();
    const float* source = fileSamples.getReadPointer (0);

    for (int k = 0; k < numFrames; ++k)
    {
        float* block = resetWaveTable (displayFrames.get() + (size_t) k * frameBlockSize);
        const float* frame = source + (size_t) k * frameSize;

        std::copy (frame, frame + frameSize, block + frameSamplesOffset);
        std::copy (frame, frame + frameSize, block);
        fft.performRealOnlyForwardTransform (block, true);
    }

    return true;
}

const float* Wavetable::getFrameBlock (int frame) const noexcept
{
    return displayFrames.get() + (size_t) juce::jlimit (0, numFrames - 1, frame) * frameBlockSize;
}

void Wavetable::setSampleRate (float newSampleRate) noexcept
{
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0f)
        sampleRate.store (newSampleRate);
}

bool Wavetable::isTableReplaced (int readerIndex) const noexcept
{
    return juce::isPositiveAndBelow (readerIndex, numReaderFlags) && readerFlags[(size_t) readerIndex].load();
}

void Wavetable::clearTableReplaced (int readerIndex) noexcept
{
    if (juce::isPositiveAndBelow (readerIndex, numReaderFlags))
        readerFlags[(size_t) readerIndex].store (false);
}

bool Wavetable::takeTableReplaced (int readerIndex) noexcept
{
    return juce::isPositiveAndBelow (readerIndex, numReaderFlags) && readerFlags[(size_t) readerIndex].exchange (false);
}
