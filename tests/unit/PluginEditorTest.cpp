/*
 * Drives the plugin editor through its settings trees, simulated pointer moves and direct calls,
 * and checks its size, layout, theme, tips and overlays, and that opening it leaves the sound
 * alone. Most tests share one processor whose settings go back to their defaults before each test;
 * those that compare two processors build their own. ValueTree listeners run inside setProperty,
 * so a check can follow a setting change directly, while anything that depends on timers or posted
 * messages is awaited with runMessagesUntil or flushMessages. Many expected numbers are design
 * units, 2600 wide by 1928 or 1204 high, which the default scale of 0.5 halves on screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/PluginEditor.h"
#include "editor/ThemeAssets.h"
#include "editor/YEV_TooltipClient.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "processor/StateIDs.h"
#include "support/EditorFixture.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
/** One processor for the suite; every test starts from the default settings. */
class EditorSuite : public yev::test::SharedProcessorSuite
{
protected:
    // The processor lives on from test to test, so settings changed by one test would otherwise
    // reach the next. Only the two settings objects are reset: a test that changes parameters or
    // the loaded patch has to use a processor of its own.
    void SetUp() override
    {
        processor().getUserSettings().setDefaults();
        processor().getInstanceSettings().setDefaults();
    }

    static juce::ValueTree& userSettings() { return processor().getUserSettings().getTree(); }
    static juce::ValueTree& instanceSettings() { return processor().getInstanceSettings().getTree(); }

};

using PluginEditorSize = EditorSuite;
using PluginEditorExtendRule = EditorSuite;
using PluginEditorTheme = EditorSuite;
using PluginEditorPanel = EditorSuite;

juce::Point<int> sizeOf (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}

/** The largest editor the primary display allows for a design height. */
juce::Point<int> largestSize (float designHeight)
{
    // The smaller of the two ratios decides, so both sides fit the display and keep the design's
    // proportions. The products are truncated to whole pixels, and callers allow for one pixel of
    // difference.
    const auto maximum = PluginEditor::getMaximumSize (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(),
                                                       designHeight);
    const auto fit = juce::jmin ((float) maximum.x / 2600.0f, (float) maximum.y / designHeight);
    return { (int) (fit * 2600.0f), (int) (fit * designHeight) };
}
} // namespace

//==============================================================================
TEST_F (PluginEditorSize, DefaultsOpenAtHalfScaleExtendedAndCollapseToTheShortLayout)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    auto& editor = shown.editor();

    // At scale 0.5 the design of 2600 by 1928 gives 1300 by 964. The design height is the page's
    // 1816 plus 112 for what lies above and below it; collapsed, the page has 1092 and the sum is
    // 1204.
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1300, 964));
    EXPECT_EQ (editor.getDesignHeight(), 1928.0f);
    EXPECT_EQ (editor.getPanel().getPage().modulationPanel.getHeight(), 256);
    EXPECT_EQ (editor.getPanel().getPage().getHeight(), 1816);

    // Limits: 520 wide and a fifth of the design height at least, 97 % of
    // the display's user area at most.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    auto& constrainer = *editor.getConstrainer();
    // 520 is a fifth of the design width. A fifth of 1928 is 385.6, truncated to 385; collapsed,
    // 1204 / 5 = 240.8 gives 240. The minimum height therefore has to be set anew whenever the
    // layout changes.
    EXPECT_EQ (constrainer.getMinimumWidth(), 520);
    EXPECT_EQ (constrainer.getMinimumHeight(), 385);
    EXPECT_EQ (constrainer.getMaximumWidth(), (int) ((float) display->userArea.getWidth() * 0.97f));
    EXPECT_EQ (constrainer.getMaximumHeight(), (int) ((float) display->userArea.getHeight() * 0.97f));
    // The ratio is divided in float and widened afterwards, as the expected value is. Dividing in
    // double would give a slightly different number and fail the comparison.
    EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), (double) (2600.0f / 1928.0f));

    // Collapsing keeps the width and the stored scale and changes only the height: 1204 * 0.5 =
    // 602. The resize corner keeps its 16 by 16 pixels and moves up with the lower edge.
    userSettings().setProperty (StateIDs::isExtended, false, nullptr);
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1300, 602));
    EXPECT_EQ (editor.getPanel().getPage().getHeight(), 1092);
    EXPECT_EQ (editor.getResizeCorner().getBounds(), juce::Rectangle<int> (1300 - 16, 602 - 16, 16, 16));
    EXPECT_EQ ((double) userSettings().getProperty (StateIDs::scaleFactor), 0.5);
    EXPECT_EQ (constrainer.getMinimumHeight(), 240);
    EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), (double) (2600.0f / 1204.0f));
}

TEST_F (PluginEditorSize, StoredScalesAreUsedAndDamagedOnesRepaired)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto largest = largestSize (1928.0f);

    // 0.3 gives 780 by 578, since 0.3 * 1928 = 578.4 is truncated. Zero, negative, NaN and missing
    // values all fall back to 0.5, and a scale that is too large is cut to what the display
    // allows.
    const struct
    {
        juce::var stored;
        juce::Point<int> expectedSize;
    } cases[] = {
        { 0.3, { 780, 578 } },
        { 0.5, { 1300, 964 } },
        { 0.0, { 1300, 964 } },
        { -1.0, { 1300, 964 } },
        { nan, { 1300, 964 } },
        { juce::var(), { 1300, 964 } },
        { 1000.0, largest },
    };

    for (const auto& c : cases)
    {
        userSettings().setProperty (StateIDs::scaleFactor, c.stored, nullptr);
        ShownEditor shown (processor());

        // The largest size comes from a scale fitted to the display, which
        // may lose a pixel to rounding.
        EXPECT_NEAR (shown.editor().getWidth(), c.expectedSize.x, 1) << c.stored.toString();
        EXPECT_NEAR (shown.editor().getHeight(), c.expectedSize.y, c.expectedSize == largest ? 1 : 0) << c.stored.toString();
        // Whatever was stored, the setting must afterwards hold the scale really in use, so a
        // damaged value is replaced in the tree too: a NaN becomes 1300 / 2600 = 0.5.
        EXPECT_FLOAT_EQ ((float) (double) userSettings().getProperty (StateIDs::scaleFactor),
                         (float) shown.editor().getWidth() / 2600.0f)
            << c.stored.toString();
    }
}

TEST_F (PluginEditorSize, WithoutADisplayTheLimitsAreTheDesignSize)
{
    EXPECT_EQ (PluginEditor::getMaximumSize (nullptr, 1928.0f), juce::Point<int> (2600, 1928));
    EXPECT_EQ (PluginEditor::getMaximumSize (nullptr, 1204.0f), juce::Point<int> (2600, 1204));

    juce::Displays::Display display;
    // 97 % of 1000 is 970, and 97 % of 801 is 776.97, truncated to 776. The result is a limit for
    // each side, not a size in the design's proportions.
    display.userArea = { 0, 0, 1000, 801 };
    EXPECT_EQ (PluginEditor::getMaximumSize (&display, 1928.0f), juce::Point<int> (970, 776));

    // A display that reports an empty user area is treated like no display; 97 % of nothing would
    // leave an editor with no size.
    display.userArea = {};
    EXPECT_EQ (PluginEditor::getMaximumSize (&display, 1204.0f), juce::Point<int> (2600, 1204));
}

TEST_F (PluginEditorSize, CornerDragKeepsTheProportionsAndStoresTheScale)
{
    YEV_REQUIRE_TEST_DISPLAY();

    for (const bool extended : { true, false })
    {
        userSettings().setProperty (StateIDs::isExtended, extended, nullptr);
        ShownEditor shown (processor());
        auto& editor = shown.editor();
        auto& corner = editor.getResizeCorner();
        const auto designHeight = extended ? 1928.0 : 1204.0;

        // Run after each drag. The height may be one pixel off through rounding, but the stored
        // scale must be exactly the float quotient of the width, because the next editor is opened
        // from it.
        const auto checkProportions = [&] (const char* what)
        {
            EXPECT_NEAR ((double) editor.getHeight(), (double) editor.getWidth() * designHeight / 2600.0, 1.0)
                << what << (extended ? " extended" : " collapsed");
            EXPECT_DOUBLE_EQ ((double) userSettings().getProperty (StateIDs::scaleFactor),
                              (double) ((float) editor.getWidth() / 2600.0f))
                << what;
        };

        const auto centre = WindowHost::centreOf (corner);
        shown.host().drag (corner, centre, centre + juce::Point<float> (-260.0f, -100.0f));
        EXPECT_LT (editor.getWidth(), 1300);
        checkProportions ("smaller");

        const auto centre2 = WindowHost::centreOf (corner);
        // The drag goes far past the lower limit, so the size has to stop at the minimum width of
        // 520 while the height still follows the proportions.
        shown.host().drag (corner, centre2, centre2 + juce::Point<float> (-3000.0f, -3000.0f));
        EXPECT_EQ (editor.getWidth(), 520);
        checkProportions ("smallest");

        // The next editor opens at the stored scale (its height truncated
        // from the scale, where the drag rounded it).
        const auto stored = sizeOf (editor);
        // The first editor is closed before the next is built, so the second can take its size
        // only from the stored setting.
        shown.close();
        ShownEditor next (processor());
        EXPECT_EQ (next.editor().getWidth(), stored.x);
        EXPECT_NEAR (next.editor().getHeight(), stored.y, 1);
    }
}

TEST_F (PluginEditorSize, AStoredScaleOpensAtTheWidthItWasTakenFrom)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Widths whose float scale times 2600 falls just below the width, and
    // some that do not.
    for (const int width : { 658, 669, 727, 1092, 1100, 1300 })
    {
        // The width must come back exactly, so plain truncation of scale * 2600 is not enough for
        // it. The height is truncated: for 1092 the scale is 0.42, and 0.42 * 1928 = 809.76 gives
        // 809.
        const auto scale = (float) width / 2600.0f;
        userSettings().setProperty (StateIDs::scaleFactor, (double) scale, nullptr);
        PluginEditor editor (processor());
        EXPECT_EQ (sizeOf (editor), juce::Point<int> (width, (int) (scale * 1928.0f))) << width;
    }
}

//==============================================================================
TEST_F (PluginEditorExtendRule, ExtendedSettingAndOpenMatrixDecideTheLayout)
{
    // E and M are set first, then the property named is announced again.
    enum class Tree
    {
        user,
        instance
    };

    // Announcing the matrix setting extends the layout if either setting is on. Announcing the
    // extended setting follows that setting alone, even with the matrix open. Other properties
    // leave the layout as it was. The modulation panel is 976 high only when the layout is
    // extended and the matrix is open, otherwise 256.
    const struct
    {
        bool e, m;
        Tree tree;
        juce::Identifier property;
        bool extended;
        int modulationHeight;
    } cases[] = {
        { true, true, Tree::instance, StateIDs::isModMatrixVisible, true, 976 },
        { true, true, Tree::user, StateIDs::isExtended, true, 976 },
        { true, true, Tree::instance, StateIDs::referenceToneState, true, 976 },
        { false, true, Tree::instance, StateIDs::isModMatrixVisible, true, 976 },
        { false, true, Tree::user, StateIDs::isExtended, false, 256 },
        { false, true, Tree::instance, StateIDs::referenceToneState, true, 976 }, // unchanged
        { false, true, Tree::user, StateIDs::timeoutLength, true, 976 },          // unchanged
        { true, false, Tree::instance, StateIDs::isModMatrixVisible, true, 256 },
        { true, false, Tree::user, StateIDs::isExtended, true, 256 },
        { true, false, Tree::instance, StateIDs::referenceToneState, true, 256 },
        { false, false, Tree::instance, StateIDs::isModMatrixVisible, false, 256 },
        { false, false, Tree::user, StateIDs::isExtended, false, 256 },
        { false, false, Tree::instance, StateIDs::isBrowserVisible, false, 256 },
    };

    for (const auto& c : cases)
    {
        // The fixture runs this once per test, but each row needs the defaults again, before its
        // editor opens, or it would start from the settings of the row before.
        SetUp();
        OpenEditor open (processor());
        auto& editor = open.editor();

        // setProperty tells listeners only when the value really changes, so a row that sets a
        // default value announces nothing by itself. The explicit message below makes the named
        // property the last one heard in every row.
        userSettings().setProperty (StateIDs::isExtended, c.e, nullptr);
        instanceSettings().setProperty (StateIDs::isModMatrixVisible, c.m, nullptr);
        (c.tree == Tree::user ? userSettings() : instanceSettings()).sendPropertyChangeMessage (c.property);

        const auto what = juce::String ("E ") + (c.e ? "on" : "off") + ", M " + (c.m ? "on" : "off") + ", "
                          + c.property.toString();
        auto& page = editor.getPanel().getPage();
        EXPECT_EQ (page.extended, c.extended) << what;
        EXPECT_EQ (editor.getDesignHeight(), c.extended ? 1928.0f : 1204.0f) << what;
        EXPECT_EQ (editor.getHeight(), c.extended ? 964 : 602) << what;
        EXPECT_EQ (page.modulationPanel.getHeight(), c.modulationHeight) << what;
        // Only the height varies. With the matrix open the panel reaches from 824 to 824 + 976 =
        // 1800, the same lower edge as the bottom row of panels, which it then partly covers.
        EXPECT_EQ (page.modulationPanel.getBounds(),
                   juce::Rectangle<int> (464, 824, 1320, c.modulationHeight)) << what;
        EXPECT_EQ (editor.getPanel().getFrame().getHeader().getExtendButton().getToggleState(), c.extended) << what;
    }
}

TEST_F (PluginEditorExtendRule, SwitchingExtendedOffWithTheMatrixOpenCollapsesAndKeepsTheMatrixSetting)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();

    // The order matters: the first line collapses the page, then opening the matrix extends it
    // again although the user's setting stays off.
    userSettings().setProperty (StateIDs::isExtended, false, nullptr);
    instanceSettings().setProperty (StateIDs::isModMatrixVisible, true, nullptr);
    EXPECT_TRUE (page.extended);
    EXPECT_EQ (page.modulationPanel.getHeight(), 976);

    // The setting is already off, and writing the same value again would notify nobody. It has to
    // go on first so that switching it off is a change the editor hears.
    userSettings().setProperty (StateIDs::isExtended, true, nullptr);
    userSettings().setProperty (StateIDs::isExtended, false, nullptr);

    EXPECT_FALSE (page.extended);
    EXPECT_EQ (page.modulationPanel.getHeight(), 256);
    EXPECT_EQ (open.editor().getHeight(), 602);
    EXPECT_TRUE ((bool) instanceSettings().getProperty (StateIDs::isModMatrixVisible));

    // Closing the matrix then follows the user's choice (collapsed).
    instanceSettings().setProperty (StateIDs::isModMatrixVisible, false, nullptr);
    EXPECT_FALSE (page.extended);
}

//==============================================================================
TEST (PluginEditorLookAndFeel, EditorsShareOneLookThatIsTheDefaultUntilTheLastCloses)
{
    // Two separate processors, so the look is shown to be shared between plugin instances and not
    // just between editors of one processor. The weak reference watches the look without keeping
    // it alive.
    ProcessorHarness first, second;
    juce::WeakReference<juce::LookAndFeel> shared;

    {
        auto a = std::make_unique<OpenEditor> (first.processor());
        auto b = std::make_unique<OpenEditor> (second.processor());

        auto& look = a->editor().getSharedLookAndFeel();
        shared = &look;
        EXPECT_EQ (&b->editor().getSharedLookAndFeel(), &look);
        EXPECT_EQ (&a->editor().getLookAndFeel(), &look);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look);
        EXPECT_EQ (a->editor().getNumSharingEditors(), 2);

        // Closes the editor that was opened first. The look must not belong to that one: it has to
        // stay alive, and stay JUCE's default, while the second editor still uses it.
        a.reset();
        ASSERT_NE (shared.get(), nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared.get()) << "the open editor's popups keep the look";
        EXPECT_EQ (b->editor().getNumSharingEditors(), 1);

        b.reset();
    }

    EXPECT_EQ (shared.get(), nullptr) << "the last editor deletes the look";
    // With its default unset, JUCE hands out a look of its own, so the cast to the plugin's class
    // must fail. A default still pointing at the deleted look would be used by the next component
    // drawn.
    EXPECT_EQ (dynamic_cast<LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "JUCE's own look is the default again";
}

//==============================================================================
namespace
{
/** A themed component in a panel slot that goes with its panel, as the
    modulation matrix rows do: it unregisters from the theme manager in its
    destructor and notes whether the manager was still there. */
struct ThemeProbe : juce::Component,
                    YEV_ThemeManager::Listener,
                    juce::ComponentListener
{
    // The probe owns itself: adding it to the slot passes no ownership, so it also listens for the
    // slot's deletion and deletes itself then. It must be made with new, and the alive flag must
    // outlive it.
    ThemeProbe (YEV_ThemeManager& themeManager, juce::Component& slot, int& alive)
        : manager (&themeManager), foundAlive (alive)
    {
        slot.addAndMakeVisible (this);
        slot.addComponentListener (this);
        manager->addListener (this);
    }

    // Runs while the slot is being destroyed. The weak reference turns null once the manager is
    // gone, so the probe can record that case and skip the removal instead of calling into a
    // deleted manager.
    ~ThemeProbe() override
    {
        foundAlive = manager != nullptr ? 1 : 0;

        if (manager != nullptr)
            manager->removeListener (this);
    }

    void themeChanged (int) override {}

    void componentBeingDeleted (juce::Component&) override { delete this; }

    juce::WeakReference<YEV_ThemeManager> manager;
    int& foundAlive; // -1 until the destructor ran
};
} // namespace

TEST_F (PluginEditorPanel, TheThemeManagerOutlivesThePage)
{
    int managerWasAlive = -1;

    {
        OpenEditor open (processor());
        auto& panel = open.editor().getPanel();
        // No pointer is kept, since the probe goes when the modulation panel is deleted at the end
        // of this block. The result is read only after the block, when the whole editor is gone.
        new ThemeProbe (panel.getThemeManager(), panel.getPage().modulationPanel, managerWasAlive);
    }

    EXPECT_EQ (managerWasAlive, 1) << "-1: the probe was not destroyed with its panel; 0: the manager went first";
}

//==============================================================================
namespace
{
/** Everything that makes the sound, as text, and the undo history. */
struct SoundRecord
{
    // Trees are stored as XML text, so one string comparison covers every value in them and a
    // failure prints both sides. Undo descriptions name transactions only; the number of actions
    // is kept as well, because an action added to the current transaction would not change the
    // descriptions.
    explicit SoundRecord (PluginProcessor& p)
    {
        parameters = p.getParameters().createPatchState().toXmlString();
        modulators = p.getModulators().toValueTree().toXmlString();
        padMappings = p.getXYPadMappings().getTree().toXmlString();
        arpeggiator = p.getArpeggiatorState().toXmlString();
        patchName = p.getPatchManager().getCurrentPatchName();
        auto& undo = p.getParameters().getUndoManager();
        undoHistory = undo.getUndoDescriptions().joinIntoString ("|") + " / " + undo.getRedoDescriptions().joinIntoString ("|");
        actionsInTransaction = undo.getNumActionsInCurrentTransaction();
    }

    juce::String parameters, modulators, padMappings, arpeggiator, patchName, undoHistory;
    int actionsInTransaction = 0;
};

/** Counts what the host would hear of: gestures and value changes of
    every host parameter, and every change the undo manager announces. */
struct HostEars : juce::AudioProcessorParameter::Listener,
                  juce::ChangeListener
{
    explicit HostEars (PluginProcessor& p) : processor (p)
    {
        // The cast reaches the host's parameter list in juce::AudioProcessor; the plugin class has
        // a getParameters of its own that returns its parameter object, as the line below uses it.
        for (auto* parameter : static_cast<juce::AudioProcessor&> (processor).getParameters())
            parameter->addListener (this);

        processor.getParameters().getUndoManager().addChangeListener (this);
    }

    // Parameters and the undo manager keep plain pointers to their listeners, so this object must
    // be destroyed before the processor it listens to. In the test it is declared after the
    // harnesses and therefore goes first.
    ~HostEars() override
    {
        for (auto* parameter : static_cast<juce::AudioProcessor&> (processor).getParameters())
            parameter->removeListener (this);

        processor.getParameters().getUndoManager().removeChangeListener (this);
    }

    void parameterValueChanged (int index, float) override { changedParameters.add (index); }
    void parameterGestureChanged (int index, bool) override { gestureParameters.add (index); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++undoChanges; }

    PluginProcessor& processor;
    juce::Array<int> changedParameters, gestureParameters;
    int undoChanges = 0;
};
} // namespace

namespace
{
/** A processor with the built factory library, "Glass Bell" loaded and the
    settings the panels show specially: UNISON inactive under POLY (the
    stored switch stays on), the transpose switch at +1; tempo sync with
    delay times off the divisions' grid, and a locked section: the panels
    must neither snap the times nor touch the lock. */
void prepareOpeningPatch (ProcessorHarness& harness)
{
    // The ASSERT macros leave the function with a plain return, so a helper that uses them has to
    // return void.
    ASSERT_TRUE (harness.installBuiltData (juce::File (YEV_BUILD_DATA_DIR)));
    auto& processor = harness.processor();
    auto& patchManager = processor.getPatchManager();
    const auto patch = harness.folders().sharedData().getChildFile ("Brenvo/YEV/Patches/Glass Bell.xml");
    ASSERT_TRUE (patch.existsAsFile());
    ASSERT_TRUE (patchManager.refreshLibrary (nullptr));
    // The loaded patch is not relied on straight after this call: messages are run until the patch
    // name changes, and only then are the parameters set, so that loading cannot overwrite them.
    patchManager.selectPatch (patch.getFullPathName());
    ASSERT_TRUE (runMessagesUntil ([&] { return patchManager.getCurrentPatchName() == "Glass Bell"; }))
        << patchManager.getCurrentPatchName();

    auto& state = processor.getParameters().getValueTreeState();
    // These are plain values: voice mode 2 is POLY, as 0 is MONO in the test below. The calls
    // further down take JUCE's normalised values from 0 to 1 instead, so 0.123 there is a position
    // in the range, not a time.
    for (const auto& [id, value] : { std::pair { "Voice Mode", 2.0f }, std::pair { "Unison", 1.0f },
                                     std::pair { "Transpose", 1.0f } })
        ASSERT_TRUE (setPlainValue (state, id, value)) << id;

    state.getParameter ("Time Sync")->setValueNotifyingHost (1.0f);
    state.getParameter ("Tap 1 Delay Time")->setValueNotifyingHost (0.123f);
    state.getParameter ("Tap 3 Delay Time")->setValueNotifyingHost (0.871f);
    processor.getInstanceSettings().getTree().setProperty (StateIDs::timeLock, true, nullptr);
    flushMessages (200);
}

/** A chord held for half a second and its release, after a silent lead-in
    that lets every parameter ramp arrive, from a freshly prepared processor
    with its noise seeded alike: twins with the same history render it the
    same, sample for sample. */
juce::AudioBuffer<float> renderChord (ProcessorHarness& harness)
{
    // At 48000 Hz the notes start at 9600 samples (0.2 s) and end at 33600 (0.7 s), so they are
    // held for 24000 samples or half a second. The render stops at 57600 (1.2 s), leaving another
    // half second for the release.
    harness.prepare (48000.0, 256);
    seedNoiseAlike (harness.processor());
    juce::MidiBuffer midi;
    for (const int note : { 57, 60, 64 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 9600);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 33600);
    }
    return harness.render (57600, midi);
}

/** Where two renders first differ; -1 when they are the same sample for sample. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Samples form the outer loop and channels the inner one, so the result is the earliest moment
    // at which any channel differs. The comparison is exact, without tolerance. Equal samples but
    // unequal lengths count as a difference at 0.
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (a.getSample (c, i) != b.getSample (c, i))
                return i;

    return a.getNumSamples() == b.getNumSamples() ? -1 : 0;
}
} // namespace

TEST (PluginEditorOpening, OpeningChangesNothingOfTheSound)
{
    // Twins: the same patch and instance settings; only one ever shows an
    // editor. The harnesses point the process's data folders at their own,
    // so each is built and filled before the next one exists.
    auto first = std::make_unique<ProcessorHarness>();
    prepareOpeningPatch (*first);
    auto second = std::make_unique<ProcessorHarness>();
    prepareOpeningPatch (*second);
    auto& harness = *first;
    auto& twin = *second;
    auto& processor = harness.processor();

    // Recorded after the patch is prepared, and the listener is attached after that, so the
    // changes made while preparing are not counted against the editor.
    const SoundRecord before (processor);
    HostEars ears (processor);
    auto& user = processor.getUserSettings().getTree();
    auto& instance = processor.getInstanceSettings().getTree();

    {
        OpenEditor open (processor);
        // Past the Filter A view button's first click and the editor's re-sends.
        auto& viewButton = open.editor().getPanel().getPage().filterSectionPanel.filterA.getViewButton();
        ASSERT_TRUE (runMessagesUntil ([&] { return viewButton.getToggleState(); }));
        flushMessages (200);
        // Each line changes a value, so the editor reacts to all six, and the last write to each
        // setting restores its earlier value. The theme and the layout have then been switched
        // both ways with the editor open.
        user.setProperty (StateIDs::lightMode, 1, nullptr);
        user.setProperty (StateIDs::lightMode, 0, nullptr);
        user.setProperty (StateIDs::isExtended, false, nullptr);
        instance.setProperty (StateIDs::isModMatrixVisible, true, nullptr);
        instance.setProperty (StateIDs::isModMatrixVisible, false, nullptr);
        user.setProperty (StateIDs::isExtended, true, nullptr);
        flushMessages (200);
    }

    {
        // A second opening covers whatever an editor does when it finds the settings another one
        // left behind.
        OpenEditor reopened (processor);
        flushMessages (200);
    }

    // Messages posted while the editor was closing have to arrive before the second record is
    // taken, or a late change would go unnoticed.
    flushMessages (200);
    const SoundRecord after (processor);

    EXPECT_EQ (after.parameters, before.parameters);
    EXPECT_EQ (after.modulators, before.modulators);
    EXPECT_EQ (after.padMappings, before.padMappings);
    EXPECT_EQ (after.arpeggiator, before.arpeggiator);
    EXPECT_EQ (after.patchName, before.patchName);
    EXPECT_EQ (after.undoHistory, before.undoHistory);
    EXPECT_EQ (after.actionsInTransaction, before.actionsInTransaction);
    EXPECT_TRUE (ears.changedParameters.isEmpty()) << "first changed: " << ears.changedParameters[0];
    EXPECT_TRUE (ears.gestureParameters.isEmpty()) << "first gesture: " << ears.gestureParameters[0];
    EXPECT_EQ (ears.undoChanges, 0);
    EXPECT_TRUE ((bool) instance.getProperty (StateIDs::timeLock));
    EXPECT_EQ (SoundRecord (twin.processor()).parameters, after.parameters);

    // The sound: the processor that showed the editor plays a chord exactly
    // as its twin does.
    const auto shown = renderChord (harness);
    const auto neverShown = renderChord (twin);
    // Two silent renders would also be equal, so the comparison proves something only if the chord
    // can be heard.
    ASSERT_GT (shown.getMagnitude (0, shown.getNumSamples()), 0.01f) << "the chord sounds";
    EXPECT_EQ (firstDifference (shown, neverShown), -1);

    // Under POLY unison is not in effect: the twin with the switch off plays the same.
    auto& twinState = twin.processor().getParameters().getValueTreeState();
    auto& state = processor.getParameters().getValueTreeState();
    // Only the twin's switch goes off; the first processor keeps its own on. From here on each
    // check renders both processors once, which keeps their histories the same length and their
    // renders comparable.
    ASSERT_TRUE (setPlainValue (twinState, "Unison", 0.0f));
    EXPECT_EQ (firstDifference (renderChord (harness), renderChord (twin)), -1) << "POLY + Unison plays without unison";

    // Under MONO it is, editor or not: with the editor open on one, both
    // play alike with unison, and the twin differs once its switch is off.
    ASSERT_TRUE (setPlainValue (twinState, "Unison", 1.0f));
    ASSERT_TRUE (setPlainValue (state, "Voice Mode", 0.0f));
    ASSERT_TRUE (setPlainValue (twinState, "Voice Mode", 0.0f));
    OpenEditor open (processor);
    flushMessages (200);
    EXPECT_EQ (firstDifference (renderChord (harness), renderChord (twin)), -1) << "the open editor changes nothing";
    ASSERT_TRUE (setPlainValue (twinState, "Unison", 0.0f));
    const auto withUnison = renderChord (harness);
    const auto withoutUnison = renderChord (twin);
    // Starts as a copy of the render with unison and has the other subtracted from it. Its peak
    // must exceed a tenth of the unison render's peak, which shows that the switch is audible
    // under MONO and that the equal renders before it were a real test.
    juce::AudioBuffer<float> difference (withUnison);
    for (int c = 0; c < difference.getNumChannels(); ++c)
        difference.addFrom (c, 0, withoutUnison, c, 0, difference.getNumSamples(), -1.0f);
    EXPECT_GT (difference.getMagnitude (0, difference.getNumSamples()),
               0.1f * withUnison.getMagnitude (0, withUnison.getNumSamples()))
        << "MONO + Unison plays with unison";
}

//==============================================================================
namespace
{
// Keeps the themes in the order they are heard, so a theme announced twice shows up as two
// entries.
struct ThemeCounter : YEV_ThemeManager::Listener
{
    void themeChanged (int theme) override { themes.add (theme); }
    juce::Array<int> themes;
};

// Compares a grid of pixels instead of all of them to stay quick: an image of 2600 by 1816 needs
// 26 columns times 19 rows, 494 pixels. Two null images count as the same, so callers check
// separately that an image is valid where that matters.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();

    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); y += 97)
        for (int x = 0; x < a.getWidth(); x += 101)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST_F (PluginEditorTheme, LightModeRethemesEveryListenerOnceAndLoadsTheLightBackgrounds)
{
    OpenEditor open (processor());
    auto& panel = open.editor().getPanel();
    auto& page = panel.getPage();
    ThemeCounter first, second;
    panel.getThemeManager().addListener (&first);
    panel.getThemeManager().addListener (&second);

    // The images as the editor loads them, in the set its scale calls for.
    const ScopedImageDetail editorImages (panel.getImageDetail());
    const auto& names = plugin::panels::PluginPanel::backgroundNames;

    // Without this check a missing archive would pass unnoticed, because two null images compare
    // as equal.
    ASSERT_TRUE (page.backgroundImages[0].isValid()) << "the image archive is installed for the tests";
    EXPECT_TRUE (sameImage (page.backgroundImages[0], getThemedImage (0, names[0])));

    userSettings().setProperty (StateIDs::lightMode, 1, nullptr);

    // One entry per listener: the change reaches each of them, and none hears it twice.
    EXPECT_EQ (first.themes, juce::Array<int> (1));
    EXPECT_EQ (second.themes, juce::Array<int> (1));
    EXPECT_EQ (panel.getThemeManager().getTheme(), 1);
    EXPECT_TRUE (sameImage (page.backgroundImages[0], getThemedImage (1, names[0])));
    EXPECT_TRUE (page.backgroundImages[1].isNull()) << "only the shown background is held";
    EXPECT_TRUE (sameImage (page.background.getImage(), page.backgroundImages[0])) << "extended: the full image";

    // The shown background moves from slot 0 to slot 1, and the slot no longer shown is emptied,
    // so one large picture is held at a time.
    userSettings().setProperty (StateIDs::isExtended, false, nullptr);
    EXPECT_TRUE (sameImage (page.backgroundImages[1], getThemedImage (1, names[1])));
    EXPECT_TRUE (page.backgroundImages[0].isNull());
    EXPECT_TRUE (sameImage (page.background.getImage(), page.backgroundImages[1])) << "collapsed: the cropped image";

    // The same theme again: nobody is told, the shown image is read again.
    page.backgroundImages = {};
    // The images were emptied by hand just before, so a valid one afterwards can only have been
    // loaded by this call. The listener's count stays at 1 because the theme number did not
    // change.
    panel.applyTheme (1);
    EXPECT_EQ (first.themes.size(), 1);
    EXPECT_TRUE (page.backgroundImages[1].isValid());
    EXPECT_TRUE (sameImage (page.background.getImage(), page.backgroundImages[1]));

    // An unknown theme: listeners hear it as it is, the backgrounds are empty.
    panel.applyTheme (7);
    EXPECT_EQ (first.themes, juce::Array<int> (1, 7));
    EXPECT_TRUE (page.backgroundImages[0].isNull());
    EXPECT_TRUE (page.backgroundImages[1].isNull());
    EXPECT_TRUE (page.background.getImage().isNull());
    EXPECT_FALSE (takeSnapshot (open.editor()).isBlank()) << "it draws without its images";

    // The counters are declared after the editor and are destroyed before it, so they must leave
    // the manager's list while they still exist.
    panel.getThemeManager().removeListener (&first);
    panel.getThemeManager().removeListener (&second);
}

//==============================================================================
namespace
{
/** A control that shows its own tip through the page's handler and also
    carries a JUCE tooltip text. */
struct ClientWithOwnTip : juce::Component,
                          juce::SettableTooltipClient,
                          YEV_TooltipClient
{
    // The cast names the component part of this object, which the tip base takes as its argument.
    // Both kinds of text are set, so the test can tell which of the two wins.
    ClientWithOwnTip() : YEV_TooltipClient (static_cast<juce::Component&> (*this))
    {
        setTooltip ("JUCE tip");
        setTooltipText ("own tip");
    }
};

// Has the same bases as the control above but sets no tip text of its own. Given a parameter, as
// one of the cases below is, it still counts as having its own tip.
struct ClientWithoutTip : juce::Component,
                          juce::SettableTooltipClient,
                          YEV_TooltipClient
{
    ClientWithoutTip() : YEV_TooltipClient (static_cast<juce::Component&> (*this)) { setTooltip ("JUCE tip"); }
};
} // namespace

TEST_F (PluginEditorPanel, TheTooltipWindowLeavesControlsWithTheirOwnTipToTheTipHandler)
{
    OpenEditor open (processor());
    auto& editor = open.editor();
    // Built by hand over the panel, so the choice of tips can be asked for directly, without a
    // pointer or a timer.
    EditorTooltipWindow window (&editor.getPanel());

    ClientWithOwnTip own;
    ClientWithoutTip plain;
    ClientWithoutTip parameterClient;
    parameterClient.parameter = processor().getParameters().getValueTreeState().getParameter ("Master Volume");
    ASSERT_NE (parameterClient.parameter, nullptr);

    const struct
    {
        juce::Component* component;
        bool ownTip;
    } cases[] = {
        { &editor.getPanel().getFrame().getHeader().getSettingsButton(), false },
        { &plain, false },
        { &own, true },
        { &parameterClient, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (EditorTooltipWindow::hasTipOfItsOwn (*c.component), c.ownTip) << c.component->getName();

        if (c.ownTip)
        {
            // A JUCE tooltip window shows nothing for an empty text, so the JUCE tip these
            // controls may also carry never appears beside their own.
            EXPECT_EQ (window.getTipFor (*c.component), juce::String());
        }
    }
}

TEST_F (PluginEditorPanel, RestingOnTheSettingsButtonShowsItsTooltipInsideTheEditor)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    auto& editor = shown.editor();

    // Its window, which looks at the pointer on a timer, is there only while
    // the pointer is over the editor.
    shown.host().moveOutside();
    EXPECT_TRUE (runMessagesUntil ([&] { return editor.getTooltipWindow() == nullptr; }));

    auto& settingsButton = editor.getPanel().getFrame().getHeader().getSettingsButton();
    shown.host().moveTo (settingsButton);
    ASSERT_TRUE (runMessagesUntil ([&] { return editor.getTooltipWindow() != nullptr && editor.getTooltipWindow()->isVisible(); }));
    auto& window = *editor.getTooltipWindow();
    EXPECT_EQ (window.getTipFor (settingsButton), "Settings");
    EXPECT_EQ (window.getParentComponent(), &editor.getPanel()) << "it scales with the editor";

    // In the panel's design units, as the page's value tips.
    EXPECT_TRUE (editor.getPanel().getLocalBounds().contains (window.getBounds())) << window.getBounds().toString();
    EXPECT_EQ (window.getHeight(), LookAndFeel::tipHeight);
    // The tip has its design height inside the panel and half of that on the screen, because the
    // editor runs at its default scale of 0.5. Rounding may shift it by a pixel.
    EXPECT_NEAR (window.getScreenBounds().getHeight(), LookAndFeel::tipHeight / 2, 1);
    takeSnapshot (editor).save (currentSuiteName(), "editor_settings_tooltip", themeName (0));

    // A move onto another part of the editor keeps it.
    shown.host().moveTo (editor.getPanel());
    // Gives the editor time to react to the move; a window that was wrongly removed would be gone
    // by the next check.
    flushMessages (20);
    EXPECT_NE (editor.getTooltipWindow(), nullptr);

    shown.host().moveOutside();
    EXPECT_TRUE (runMessagesUntil ([&] { return editor.getTooltipWindow() == nullptr; })) << "the pointer has left";
}

//==============================================================================
namespace
{
// The least a control needs to take part in MIDI learn: a component that also has the mappable
// base. The base is given the component part of the same object.
struct MappableControl : juce::Component,
                         brenvo::gui::MidiMappable_GUI_Base
{
    MappableControl() : brenvo::gui::MidiMappable_GUI_Base (static_cast<juce::Component&> (*this)) {}
};
} // namespace

TEST_F (PluginEditorPanel, MidiLearnReachesEveryMappableControlAtAnyDepth)
{
    juce::Component root, group, subgroup;
    MappableControl top, deep;
    // One control sits two levels below the root and the other three, with plain components
    // between them, so the search has to pass through parts that are not mappable themselves.
    root.addAndMakeVisible (group);
    group.addAndMakeVisible (top);
    group.addAndMakeVisible (subgroup);
    subgroup.addAndMakeVisible (deep);

    auto& manager = processor().getMidiCCManager();
    PluginEditor::connectMidiLearn (root, manager);

    EXPECT_EQ (top.getMidiCCManager(), &manager);
    EXPECT_EQ (deep.getMidiCCManager(), &manager);

    // The manager belongs to the suite's processor and outlives these local controls, so they let
    // go of it before they are destroyed.
    top.setMidiCCManager (nullptr);
    deep.setMidiCCManager (nullptr);
}

TEST_F (PluginEditorPanel, EverySlotLiesAtItsDesignRectangle)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    const auto panels = page.getSectionPanels();
    // Design units within the page. The first row ends at 16 + 792 = 808 and the next starts 16
    // lower at 824; the last ends at 1096 + 704 = 1800. Rows are matched to the page's panels by
    // index, so a new panel needs its entry at the same position.
    const struct
    {
        const char* name;
        juce::Rectangle<int> area;
    } slots[] = {
        { "YEV_OscillatorPanel", { 16, 16, 1024, 792 } },  { "YEV_MixerPanel", { 1056, 16, 160, 792 } },
        { "YEV_FilterSectionPanel", { 1232, 16, 640, 792 } }, { "YEV_AdsrPanel", { 1887, 16, 698, 389 } },
        { "YEV_LfoPanel", { 1887, 420, 698, 389 } },       { "YEV_NoiseLfoPanel", { 16, 824, 432, 258 } },
        { "YEV_ControlPanel", { 1887, 824, 698, 258 } },   { "YEV_ModulationPanel", { 464, 824, 1320, 256 } },
        { "YEV_ArpPanel", { 16, 1096, 432, 704 } },        { "YEV_ColourPanel", { 464, 1096, 616, 704 } },
        { "YEV_TimePanel", { 1096, 1096, 776, 704 } },     { "YEV_SpacePanel", { 1888, 1096, 696, 704 } },
    };

    // Positions do not depend on the layout. The last row starts at 1096, below the collapsed
    // page's height of 1092, so those panels stay visible as components but lie outside the page
    // and are clipped.
    for (const bool extended : { true, false })
    {
        userSettings().setProperty (StateIDs::isExtended, extended, nullptr);

        for (size_t i = 0; i < panels.size(); ++i)
        {
            const auto* name = slots[i].name;
            EXPECT_EQ (panels[i]->getName(), name);
            EXPECT_EQ (panels[i]->getBounds(), slots[i].area) << name;
            EXPECT_EQ (panels[i]->getParentComponent(), &page) << name;
            EXPECT_TRUE (panels[i]->isVisible()) << name;
            EXPECT_EQ (panels[i]->getPage(), &page);
        }
    }

    // Built in the table's order, added with the modulation panel on top.
    EXPECT_EQ (page.getIndexOfChildComponent (&page.modulationPanel), page.getNumChildComponents() - 1);
    EXPECT_LT (page.getIndexOfChildComponent (&page.background), page.getIndexOfChildComponent (panels[0]));
    // Both start as true, so false afterwards can only come from the call. The background covers
    // the whole page, and its clicks have to go to what lies there.
    bool takesClicks = true, childrenTakeClicks = true;
    page.background.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);
    EXPECT_EQ (page.background.getImagePlacement(), juce::RectanglePlacement (juce::RectanglePlacement::centred));
    EXPECT_EQ (page.background.getBounds(), page.getLocalBounds());
}

TEST_F (PluginEditorPanel, OverlayFollowsTheBrowserSettingFromTheFirstPaint)
{
    // Set before the editor is built, so the overlay has to read the setting while it is
    // constructed; no change arrives later to correct it. The writes further down cover the other
    // way, a change while the editor is open.
    instanceSettings().setProperty (StateIDs::isBrowserVisible, true, nullptr);
    OpenEditor open (processor());
    auto& panel = open.editor().getPanel();

    EXPECT_TRUE (panel.getOverlay().isVisible());
    // The overlay covers the page area only: it begins 72 below the top, and 72 + 1816 = 1888
    // leaves 40 uncovered at the bottom of the 1928.
    EXPECT_EQ (panel.getOverlay().getBounds(), juce::Rectangle<int> (0, 72, 2600, 1816));
    EXPECT_FLOAT_EQ (panel.getOverlay().opacity, 0.4f);
    EXPECT_FLOAT_EQ (panel.getOverlay().cornerSize, 0.0f);

    instanceSettings().setProperty (StateIDs::isBrowserVisible, false, nullptr);
    EXPECT_FALSE (panel.getOverlay().isVisible());
    instanceSettings().setProperty (StateIDs::isBrowserVisible, true, nullptr);
    EXPECT_TRUE (panel.getOverlay().isVisible());

    // Children bottom first: page, frame, overlay, browser.
    EXPECT_LT (panel.getIndexOfChildComponent (&panel.getPage()), panel.getIndexOfChildComponent (&panel.getFrame()));
    EXPECT_LT (panel.getIndexOfChildComponent (&panel.getFrame()), panel.getIndexOfChildComponent (&panel.getOverlay()));
    EXPECT_LT (panel.getIndexOfChildComponent (&panel.getOverlay()), panel.getIndexOfChildComponent (&panel.getBrowser()));
}

TEST_F (PluginEditorPanel, TheBrowserTakesNinetyPercentOfThePageAreaCentred)
{
    OpenEditor open (processor());
    auto& panel = open.editor().getPanel();

    // 90 % of 2600 is 2340, leaving 130 on each side. 90 % of 1816 is 1634.4, truncated to 1634,
    // which leaves 182 or 91 above and below. Collapsed, 1092 gives 982 and margins of 55. The 72
    // is the offset of the page area.
    EXPECT_EQ (panel.getBrowser().getBounds(), juce::Rectangle<int> (130, 72 + 91, 2340, 1634));
    EXPECT_EQ (panel.getBrowser().getAlertManager(), panel.getAlertManager());

    userSettings().setProperty (StateIDs::isExtended, false, nullptr);
    EXPECT_EQ (panel.getBrowser().getBounds(), juce::Rectangle<int> (130, 72 + 55, 2340, 982));

    // The browser scales its fonts with the editor's transform.
    EXPECT_EQ (panel.getBrowser().getBrowserTransform().mat00, 0.5f);
}

TEST_F (PluginEditorPanel, EveryPixelOfTheEditorIsDrawnWhateverLayBeneathIt)
{
    // The panel leaves some pixels it covers partly see-through (edges of
    // its pictures and of its scaled bounds), so the editor's own background
    // must lie beneath all of it: an editor painted over two different
    // colours must come out the same at every size.
    instanceSettings().setProperty (StateIDs::isBrowserVisible, true, nullptr);
    OpenEditor open (processor());
    auto& editor = open.editor();

    // Paints the editor and its children into an image already filled with one colour. The image
    // need not be cleared when it is made, because the fill covers all of it.
    const auto paintedOver = [&editor] (juce::Colour beneath)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), false);
        image.clear (image.getBounds(), beneath);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        return image;
    };

    struct Case
    {
        bool extended;
        int width, height;
    };

    // The first size is the exact half scale. The others give uneven scales, where edges fall
    // between pixels, and their heights are rounded up: 977 * 1204 / 2600 = 452.4 becomes 453.
    const Case cases[] { { false, 1300, 602 }, { false, 977, 453 }, { true, 1111, 824 }, { true, 653, 485 } };

    for (const auto& c : cases)
    {
        userSettings().setProperty (StateIDs::isExtended, c.extended, nullptr);
        editor.setSize (c.width, c.height);
        // Black and magenta differ fully in red and blue, so a pixel that lets even part of the
        // layer beneath show through comes out different in the two images. An opaque pixel is the
        // same in both.
        const auto overBlack = paintedOver (juce::Colours::black);
        const auto overMagenta = paintedOver (juce::Colours::magenta);
        int differing = 0;

        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += overBlack.getPixelAt (x, y) != overMagenta.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << c.width << " x " << c.height << (c.extended ? ", extended" : ", collapsed");
    }
}

TEST_F (PluginEditorPanel, TipsTimeOutOneSecondAfterTheSetting)
{
    // The setting counts in seconds and one is added: 0 gives 1000 ms and 4 gives 5000 ms. The
    // first value is read when the editor opens, the second arrives while it is open.
    userSettings().setProperty (StateIDs::timeoutLength, 0, nullptr);
    OpenEditor open (processor());
    auto& handler = open.editor().getPanel().getPage().getTooltipHandler();
    EXPECT_EQ (handler.getTimeout(), 1000);

    userSettings().setProperty (StateIDs::timeoutLength, 4, nullptr);
    EXPECT_EQ (handler.getTimeout(), 5000);
}

TEST_F (PluginEditorPanel, AlertsShowOverTheWholeEditorAndGoWithIt)
{
    OpenEditor open (processor());
    auto& panel = open.editor().getPanel();
    auto alerts = panel.getAlertManager();

    alerts->showAlertWithButtons ("Title", "Message", {}, { "Close" });
    EXPECT_EQ (alerts->getNumAlerts(), 1);
    EXPECT_EQ (alerts->getParentComponent(), &panel);
    // The point is in the middle of the panel's width and well inside the page area, so a hit
    // there means the frame is keeping clicks from the controls beneath it.
    EXPECT_TRUE (panel.getFrame().hitTest (1300, 900)) << "the frame takes clicks while an alert is open";

    // Closing the editor with an alert open deletes it with the look it uses.
}
