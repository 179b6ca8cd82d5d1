/*
 * Checks a tooltip client on bare components, with no window or handler. The client works out its
 * text when asked, from a parameter, a named tree property or, in the derived client, its own
 * text. Typed text travels the other way, into the parameter or the property. The last links
 * checked are the destruction notice to listeners and the precedence among the text sources.
 */
#include <gtest/gtest.h>

#include "editor/YEV_TooltipClient.h"
#include "gui/bv_TooltipClient.h"
#include "support/ControlTestProcessor.h"

using yev::test::ControlTestProcessor;

namespace
{
const juce::Identifier level { "level" };

// Component is the first base, so it is already built when the client base receives a reference to
// it, and it is destroyed after the client.
struct Control : juce::Component, brenvo::gui::TooltipClient
{
    Control() : brenvo::gui::TooltipClient (static_cast<juce::Component&> (*this)) {}
};

// Keeps only a reference to the log, so the log must outlive the recorder.
struct DeletionRecorder : brenvo::gui::TooltipClient::Listener
{
    DeletionRecorder (juce::StringArray& logToUse, juce::String nameToUse) : log (logToUse), name (std::move (nameToUse)) {}
    void tooltipClientBeingDeleted (brenvo::gui::TooltipClient*) override { log.add (name); }

    juce::StringArray& log;
    juce::String name;
};
} // namespace

TEST (TooltipClient, TheTipSitsFortyPixelsRightAndBelowTheCentre)
{
    Control control;

    // Half the size is a whole-number division: 31 x 17 gives 15 + 40 = 55 and 8 + 40 = 48. An
    // empty control still gets the plain offset of 40.
    for (const auto& [w, h, x, y] : std::vector<std::array<int, 4>> { { 100, 60, 90, 70 }, { 31, 17, 55, 48 }, { 0, 0, 40, 40 } })
    {
        control.setSize (w, h);
        EXPECT_EQ (control.getTipPosition(), juce::Point<int> (x, y)) << w << " x " << h;
    }
}

TEST (TooltipClient, ShowsTheParameterTextWithItsUnitOrTheTreeProperty)
{
    ControlTestProcessor processor;
    Control control;
    EXPECT_FALSE (control.hasTip());
    EXPECT_EQ (control.getTooltipText(), "");

    control.parameter = &processor.parameter ("Gain");
    // The host-side setter takes a value from 0 to 1, so the decibels are converted first.
    processor.parameter ("Gain").setValueNotifyingHost (processor.parameter ("Gain").convertTo0to1 (-12.5f));
    EXPECT_TRUE (control.hasTip());
    EXPECT_EQ (control.getTooltipText(), "-12.5dB");

    control.parameter = nullptr;
    control.tree = juce::ValueTree ("settings");
    control.tree.setProperty (level, 0.25, nullptr);
    EXPECT_TRUE (control.hasTip());
    EXPECT_EQ (control.getTooltipText(), "") << "no property named yet";

    control.property = level;
    EXPECT_EQ (control.getTooltipText(), "0.25");

    // The formatter gets the raw number: 0.25 * 100 rounds to 25.
    control.formatter = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; };
    EXPECT_EQ (control.getTooltipText(), "25 %");
}

TEST (TooltipClient, TypedTextSetsTheParameterInsideOneGesture)
{
    ControlTestProcessor processor;
    ControlTestProcessor::GestureCounter gestures;
    auto& gain = processor.parameter ("Gain");
    gain.addListener (&gestures);

    Control control;
    control.parameter = &gain;
    control.setValueFromText ("-6.5");

    EXPECT_FLOAT_EQ (gain.convertFrom0to1 (gain.getValue()), -6.5f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.valueChanges, 1);
    EXPECT_EQ (gestures.insideGesture, 1);

    // The counter is destroyed before the processor, so it must be taken off the parameter first.
    gain.removeListener (&gestures);
}

TEST (TooltipClient, TypedTextSetsTheTreePropertyAtFloatPrecision)
{
    Control control;
    control.tree = juce::ValueTree ("settings");
    control.property = level;

    control.setValueFromText ("0.1");
    // 0.1f widened to double differs from 0.1, so this exact comparison holds only if the text
    // went through a float.
    EXPECT_EQ ((double) control.tree.getProperty (level), (double) 0.1f);

    // Without a property name the tree is left alone.
    control.property = {};
    control.setValueFromText ("7");
    EXPECT_EQ ((double) control.tree.getProperty (level), (double) 0.1f);
}

TEST (TooltipClient, ListenersHearOfTheDestructionLastAddedFirst)
{
    juce::StringArray log;
    DeletionRecorder first (log, "first"), second (log, "second");

    {
        // The inner block ends the control's life while the recorders and the log still exist.
        Control control;
        control.addListener (&first);
        control.addListener (&second);
        control.addListener (&first); // once only
    }

    EXPECT_EQ (log, (juce::StringArray { "second", "first" }));
}

TEST (YEV_TooltipClient, OwnTextShowsOnlyWithoutParameterOrProperty)
{
    ControlTestProcessor processor;
    juce::Component owner;
    YEV_TooltipClient client (owner);

    EXPECT_FALSE (client.hasHoverTip());
    client.setTooltipText ("Randomise");
    EXPECT_TRUE (client.hasHoverTip());
    EXPECT_FALSE (client.hasTip());
    EXPECT_EQ (client.getTooltipText(), "Randomise");

    client.tree = juce::ValueTree ("settings");
    client.tree.setProperty (level, 3, nullptr);
    EXPECT_EQ (client.getTooltipText(), "Randomise") << "a tree without a property name shows the own text";
    client.property = level;
    EXPECT_EQ (client.getTooltipText(), "3");

    // The tree and its property name are still set here, so the parameter has to win over both.
    client.parameter = &processor.parameter ("Gain");
    EXPECT_EQ (client.getTooltipText(), "0.0dB");
}
