/*
 * Reads a finished asset folder back and checks names, order, format and sound against the layout
 * constants. verifyAssets() hands one Checker through the name, bank and noise checks; it counts
 * the expectations, prints the failed ones and lets the run go on, so one run reports many faults.
 * A file that cannot be decoded, is unusable in length or holds non-finite samples is reported and
 * then left, because the later measurements depend on these properties. Which spectral or level
 * measurement a noise file gets depends on its type.
 */
#include "AssetVerifier.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>

#include "AssetLayout.h"
#include "WavFiles.h"

namespace assets
{
namespace
{
/** Neighbouring frames may differ by at most this share of their level (RMS
    of the difference over RMS of the louder frame). Two unrelated cycles
    differ by about 1.4, a phase flip by 2; the steepest of our sweeps (a
    needle pulse narrowing) moves by about a quarter. */
constexpr double largestFrameStep = 0.35;

class Checker
{
public:
    // Callers build the failure text whether or not the condition holds, so the text must be valid
    // to build in both cases.
    void expect (bool condition, const juce::String& subject, const juce::String& failure)
    {
        ++checks;

        if (! condition)
        {
            ++failures;
            std::cerr << subject << ": " << failure << '\n';
        }
    }

    int checks = 0;
    int failures = 0;
};

juce::Array<juce::File> sortedWavs (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    // findChildFiles() promises no order. The engine plays files by their position in the sorted
    // list, so the checks need the same order.
    files.sort();
    return files;
}

double meanOf (const float* samples, size_t count)
{
    // Starting from 0.0 makes the sum run in double, which keeps rounding small over more than a
    // million samples. The count must not be 0.
    return std::accumulate (samples, samples + count, 0.0) / (double) count;
}

double peakOf (const float* samples, size_t count)
{
    double peak = 0.0;

    for (size_t i = 0; i < count; ++i)
        peak = std::max (peak, (double) std::abs (samples[i]));

    return peak;
}

double rmsOf (const float* samples, size_t count)
{
    double sum = 0.0;

    for (size_t i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];

    return std::sqrt (sum / (double) count);
}

bool allFinite (const std::vector<float>& samples)
{
    // This has to be settled before anything is measured: std::max in peakOf() keeps the old peak
    // when it meets a NaN, so a broken sample would go unnoticed there.
    return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
}

//==============================================================================
void checkFileNames (Checker& checker, const juce::File& root)
{
    // The engine files an entry under every bank whose folder word its path
    // contains, so no file name may carry any of them.
    const juce::StringArray words { "OSCA", "OSCB", "MOD", noiseFolder };

    // A bank's own word is refused as well. The comparison is case-sensitive: "MOD" in a name
    // fails, "Modern" does not.
    for (const auto& folder : words)
        for (const auto& file : sortedWavs (root.getChildFile (folder)))
            for (const auto& word : words)
                checker.expect (! file.getFileName().contains (word), file.getFullPathName(),
                                "its name contains \"" + word + "\" and would also be listed in that bank");
}

void checkWavetable (Checker& checker, const juce::File& file, const BankLayout& bank)
{
    const auto subject = file.getFullPathName();
    const auto decoded = readWav (file);
    checker.expect (decoded.has_value(), subject, "JUCE's WAV reader refuses it");

    if (! decoded)
        return;

    const auto& samples = decoded->channel0;
    checker.expect (decoded->numChannels == 1, subject, "not mono");
    checker.expect (samples.size() == (size_t) samplesPerTable, subject,
                    "holds " + juce::String ((int) samples.size()) + " samples, not 256 x 2048");
    checker.expect (allFinite (samples), subject, "holds NaN or infinite samples");

    // Both faults were reported just above. The loop below reads samplesPerTable samples whatever
    // the vector holds, so a shorter file must not get that far.
    if (samples.size() != (size_t) samplesPerTable || ! allFinite (samples))
        return;

    // Float rounding of the scaled frame may land a hair above the ceiling.
    const double highestPeak = bank.peakCeiling + 1.0e-6;
    // The peak must lie above half the ceiling: above 0.5 for OSCA and OSCB, and above 0.25 for
    // MOD, whose ceiling is 0.5.
    const double lowestPeak = bank.peakCeiling * 0.5;
    double largestStep = 0.0;
    int worstFrame = 0;

    for (int k = 0; k < framesPerTable; ++k)
    {
        const float* frame = samples.data() + (size_t) k * frameLength;
        const auto frameName = " frame " + juce::String (k);
        const double mean = meanOf (frame, frameLength);
        const double peak = peakOf (frame, frameLength);

        double nyquist = 0.0;

        // Alternating signs pick out the highest frequency a frame can hold. Samples of +0.1,
        // -0.1, +0.1 and so on add up to 0.1 per sample and fail the limit of 0.001, while a slow
        // cycle cancels to almost nothing.
        for (int s = 0; s < frameLength; ++s)
            nyquist += (s % 2 == 0 ? 1.0 : -1.0) * frame[s];

        checker.expect (std::abs (mean) < 1.0e-3, subject, frameName + " has DC " + juce::String (mean));
        checker.expect (peak > lowestPeak && peak <= highestPeak, subject,
                        frameName + " peaks at " + juce::String (peak) + ", outside (" + juce::String (lowestPeak)
                            + ", " + juce::String (highestPeak) + "]");
        checker.expect (std::abs (nyquist) / frameLength < 1.0e-3, subject, frameName + " has content at Nyquist");

        // Frame 0 has no predecessor, and the step from the last frame back to the first is not
        // measured.
        if (k > 0)
        {
            const float* previous = frame - frameLength;
            double difference = 0.0;

            for (int s = 0; s < frameLength; ++s)
                difference += (double) (frame[s] - previous[s]) * (frame[s] - previous[s]);

            // With both frames at an RMS of 0.5 and a difference of 0.1 RMS, the step is 0.2. Two
            // silent frames give 0 / 0, a NaN that the comparison below passes over; the peak
            // check has already failed them.
            const double step = std::sqrt (difference / frameLength)
                                / std::max (rmsOf (frame, frameLength), rmsOf (previous, frameLength));

            if (step > largestStep)
            {
                largestStep = step;
                worstFrame = k;
            }
        }
    }

    // Only the largest step is reported, so a table with many jumps yields one message that names
    // its worst frame.
    checker.expect (largestStep <= largestFrameStep, subject,
                    "frame " + juce::String (worstFrame) + " jumps by " + juce::String (largestStep)
                        + " of its level from the frame before");
}

void checkBank (Checker& checker, const juce::File& root, const BankLayout& bank)
{
    const auto folder = root.getChildFile (bank.folder);
    const auto files = sortedWavs (folder);
    // Seven is the minimum, not the exact number; further files are allowed and go through the
    // same checks.
    checker.expect (files.size() >= wavetablesPerBank, folder.getFullPathName(),
                    "holds " + juce::String (files.size()) + " wavetables, fewer than "
                        + juce::String (wavetablesPerBank));

    for (int index = 0; index < files.size(); ++index)
    {
        // "NNN Name.wav": the number keeps the order, the rest is shown.
        const auto name = files[index].getFileNameWithoutExtension();
        // The number follows from the position, so index 0 needs "001" and index 11 needs "012". A
        // gap or a duplicate makes that file and those after it fail: after 001, a file numbered
        // 003 stands where 002 is expected.
        const auto number = juce::String (index + 1).paddedLeft ('0', 3);
        checker.expect (name.startsWith (number + " ") && name.fromFirstOccurrenceOf (" ", false, false).trim().isNotEmpty(),
                        files[index].getFullPathName(), "is not named \"" + number + " <display name>.wav\"");

        checkWavetable (checker, files[index], bank);
    }
}

//==============================================================================
/** Mean power per bin (Hann-windowed 4096-point blocks) averaged over the
    whole sample, in dB, for the octave bands 125 Hz to 8 kHz. */
std::vector<double> octaveBandLevels (const std::vector<float>& samples, double sampleRate)
{
    constexpr int order = 12;
    constexpr int size = 1 << order;
    juce::dsp::FFT transform (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);

    // One entry per bin from 0 Hz up to and including Nyquist, 2049 in all.
    std::vector<double> power (size / 2 + 1, 0.0);
    // The transform works in place and needs twice the block length.
    std::vector<float> block ((size_t) size * 2);

    // Blocks do not overlap, and a tail shorter than 4096 samples is left out.
    for (size_t start = 0; start + size <= samples.size(); start += size)
    {
        // The last transform wrote its results into this buffer, so it is cleared before the next
        // block goes in.
        std::fill (block.begin(), block.end(), 0.0f);
        std::copy (samples.begin() + (long) start, samples.begin() + (long) start + size, block.begin());
        window.multiplyWithWindowingTable (block.data(), (size_t) size);
        transform.performFrequencyOnlyForwardTransform (block.data(), true);

        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += (double) block[bin] * block[bin];
    }

    // The power was added up over the blocks without dividing by their number. That raises all
    // bands by the same amount, so the slopes and ratios taken from them do not change.
    std::vector<double> levels;

    for (double centre = 125.0; centre <= 8000.0; centre *= 2.0)
    {
        // A band reaches from centre / sqrt (2) to centre * sqrt (2). At 48 kHz the 1 kHz band
        // covers 707 to 1414 Hz, which is bins 61 to 120; rounding inwards keeps neighbouring
        // bands from sharing a bin.
        const auto low = (size_t) std::ceil (centre / std::sqrt (2.0) * size / sampleRate);
        const auto high = (size_t) std::floor (centre * std::sqrt (2.0) * size / sampleRate);
        double sum = 0.0;

        for (size_t bin = low; bin <= high; ++bin)
            sum += power[bin];

        // The mean per bin is used because each band is twice as wide as the one below: white
        // noise then reads level and pink noise falls by about 3 dB per octave. The tiny addend
        // keeps the logarithm finite for silence.
        levels.push_back (10.0 * std::log10 (sum / (double) (high - low + 1) + 1.0e-30));
    }

    return levels;
}

/** Least-squares slope of the octave band levels, in dB per octave. */
double spectralSlope (const std::vector<float>& samples, double sampleRate)
{
    const auto levels = octaveBandLevels (samples, sampleRate);
    const double count = (double) levels.size();
    // The seven bands are numbered 0 to 6, so the mean is 3 and the variance sum is 28. Levels
    // that fall by 3 dB per band give a covariance of -84 and a slope of -3.
    const double meanOctave = (count - 1.0) / 2.0;
    const double meanLevel = std::accumulate (levels.begin(), levels.end(), 0.0) / count;
    double covariance = 0.0, variance = 0.0;

    for (size_t k = 0; k < levels.size(); ++k)
    {
        covariance += ((double) k - meanOctave) * (levels[k] - meanLevel);
        variance += ((double) k - meanOctave) * ((double) k - meanOctave);
    }

    return covariance / variance;
}

/** How much the level swells: the ratio of the 90th to the 10th percentile
    of the RMS over windows of the given length. */
double swellRatio (const std::vector<float>& samples, double sampleRate, double windowSeconds)
{
    const auto window = (size_t) (windowSeconds * sampleRate);
    std::vector<double> levels;

    for (size_t start = 0; start + window <= samples.size(); start += window)
        levels.push_back (rmsOf (samples.data() + start, window));

    std::sort (levels.begin(), levels.end());
    // A 30 s sample in 250 ms windows gives 120 levels, of which numbers 108 and 12 are compared.
    // At least one full window is needed, which checkNoise() ensures by leaving files shorter than
    // a second. The lower limit avoids a division by zero when the quiet windows are silent.
    return levels[levels.size() * 9 / 10] / std::max (levels[levels.size() / 10], 1.0e-12);
}

/** Share of the power above 2 kHz over the power below 500 Hz. */
double brightness (const std::vector<float>& samples, double sampleRate)
{
    const auto levels = octaveBandLevels (samples, sampleRate); // 125 ... 8000 Hz
    auto power = [&] (size_t band) { return std::pow (10.0, levels[band] / 10.0); };
    // Bands 4 to 6 centre on 2, 4 and 8 kHz, bands 0 to 2 on 125, 250 and 500 Hz. Since each is a
    // mean per bin, white noise comes out near 1 although its upper bands are far wider.
    return (power (4) + power (5) + power (6)) / (power (0) + power (1) + power (2));
}

void checkNoise (Checker& checker, const juce::File& file, size_t type)
{
    const auto subject = file.getFullPathName();
    const auto decoded = readWav (file);
    checker.expect (decoded.has_value(), subject, "JUCE's WAV reader refuses it");

    if (! decoded)
        return;

    const auto& samples = decoded->channel0;
    const double rate = decoded->sampleRate;
    checker.expect (decoded->numChannels == 1, subject, "not mono");
    checker.expect (rate == assetSampleRate, subject, "sample rate " + juce::String (rate));
    // The minimum is 21 s, or 1,008,000 samples: the longest grain and one second to spare.
    checker.expect ((double) samples.size() >= (longestGrainSeconds + 1.0) * assetSampleRate, subject,
                    "lasts only " + juce::String ((double) samples.size() / assetSampleRate) + " s");
    checker.expect (allFinite (samples), subject, "holds NaN or infinite samples");

    // A file between 1 and 21 s has failed above but is still measured; below one second the
    // statistics would lack data.
    if (rate != assetSampleRate || samples.size() < (size_t) assetSampleRate || ! allFinite (samples))
        return;

    const double mean = meanOf (samples.data(), samples.size());
    const double peak = peakOf (samples.data(), samples.size());
    // Used for the crest factor of VINYL, where a peak of 0.8 needs an RMS of 0.1 or less to reach
    // 8.
    const double rms = rmsOf (samples.data(), samples.size());
    checker.expect (std::abs (mean) < 1.0e-3, subject, "has DC " + juce::String (mean));
    checker.expect (peak > 0.5 && peak <= 1.0, subject, "peaks at " + juce::String (peak));

    // Grains wrap from the last sample to the first: that step must look like
    // any other step of the texture.
    double steps = 0.0;

    for (size_t i = 1; i < samples.size(); ++i)
        steps += (double) (samples[i] - samples[i - 1]) * (samples[i] - samples[i - 1]);

    const double typicalStep = std::sqrt (steps / (double) (samples.size() - 1));
    const double seam = std::abs (samples.front() - samples.back());
    // The seam may reach six times the RMS step: with a typical step of 0.01, a jump of 0.06 still
    // passes.
    checker.expect (seam <= 6.0 * typicalStep, subject,
                    "its loop point jumps by " + juce::String (seam) + " against a typical step of "
                        + juce::String (typicalStep));

    // Strips the digit and the extension, so "1 WHITE.wav" becomes "WHITE".
    const auto name = juce::String (noiseFileNames[type]).fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (".", false, false);
    auto expectRange = [&] (const juce::String& what, double value, double low, double high)
    {
        // Both ends count as inside. A NaN fails both comparisons and is therefore reported.
        checker.expect (value >= low && value <= high, subject,
                        what + " is " + juce::String (value) + ", expected " + juce::String (low) + " to "
                            + juce::String (high));
    };

    // The three coloured noises are allowed 0.75 dB either side of their ideal slopes of 0, -3 and
    // +3 dB per octave.
    if (name == "WHITE")
        expectRange ("the spectral slope (dB/octave)", spectralSlope (samples, rate), -0.75, 0.75);
    else if (name == "PINK")
        expectRange ("the spectral slope (dB/octave)", spectralSlope (samples, rate), -3.75, -2.25);
    else if (name == "BLUE")
        expectRange ("the spectral slope (dB/octave)", spectralSlope (samples, rate), 2.25, 3.75);
    else if (name == "SEA" || name == "WIND")
        expectRange ("the swell of the 250 ms level", swellRatio (samples, rate, 0.25), 2.0, 1000.0);
    else if (name == "WATER")
        expectRange ("the swell of the 20 ms level", swellRatio (samples, rate, 0.02), 1.5, 1000.0);
    else if (name == "TAPE")
    {
        expectRange ("the power above 2 kHz over the power below 500 Hz", brightness (samples, rate), 2.5, 1.0e6);
        // TAPE must be steady, so the upper limit does the work here: loud windows may exceed
        // quiet ones by 30 percent at most.
        expectRange ("the swell of the 250 ms level", swellRatio (samples, rate, 0.25), 1.0, 1.3);
    }
    else if (name == "VINYL")
        expectRange ("the crest factor", peak / rms, 8.0, 1000.0);
    else if (name == "BIT")
    {
        std::vector<float> levels (samples);
        // std::unique only merges neighbours, so equal values have to be brought together first.
        // The sort runs on a copy because the samples are const.
        std::sort (levels.begin(), levels.end());
        const auto distinct = (double) (std::unique (levels.begin(), levels.end()) - levels.begin());
        expectRange ("the number of distinct sample values", distinct, 2.0, 1024.0);
    }
}

void checkNoiseFolder (Checker& checker, const juce::File& root)
{
    const auto folder = root.getChildFile (noiseFolder);
    const auto files = sortedWavs (folder);
    checker.expect (files.size() == (int) noiseFileNames.size(), folder.getFullPathName(),
                    "holds " + juce::String (files.size()) + " noise samples, not 9");

    // Stops at the shorter of the two lists; a wrong number of files has already been reported.
    for (size_t type = 0; type < noiseFileNames.size() && (int) type < files.size(); ++type)
    {
        const auto& file = files[(int) type];
        checker.expect (file.getFileName() == noiseFileNames[type], file.getFullPathName(),
                        "stands where \"" + juce::String (noiseFileNames[type]) + "\" belongs");

        // The position decides which measurements apply, so a file in the wrong place is not
        // measured against another type's limits.
        if (file.getFileName() == noiseFileNames[type])
            checkNoise (checker, file, type);
    }
}
} // namespace

bool verifyAssets (const juce::File& folder)
{
    Checker checker;
    checkFileNames (checker, folder);

    for (const auto& bank : banks)
        checkBank (checker, folder, bank);

    checkNoiseFolder (checker, folder);

    if (checker.failures == 0)
        std::cout << "verified " << folder.getFullPathName() << ": all " << checker.checks << " checks hold\n";
    else
        std::cout << "verified " << folder.getFullPathName() << ": " << checker.failures << " of " << checker.checks
                  << " checks failed\n";

    // An empty or missing folder does not pass, because the file counts of the banks and of the
    // noise folder fail.
    return checker.failures == 0;
}
} // namespace assets
