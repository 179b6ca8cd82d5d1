#include <gtest/gtest.h>

#include <random>

#include "HostTestSupport.h"
#include "support/AudioMeasure.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

/*  What a strict host checks of the state a plug-in stores in a project and
    of its program list: a saved state restores into a fresh instance
    exactly, sounds the same there, and whatever the host hands over that is
    not a state of this plug-in changes nothing. */

using namespace yev::test::host;

namespace
{
class HostState : public RealHostSuite
{
protected:
    static void SetUpTestSuite()
    {
        RealHostSuite::SetUpTestSuite();
        writeSineArchive (*folders);
    }

    static juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    /** Moves a few sound-shaping parameters away from their defaults through
        the host's parameter list, the way automation or a host's generic
        editor would. */
    static void setSoundParameters (juce::AudioPluginInstance& instance)
    {
        const std::pair<const char*, float> changes[] = {
            { "Osc A Fine Tune", 0.7f },
            { "Transpose", 0.6f },
            { "Master Volume", 0.4f },
            { "Filter A Gain 3", 0.3f },
        };

        for (const auto& [name, value] : changes)
        {
            auto* parameter = findParameter (instance, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost (value);
        }
    }

    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    /** A short silence lets parameter ramps settle, then one held note. */
    static juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& instance)
    {
        render (instance, 4800);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 9600);
        return render (instance, 14400, midi);
    }

    /** A state that differs from a fresh instance in several trees. */
    static juce::MemoryBlock customisedState()
    {
        juce::XmlElement state ("state");
        auto* settings = state.createNewChildElement ("instanceSettings");
        settings->setAttribute ("referenceToneState", 0);
        settings->setAttribute ("referenceToneTuning", 445.0);
        state.createNewChildElement ("dawSyncHandler")->setAttribute ("tempo", 97.0);
        return hostStateFor (state);
    }
};

void expectSameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    float largestDifference = 0.0f;
    int where = -1;

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto difference = std::abs (a.getSample (c, i) - b.getSample (c, i));
            if (difference > largestDifference)
            {
                largestDifference = difference;
                where = i;
            }
        }
    }

    EXPECT_LT (largestDifference, 1.0e-6f) << "at sample " << where;
}
} // namespace

TEST_F (HostState, SavedStateRestoresIntoAFreshInstanceByteForByte)
{
    auto first = createInstance (*description);
    ASSERT_NE (first, nullptr);

    const auto custom = customisedState();
    first->setStateInformation (custom.getData(), (int) custom.getSize());
    setSoundParameters (*first);
    first->prepareToPlay (48000.0, 512);
    render (*first, 4800);

    const auto saved = saveState (*first);
    ASSERT_GT (saved.getSize(), 0u);
    EXPECT_EQ (saveState (*first), saved) << "saving twice gives the same bytes";

    auto second = createInstance (*description);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto savedAgain = saveState (*second);
    EXPECT_EQ (componentStateOf (savedAgain), componentStateOf (saved));
    EXPECT_EQ (savedAgain, saved);

    auto xml = pluginStateOf (savedAgain);
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("instanceSettings"), nullptr);
    EXPECT_EQ (xml->getChildByName ("instanceSettings")->getDoubleAttribute ("referenceToneTuning"), 445.0);
}

TEST_F (HostState, ANoteSoundsTheSameAfterTheRoundTrip)
{
    // The sample archive holds a sine for Osc A only, so no noise samples or
    // other random sources play: two instances with the same state render
    // the same samples.
    auto first = createInstance (*description);
    ASSERT_NE (first, nullptr);
    setSoundParameters (*first);
    first->prepareToPlay (48000.0, 512);
    render (*first, 4800);

    const auto saved = saveState (*first);

    auto second = createInstance (*description);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    second->prepareToPlay (48000.0, 512);

    const auto before = renderNote (*first);
    const auto after = renderNote (*second);

    EXPECT_GT (yev::test::peak (before.getReadPointer (0), before.getNumSamples()), 0.01f);
    expectSameAudio (before, after);

    // A fresh instance with the default parameters sounds different, so the
    // comparison above does see the restored parameters.
    auto fresh = createInstance (*description);
    ASSERT_NE (fresh, nullptr);
    fresh->prepareToPlay (48000.0, 512);
    const auto defaults = renderNote (*fresh);
    EXPECT_GT (yev::test::frequencyByFFT (before.getReadPointer (0, 2400), 8192, 48000.0)
                   - yev::test::frequencyByFFT (defaults.getReadPointer (0, 2400), 8192, 48000.0),
               5.0);
}

TEST_F (HostState, ForeignOrDamagedStateIsRefusedAndChangesNothing)
{
    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto custom = customisedState();
    instance->setStateInformation (custom.getData(), (int) custom.getSize());
    const auto before = saveState (*instance);
    const auto component = componentStateOf (before);
    ASSERT_GT (component.getSize(), 16u);

    std::mt19937 random (7);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);

    juce::MemoryBlock lyingLength ("VC2!", 4);
    const juce::uint32 hugeLength = 0x7fffffff;
    lyingLength.append (&hugeLength, 4);
    lyingLength.append ("<state/>", 8);

    juce::MemoryBlock negativeLength ("VC2!\xff\xff\xff\xff<state/>", 16);

    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("patch"), otherRoot);

    juce::MemoryBlock brokenXml;
    {
        juce::MemoryOutputStream out (brokenXml, false);
        out.writeInt (0x21324356);
        out.writeInt (14);
        out.write ("<state><meta", 12);
        out.writeByte (0);
    }

    struct Case
    {
        const char* name;
        juce::MemoryBlock componentBytes;
    };

    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (component.getData(), 8) },
        { "cut in half", juce::MemoryBlock (component.getData(), component.getSize() / 2) },
        { "cut before the end", juce::MemoryBlock (component.getData(), component.getSize() - 3) },
        { "random bytes", noise },
        { "length beyond the data", lyingLength },
        { "negative length", negativeLength },
        { "XML of another root", otherRoot },
        { "XML that does not parse", brokenXml },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto hostState = wrapAsHostState (c.componentBytes);
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (componentStateOf (saveState (*instance)), component);
    }

    // Blobs that are not even the host's own wrapping never reach the
    // plug-in; the host must survive them too.
    for (const auto* blob : { &noise, &otherRoot })
    {
        instance->setStateInformation (blob->getData(), (int) blob->getSize());
        EXPECT_EQ (componentStateOf (saveState (*instance)), component);
    }

    instance->setStateInformation (nullptr, 0);
    EXPECT_EQ (saveState (*instance), before);

    // The instance still plays after all that.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
    const auto out = render (*instance, 9600, midi);
    EXPECT_EQ (firstBadSample (out.getReadPointer (0), out.getNumSamples()), -1);
    EXPECT_GT (yev::test::peak (out.getReadPointer (0), out.getNumSamples()), 0.01f);
}

TEST_F (HostState, TheSingleProgramHasAName)
{
    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);

    // JUCE's host lists programs only behind a program-change parameter,
    // which a plug-in with one program does not have; so the program list is
    // read the way other hosts read it, through the component's unit info.
    auto* component = static_cast<Steinberg::Vst::IComponent*> (componentOf (*instance));
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_GE (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_GE (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    const auto programName = juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name));
    units->release();

    EXPECT_EQ (programName, "Default");
}
