#pragma once

#include "gui/bv_GlobalLookAndFeel.h"

/*  brenvo::ksv::LookAndFeel: the patch browser's look-and-feel, the base of
    the product's own look-and-feel.

    For now it is the maker's global look unchanged; the browser's sizes,
    fonts, colours and drawing hooks are added here together with the
    browser itself, so the product look keeps deriving from this one class.
*/
namespace brenvo::ksv
{
class LookAndFeel : public brenvo::gui::GlobalLookAndFeel
{
public:
    LookAndFeel() = default;
    ~LookAndFeel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE (LookAndFeel)
};
} // namespace brenvo::ksv
