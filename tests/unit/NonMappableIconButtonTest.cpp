/*
 * Tests two icon buttons mainly by what they draw: a button is rendered into a snapshot, and the
 * box of its visible pixels or the values of single pixels are compared with worked-out numbers.
 * The opacity rule is also called directly with a plain toggle button, and one button is bound to
 * a parameter and driven from both sides. Within a test the steps build on one another, as the
 * toggle, enabled and theme states carry over to later snapshots.
 */
#include <gtest/gtest.h>

#include "editor/controls/YEV_NonMappableDualIconButton.h"
#include "editor/controls/YEV_NonMappableIconButton.h"
#include "support/ControlTestProcessor.h"
#include "support/Snapshots.h"

using namespace yev::test;

namespace
{
/** A solid black square icon, 10 x 10. */
std::unique_ptr<juce::Drawable> squareIcon()
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath (square);
    path->setFill (juce::Colours::black);
    return path;
}

/** The box around the pixels drawn with at least some opacity. */
juce::Rectangle<int> inkBounds (const Snapshot& snapshot)
{
    const auto& image = snapshot.getImage();
    juce::Rectangle<int> box;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 8)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // The first visible pixel starts the box and later ones stretch it: (10, 0) and
                // (29, 19) give 10, 0, 20, 20. A blank image leaves the box empty.
                box = any ? box.getUnion (pixel) : pixel;
                any = true;
            }

    return box;
}
} // namespace

TEST (NonMappableIconButton, OpacityFollowsTheCommonRule)
{
    struct Row
    {
        bool highlighted, down, on, enabled;
        float opacity;
    };

    // The pressed and on rows are disabled, so their full opacity can come only from that one
    // flag.
    const Row rows[] = {
        { true, false, false, true, 0.6f },  // hover wins
        { true, true, true, true, 0.6f },
        { false, true, false, false, 1.0f }, // pressed
        { false, false, true, false, 1.0f }, // on, even disabled
        { false, false, false, true, 1.0f }, // enabled at rest
        { false, false, false, false, 0.1f } // disabled and off
    };

    juce::ToggleButton button;

    for (const auto& row : rows)
    {
        button.setToggleState (row.on, juce::dontSendNotification);
        button.setEnabled (row.enabled);
        EXPECT_FLOAT_EQ (YEV_NonMappableIconButton::getIconOpacity (button, row.highlighted, row.down), row.opacity)
            << "highlighted " << row.highlighted << " down " << row.down << " on " << row.on << " enabled "
            << row.enabled;
    }
}

TEST (NonMappableIconButton, IconFillsTheButtonAtTheRulesOpacity)
{
    YEV_NonMappableIconButton button ("Icon");
    button.setSize (40, 20);
    EXPECT_TRUE (takeSnapshot (button).isBlank()) << "no icon, nothing drawn";

    button.setIcon (squareIcon());

    // Scaled up and centred, proportions kept.
    auto snapshot = takeSnapshot (button);
    // The height limits the scale: 20 / 10 = 2 makes the icon 20 x 20, and (40 - 20) / 2 = 10 is
    // its left edge.
    EXPECT_EQ (inkBounds (snapshot), juce::Rectangle<int> (10, 0, 20, 20));
    EXPECT_EQ (snapshot.colourAt (20, 10).getAlpha(), 255);

    button.setEnabled (false);
    // A tenth of 255 is 25.5, hence 26 with room for rounding.
    EXPECT_NEAR (takeSnapshot (button).colourAt (20, 10).getAlpha(), 26, 2);

    // The button is still disabled here, so being on must outweigh that.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (takeSnapshot (button).colourAt (20, 10).getAlpha(), 255);
}

TEST (NonMappableIconButton, BoundButtonFollowsItsParameter)
{
    ControlTestProcessor processor;
    YEV_NonMappableIconButton button ("Bound");
    button.setClickingTogglesState (true);
    button.attachToParameter (processor.state(), "Filter A Q 3");

    auto& parameter = processor.parameter ("Filter A Q 3");
    // No messages are run before the toggle state is read, so the button has to follow within this
    // call.
    parameter.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (button.getToggleState());
    parameter.setValueNotifyingHost (0.0f);
    EXPECT_FALSE (button.getToggleState());

    // A click (as the button reports it) sets the parameter.
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameter.getValue(), 1.0f);
}

TEST (NonMappableDualIconButton, ShowsTheIconOfItsStateFromTheThemeOnlyScaledDown)
{
    YEV_NonMappableDualIconButton button ("Extend Button", "fxButtonOff_56x24_svg", "fxButtonOn_56x24_svg");
    button.setSize (112, 48);
    EXPECT_EQ (button.getName(), "Extend Button");
    EXPECT_TRUE (takeSnapshot (button).isBlank()) << "no icons before the first theme";

    button.themeChanged (0);
    ASSERT_NE (button.getOffIcon(), nullptr);
    ASSERT_NE (button.getOnIcon(), nullptr);

    // The 56 x 24 icon keeps its size in a larger button, centred.
    const auto off = takeSnapshot (button);
    // (112 - 56) / 2 = 28 and (48 - 24) / 2 = 12. The artwork need not reach the icon's edges, so
    // the box only has to lie inside.
    EXPECT_TRUE (juce::Rectangle<int> (28, 12, 56, 24).contains (inkBounds (off)));
    EXPECT_GT (inkBounds (off).getWidth(), 40);

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = takeSnapshot (button);
    EXPECT_NE (on.getImage().getPixelAt (56, 24), off.getImage().getPixelAt (56, 24)) << "on and off look alike";

    // Shrunk into a smaller button.
    button.setSize (28, 12);
    EXPECT_GT (inkBounds (takeSnapshot (button)).getWidth(), 20);

    // The light theme's icons.
    button.setSize (112, 48);
    button.themeChanged (1);
    // Both snapshots are of the on state at the same size, so only the theme can make the pixel
    // differ.
    EXPECT_NE (takeSnapshot (button).getImage().getPixelAt (40, 24), on.getImage().getPixelAt (40, 24));
}
