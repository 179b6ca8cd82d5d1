// The slot scopes and the output tap feed the editor's displays and nothing
// else: with no editor open the processor leaves them untouched, an open
// editor turns them on, and when one opens again they start from the present.
// Whether they run never changes a sample of the output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "modulation/Modulators.h"
#include "modulation/Oscilloscope.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/EditorFixture.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 256;

/** One plain voice with LFO A at about 1.6 Hz on Osc A's fine tune. */
void prepareLfoPatch (ProcessorHarness& harness)
{
    harness.prepare (rate, hostBlock);
    harness.useSineWavetables();
    harness.resetToPlainVoice();

    auto& parameters = harness.processor().getParameters();
    parameters.getParameter (IDs::Osc::prefixA + IDs::Osc::fineTune)->setModAmount (Modulation::LfoASlot, 0.3f);
    parameters.getValueTreeState().getParameter (IDs::LFO::prefixA + IDs::LFO::rate)->setValueNotifyingHost (0.55f);
}

juce::MidiBuffer noteOn (int note)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    return midi;
}

Oscilloscope& lfoScope (PluginProcessor& processor)
{
    return processor.getModulators().getSlot (Modulation::LfoASlot).getDisplay();
}

/** The newest pairs of a scope, largest maximum and smallest minimum. */
struct ScopeRange
{
    float lowest, highest;
};

ScopeRange newestRange (const Oscilloscope& scope, int pairs)
{
    std::vector<float> maxima ((size_t) pairs), minima ((size_t) pairs);
    scope.readSamples (maxima.data(), minima.data(), pairs);
    return { *std::min_element (minima.begin(), minima.end()), *std::max_element (maxima.begin(), maxima.end()) };
}

/** The output tap's newest samples, both channels. */
std::vector<float> tapSamples (PluginProcessor& processor, int n)
{
    std::vector<float> samples ((size_t) (2 * n));
    processor.getScopeTap().getRing (0).readNewest (samples.data(), n);
    processor.getScopeTap().getRing (1).readNewest (samples.data() + n, n);
    return samples;
}

TEST (DisplayFeed, NothingIsFedWithoutAnEditorAndBothFeedsRunWhileOneIsOpen)
{
    ProcessorHarness harness;
    prepareLfoPatch (harness);
    auto& processor = harness.processor();
    ASSERT_FALSE (processor.areDisplaysFed());

    const auto scopeIndex = lfoScope (processor).getWriteIndex();
    const auto tapPosition = processor.getScopeTap().getRing (0).getWritePosition();
    const auto played = harness.render ((int) rate, noteOn (69));

    ASSERT_GT (yev::test::rms (played.getReadPointer (0), played.getNumSamples()), 0.01f);
    EXPECT_EQ (lfoScope (processor).getWriteIndex(), scopeIndex) << "no pair reached the LFO scope";
    EXPECT_EQ (processor.getScopeTap().getRing (0).getWritePosition(), tapPosition);
    EXPECT_TRUE (yev::test::isSilent (tapSamples (processor, 32).data(), 64, 0.0f)) << "the output tap stayed empty";

    // The editor's own call, as its constructor makes it.
    processor.editorOpened();
    EXPECT_TRUE (processor.areDisplaysFed());
    harness.render ((int) rate);

    // A second's worth of pairs at zoom 1 (one per 128 samples) covers one
    // and a half cycles of the LFO, whose unipolar swing spans 0..1.
    const auto range = newestRange (lfoScope (processor), 360);
    EXPECT_LT (range.lowest, 0.1f);
    EXPECT_GT (range.highest, 0.9f);
    EXPECT_GT (yev::test::rms (tapSamples (processor, 32).data(), 64), 0.01f);

    processor.editorClosed();
    EXPECT_FALSE (processor.areDisplaysFed());
    const auto closedAt = lfoScope (processor).getWriteIndex();
    harness.render (hostBlock * 8);
    EXPECT_EQ (lfoScope (processor).getWriteIndex(), closedAt);
}

TEST (DisplayFeed, AScopeOpenedAgainHoldsNothingFromBeforeItClosed)
{
    ProcessorHarness harness;
    prepareLfoPatch (harness);
    auto& processor = harness.processor();

    processor.editorOpened();
    harness.render ((int) rate, noteOn (69));
    ASSERT_GT (newestRange (lfoScope (processor), Oscilloscope::ringSize).highest, 0.9f);
    processor.editorClosed();

    harness.render ((int) rate);
    processor.editorOpened();
    harness.render (hostBlock);
    processor.editorClosed();

    // Two pairs at most came in since the scope opened again (256 samples,
    // one pair per 128); every older one is the emptied ring's 0.
    constexpr int pairs = Oscilloscope::ringSize;
    std::vector<float> maxima (pairs), minima (pairs);
    lfoScope (processor).readSamples (maxima.data(), minima.data(), pairs);

    for (int i = 0; i < pairs - 2; ++i)
        ASSERT_TRUE (maxima[(size_t) i] == 0.0f && minima[(size_t) i] == 0.0f) << "pair " << i << " of " << pairs;

    EXPECT_GT (maxima.back(), 0.0f) << "the newest pair is the LFO's";
}

TEST (DisplayFeed, TheOutputIsTheSameToTheBitWithTheDisplaysFedOrNot)
{
    // Two voices, so that the displayed voice is not the only one, and a
    // second LFO at a rate that does not divide the chunks.
    const auto play = [] (bool fed)
    {
        ProcessorHarness harness;
        prepareLfoPatch (harness);
        auto& processor = harness.processor();
        processor.getParameters().getParameter (IDs::filterBFrequency)->setModAmount (Modulation::LfoBSlot, 0.4f);
        yev::test::setPlainValue (processor.getParameters().getValueTreeState(), IDs::filterBOffOn, 1.0f);
        processor.getParameters().getValueTreeState().getParameter (IDs::LFO::prefixB + IDs::LFO::rate)->setValueNotifyingHost (0.61f);

        if (fed)
            processor.editorOpened();

        auto midi = noteOn (57);
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 3000);
        midi.addEvent (juce::MidiMessage::noteOff (1, 57), 30000);
        auto out = harness.render ((int) (1.5 * rate), midi);

        if (fed)
            processor.editorClosed();

        return out;
    };

    const auto closed = play (false);
    const auto open = play (true);
    ASSERT_EQ (closed.getNumSamples(), open.getNumSamples());
    EXPECT_GT (yev::test::rms (closed.getReadPointer (0), closed.getNumSamples()), 0.01f);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (closed.getReadPointer (c), open.getReadPointer (c), sizeof (float) * (size_t) closed.getNumSamples()), 0)
            << "channel " << c;
}

TEST (DisplayFeed, AnEditorFeedsTheDisplaysFromItsOpeningToItsClosing)
{
    ProcessorHarness harness;
    harness.prepare (rate, hostBlock);
    auto& processor = harness.processor();

    {
        yev::test::OpenEditor hosted (processor);
        EXPECT_TRUE (processor.areDisplaysFed());

        {
            // A second view of the same instance, as a host with two windows.
            PluginEditor second (processor);
            EXPECT_TRUE (processor.areDisplaysFed());
        }

        EXPECT_TRUE (processor.areDisplaysFed()) << "one editor is still open";
    }

    EXPECT_FALSE (processor.areDisplaysFed());
}
TEST (DisplayFeed, AnOpenEditorsScopesStandStillWhileNoVoiceSounds)
{
    ProcessorHarness harness;
    prepareLfoPatch (harness);
    auto& processor = harness.processor();
    processor.editorOpened();

    const auto scopeIndices = [&processor]
    {
        std::vector<int> indices;

        for (const auto slot : { Modulation::LfoASlot, Modulation::LfoBSlot, Modulation::LfoCSlot, Modulation::NoiseLfoSlot })
            indices.push_back (processor.getModulators().getSlot (slot).getDisplay().getWriteIndex());

        return indices;
    };

    // Nothing played yet: the free-running LFOs feed no scope.
    const auto before = scopeIndices();
    harness.render ((int) rate);
    EXPECT_EQ (scopeIndices(), before);

    // A held note feeds them all; once it has ended they stand still again.
    harness.render ((int) rate, noteOn (69));
    const auto played = scopeIndices();

    for (size_t i = 0; i < played.size(); ++i)
        EXPECT_NE (played[i], before[i]) << "scope " << i;

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
    harness.render (4 * (int) rate, off);

    for (auto* voice : processor.getSynth().getVoiceList())
        ASSERT_FALSE (voice->isActive());

    const auto ended = scopeIndices();
    harness.render ((int) rate);
    EXPECT_EQ (scopeIndices(), ended);

    processor.editorClosed();
}
} // namespace
