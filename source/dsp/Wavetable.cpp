#include "Wavetable.h"

#include "WavetableFFT.h"

#include <cmath>

namespace
{
/** Every frame block of a bank that has loaded nothing: samples and spectrum all 0. */
const float silentFrameBlock[Wavetable::frameBlockSize] {};
} // namespace

Wavetable::Wavetable()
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

    // A table is band-limited for the rate it was built at: prepared at
    // another rate, the same waveform is built again.
    if (index == currentIndex && currentRate == sampleRate.load())
    {
        request.setTable (getCurrentTable());
        return;
    }

    const auto wavBytes = readFile (index);

    if (wavBytes.isEmpty())
    {
        request.setTable (nullptr);
        return;
    }

    const auto rate = sampleRate.load();
    auto waveform = getSharedWaveforms().findOrBuild (SampleCacheKey::of (wavBytes, rate),
                                                      [&wavBytes, rate] { return decodeAndBuild (wavBytes, rate); });

    if (waveform == nullptr)
        return;

    request.setTable (waveform->table);
    current = std::move (waveform); // the previous table lives on in the oscillators that still play it
    currentIndex = index;
    currentRate = rate;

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

SharedSampleCache<Wavetable::Waveform>& Wavetable::getSharedWaveforms()
{
    static SharedSampleCache<Waveform> waveforms;
    return waveforms;
}

ReferenceCountedMipMapTable::Ptr Wavetable::getCurrentTable() const noexcept
{
    return current != nullptr ? current->table : nullptr;
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::decodeAndBuild (const juce::MemoryBlock& wavBytes, float rate)
{
    auto reader = SampleFiles::createWavReader (wavBytes);

    if (reader == nullptr)
        return nullptr;

    // Only channel 0 and the first 256 frames are played. A shorter file
    // leaves the rest of the buffer at 0, so its missing frames are silent.
    juce::AudioBuffer<float> fileSamples (1, samplesPerFile);
    fileSamples.clear();
    SampleFiles::readChannel0 (*reader, SampleFiles::getDecodableLength (*reader, wavBytes.getSize()),
                               fileSamples, samplesPerFile);

    auto waveform = std::make_shared<Waveform>();
    waveform->frames.calloc ((size_t) numFrames * frameBlockSize);

    const auto& fft = getSharedWavetableFFT();
    const float* source = fileSamples.getReadPointer (0);

    for (int k = 0; k < numFrames; ++k)
    {
        float* block = resetWaveTable (waveform->frames.get() + (size_t) k * frameBlockSize);
        const float* frame = source + (size_t) k * frameSize;

        std::copy (frame, frame + frameSize, block + frameSamplesOffset);
        std::copy (frame, frame + frameSize, block);
        fft.performRealOnlyForwardTransform (block, true);
    }

    waveform->table = new ReferenceCountedMipMapTable();
    waveform->table->build (waveform->frames.get(), (size_t) frameBlockSize, rate);
    return waveform;
}

const float* Wavetable::getFrameBlock (int frame) const noexcept
{
    if (current == nullptr)
        return silentFrameBlock;

    return current->frames.get() + (size_t) juce::jlimit (0, numFrames - 1, frame) * frameBlockSize;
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
