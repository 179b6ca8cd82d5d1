#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "midi/bv_MidiCCManager.h"

/*  brenvo::gui::MidiMappable_GUI_Base: MIDI learn for any control.

    A control derives from this next to its juce::Component base and passes
    itself in. Its component name (the parameter ID) is the key of its
    mapping in the MIDI CC manager, read afresh at every notification, so
    renaming the control changes its key.

    While the manager learns, an invisible overlay covers the control and
    takes its clicks: a click makes the control the learn target (its
    number turns blue), a double click removes its mapping. The control
    paints the box with the mapped number itself, through paintOverlay, at
    the end of its own painting.

    Message thread only: the manager notifies its listeners there.
*/
namespace brenvo::gui
{
class MidiMappable_GUI_Base : public juce::ComponentListener,
                              public brenvo::MidiCCManager::Listener
{
public:
    /** Covers the control while learning and turns clicks into learn
        actions. Paints nothing. */
    class Overlay : public juce::Component
    {
    public:
        explicit Overlay (MidiMappable_GUI_Base& ownerMixin);

        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;

        MidiMappable_GUI_Base* const owner;
        bool isLearnTarget = false;
        float boxOpacity = 0.5f;

    private:
        JUCE_DECLARE_NON_COPYABLE (Overlay)
    };

    static constexpr juce::uint32 boxColour = 0xFF808080;
    static constexpr juce::uint32 targetTextColour = 0xFF0000FF;
    static constexpr juce::uint32 textColour = 0xFFFFFFFF;

    explicit MidiMappable_GUI_Base (juce::Component& controlComponent);
    ~MidiMappable_GUI_Base() override;

    /** Listens to the manager (null detaches) and shows its mapping for this
        control and its learn state. */
    virtual void setMidiCCManager (brenvo::MidiCCManager* manager);

    /** Removes this control's mapping from the manager. */
    virtual void clearMidiMapping();

    /** Draws the grey box with the mapped controller ("--" for none),
        shrinking the text in 0.1 steps until it fits the area's width. */
    virtual void paintOverlay (juce::Graphics& g, juce::Rectangle<float> area, float fontHeight);

    int getMappedCC() const noexcept { return mappedCC; }

    /** The text of the box: the mapped controller, or "--" for none. */
    juce::String getOverlayText() const;
    brenvo::MidiCCManager* getMidiCCManager() const noexcept { return midiCCManager; }
    Overlay& getOverlay() noexcept { return overlay; }

    /** The font height paintOverlay ends up with for the text in that width. */
    static float fittingFontHeight (const juce::String& text, float areaWidth, float fontHeight);

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    void learnModeChanged (bool isLearning) override;
    void learnTargetChanged (const juce::String& id) override;
    void mappingChanged (const juce::String& id, int cc) override;
    void mappingAdded (const juce::String& id, int cc) override;
    void mappingRemoved (const juce::String& id) override;

protected:
    bool isThisControl (const juce::String& id) const { return id == control.getName(); }

    int mappedCC = -1;
    juce::Component& control;
    brenvo::MidiCCManager* midiCCManager = nullptr;
    Overlay overlay;

private:
    JUCE_DECLARE_NON_COPYABLE (MidiMappable_GUI_Base)
};
} // namespace brenvo::gui
