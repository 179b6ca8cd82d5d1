#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ksv/browser/bv_TransformablePopup.h"

/*  The parts of the patch browser that do not depend on its panel types:
    the border lines, the logo picture, the popup item height the browser
    transform gives, the metadata writer behind the favourite, alpha and
    metadata edits, and the browser's own texts. The browser template
    (bv_PatchBrowser.h) uses them. Message thread only.
*/
namespace brenvo::ksv
{
/** Two accent lines across the browser: under the top area and over the
    bottom bar. Takes no clicks. */
class PatchBrowserBorder : public juce::Component
{
public:
    PatchBrowserBorder() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override;
};

namespace PatchBrowserTexts
{
    inline const juce::String initPatchMissing {
        "Could not find Init patch in the factory directory. Please make sure your chosen factory directory "
        "includes the Init patch. If you are unsure, please contact support."
    };
    inline const juce::String patchUnreadable { "Could not load patch file. Please contact support." };
    inline const juce::String patchNotWritten { "Could not write the patch file. The patch was not changed." };
} // namespace PatchBrowserTexts

/** The browser logo: a 400 x 152 picture with transparency, compiled into
    the program, loaded through the image cache. */
juce::Image getPatchBrowserLogo();

/** Item height of a browser popup under the transform: the y of the point
    (50, 50) under it, times the owner's font scale when the owner is a
    browser component with a look. */
float getPopupItemHeight (const juce::AffineTransform& transform, const TransformablePopup& popup);

/** Sets the popup's item height from the transform (see above). */
void applyBrowserTransform (TransformablePopup& popup, const juce::AffineTransform& transform);

/** Writes one metadata change into a patch file: the file is read, the
    change applied to the "metadata" of that copy, and the copy written by
    the writer (which writes beside the file and renames over it). The file
    is never deleted first. */
struct PatchMetadataWriter
{
    using Writer = std::function<bool (const juce::ValueTree& patch, const juce::File& file)>;
    using Change = std::function<void (juce::ValueTree&)>;

    enum class Result
    {
        missing,     // no file at the path: nothing to do
        unreadable,  // the file is not a readable patch
        notWritten,  // the writer failed; the file is as it was
        written
    };

    static Result write (const juce::File& file, const Change& change, const Writer& writer);
};
} // namespace brenvo::ksv
