/*
 * Shows a control's value in a small tip while the control is pressed or dragged, and lets the
 * user type a new value into that tip. Mouse events from below the root reach pressed(),
 * mouseDrag() and mouseUp(), which call showTip(); it places the tip, records the client in
 * currentClient and follows the client's parameter. Two timers work in turn: showTimer delays the
 * start of the time-out when no button is held, then the handler's own timer hides the tip.
 * Parameter changes come back through handleAsyncUpdate(), typed text through applyTypedValue().
 */
#include "gui/bv_TooltipHandler.h"

#include <algorithm>
#include <cmath>

#include "gui/bv_ForEachChildOfType.h"

namespace brenvo::gui
{
namespace
{
    /** Letters never part of a typed value; "d" and "t" stay for note
        lengths ("1/4d", "1/8t"). */
    constexpr const char* lettersToRemove = "abcefghijklmnopqrsuvwxyzABCEFGHIJKLMNOPQRSUVWXYZ";

    /** Whether the text, once "/", "d" and "t" are taken out, is one number
        and nothing else. */
    bool readsAsNumber (const juce::String& text)
    {
        // "1/4d" becomes "14" and passes; "d" alone becomes empty and fails.
        const auto digits = text.removeCharacters ("/dDtT");

        if (digits.isEmpty())
            return false;

        // readDoubleValue() moves the pointer past what it parsed, so leftovers make the text
        // fail: "5+3" stops at "+3".
        auto position = digits.getCharPointer();
        juce::CharacterFunctions::readDoubleValue (position);
        return position.isEmpty();
    }
} // namespace

//==============================================================================
TooltipHandler::Tip::Tip()
{
    label.setJustificationType (juce::Justification::centred);
    // One click opens the editor, and losing the focus keeps the typed text instead of discarding
    // it.
    label.setEditable (true, false, false);
    label.setWantsKeyboardFocus (true);
    addAndMakeVisible (label);
    updateFontHeight();
}

void TooltipHandler::Tip::resized()
{
    label.setBounds (getLocalBounds());
}

void TooltipHandler::Tip::paint (juce::Graphics& g)
{
    // A look-and-feel without these methods gets no background, only the label's text.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawTipBackground (g, getLocalBounds().toFloat(), 2.0f);
}

void TooltipHandler::Tip::lookAndFeelChanged()
{
    label.setColour (juce::Label::textColourId, findColour (juce::TooltipWindow::textColourId));
    updateFontHeight();
}

void TooltipHandler::Tip::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void TooltipHandler::Tip::componentMovedOrResized (juce::Component&, bool, bool)
{
    updateFontHeight();
}

int TooltipHandler::Tip::getTipHeight()
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        return methods->getTipHeight();

    return fallbackTipHeight;
}

void TooltipHandler::Tip::updateFontHeight()
{
    // The font is half the tip's height, rounded: the fallback height of 24 gives 12.
    label.setFont (label.getFont().withHeight ((float) juce::roundToInt ((float) getTipHeight() * 0.5f)));
}

//==============================================================================
TooltipHandler::TooltipHandler (juce::Component* rootComponent)
    : root (rootComponent)
{
    // Keep every pixel of the tip inside the root.
    constrainer.setMinimumOnscreenAmounts (0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);

    if (root != nullptr)
    {
        root->addChildComponent (tip);
        root->addMouseListener (this, true);
        root->addComponentListener (&tip);
    }

    tip.label.onTextChange = [this] { applyTypedValue(); };

    showTimer.callback = [this]
    {
        // The tip may have been hidden during the delay; then no time-out is started.
        if (tip.isVisible())
            startTimer (timeoutMs);

        return true;
    };
}

TooltipHandler::~TooltipHandler()
{
    // The parameter is left before the pending update is cancelled, because a change arriving in
    // between could post a new one.
    showTimer.stopTimer();
    stopTimer();
    follow (nullptr);
    cancelPendingUpdate();

    // The root is held by a SafePointer, so this is null if the root was deleted first.
    if (root != nullptr)
    {
        root->removeComponentListener (&tip);
        root->removeMouseListener (this);
    }

    tip.label.onTextChange = nullptr;
    tip.setLookAndFeel (nullptr);

    for (auto* client : watchedClients)
        client->removeListener (this);
}

//==============================================================================
void TooltipHandler::registerAllClients()
{
    forEachChildOfType<TooltipClient> (root.getComponent(), [this] (TooltipClient* client) { registerClient (client); });
}

void TooltipHandler::registerClient (TooltipClient* client)
{
    if (client == nullptr || ! client->hasTip())
        return;

    watch (client);

    // Clients of the same parameter share one key and are filed in the order of registration.
    const auto key = client->parameter != nullptr ? client->parameter->getParameterID() : client->name;
    clients[key].push_back (client);
}

std::vector<TooltipClient*> TooltipHandler::getClients (const juce::String& key) const
{
    if (const auto found = clients.find (key); found != clients.end())
        return found->second;

    return {};
}

void TooltipHandler::watch (TooltipClient* client)
{
    // insert() reports true only for a client not yet in the set, which keeps one addListener()
    // matched by one removeListener().
    if (watchedClients.insert (client).second)
        client->addListener (this);
}

void TooltipHandler::tooltipClientBeingDeleted (TooltipClient* client)
{
    client->removeListener (this);
    watchedClients.erase (client);

    // The key stays in the map even when its list becomes empty, so getClients() then returns an
    // empty list.
    for (auto& [key, filed] : clients)
        filed.erase (std::remove (filed.begin(), filed.end(), client), filed.end());

    // Clears the current client only if it is the one going away. The exchange overwrites its
    // first argument on failure, hence the local copy.
    auto* expected = client;
    currentClient.compare_exchange_strong (expected, nullptr);
}

//==============================================================================
void TooltipHandler::showTip (TooltipClient* client)
{
    if (client == nullptr || root == nullptr)
        return;

    tip.setVisible (true);
    // Raised without taking the keyboard focus from the control in use.
    tip.toFront (false);

    const auto text = client->getTooltipText();

    if (text.isEmpty())
        return;

    placeTip (*client, text);

    // A client the handler was not given at registration (one carrying only
    // its own text) must still clear itself when it goes.
    watch (client);
    currentClient = client;
    follow (client->parameter);

    // While a button is down no countdown is started here; mouseUp() starts the time-out itself.
    if (! mouseIsDown)
        showTimer.startTimer (showDelayMs);
}

void TooltipHandler::placeTip (TooltipClient& client, const juce::String& text)
{
    // The client gives its position in its owner's coordinates, but the tip is a child of the
    // root.
    const auto position = root->getLocalPoint (client.owner, client.getTipPosition());
    const auto height = tip.getTipHeight();
    const auto textWidth = std::ceil (tip.label.getFont().getStringWidthFloat (text));
    // A fifth is added as margin: a text 50 wide gives 60, while one 30 wide gives 36 and is
    // raised to the minimum of 45.
    const auto width = std::max (minimumTipWidth, juce::roundToInt (textWidth * 1.2f));

    constrainer.setBoundsForComponent (&tip, { position.x, position.y, width, height }, false, false, false, false);
    // Sending a notification would run applyTypedValue() as if the user had typed this text.
    tip.label.setText (text, juce::dontSendNotification);
}

// Leaves currentClient set, so code that uses it later must also check that the tip is visible.
void TooltipHandler::hideTip()
{
    tip.setVisible (false);
    stopTimer();
    follow (nullptr);
}

bool TooltipHandler::isPointerOverTip() const
{
    return tip.isVisible() && tip.isMouseOver (true);
}

//==============================================================================
void TooltipHandler::follow (juce::AudioProcessorParameter* parameter)
{
    // Returning early for the same parameter keeps the repeated showTip() calls of a drag from
    // removing and adding the listener each time.
    if (parameter == followedParameter)
        return;

    // The old parameter is used once more here, so it must still exist when the tip moves on or
    // hides.
    if (followedParameter != nullptr)
        followedParameter->removeListener (this);

    followedParameter = parameter;

    if (followedParameter != nullptr)
        followedParameter->addListener (this);
}

void TooltipHandler::parameterValueChanged (int, float)
{
    // Any thread (the host, the audio thread): the tip changes on the
    // message thread.
    triggerAsyncUpdate();
}

// Several parameter changes may arrive as one update, so the text is read from the client here and
// not taken from the callback's value.
void TooltipHandler::handleAsyncUpdate()
{
    auto* client = currentClient.load();

    // The tip may have been hidden or moved to another client since the update was posted, and an
    // open entry must not be overwritten.
    if (client == nullptr || root == nullptr || ! tip.isVisible() || tip.label.isBeingEdited()
        || client->parameter == nullptr || client->parameter != followedParameter)
        return;

    if (const auto text = client->getTooltipText(); text.isNotEmpty() && text != tip.label.getText())
        placeTip (*client, text);
}

void TooltipHandler::timerCallback()
{
    // The time-out keeps ticking while the entry is open, or while the
    // pointer rests on the tip (on its way to click into it), and looks
    // again after the next period.
    if (! tip.label.isBeingEdited() && ! isPointerOverTip())
        hideTip();
}

//==============================================================================
TooltipClient* TooltipHandler::clientOf (const juce::MouseEvent& e)
{
    // Only the component that received the event is tested, not its parents, so a press on a plain
    // child of a client does not count.
    if (auto* client = dynamic_cast<TooltipClient*> (e.eventComponent); client != nullptr && client->hasTip())
        return client;

    return nullptr;
}

bool TooltipHandler::isInsideTip (const juce::Component* component) const
{
    // isParentOf() looks through all levels, which covers the label and the text editor it opens.
    return component == &tip || tip.isParentOf (component);
}

void TooltipHandler::pressed (const juce::MouseEvent& e)
{
    if (auto* client = clientOf (e))
    {
        mouseIsDown = true;
        showTip (client);
    }
    else if (! isInsideTip (e.eventComponent))
    {
        // A press inside the tip reaches neither branch, so the tip stays up and the label can
        // open its editor.
        hideTip();
    }
}

void TooltipHandler::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() > 1)
        return;

    pressed (e);
}

void TooltipHandler::mouseDoubleClick (const juce::MouseEvent& e)
{
    pressed (e);
}

void TooltipHandler::mouseDrag (const juce::MouseEvent& e)
{
    // Each drag step shows the tip again, which refreshes its text and position as the value
    // changes.
    if (auto* client = clientOf (e))
        showTip (client);
}

void TooltipHandler::mouseUp (const juce::MouseEvent& e)
{
    // mouseIsDown is still set during this call, so showTip() skips the delay and the time-out
    // starts directly below.
    if (auto* client = clientOf (e))
        showTip (client);

    mouseIsDown = false;

    if (tip.isVisible())
        startTimer (timeoutMs);
}

//==============================================================================
void TooltipHandler::applyTypedValue()
{
    auto* client = currentClient.load();

    if (client == nullptr)
        return;

    // Strips units before the check: "440 Hz" becomes "440 ", then "440" after trimming.
    auto text = tip.label.getText().removeCharacters (lettersToRemove);

    if (text.isNotEmpty())
        text = text.trim();

    if (! readsAsNumber (text))
        return;

    // Showing the tip again replaces the typed text with the client's own wording of the value it
    // now has.
    client->setValueFromText (text);
    showTip (client);

    if (tip.isVisible())
        startTimer (timeoutMs);
}
} // namespace brenvo::gui
