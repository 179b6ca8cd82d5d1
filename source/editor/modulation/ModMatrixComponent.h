#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/ModMatrixRow.h"
#include "ksv/bv_PatchManager.h"

class PluginProcessor;

namespace plugin
{
class Parameters;
}

/*  ModMatrixComponent: the modulation matrix, a scrolling list with one
    ModMatrixRow per parameter that has matrix modulation (slots 0-12), plus
    the selected parameter's row.

    It follows the editor's selection ("selectedParamId" of the instance
    settings) through the modulation page, which calls removeUnmodulatedRows
    and selectRow; a click on a row's background writes that key. At least
    one row exists at all times ("Filter B Frequency" when nothing is
    modulated). After every patch change it shows what it would show if it
    were opened afresh on that patch (the rows it has are reused), and it
    follows "mpe" of the user settings (the release-velocity and timbre
    columns).

    Only IDs of real parameters ever make a row: an ID from the settings that
    names no parameter selects nothing.

    Message thread only; amounts are written through the parameters'
    undoable mapping edits, which the audio thread reads.
*/
class ModMatrixComponent : public juce::Component,
                           public juce::ValueTree::Listener,
                           public brenvo::ksv::PatchManager::Listener,
                           public ModMatrixRow::Listener,
                           public YEV_ThemeManager::Listener
{
public:
    /** The row shown while no parameter is modulated. */
    static inline const juce::String defaultParameterID { "Filter B Frequency" };
    static constexpr int bottomMargin = 16;

    class Listener
    {
    public:
        virtual void rowSelected (ModMatrixRow* row) = 0;

    protected:
        ~Listener() = default;
    };

    ModMatrixComponent (juce::UndoManager* undoManager, plugin::Parameters& parameters,
                        juce::ValueTree& instanceSettings, juce::ValueTree& userSettings, PluginProcessor& processor,
                        YEV_ThemeManager& themeManager);
    ~ModMatrixComponent() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Keeps the rows of modulated parameters, adds one for every other
        modulated parameter (layout order), and selects the last row. */
    void rebuildRows();

    /** With two rows or more: every row whose parameter has no matrix
        modulation goes (its modulation is cleared), but one row stays. */
    void removeUnmodulatedRows();

    /** Selects the row of the parameter, reusing an unmodulated last row or
        appending one; an ID that names no parameter changes nothing. */
    void selectRow (const juce::String& parameterID);

    /** The row named by the ID, made (appended) when there is none; null for
        an ID that names no parameter. */
    ModMatrixRow* findOrCreateRow (const juce::String& parameterID, bool selected);

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void patchChanged (brenvo::ksv::PatchManager* manager) override;
    void rowSelectionChanged (ModMatrixRow* row, bool isSelected) override;
    void rowRemoved (ModMatrixRow* row) override;
    void themeChanged (int theme) override;

    int getNumRows() const noexcept { return rows.size(); }
    ModMatrixRow* getRow (int index) const noexcept { return rows[index]; }
    ModMatrixRow* getSelectedRow() const noexcept { return selectedRow.getComponent(); }
    ModMatrixRow* findRow (const juce::String& parameterID) const;
    bool isMpeMode() const noexcept { return mpeMode; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

private:
    void setMpeMode (bool mpe);
    void layoutRows();
    int indexOfName (const juce::String& name) const;

    /** A new row for the parameter, not yet in the list; null for an ID that
        names no parameter. */
    std::unique_ptr<ModMatrixRow> makeRow (const juce::String& parameterID, bool selected);

    /** Exactly these rows, in this order, keeping or rebinding the rows
        there are and making only the ones missing. */
    void showRows (const juce::StringArray& parameterIDs);

    /** After a patch change: the rows, the view and the selection that a
        matrix opened afresh on the patch shows. */
    void showCurrentPatch();

    juce::UndoManager* undoManager;
    YEV_ThemeManager& themeManager;
    juce::ValueTree& instanceSettings;
    juce::ValueTree& userSettings;
    plugin::Parameters& parameters;
    brenvo::ksv::PatchManager& patchManager;
    bool mpeMode = false;

    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<ModMatrixRow> rows;
    juce::Component::SafePointer<ModMatrixRow> selectedRow;
    juce::ListenerList<Listener> listeners;

    juce::Colour accentColour { 0xFFE0A84D }, textColour { 0xFFA8AFB2 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixComponent)
};
