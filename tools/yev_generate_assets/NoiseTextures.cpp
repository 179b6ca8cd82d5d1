#include "NoiseTextures.h"

#include <algorithm>
#include <cmath>

#include "AssetLayout.h"
#include "SeededRandom.h"
#include "TextureFilters.h"

namespace assets
{
namespace
{
constexpr double rate = assetSampleRate;
constexpr size_t length = (size_t) noiseLength;
constexpr size_t controlStep = 32;
constexpr double twoPi = 2.0 * texturePi;

std::vector<float> gaussianNoise (SeededRandom& random)
{
    std::vector<float> noise (length);

    for (auto& sample : noise)
        sample = (float) random.nextGaussian();

    return noise;
}

std::vector<float> pinkNoise (SeededRandom& random)
{
    auto noise = gaussianNoise (random);
    PinkingFilter filter (rate);
    runLooped (noise, [&] (size_t, double x) { return filter.process (x); });
    return noise;
}

/** Scales a component to a given RMS, so textures mix their parts by
    intended level whatever the filters did to them. */
std::vector<float>& scaleToRms (std::vector<float>& signal, double rms)
{
    double sum = 0.0;

    for (auto sample : signal)
        sum += (double) sample * sample;

    const double gain = rms / std::max (std::sqrt (sum / (double) signal.size()), 1.0e-30);

    for (auto& sample : signal)
        sample = (float) (sample * gain);

    return signal;
}

/** A sine of a whole number of cycles per loop, at a given sample. */
double loopSine (double cyclesPerLoop, size_t sample, double phase = 0.0)
{
    return std::sin (twoPi * cyclesPerLoop * (double) sample / (double) length + phase);
}

/** Adds a short event starting at a sample, wrapping past the loop's end. */
template <typename Shape>
void addEvent (std::vector<float>& out, size_t start, size_t eventLength, Shape&& shape)
{
    for (size_t n = 0; n < eventLength; ++n)
        out[(start + n) % length] += (float) shape ((double) n / rate);
}

//==============================================================================
std::vector<float> white (SeededRandom& random)
{
    return gaussianNoise (random);
}

std::vector<float> pink (SeededRandom& random)
{
    return pinkNoise (random);
}

std::vector<float> blue (SeededRandom& random)
{
    // The first difference adds 6 dB per octave to pink's -3.
    auto noise = pinkNoise (random);
    const float last = noise.back();

    for (size_t i = length - 1; i > 0; --i)
        noise[i] -= noise[i - 1];

    noise[0] -= last;
    return noise;
}

std::vector<float> sea (SeededRandom& random)
{
    // Waves of 6 to 9 s breaking on a shore: each swells slowly, crashes and
    // runs back as a hiss of foam. The roar opens a low-pass as the wave
    // rises. The wave lengths are scaled to fill the loop exactly.
    struct Wave
    {
        double duration, crest, height;
    };
    std::vector<Wave> waves;
    double total = 0.0;

    for (int w = 0; w < 4; ++w)
    {
        waves.push_back ({ random.nextRange (6.0, 9.0), random.nextRange (0.38, 0.55), random.nextRange (0.6, 1.0) });
        total += waves.back().duration;
    }

    std::vector<double> swell (length / controlStep), foam (length / controlStep);
    size_t point = 0;
    double waveStart = 0.0;

    for (const auto& wave : waves)
    {
        const double waveEnd = &wave == &waves.back() ? 1.0 : waveStart + wave.duration / total;

        for (; point < swell.size() && (double) (point * controlStep) / (double) length < waveEnd; ++point)
        {
            const double phase = ((double) (point * controlStep) / (double) length - waveStart) / (waveEnd - waveStart);

            if (phase < wave.crest)
            {
                const double s = std::sin (0.5 * texturePi * phase / wave.crest);
                swell[point] = wave.height * s * s;
                foam[point] = 0.0;
            }
            else
            {
                const double after = (phase - wave.crest) / (1.0 - wave.crest);
                swell[point] = wave.height * std::pow (1.0 - after, 2.5);
                foam[point] = wave.height * std::sqrt (after) * std::pow (1.0 - after, 2.0) * 2.6;
            }
        }

        waveStart = waveEnd;
    }

    auto envelopeAt = [] (const std::vector<double>& points, size_t sample)
    {
        const size_t p = sample / controlStep;
        const double next = points[(p + 1) % points.size()];
        return points[p] + (next - points[p]) * (double) (sample % controlStep) / (double) controlStep;
    };

    LoopedWander drift (random, 1, 8, length);
    auto roar = pinkNoise (random);
    auto wash = gaussianNoise (random);
    auto ground = pinkNoise (random);

    StateVariableFilter roarFilter, washFilter;
    OnePoleLowpass groundFilter;
    groundFilter.setCutoff (120.0, rate);

    runLooped (roar, [&] (size_t i, double x)
               {
                   const double level = envelopeAt (swell, i);

                   if (i % controlStep == 0)
                       roarFilter.set (150.0 * std::pow (2500.0 / 150.0, level) * std::pow (2.0, 0.3 * drift.at (i)), 0.8, rate);

                   return roarFilter.process (x).low * (0.2 + std::pow (level, 1.5));
               });

    runLooped (wash, [&] (size_t i, double x)
               {
                   if (i % controlStep == 0)
                       washFilter.set (3500.0 * std::pow (2.0, 0.4 * drift.at (i + length / 2)), 0.6, rate);

                   return washFilter.process (x).band * envelopeAt (foam, i) * 0.18;
               });

    runLooped (ground, [&] (size_t, double x) { return groundFilter.process (x); });

    scaleToRms (roar, 1.0);
    scaleToRms (wash, 0.3);
    scaleToRms (ground, 0.25);

    for (size_t i = 0; i < length; ++i)
        roar[i] += wash[i] + ground[i];

    return roar;
}

std::vector<float> wind (SeededRandom& random)
{
    // Air through two wandering band-passes that sharpen into a whistle as
    // the gusts rise, over a low rumble, all swelling with the gusts.
    LoopedWander pitchLow (random, 2, 14, length);
    LoopedWander pitchHigh (random, 2, 14, length);
    LoopedWander gusts (random, 3, 20, length);

    auto airLow = gaussianNoise (random);
    auto airHigh = gaussianNoise (random);
    auto rumble = pinkNoise (random);

    auto gustAt = [&] (size_t i)
    {
        const double g = 0.5 * (gusts.at (i) + 1.0);
        return 0.1 + 0.9 * g * g;
    };

    StateVariableFilter lowBand, highBand;
    runLooped (airLow, [&] (size_t i, double x)
               {
                   if (i % controlStep == 0)
                       lowBand.set (380.0 * std::pow (2.0, 1.3 * pitchLow.at (i)), 3.0 + 5.0 * gustAt (i), rate);

                   return lowBand.process (x).band;
               });

    runLooped (airHigh, [&] (size_t i, double x)
               {
                   if (i % controlStep == 0)
                       highBand.set (950.0 * std::pow (2.0, 1.0 * pitchHigh.at (i)), 7.0, rate);

                   return highBand.process (x).band;
               });

    StateVariableFilter rumbleFilter;
    rumbleFilter.set (180.0, 0.7, rate);
    runLooped (rumble, [&] (size_t, double x) { return rumbleFilter.process (x).low; });

    scaleToRms (airLow, 1.0);
    scaleToRms (airHigh, 0.5);
    scaleToRms (rumble, 0.3);

    for (size_t i = 0; i < length; ++i)
    {
        const double g = gustAt (i);
        airLow[i] = (float) (g * (airLow[i] + g * airHigh[i] + rumble[i]));
    }

    return airLow;
}

std::vector<float> water (SeededRandom& random)
{
    // A brook: a restless band of noise under a stream of small bubbles, each
    // a decaying sine whose pitch rises as it rings out (smaller bubbles sing
    // higher and shorter).
    LoopedWander bedPitch (random, 40, 240, length);
    LoopedWander bedLevel (random, 100, 400, length);
    auto bed = pinkNoise (random);

    StateVariableFilter bedFilter;
    runLooped (bed, [&] (size_t i, double x)
               {
                   if (i % controlStep == 0)
                       bedFilter.set (900.0 * std::pow (2.0, 0.8 * bedPitch.at (i)), 1.2, rate);

                   return bedFilter.process (x).band * (0.6 + 0.4 * bedLevel.at (i));
               });

    std::vector<float> bubbles (length, 0.0f);

    for (double time = random.nextExponential (1.0 / 70.0); time < (double) length / rate;
         time += random.nextExponential (1.0 / 70.0))
    {
        const double pitch = random.nextLogRange (600.0, 3500.0);
        const double decay = 0.012 * std::pow (800.0 / pitch, 0.8);
        const double rise = random.nextRange (0.15, 0.45);
        const double level = std::pow (random.nextRange (0.2, 1.0), 2.0) * std::pow (800.0 / pitch, 0.3);
        const double attack = 0.001;

        addEvent (bubbles, (size_t) (time * rate), (size_t) (5.0 * decay * rate),
                  [=] (double t)
                  {
                      // The phase integrates a frequency rising by rise over one decay time.
                      const double phase = twoPi * pitch * (t + 0.5 * rise * t * t / decay);
                      const double onset = t < attack ? 0.5 - 0.5 * std::cos (texturePi * t / attack) : 1.0;
                      return level * onset * std::exp (-t / decay) * std::sin (phase);
                  });
    }

    scaleToRms (bed, 0.1);

    for (size_t i = 0; i < length; ++i)
        bed[i] += bubbles[i];

    return bed;
}

std::vector<float> tape (SeededRandom& random)
{
    // Tape hiss: bright, with its lows thinned and its top rolled off by the
    // head, breathing faintly with wow (0.6 Hz) and flutter (7.2 Hz).
    LoopedWander scrape (random, 60, 150, length);
    const double wowPhase = random.nextRange (0.0, twoPi);
    const double flutterPhase = random.nextRange (0.0, twoPi);

    auto flutterAt = [&] (size_t i)
    {
        return 0.6 * loopSine (18.0, i, wowPhase) + 0.4 * loopSine (216.0, i, flutterPhase) + 0.3 * scrape.at (i);
    };

    auto hiss = gaussianNoise (random);
    FirstOrderSection thinLows (150.0, 0.0, rate);
    FirstOrderSection presence (2500.0, 1250.0, rate); // +6 dB above about 2.5 kHz
    OnePoleLowpass head;

    runLooped (hiss, [&] (size_t i, double x)
               {
                   const double wobble = flutterAt (i);

                   if (i % controlStep == 0)
                       head.setCutoff (13000.0 * (1.0 + 0.03 * wobble), rate);

                   return head.process (presence.process (thinLows.process (x))) * (1.0 + 0.05 * wobble);
               });

    auto modulationNoise = pinkNoise (random);
    OnePoleLowpass low;
    low.setCutoff (60.0, rate);
    runLooped (modulationNoise, [&] (size_t, double x) { return low.process (x); });

    scaleToRms (hiss, 1.0);
    scaleToRms (modulationNoise, 0.05);

    for (size_t i = 0; i < length; ++i)
        hiss[i] += modulationNoise[i];

    return hiss;
}

std::vector<float> vinyl (SeededRandom& random)
{
    // A record turning 17 times per loop (34 rpm): rumble that swells once a
    // turn, a faint surface hiss, dust crackle denser on part of each turn,
    // rare pops, and one scratch that ticks at the same spot every turn.
    constexpr double turnsPerLoop = 17.0;
    const double turnPhase = random.nextRange (0.0, twoPi);

    auto rumble = pinkNoise (random);
    StateVariableFilter rumbleFilter;
    rumbleFilter.set (45.0, 0.9, rate);
    runLooped (rumble, [&] (size_t i, double x)
               { return rumbleFilter.process (x).low * (1.0 + 0.3 * loopSine (turnsPerLoop, i, turnPhase)); });

    auto surface = gaussianNoise (random);
    StateVariableFilter surfaceFilter;
    surfaceFilter.set (3000.0, 0.7, rate);
    runLooped (surface, [&] (size_t, double x) { return surfaceFilter.process (x).band; });

    std::vector<float> crackle (length, 0.0f);

    auto addClick = [&] (double time, double level, double pitch, double decay)
    {
        const double sign = random.nextDouble() < 0.5 ? -1.0 : 1.0;
        addEvent (crackle, (size_t) (time * rate), (size_t) (8.0 * decay * rate) + 2,
                  [=] (double t) { return sign * level * std::exp (-t / decay) * std::cos (twoPi * pitch * t); });
    };

    // Dust: drawn at the densest rate and thinned where the turn is cleaner.
    constexpr double densestDust = 60.0;

    for (double time = random.nextExponential (1.0 / densestDust); time < (double) length / rate;
         time += random.nextExponential (1.0 / densestDust))
    {
        const double density = 0.35 + 0.65 * std::max (0.0, loopSine (turnsPerLoop, (size_t) (time * rate), turnPhase + 1.0));

        if (random.nextDouble() < density)
        {
            // One draw per statement: the order in which a call's arguments
            // are evaluated is up to the compiler, and so would the bytes be.
            const double level = 0.06 + 0.5 * std::pow (random.nextDouble(), 4.0);
            const double pitch = random.nextRange (2000.0, 7000.0);
            const double decay = random.nextRange (0.0001, 0.0004);
            addClick (time, level, pitch, decay);
        }
    }

    for (double time = random.nextExponential (1.25); time < (double) length / rate; time += random.nextExponential (1.25))
    {
        const double level = random.nextRange (0.35, 0.6);
        const double pitch = random.nextRange (600.0, 1500.0);
        const double decay = random.nextRange (0.0006, 0.0015);
        addClick (time, level, pitch, decay);
    }

    const double scratchAt = random.nextDouble();

    for (int turn = 0; turn < (int) turnsPerLoop; ++turn)
        addClick ((turn + scratchAt) / turnsPerLoop * (double) length / rate, 0.35, 1800.0, 0.0005);

    scaleToRms (rumble, 0.04);
    scaleToRms (surface, 0.02);

    for (size_t i = 0; i < length; ++i)
        crackle[i] += rumble[i] + surface[i];

    return crackle;
}

std::vector<float> bit (SeededRandom& random)
{
    // Noise through a bit crusher whose sample-and-hold length (1 to 16
    // samples) and word length (3 to 7 bits) drift with the loop.
    LoopedWander holdDrift (random, 6, 24, length);
    LoopedWander depthDrift (random, 4, 16, length);
    auto noise = gaussianNoise (random);

    int held = 0;
    double value = 0.0;

    runLooped (noise, [&] (size_t i, double x)
               {
                   const int hold = (int) std::lround (std::exp2 (2.0 * (holdDrift.at (i) + 1.0)));

                   if (++held >= hold)
                   {
                       held = 0;
                       const int bits = (int) std::lround (5.0 + 2.0 * depthDrift.at (i));
                       const double levels = std::exp2 (bits);
                       const double input = std::clamp (0.4 * x, -1.0, 1.0);
                       const double step = std::min (std::floor ((input + 1.0) * 0.5 * levels), levels - 1.0);
                       value = (step + 0.5) / levels * 2.0 - 1.0;
                   }

                   return value;
               });

    return noise;
}

/** Mean out, then a common loudness (RMS 0.15) unless that would push the
    peak outside 0.6 to 0.95. */
void setLevel (std::vector<float>& signal)
{
    double mean = 0.0;

    for (auto sample : signal)
        mean += sample;

    mean /= (double) signal.size();

    double sumOfSquares = 0.0, peak = 0.0;

    for (auto& sample : signal)
    {
        sample = (float) (sample - mean);
        sumOfSquares += (double) sample * sample;
        peak = std::max (peak, (double) std::abs (sample));
    }

    const double rms = std::sqrt (sumOfSquares / (double) signal.size());
    const double gain = std::clamp (0.15 / rms, 0.6 / peak, 0.95 / peak);

    for (auto& sample : signal)
        sample = (float) (sample * gain);
}
} // namespace

std::vector<float> noiseTexture (int type)
{
    using Maker = std::vector<float> (*) (SeededRandom&);
    constexpr Maker makers[] = { white, pink, blue, sea, wind, water, tape, vinyl, bit };

    SeededRandom random (masterSeed + 0x1000u + (uint64_t) type);
    auto texture = makers[type] (random);
    setLevel (texture);
    return texture;
}
} // namespace assets
