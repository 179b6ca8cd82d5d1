#pragma once

#include "ksv/browser/bv_TextBar.h"

/*  brenvo::ksv::ListHeader: the title strip above a browser list. Its
    title is centred, or, with the search bar shown (the patch list's
    header), indented on the left with the search field in the middle half.
    Message thread only. */
namespace brenvo::ksv
{
class ListHeader : public GUI_Base,
                   public juce::Component
{
public:
    explicit ListHeader (const juce::String& titleText);

    bool showSearchBar = false;
    SearchBar searchBar;
    juce::String title;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ListHeader)
};
} // namespace brenvo::ksv
