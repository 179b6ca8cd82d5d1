// Checks for the end-to-end scripts, with the same parsers and measurements
// as the program and the unit tests:
//   yev_e2e_check settings FILE [KEY=VALUE ...]
//       FILE parses as a settings file and holds the complete set of keys
//       ("windowX", "windowY", "audioSetup", "shouldMuteInput",
//       "filterState"); each KEY=VALUE must match (for "audioSetup" VALUE is
//       the device type); prints "windowX windowY".
//   yev_e2e_check pitch FILE.wav HZ
//       the recording is silent for at least half a second, then holds a tone
//       of HZ within 1 cent (the median of one-second windows along it).
//   yev_e2e_check scale PROPS EDITOR_WIDTH
//       the per-user properties file holds the scale of an editor that wide
//       (width / 2600, as the editor stores it).
//   yev_e2e_check store-scale PROPS SCALE
//       writes a per-user properties file whose only setting is that scale,
//       as a user who resized the editor earlier leaves it.
#include <algorithm>
#include <iostream>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include "ksv/bv_GzipValueTree.h"
#include "processor/StateIDs.h"
#include "support/AudioMeasure.h"

namespace
{
int fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return 1;
}

int checkSettings (const juce::File& file, const juce::StringArray& expectations)
{
    auto xml = juce::parseXML (file);
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return fail ("settings: " + file.getFullPathName() + " does not parse");

    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings (file, options);

    for (const auto* key : { "windowX", "windowY", "audioSetup", "shouldMuteInput", "filterState" })
        if (! settings.containsKey (key))
            return fail ("settings: no " + juce::String (key));

    for (const auto& expectation : expectations)
    {
        const auto key = expectation.upToFirstOccurrenceOf ("=", false, false);
        const auto wanted = expectation.fromFirstOccurrenceOf ("=", false, false);
        juce::String actual = settings.getValue (key);

        if (key == "audioSetup")
        {
            auto setup = settings.getXmlValue (key);
            actual = setup != nullptr && setup->hasTagName ("DEVICESETUP") ? setup->getStringAttribute ("deviceType")
                                                                            : juce::String ("<none>");
        }

        if (actual != wanted)
            return fail ("settings: " + key + " is " + actual + ", not " + wanted);
    }

    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (settings.getValue ("filterState")))
        return fail ("settings: filterState does not decode");

    std::cout << settings.getValue ("windowX") << " " << settings.getValue ("windowY") << std::endl;
    return 0;
}

int checkPitch (const juce::File& file, double expectedHz)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return fail ("pitch: cannot read " + file.getFullPathName());

    const auto rate = reader->sampleRate;
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> audio ((int) reader->numChannels, length);
    reader->read (&audio, 0, length, 0, true, true);
    const auto* samples = audio.getReadPointer (0);

    int onset = 0;
    while (onset < length && std::abs (samples[onset]) < 1.0e-4f)
        ++onset;

    if (onset >= length)
        return fail ("pitch: the recording is silent");
    if (onset < (int) (0.5 * rate))
        return fail ("pitch: sound starts after only " + juce::String ((double) onset / rate) + " s");

    // One-second windows along the held note, half a second apart: a block
    // the JACK server dropped on a loaded machine spoils one window, not the
    // note, so the median window decides.
    const auto n = (int) (1.0 * rate);
    const auto end = juce::jmin (length, onset + (int) (3.3 * rate));
    std::vector<double> cents;
    for (auto start = onset + (int) (0.3 * rate); start + n <= end; start += n / 2)
    {
        const auto hz = yev::test::frequencyByFFT (samples + start, n, rate);
        cents.push_back (yev::test::centsBetween (hz, expectedHz));
        std::cout << "pitch: " << (double) (start - onset) / rate << " s after the onset: " << hz << " Hz ("
                  << cents.back() << " cents), rms " << yev::test::rms (samples + start, n) << std::endl;
    }

    if (cents.empty())
        return fail ("pitch: the tone is shorter than the measurement");

    std::sort (cents.begin(), cents.end());
    const auto median = cents[cents.size() / 2];
    std::cout << "pitch: onset " << (double) onset / rate << " s, median " << median << " cents" << std::endl;

    if (! std::isfinite (median) || std::abs (median) > 1.0)
        return fail ("pitch: the note is " + juce::String (median) + " cents from " + juce::String (expectedHz)
                     + " Hz");

    return 0;
}

int checkScale (const juce::File& props, int editorWidth)
{
    const auto userSettings = brenvo::readValueTreeFromGzipFile (props).getChildWithName (StateIDs::userSettings);
    if (! userSettings.hasProperty (StateIDs::scaleFactor))
        return fail ("scale: " + props.getFullPathName() + " holds no scale");

    const auto stored = (double) userSettings.getProperty (StateIDs::scaleFactor);
    const auto expected = (double) ((float) editorWidth / 2600.0f);
    std::cout << "scale: " << stored << std::endl;

    if (std::abs (stored - expected) > 1.0e-6)
        return fail ("scale: " + juce::String (stored) + " is not that of an editor " + juce::String (editorWidth)
                     + " wide (" + juce::String (expected) + ")");

    return 0;
}

int storeScale (const juce::File& props, double scale)
{
    juce::ValueTree userSettings (StateIDs::userSettings);
    userSettings.setProperty (StateIDs::scaleFactor, scale, nullptr);
    juce::ValueTree tree (StateIDs::props);
    tree.appendChild (userSettings, nullptr);
    return brenvo::writeValueTreeToGzipFile (tree, props) ? 0 : fail ("store-scale: cannot write " + props.getFullPathName());
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    if (args.size() >= 2 && args[0] == "settings")
        return checkSettings (juce::File (args[1]), juce::StringArray (args.begin() + 2, args.size() - 2));

    if (args.size() == 3 && args[0] == "pitch")
        return checkPitch (juce::File (args[1]), args[2].getDoubleValue());

    if (args.size() == 3 && args[0] == "scale")
        return checkScale (juce::File (args[1]), args[2].getIntValue());

    if (args.size() == 3 && args[0] == "store-scale")
        return storeScale (juce::File (args[1]), args[2].getDoubleValue());

    return fail ("usage: yev_e2e_check settings FILE [KEY=VALUE ...] | pitch FILE.wav HZ | scale PROPS EDITOR_WIDTH"
                 " | store-scale PROPS SCALE");
}
