#include <gtest/gtest.h>

#include <memory>

#include "editor/YEV_TooltipClient.h"
#include "editor/YEV_TooltipHandler.h"
#include "support/ControlTestProcessor.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

using namespace yev::test;
using brenvo::gui::TooltipHandler;

namespace
{
constexpr int tipHeight = 30;
const juce::Colour tipBackground { 0xFF2B2B2B };
const juce::Colour tipText { 0xFFE8E2D8 };

/** The tip's look for these tests; the product's own comes with its
    look-and-feel. */
struct TipLookAndFeel : juce::LookAndFeel_V4, TooltipHandler::Tip::LookAndFeelMethods
{
    TipLookAndFeel() { setColour (juce::TooltipWindow::textColourId, tipText); }

    void drawTipBackground (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) override
    {
        g.setColour (tipBackground);
        g.fillRoundedRectangle (area, cornerSize);
    }

    int getTipHeight() override { return tipHeight; }
};

/** A parameter knob as the controls build it: a slider that is a tooltip
    client pointed at its parameter. */
struct TipKnob : juce::Slider, brenvo::gui::TooltipClient
{
    TipKnob (juce::RangedAudioParameter& p)
        : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
          brenvo::gui::TooltipClient (static_cast<juce::Slider&> (*this)),
          attachment (p, *this)
    {
        setName (p.getParameterID());
        parameter = &p;
    }

    juce::SliderParameterAttachment attachment;
};

/** An icon with a tip of its own text. */
struct IconButton : juce::Component, YEV_TooltipClient
{
    IconButton() : YEV_TooltipClient (static_cast<juce::Component&> (*this)) { setTooltipText ("Randomise"); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

struct Page : juce::Component
{
    explicit Page (ControlTestProcessor& processor)
        : gain (processor.parameter ("Gain")),
          delayTime (processor.parameter ("Delay Time")),
          corner (processor.parameter ("Filter A Q 3"))
    {
        setLookAndFeel (&lookAndFeel);

        for (juce::Component* c : std::initializer_list<juce::Component*> { &gain, &delayTime, &corner, &icon, &blank })
            addAndMakeVisible (c);

        gain.setBounds (20, 20, 60, 60);
        delayTime.setBounds (100, 20, 60, 60);
        icon.setBounds (180, 20, 40, 40);
        blank.setBounds (20, 200, 100, 60);
        corner.setBounds (370, 280, 30, 20);
        setSize (400, 300);

        handler = std::make_unique<YEV_TooltipHandler> (this);
        handler->registerAllClients();
    }

    ~Page() override
    {
        handler.reset();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1F201F)); }

    TooltipHandler::Tip& tip() { return handler->getTip(); }
    juce::String tipText() { return tip().label.getText(); }

    TipLookAndFeel lookAndFeel;
    TipKnob gain, delayTime, corner;
    IconButton icon;
    juce::Component blank;
    std::unique_ptr<YEV_TooltipHandler> handler;
};

float valueOf (juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

class Tooltips : public WindowedContentTest<Page>
{
protected:
    void SetUp() override
    {
        if (hasTestDisplay())
            show (processor);
    }

    /** Opens the tip's text entry and types the text, then presses Enter. */
    void typeIntoTip (const juce::String& text)
    {
        host->click (content->tip().label);
        ASSERT_TRUE (content->tip().label.isBeingEdited());
        host->pressKey (juce::KeyPress (juce::KeyPress::backspaceKey)); // the whole text is selected
        host->type (text);
        pressEnter();
    }

    /** The editor hands Enter on through a posted message. */
    void pressEnter()
    {
        host->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (runMessagesUntil ([&] { return ! content->tip().label.isBeingEdited(); }, 3000));
    }

    ControlTestProcessor processor;
};
} // namespace

//==============================================================================
TEST_F (Tooltips, TypedValuesPassTheNumberCheckAndSetTheParameterInOneGesture)
{
    YEV_REQUIRE_TEST_DISPLAY();
    content->handler->setTimeout (60000);

    struct Case
    {
        juce::String typed, id;
        bool accepted;
        float value;             // when accepted
        juce::String handedOver; // the text the parameter was asked to read
    };

    const std::vector<Case> cases {
        { "-12.5", "Gain", true, -12.5f, "-12.5" },
        { "1/4d", "Delay Time", true, 0.75f, "1/4d" },
        { "6dB", "Gain", true, 6.0f, "6d" },
        { "  3  ", "Gain", true, 3.0f, "3" },
        { "abc", "Gain", false, 0.0f, {} },
        { "", "Gain", false, 0.0f, {} },
        { "12 dB", "Gain", false, 0.0f, {} },
        { "1/4d", "Gain", true, 1.0f, "1/4d" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("typed \"" + c.typed + "\" into " + c.id);
        auto& parameter = processor.parameter (c.id);
        auto& knob = c.id == "Gain" ? content->gain : content->delayTime;

        parameter.setValueNotifyingHost (parameter.getDefaultValue());
        host->click (knob);
        ASSERT_TRUE (content->tip().isVisible());
        ASSERT_EQ (content->handler->getCurrentClient(), &knob);

        const auto before = valueOf (parameter);
        ControlTestProcessor::GestureCounter gestures;
        parameter.addListener (&gestures);
        typeIntoTip (c.typed);
        parameter.removeListener (&gestures);

        if (c.accepted)
        {
            EXPECT_NEAR (valueOf (parameter), c.value, 1.0e-4f);
            EXPECT_EQ (gestures.begins, 1);
            EXPECT_EQ (gestures.ends, 1);
            EXPECT_EQ (gestures.insideGesture, gestures.valueChanges);
            EXPECT_EQ (content->tipText(), knob.getTooltipText()) << "the tip shows the new value";

            if (c.id == "Delay Time")
            {
                EXPECT_EQ (processor.lastDelayTimeText(), c.handedOver);
            }
        }
        else
        {
            EXPECT_EQ (valueOf (parameter), before);
            EXPECT_EQ (gestures.begins + gestures.ends + gestures.valueChanges, 0);
            EXPECT_EQ (content->tipText(), c.typed) << "the typed text stays until the tip is shown again";
        }
    }
}

TEST_F (Tooltips, ATipNearTheEdgeIsMovedInsideTheRootAndIsNeverNarrowerThan45)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Case
    {
        juce::String name;
        brenvo::gui::TooltipClient* client;
    };

    content->icon.setTooltipText ("Randomise the whole pattern");
    content->icon.setBounds (360, 10, 40, 40);

    const std::vector<Case> cases {
        { "short text at the bottom-right corner", &content->corner },
        { "long text at the right edge", &content->icon },
        { "short text in the open", &content->gain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        content->handler->showTip (c.client);
        const auto bounds = content->tip().getBounds();
        const auto text = c.client->getTooltipText();
        const auto textWidth = std::ceil (content->tip().label.getFont().getStringWidthFloat (text));

        EXPECT_EQ (content->tipText(), text);
        EXPECT_EQ (bounds.getWidth(), std::max (45, juce::roundToInt (textWidth * 1.2f)));
        EXPECT_GE (bounds.getWidth(), 45);
        EXPECT_EQ (bounds.getHeight(), tipHeight);
        EXPECT_TRUE (content->getLocalBounds().contains (bounds)) << bounds.toString();
    }

    // Pushed back from the right and bottom edges, not shrunk.
    content->handler->showTip (&content->corner);
    EXPECT_EQ (content->tip().getBounds(), juce::Rectangle<int> (400 - 45, 300 - tipHeight, 45, tipHeight));

    // In the open the tip sits 40 px right of and below the control's centre.
    content->handler->showTip (&content->gain);
    EXPECT_EQ (content->tip().getPosition(), juce::Point<int> (20 + 30 + 40, 20 + 30 + 40));

    const auto picture = takeSnapshot (*content);
    EXPECT_TRUE (hasColourAt (picture, content->tip().getBounds().getCentre().translated (0, tipHeight / 2 - 2), tipBackground, 2));
    EXPECT_GT (picture.countColour (content->tip().getBounds(), tipText, 60), 5);
    picture.save (currentSuiteName(), "tip", "dark");
}

TEST_F (Tooltips, PressDragAndReleaseKeepTheTipAndStartTheTimeOutOnlyOnRelease)
{
    YEV_REQUIRE_TEST_DISPLAY();
    content->handler->setTimeout (300);
    auto& knob = content->gain;
    const auto centre = WindowHost::centreOf (knob);

    host->mouseDown (knob, centre);
    EXPECT_TRUE (content->tip().isVisible());
    EXPECT_FALSE (content->handler->isTimerRunning());

    juce::StringArray texts;

    for (int step = 1; step <= 6; ++step)
    {
        host->mouseDrag (knob, centre.translated (0.0f, -8.0f * (float) step));
        EXPECT_TRUE (content->tip().isVisible());
        EXPECT_EQ (content->tipText(), knob.getTooltipText()) << "the tip follows the value";
        texts.addIfNotAlreadyThere (content->tipText());
    }

    EXPECT_GT (texts.size(), 3);

    // Held longer than the time-out and the show delay: nothing starts.
    flushMessages (700);
    EXPECT_TRUE (content->tip().isVisible());
    EXPECT_FALSE (content->handler->isTimerRunning());

    host->mouseUp (knob, centre.translated (0.0f, -48.0f));
    EXPECT_TRUE (content->handler->isTimerRunning());
    EXPECT_EQ (content->handler->getTimerInterval(), 300);
    EXPECT_TRUE (runMessagesUntil ([&] { return ! content->tip().isVisible(); }, 3000));
}

TEST_F (Tooltips, TypingKeepsTheTipOpenAndAValidValueRestartsTheTimeOut)
{
    YEV_REQUIRE_TEST_DISPLAY();
    content->handler->setTimeout (300);

    host->click (content->gain);
    host->click (content->tip().label);
    ASSERT_TRUE (content->tip().label.isBeingEdited());

    // Well past the time-out while the entry is open.
    flushMessages (800);
    EXPECT_TRUE (content->tip().isVisible());
    EXPECT_TRUE (content->handler->isTimerRunning()) << "it keeps looking";

    host->pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));
    host->type ("4.5");
    flushMessages (400);
    EXPECT_TRUE (content->tip().isVisible());

    content->handler->stopTimer();
    pressEnter();
    EXPECT_FLOAT_EQ (valueOf (processor.parameter ("Gain")), 4.5f);
    EXPECT_EQ (content->tipText(), "4.5dB");
    EXPECT_TRUE (content->handler->isTimerRunning()) << "restarted by the valid value";

    // While the pointer rests on the tip the time-out lets it be; once the
    // pointer has gone, it hides it.
    flushMessages (800);
    EXPECT_TRUE (content->tip().isVisible());
    host->moveTo (*content, { 2.0f, 2.0f });
    EXPECT_TRUE (runMessagesUntil ([&] { return ! content->tip().isVisible(); }, 3000));
}

TEST_F (Tooltips, APressElsewhereHidesTheTipButAPressIntoItDoesNot)
{
    YEV_REQUIRE_TEST_DISPLAY();
    content->handler->setTimeout (60000);

    host->click (content->gain);
    ASSERT_TRUE (content->tip().isVisible());

    host->click (content->tip().label);
    EXPECT_TRUE (content->tip().isVisible());
    host->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));

    host->click (content->blank);
    EXPECT_FALSE (content->tip().isVisible());
    EXPECT_FALSE (content->handler->isTimerRunning());
}

TEST_F (Tooltips, AClientDestroyedWhileItsTipShowsLeavesNoCurrentClient)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto knob = std::make_unique<TipKnob> (processor.parameter ("Filter B Frequency"));
    content->addAndMakeVisible (*knob);
    knob->setBounds (250, 100, 60, 60);
    content->handler->registerClient (knob.get());
    ASSERT_EQ (content->handler->getClients ("Filter B Frequency").size(), 1u);

    host->click (*knob);
    ASSERT_EQ (content->handler->getCurrentClient(), knob.get());
    knob.reset();
    EXPECT_EQ (content->handler->getCurrentClient(), nullptr);
    EXPECT_TRUE (content->handler->getClients ("Filter B Frequency").empty());

    // Also a client shown by hover only, never registered.
    auto icon = std::make_unique<IconButton>();
    content->addAndMakeVisible (*icon);
    icon->setBounds (250, 100, 40, 40);
    host->moveTo (*icon);
    ASSERT_TRUE (runMessagesUntil ([&] { return content->handler->getCurrentClient() == icon.get(); }, 3000));
    icon.reset();
    EXPECT_EQ (content->handler->getCurrentClient(), nullptr);

    // And one destroyed before its hover delay has passed.
    icon = std::make_unique<IconButton>();
    content->addAndMakeVisible (*icon);
    icon->setBounds (250, 100, 40, 40);
    host->moveTo (content->blank);
    content->handler->hideTip();
    host->moveTo (*icon);
    icon.reset();
    flushMessages (700);
    EXPECT_EQ (content->handler->getCurrentClient(), nullptr);
}

TEST_F (Tooltips, Hovering500MillisecondsShowsTheTipAndLeavingHidesIt)
{
    YEV_REQUIRE_TEST_DISPLAY();
    content->handler->setTimeout (60000);

    // The pointer's arrival schedules the tip on the hover timer, and the
    // tip waits for that timer. The delay is checked on the timer itself:
    // a clock read by the test says less. The hover starts inside the move,
    // before the move returns; and the framework's timer thread charges a
    // timer started between two of its passes with the time since the
    // earlier one, so on a busy machine a 500 ms timer can fire tens of
    // milliseconds early by any clock the test reads.
    host->moveTo (content->icon);
    auto& hover = content->handler->getHoverTimer();
    ASSERT_TRUE (hover.isTimerRunning());
    EXPECT_EQ (hover.getTimerInterval(), 500);
    EXPECT_FALSE (content->tip().isVisible());

    bool shownBeforeTheDelay = false;
    ASSERT_TRUE (runMessagesUntil ([&]
    {
        const auto visible = content->tip().isVisible();
        shownBeforeTheDelay = shownBeforeTheDelay || (visible && hover.isTimerRunning());
        return visible;
    }, 3000));
    EXPECT_FALSE (shownBeforeTheDelay);
    EXPECT_FALSE (hover.isTimerRunning());
    EXPECT_EQ (content->tipText(), "Randomise");

    // Shown without a button: the time-out starts 200 ms later.
    EXPECT_FALSE (content->handler->isTimerRunning());
    ASSERT_TRUE (runMessagesUntil ([&] { return content->handler->isTimerRunning(); }, 3000));

    // Leaving keeps the tip for a moment (the pointer may be on its way to
    // it), then hides it.
    host->moveTo (content->blank);
    EXPECT_TRUE (content->tip().isVisible());
    ASSERT_TRUE (content->handler->getLeaveTimer().isTimerRunning());
    EXPECT_EQ (content->handler->getLeaveTimer().getTimerInterval(), YEV_TooltipHandler::leaveGraceMs);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! content->tip().isVisible(); }, 3000));
    EXPECT_FALSE (content->handler->isTimerRunning());

    // Leaving before the delay has passed: no tip at all.
    host->moveTo (content->icon);
    host->moveTo (content->blank);
    flushMessages (800);
    EXPECT_FALSE (content->tip().isVisible());
}

TEST_F (Tooltips, AKnobsValueShowsOnHoverAndTheVisibleTipFollowsItsParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();
    content->handler->setTimeout (60000);
    auto& gain = content->gain;

    host->moveTo (gain);
    ASSERT_TRUE (content->handler->getHoverTimer().isTimerRunning());
    EXPECT_FALSE (content->tip().isVisible());
    content->handler->getHoverTimer().timerCallback(); // the delay has passed
    ASSERT_TRUE (content->tip().isVisible());
    EXPECT_EQ (content->tipText(), gain.getTooltipText());

    // A change from elsewhere (a host, an undo) reaches the tip on the
    // message thread; a hidden tip is left alone.
    const auto before = content->tipText();
    gain.parameter->setValueNotifyingHost (0.9f);
    ASSERT_NE (gain.getTooltipText(), before);
    EXPECT_TRUE (runMessagesUntil ([&] { return content->tipText() == gain.getTooltipText(); }, 3000));

    content->handler->hideTip();
    gain.parameter->setValueNotifyingHost (0.1f);
    flushMessages();
    EXPECT_NE (content->tipText(), gain.getTooltipText());
    EXPECT_FALSE (content->tip().isVisible());
}

TEST_F (Tooltips, OnlyClientsWithATipAreRegisteredUnderTheirParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();

    EXPECT_EQ (content->handler->getClients ("Gain"), (std::vector<brenvo::gui::TooltipClient*> { &content->gain }));
    EXPECT_EQ (content->handler->getClients ("Delay Time"), (std::vector<brenvo::gui::TooltipClient*> { &content->delayTime }));
    EXPECT_TRUE (content->handler->getClients ("").empty()) << "the icon carries only its own text";

    // The label's font follows the tip height whenever the root is resized.
    content->setSize (420, 320);
    EXPECT_FLOAT_EQ (content->tip().label.getFont().getHeight(), 15.0f);
    EXPECT_EQ (content->tip().label.findColour (juce::Label::textColourId), tipText);
}
