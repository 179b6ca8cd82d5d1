/*
 * Drives the slider with mouse input, tree changes and theme switches, and judges it by parameter
 * values and by the colours found in snapshots. The windowed tests share a fixture that owns the
 * processor and shows a page of three sliders bound to parameters and hung on one settings tree;
 * selection travels through that tree as the name of a parameter. The remaining tests build a
 * stage component with a single slider and a tree of its own and photograph it directly. Where the
 * look draws no slider body, only brackets and the learn box are left to be measured.
 */
#include <gtest/gtest.h>

#include <set>

#include "editor/ThemeColours.h"
#include "editor/YEV_Slider.h"
#include "processor/StateIDs.h"
#include "support/ControlTestProcessor.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

using namespace yev::test;

namespace
{
// The bracket colours expected after themeChanged (0) and themeChanged (1). They are literals, so
// the expectations do not follow a change to ThemeColours.
const juce::Colour darkBracket { 0xFFE0A84D };
const juce::Colour lightBracket { 0xFFE9940A };
const juce::Colour black { juce::Colours::black };

/** Draws no slider body, so that only brackets and the learn box show. */
struct BodilessLookAndFeel : juce::LookAndFeel_V4
{
    // Both hooks are emptied because the page's sliders start out linear and one test turns its
    // slider rotary.
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle, juce::Slider&) override {}
};

/** A control as the product builds one: the slider named after its
    parameter, then bound to it. */
struct BoundSlider : YEV_Slider
{
    BoundSlider (ControlTestProcessor& processor, const juce::String& id, juce::ValueTree& settings)
        : YEV_Slider (settings)
    {
        // The name doubles as the parameter's id: selectedParamId is compared with it in the
        // tests, and dragAcross() finds the parameter through it.
        setName (id);
        // The attachment gives the slider the parameter's range and then carries changes in both
        // directions.
        attachment = std::make_unique<juce::SliderParameterAttachment> (processor.parameter (id), *this);
        // Inherited from YEV_Slider and not filled by the attachment, so it is set separately.
        parameter = &processor.parameter (id);
        setSliderStyle (juce::Slider::LinearHorizontal);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }

    // The attachment unregisters from the slider when it is destroyed, so it has to go while the
    // slider base still exists.
    ~BoundSlider() override { attachment.reset(); }

    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

// Places three 100 x 60 sliders at x = 10, 130 and 250, which leaves the page 370 x 80.
struct Page : juce::Component
{
    Page (ControlTestProcessor& processor, juce::ValueTree& settings)
        : filter (processor, "Filter B Frequency", settings),
          q (processor, "Filter A Q 3", settings),
          gain (processor, "Gain", settings)
    {
        // Set once on the page; child components without a look of their own take their parent's.
        setLookAndFeel (&lookAndFeel);
        int x = 10;

        for (auto* s : sliders())
        {
            addAndMakeVisible (s);
            s->setBounds (x, 10, 100, 60);
            x += 120;
            // Brackets are not drawn before a first theme has arrived, so each slider gets theme 0
            // here and shows darkBracket once selected.
            s->themeChanged (0);
        }

        setSize (x, 80);
    }

    // JUCE wants no component to point at a look-and-feel that is being destroyed, so the page
    // lets go of it before its members are torn down.
    ~Page() override { setLookAndFeel (nullptr); }

    std::array<BoundSlider*, 3> sliders() { return { &filter, &q, &gain }; }

    void paint (juce::Graphics& g) override { g.fillAll (black); }

    // Declared before the sliders, so it is destroyed after them.
    BodilessLookAndFeel lookAndFeel;
    BoundSlider filter, q, gain;
};

// The snapshot is of the slider alone, so its local bounds cover the whole picture. The tests
// expect more than 40 matching pixels on a selected slider and 0 on any other.
int countBracketPixels (YEV_Slider& slider, juce::Colour colour = darkBracket)
{
    return takeSnapshot (slider).countColour (slider.getLocalBounds(), colour, 8);
}

/** Counts property changes of one tree (and its sub-trees). */
struct ChangeCounter : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // A ValueTree sends no notification when a property is set to the value it already has, so
        // rewriting the same id does not raise the count.
        if (property == StateIDs::selectedParamId)
            ++changes;
    }

    int changes = 0;
};

// The result is the host's 0 to 1 value, not one in the parameter's own units.
float normalisedValueOf (ControlTestProcessor& processor, const juce::String& id)
{
    return processor.parameter (id).getValue();
}

/** Records every value the parameter is set to. */
struct ValueRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.insert (value); }
    void parameterGestureChanged (int, bool) override {}

    // A set sorts and drops repeats: a drag that reports 0.25 several times leaves it here once,
    // so the result can be compared with a literal set.
    std::set<float> values;
};

// The page is only shown when there is a display, so each test starts with
// YEV_REQUIRE_TEST_DISPLAY() before it touches content or host.
class YEV_SliderWindow : public WindowedContentTest<Page>
{
protected:
    void SetUp() override
    {
        if (hasTestDisplay())
            show (processor, processor.instanceSettings());
    }

    /** Drags across the slider from left to right, recording the values. */
    std::set<float> dragAcross (YEV_Slider& slider)
    {
        ValueRecorder recorder;
        auto& parameter = processor.parameter (slider.getName());
        parameter.addListener (&recorder);
        host->drag (slider, { 3.0f, 30.0f }, { 97.0f, 30.0f }, {}, 23);
        // The recorder is a local variable and must be unregistered before it goes out of scope.
        parameter.removeListener (&recorder);
        return recorder.values;
    }

    ControlTestProcessor processor;
};
} // namespace

//==============================================================================
TEST_F (YEV_SliderWindow, AClickSelectsTheSliderAndMovesTheBrackets)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& settings = processor.instanceSettings();
    // Writing the name into the tree selects the slider without a click; this sets up a selection
    // for the click to move.
    settings.setProperty (StateIDs::selectedParamId, "Filter A Q 3", nullptr);

    ASSERT_TRUE (content->q.isSelected());
    EXPECT_GT (countBracketPixels (content->q), 40);
    EXPECT_EQ (countBracketPixels (content->filter), 0);

    // Attached after the initial selection, so the count starts at 0 and covers only what the
    // clicks cause.
    ChangeCounter counter;
    settings.addListener (&counter);

    host->click (content->filter);
    EXPECT_EQ (settings[StateIDs::selectedParamId].toString(), "Filter B Frequency");
    EXPECT_EQ (counter.changes, 1);
    EXPECT_TRUE (content->filter.isSelected());
    EXPECT_FALSE (content->q.isSelected());
    EXPECT_FALSE (content->gain.isSelected());
    EXPECT_GT (countBracketPixels (content->filter), 40);
    EXPECT_EQ (countBracketPixels (content->q), 0);

    // The click went on to the slider too.
    EXPECT_NEAR (normalisedValueOf (processor, "Filter B Frequency"), 0.5f, 0.05f);

    // The same one again: no notification.
    host->click (content->filter);
    EXPECT_EQ (counter.changes, 1);

    settings.removeListener (&counter);
}

TEST_F (YEV_SliderWindow, OnlyTheKeyOfTheSettingsTreeItselfSelects)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& settings = processor.instanceSettings();
    settings.setProperty (StateIDs::selectedParamId, "Gain", nullptr);
    ASSERT_TRUE (content->gain.isSelected());

    // Another property, and the same key in a sub-tree the slider also hears.
    settings.setProperty ("selectedFilterABandIndex", "Filter A Q 3", nullptr);
    // Listeners of a ValueTree also hear its sub-trees, so matching the property name is not
    // enough: the slider must also tell which tree changed.
    juce::ValueTree child ("child");
    settings.appendChild (child, nullptr);
    // Set after appendChild(), because only then does the change reach listeners of settings as a
    // property change.
    child.setProperty (StateIDs::selectedParamId, "Filter A Q 3", nullptr);

    EXPECT_TRUE (content->gain.isSelected());
    EXPECT_FALSE (content->q.isSelected());
    settings.removeChild (child, nullptr);
}

TEST_F (YEV_SliderWindow, StepModeSnapsMouseValuesAndNeverMovesTheParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& slider = content->filter;
    // 0.3 lies on neither grid used below (steps of 0.25 and of 1), so a snap caused by switching
    // the mode would show.
    ASSERT_FLOAT_EQ (normalisedValueOf (processor, "Filter B Frequency"), 0.3f);

    // Divides by the interval and looks for a whole number: with 0.25, the value 0.75 gives 3 and
    // passes, while 0.3 gives 1.2 and fails. The tolerance absorbs float rounding. An empty set
    // passes as well, which is why the exact set is compared too.
    const auto onGrid = [] (const std::set<float>& values, float interval)
    {
        for (auto v : values)
            if (std::abs (v / interval - std::round (v / interval)) > 1.0e-5f)
                return false;

        return true;
    };

    struct Case
    {
        // The count includes both ends, so the interval is 1 / (steps - 1): 5 steps are 0.25 apart
        // and 2 steps are 1 apart.
        int steps;
        float interval;
        std::set<float> expected; // every grid value a full drag passes
    };

    for (const auto& c : { Case { 5, 0.25f, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } }, Case { 2, 1.0f, { 0.0f, 1.0f } } })
    {
        SCOPED_TRACE (juce::String (c.steps) + " steps");
        processor.parameter ("Filter B Frequency").setValueNotifyingHost (0.3f);

        slider.setStepMode (true, c.steps);
        // Lets deferred messages run first, so that a late write to the parameter would be caught
        // as well.
        flushMessages (50);
        EXPECT_FLOAT_EQ (normalisedValueOf (processor, "Filter B Frequency"), 0.3f) << "switching on moves nothing";
        EXPECT_NEAR (slider.getValue(), 0.3, 1.0e-6);

        // The drag runs from x = 3 to x = 97 of 100, yet 0 and 1 are expected, because values
        // close to an end snap onto it.
        const auto values = dragAcross (slider);
        EXPECT_TRUE (onGrid (values, c.interval));
        EXPECT_EQ (values, c.expected);

        // Off again: the value stays, and dragging is continuous.
        processor.parameter ("Filter B Frequency").setValueNotifyingHost (0.3f);
        // 0.3 was written while step mode was still on, so reading it back below also shows that
        // leaving the mode does not move it.
        slider.setStepMode (false, c.steps);
        flushMessages (50);
        EXPECT_FLOAT_EQ (normalisedValueOf (processor, "Filter B Frequency"), 0.3f);
        // The 0.25 grid serves both cases: it contains the grid of the 2-step case, so a value off
        // this one is off the other too.
        EXPECT_FALSE (onGrid (dragAcross (slider), 0.25f));
    }

    // Values from elsewhere (host, typed entry) are not snapped.
    slider.setStepMode (true, 5);
    // Snapping to 5 steps would turn 0.61 into 0.5, since 0.61 / 0.25 = 2.44 rounds to 2.
    processor.parameter ("Filter B Frequency").setValueNotifyingHost (0.61f);
    flushMessages (50);
    EXPECT_NEAR (slider.getValue(), 0.61, 1.0e-6);
    slider.setStepMode (false, 5);
}

TEST_F (YEV_SliderWindow, ShiftDragIsTheFineAdjustment)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& slider = content->gain;
    auto& gain = processor.parameter ("Gain");
    // With this style an upward drag raises the value, whatever the horizontal position.
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

    const auto changeOfDrag = [&] (juce::ModifierKeys keys)
    {
        // Both drags start from the same value and cover the same 40 pixels, so the modifier is
        // the only difference between the two results.
        gain.setValueNotifyingHost (0.5f);
        host->drag (slider, { 50.0f, 50.0f }, { 50.0f, 10.0f }, keys, 8);
        return gain.getValue() - 0.5f;
    };

    const auto plain = changeOfDrag ({});
    const auto fine = changeOfDrag (juce::ModifierKeys::shiftModifier);

    EXPECT_GT (plain, 0.1f);
    EXPECT_GT (fine, 0.0f);
    // Fine dragging must be slower than a quarter of the plain rate but still move: if the plain
    // drag changes the value by 0.16, the fine one has to stay below 0.04.
    EXPECT_LT (fine, 0.25f * plain);
}

TEST_F (YEV_SliderWindow, AClickWithoutASettingsTreeStillMovesTheSlider)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // A default-constructed ValueTree is invalid and cannot hold a property, so the slider has
    // nowhere to store a selection.
    juce::ValueTree invalid;
    BoundSlider loose (processor, "Gain", invalid);
    content->addAndMakeVisible (loose);
    // These are the bounds of content->filter. The loose slider was added later, so it lies in
    // front and receives the click.
    loose.setBounds (10, 10, 100, 60);

    host->click (loose, { 90.0f, 30.0f });
    EXPECT_FALSE (invalid.isValid());
    // The click at x = 90 of 100 should land near 0.9; 0.8 leaves room for the ends of the track.
    EXPECT_GT (processor.parameter ("Gain").getValue(), 0.8f);
}

//==============================================================================
namespace
{
/** A 100 x 60 slider on black with a body-less look. */
struct Stage : juce::Component
{
    Stage()
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (slider);
        slider.setName ("Filter B Frequency");
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        setSize (100, 60);
        slider.setBounds (getLocalBounds());
    }

    ~Stage() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (black); }

    // Selects through the tree, where the slider's own name is the id it answers to.
    void select() { settings.setProperty (StateIDs::selectedParamId, slider.getName(), nullptr); }

    BodilessLookAndFeel lookAndFeel;
    // Must stay above the slider, whose initialiser uses it.
    juce::ValueTree settings { "instanceSettings" };
    YEV_Slider slider { settings };
};
} // namespace

TEST (YEV_SliderBrackets, FourCornersInsideAFourPixelMarginInTheThemeColour)
{
    Stage stage;
    stage.select();
    EXPECT_TRUE (takeSnapshot (stage).isBlank()) << "no brackets before the first theme";

    // theme -> the colour the brackets have afterwards (2 keeps the last).
    const std::vector<std::pair<int, juce::Colour>> themes {
        { 0, darkBracket }, { 1, lightBracket }, { 2, lightBracket }, { 0, darkBracket }, { -1, darkBracket },
    };

    // Pixels inside each bracket's stroke: top-left at (0, 0), top-right at
    // (78, 0), bottom-right at (78, 38), bottom-left at (0, 38).
    const std::vector<juce::Point<int>> strokes { { 1, 14 }, { 14, 1 }, { 95, 14 }, { 82, 1 },
                                                  { 95, 42 }, { 82, 55 }, { 1, 42 }, { 14, 55 } };
    // Outside them: the 4 px margin right and below, the middle.
    const std::vector<juce::Point<int>> empty { { 97, 14 }, { 99, 1 }, { 82, 57 }, { 14, 58 }, { 50, 30 } };

    // The order of the entries matters: 2 and -1 name no theme, so each of them has to show the
    // colour of the entry before it.
    for (const auto& [theme, colour] : themes)
    {
        SCOPED_TRACE ("theme " + juce::String (theme));
        stage.slider.themeChanged (theme);
        const auto picture = takeSnapshot (stage);

        for (auto p : strokes)
            EXPECT_TRUE (hasColourAt (picture, p, colour, 3));

        for (auto p : empty)
            EXPECT_TRUE (hasColourAt (picture, p, black));
    }

    // Deselected: gone.
    stage.settings.setProperty (StateIDs::selectedParamId, "Gain", nullptr);
    // Any id other than the slider's name deselects it; no slider called "Gain" exists here.
    EXPECT_TRUE (takeSnapshot (stage).isBlank());
}

TEST (YEV_SliderBrackets, SmallerThanTheBracketsTheyStayAtTheOrigin)
{
    Stage stage;
    // By the layout of the test above, the margin leaves 10 - 4 = 6 and an 18 pixel bracket that
    // ends there starts at 6 - 18 = -12.
    stage.setSize (10, 10);
    // The stage sizes its slider only in the constructor, so the new size has to be passed on by
    // hand.
    stage.slider.setBounds (0, 0, 10, 10);
    // The theme comes before the selection here, the reverse of the test above; brackets are
    // expected either way.
    stage.slider.themeChanged (1);
    stage.select();

    // R = B = 6: the right and bottom brackets start left of and above 0 and
    // are clipped; nothing is drawn outside the slider.
    const auto picture = takeSnapshot (stage);
    EXPECT_FALSE (picture.isBlank());
}

TEST (YEV_SliderLearnBox, DrawnInTheCentralEightyPercentWhileLearning)
{
    // Declared before the stage, so the MIDI CC manager outlives the slider that is given a
    // pointer to it.
    ControlTestProcessor processor;
    Stage stage;
    stage.slider.setMidiCCManager (&processor.midiCCManager());
    const juce::Colour grey { 0xFF404040 }; // 0x808080 at 0.5 over black

    EXPECT_TRUE (takeSnapshot (stage).isBlank()) << "not learning";

    processor.midiCCManager().setLearning (true);

    struct Case
    {
        bool enabled;
        bool boxShown;
    };

    for (const auto& c : { Case { true, true }, Case { false, false } })
    {
        SCOPED_TRACE (c.enabled ? "overlay enabled" : "overlay disabled");
        stage.slider.midiOverlayEnabled = c.enabled;
        const auto picture = takeSnapshot (stage);

        // The box is (10, 6, 80, 48).
        for (auto p : { juce::Point<int> { 10, 6 }, { 89, 6 }, { 10, 53 }, { 89, 53 } })
            EXPECT_TRUE (hasColourAt (picture, p, c.boxShown ? grey : black, 1)) << p.toString();

        // These pixels lie just outside the box or in the picture's corners: the box ends at 10 +
        // 80 = 90 and 6 + 48 = 54, which are the first column and row beyond it.
        for (auto p : { juce::Point<int> { 9, 6 }, { 10, 5 }, { 90, 53 }, { 89, 54 }, { 0, 0 }, { 99, 59 } })
            EXPECT_TRUE (hasColourAt (picture, p, black)) << p.toString();

        // The strips above and below the box hold 100 x 6 pixels each, 1200 in all, and every one
        // must still be black.
        EXPECT_EQ (picture.countColour ({ 0, 0, 100, 6 }, black) + picture.countColour ({ 0, 54, 100, 6 }, black), 1200);
    }

    EXPECT_EQ (stage.slider.getLearnOverlayArea(), juce::Rectangle<float> (10.0f, 6.0f, 80.0f, 48.0f));
    processor.midiCCManager().setLearning (false);
}

//==============================================================================
namespace
{
/** A knob of the instrument page's kind, for the review pictures: V4's
    rotary drawing in the theme's colours on the theme's surface. */
struct KnobLookAndFeel : juce::LookAndFeel_V4
{
    // The theme indexes the colour arrays directly, so it must be a valid index; the snapshot test
    // passes 0 and 1.
    explicit KnobLookAndFeel (int theme)
    {
        setColour (juce::Slider::rotarySliderFillColourId, ThemeColours::blueAccent[theme]);
        setColour (juce::Slider::rotarySliderOutlineColourId, ThemeColours::switchBackground[theme]);
        setColour (juce::Slider::thumbColourId, ThemeColours::text[theme]);
    }
};

struct KnobStage : juce::Component
{
    explicit KnobStage (int themeToUse) : theme (themeToUse), lookAndFeel (themeToUse)
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (slider);
        slider.setName ("Filter B Frequency");
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The range comes first because setValue() limits the value to the range in force.
        slider.setRange (0.0, 1.0);
        slider.setValue (0.62, juce::dontSendNotification);
        setSize (120, 120);
        slider.setBounds (10, 10, 100, 100);
        slider.themeChanged (theme);
        settings.setProperty (StateIDs::selectedParamId, slider.getName(), nullptr);
    }

    ~KnobStage() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (ThemeColours::modStripBackground[theme]); }

    int theme;
    KnobLookAndFeel lookAndFeel;
    juce::ValueTree settings { "instanceSettings" };
    YEV_Slider slider { settings };
};
} // namespace

TEST (YEV_SliderSnapshots, ASelectedKnobInBothThemes)
{
    for (const auto& [theme, bracket] : { std::pair { 0, darkBracket }, std::pair { 1, lightBracket } })
    {
        KnobStage stage (theme);

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto picture = takeSnapshot (stage, scale);
            EXPECT_FALSE (picture.isBlank());
            EXPECT_GT (picture.countColour (stage.slider.getBounds(), bracket, 3), 40) << themeName (theme);
            // blueAccent is the fill colour KnobLookAndFeel gives the rotary, so these pixels show
            // that the knob itself was drawn and not just its brackets.
            EXPECT_GT (picture.countColour (stage.slider.getBounds(), ThemeColours::blueAccent[theme], 3), 40) << "the body";
            picture.save (currentSuiteName(), "selected_knob", themeName (theme));
        }
    }
}
