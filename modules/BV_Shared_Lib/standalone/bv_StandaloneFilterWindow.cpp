/*
 * Shows the processor's editor in a window, below a notification strip that can follow the
 * holder's mute-input value. The constructor builds the plugin holder, then the content that gets
 * the editor from it, then places the window; the destructor saves the position and takes things
 * down in reverse. Sizes travel both ways: a window resize reaches the editor through the
 * content's resized(), and an editor resize returns through sizeToEditor(), with
 * preventResizingEditor keeping the two from chasing each other.
 */
#include "bv_StandaloneFilterWindow.h"

namespace brenvo
{
namespace
{
const juce::String windowXKey { "windowX" };
const juce::String windowYKey { "windowY" };
// Marks a coordinate without a saved value; either one at -100 makes placeWindow() centre the
// window.
constexpr int unsetPosition = -100;
} // namespace

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                juce::PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                const juce::Array<StandalonePluginHolder::PluginInOuts>& channels,
                                                StandalonePluginHolder::Replacements replacements)
    : juce::DocumentWindow (title, backgroundColour, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    setLookAndFeel (&lookAndFeel);
    setConstrainer (&decoratorConstrainer);
    // Our own title bar: a native one dies under a bare X server, and this
    // look-and-feel draws it.
    setUsingNativeTitleBar (false);
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    // The content created next asks this holder for its processor, so the holder has to exist
    // first.
    pluginHolder = std::make_unique<StandalonePluginHolder> (settingsToUse, takeOwnershipOfSettings,
                                                             preferredDefaultDeviceName, preferredSetupOptions,
                                                             channels, std::move (replacements));

    auto content = std::make_unique<MainContentComponent> (*this);
    decoratorConstrainer.setMainContentComponent (content.get());

    // Resizable before it gets its content and its place: the border a
    // resizable window draws changes its size, and a window that first took
    // an in-between size can, on a loaded machine, hear of that size from
    // the X server after its final one and go back to it.
    auto* editor = content->getEditor();
    setResizable (editor != nullptr && editor->isResizable(), false);
    // Passing true makes the window follow the content's size, which sizeToEditor() has already
    // fitted to the editor; the getWidth() and getHeight() used for placing depend on it.
    setContentOwned (content.release(), true);

    auto* settings = pluginHolder->settings.get();
    const auto x = settings != nullptr ? settings->getIntValue (windowXKey, unsetPosition) : unsetPosition;
    const auto y = settings != nullptr ? settings->getIntValue (windowYKey, unsetPosition) : unsetPosition;
    const auto place = placeWindow (x, y, getWidth(), getHeight());

    if (getConstrainer() != nullptr)
        setBoundsConstrained (place);
    else
        setBounds (place);
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    setLookAndFeel (nullptr);

    // The settings are reached through the holder, so the position is written before the holder
    // goes.
    if (auto* settings = pluginHolder->settings.get())
    {
        settings->setValue (windowXKey, getScreenX());
        settings->setValue (windowYKey, getScreenY());
    }

    // Playback stops first. The content's destructor still asks the window for the processor, so
    // the content has to go before the holder.
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
}

StandaloneFilterWindow::MainContentComponent& StandaloneFilterWindow::getMainContent() const
{
    return *static_cast<MainContentComponent*> (getContentComponent());
}

void StandaloneFilterWindow::closeButtonPressed()
{
    // The callback PluginStandalone installs runs quitAction directly and not
    // systemRequestedQuit(), so the state is saved here.
    pluginHolder->savePluginState();

    if (quitApplication)
        quitApplication();
}

juce::Rectangle<int> StandaloneFilterWindow::placeWindow (int savedX, int savedY, int width, int height)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (savedX != unsetPosition && savedY != unsetPosition)
    {
        if (const auto* display = displays.getDisplayForRect ({ savedX, savedY, width, height }))
        {
            const auto area = display->userArea;
            // On an area from 0 to 1920, a window 800 wide may start at 1120 at most, so a saved
            // 1500 becomes 1120. A window 2000 wide would give an upper limit of -80; jmax raises
            // it to 0 and the left edge stays visible.
            const auto x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - width), savedX);
            const auto y = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - height), savedY);
            return { x, y, width, height };
        }
    }

    if (const auto* primary = displays.getPrimaryDisplay())
    {
        const auto area = primary->userArea;
        return { area.getCentreX() - width / 2, area.getCentreY() - height / 2, width, height };
    }

    return { 0, 0, width, height };
}

//==============================================================================
void StandaloneFilterWindow::DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                 const juce::Rectangle<int>& previousBounds,
                                                                 const juce::Rectangle<int>& limits,
                                                                 bool isStretchingTop, bool isStretchingLeft,
                                                                 bool isStretchingBottom, bool isStretchingRight)
{
    auto* editorConstrainer = contentComponent != nullptr ? contentComponent->getEditorConstrainer() : nullptr;

    if (editorConstrainer == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    const auto border = contentComponent->computeBorder();
    const auto requestedPosition = bounds.getPosition();

    // The editor's limits apply to the editor alone, so the border comes off first: with 30 at the
    // top and 2 on the other sides, an 804 x 632 window is checked as 800 x 600.
    auto editorBounds = border.subtractedFrom (bounds);
    editorConstrainer->checkBounds (editorBounds, border.subtractedFrom (previousBounds), limits, isStretchingTop,
                                    isStretchingLeft, isStretchingBottom, isStretchingRight);
    // Only the size is taken from the editor's constrainer; the position returns to the requested
    // one before the edges are pinned.
    bounds = border.addedTo (editorBounds).withPosition (requestedPosition);

    // The edge opposite the dragged one stays where it was.
    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (previousBounds.getBottom() - bounds.getHeight());
    else if (isStretchingBottom && ! isStretchingTop)
        bounds.setY (previousBounds.getY());

    // If a window at x 100, 400 wide, is dragged by its left edge and held to a width of 300, x
    // becomes 500 - 300 = 200 and the right edge stays at 500.
    if (isStretchingLeft && ! isStretchingRight)
        bounds.setX (previousBounds.getRight() - bounds.getWidth());
    else if (isStretchingRight && ! isStretchingLeft)
        bounds.setX (previousBounds.getX());
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::MainContentComponent (StandaloneFilterWindow& filterWindow)
    : owner (filterWindow), notification (this)
{
    auto& holder = *owner.getPluginHolder();

    if (holder.processor != nullptr)
        editor.reset (holder.processor->createEditorIfNeeded());

    inputMutedValue.referTo (holder.getMuteInputValue());

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        sizeToEditor();
        addAndMakeVisible (*editor);
    }

    addChildComponent (notification);

    if (holder.getProcessorHasPotentialFeedbackLoop())
    {
        // Adding a listener does not call it, so the starting value is read by hand.
        inputMutedValue.addListener (this);
        shouldShowNotification = (bool) inputMutedValue.getValue();
    }

    // Needed in either case: the earlier sizeToEditor() ran before the flag was settled, and this
    // brings the strip and the height in line with it.
    setShouldShowNotification (shouldShowNotification);
}

StandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    if (editor != nullptr)
    {
        // Removed first, so that nothing the editor does while it goes can call back into this
        // half-destroyed content.
        editor->removeComponentListener (this);

        if (auto* processor = owner.getAudioProcessor())
            processor->editorBeingDeleted (editor.get());

        editor = nullptr;
    }
}

// Gives the editor's bounds in content coordinates, its transform included: an 800 x 600 editor
// scaled by 1.5 covers 1200 x 900. The editor must not be null.
juce::Rectangle<int> StandaloneFilterWindow::MainContentComponent::getEditorArea() const
{
    return getLocalArea (editor.get(), editor->getLocalBounds());
}

void StandaloneFilterWindow::MainContentComponent::sizeToEditor()
{
    // setSize() calls resized() at once; with this flag set, that only moves the editor and does
    // not send its own size back to it. The setter restores the former value, so a nested call
    // leaves the flag on.
    const juce::ScopedValueSetter<bool> preventing (preventResizingEditor, true);
    const auto area = getEditorArea();
    setSize (area.getWidth(), area.getHeight() + (shouldShowNotification ? notificationHeight : 0));
}

void StandaloneFilterWindow::MainContentComponent::resized()
{
    auto area = getLocalBounds();

    if (shouldShowNotification)
        notification.setBounds (area.removeFromTop (juce::jmin (notificationHeight, area.getHeight())));

    if (editor == nullptr)
        return;

    // A component's position is set before its transform is applied, so the wanted place goes
    // through the inverse: at a scale of 2, (0, 30) becomes (0, 15).
    const auto topLeft = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

    if (preventResizingEditor)
        editor->setTopLeftPosition (topLeft.roundToInt());
    else
        editor->setBoundsConstrained (
            editor->getLocalArea (this, area.toFloat()).withPosition (topLeft).toNearestInt());
}

// Counts the strip as part of the border, so that checkBounds() leaves room for it.
juce::BorderSize<int> StandaloneFilterWindow::MainContentComponent::computeBorder() const
{
    auto border = owner.getContentComponentBorder();

    if (shouldShowNotification)
        border.setTop (border.getTop() + notificationHeight);

    return border;
}

juce::ComponentBoundsConstrainer* StandaloneFilterWindow::MainContentComponent::getEditorConstrainer() const
{
    return editor != nullptr ? editor->getConstrainer() : nullptr;
}

void StandaloneFilterWindow::MainContentComponent::valueChanged (juce::Value& value)
{
    setShouldShowNotification ((bool) value.getValue());
}

void StandaloneFilterWindow::MainContentComponent::setShouldShowNotification (bool show)
{
    shouldShowNotification = show;
    notification.setVisible (show);

    // The editor keeps its size; the content, and the window with it, grows or shrinks by the
    // strip's height.
    if (editor != nullptr)
        sizeToEditor();
}

void StandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    // Also called for plain moves; setSize() with an unchanged size does not call resized(), which
    // ends the round trip.
    sizeToEditor();
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (
    juce::Button::Listener* settingsButtonListener)
{
    setOpaque (true);
    notification.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    settingsButton.addListener (settingsButtonListener);
    addAndMakeVisible (notification);
    addAndMakeVisible (settingsButton);
    setSize (0, notificationHeight);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::paint (juce::Graphics& g)
{
    // The bottom line is cut off first and the rest filled after it, so the two fills cover the
    // whole bounds, as setOpaque (true) promises.
    auto area = getLocalBounds();
    g.setColour (juce::Colour (0xffb8860b));
    g.fillRect (area.removeFromBottom (1));
    g.setColour (juce::Colour (0xfffafad2));
    g.fillRect (area);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    auto area = getLocalBounds().reduced (5);
    // The button takes its width before the label: a strip 400 wide leaves 390 inside the margin,
    // 70 for the button and 320 for the text.
    settingsButton.setBounds (area.removeFromRight (juce::jmin (70, area.getWidth())));
    notification.setBounds (area);
}
} // namespace brenvo
