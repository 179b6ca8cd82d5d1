#pragma once

#include "editor/YEV_KSV_LookAndFeel.h"
#include "ksv/browser/bv_BottomBar.h"
#include "ksv/browser/bv_DirectoryMenu.h"
#include "ksv/browser/bv_MetadataDisplay.h"
#include "ksv/browser/bv_PatchBrowser.h"
#include "ksv/browser/bv_PatchLibrary.h"
#include "ksv/browser/bv_SaveMenu.h"

/*  plugin::components::PatchBrowser: the editor's patch browser.

    The browser library's shell over its own panels, in the product's look
    (the browser look with the orange accent) and framed: a 5-pixel accent
    frame, a 5-pixel black frame, and the panels inside, the top area
    (logo, macro strip, patch details) at most 250 pixels high and the
    bottom bar at most 120.

    The editor's panel builds it for the processor's patch manager, gives
    it the editor's alert manager and transform and places it over the
    page; the header shows and hides it, opens its save form, quick-saves
    through it and replaces the click actions of "Init Patch" and "Close".
    Message thread only.
*/
namespace plugin::components
{
using PatchBrowserBase = brenvo::ksv::PatchBrowser<brenvo::ksv::PatchLibrary, brenvo::ksv::BottomBar,
                                                   brenvo::ksv::MetadataDisplay, brenvo::ksv::DirectoryMenu,
                                                   brenvo::ksv::SaveMenu>;
} // namespace plugin::components

// Built once, in PatchBrowser.cpp.
extern template class brenvo::ksv::PatchBrowser<brenvo::ksv::PatchLibrary, brenvo::ksv::BottomBar,
                                                brenvo::ksv::MetadataDisplay, brenvo::ksv::DirectoryMenu,
                                                brenvo::ksv::SaveMenu>;

namespace plugin::components
{

class PatchBrowser : public PatchBrowserBase
{
public:
    /** The int is not used (the panel passes 4). */
    PatchBrowser (brenvo::ksv::PatchManager& patchManager, int unused);
    ~PatchBrowser() override;

    /** Width of each of the two frames around the panels. */
    static constexpr int frameWidth = 5;

    YEV_KSV_LookAndFeel& getProductLookAndFeel() noexcept { return productLookAndFeel; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    YEV_KSV_LookAndFeel productLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchBrowser)
};
} // namespace plugin::components
