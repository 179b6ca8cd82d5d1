#pragma once

#include <atomic>
#include <map>
#include <set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_TooltipClient.h"
#include "utilities/bv_Timer.h"

/*  brenvo::gui::TooltipHandler: the value tips of one editor page.

    The handler listens to every mouse event below its root component. A
    press on a control that is a TooltipClient shows the tip at once and
    keeps it up while the value is dragged; releasing starts the time-out;
    a press anywhere else (outside the tip) hides it. A tip shown without a
    button held starts its time-out 200 ms later.

    The tip is also an entry field: a click into it opens a text editor, and
    a typed value that reads as a number (with "/", "d" and "t" allowed for
    note lengths such as 1/4d) is handed to the client. While the entry is
    open, or the pointer rests on the tip, the tip does not time out.

    The tip is a child of the root, kept wholly inside it. Its look comes
    from the look-and-feel through Tip::LookAndFeelMethods.

    A visible tip of a parameter follows the parameter: a wheel step, an
    undo or automation changes its text as they change the control (never
    while its entry is open).

    Message thread only, except the parameter's change callback, which only
    posts the update to the message thread; the current client is an atomic
    only so that it can be read without surprises from any callback.
*/
namespace brenvo::gui
{
class TooltipHandler : public juce::MouseListener,
                       public juce::Timer,
                       public TooltipClient::Listener,
                       private juce::AudioProcessorParameter::Listener,
                       private juce::AsyncUpdater
{
public:
    /** The tip component: a rounded background and one editable label. */
    class Tip : public juce::Component,
                public juce::ComponentListener
    {
    public:
        /** Implemented by the look-and-feel that draws the tip. */
        class LookAndFeelMethods
        {
        public:
            virtual ~LookAndFeelMethods() = default;
            virtual void drawTipBackground (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) = 0;
            virtual int getTipHeight() = 0;
        };

        /** Used while the look-and-feel does not implement the methods. */
        static constexpr int fallbackTipHeight = 24;

        Tip();

        void resized() override;
        void paint (juce::Graphics& g) override;
        void lookAndFeelChanged() override;

        /** A tip added to its root takes the root's look at once. */
        void parentHierarchyChanged() override;

        /** The root moved or was resized: the label's font follows the tip's height. */
        void componentMovedOrResized (juce::Component& root, bool wasMoved, bool wasResized) override;

        int getTipHeight();
        void updateFontHeight();

        juce::Label label;

    private:
        JUCE_DECLARE_NON_COPYABLE (Tip)
    };

    explicit TooltipHandler (juce::Component* rootComponent);
    ~TooltipHandler() override;

    /** Registers every client below the root that has a tip. */
    void registerAllClients();
    void registerClient (TooltipClient* client);

    virtual void showTip (TooltipClient* client);
    virtual void hideTip();

    void setTimeout (int milliseconds) { timeoutMs = milliseconds; }
    int getTimeout() const noexcept { return timeoutMs; }

    TooltipClient* getCurrentClient() const noexcept { return currentClient.load(); }

    /** The clients filed under a parameter ID or client name. */
    std::vector<TooltipClient*> getClients (const juce::String& key) const;

    Tip& getTip() noexcept { return tip; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void tooltipClientBeingDeleted (TooltipClient* client) override;

    static constexpr int showDelayMs = 200;

    /** The timer that starts the time-out of a tip shown without a button. */
    juce::Timer& getShowTimer() noexcept { return showTimer; }

    /** Whether the pointer is over the tip or its entry. */
    bool isPointerOverTip() const;

protected:
    /** The time-out: hides the tip unless its entry is open or the pointer
        rests on it. */
    void timerCallback() override;

    /** The event component as a client that has a tip, else null. */
    static TooltipClient* clientOf (const juce::MouseEvent& e);

    /** Listens to the client's destruction (once). */
    void watch (TooltipClient* client);

    bool isInsideTip (const juce::Component* component) const;

    juce::Component::SafePointer<juce::Component> root;

private:
    void pressed (const juce::MouseEvent& e);
    void applyTypedValue();

    /** Puts the tip where the client wants it, sized for the text. */
    void placeTip (TooltipClient& client, const juce::String& text);

    /** Listens to the parameter of the client the tip is shown for. */
    void follow (juce::AudioProcessorParameter* parameter);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    std::atomic<TooltipClient*> currentClient { nullptr };
    std::map<juce::String, std::vector<TooltipClient*>> clients;
    Tip tip;
    brenvo::Timer showTimer;
    std::atomic<bool> mouseIsDown { false }; // a button is down on a client
    int minimumTipWidth = 45;
    int timeoutMs = 2000;
    juce::ComponentBoundsConstrainer constrainer;

    // Every client whose destruction the handler listens to: the registered
    // ones and any other client a tip was shown for.
    std::set<TooltipClient*> watchedClients;

    juce::AudioProcessorParameter* followedParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TooltipHandler)
};
} // namespace brenvo::gui
