#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "support/AudioMeasure.h"

/*  What a host sees of the plug-in from outside: identity, buses,
    parameters, sound, and the state it stores in a project. */

using namespace yev::test::host;

namespace
{
/** A state that switches the reference tone on, in the format the plug-in
    stores (binary-wrapped XML with root "state"), as a host would hold it. */
juce::MemoryBlock stateWithReferenceTone (double tuning)
{
    juce::XmlElement state ("state");
    auto* settings = state.createNewChildElement ("instanceSettings");
    settings->setAttribute ("referenceToneState", 1);
    settings->setAttribute ("referenceToneTuning", tuning);
    return hostStateFor (state);
}

using RealHost = RealHostSuite;
} // namespace

TEST_F (RealHost, DescribesTheInstrument)
{
    EXPECT_EQ (description->name, "YEV");
    EXPECT_EQ (description->manufacturerName, "Brenvo");
    EXPECT_EQ (description->version, "1.1.0");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_TRUE (description->category.contains ("Synth")) << description->category;
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST_F (RealHost, CreatesPreparesAndPlaysSilenceWithMidi)
{
    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);

    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);

    // The host's automation list is the instrument's 184 parameters. The
    // wrapper adds its bypass switch and, for the controllers a host sends
    // (16 channels of 128 controllers, channel pressure and pitch bend),
    // mapping parameters that it flags as not automatable.
    const auto parameters = productParameters (*instance);

    ASSERT_EQ (parameters.size(), 184);
    for (auto* parameter : parameters)
        EXPECT_FALSE (parameter->getName (64).startsWith ("MIDI CC")) << parameter->getName (64);

    int mappingParameters = 0;
    for (auto* parameter : instance->getParameters())
    {
        if (parameter == instance->getBypassParameter() || parameter->isAutomatable())
            continue;

        ++mappingParameters;
        EXPECT_TRUE (parameter->getName (64).startsWith ("MIDI CC")) << parameter->getName (64);
    }

    EXPECT_EQ (mappingParameters, 16 * 130);

    EXPECT_EQ (parameters[0]->getName (64), "Master Volume");
    EXPECT_EQ (parameters[33]->getName (64), "Mod Osc FineTuneMultiplier");
    EXPECT_EQ (parameters[129]->getName (64), "Arp Scale");
    EXPECT_EQ (parameters[183]->getName (64), "Space Level");

    instance->prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 20000);
    const auto out = render (*instance, 48000, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));

    instance->releaseResources();
}

TEST_F (RealHost, PlaysAChordAtItsPitches)
{
    const auto archive = writeSineArchive (*folders);

    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    for (const int note : { 57, 61, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

    const auto out = render (*instance, 96000, midi);
    const auto* left = out.getReadPointer (0, 24000);
    const auto n = 65536;

    double weakest = 1.0;
    for (const int note : { 57, 61, 64 })
        weakest = std::min (weakest, yev::test::toneAmplitude (left, n, noteHz (note), 48000.0));

    // Every chord note sounds; the keys between them do not.
    EXPECT_GT (weakest, 0.01);
    for (const int note : { 55, 59, 62, 66 })
        EXPECT_LT (yev::test::toneAmplitude (left, n, noteHz (note), 48000.0), weakest * 0.1) << note;

    instance->releaseResources();
    instance.reset();
    archive.deleteFile();
}

TEST_F (RealHost, RestoredStatePlaysTheReferenceToneAndRoundTrips)
{
    auto first = createInstance (*description);
    ASSERT_NE (first, nullptr);

    const auto state = stateWithReferenceTone (442.0);
    first->setStateInformation (state.getData(), (int) state.getSize());
    first->prepareToPlay (48000.0, 512);

    const auto out = render (*first, 96000);
    EXPECT_NEAR (yev::test::frequencyByZeroCrossings (out.getReadPointer (0), 96000, 48000.0), 442.0 * 65536.0 / 65535.0, 0.05);
    EXPECT_NEAR (out.getMagnitude (0, 0, 96000), 0.7f, 0.002f);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    auto xml = pluginStateOf (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("state"));
    ASSERT_NE (xml->getChildByName ("instanceSettings"), nullptr);
    EXPECT_EQ (xml->getChildByName ("instanceSettings")->getDoubleAttribute ("referenceToneTuning"), 442.0);

    auto second = createInstance (*description);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    auto xmlAgain = pluginStateOf (savedAgain);
    ASSERT_NE (xmlAgain, nullptr);
    EXPECT_TRUE (xmlAgain->isEquivalentTo (xml.get(), false));

    second->prepareToPlay (44100.0, 256);
    const auto secondOut = render (*second, 88200);
    EXPECT_NEAR (yev::test::frequencyByZeroCrossings (secondOut.getReadPointer (1), 88200, 44100.0), 442.0 * 65536.0 / 65535.0, 0.05);

    // The per-user properties file lands in the user's folder.
    EXPECT_TRUE (folders->userData().getChildFile ("Brenvo/YEV/Data/props.brenvo").existsAsFile());
}

TEST_F (RealHost, OpensItsEditorWhenADisplayIsThere)
{
    // Only a developer's machine may lack a display; in CI that is a failure.
    if (std::getenv ("DISPLAY") == nullptr)
    {
        if (const auto* ci = std::getenv ("CI"); ci != nullptr && std::string (ci) == "true")
            FAIL() << "no display in CI";

        GTEST_SKIP() << "no display";
    }

    // The editor opens at the scale and layout stored in the per-user
    // properties file, here other than the defaults (0.5, extended): the
    // collapsed 2600 x 1204 design pixels at 0.6.
    juce::ValueTree settings ("userSettings");
    settings.setProperty ("scaleFactor", 0.6, nullptr);
    settings.setProperty ("isExtended", false, nullptr);
    ASSERT_TRUE (writeStoredUserSettings (*folders, settings));

    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1560);
    EXPECT_EQ (editor->getHeight(), 722);

    editor->setVisible (true);
    editor->addToDesktop (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    editor.reset();
}
