#include "Wavetable.h"

#include "BuildThreads.h"
#include "WavetableFFT.h"

#include <atomic>

#include <cmath>
#include <optional>
#include <vector>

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
    // oscillator of every bank that plays it). Before the bank knows its
    // rate only the frames are loaded.
    const auto rate = getTableRate();
    auto waveform = findWaveformWhileLocked (index, rate);

    // A waveform whose frames the process keeps is built from them without
    // reading its file again.
    if (const auto known = fileKeys.find (index); waveform == nullptr && known != fileKeys.end())
        waveform = buildFromKeptFrames (known->second, rate);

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

        waveform = findOrBuildWaveform (wavBytes, key, rate);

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

    // The same waveform at a new rate shows nothing new.
    if (const auto before = getShown(); before != nullptr && before->index == index && before->frames == current->frames)
        return;

    // The display's name and frames go over as one, for a reader on any thread.
    auto nowShown = std::make_shared<const Shown> (Shown { index, SampleFiles::displayNameFor (files.getNames()[index]), current->frames });

    {
        const juce::SpinLock::ScopedLockType hold (shownLock);
        std::swap (shown, nowShown);
    }

    nowShown.reset(); // the one shown before, let go outside the lock

    // A host's thread or an offline render may have built it; the display
    // hears of it on the message thread.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        triggerAsyncUpdate();
    else
        handleAsyncUpdate();
}

bool Wavetable::buildInBackground (int index, std::function<void()> handOver)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || ! mm->isThisTheMessageThread() || index == handingOverIndex)
        return false;

    const auto rate = getTableRate();

    if (rate <= 0.0f || findWaveformWhileLocked (index, rate) != nullptr)
        return false;

    // Only a library load, or the hand-over of a build to a parameter that
    // has moved on meanwhile; anything else (a host's restore) takes its
    // table now, waiting for a running build of the same waveform.
    if (! backgroundAllowed.load() && handingOverIndex == TableRequest::noIndex)
        return false;

    // While one build runs the load leaves the rest to its hand-over, which
    // asks for the waveform the parameter holds by then.
    if (background.isBusy())
        return true;

    // A waveform whose frames the process keeps is built from them without
    // reading its file again.
    std::optional<SampleCacheKey> knownKey;

    if (const auto known = fileKeys.find (index); known != fileKeys.end())
        knownKey = known->second;

    background.start ([this, index, rate, knownKey]
    {
        BuiltInBackground built;
        built.index = index;

        if (knownKey.has_value())
        {
            if (auto kept = buildFromKeptFrames (*knownKey, rate))
            {
                built.read = true;
                built.key = *knownKey;
                built.waveform = std::move (kept);
                builtInBackground = std::move (built);
                return;
            }
        }

        const auto wavBytes = readFile (index);

        if (! wavBytes.isEmpty())
        {
            built.read = true;
            built.key = SampleCacheKey::of (wavBytes);
            built.waveform = findOrBuildWaveform (wavBytes, built.key, rate);
        }

        builtInBackground = std::move (built);
    },
    [this, handOver = std::move (handOver)]
    {
        // Held until the oscillators have it, so the cache cannot let it go
        // in between.
        const auto built = std::move (builtInBackground);
        builtInBackground = {};

        if (built.read)
        {
            const juce::ScopedLock build (buildLock);
            fileKeys[built.index] = built.key;
        }

        // The index just built is requested in place whatever became of it
        // (a file that went, a rate that changed): never built again and
        // again in the background.
        const juce::ScopedValueSetter<int> handing (handingOverIndex, built.index);
        handOver();
    });

    return true;
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::findOrBuildWaveform (const juce::MemoryBlock& wavBytes, const SampleCacheKey& key, float rate)
{
    if (rate > 0.0f)
        return findOrBuildTable (key, rate, [&wavBytes, &key] { return findOrDecodeFrames (wavBytes, key); });

    if (auto frames = findOrDecodeFrames (wavBytes, key))
        return std::make_shared<const Waveform> (Waveform { std::move (frames), nullptr });

    return nullptr;
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::buildFromKeptFrames (const SampleCacheKey& key, float rate)
{
    if (rate <= 0.0f)
        return nullptr;

    auto frames = getSharedFrames().find (key);

    if (frames == nullptr)
        return nullptr;

    return findOrBuildTable (key, rate, [&frames] { return frames; });
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::findOrBuildTable (const SampleCacheKey& key, float rate,
                                                                         const std::function<std::shared_ptr<const Frames>()>& getFrames)
{
    // The cache lets the tables it no longer keeps go before the build
    // starts: the new table takes the memory of the first of them
    // (TableMemoryPool).
    return getSharedWaveforms().findOrBuild (key.atRate (rate), [&getFrames, rate]() -> std::shared_ptr<const Waveform>
    {
        auto frames = getFrames();
        return frames != nullptr ? buildTable (std::move (frames), rate) : nullptr;
    });
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::findWaveformWhileLocked (int index, float rate) const
{
    if (index == currentIndex && rate == currentRate && current != nullptr)
        return current;

    // A waveform another oscillator still plays (a voice that has not taken
    // the newest change yet, another instance) or that the process keeps is
    // shared without reading its file again.
    const auto known = fileKeys.find (index);

    if (known == fileKeys.end())
        return nullptr;

    if (rate > 0.0f)
        return getSharedWaveforms().find (known->second.atRate (rate));

    if (auto frames = getSharedFrames().find (known->second))
        return std::make_shared<const Waveform> (Waveform { std::move (frames), nullptr });

    return nullptr;
}

void Wavetable::handleAsyncUpdate()
{
    cancelPendingUpdate();
    listeners.call ([] (Listener& l) { l.wavetableChanged(); });
}

SharedSampleCache<Wavetable::Waveform>& Wavetable::getSharedWaveforms()
{
    static SharedSampleCache<Waveform> waveforms (keptWaveformBytes,
                                                  [] (const Waveform& w) { return w.table != nullptr ? w.table->getSizeInBytes() : (size_t) 0; });
    return waveforms;
}

SharedSampleCache<Wavetable::Frames>& Wavetable::getSharedFrames()
{
    static SharedSampleCache<Frames> frames (keptFramesBytes, [] (const Frames&) { return framesBytes; });
    return frames;
}

ReferenceCountedMipMapTable::Ptr Wavetable::getCurrentTable() const
{
    const juce::ScopedLock build (buildLock);
    return current != nullptr ? current->table : nullptr;
}

std::shared_ptr<const Wavetable::Frames> Wavetable::findOrDecodeFrames (const juce::MemoryBlock& wavBytes, const SampleCacheKey& key)
{
    return getSharedFrames().findOrBuild (key, [&wavBytes] { return decode (wavBytes); });
}

std::shared_ptr<const Wavetable::Frames> Wavetable::decode (const juce::MemoryBlock& wavBytes)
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

    auto frames = std::make_shared<Frames>();
    frames->blocks.calloc ((size_t) numFrames * frameBlockSize);

    // Each frame block (cleared: a silent frame's spectrum is all 0) takes
    // the frame's samples and their transform, made in a working area of
    // the transform's size; the frames are shared out between the build's
    // threads. The framework's transform serialises its callers, so each
    // thread has one of its own (the same transform, giving the same bins).
    const float* source = fileSamples.getReadPointer (0);
    float* blocks = frames->blocks.get();
    std::atomic<int> nextFrame { 0 };

    BuildThreads::runTogether ([source, blocks, &nextFrame]
    {
        const juce::dsp::FFT fft (wavetableFFTOrder);
        std::vector<float> transform ((size_t) 2 * frameSize);

        for (int k = nextFrame++; k < numFrames; k = nextFrame++)
        {
            float* block = blocks + (size_t) k * frameBlockSize;
            const float* frame = source + (size_t) k * frameSize;

            std::copy (frame, frame + frameSize, block + frameSamplesOffset);
            std::copy (frame, frame + frameSize, transform.begin());
            std::fill (transform.begin() + frameSize, transform.end(), 0.0f);
            fft.performRealOnlyForwardTransform (transform.data(), true);
            std::copy (transform.begin(), transform.begin() + frameSpectrumSize, block);
        }
    });

    return frames;
}

std::shared_ptr<const Wavetable::Waveform> Wavetable::buildTable (std::shared_ptr<const Frames> frames, float rate)
{
    auto table = ReferenceCountedMipMapTable::createBuilt (frames->blocks.get(), (size_t) frameBlockSize, rate);
    return std::make_shared<const Waveform> (Waveform { std::move (frames), std::move (table) });
}

std::shared_ptr<const Wavetable::Shown> Wavetable::getShown() const
{
    const juce::SpinLock::ScopedLockType hold (shownLock);
    return shown;
}

const float* Wavetable::Shown::getFrameBlock (int frame) const noexcept
{
    if (frames == nullptr)
        return silentFrameBlock;

    return frames->blocks.get() + (size_t) juce::jlimit (0, numFrames - 1, frame) * frameBlockSize;
}

const float* Wavetable::getFrameBlock (int frame) const
{
    const auto now = getShown();
    return now != nullptr ? now->getFrameBlock (frame) : silentFrameBlock;
}

juce::String Wavetable::getName() const
{
    const auto now = getShown();
    return now != nullptr ? now->name : juce::String();
}

void Wavetable::releaseTable()
{
    const juce::ScopedLock build (buildLock);

    if (current != nullptr && current->table != nullptr)
        current = std::make_shared<const Waveform> (Waveform { current->frames, nullptr });

    currentRate = 0.0f;
}

void Wavetable::setSampleRate (float newSampleRate) noexcept
{
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0f)
    {
        sampleRate.store (newSampleRate);
        waitingForRate.store (false);
    }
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
