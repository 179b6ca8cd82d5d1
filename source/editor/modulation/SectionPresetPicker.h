#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_IconButton.h"
#include "editor/modulation/PresetMenuLF.h"
#include "editor/modulation/PresetPrompt.h"
#include "ksv/bv_PatchManager.h"

/*  SectionPresetPicker: the strip in a section panel that lists, loads,
    steps through and saves the section's presets. A combo box whose menu
    has one sub-menu per subfolder of the section's preset folder, arrows to
    step through the items with wrap-around, and a save button.

    The members (filter, oscillator, effect, LFO shape) say what a file holds
    and how it is written and applied; this class does the rest:

    - rebuildMenu parses every "*.xml" of every subfolder once (subfolders in
      name order ignoring case, files by full path ignoring case) and keeps
      the trees in the "PresetList" tree: child i belongs to item ID i + 1.
      A file that does not parse, or that the member does not accept, is left
      out and takes no ID. Choosing or stepping to an item reads no file.
    - Saving: savePreset creates the "User" folder when it is missing and
      launches the file chooser prepared by prepareSave; onSaveFileChosen
      turns the chosen file into the target (the member's rule), refuses an
      empty name, asks before replacing an existing file the chooser did not
      ask about, and writes. A failed write shows an error with the full path
      and changes nothing: the old file, the menu and the text stay.
    - After a patch change the combo box shows the default text again and
      stepping starts from no selection.

    The files live in brenvo::platform::sharedProductFolder(). Questions and
    errors go through a PresetPrompt (the editor's alerts by default).

    Message thread only: construction, clicks, menu actions, the chooser's
    answer, patch and theme changes.
*/
class SectionPresetPicker : public juce::Component,
                            public brenvo::ksv::PatchManager::Listener,
                            public YEV_ThemeManager::Listener
{
public:
    /** The member's texts: its folder, the combo box's default text, the
        save dialogue's title and default file name (without ".xml"), the
        names and icons of the save, previous and next buttons. */
    struct Texts
    {
        juce::String folderName, defaultText, dialogueTitle, defaultFileName;
        juce::String saveButton, previousButton, nextButton;
        juce::String saveIcon, previousIcon, nextIcon;
    };

    /** What savePreset hands to the file chooser; folderReady is false when
        the "User" folder could not be created. */
    struct SaveLaunch
    {
        juce::String title;
        juce::File initialFile;
        bool folderReady = false;
    };

    ~SectionPresetPicker() override;

    const Texts& getTexts() const noexcept { return texts; }

    /** The preset folder (under the shared product folder) and its "User" child. */
    juce::File getPresetFolder() const;
    juce::File getSaveFolder() const;

    /** Lists the presets again; `currentFile` (empty: none) is ticked and its
        stored name shown. A missing preset folder leaves everything as it is. */
    void rebuildMenu (const juce::File& currentFile);

    /** -1: previous, +1: next, with wrap-around; nothing without items. */
    void stepPreset (int direction);

    /** The save button: opens the save dialogue prepared by prepareSave
        (save mode, files, asking before an overwrite). */
    void savePreset();

    /** Creates the "User" folder when it is missing; the dialogue's title and
        the first free "<default name>.xml", "<default name>(2).xml", ... of
        that folder. Opens nothing. */
    SaveLaunch prepareSave();

    /** The dialogue's answer; an empty file means cancelled. */
    void onSaveFileChosen (const juce::File& chosen);

    /** Applies a parsed preset tree (a menu item, a step). */
    virtual void loadPreset (const juce::ValueTree& preset) = 0;

    /** Replaces the prompt that shows messages and asks questions. */
    void setPrompt (std::unique_ptr<PresetPrompt> newPrompt);

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    const juce::ValueTree& getPresetList() const noexcept { return presetList; }
    YEV_IconButton& getSaveButton() noexcept { return saveButton; }
    YEV_IconButton& getPreviousButton() noexcept { return previousButton; }
    YEV_IconButton& getNextButton() noexcept { return nextButton; }
    PresetMenuLF& getMenuLookAndFeel() noexcept { return *menuLookAndFeel; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    /** Removes the ten characters a preset file name may not hold:
        \ / : * ? " < > | & */
    static juce::String cleanPresetFileName (const juce::String& name);

    // PatchManager::Listener
    void patchChanged (brenvo::ksv::PatchManager*) override;

    // YEV_ThemeManager::Listener: the colours of the member's table; any theme
    // other than 0 and 1 makes them transparent.
    void themeChanged (int theme) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The drawn width of the previous and next arrows. */
    static constexpr int arrowWidth = 16;

protected:
    /** menuLookAndFeel: the member's own (the effect picker's nested class). */
    SectionPresetPicker (Texts texts, brenvo::ksv::PatchManager& patchManager,
                         std::unique_ptr<PresetMenuLF> menuLookAndFeel, bool effectColours);

    /** The stored name of a preset tree ("presetName"; "name" for shapes). */
    virtual juce::Identifier getNameKey() const;

    /** Whether a parsed tree of a listed folder is offered; all by default. */
    virtual bool accepts (const juce::ValueTree& preset) const;

    /** The file a chosen file is saved as: the chosen name up to its last
        dot, cleaned and trimmed, + ".xml", in the chosen folder. An invalid
        file when the name is empty. */
    virtual juce::File getTargetFor (const juce::File& chosen) const;

    /** Writes the section's current settings to the target; true when the
        whole file is in place. */
    virtual bool writePreset (const juce::File& target) = 0;

    /** The picker's combo box. Its menu opens a sub-menu when the item is
        clicked, too: the framework's menu opens one only when the pointer
        rests on its item, and a click there would do nothing. */
    class PresetComboBox : public juce::ComboBox
    {
    public:
        PresetComboBox();
        ~PresetComboBox() override;

        void showPopup() override;

    private:
        /** Sees every release while this box's menu is open. */
        struct SubMenuOpener : juce::MouseListener
        {
            explicit SubMenuOpener (PresetComboBox& owner) : box (owner) {}
            void mouseUp (const juce::MouseEvent& e) override;
            PresetComboBox& box;
        };

        void stopListening();

        SubMenuOpener opener { *this };
        bool listening = false;
    };

    PresetComboBox comboBox;

private:
    juce::PopupMenu::Item createMenuItem (int itemId, const juce::ValueTree& preset, bool isTicked);
    juce::String getStoredName (const juce::ValueTree& preset) const;
    void writeAndShow (const juce::File& target);
    PresetPrompt& prompt();

    const Texts texts;
    brenvo::ksv::PatchManager& patchManager;
    const bool effectColours;
    juce::ValueTree presetList { "PresetList" };
    YEV_IconButton previousButton, nextButton, saveButton;
    std::unique_ptr<PresetMenuLF> menuLookAndFeel;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<PresetPrompt> presetPrompt;
    juce::Colour fillColour { 0x00000000 };

    JUCE_DECLARE_NON_COPYABLE (SectionPresetPicker)
};
