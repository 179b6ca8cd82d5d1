/*
 * Supplies the browser's line drawing, logo, popup sizing and patch-file metadata edits. The popup
 * height is computed from the transform and then stored in the popup, while a metadata edit runs
 * in memory and reaches the disk through the caller's writer.
 */
#include "ksv/browser/bv_PatchBrowserParts.h"

#include <BinaryData.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LookAndFeel.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_GUI_Base.h"

namespace brenvo::ksv
{
void PatchBrowserBorder::paint (juce::Graphics& g)
{
    g.setColour (getLookAndFeel().findColour (juce::ListBox::outlineColourId));
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.drawLine (0.0f, 0.2f * h, w, 0.2f * h, 2.0f);
    g.drawLine (0.0f, 0.9f * h, w, 0.9f * h, 2.0f);
}

juce::Image getPatchBrowserLogo()
{
    return juce::ImageCache::getFromMemory (BinaryData::BVlogowhiteorangedot_png,
                                            BinaryData::BVlogowhiteorangedot_pngSize);
}

float getPopupItemHeight (const juce::AffineTransform& t, const TransformablePopup& popup)
{
    // A pure scale of 1.2 gives 50 * 0 + 50 * 1.2 + 0 = 60, and a font scale of 1.5 then makes it
    // 90.
    auto height = 50.0f * t.mat10 + 50.0f * t.mat11 + t.mat12;

    if (auto* base = dynamic_cast<GUI_Base*> (popup.owner))
        if (auto* look = base->getBrowserLookAndFeel())
            height *= look->fontScale;

    return height;
}

void applyBrowserTransform (TransformablePopup& popup, const juce::AffineTransform& transform)
{
    popup.itemHeight = getPopupItemHeight (transform, popup);
}

PatchMetadataWriter::Result PatchMetadataWriter::write (const juce::File& file, const Change& change,
                                                        const Writer& writer)
{
    if (! file.existsAsFile())
        return Result::missing;

    auto patch = MDL_Manager::readPatchTree (file);

    if (! MDL_Manager::isPatchRoot (patch))
        return Result::unreadable;

    auto metadata = patch.getChildWithName (IDs::metadata);

    if (! metadata.isValid())
        return Result::unreadable;

    // ValueTree handles share their data, so this edit also changes the patch tree passed to the
    // writer. An empty writer counts as notWritten.
    change (metadata);
    return writer != nullptr && writer (patch, file) ? Result::written : Result::notWritten;
}
} // namespace brenvo::ksv
