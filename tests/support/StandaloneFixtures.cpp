/*
 * Supplies the processor and the window that standalone tests run against. fakeDevicesAndProbe
 * bundles a processor factory with fake device types, and TestStandaloneWindow moves such a bundle
 * into a real filter window. The probe then keeps what it is handed in public fields for a test to
 * read.
 */
#include "StandaloneFixtures.h"

namespace yev::test
{
ProbeProcessor::ProbeProcessor (bool withInputs, std::function<void()> whenDestroyed)
    : BareProcessor (withInputs ? BusesProperties()
                                             .withInput ("Input", juce::AudioChannelSet::stereo())
                                             .withOutput ("Output", juce::AudioChannelSet::stereo())
                                       : BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())),
      onDestroyed (std::move (whenDestroyed))
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Gain", 1 }, "Gain",
                                                                  juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    // The raw pointer is taken before release() hands ownership to the processor, which keeps the
    // parameter alive as long as itself.
    gain = parameter.get();
    addParameter (parameter.release());
    // Room is set aside here so that push_back in processBlock never reallocates during audio.
    blocks.reserve (4096);
}

ProbeProcessor::~ProbeProcessor()
{
    if (onDestroyed)
        onDestroyed();
}

void ProbeProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedRate = sampleRate;
    preparedBlockSize = samplesPerBlock;
}

void ProbeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numIns = getTotalNumInputChannels();
    // Has to be read before the fill below, since input and output share the buffer and the fill
    // would leave 0.25 here.
    const auto firstInput = numIns > 0 && buffer.getNumSamples() > 0 ? buffer.getSample (0, 0) : 0.0f;

    // Recording stops once the reserved room is used up, while the output is still filled. Only
    // the address of channel 0 is kept, not its samples.
    if (blocks.size() < blocks.capacity())
        blocks.push_back ({ buffer.getNumSamples(), buffer.getNumChannels() > 0 ? buffer.getReadPointer (0) : nullptr,
                            firstInput });

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, buffer.getNumSamples());
}

juce::AudioProcessorEditor* ProbeProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }

void ProbeProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::XmlElement state ("state");
    state.setAttribute ("gain", (double) gain->get());
    copyXmlToBinary (state, destination);
}

// Copies the bytes without parsing them, so a restored state leaves gain as it was.
void ProbeProcessor::setStateInformation (const void* data, int size) { statesGiven.emplace_back (data, (size_t) size); }

//==============================================================================
TestStandaloneWindow::TestStandaloneWindow (juce::PropertySet* settings,
                                            brenvo::StandalonePluginHolder::Replacements replacements)
    : filterWindow (std::make_unique<brenvo::StandaloneFilterWindow> ("YEV", juce::Colours::black, settings, false,
                                                                      juce::String(), nullptr,
                                                                      juce::Array<brenvo::StandalonePluginHolder::PluginInOuts>(),
                                                                      std::move (replacements)))
{
    filterWindow->quitApplication = [this] { ++quitRequests; };
}

TestStandaloneWindow::~TestStandaloneWindow() { close(); }

// Deletes the window while displayLock and wrapperType still live. A second call, such as the
// destructor's, does nothing, but window(), holder() and manager() must not be used afterwards.
void TestStandaloneWindow::close() { filterWindow = nullptr; }

brenvo::StandalonePluginHolder::Replacements fakeDevicesAndProbe (juce::StringArray typeNames,
                                                                  FakeAudioDevice::Setup setup)
{
    brenvo::StandalonePluginHolder::Replacements replacements;
    // Each call builds a new probe with an output bus only.
    replacements.createProcessor = [] { return std::make_unique<ProbeProcessor>(); };

    for (const auto& name : typeNames)
        replacements.deviceTypes.push_back (std::make_unique<FakeAudioDeviceType> (name, setup));

    return replacements;
}
} // namespace yev::test
