/*
 * Lays out the alert panels and runs their buttons and worker job. Positions are fractions of the
 * alert's size; where a long message made the alert taller, the fractions apply to the height
 * without extraHeight, and the controls below the message move down by it. The extra height
 * therefore has to be set before the bounds, because resized reads it. For a thread alert, start
 * launches the worker and a timer; the timer carries the progress over to the bar and notices when
 * the job has ended.
 */
#include "gui/bv_AlertComponents.h"

#include <cmath>

#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_GlobalLookAndFeel.h"

namespace brenvo::gui
{
AlertComponentBase::AlertComponentBase (juce::String alertTitle, juce::String alertMessage)
    : title (std::move (alertTitle)), message (std::move (alertMessage))
{
}

namespace
{
    /** The height of the message as the look-and-feel draws it. */
    int heightOfMessage (const juce::String& text, const juce::Font& font, int width)
    {
        // Rounded up so that a fraction of a pixel never cuts the last line: 40.2 becomes 41.
        return (int) std::ceil (GlobalLookAndFeel::layOutAlertMessage (text, font, width).getHeight());
    }

    /** A list follows the first paragraph after a blank line ("12 invalid
        patch(es) detected. ...\n\nname, name, ..."). */
    std::pair<juce::String, juce::String> splitAtList (const juce::String& message)
    {
        const auto gap = message.indexOf ("\n\n");

        if (gap < 0)
            return { message, {} };

        // The second part starts with the blank line itself, which trimStart removes: "A\n\nB"
        // gives "A" and "B". Only the first gap splits, so later blank lines stay in the list.
        return { message.substring (0, gap), message.substring (gap).trimStart() };
    }

    /** The least of a list shown below its paragraph: three lines. */
    constexpr int listLines = 3;
} // namespace

void AlertComponentBase::paint (juce::Graphics& g)
{
    if (lookAndFeel == nullptr)
        return;

    auto titleArea = GlobalLookAndFeel::getAlertTitleArea (getBaseBounds());
    auto messageArea = getDrawnMessageArea();
    lookAndFeel->drawAlertComponent (g, getLocalBounds(), title, getDrawnMessage(), titleArea, messageArea);
}

juce::Rectangle<int> AlertComponentBase::getBaseBounds() const
{
    // Takes the growth off again: an alert 260 high with 60 extra is laid out as if it were 200
    // high.
    return getLocalBounds().withHeight (juce::jmax (0, getHeight() - extraHeight));
}

juce::Rectangle<int> AlertComponentBase::getMessageArea (juce::Rectangle<int> base) const
{
    return GlobalLookAndFeel::getAlertMessageArea (base);
}

juce::Rectangle<int> AlertComponentBase::getFullMessageArea() const
{
    const auto area = getMessageArea (getBaseBounds());
    // The area keeps its top edge and grows downwards only, so the title above it does not move.
    return area.withHeight (area.getHeight() + extraHeight);
}

juce::Rectangle<int> AlertComponentBase::getDrawnMessageArea() const
{
    return messageInView ? headArea : getFullMessageArea();
}

int AlertComponentBase::getExtraHeightForMessage (juce::Rectangle<int> base, int maxExtra) const
{
    if (message.isEmpty())
        return 0;

    // The virtual call lets each kind of alert measure with its own area, so the text is wrapped
    // at the width it will be drawn with.
    const auto area = getMessageArea (base);
    const auto needed = heightOfMessage (message, GlobalLookAndFeel::getAlertMessageFont (base), area.getWidth());
    // Text needing 130 in an area 80 high asks for 50 more, but gets 30 if maxExtra is 30. The
    // inner jmax keeps the upper limit from falling below the lower one when maxExtra is negative.
    return juce::jlimit (0, juce::jmax (0, maxExtra), needed - area.getHeight());
}

void AlertComponentBase::setAlertLookAndFeel (GlobalLookAndFeel* newLookAndFeel)
{
    // The pointer is not owned and paint uses it directly, so pass null here before the look is
    // deleted if the alert lives on.
    lookAndFeel = newLookAndFeel;
    setLookAndFeel (newLookAndFeel);
}

//==============================================================================
AlertWithButtons::AlertWithButtons (juce::String alertTitle, juce::String alertMessage, Callback onButton,
                                    juce::StringArray names)
    : AlertComponentBase (std::move (alertTitle), std::move (alertMessage)),
      buttonNames (std::move (names)),
      callback (std::move (onButton))
{
    for (const auto& name : buttonNames)
    {
        auto* button = buttons.add (std::make_unique<juce::TextButton>());
        addAndMakeVisible (button);
        button->setButtonText (name);
        button->setName (name);
        button->onClick = [this, button]
        {
            // The callback may close the editor, and the manager with it.
            const juce::Component::SafePointer<AlertWithButtons> alive (this);

            if (callback)
                callback (this, button);

            // Hiding is the close signal: a component listener sees the change and removes the
            // alert. Nothing here may touch the alert once the pointer has turned null.
            if (alive != nullptr)
                setVisible (false);
        };
    }
}

void AlertWithButtons::resized()
{
    // Both steps work from the current bounds and run again on each resize, so neither may rely on
    // the result of an earlier layout.
    layoutButtons();
    updateMessageView();
}

void AlertWithButtons::updateMessageView()
{
    const auto area = getFullMessageArea();
    const auto font = GlobalLookAndFeel::getAlertMessageFont (getBaseBounds());
    const auto [head, list] = splitAtList (message);
    const auto headHeight = heightOfMessage (head, font, area.getWidth());

    // The whole message is drawn when it fits; otherwise its first
    // paragraph is, whole, and only the list below it scrolls. A message
    // without a list was given room enough by the manager.
    const auto fits = heightOfMessage (message, font, area.getWidth()) <= area.getHeight();
    // One empty line stays between paragraph and list. With an area 200 high, a first paragraph of
    // 40 and a font height of 20, the list gets 140, well above its minimum of 60.
    const auto listHeight = area.getHeight() - headHeight - (int) font.getHeight();

    // Without a list, or with too little room for one, the message is drawn as a whole even if it
    // is too long. An earlier layout may have shown the view, so it is hidden and the flag reset.
    if (fits || area.isEmpty() || list.isEmpty() || listHeight < listLines * (int) font.getHeight())
    {
        if (messageView != nullptr)
            messageView->setVisible (false);

        messageInView = false;
        return;
    }

    // Created on first need and reused by later layouts, which renew only its font, text and
    // bounds.
    if (messageView == nullptr)
    {
        messageView = std::make_unique<juce::TextEditor>();
        messageView->setMultiLine (true, true);
        messageView->setReadOnly (true);
        messageView->setCaretVisible (false);
        messageView->setScrollbarsShown (true);
        messageView->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        messageView->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        messageView->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        messageView->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        messageView->setJustification (juce::Justification::centredTop);
        // Added hidden, so it does not appear before it has its text and bounds.
        addChildComponent (*messageView);
    }

    // paint draws these two in place of the full message once messageInView is set, so they have
    // to match the list placed below them.
    messageHead = head;
    headArea = area.withHeight (headHeight);
    messageView->setFont (font);
    messageView->setText (list, false);
    messageView->setBounds (area.withTrimmedTop (headHeight + (int) font.getHeight()));
    messageView->setVisible (true);
    messageInView = true;
}

void AlertWithButtons::layoutButtons()
{
    const auto w = getWidth();
    const auto h = getBaseBounds().getHeight();
    const auto n = buttons.size();

    // Each button sits in a slot with an inset on both sides. At a width of 400 with two buttons,
    // the slot is 70, the inset 10 and the button 50 wide; the row starts at 130, which puts the
    // buttons at 140 and 210.
    const auto slot = juce::roundToInt (0.175 * w);
    const auto inset = juce::roundToInt (0.025 * w);
    const auto buttonWidth = juce::jmax (0, (int) (0.175 * w) - 2 * inset);
    const auto buttonHeight = juce::jmax (0, (int) (0.15 * h));
    const auto y = juce::roundToInt (0.8 * h) + extraHeight;
    auto x = juce::jmin (w, juce::roundToInt ((0.5 - 0.0875 * n) * w));

    for (auto* button : buttons)
    {
        button->setBounds (x + inset, y, buttonWidth, buttonHeight);
        // The step shrinks to the space that is left, so x stops at the right edge.
        x += juce::jmin (slot, w - x);
    }
}

//==============================================================================
AlertWithTextbox::AlertWithTextbox (juce::String alertTitle, juce::String alertMessage, Callback onButton,
                                    juce::StringArray names)
    : AlertWithButtons (std::move (alertTitle), std::move (alertMessage), std::move (onButton), std::move (names)),
      textEditor (std::make_unique<juce::TextEditor> (juce::String()))
{
    addAndMakeVisible (*textEditor);
    textEditor->setJustification (juce::Justification::verticallyCentred);
}

// Draws the full message in every case: this class's resized does not call updateMessageView, so
// no scrolling list is set up here.
void AlertWithTextbox::paint (juce::Graphics& g)
{
    if (lookAndFeel == nullptr)
        return;

    auto titleArea = GlobalLookAndFeel::getAlertTitleArea (getBaseBounds());
    auto messageArea = getFullMessageArea();
    lookAndFeel->drawAlertComponentWithTextbox (g, getLocalBounds(), title, message, titleArea, messageArea);
}

juce::Rectangle<int> AlertWithTextbox::getMessageArea (juce::Rectangle<int> base) const
{
    return GlobalLookAndFeel::getAlertTextboxMessageArea (base);
}

void AlertWithTextbox::resized()
{
    const auto w = getWidth();
    const auto h = getBaseBounds().getHeight();
    const auto x = juce::jmin (w, juce::roundToInt (0.2 * w));
    // Whatever is left below 0.85 of the base height, so rounding cannot make it negative: a base
    // height of 200 gives 30. The font below is half of that, 15.
    const auto height = h - juce::jmin (h, juce::roundToInt (0.85 * h));

    textEditor->setBounds (x, juce::roundToInt (0.55 * h) + extraHeight, juce::jmin (w - x, juce::roundToInt (0.6 * w)),
                           height);

    // Text typed later takes the editor's font, text already there is redone.
    const auto font = makeFont ("Sintony", juce::jmax (0.1f, (float) height * 0.5f));
    textEditor->setFont (font);
    textEditor->applyFontToAllText (font);

    // This override replaces the base class's resized, so the button row has to be placed from
    // here.
    if (! getButtons().isEmpty())
        layoutButtons();
}

//==============================================================================
AlertWithProgressBar::AlertWithProgressBar (juce::String alertTitle, double& progress)
    : AlertComponentBase (std::move (alertTitle), {}),
      progressBar (std::make_unique<juce::ProgressBar> (progress))
{
    addAndMakeVisible (*progressBar);
}

void AlertWithProgressBar::resized()
{
    const auto w = getWidth();
    // The full height serves as the base height, because this alert has an empty message and so
    // asks for no extra height.
    const auto h = getHeight();
    const auto x = juce::jmin (w, juce::roundToInt (0.2 * w));

    progressBar->setBounds (x, juce::roundToInt (0.6 * h), juce::jmin (w - x, juce::roundToInt (0.6 * w)),
                            h - juce::jmin (h, juce::roundToInt (0.85 * h)));
}

//==============================================================================
AlertWithThread::AlertWithThread (juce::String alertTitle, Job jobToRun, std::function<void()> whenFinished)
    : AlertWithProgressBar (std::move (alertTitle), shown),
      juce::Thread ("BV_AlertWithThread"),
      job (std::move (jobToRun)),
      onFinished (std::move (whenFinished))
{
}

AlertWithThread::~AlertWithThread()
{
    // Stopped first, so that no further tick can run the completion callback.
    stopTimer();

    // The library jobs check shouldExit between files, so this is prompt;
    // a worker killed mid-file could leave a half-written patch or cache
    // file, or a lock held inside the C library.
    signalThreadShouldExit();
    // The wait has no time limit and blocks the calling thread. It has to end before the members
    // go, since the worker still uses job and the reported progress.
    waitForThreadToExit (-1);
}

void AlertWithThread::start()
{
    listeners.call ([this] (Listener& l) { l.alertThreadStarted (this); });
    // The worker starts before the timer because a tick that finds no running thread takes the job
    // as finished.
    startThread();
    startTimer (100);
}

void AlertWithThread::setProgress (double progress)
{
    // Relaxed order is enough because the number stands alone; no other data is handed over with
    // it.
    reported.store (progress, std::memory_order_relaxed);
}

void AlertWithThread::run()
{
    // With an empty job the worker returns at once, and a following tick closes the alert.
    if (job)
        job (this);
}

void AlertWithThread::timerCallback()
{
    // The bar reads a plain double, so the value is copied on the message thread instead of being
    // written by the job.
    shown = reported.load (std::memory_order_relaxed);

    if (isThreadRunning())
        return;

    // Stopped before the completion runs, so that a message loop started inside it cannot run it a
    // second time.
    stopTimer();
    waitForThreadToExit (-1); // it has returned already

    // The completion may take the whole editor down, this alert with it.
    const juce::Component::SafePointer<AlertComponentBase> alive (this);

    if (onFinished)
        onFinished();

    // Told last, because the manager answers by taking the alert off the screen.
    if (alive != nullptr)
        listeners.call ([this] (Listener& l) { l.alertThreadFinished (this); });
}
} // namespace brenvo::gui
