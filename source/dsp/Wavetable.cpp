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
    const juce::ScopedLock build (buildLock);
    files.setNames (names);
    fileKeys.clear();
}

void Wavetable::setFileReader (SampleFileReader readerToUse)
{
    const juce::ScopedLock build (buildLock);
    files.setReader (std::move (readerToUse));
    fileKeys.clear();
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
    // another rate, the same waveform is built again (once, for every
    // oscillator of every bank that plays it).
    const auto rate = sampleRate.load();
    auto waveform = findWaveformWhileLocked (index, rate);

    if (waveform == nullptr)
    {
        const auto wavBytes = readFile (index);

        if (wavBytes.isEmpty())
        {
            request.setTable (nullptr, {}, index, rate);
            return;
        }

        const auto key = SampleCacheKey::of (wavBytes);
        fileKeys[index] = key;
        waveform = getSharedWaveforms().findOrBuild (key.atRate (rate),
                                                     [&wavBytes, rate] { return decodeAndBuild (wavBytes, rate); });

        if (waveform == nullptr)
            return;
    }

    // The request keeps the decoded waveform alive with its table: as long
    // as one oscillator plays it, the next that asks for it shares it.
    request.setTable (waveform->table, waveform, index, rate);

    if (waveform == current)
        return;

    current = std::move (waveform); // the previous table lives on in the oscillators that still play it
    currentIndex = index;
    currentRate = rate;

    for (auto& flag : readerFlags)
        flag.store (true);

    name = SampleFiles::displayNameFor (files.getNames()[index]);

    // A host's thread or an offline render may have built it; the display
    // hears of it on the message thread.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        triggerAsyncUpdate();
    else
        handleAsyncUpdate();
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::findWaveformWhileLocked (int index, float rate) const
{
    if (index == currentIndex && rate == currentRate)
        return current;

    // A waveform another oscillator still plays (a voice that has not taken
    // the newest change yet, another instance) is shared without reading
    // its file again.
    if (const auto known = fileKeys.find (index); known != fileKeys.end())
        return getSharedWaveforms().find (known->second.atRate (rate));

    return nullptr;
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
