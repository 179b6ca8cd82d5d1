// What a slot's readers get. An LFO slot that no mapping reads steps its
// phases but leaves its values out. The slot counts the mappings that read
// it; a mapping that starts to read within a pass that left the values out
// still gets the value the pass would have written. A source at rest is
// read from what the slot kept of its output, and a pressure that changes
// no target leaves its source untouched: both must give what the sources
// themselves hold.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "modulation/Modulators.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 256;

void map (PluginProcessor& processor, const juce::String& id, int slotId, float amount)
{
    processor.getParameters().getParameter (id)->setModAmount (slotId, amount);
}

Modulation::Slot& lfoC (PluginProcessor& processor)
{
    return processor.getModulators().getSlot (Modulation::LfoCSlot);
}

TEST (SlotReaders, TheSlotCountsTheMappingsWhoseDepthWorks)
{
    ProcessorHarness harness;
    harness.prepare (rate, hostBlock);
    harness.resetToPlainVoice();
    auto& processor = harness.processor();

    struct Step
    {
        const char* what;
        juce::String id;
        float amount;
        int readers;
    };

    const Step steps[] { { "a first mapping", IDs::filterAGain3, 0.5f, 1 },
                         { "a second one", IDs::oscAGain, -0.2f, 2 },
                         { "a new depth for the first", IDs::filterAGain3, 0.1f, 2 },
                         { "the first set to 0", IDs::filterAGain3, 0.0f, 1 },
                         { "the first set to 0 again", IDs::filterAGain3, 0.0f, 1 },
                         { "the second set to 0", IDs::oscAGain, 0.0f, 0 } };

    EXPECT_EQ (lfoC (processor).getNumReaders(), 0);

    for (const auto& step : steps)
    {
        map (processor, step.id, Modulation::LfoCSlot, step.amount);
        EXPECT_EQ (lfoC (processor).getNumReaders(), step.readers) << step.what;

        harness.render (hostBlock);
        EXPECT_EQ (lfoC (processor).leftValuesOut(), step.readers == 0) << step.what;
    }

    map (processor, IDs::filterAGain3, Modulation::LfoCSlot, 0.5f);
    harness.resetToPlainVoice();
    EXPECT_EQ (lfoC (processor).getNumReaders(), 0) << "a reset patch reads no slot";
}

TEST (SlotReaders, AMappingArrivingWithinAPassReadsWhatThePassWouldHaveWritten)
{
    // Two processors alike, one leaving unread values out; a note on each
    // sets one voice's LFO apart from the others.
    const auto makeIdle = [] (bool skipUnread)
    {
        auto harness = std::make_unique<ProcessorHarness>();
        harness->prepare (rate, hostBlock);
        harness->resetToPlainVoice();
        auto& processor = harness->processor();
        processor.getModulators().setUnreadValuesSkipped (skipUnread);
        processor.getParameters().getValueTreeState().getParameter (IDs::LFO::prefixC + IDs::LFO::rate)->setValueNotifyingHost (0.57f);
        processor.getParameters().getValueTreeState().getParameter (IDs::LFO::prefixC + IDs::LFO::retrigger)->setValueNotifyingHost (1.0f);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3000);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 6000);
        harness->render ((int) rate, midi);
        return harness;
    };

    auto skipping = makeIdle (true);
    auto reference = makeIdle (false);

    for (auto* harness : { skipping.get(), reference.get() })
    {
        // The slots' pass of a chunk, then the mapping lands before the
        // parameters read it.
        auto& processor = harness->processor();
        processor.getModulators().process (0, 32);
        map (processor, IDs::filterAGain3, Modulation::LfoCSlot, 0.5f);
    }

    ASSERT_TRUE (lfoC (skipping->processor()).leftValuesOut());
    ASSERT_FALSE (lfoC (reference->processor()).leftValuesOut());

    bool voicesDiffer = false;

    for (int voice = 0; voice < Modulation::Slot::numVoices; ++voice)
    {
        const auto expected = lfoC (reference->processor()).getSourceValue (voice, 0);
        const auto late = lfoC (skipping->processor()).getSourceValue (voice, 0);
        EXPECT_EQ (std::memcmp (&expected, &late, sizeof (float)), 0) << "voice " << voice << ": " << expected << " vs " << late;
        voicesDiffer = voicesDiffer || expected != lfoC (reference->processor()).getSourceValue (0, 0);
    }

    EXPECT_TRUE (voicesDiffer) << "the note's voice runs at another phase";

    // The parameters fetch a slot's values for all their voices in one call:
    // the left-out first sample, another sample and samples outside the
    // block give what the voice-by-voice reads give, and voices past the
    // count are not written.
    const auto& slot = lfoC (skipping->processor());

    for (const auto sampleIndex : { 0, 17, -1, 1 << 20 })
    {
        for (const auto count : { Modulation::Slot::numVoices, 5, 0 })
        {
            std::array<float, Modulation::Slot::numVoices> values;
            values.fill (-7.0f);
            slot.getSourceValues (sampleIndex, values.data(), count);

            for (int voice = 0; voice < Modulation::Slot::numVoices; ++voice)
            {
                const auto expected = voice < count ? slot.getSourceValue (voice, sampleIndex) : -7.0f;
                EXPECT_EQ (std::memcmp (&expected, &values[(size_t) voice], sizeof (float)), 0)
                    << "sample " << sampleIndex << ", count " << count << ", voice " << voice << ": "
                    << values[(size_t) voice] << " vs " << expected;
            }
        }
    }
}
} // namespace

namespace
{
// A source at rest is read from what the slot kept of its output when it
// came to rest, without the source itself being touched. The reads must
// stay exactly what the output holds at each chunk's first sample while
// notes set new values on some voices, chunks come in other lengths and
// the slot changes kind.
TEST (SlotReaders, ASourceAtRestReadsWhatItsOutputHolds)
{
    using namespace Modulation;
    Slot slot (VelocitySlot);
    slot.prepare ((float) rate, 64);

    struct Step
    {
        const char* what;
        int kind, voice;
        float velocity;
    };

    const Step steps[] { { "nothing played", velocityKind, -1, 0.0f },
                         { "a note on voice 3", velocityKind, 3, 0.9f },
                         { "voice 3 at rest", velocityKind, -1, 0.0f },
                         { "a softer note on voice 3", velocityKind, 3, 0.3f },
                         { "a note on voice 15", velocityKind, 15, 0.6f },
                         { "the slot follows the note numbers", keytrackKind, -1, 0.0f },
                         { "a note on voice 7", keytrackKind, 7, 0.5f },
                         { "velocity again", velocityKind, 7, 0.8f } };

    const std::pair<int, int> chunks[] { { 0, 32 }, { 32, 32 }, { 0, 20 }, { 0, 32 }, { 32, 17 } };

    for (const auto& step : steps)
    {
        if (slot.getSourceType() != step.kind)
            slot.setSourceType (step.kind);

        if (step.voice >= 0)
            slot.noteStarted (step.voice, 40 + 3 * step.voice, step.velocity);

        for (const auto& [start, length] : chunks)
        {
            slot.process (start, length);

            std::array<float, Slot::numVoices> values;
            slot.getSourceValues (start, values.data(), Slot::numVoices);

            for (int voice = 0; voice < Slot::numVoices; ++voice)
            {
                const auto held = slot.getSource (voice)->getOutputValue (start);
                EXPECT_EQ (std::memcmp (&held, &values[(size_t) voice], sizeof (float)), 0)
                    << step.what << ", chunk at " << start << ", voice " << voice << ": " << values[(size_t) voice] << " vs " << held;
            }
        }
    }
}
} // namespace

namespace
{
// The slot keeps each voice's pressure target and leaves the source alone
// when a pressure maps to the target it holds (a patch change sets every
// voice's pressure to 0, all voices at once). A pressure that maps
// elsewhere, through a new value or a new response curve, must still reach
// the source.
TEST (SlotReaders, APressureReachesItsSourceWheneverItMapsToAnotherTarget)
{
    using namespace Modulation;
    Slot slot (PressureSlot);
    slot.prepare ((float) rate, 64);

    const auto targetOf = [&slot] (int voice) { return static_cast<const Pressure*> (slot.getSource (voice))->getTarget(); };
    const auto zeroBefore = slot.getTransform().lookup (0.0f);
    constexpr int everyVoice = -1;

    struct Step
    {
        const char* what;
        int voice;
        float pressure;
        bool newCurve;
    };

    const Step steps[] { { "a press on voice 3", 3, 0.7f, false },
                         { "voice 3 let go", 3, 0.0f, false },
                         { "voice 3 let go again", 3, 0.0f, false },
                         { "a press on voice 9", 9, 0.4f, false },
                         { "every voice let go", everyVoice, 0.0f, false },
                         { "a press on voice 9 again", 9, 0.4f, false },
                         { "0 through a curve that maps it elsewhere", 3, 0.0f, true },
                         { "voice 9 let go through that curve", 9, 0.0f, false },
                         { "every voice let go through that curve", everyVoice, 0.0f, false } };

    for (const auto& step : steps)
    {
        if (step.newCurve)
        {
            auto& curve = slot.getTransform().getCurve();
            curve.movePoint (curve.getValueTree().getChild (0), 0.0f, 0.5f);
            ASSERT_NE (slot.getTransform().lookup (0.0f), zeroBefore) << "the curve must move the target of 0";
        }

        if (step.voice == everyVoice)
        {
            slot.setPressures (step.pressure);

            for (int voice = 0; voice < Slot::numVoices; ++voice)
                EXPECT_EQ (targetOf (voice), slot.getTransform().lookup (step.pressure)) << step.what << ", voice " << voice;

            continue;
        }

        slot.setPressure (step.voice, step.pressure);
        EXPECT_EQ (targetOf (step.voice), slot.getTransform().lookup (step.pressure)) << step.what;

        for (const auto untouched : { 0, 15 })
            EXPECT_EQ (targetOf (untouched), 0.0f) << step.what;
    }
}
} // namespace
