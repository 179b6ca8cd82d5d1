/*
 * Renders DrawableButton from small SVG icons and compares single pixels with the colours expected
 * for the normal, over and down states. makeButton builds a 40 x 40 button, stateColours puts it
 * through the three states and samples one spot in each, and hex turns the result into strings to
 * compare. Colours go into the button in the order down, over, normal but are read back as normal,
 * over, down, so expected values appear reversed. The last test drives the states with a mouse in
 * a window instead of setting them directly.
 */
#include <gtest/gtest.h>

#include "gui/bv_DrawableButton.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;
using brenvo::gui::DrawableButton;

namespace
{
/** The top half black (takes the state colours), the bottom half green
    (keeps its colour). On a 40 x 40 button it fills (3, 3, 34, 34). */
const juce::String twoTone = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <rect x="0" y="0" width="20" height="10" fill="#000000"/>
  <rect x="0" y="10" width="20" height="10" fill="#00FF00"/></svg>)";

/** A black disc: the second icon of the two-icon form. */
const juce::String disc = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <rect x="0" y="0" width="20" height="20" fill="#000000"/></svg>)";

/** Grey, no pure black anywhere. */
const juce::String greyOnly = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <rect x="0" y="0" width="20" height="20" fill="#333333"/></svg>)";

// The grey equals the fill of greyOnly, so that icon's untouched colour can be compared directly.
const juce::Colour red { 0xFFFF0000 }, blue { 0xFF0000FF }, white { 0xFFFFFFFF }, green { 0xFF00FF00 };
const juce::Colour yellow { 0xFFFFFF00 }, cyan { 0xFF00FFFF }, grey { 0xFF333333 };

// The icon spans y = 3 to 37 and its halves meet at y = 20, so y = 10 samples the black half and y
// = 30 the green one.
const juce::Point<int> stateSpot { 20, 10 }, keptSpot { 20, 30 };

std::unique_ptr<DrawableButton> makeButton (const juce::String& svg, juce::Colour downColour, juce::Colour overColour,
                                            juce::Colour normalColour)
{
    auto button = std::make_unique<DrawableButton> (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), downColour, overColour, normalColour);
    // JUCE fills a toggled-on button with this colour. Transparent leaves only the icon to be
    // sampled.
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button->setSize (40, 40);
    return button;
}

/** The colour at a spot in each state: normal, over, down. */
std::array<juce::Colour, 3> stateColours (DrawableButton& button, juce::Point<int> spot = stateSpot)
{
    std::array<juce::Colour, 3> colours;
    const juce::Button::ButtonState states[] { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown };

    for (size_t i = 0; i < 3; ++i)
    {
        button.setState (states[i]);
        colours[i] = takeSnapshot (button).colourAt (spot);
    }

    // Leaves the button in the normal state, so a later snapshot that changes only the toggle is
    // not mixed with a pressed look.
    button.setState (juce::Button::buttonNormal);
    return colours;
}

std::array<juce::String, 3> hex (const std::array<juce::Colour, 3>& c)
{
    return { toHex (c[0]), toHex (c[1]), toHex (c[2]) };
}

std::array<juce::String, 3> hex (juce::Colour normal, juce::Colour overColour, juce::Colour downColour)
{
    return { toHex (normal), toHex (overColour), toHex (downColour) };
}
} // namespace

//==============================================================================
TEST (DrawableButton, StatesShowTheirColoursAndRecolouringIsReversible)
{
    auto button = makeButton (twoTone, red, blue, white);
    EXPECT_EQ (button->getName(), "button");
    EXPECT_EQ (hex (stateColours (*button)), hex (white, blue, red));
    EXPECT_EQ (hex (stateColours (*button, keptSpot)), hex (green, green, green)) << "other colours stay";

    // Down becomes yellow, over cyan and normal grey. No pure black is left on show by now, so
    // this passes only if the colours set earlier are replaced.
    button->setColours (yellow, cyan, grey);
    EXPECT_EQ (hex (stateColours (*button)), hex (grey, cyan, yellow));

    button->setColours (red, blue, white);
    EXPECT_EQ (hex (stateColours (*button)), hex (white, blue, red));
    EXPECT_EQ (hex (stateColours (*button, keptSpot)), hex (green, green, green));
}

// Replacing a colour in one state must not spill into another that shares it. In the first case
// down and over are both red and only over turns blue, so the result must read white, blue, red.
// In the last case down takes on the white that normal already has.
TEST (DrawableButton, EachStateIsRecolouredFromItsOwnColour)
{
    struct Case
    {
        std::array<juce::Colour, 3> first;  // down, over, normal
        std::array<juce::Colour, 3> second; // down, over, normal
    };

    // Two (or three) states share a colour, then only one of them changes.
    for (const auto& c : { Case { { red, red, white }, { red, blue, white } },
                           Case { { red, white, white }, { red, white, blue } },
                           Case { { red, red, red }, { red, blue, green } },
                           Case { { red, blue, white }, { white, blue, white } } })
    {
        auto button = makeButton (twoTone, c.first[0], c.first[1], c.first[2]);
        button->setColours (c.second[0], c.second[1], c.second[2]);
        // Indices run 2, 1, 0 because a Case holds down, over, normal while stateColours returns
        // normal, over, down.
        EXPECT_EQ (hex (stateColours (*button)), hex (c.second[2], c.second[1], c.second[0]));
        EXPECT_EQ (button->getDownColour(), c.second[0]);
        EXPECT_EQ (button->getOverColour(), c.second[1]);
        EXPECT_EQ (button->getNormalColour(), c.second[2]);
    }
}

TEST (DrawableButton, AnIconWithoutPureBlackNeverChanges)
{
    auto button = makeButton (greyOnly, red, blue, white);
    EXPECT_EQ (hex (stateColours (*button)), hex (grey, grey, grey));

    button->setColours (yellow, cyan, green);
    EXPECT_EQ (hex (stateColours (*button)), hex (grey, grey, grey));
}

TEST (DrawableButton, TheTwoIconFormHasNoOverImage)
{
    const auto outline = twoTone;
    DrawableButton button (disc.toRawUTF8(), disc.getNumBytesAsUTF8(), red, outline.toRawUTF8(),
                           outline.getNumBytesAsUTF8(), white);
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button.setSize (40, 40);

    // Under the mouse the normal icon shows: its green half is still there.
    EXPECT_EQ (hex (stateColours (button)), hex (white, white, red));
    // The down icon is black all over, so its red reaches the spot where the normal icon keeps its
    // green.
    EXPECT_EQ (hex (stateColours (button, keptSpot)), hex (green, green, red));

    button.setColours (yellow, cyan, blue);
    // The cyan passed for over appears nowhere: the over state shows the normal icon in its new
    // blue.
    EXPECT_EQ (hex (stateColours (button)), hex (blue, blue, yellow));
    EXPECT_EQ (button.getOverColour(), juce::Colour (0xFF000000)) << "no over drawable to recolour";

    // The button state is normal here, so the yellow below comes from the toggle alone.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (toHex (takeSnapshot (button).colourAt (keptSpot)), toHex (yellow)) << "on shows the down icon";
}

TEST (DrawableButton, AToggleButtonShowsOnlyItsOffAndOnImages)
{
    auto button = makeButton (twoTone, red, blue, white);
    button->setClickingTogglesState (true);

    // The mode is read when the images are updated.
    EXPECT_EQ (hex (stateColours (*button)), hex (white, blue, red));
    // Until this call the over and down images were still shown, although clicking already
    // toggled.
    button->updateImages();
    EXPECT_EQ (hex (stateColours (*button)), hex (white, white, white));

    button->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (hex (stateColours (*button)), hex (red, red, red));

    button->setClickingTogglesState (false);
    button->updateImages();
    // The toggle is still on from the step above and has to go off before the normal image can be
    // expected.
    button->setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (hex (stateColours (*button)), hex (white, blue, red)) << "its over and down images again";
}

TEST (DrawableButton, InAWindowTheMouseShowsOverAndDownAndAClickToggles)
{
    YEV_REQUIRE_TEST_DISPLAY();
    juce::Component panel;
    panel.setSize (100, 100);
    auto button = makeButton (twoTone, red, blue, white);
    panel.addAndMakeVisible (*button);
    button->setTopLeftPosition (30, 30);
    // Declared after the panel and the button, so it is destroyed before both.
    WindowHost host (panel);

    // Takes a new snapshot at each call, so every check sees the button as the last mouse step
    // left it.
    const auto colour = [&] { return toHex (takeSnapshot (*button).colourAt (stateSpot)); };
    EXPECT_EQ (colour(), toHex (white));

    host.moveTo (*button);
    EXPECT_EQ (colour(), toHex (blue));

    host.mouseDown (*button, WindowHost::centreOf (*button));
    EXPECT_EQ (colour(), toHex (red));
    host.mouseUp (*button, WindowHost::centreOf (*button));
    // After the release the pointer still rests on the button, which gives the over colour and not
    // the normal one.
    EXPECT_EQ (colour(), toHex (blue));

    host.moveOutside();
    EXPECT_EQ (colour(), toHex (white));

    button->setClickingTogglesState (true);
    // Switches the images to toggle mode. The red after the click is then the on image, and the
    // over blue cannot replace it wherever the pointer is.
    button->updateImages();
    host.click (*button);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (colour(), toHex (red));
}
