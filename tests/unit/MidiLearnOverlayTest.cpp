/*
 * Checks the box that MIDI learn lays over a control: its text, its colours, and which clicks it
 * takes for itself. Controls on a small page attach to one manager, which reaches them by
 * component name, and the tests then change the manager or click in a window and look at the
 * overlay's text, flags and pixels. Tests that need real clicks or focus first require a display
 * and show the page in a window, while the others use a page that is never shown. The last test
 * covers a plain dimming overlay that has no manager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/bv_MidiMappable_GUI_Base.h"
#include "gui/bv_TranslucentOverlay.h"
#include "support/ControlTestProcessor.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

using namespace yev::test;
using brenvo::gui::MidiMappable_GUI_Base;

namespace
{
const juce::Colour blue { MidiMappable_GUI_Base::targetTextColour };
const juce::Colour white { MidiMappable_GUI_Base::textColour };

/** A mappable control as the product's controls are: it paints the box at
    the end of its own painting while the manager learns, and counts the
    clicks that reach it. */
struct LearnableControl : juce::Component, MidiMappable_GUI_Base
{
    // Component comes first in the base list, so it is already built when the second base receives
    // the reference. The name set in the body is the key by which mappings find the control.
    explicit LearnableControl (const juce::String& id)
        : MidiMappable_GUI_Base (static_cast<juce::Component&> (*this))
    {
        setName (id);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);

        // A control has no manager until attach() runs, so the pointer is checked first. The box
        // comes last in order to cover the control's own painting. The text starts at 0.8 of the
        // height, so 48 for a control 60 high, and shrinks from there if it is too wide.
        if (getMidiCCManager() != nullptr && getMidiCCManager()->isLearning())
            paintOverlay (g, getLocalBounds().toFloat(), 0.8f * (float) getHeight());
    }

    void mouseDown (const juce::MouseEvent&) override { ++clicks; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }

    int clicks = 0, doubleClicks = 0;
};

/** Two 120 x 60 controls side by side and a narrow 20 x 60 one. */
struct Page : juce::Component
{
    Page()
    {
        for (auto* c : { &filter, &gain, &narrow })
            addAndMakeVisible (c);

        filter.setBounds (10, 10, 120, 60);
        gain.setBounds (150, 10, 120, 60);
        narrow.setBounds (290, 10, 20, 60);
        setSize (320, 80);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // Kept apart from the constructor so that a test can map or start learn mode first, or never
    // attach at all.
    void attach (brenvo::MidiCCManager& manager)
    {
        for (auto* c : { &filter, &gain, &narrow })
            c->setMidiCCManager (&manager);
    }

    LearnableControl filter { "Filter B Frequency" }, gain { "Gain" }, narrow { "Filter A Q 3" };
};

// Blue text marks the learn target, so a count of 0 means that the control does not show itself as
// the target.
int countBlue (LearnableControl& control)
{
    return takeSnapshot (control).countColour (control.getLocalBounds(), blue, 40);
}

class MidiLearnOverlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager().setLearning (false);
        manager().clearMappings();
        manager().setLearnTarget ({});
    }

    // This also leaves the mapped name as the learn target, which some of the tests build on.
    void map (const juce::String& id, int cc)
    {
        manager().setLearnTarget (id);
        manager().learnCC (cc);
    }

    brenvo::MidiCCManager& manager() { return processor.midiCCManager(); }

    /** A page attached to the manager, on the screen. */
    std::unique_ptr<WindowedContent<Page>> showPage()
    {
        auto shown = std::make_unique<WindowedContent<Page>>();
        shown->content->attach (manager());
        EXPECT_TRUE (shown->isReady());
        return shown;
    }

    // As a fixture member, the processor outlives the pages made in the test bodies, so the
    // manager is still there when their controls are destroyed.
    ControlTestProcessor processor;
};
} // namespace

//==============================================================================
TEST_F (MidiLearnOverlay, ShowsTheMappedControllerOrTwoDashes)
{
    Page page;
    // Mapped before the page attaches, so the control has to fetch the number when it attaches,
    // with no callback to bring it.
    map ("Gain", 74);
    page.attach (manager());

    EXPECT_EQ (page.filter.getOverlayText(), "--");
    EXPECT_EQ (page.gain.getOverlayText(), "74");

    // Later mappings, changes and removals reach only the control of that name.
    map ("Filter B Frequency", 1);
    map ("Gain", 75);
    EXPECT_EQ (page.filter.getOverlayText(), "1");
    EXPECT_EQ (page.gain.getOverlayText(), "75");
    manager().removeMapping ("Filter B Frequency");
    EXPECT_EQ (page.filter.getOverlayText(), "--");
    EXPECT_EQ (page.gain.getOverlayText(), "75");

    // The box: grey at half opacity over the control, white text (blue
    // only for the learn target).
    manager().setLearnTarget ("Filter B Frequency");
    manager().setLearning (true);
    // The target is the other control, so the text in this picture must be white.
    const auto picture = takeSnapshot (page.gain);
    EXPECT_TRUE (hasColourAt (picture, { 2, 2 }, juce::Colour (0xFF404040), 1)) << "0x808080 at 0.5 over black";
    EXPECT_GT (picture.countColour (page.gain.getLocalBounds(), white, 40), 20);
    picture.save (currentSuiteName(), "box", "dark");
}

// The height starts at the given value and goes down by 0.1 until the text's width, rounded up to
// a whole pixel, fits the area.
TEST (MidiLearnOverlayText, ShrinksInTenthsUntilItsRoundedUpWidthFits)
{
    struct Case
    {
        juce::String text;
        float width, startHeight;
    };

    for (const auto& c : { Case { "--", 200.0f, 48.0f }, Case { "127", 20.0f, 48.0f }, Case { "74", 9.0f, 30.0f },
                           Case { "127", 0.0f, 48.0f } })
    {
        const auto height = MidiMappable_GUI_Base::fittingFontHeight (c.text, c.width, c.startHeight);
        const auto widthAt = [&] (float h) { return std::ceil (juce::Font (h).getStringWidthFloat (c.text)); };
        // The number of 0.1 steps taken: from 48 down to 30 would be 180. Repeated float
        // subtraction drifts a little, so the check allows 0.05 of a step.
        const auto steps = (c.startHeight - height) / 0.1f;

        EXPECT_NEAR (steps, std::round (steps), 0.05f) << c.text << " in " << c.width << ": whole 0.1 steps";

        if (c.width <= 0.0f)
        {
            EXPECT_LE (height, 0.1f) << "an empty area ends at the smallest height instead of looping";
            // No text fits a width of 0, so the checks below do not apply to this case.
            continue;
        }

        EXPECT_LE (widthAt (height), c.width) << c.text << " in " << c.width;

        // When the height did shrink, one step more must be too wide, which shows that the search
        // stopped at the first height that fits. An unchanged start height has no larger step to
        // try.
        if (height < c.startHeight)
        {
            EXPECT_GT (widthAt (height + 0.1f), c.width) << c.text << " in " << c.width << ": no larger step fits";
        }
    }
}

//==============================================================================
TEST_F (MidiLearnOverlay, ClicksInLearnModeMoveTheBlueLabel)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // The window and its page live as long as this pointer, and the two references below point
    // into it.
    const auto shown = showPage();
    auto& page = *shown->content;
    auto& host = *shown->host;

    manager().setLearning (true);
    EXPECT_TRUE (page.filter.getOverlay().isVisible());
    EXPECT_EQ (countBlue (page.filter) + countBlue (page.gain), 0);

    host.click (page.filter);
    EXPECT_TRUE (manager().isLearnTarget ("Filter B Frequency"));
    EXPECT_GT (countBlue (page.filter), 20);
    EXPECT_EQ (countBlue (page.gain), 0);

    host.click (page.gain);
    EXPECT_TRUE (manager().isLearnTarget ("Gain"));
    EXPECT_EQ (countBlue (page.filter), 0);
    EXPECT_GT (countBlue (page.gain), 20);

    // The clicks were the overlay's: none reached the controls.
    EXPECT_EQ (page.filter.clicks + page.gain.clicks, 0);

    // A controller learned now lands on the blue one.
    manager().learnCC (74);
    EXPECT_EQ (page.gain.getOverlayText(), "74");
    EXPECT_EQ (page.filter.getOverlayText(), "--");
}

TEST_F (MidiLearnOverlay, OnlyFocusFromAMouseClickChoosesTheTarget)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto shown = showPage();
    auto& page = *shown->content;
    manager().setLearning (true);

    // This gives the overlay focus without a mouse click. The assertion after it is needed
    // because, if the focus never arrived, an unchanged target would prove nothing.
    page.gain.getOverlay().grabKeyboardFocus();
    ASSERT_TRUE (page.gain.getOverlay().hasKeyboardFocus (false));
    EXPECT_FALSE (manager().isLearnTarget ("Gain"));
}

TEST_F (MidiLearnOverlay, ADoubleClickRemovesAMappingOnlyWhileLearningAndMapped)
{
    YEV_REQUIRE_TEST_DISPLAY();
    map ("Gain", 74);
    const auto shown = showPage();
    auto& page = *shown->content;
    auto& host = *shown->host;

    // Not learning: the control gets the double click, the mapping stays.
    host.doubleClick (page.gain);
    // Outside learn mode the overlay is hidden, so the double click goes through to the control.
    EXPECT_EQ (page.gain.doubleClicks, 1);
    EXPECT_EQ (manager().getCCForParameter ("Gain"), 74);

    manager().setLearning (true);

    // An unmapped control: nothing changes anywhere.
    host.doubleClick (page.filter);
    EXPECT_EQ (manager().getCCForParameter ("Gain"), 74);
    EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), 1);
    EXPECT_EQ (page.filter.doubleClicks, 0);

    host.doubleClick (page.gain);
    EXPECT_EQ (manager().getCCForParameter ("Gain"), -1);
    EXPECT_EQ (page.gain.getOverlayText(), "--");
    // The count is still the 1 from before learn mode, so this double click removed the mapping
    // and went no further.
    EXPECT_EQ (page.gain.doubleClicks, 1) << "the overlay took it";
}

TEST_F (MidiLearnOverlay, OutsideLearnModeClicksReachTheControl)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto shown = showPage();
    auto& page = *shown->content;
    auto& host = *shown->host;

    // The click count goes 1, 1, 2: the control gets the first click, the overlay takes the second
    // while learning, and the control gets the third once learn mode is off.
    host.click (page.filter);
    EXPECT_EQ (page.filter.clicks, 1);
    EXPECT_FALSE (page.filter.getOverlay().isVisible());
    EXPECT_FALSE (manager().isLearnTarget ("Filter B Frequency"));

    manager().setLearning (true);
    host.click (page.filter);
    EXPECT_EQ (page.filter.clicks, 1);

    manager().setLearning (false);
    host.click (page.filter);
    EXPECT_EQ (page.filter.clicks, 2);
}

TEST_F (MidiLearnOverlay, AControlAttachedWhileLearningShowsItsOverlayAtOnce)
{
    Page page;
    // Mapping also makes this control the learn target. Both that and learn mode are set before
    // the page attaches, so attaching has to bring the overlay up to date.
    map ("Gain", 5);
    manager().setLearning (true);

    page.attach (manager());
    EXPECT_TRUE (page.gain.getOverlay().isVisible());
    EXPECT_TRUE (page.gain.getOverlay().isLearnTarget);
    EXPECT_FALSE (page.filter.getOverlay().isLearnTarget);
    EXPECT_EQ (page.gain.getOverlay().getBounds(), page.gain.getLocalBounds());

    // The overlay must follow a later change of size, or part of the control would stay open to
    // clicks in learn mode.
    page.gain.setSize (50, 30);
    EXPECT_EQ (page.gain.getOverlay().getBounds(), juce::Rectangle<int> (0, 0, 50, 30));
}

TEST_F (MidiLearnOverlay, RenamingAControlChangesItsKey)
{
    Page page;
    page.attach (manager());

    // Renamed after attaching, so the control must drop the old key while it is already connected
    // to the manager.
    page.gain.setName ("Delay Time");
    map ("Gain", 12);
    EXPECT_EQ (page.gain.getOverlayText(), "--") << "the old name no longer reaches it";

    map ("Delay Time", 13);
    EXPECT_EQ (page.gain.getOverlayText(), "13");

    manager().setLearning (true);
    manager().setLearnTarget ("Gain");
    EXPECT_FALSE (page.gain.getOverlay().isLearnTarget);
    manager().setLearnTarget ("Delay Time");
    EXPECT_TRUE (page.gain.getOverlay().isLearnTarget);

    // The old name still has its own mapping to 12. Removing that must not touch the 13 shown
    // under the new name.
    manager().removeMapping ("Gain");
    EXPECT_EQ (page.gain.getOverlayText(), "13");
}

TEST_F (MidiLearnOverlay, DestroyedControlsLeaveTheManager)
{
    // The page lives in storage of the test's own, so that a second page,
    // never attached, takes the very addresses of the first one's controls:
    // a control the manager still held would now be told of what follows.
    alignas (Page) unsigned char storage[sizeof (Page)];
    auto* first = new (storage) Page();
    first->attach (manager());
    // Placement new has no matching delete, so the destructor is called by hand. It ends the
    // controls but leaves their storage for the second page.
    first->~Page();

    auto* second = new (storage) Page();
    manager().setLearning (true);
    // The manager now reports learn mode, a target and a mapping, all of which a control still on
    // its list would react to.
    map ("Gain", 3);

    EXPECT_EQ (manager().getCCForParameter ("Gain"), 3);
    for (auto* control : { &second->filter, &second->gain, &second->narrow })
    {
        EXPECT_EQ (control->getMidiCCManager(), nullptr);
        EXPECT_EQ (control->getOverlayText(), "--") << control->getName();
        EXPECT_FALSE (control->getOverlay().isVisible()) << control->getName();
    }

    second->~Page();
}

//==============================================================================
TEST (TranslucentOverlay, DimsItsAreaInARoundedRectangle)
{
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } backdrop;
    // Declared after the backdrop, so it is destroyed first and leaves its parent while the parent
    // still exists.
    brenvo::gui::TranslucentOverlay overlay;
    backdrop.addAndMakeVisible (overlay);
    backdrop.setSize (200, 100);
    overlay.setBounds (backdrop.getLocalBounds());

    struct Case
    {
        float opacity, corner;
        juce::Colour centre;
    };

    // Black at 0.4 over white leaves 0.6 of 255, which is 153 or 0x99; at full opacity only black
    // is left. With a corner size of 33 the point (0, 0) lies outside the curve and stays white,
    // while (100, 0) is on the straight part of the top edge and is covered.
    for (const auto& c : { Case { 0.4f, 33.0f, juce::Colour (0xFF999999) }, Case { 1.0f, 10.0f, juce::Colours::black } })
    {
        overlay.opacity = c.opacity;
        overlay.cornerSize = c.corner;
        const auto picture = takeSnapshot (backdrop);

        EXPECT_TRUE (hasColourAt (picture, { 100, 50 }, c.centre, 2)) << c.opacity;
        EXPECT_TRUE (hasColourAt (picture, { 0, 0 }, juce::Colours::white)) << "the corner is rounded off";
        EXPECT_TRUE (hasColourAt (picture, { 100, 0 }, c.centre, 2)) << "edges are covered";
    }
}
