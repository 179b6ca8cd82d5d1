#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_IconButton.h"
#include "editor/modulation/ModMatrixRowSliderLF.h"
#include "gui/bv_TranslucentOverlay.h"
#include "modulation/ModulationMapping.h"
#include "modulation/ModulationSource.h"

class ParameterBase;
class YEV_ThemeManager;

namespace plugin
{
class Parameters;
}

/*  ModMatrixRow: one destination parameter of the modulation matrix, with
    the amounts of the thirteen matrix sources (slots 0-12), a bypass and a
    remove button.

    The row's component name is its parameter's ID. Its sliders follow their
    mappings as mapping listeners (undo, patch loads and the source strips
    reach the row that way) and write through the parameter's undoable
    amount edit: every drag starts a new transaction, so one drag is one undo
    step. The bypass is written directly and is not undoable.

    The remove button removes the row later, from the message queue, so the
    click handler has returned first; a row deleted meanwhile is left alone.
    Rows are built and deleted by ModMatrixComponent. Message thread only.
*/
class ModMatrixRow : public juce::Component
{
public:
    static constexpr int numSliders = 13; // slots 0-12
    static constexpr int rowHeight = 112;
    static constexpr int sliderAreaX = 158;
    static constexpr int columnWidth = 80;

    /** Columns left to right: envelopes, LFOs, noise LFO, mod wheel,
        velocity, timbre, pressure, release velocity, key tracking. */
    static constexpr std::array<int, numSliders> columnOrder { 6, 7, 8, 9, 10, 11, 12, 0, 2, 5, 4, 3, 1 };

    /** Release velocity and timbre have columns only in MPE mode. */
    static bool isMpeOnlySlot (int slot) noexcept { return slot == Modulation::ReleaseVelocitySlot || slot == Modulation::TimbreSlot; }
    static int columnGap (bool mpe) noexcept { return mpe ? 5 : 22; }

    /** The position of a slot's column among the shown ones; -1 when the
        slot has no column in that mode. */
    static int columnIndexOf (int slot, bool mpe) noexcept;

    /** The bounds of a slot's slider in a row of that height (empty when hidden). */
    static juce::Rectangle<int> sliderBounds (int slot, bool mpe, int height);

    using ModMatrixRowSliderLF = ::ModMatrixRowSliderLF;

    //==============================================================================
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rowSelectionChanged (ModMatrixRow* row, bool isSelected) = 0;
        virtual void rowRemoved (ModMatrixRow* row) = 0;
    };

    //==============================================================================
    /** One amount: -1 ... 1, vertical, no text box; relative drags, Shift for
        velocity-sensitive dragging, double-click or Alt-click back to 0. The
        mouse wheel is left to the list, which scrolls. */
    class ModMatrixRowSlider : public juce::Slider, // a juce::SettableTooltipClient too
                               public Modulation::Mapping::Listener
    {
    public:
        ModMatrixRowSlider (ParameterBase* parameter, Modulation::Slot_ID slot, juce::UndoManager* undoManager);
        ~ModMatrixRowSlider() override;

        /** Follows the new parameter's mapping (null: follows none). */
        void attach (ParameterBase* newParameter);
        void detach();

        void modAmountChanged (int slotId, float amount) override;
        void valueChanged() override;

        Modulation::Slot_ID getSlot() const noexcept { return slot; }
        ParameterBase* getParameter() const noexcept { return parameter; }
        bool isAttached() const noexcept { return attached; }

    private:
        ParameterBase* parameter = nullptr;
        const Modulation::Slot_ID slot;
        juce::UndoManager* const undoManager;
        bool attached = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixRowSlider)
    };

    //==============================================================================
    /** A row for an ID that plugin::Parameters knows; an unknown ID leaves the
        row without a parameter (the matrix never builds one). */
    ModMatrixRow (juce::UndoManager* undoManager, YEV_ThemeManager& themeManager, plugin::Parameters& parameters,
                  const juce::String& parameterID, bool selected);
    ~ModMatrixRow() override;

    /** Binds the row to another parameter; false (and nothing changes) for
        an ID that names no parameter. */
    bool setParameter (const juce::String& parameterID);
    ParameterBase* getParameter() const noexcept { return parameter; }

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    void setMpeMode (bool mpe);
    bool isMpeMode() const noexcept { return mpeMode; }

    /** Detaches the sliders, clears the parameter's matrix modulation and
        tells the listeners that the row is to go. */
    void removeRow();
    void detachSliders();
    /** Follows the parameter's mappings again after detachSliders. */
    void attachSliders();
    bool areSlidersAttached() const noexcept;

    /** Bypass toggle (on = modulation active) and overlay from the
        parameter's bypass flag. */
    void refreshBypass();

    void applyTheme (int theme);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    ModMatrixRowSlider& getSlider (int slot) { return *sliders[(size_t) slot]; }
    YEV_IconButton& getRemoveButton() noexcept { return removeButton; }
    YEV_DualIconButton& getBypassButton() noexcept { return bypassButton; }
    brenvo::gui::TranslucentOverlay& getOverlay() noexcept { return overlay; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    ModMatrixRowSliderLF& getSliderLookAndFeel() noexcept { return sliderLookAndFeel; }
    juce::Colour getOutlineColour() const noexcept { return outlineColour; }

private:
    void removeClicked();
    void bypassClicked();

    bool selected = false;
    bool mpeMode = false;
    juce::UndoManager* undoManager;
    YEV_ThemeManager& themeManager;
    plugin::Parameters& parameters;
    ParameterBase* parameter = nullptr;

    YEV_IconButton removeButton { {}, "MMRemove_24x24_svg" };
    YEV_DualIconButton bypassButton { {}, "MMBypassOff_24x26_svg", "MMBypassOn_24x26_svg" };
    brenvo::gui::TranslucentOverlay overlay;
    /** The destination's name: on two lines at its own size when it is
        too long for one. */
    class NameLabel : public juce::Label
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    NameLabel nameLabel;
    ModMatrixRowSliderLF sliderLookAndFeel;
    std::array<std::unique_ptr<ModMatrixRowSlider>, numSliders> sliders;
    juce::Colour outlineColour { 0xFFE0A84D };
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixRow)
};
