/*
 * Builds the delay section's controls and keeps them in step with two parameters. Each tap's
 * controls are held in five arrays under the same tap index, and their places come from the first
 * tap's rectangles shifted right. One listener passes the time mode to timeModeChanged, which
 * swaps the feedback knobs and asks for a repaint; the other leads to setSyncMode, which sets the
 * delay sliders' step mode. The background drawings arrive only with themeChanged, and paint draws
 * the one getShownDrawing picks. The listeners are attached after the controls exist and detached
 * before they go.
 */
#include "editor/panels/YEV_TimePanel.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "parameters/ParameterIDs.h"
#include "parameters/TimeRanges.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"

namespace
{
namespace ids = ParameterIDs;

// Page design rectangles; a tap's controls sit 168 units right of the previous tap's.
const juce::Rectangle<int> titleArea { 1124, 1124, 135, 40 };
const juce::Rectangle<int> presetArea { 1348, 1128, 272, 32 };
const juce::Rectangle<int> modeArea { 1412, 1184, 144, 32 };
const juce::Rectangle<int> syncArea { 1676, 1124, 36, 36 };
const juce::Rectangle<int> lockArea { 1740, 1124, 36, 36 };
const juce::Rectangle<int> onOffArea { 1804, 1124, 36, 36 };
// Centred under the row of taps: 1424 + 60 = 1484, the middle between 1172, where the first tap's
// feedback knob starts, and 1796, where the fourth's ends. It therefore overlaps the knobs of the
// second and third taps, so the two kinds must not show together.
const juce::Rectangle<int> loopFeedbackArea { 1424, 1528, 120, 120 };
const juce::Rectangle<int> highPassArea { 1264, 1656, 104, 120 };
const juce::Rectangle<int> lowPassArea { 1432, 1656, 104, 120 };
const juce::Rectangle<int> levelArea { 1592, 1656, 120, 120 };

constexpr int tapSpacing = 168;
const juce::Rectangle<int> firstPadArea { 1172, 1248, 120, 120 };
const juce::Rectangle<int> firstLevelArea { 1144, 1244, 32, 132 };
const juce::Rectangle<int> firstTimeArea { 1172, 1372, 130, 32 };
const juce::Rectangle<int> firstPanArea { 1180, 1400, 104, 110 };
const juce::Rectangle<int> firstFeedbackArea { 1172, 1528, 120, 120 };

// tap counts from 0, so the first tap stays put and the fourth one's pad goes to 1172 + 3 * 168 =
// 1676.
juce::Rectangle<int> forTap (juce::Rectangle<int> first, size_t tap)
{
    return first.translated (tapSpacing * (int) tap, 0);
}

// Images and icons of the panel.
const juce::String panStrip { "Knobs/Pan-104x88.png" };
const juce::String highPassStrip { "Knobs/HPF-104x88.png" };
const juce::String lowPassStrip { "Knobs/LPF-104x88.png" };
const juce::String tapDrawingName { "tap_bg_714x334_svg" };
const juce::String loopDrawingName { "loop_bg_714x334_svg" };
const juce::String bypassOffIcon { "switch_bypass_fx_off_svg" }, bypassOnIcon { "switch_bypass_fx_on_svg" };
const juce::String syncOffIcon { "switch_sync_fx_off_svg" }, syncOnIcon { "switch_sync_fx_on_svg" };
const juce::String modeOffIcon { "switch_tap_loop_fx_off_svg" }, modeOnIcon { "switch_tap_loop_fx_on_svg" };

juce::String tapID (size_t tap, const juce::String& suffix)
{
    return ids::tapPrefixes[tap] + suffix;
}
} // namespace

const juce::Rectangle<int> YEV_TimePanel::drawingArea { 1126, 1198, 714, 334 };

YEV_TimePanel::YEV_TimePanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      YEV_LockablePanelBase (controls::instanceSettingsOf (state), StateIDs::timeLock),
      presetPicker (state, "Time", controls::findProcessor (state)->getPatchManager()),
      syncSwitch (state, ids::timeSync, "Time Sync", syncOffIcon, syncOnIcon),
      numDivisions ((int) TimeRanges::makeTimeDivisions().values.size()),
      onOffSwitch (state, ids::timeOffOn, "Time Enable", bypassOffIcon, bypassOnIcon),
      modeSwitch (state, ids::timeMode, "Time Mode", modeOffIcon, modeOnIcon),
      loopFeedback (state, ids::timeLoopFeedback, "FEEDBACK", true),
      highPass (state, ids::timeHighpassCutoff, "HPF", 2, 88, highPassStrip, true),
      lowPass (state, ids::timeLowpassCutoff, "LPF", 2, 88, lowPassStrip, true),
      level (state, ids::timeLevel, "LEVEL", true)
{
    setName ("YEV_TimePanel");

    // By kind, as the taps' parameters are laid out: pads, times, levels, pans, feedbacks.
    for (size_t tap = 0; tap < numTaps; ++tap)
    {
        // The pad shares its two parameters with this tap's delay-time and level sliders, so they
        // meet through the state and need no link to each other here.
        tapPads[tap] = std::make_unique<YEV_XYPad> (state, tapID (tap, ids::Tap::delayTime), tapID (tap, ids::Tap::tapLevel));
        tapPads[tap]->setName (ids::tapPrefixes[tap] + "Pad");
    }
    for (size_t tap = 0; tap < numTaps; ++tap)
        delayTimes[tap] = std::make_unique<YEV_TextSlider> (state, tapID (tap, ids::Tap::delayTime), "TIME", true);
    for (size_t tap = 0; tap < numTaps; ++tap)
        tapLevels[tap] = std::make_unique<YEV_TextSlider> (state, tapID (tap, ids::Tap::tapLevel), "LEVEL", true);
    for (size_t tap = 0; tap < numTaps; ++tap)
        pans[tap] = std::make_unique<YEV_FilmStripKnob> (state, tapID (tap, ids::Tap::pan), "PAN", 2, 88, panStrip, true);
    for (size_t tap = 0; tap < numTaps; ++tap)
        feedbacks[tap] = std::make_unique<YEV_Knob> (state, tapID (tap, ids::Tap::feedback), "FEEDBACK", true);

    presetPicker.setName ("Time Preset Picker");
    addAndMakeVisible (presetPicker);
    addAndMakeVisible (syncSwitch);
    addAndMakeVisible (onOffSwitch);
    addAndMakeVisible (modeSwitch);

    for (size_t tap = 0; tap < numTaps; ++tap)
    {
        addAndMakeVisible (*tapPads[tap]);
        addAndMakeVisible (*delayTimes[tap]);
        addAndMakeVisible (*tapLevels[tap]);
        addAndMakeVisible (*pans[tap]);
        addAndMakeVisible (*feedbacks[tap]);
    }

    // Added without being made visible: the loop knob waits for timeModeChanged to show it, so it
    // does not cover the tap knobs in tap mode.
    addChildComponent (loopFeedback);
    addAndMakeVisible (highPass);
    addAndMakeVisible (lowPass);
    addAndMakeVisible (level);

    title.setName ("Time Title");
    controls::addLabel (*this, title, "TIME");
    title.setFont (makeBoundedFont());

    addLockComponents (*this);

    // Attached only once the knobs exist, because timeModeChanged dereferences every feedback
    // knob.
    timeModeListener.setParameter (state.getParameter (ids::timeMode),
                                   [this] (float value) { timeModeChanged (value); }, true);
    syncListener.setParameter (state.getParameter (ids::timeSync), [this] (float value) { syncChanged (value); }, false);
    // Sets the sliders and the synced flag from the stored value at once, instead of waiting for
    // the first change.
    setSyncMode (syncListener.getStoredValue() != 0.0f);
}

// Members are destroyed in reverse order of declaration, and both listeners are declared ahead of
// the feedback knobs and delay sliders that their callbacks use. Without this body the listeners
// would outlive those controls.
YEV_TimePanel::~YEV_TimePanel()
{
    // The listeners go before the controls their callbacks touch.
    syncListener.setParameter (nullptr, {}, false);
    timeModeListener.setParameter (nullptr, {}, false);
}

juce::StringArray YEV_TimePanel::getImageNames()
{
    return { panStrip, highPassStrip, lowPassStrip };
}

juce::StringArray YEV_TimePanel::getIconNames()
{
    return { tapDrawingName, loopDrawingName, bypassOffIcon, bypassOnIcon, syncOffIcon, syncOnIcon, modeOffIcon, modeOnIcon };
}

void YEV_TimePanel::timeModeChanged (float value)
{
    const bool loop = value != 0.0f;

    for (auto& feedback : feedbacks)
        feedback->setVisible (! loop);

    loopFeedback.setVisible (loop);
    // paint picks the drawing from the mode switch's toggle state, not from value; repaint only
    // queues the painting, so the choice is made when the paint runs.
    repaint();
}

void YEV_TimePanel::syncChanged (float value)
{
    setSyncMode (value != 0.0f);
}

void YEV_TimePanel::setSyncMode (bool shouldBeSynced)
{
    synced = shouldBeSynced;

    for (auto& delayTime : delayTimes)
        delayTime->getSlider().setStepMode (synced, numDivisions);
}

// Null until themeChanged has loaded the drawings, and afterwards if the theme's drawing is
// missing; paint then draws nothing.
const juce::Drawable* YEV_TimePanel::getShownDrawing() const noexcept
{
    return modeSwitch.getToggleState() ? loopDrawing.get() : tapDrawing.get();
}

void YEV_TimePanel::paint (juce::Graphics& g)
{
    // The drawing keeps its proportions, is shrunk to fit but never enlarged, and sits at the top
    // centre. One of 714 by 334 is halved in an area of 357 by 167, but in one of 1428 by 668 it
    // keeps its size, with 357 left free on each side.
    if (auto* drawing = getShownDrawing())
        drawing->drawWithin (g, fromPage (drawingArea).toFloat(),
                             juce::RectanglePlacement::onlyReduceInSize | juce::RectanglePlacement::yTop
                                 | juce::RectanglePlacement::xMid,
                             1.0f);
}

void YEV_TimePanel::resized()
{
    title.setBounds (fromPage (titleArea));
    presetPicker.setBounds (fromPage (presetArea));
    modeSwitch.setBounds (fromPage (modeArea));
    syncSwitch.setBounds (fromPage (syncArea));
    onOffSwitch.setBounds (fromPage (onOffArea));

    for (size_t tap = 0; tap < numTaps; ++tap)
    {
        tapPads[tap]->setBounds (fromPage (forTap (firstPadArea, tap)));
        tapLevels[tap]->setBounds (fromPage (forTap (firstLevelArea, tap)));
        delayTimes[tap]->setBounds (fromPage (forTap (firstTimeArea, tap)));
        pans[tap]->setBounds (fromPage (forTap (firstPanArea, tap)));
        feedbacks[tap]->setBounds (fromPage (forTap (firstFeedbackArea, tap)));
    }

    // Placed in tap mode as well, just as the tap knobs are in loop mode, so a mode change needs
    // only setVisible and no new layout.
    loopFeedback.setBounds (fromPage (loopFeedbackArea));
    highPass.setBounds (fromPage (highPassArea));
    lowPass.setBounds (fromPage (lowPassArea));
    level.setBounds (fromPage (levelArea));
    placeLockComponents (*this, fromPage (lockArea));
}

void YEV_TimePanel::themeChanged (int theme)
{
    title.setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]);
    // Replacing the drawings frees the old ones, so a pointer taken from getShownDrawing must not
    // be kept across a theme change.
    tapDrawing = getThemedDrawable (theme, tapDrawingName);
    loopDrawing = getThemedDrawable (theme, loopDrawingName);
    repaint();
}
