#pragma once

#include <memory>

#include "editor/LookAndFeel.h"
#include "editor/PatchBrowser.h"
#include "editor/PluginFrame.h"
#include "editor/ThemeAssets.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/YEV_ThemeManager.h"
#include "gui/bv_AlertManager.h"
#include "gui/bv_TranslucentOverlay.h"

class PluginProcessor;

/*  plugin::panels::PluginPanel: the editor's root component, in design
    units (2600 wide, 1204 or 1928 high); the editor scales it to the window.

    It owns what the whole editor shares: the alert manager (shared with the
    frame, the footer and the browser), the theme manager and a look for the
    alerts; and its four large children, bottom first: the instrument page,
    the frame with header and footer, an overlay that dims the page while
    the browser shows ("isBrowserVisible"), and the patch browser.

    The theme manager and the alert look are declared before the browser,
    frame and page: members go in reverse order, so both outlive every
    component that unregisters from them or draws with them while it is
    destroyed. The destructor still empties the theme manager first, so no
    themed component is told anything while the editor comes down.

    Message thread only.
*/
namespace plugin::panels
{
class PluginPanel : public juce::Component,
                    public juce::ValueTree::Listener
{
public:
    static constexpr float overlayOpacity = 0.4f;
    /** The browser takes this share of the page area's width and height. */
    static constexpr float browserShare = 0.9f;

    /** Builds the editor's components and themes them once, in the stored
        theme and with the images for that many device pixels per design
        unit (ThemeAssets.h), so the first images loaded are the ones shown. */
    explicit PluginPanel (PluginProcessor& processor, float pixelsPerDesignUnit = 1.0f);
    ~PluginPanel() override;

    void resized() override;

    /** "isBrowserVisible" of the instance settings shows or hides the overlay. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Tells every themed component when the theme changed; always shows
        the page background of the theme that fits the page's layout (full
        when extended, cropped when collapsed). */
    void applyTheme (int theme);

    /** Shows the background image that fits the page's current layout; only
        that one is held, the other is loaded when the layout changes. */
    void showPageBackground();

    /** The editor's device pixels per design unit: when they call for the
        other set of images, every themed component is told the theme again
        and loads it. */
    void setPixelScale (float pixelsPerDesignUnit);

    /** The set of archive images the themed components load (ThemeAssets.h). */
    ImageDetail getImageDetail() const noexcept { return imageDetail; }

    /** Loads the other set of images; for tests comparing the two. */
    void setImageDetail (ImageDetail detail);

    /** The area between header and footer, in the panel's units. */
    juce::Rectangle<int> getPageArea();

    std::shared_ptr<brenvo::gui::AlertManager> getAlertManager() const { return alertManager; }
    YEV_ThemeManager& getThemeManager() noexcept { return themeManager; }
    plugin::components::PatchBrowser& getBrowser() noexcept { return browser; }
    plugin::components::PluginFrame& getFrame() noexcept { return frame; }
    brenvo::gui::TranslucentOverlay& getOverlay() noexcept { return overlay; }
    YEV_GUI_V2& getPage() noexcept { return page; }

    /** The page backgrounds' names in the theme folders: [0] full, [1] cropped. */
    static const juce::String backgroundNames[2];

private:
    PluginProcessor& processor;
    juce::ValueTree* userSettingsTree;
    juce::ValueTree* instanceSettingsTree;
    std::shared_ptr<brenvo::gui::AlertManager> alertManager;
    LookAndFeel alertLookAndFeel;
    YEV_ThemeManager themeManager;
    ImageDetail imageDetail = ImageDetail::full;
    plugin::components::PatchBrowser browser;
    brenvo::gui::TranslucentOverlay overlay;
    plugin::components::PluginFrame frame;
    YEV_GUI_V2 page;

    JUCE_DECLARE_NON_COPYABLE (PluginPanel)
};
} // namespace plugin::panels
