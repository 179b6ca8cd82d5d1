#include "gui/bv_AlertComponents.h"

#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_GlobalLookAndFeel.h"

namespace brenvo::gui
{
AlertComponentBase::AlertComponentBase (juce::String alertTitle, juce::String alertMessage)
    : title (std::move (alertTitle)), message (std::move (alertMessage))
{
}

void AlertComponentBase::paint (juce::Graphics& g)
{
    if (lookAndFeel == nullptr)
        return;

    juce::Rectangle<int> titleArea, messageArea;
    lookAndFeel->drawAlertComponent (g, getLocalBounds(), title, messageInView ? juce::String() : message, titleArea,
                                     messageArea);
}

void AlertComponentBase::setAlertLookAndFeel (GlobalLookAndFeel* newLookAndFeel)
{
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

            if (alive != nullptr)
                setVisible (false);
        };
    }
}

void AlertWithButtons::resized()
{
    layoutButtons();
    updateMessageView();
}

void AlertWithButtons::updateMessageView()
{
    const auto bounds = getLocalBounds();
    const auto area = GlobalLookAndFeel::getAlertMessageArea (bounds);
    const auto font = GlobalLookAndFeel::getAlertMessageFont (bounds);

    // The drawn message takes at most six lines; a longer one scrolls.
    juce::AttributedString text (message);
    text.setFont (font);
    text.setJustification (juce::Justification::centred);
    juce::TextLayout layout;
    layout.createLayout (text, (float) juce::jmax (1, area.getWidth()));
    const auto fits = layout.getNumLines() <= 6 && layout.getHeight() <= (float) area.getHeight();

    if (fits || area.isEmpty())
    {
        if (messageView != nullptr)
            messageView->setVisible (false);

        messageInView = false;
        return;
    }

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
        addChildComponent (*messageView);
    }

    messageView->setFont (font);
    messageView->setText (message, false);
    messageView->setBounds (area);
    messageView->setVisible (true);
    messageInView = true;
}

void AlertWithButtons::layoutButtons()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto n = buttons.size();

    const auto slot = juce::roundToInt (0.175 * w);
    const auto inset = juce::roundToInt (0.025 * w);
    const auto buttonWidth = juce::jmax (0, (int) (0.175 * w) - 2 * inset);
    const auto buttonHeight = juce::jmax (0, (int) (0.15 * h));
    const auto y = juce::roundToInt (0.8 * h);
    auto x = juce::jmin (w, juce::roundToInt ((0.5 - 0.0875 * n) * w));

    for (auto* button : buttons)
    {
        button->setBounds (x + inset, y, buttonWidth, buttonHeight);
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

void AlertWithTextbox::paint (juce::Graphics& g)
{
    if (lookAndFeel == nullptr)
        return;

    juce::Rectangle<int> titleArea, messageArea;
    lookAndFeel->drawAlertComponentWithTextbox (g, getLocalBounds(), title, message, titleArea, messageArea);
}

void AlertWithTextbox::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto x = juce::jmin (w, juce::roundToInt (0.2 * w));
    const auto height = h - juce::jmin (h, juce::roundToInt (0.85 * h));

    textEditor->setBounds (x, juce::roundToInt (0.55 * h), juce::jmin (w - x, juce::roundToInt (0.6 * w)), height);

    // Text typed later takes the editor's font, text already there is redone.
    const auto font = makeFont ("Sintony", juce::jmax (0.1f, (float) height * 0.5f));
    textEditor->setFont (font);
    textEditor->applyFontToAllText (font);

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
    stopTimer();

    // The library jobs check shouldExit between files, so this is prompt;
    // a worker killed mid-file could leave a half-written patch or cache
    // file, or a lock held inside the C library.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void AlertWithThread::start()
{
    listeners.call ([this] (Listener& l) { l.alertThreadStarted (this); });
    startThread();
    startTimer (100);
}

void AlertWithThread::setProgress (double progress)
{
    reported.store (progress, std::memory_order_relaxed);
}

void AlertWithThread::run()
{
    if (job)
        job (this);
}

void AlertWithThread::timerCallback()
{
    shown = reported.load (std::memory_order_relaxed);

    if (isThreadRunning())
        return;

    stopTimer();
    waitForThreadToExit (-1); // it has returned already

    // The completion may take the whole editor down, this alert with it.
    const juce::Component::SafePointer<AlertComponentBase> alive (this);

    if (onFinished)
        onFinished();

    if (alive != nullptr)
        listeners.call ([this] (Listener& l) { l.alertThreadFinished (this); });
}
} // namespace brenvo::gui
