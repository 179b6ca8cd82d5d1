/*
 * Resolves a request's noise type to a decoded buffer, cheapest way first: the pool's current
 * sample, then the shared cache under the key remembered for that type, and last the file itself,
 * read, keyed and decoded. The setters and loadSample take the same load lock, so the remembered
 * keys never change during a load. The current type and sample move on only once a decoded sample
 * is in hand, so a failed load leaves both as they were.
 */
#include "NoisePool.h"

NoisePool::NoisePool() = default;
NoisePool::~NoisePool() = default;

void NoisePool::setFileNames (const juce::StringArray& names)
{
    const juce::ScopedLock load (loadLock);
    files.setNames (names);
    fileKeys.clear();
}

void NoisePool::setFileReader (SampleFileReader readerToUse)
{
    const juce::ScopedLock load (loadLock);
    files.setReader (std::move (readerToUse));
    fileKeys.clear();
}

juce::MemoryBlock NoisePool::readFile (int type) const
{
    return files.read (type);
}

void NoisePool::loadSample (SampleRequest& request)
{
    const juce::ScopedLock load (loadLock);
    int type = SampleRequest::noType;

    {
        // Held just for the copy of the type, so nobody spins on this lock while a file is read
        // and decoded.
        const juce::SpinLock::ScopedLockType hold (request.lock);
        type = request.type;
    }

    if (type == currentType)
    {
        request.setSample (getCurrentSample());
        return;
    }

    std::shared_ptr<const Decoded> decoded;

    // A remembered key can still miss, since the cache keeps a limited number of bytes; the file
    // is then read again.
    if (const auto known = fileKeys.find (type); known != fileKeys.end())
        decoded = getSharedSamples().find (known->second);

    if (decoded == nullptr)
    {
        const auto wavBytes = readFile (type);

        if (wavBytes.isEmpty())
        {
            request.setSample (nullptr);
            return;
        }

        const auto key = SampleCacheKey::of (wavBytes);
        fileKeys[type] = key;
        decoded = getSharedSamples().findOrBuild (key, [&wavBytes] { return decode (wavBytes); });

        if (decoded == nullptr)
            return;
    }

    request.setSample (decoded->sample);
    currentType = type;
    current = std::move (decoded); // the previous type lives on in the voices that still play it
}

ReferenceCountedBuffer::Ptr NoisePool::getCurrentSample() const noexcept
{
    return current != nullptr ? current->sample : nullptr;
}

SharedSampleCache<NoisePool::Decoded>& NoisePool::getSharedSamples()
{
    static SharedSampleCache<Decoded> samples (keptSampleBytes,
                                               [] (const Decoded& d) { return (size_t) d.sample->getNumChannels() * (size_t) d.sample->getNumSamples() * sizeof (float); });
    return samples;
}

std::shared_ptr<const NoisePool::Decoded> NoisePool::decode (const juce::MemoryBlock& wavBytes)
{
    auto reader = SampleFiles::createWavReader (wavBytes);

    if (reader == nullptr)
        return nullptr;

    // The oscillators play channel 0 only, so only channel 0 is kept.
    const auto length = SampleFiles::getDecodableLength (*reader, wavBytes.getSize());
    // Limited while still 64-bit: 2^25 fits an int, a longer length might not.
    const auto numSamples = (int) juce::jmin (length, (juce::int64) maxSampleLength);

    auto decoded = std::make_shared<Decoded>();
    decoded->sample = new ReferenceCountedBuffer ("Noise buffer", 1, numSamples);
    SampleFiles::readChannel0 (*reader, length, decoded->sample->getBuffer(), numSamples);
    return decoded;
}
