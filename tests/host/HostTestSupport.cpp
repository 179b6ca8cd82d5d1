/*
 * Loads the built VST3 bundle through JUCE's own hosting classes and gives the host tests what
 * they need around it: instances, offline rendering, plugin states, data files and measures of the
 * sound. The suite finds the bundle's description once and createInstance() builds plugins from
 * such a description. A saved state has two layers, the host's XML and inside it the component's
 * bytes as base64; componentStateOf() and wrapAsHostState() go from one to the other.
 */
#include "HostTestSupport.h"

#include <algorithm>
#include <cmath>

#include "CPT/bvlCPTWriter.h"
#include "support/AudioMeasure.h"
#include "support/WavFixtures.h"

namespace yev::test::host
{
// The environment variable is read at the first call only; changing it later has no effect.
const juce::File& bundle()
{
    // Another build's bundle may stand in, to compare it with this one.
    static const juce::File file { juce::SystemStats::getEnvironmentVariable ("YEV_HOST_TEST_BUNDLE", YEV_VST3_PATH) };
    return file;
}

// Leaves out the bypass parameter and those that cannot be automated. The pointers belong to the
// instance and are valid only as long as it lives.
juce::Array<juce::AudioProcessorParameter*> productParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> parameters;

    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter() && parameter->isAutomatable())
            parameters.add (parameter);

    return parameters;
}

std::unique_ptr<juce::PluginDescription> findDescription()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    if (found.isEmpty())
        return nullptr;

    // Copied, because the array deletes its entries on return.
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description,
                                                           double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager formats;
    // The manager takes ownership of the format.
    formats.addFormat (new juce::VST3PluginFormat());

    juce::String error;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
    // This records a failure but does not stop the test, so the caller still has to check for
    // null.
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples, juce::MidiBuffer midi)
{
    return render (instance, numSamples, { instance.getBlockSize() }, std::move (midi));
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples,
                                 const std::vector<int>& blockSizes, juce::MidiBuffer midi)
{
    return render (instance, numSamples, blockSizes, std::move (midi), [] (const std::function<void()>& block) { block(); });
}

// The sizes are used in turn, again and again, and the last block is cut to fit: 1000 samples with
// { 512, 64 } run as 512, 64 and 424. The list must not be empty and its sizes must be above zero,
// or the position would never advance. runBlock has to call its argument before it returns, as the
// output is copied right after.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples,
                                 const std::vector<int>& blockSizes, juce::MidiBuffer midi, const BlockRunner& runBlock)
{
    const auto largest = *std::max_element (blockSizes.begin(), blockSizes.end());
    juce::AudioBuffer<float> out (2, numSamples);
    juce::AudioBuffer<float> block (2, largest);
    juce::MidiBuffer blockMidi;
    size_t next = 0;

    for (int pos = 0; pos < numSamples;)
    {
        const auto n = std::min (blockSizes[next], numSamples - pos);
        next = (next + 1) % blockSizes.size();

        // The last argument keeps the memory allocated for the largest block, so changing sizes
        // does not allocate again.
        block.setSize (2, n, false, false, true);
        // The plugin writes its output into this buffer; uncleared, it would be the next block's
        // input.
        block.clear();

        blockMidi.clear();
        // Positions count from the start of the whole render and become relative to the block:
        // with the sizes above, an event at 600 reaches the third block, which starts at 576, as
        // 24.
        for (const auto event : midi)
            if (event.samplePosition >= pos && event.samplePosition < pos + n)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition - pos);

        runBlock ([&] { instance.processBlock (block, blockMidi); });

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, pos, block, c, 0, n);

        pos += n;
    }

    return out;
}

juce::MemoryBlock wrapAsHostState (const juce::MemoryBlock& componentState)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (hostState, data);
    return data;
}

// Returns an empty block when the data is not such XML, has no component in it or does not decode.
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
        return {};

    return component;
}

std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostState)
{
    const auto component = componentStateOf (hostState);
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

// The reverse of pluginStateOf(): both layers are put on, first the plugin's XML as binary, then
// the host's.
juce::MemoryBlock hostStateFor (const juce::XmlElement& pluginState)
{
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (pluginState, data);
    return wrapAsHostState (data);
}

juce::File writeSineArchive (const ScopedTestFolders& folders)
{
    std::vector<float> bank (256 * 2048);
    // 256 equal cycles of 2048 samples: index 512 is a quarter of the way round and gives 1, and
    // so does 2560.
    for (size_t i = 0; i < bank.size(); ++i)
        bank[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) (i % 2048) / 2048.0);

    const auto archive = folders.sharedData().getChildFile ("Brenvo/YEV/data2.cpt5");
    brenvo::bvl::CPTWriter writer;
    writer.addFile ("OSCA/001 Sine.wav", yev::test::wavBytes (bank));
    juce::String error;
    EXPECT_TRUE (writer.writeTo (archive, error)) << error;
    return archive;
}

void installFactoryData (const juce::File& sharedData)
{
    const juce::File buildData { YEV_BUILD_DATA_DIR };
    const auto product = sharedData.getChildFile ("Brenvo/YEV");
    ASSERT_TRUE (product.createDirectory().wasOk());
    // The call is made on the target, and its argument is the link to create, replacing one that
    // is there. A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE (buildData.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true));
    ASSERT_TRUE (buildData.getChildFile ("Patches").createSymbolicLink (product.getChildFile ("Patches"), true));
}

bool writeStoredUserSettings (const ScopedTestFolders& folders, const juce::ValueTree& userSettings)
{
    const auto file = folders.userData().getChildFile ("Brenvo/YEV/Data/props.brenvo");

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::ValueTree props ("props");
    // A tree can have only one parent, so a copy is added and the caller's tree stays untouched.
    props.appendChild (userSettings.createCopy(), nullptr);

    juce::MemoryOutputStream compressed;
    {
        // The inner scope matters: the compressor writes its last bytes when it is destroyed, and
        // before that the data would be cut short.
        juce::GZIPCompressorOutputStream zipper (compressed);
        props.writeToStream (zipper);
    }

    return file.replaceWithData (compressed.getData(), compressed.getDataSize());
}

void* componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;

    instance.getExtensions (visitor);
    // Still null if the instance did not present itself as a VST3 client.
    return visitor.component;
}

double noteHz (int note)
{
    // Note 69 is 440 Hz and twelve notes double it, so 57 gives 220 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

std::pair<double, double> toneNear (const float* samples, int n, double hz, double sampleRate, double rangeCents)
{
    const auto amplitudeAt = [&] (double cents)
    { return yev::test::toneAmplitude (samples, n, hz * std::pow (2.0, cents / 1200.0), sampleRate); };

    constexpr double step = 0.25;
    double best = -rangeCents, bestAmplitude = -1.0;

    // Tries the range in steps of a quarter cent; bestAmplitude starts below zero so that the
    // first try is taken.
    for (double cents = -rangeCents; cents <= rangeCents; cents += step)
        if (const auto a = amplitudeAt (cents); a > bestAmplitude)
            best = cents, bestAmplitude = a;

    const auto below = amplitudeAt (best - step), above = amplitudeAt (best + step);
    const auto curvature = below - 2.0 * bestAmplitude + above;
    // Puts a parabola through the best step and its neighbours to find the peak between them: 0.8,
    // 1.0 and 0.9 give a curvature of -0.3 and an offset of about 0.04 cents upwards. The
    // amplitude returned is that of the step itself.
    const auto offset = curvature < 0.0 ? 0.5 * (below - above) / curvature * step : 0.0;
    return { hz * std::pow (2.0, (best + offset) / 1200.0), bestAmplitude };
}

int firstBadSample (const float* samples, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto x = samples[i];
        // Bad are NaN, infinity and denormals such as 1.0e-40; exact zero is fine.
        if (! std::isfinite (x) || (x != 0.0f && std::abs (x) < FLT_MIN))
            return i;
    }

    return -1;
}

void RealHostSuite::SetUpTestSuite()
{
    folders = std::make_unique<ScopedTestFolders>();
    description = findDescription();
}

void RealHostSuite::TearDownTestSuite()
{
    // The reverse of the order in SetUpTestSuite(): the folders come first and go last.
    description.reset();
    folders.reset();
}

void RealHostSuite::SetUp()
{
    // A fatal failure in SetUp() makes GoogleTest skip the test's body, so tests can use the
    // description without checking it.
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    ASSERT_NE (description, nullptr);
}
} // namespace yev::test::host
