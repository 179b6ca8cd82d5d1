#include "editor/PatchBrowser.h"

#include "gui/bv_AlertManager.h"
#include "ksv/bv_PatchManager.h"

namespace plugin::components
{
namespace
{
    constexpr int bottomBarHeight = 60;
    const juce::Colour surface { 0xFF1F201F };
    const juce::Colour barColour { 0xFF2B2B2B };
    const juce::Colour textColour { 0xFFE8E2D8 };
} // namespace

PatchBrowser::BottomBar::BottomBar()
{
    addAndMakeVisible (initPatchButton);
    addAndMakeVisible (closeButton);
}

void PatchBrowser::BottomBar::resized()
{
    auto area = getLocalBounds().reduced (12, 10);
    closeButton.setBounds (area.removeFromRight (120));
    area.removeFromRight (12);
    initPatchButton.setBounds (area.removeFromRight (120));
}

PatchBrowser::PatchBrowser (brenvo::ksv::PatchManager& manager, int) : patchManager (manager)
{
    setOpaque (true);
    addAndMakeVisible (library);
    addAndMakeVisible (bottomBar);

    // Left alone by the header, the bar's buttons act as the browser's own.
    bottomBar.closeButton.onClick = [this] { setVisible (false); };
}

PatchBrowser::~PatchBrowser() = default;

void PatchBrowser::showSaveMenu()
{
    ++calls.showSaveMenu;
    saveMenuVisible = true;
    repaint();
}

void PatchBrowser::hideSaveMenu()
{
    ++calls.hideSaveMenu;
    saveMenuVisible = false;
    repaint();
}

void PatchBrowser::doQuickSave()
{
    ++calls.quickSave;
}

bool PatchBrowser::loadInitPatch()
{
    ++calls.loadInitPatch;
    return initPatchResult;
}

void PatchBrowser::setPatchFavState (bool favourite, juce::ValueTree entry)
{
    ++calls.setPatchFavState;
    calls.lastFavourite = favourite;
    calls.lastFavouriteEntry = entry;
}

void PatchBrowser::setFontScale (float scale)
{
    ++calls.setFontScale;
    fontScale = scale;
    repaint();
}

void PatchBrowser::setBrowserTransform (juce::AffineTransform transform)
{
    ++calls.setBrowserTransform;
    browserTransform = transform;
}

void PatchBrowser::setAlertManager (std::shared_ptr<brenvo::gui::AlertManager> manager)
{
    alertManager = std::move (manager);
}

void PatchBrowser::paint (juce::Graphics& g)
{
    g.fillAll (surface);
    g.setColour (barColour);
    g.fillRect (bottomBar.getBounds());

    g.setColour (textColour.withAlpha (0.5f));
    g.setFont (juce::Font (28.0f * fontScale));
    g.drawText (saveMenuVisible ? "Save Patch" : "Patches", library.getBounds(), juce::Justification::centred);
}

void PatchBrowser::resized()
{
    auto area = getLocalBounds();
    bottomBar.setBounds (area.removeFromBottom (bottomBarHeight));
    library.setBounds (area);
}
} // namespace plugin::components
