#pragma once

#include <array>

#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_InfoLabel.h"

/*  brenvo::ksv::MetadataDisplay: the panel at the browser's top right that
    describes the selected patch: name, author, the first line of its notes
    and up to 20 tags in one row.

    It listens to the metadata library: an entry becoming "selected" is
    shown; after removals from the library (libraryChanged) the shown patch
    is shown again as the library now holds it, or cleared when it went. While the
    mouse rests on the notes and their first line is wider than its label,
    the whole notes are shown in a larger label over the tag area. Tags that
    do not fit the row are moved out of sight; the row never wraps. Nothing
    is written back.

    Message thread only.
*/
namespace brenvo::ksv
{
class MetadataDisplay : public GUI_Base,
                        public juce::Component,
                        public MDL_Manager::Listener
{
public:
    static constexpr int numTagLabels = 20;

    explicit MetadataDisplay (MDL_Manager* library);
    ~MetadataDisplay() override;

    /** Shows the entry when it is the selected one. */
    void entryPropertyChanged (juce::ValueTree& entry) override;
    /** Entries were removed: the display is cleared. */
    void libraryChanged (juce::ValueTree& entry) override;

    void showEntry (const juce::ValueTree& entry);
    void clearDisplay();

    /** After a font-scale change: fonts again, repaint, lay out. */
    void refreshLabels();

    void lookAndFeelSet() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    UnderlinedLabel nameTitle;
    InfoLabel nameValue;
    UnderlinedLabel authorTitle;
    InfoLabel authorValue;
    UnderlinedLabel notesTitle;
    InfoLabel notesValue;
    InfoLabel notesPopup;
    UnderlinedLabel tagsTitle;
    std::array<InfoLabel, numTagLabels> tagLabels;

private:
    void setNotesText (const juce::String& notes);
    void setTags (const juce::StringArray& texts);
    void showNotesPopup (bool hovering);
    void layOutTags();
    void applyFonts();

    MDL_Manager* library = nullptr;
    /** The file of the entry shown, empty while nothing is. */
    juce::String shownPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetadataDisplay)
};
} // namespace brenvo::ksv
