#include "dsp/NoiseOscillator.h"

#include <cmath>
#include <mutex>
#include <random>
#include <utility>

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"

namespace
{
/** Shortest and longest grain in seconds and the crossfade, in the order of
    the "Noise Osc Type" choices. */
struct TypeTiming
{
    float shortest, longest, crossfade;
};

constexpr TypeTiming typeTimings[NoiseOscillator::numTypes] {
    { 1.5f, 5.0f, 0.1f },  // WHITE
    { 1.5f, 5.0f, 0.1f },  // PINK
    { 1.5f, 5.0f, 0.1f },  // BLUE
    { 5.0f, 20.0f, 0.1f }, // SEA
    { 8.0f, 16.0f, 0.1f }, // WIND
    { 3.0f, 6.0f, 0.1f },  // WATER
    { 5.0f, 10.0f, 0.1f }, // TAPE
    { 3.0f, 6.0f, 0.1f },  // VINYL
    { 1.5f, 5.0f, 0.0f },  // BIT: grains are joined without a fade
};

/** Samples of a duration, formed in single precision and rounded half to even. */
int lengthInSamples (int sampleRate, float seconds) noexcept
{
    return (int) std::nearbyint ((float) sampleRate * seconds);
}

int clampedType (int type) noexcept
{
    return juce::jlimit (0, NoiseOscillator::numTypes - 1, type);
}
} // namespace

NoiseOscillator::NoiseOscillator (NoisePool& poolToUse)
    : pool (poolToUse),
      whiteNoise (getSharedWhiteNoise()),
      white (whiteNoise->data())
{
}

std::shared_ptr<const std::vector<double>> NoiseOscillator::getSharedWhiteNoise()
{
    static std::mutex lock;
    static std::weak_ptr<const std::vector<double>> shared;

    const std::lock_guard<std::mutex> hold (lock);
    auto table = shared.lock();

    if (table == nullptr)
    {
        // The same table in every run: the standard generator's default
        // seed, and a fresh distribution per value so that no cached second
        // value carries over.
        auto values = std::make_shared<std::vector<double>> ((size_t) whiteNoiseLength);
        std::mt19937 generator (5489u);

        for (auto& w : *values)
        {
            std::normal_distribution<double> normal (0.0, 0.1);
            w = normal (generator);
        }

        table = values;
        shared = table;
    }

    return table;
}

NoiseOscillator::NoiseOscillator (plugin::Parameters& parameters, NoisePool& poolToUse)
    : NoiseOscillator (poolToUse)
{
    auto* typeParameter = parameters.getValueTreeState().getParameter (ParameterIDs::NoiseOsc::prefix + ParameterIDs::NoiseOsc::type);
    typeListener.setParameter (typeParameter, [this] (float) { loadTypeOfParameter(); }, true);
}

NoiseOscillator::~NoiseOscillator() = default;

void NoiseOscillator::applyPendingType()
{
    typeListener.deliverPendingValue();
}

void NoiseOscillator::followTypeParameter()
{
    typeListener.deliverLatestValue();
}

void NoiseOscillator::loadTypeOfParameter()
{
    // The value is read under the pool's lock: of two threads that deliver
    // changes at once (the message thread's poller, a patch hand-over), the
    // one that comes last still loads the newest type, never an older one.
    const juce::ScopedLock load (pool.getLoadLock());
    setType (juce::roundToInt (typeListener.getStoredValue()));
}

void NoiseOscillator::setType (int type)
{
    // The message thread and an offline render may both deliver a change.
    const juce::ScopedLock load (pool.getLoadLock());

    if (type == currentType.load())
        return;

    currentType.store (type);

    {
        const juce::SpinLock::ScopedLockType hold (request.lock);
        request.type = type;
    }

    pool.loadSample (request);
}

void NoiseOscillator::prepare (float newSampleRate, float)
{
    sampleRate = (int) newSampleRate;

    for (int t = 0; t < numTypes; ++t)
    {
        const auto& timing = typeTimings[t];
        typeTable[(size_t) t] = { lengthInSamples (sampleRate, timing.shortest),
                                  lengthInSamples (sampleRate, timing.longest),
                                  timing.crossfade };
    }

    // A new rate takes effect for the type in use, not only after the next type change.
    if (usedType != SampleRequest::noType)
    {
        minLength = getTypeEntry (usedType).minLength;
        maxLength = getTypeEntry (usedType).maxLength;
    }
}

const NoiseOscillator::TypeEntry& NoiseOscillator::getTypeEntry (int type) const noexcept
{
    return typeTable[(size_t) clampedType (type)];
}

void NoiseOscillator::setRate (float newRate) noexcept
{
    rate = std::isfinite (newRate) ? juce::jlimit (-1.0f, 1.0f, newRate) : 0.0f;
}

forcedinline int NoiseOscillator::advanceWhite() noexcept
{
    if (++whitePosition >= whiteNoiseLength)
        whitePosition -= whiteNoiseLength;

    return whitePosition;
}

bool NoiseOscillator::refreshSample() noexcept
{
    // The caller holds the request's lock.
    const auto sampleChanged = request.takeSampleChanged();

    if (sampleChanged)
    {
        const auto* sample = request.getSampleWhileLocked();
        const auto usable = sample != nullptr && sample->getNumChannels() > 0 && sample->getNumSamples() > 0;
        playing = usable ? sample->getBuffer().getReadPointer (0) : nullptr;
        playingLength = usable ? sample->getNumSamples() : 0;
    }

    // A new sample restarts the grains too: a grain drawn for another
    // sample's length would start outside this one.
    if (request.type != usedType || sampleChanged)
    {
        usedType = request.type;
        minLength = getTypeEntry (usedType).minLength;
        maxLength = getTypeEntry (usedType).maxLength;
        restartGrains();
    }

    return playing != nullptr;
}

void NoiseOscillator::restartGrains() noexcept
{
    startGrain (grainA);
    startGrain (grainB);
    grainA.active = true;
    grainB.active = false;
}

void NoiseOscillator::setRandomSeed (juce::int64 seed) noexcept
{
    // The grains are drawn for the sample the next block plays: a voice
    // that has not played since the type changed still holds the old one.
    {
        const juce::SpinLock::ScopedLockType hold (request.lock);
        refreshSample();
    }

    random.setSeed (seed);
    restartGrains();
    whitePosition = 0;
    lastGrainOutput = 0.0f;
}

void NoiseOscillator::startGrain (Grain& g) noexcept
{
    if (playingLength < 1)
        return;

    g.length = maxLength > minLength ? random.nextInt (juce::Range<int> (minLength, maxLength)) : minLength;
    g.start = playingLength > 1 ? random.nextInt (playingLength - 1) : 0;
    g.position = 0.0f;
}

forcedinline float NoiseOscillator::readGrain (Grain& g) noexcept
{
    const auto length = (float) playingLength;
    auto p = (float) g.start + g.position;

    if (p >= length)
        p = std::fmod (p, length);

    if (p < 0.0f)
    {
        // Reading backwards wraps below the first frame by one frame less
        // than the sample's length.
        const auto span = juce::jmax (1.0f, length - 1.0f);
        p = std::fmod (p, span);

        if (p < 0.0f)
            p += span;
    }

    g.position += rate;

    const auto index = juce::jlimit (0, playingLength - 1, (int) p);
    const auto s = playing[index];

    if (g.position >= (float) (g.length - 1) || g.position <= (float) (1 - g.length))
        g.active = false;

    return s;
}

void NoiseOscillator::beginChunk() noexcept
{
    jassert (! lockedForChunk);

    // Under the lock neither the sample nor the type can change, so the
    // hand-over is taken once here instead of at every sample.
    lockedForChunk = request.lock.tryEnter();

    if (lockedForChunk)
        chunkHasSample = refreshSample();
}

void NoiseOscillator::endChunk() noexcept
{
    if (lockedForChunk)
    {
        lockedForChunk = false;
        request.lock.exit();
    }
}

forcedinline float NoiseOscillator::nextSampleWhileLocked (bool hasSample) noexcept
{
    auto s = 0.0f;

    if (hasSample)
    {
        const auto remaining = (int) ((float) grainA.length - std::abs (grainA.position));
        const auto fadeLength = (int) ((float) grainA.length * getTypeEntry (currentType.load (std::memory_order_relaxed)).crossfade);

        if (remaining > fadeLength || fadeLength <= 0)
        {
            grainB.active = false;
            s = readGrain (grainA);
        }
        else
        {
            grainB.active = true;
            const auto a = readGrain (grainA);
            const auto f = juce::jlimit (0.0f, 1.0f, (float) remaining / (float) fadeLength);
            const auto b = readGrain (grainB);
            s = b * 2.0f * juce::jmin (1.0f - f, 0.5f) + a * 2.0f * juce::jmin (f, 0.5f);
        }

        if (! grainA.active)
        {
            std::swap (grainA, grainB);
            startGrain (grainB);
            grainA.active = true;
        }
    }

    lastGrainOutput = s;
    return (float) (white[advanceWhite()] * whiteLayerGain) + s;
}

float NoiseOscillator::getNextSample() noexcept
{
    if (lockedForChunk)
        return nextSampleWhileLocked (chunkHasSample);

    const juce::SpinLock::ScopedTryLockType hold (request.lock);

    // The pool is handing over a sample: the grains hold their last value
    // for this one output and the white layer runs on, so a type change
    // never clicks.
    if (! hold.isLocked())
        return (float) (white[advanceWhite()] * whiteLayerGain) + lastGrainOutput;

    return nextSampleWhileLocked (refreshSample());
}

int NoiseOscillator::plainRunLength (int limit) const noexcept
{
    // The positions the run may reach, in exact arithmetic, with a frame to
    // spare on every side: then every rounded sum below stays on the right
    // side of its test, as rounding is monotonic and every bound is a whole
    // number a float holds exactly.
    const auto length = (double) grainA.length;
    auto lo = 2.0 - length; // the grain does not end
    auto hi = length - 2.0;

    const auto fadeLength = (int) ((float) grainA.length * getTypeEntry (currentType.load (std::memory_order_relaxed)).crossfade);

    if (fadeLength > 0)
    {
        const auto beforeFade = length - (double) fadeLength - 2.0;
        lo = juce::jmax (lo, -beforeFade);
        hi = juce::jmin (hi, beforeFade);
    }

    lo = juce::jmax (lo, 1.0 - (double) grainA.start); // the read does not wrap
    hi = juce::jmin (hi, (double) playingLength - 2.0 - (double) grainA.start);

    const auto position = (double) grainA.position;

    if (! (position >= lo && position <= hi))
        return 0;

    // Each float step moves the position by the rate and at most half a unit
    // in the last place of a sum below bound; twice that bounds it safely.
    const auto bound = juce::jmax (std::abs (lo), std::abs (hi)) + 1.0;
    const auto step = (double) std::abs (rate) + bound * 0x1p-23;
    const auto room = rate >= 0.0f ? hi - position : position - lo;
    const auto steps = (int) juce::jmin ((double) limit, room / step);

    return juce::jmin (steps, whiteNoiseLength - 1 - whitePosition);
}

bool NoiseOscillator::isFadingOut() const noexcept
{
    return grainB.active && (rate > 0.0f ? grainA.position > 0.0f : rate < 0.0f && grainA.position < 0.0f);
}

void NoiseOscillator::renderPlainRun (float* out, int n) noexcept
{
    // The plain branch of nextSampleWhileLocked and readGrain, in the same
    // order, with its tests left out: plainRunLength has shown they pass.
    const auto* source = playing;
    const auto* table = white;
    const auto start = (float) grainA.start;
    const auto step = rate;
    auto position = grainA.position;
    auto w = whitePosition;
    auto s = 0.0f;

    for (int j = 0; j < n; ++j)
    {
        const auto p = start + position;
        position += step;
        s = source[(int) p];
        out[j] = (float) (table[++w] * whiteLayerGain) + s;
    }

    grainA.position = position;
    grainB.active = false;
    whitePosition = w;
    lastGrainOutput = s;
}

void NoiseOscillator::render (float* out, int n) noexcept
{
    if (lockedForChunk)
    {
        // Through a crossfade the first grain moves on towards its end, so
        // no plain run can start before the grains are swapped: the rest of
        // the fade is stepped without asking again.
        bool fading = false;

        for (int j = 0; j < n;)
        {
            if (chunkHasSample && ! fading)
            {
                if (const auto run = plainRunLength (n - j); run > 0)
                {
                    renderPlainRun (out + j, run);
                    j += run;
                    continue;
                }
            }

            out[j++] = nextSampleWhileLocked (chunkHasSample);
            fading = isFadingOut();
        }

        return;
    }

    for (int j = 0; j < n; ++j)
        out[j] = getNextSample();
}
