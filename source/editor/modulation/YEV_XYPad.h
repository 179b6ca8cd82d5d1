#pragma once

#include <functional>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  YEV_XYPad: a field with one round handle that sets two parameters at
    once, the handle's horizontal position the x parameter and its vertical
    position the y parameter (up is larger).

    The oscillator and filter sections own one each ("Osc Pad X"/"Osc Pad Y",
    "Filter Pad X"/"Filter Pad Y"), the arpeggiator panel one on "Gen Arp
    Length Ratio"/"Gen Arp Intensity", and the Time panel one per tap on the
    tap's delay time and level. All of these parameters have linear ranges,
    so the normalised values written here and the range values read back by
    the listeners describe the same position.

    A press anywhere in the field, on the handle or beside it, goes through
    one routine: a new undo transaction, the change gestures of x and then
    y, the jump of the handle to the press (beside the handle only), then
    the drag. So a drag is one undo step and one host gesture per parameter,
    and the host never sees a change outside a gesture. While dragging, the
    pad ignores changes from elsewhere (automation, MIDI learn); on release
    it puts the handle where the parameters now are, which for a stepped
    parameter is the step it stored.

    The handle's centre keeps `margin` from every edge, so the field's
    usable area is (w - 28) x (h - 28). Message thread only: changes made on
    other threads arrive through the asynchronous listeners.
*/
class YEV_XYPad : public juce::Component,
                  public YEV_ThemeManager::Listener
{
public:
    /** The handle: draws a ring and, while pressed, drags itself inside
        the pad. */
    class ControlPoint : public juce::Component
    {
    public:
        ControlPoint (YEV_XYPad& owner, juce::UndoManager* undoManager, juce::RangedAudioParameter* xParameter,
                      juce::RangedAudioParameter* yParameter);

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        /** Called with the handle's new top-left after every move. */
        std::function<void (float, float)> onMove;

        bool isDragging() const noexcept { return ! notDragging; }
        juce::Colour getColour() const noexcept { return colour; }
        void setColour (juce::Colour newColour);

    private:
        friend class YEV_XYPad;

        /** The one press routine: transaction, gestures, optional jump of
            the centre to `jumpTo` (pad coordinates), start of the drag. A
            second press while a drag runs changes nothing. */
        void beginDrag (const juce::MouseEvent& e, std::optional<juce::Point<int>> jumpTo);
        void continueDrag (const juce::MouseEvent& e);
        void endDrag();

        YEV_XYPad& pad;
        juce::UndoManager* undoManager;
        juce::ComponentBoundsConstrainer constrainer;
        juce::ComponentDragger dragger;
        juce::RangedAudioParameter* xParameter;
        juce::RangedAudioParameter* yParameter;
        bool notDragging = true;
        juce::Colour colour;

        JUCE_DECLARE_NON_COPYABLE (ControlPoint)
    };

    YEV_XYPad (juce::AudioProcessorValueTreeState& state, const juce::String& xParameterID,
               const juce::String& yParameterID);
    ~YEV_XYPad() override;

    /** Follows these two parameters from now on and reads their ranges. */
    void setParameters (const juce::String& xParameterID, const juce::String& yParameterID);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged (int theme) override;

    /** Puts the handle where the current values say. */
    void updatePointPosition();

    static constexpr int handleSize = 28;
    static constexpr int margin = handleSize / 2;

    ControlPoint& getControlPoint() noexcept { return point; }
    juce::Point<float> getHandleCentre() const noexcept { return centre; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    float getCurrentX() const noexcept { return currentX; }
    float getCurrentY() const noexcept { return currentY; }

private:
    /** The move callback: the handle's top-left to values, written to both
        parameters. */
    void handleMoved (float left, float top);

    /** The current values, re-read from the parameters. */
    void readCurrentValues();

    ControlPoint point;
    juce::AudioProcessorValueTreeState& state;
    juce::String xID, yID;
    brenvo::AsyncAudioParameterListener xListener, yListener;
    juce::Point<float> centre;
    float currentX = 0.0f, currentY = 0.0f;
    float xStart = 0.0f, xEnd = 1.0f, yStart = 0.0f, yEnd = 1.0f;
    juce::Colour backgroundColour { 0x19383C3Fu };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_XYPad)
};
