/*
 * Builds the editor's large components over the processor, lays them out and keeps their images in
 * step with theme, page layout and pixel scale. applyTheme and setImageDetail both go through the
 * theme manager and end in showPageBackground, which picks the full or the cropped picture. Image
 * loading runs inside a ScopedImageDetail built from imageDetail, so that member must be up to
 * date before the scope opens.
 */
#include "editor/PluginPanel.h"

#include "editor/ThemeAssets.h"
#include "gui/bv_CoveredRepaintFilter.h"
#include "processor/PluginProcessor.h"

namespace plugin::panels
{
const juce::String PluginPanel::backgroundNames[2] { "Backgrounds/MainBackground_2600x1818.png",
                                                     "Backgrounds/MainBackgroundCropped_2600x1092.png" };

// Members are built in the order of their declaration, not of this list: alertManager has to stay
// declared before frame, which takes a share of it here.
PluginPanel::PluginPanel (PluginProcessor& p, float pixelsPerDesignUnit)
    : processor (p),
      userSettingsTree (&p.getUserSettings().getTree()),
      instanceSettingsTree (&p.getInstanceSettings().getTree()),
      alertManager (std::make_shared<brenvo::gui::AlertManager> (this)),
      browser (p.getPatchManager(), 4),
      frame (p, alertManager),
      page (p, themeManager)
{
    overlay.opacity = overlayOpacity;

    instanceSettingsTree->addListener (this);
    userSettingsTree->addListener (this);

    browser.setAlertManager (alertManager);
    alertManager->setLookAndFeel (&alertLookAndFeel);

    // Later children lie on top, so the order of these calls is the stacking order.
    addAndMakeVisible (page);
    addAndMakeVisible (frame);
    addAndMakeVisible (overlay);
    addAndMakeVisible (browser);

    // Controls moved under the open browser are drawn when it closes.
    page.setCachedComponentImage (new brenvo::gui::CoveredRepaintFilter (page, browser));

    overlay.cornerSize = 0.0f;
    overlay.repaint();

    frame.getHeader().setPatchBrowser (&browser);
    frame.getFooter().setMidiCCManager (&processor.getMidiCCManager(), alertManager.get());

    // The stored theme is set before anyone listens, so each image is loaded
    // once, in the set and theme the editor shows.
    imageDetail = imageDetailFor (pixelsPerDesignUnit);
    themeManager.setTheme ((int) p.getUserSettings().getProperty (StateIDs::lightMode));
    // Lives to the end of the constructor, so it covers the image loading that registering the
    // listeners sets off.
    const ScopedImageDetail images (imageDetail);
    themeManager.registerAllListeners (this);
}

PluginPanel::~PluginPanel()
{
    // The trees belong to the processor and outlive the panel, so they must not keep a pointer to
    // it.
    instanceSettingsTree->removeListener (this);
    userSettingsTree->removeListener (this);
    // Another holder can keep the shared manager alive after alertLookAndFeel is gone.
    alertManager->setLookAndFeel (nullptr);
    themeManager.removeAllListeners();
}

// At a height of 1204 with strips of 72 and 40, the page starts at 72 and is 1092 high. In a frame
// too low for both, the header takes its height first: 100 leaves 28 for the footer and 0 for the
// page, never a negative height.
juce::Rectangle<int> PluginPanel::getPageArea()
{
    const auto frameHeight = frame.getHeight();
    const auto headerHeight = juce::jmin (frameHeight, frame.getHeaderHeight());
    const auto footerHeight = juce::jmin (frameHeight - headerHeight, frame.getFooterHeight());
    return { 0, headerHeight, frame.getWidth(), frameHeight - headerHeight - footerHeight };
}

void PluginPanel::resized()
{
    // The frame goes first because getPageArea reads its size.
    frame.setBounds (getLocalBounds());

    const auto area = getPageArea();
    page.setBounds (area);
    overlay.setBounds (area);

    // The sizes are cut to whole units: a page height of 1092 gives 982, and the browser's top is
    // 72 + (1092 - 982) / 2 = 127.
    const auto browserWidth = (int) ((float) area.getWidth() * browserShare);
    const auto browserHeight = (int) ((float) area.getHeight() * browserShare);
    browser.setBounds ((area.getWidth() - browserWidth) / 2, area.getY() + (area.getHeight() - browserHeight) / 2,
                       browserWidth, browserHeight);
}

void PluginPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The panel listens to two trees; the type test keeps the user settings out.
    if (tree.hasType (StateIDs::instanceSettings) && property == StateIDs::isBrowserVisible)
        overlay.setVisible ((bool) tree.getProperty (property));
}

void PluginPanel::applyTheme (int theme)
{
    if (theme != themeManager.getTheme())
    {
        const ScopedImageDetail images (imageDetail);
        themeManager.setTheme (theme);
    }

    showPageBackground();
    repaint();
}

void PluginPanel::showPageBackground()
{
    // The page's extended flag alone decides, so it must be set before this call.
    const auto shown = page.extended ? 0 : 1;

    {
        const ScopedImageDetail images (imageDetail);
        page.backgroundImages[(size_t) shown] = getThemedImage (themeManager.getTheme(), backgroundNames[shown]);
    }

    page.backgroundImages[(size_t) (1 - shown)] = {};
    page.background.setImage (page.backgroundImages[(size_t) shown], juce::RectanglePlacement::centred);
    page.repaint();
}

void PluginPanel::setPixelScale (float pixelsPerDesignUnit)
{
    setImageDetail (imageDetailFor (pixelsPerDesignUnit));
}

void PluginPanel::setImageDetail (ImageDetail detail)
{
    if (detail == imageDetail)
        return;

    // Set first, as the scope below and the one in showPageBackground read it.
    imageDetail = detail;

    {
        const ScopedImageDetail images (imageDetail);
        // Setting the same theme again is deliberate: it makes the listeners reload their images
        // from the new set.
        themeManager.setTheme (themeManager.getTheme());
    }

    showPageBackground();
}
} // namespace plugin::panels
