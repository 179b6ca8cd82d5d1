#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  plugin::components::PatchBrowser: the editor's patch browser.

    For now a stand-in with the browser's interface towards the editor: the
    header opens and closes it, switches it between browsing and the save
    form, quick-saves through it, hands it the favourite flag of the current
    patch and its font scale, steps through its patch list and rewires the
    "Init Patch" and "Close" buttons of its bottom bar; the panel places it,
    shares its alert manager with it and gives it the editor's transform.

    It records what it was asked to do and writes no file. Loading the Init
    patch answers what setInitPatchResult chose (true at first). The real
    browser replaces this class in place, keeping these operations.
    Message thread only.
*/
namespace brenvo::gui
{
class AlertManager;
}

namespace brenvo::ksv
{
class PatchManager;
}

namespace plugin::components
{
class PatchBrowser : public juce::Component
{
public:
    /** The browser's list of patches; stepping selects (and so loads) the
        previous or next patch of the list. */
    class PatchLibrary : public juce::Component
    {
    public:
        void selectPreviousPatch() { ++previousSelections; }
        void selectNextPatch() { ++nextSelections; }

        int previousSelections = 0;
        int nextSelections = 0;
    };

    /** The strip along the browser's lower edge. The header replaces the
        click actions of "Init Patch" and "Close". */
    class BottomBar : public juce::Component
    {
    public:
        BottomBar();

        void resized() override;

        juce::TextButton initPatchButton { "Init Patch" };
        juce::TextButton closeButton { "Close" };
    };

    /** What the browser was asked to do, in order of the operations. */
    struct Calls
    {
        int showSaveMenu = 0;
        int hideSaveMenu = 0;
        int quickSave = 0;
        int loadInitPatch = 0;
        int setPatchFavState = 0;
        bool lastFavourite = false;
        juce::ValueTree lastFavouriteEntry;
        int setFontScale = 0;
        int setBrowserTransform = 0;
    };

    /** The int is not used (the panel passes 4). */
    PatchBrowser (brenvo::ksv::PatchManager& patchManager, int unused);
    ~PatchBrowser() override;

    bool isSaveMenuVisible() const noexcept { return saveMenuVisible; }
    void showSaveMenu();
    void hideSaveMenu();

    /** Overwrites the selected patch with the current sound. */
    void doQuickSave();

    /** Selects the Init patch; false when there is none (the browser then
        warns). */
    bool loadInitPatch();

    /** Writes the favourite flag into the entry's patch file and library
        entry; an invalid entry (no library entry for the current patch) is
        the browser's to refuse. */
    void setPatchFavState (bool favourite, juce::ValueTree entry);

    /** 1.0 to 1.5: the browser's fonts and rows grow with it. */
    void setFontScale (float scale);
    float getFontScale() const noexcept { return fontScale; }

    /** The transform the editor scales its panel with. */
    void setBrowserTransform (juce::AffineTransform transform);
    juce::AffineTransform getBrowserTransform() const noexcept { return browserTransform; }

    /** The editor's alert manager, shared with the panel, frame and footer. */
    void setAlertManager (std::shared_ptr<brenvo::gui::AlertManager> manager);
    std::shared_ptr<brenvo::gui::AlertManager> getAlertManager() const { return alertManager; }

    brenvo::ksv::PatchManager& getPatchManager() noexcept { return patchManager; }
    PatchLibrary& getPatchLibrary() noexcept { return library; }
    BottomBar& getBottomBar() noexcept { return bottomBar; }

    /** For tests: what loadInitPatch answers from now on. */
    void setInitPatchResult (bool found) noexcept { initPatchResult = found; }
    const Calls& getCalls() const noexcept { return calls; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    brenvo::ksv::PatchManager& patchManager;
    std::shared_ptr<brenvo::gui::AlertManager> alertManager;
    PatchLibrary library;
    BottomBar bottomBar;
    juce::AffineTransform browserTransform;
    float fontScale = 1.0f;
    bool saveMenuVisible = false;
    bool initPatchResult = true;
    Calls calls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchBrowser)
};
} // namespace plugin::components
