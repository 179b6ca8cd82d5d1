#include "editor/PluginEditor.h"

#include <cmath>

#include "gui/bv_ForEachChildOfType.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "processor/PluginProcessor.h"

namespace
{
/** What the editor will be drawn at before it has a size or a window: the
    stored scale on the main display. */
float expectedPixelsPerDesignUnit (PluginProcessor& processor)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return PluginEditor::readScale (processor.getUserSettings().getProperty (StateIDs::scaleFactor))
         * (display != nullptr ? (float) display->scale : 1.0f);
}
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      undoSteps (p, p.getParameters().getValueTreeState(), p.getParameters().getUndoManager()),
      panel (p, expectedPixelsPerDesignUnit (p)),
      resizeCorner (this, getConstrainer())
{
    processor.editorOpened();
    setLookAndFeel (&sharedLookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (&sharedLookAndFeel.get());

    setWantsKeyboardFocus (true);
    setResizable (false, false);
    getConstrainer()->setFixedAspectRatio ((double) ((float) designWidth / (float) designHeightCollapsed));

    // The replays set the theme, the caches and, through "isExtended", the
    // limits and the window size.
    userSettingsListener.onPropertyChanged = [this] (auto& tree, auto& property) { userSettingChanged (tree, property); };
    userSettingsListener.attachTo (processor.getUserSettings().getTree());
    userSettingsListener.sendAllPropertyChanges (false);

    instanceSettingsListener.onPropertyChanged = [this] (auto& tree, auto& property) { instanceSettingChanged (tree, property); };
    instanceSettingsListener.attachTo (processor.getInstanceSettings().getTree());
    instanceSettingsListener.sendAllPropertyChanges (false);

    // Every listener the panels registered (browser overlay, tooltip
    // time-out, locks) takes its first state from these.
    processor.getUserSettings().resendAllProperties();
    processor.getInstanceSettings().resendAllProperties();

    addAndMakeVisible (panel);
    addAndMakeVisible (resizeCorner);

    connectMidiLearn (*this, processor.getMidiCCManager());

    repaint();
}

PluginEditor::~PluginEditor()
{
    processor.editorClosed();
    setLookAndFeel (nullptr);

    // Another open editor keeps drawing with the shared look: only the last
    // one hands the process back to JUCE's own.
    if (sharedLookAndFeel.getReferenceCount() == 1)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void PluginEditor::connectMidiLearn (juce::Component& root, brenvo::MidiCCManager& manager)
{
    brenvo::gui::forEachChildOfType<brenvo::gui::MidiMappable_GUI_Base> (
        &root, [&manager] (brenvo::gui::MidiMappable_GUI_Base* control) { control->setMidiCCManager (&manager); });
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void PluginEditor::resized()
{
    if (getWidth() <= 0)
        return;

    const auto scale = (float) getWidth() / (float) designWidth;
    const auto corner = (int) (scale * (float) resizeCornerSize);
    resizeCorner.setBounds (getWidth() - corner, getHeight() - corner, corner, corner);

    panel.setTransform (juce::AffineTransform::scale (scale));
    panel.getBrowser().setBrowserTransform (panel.getTransform());
    panel.setPixelScale (getPixelsPerDesignUnit());

    processor.getUserSettings().setProperty (StateIDs::scaleFactor, (double) scale);
}

void PluginEditor::parentHierarchyChanged()
{
    // On a window now: its display may draw at another pixel scale.
    if (getWidth() > 0)
        panel.setPixelScale (getPixelsPerDesignUnit());
}

float PluginEditor::getPixelsPerDesignUnit() const
{
    auto scale = juce::Component::getApproximateScaleFactorForComponent (&panel);

    if (const auto* peer = getPeer())
        scale *= (float) peer->getPlatformScaleFactor();
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        scale *= (float) display->scale;

    return scale;
}

float PluginEditor::readScale (const juce::var& storedScale)
{
    const auto scale = (double) storedScale;
    return std::isfinite (scale) && scale > 0.0 ? (float) scale : (float) defaultScale;
}

juce::Point<int> PluginEditor::getMaximumSize (const juce::Displays::Display* display, float height)
{
    if (display == nullptr || display->userArea.isEmpty())
        return { designWidth, (int) height };

    return { (int) ((float) display->userArea.getWidth() * maximumDisplayShare),
             (int) ((float) display->userArea.getHeight() * maximumDisplayShare) };
}

void PluginEditor::updateResizeLimits (bool extended)
{
    const auto scale = readScale (processor.getUserSettings().getProperty (StateIDs::scaleFactor));
    designHeight = (float) (extended ? designHeightExtended : designHeightCollapsed);

    getConstrainer()->setFixedAspectRatio (juce::jmax (0.0, (double) ((float) designWidth / designHeight)));

    const auto maximum = getMaximumSize (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), designHeight);
    const auto minimumHeight = (int) (designHeight * minimumHeightShare);
    setResizeLimits (minimumWidth, minimumHeight, maximum.x, maximum.y);

    // A scale too large for the display (or too small for the limits) is
    // brought within them, keeping the proportions.
    const auto largest = juce::jmin ((float) juce::jmax (maximum.x, minimumWidth) / (float) designWidth,
                                     (float) juce::jmax (maximum.y, minimumHeight) / designHeight);
    const auto smallest = (float) minimumWidth / (float) designWidth;
    const auto limited = juce::jlimit (smallest, juce::jmax (smallest, largest), scale);

    // The scale was stored as width / 2600 in float precision: rounding the
    // width gives back the width it came from, where truncating loses a pixel
    // for many widths (658 came back as 657).
    setSize (juce::roundToInt (limited * (float) designWidth), (int) (limited * designHeight));
}

void PluginEditor::setExtended (bool extended)
{
    updateResizeLimits (extended);

    panel.setSize (designWidth, extended ? designHeightExtended : designHeightCollapsed);

    auto& page = panel.getPage();
    page.extended = extended;

    if (! extended)
        page.modMatrixExpanded = false;

    panel.showPageBackground();

    // The page goes between header and footer even when the panel kept its size.
    panel.resized();

    auto& extendButton = panel.getFrame().getHeader().getExtendButton();

    if (extendButton.getToggleState() != extended)
        extendButton.setToggleState (extended, juce::dontSendNotification);
}

void PluginEditor::relayout (bool matrixExpanded, bool extended)
{
    auto& page = panel.getPage();
    page.modMatrixExpanded = matrixExpanded;
    page.resized();
    setExtended (extended);
}

void PluginEditor::expand()
{
    relayout (true, true);
}

void PluginEditor::collapse()
{
    relayout (false, false);
}

void PluginEditor::follow()
{
    relayout (false, extendedSetting);
}

void PluginEditor::userSettingChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == StateIDs::lightMode)
    {
        panel.applyTheme ((int) tree.getProperty (property));
        repaint();
    }
    else if (property == StateIDs::isExtended)
    {
        extendedSetting = (bool) tree.getProperty (property);

        if (! modMatrixVisible)
            follow();
        else if (extendedSetting)
            expand();
        else
            collapse();
    }
}

void PluginEditor::instanceSettingChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == StateIDs::isModMatrixVisible)
        modMatrixVisible = (bool) tree.getProperty (property);

    if (! modMatrixVisible)
        follow();
    else if (extendedSetting || property == StateIDs::isModMatrixVisible)
        expand();
    else if (property == StateIDs::isExtended)
        collapse();
}
