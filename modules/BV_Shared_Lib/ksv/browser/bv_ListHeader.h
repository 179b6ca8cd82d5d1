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

    /** Keeps the title off the buttons that lie over the header's edges:
        it is centred in what is left, and made smaller as far as it must
        to fit there. */
    void setButtonWidths (int left, int right);

    /** Where the title is drawn. */
    juce::Rectangle<int> getTitleArea() const;

private:
    int leftButtons = 0, rightButtons = 0;

    JUCE_DECLARE_NON_COPYABLE (ListHeader)
};
} // namespace brenvo::ksv
