/*
 * Fills a panel of labels from a library entry and arranges them by fractions of the panel's size.
 * Selection changes and library removals both end in showEntry, which sets the texts, remembers
 * the entry's path and rechecks the notes popup; a removal that took the shown entry clears the
 * panel instead. Tag positions depend on text and font, so layOutTags has to run after either
 * changes, not only on a resize. The popup and the tags share one area, and showNotesPopup
 * switches between them.
 */
#include "bv_MetadataDisplay.h"

#include "ksv/bv_KsvIDs.h"

namespace brenvo::ksv
{
namespace
{
    int nint (double x)
    {
        return juce::roundToInt (x);
    }

    /** Takes up to `wanted` pixels from what is left of a height. */
    int take (int& left, int wanted)
    {
        // Never hands out more than is left: with 10 left and 25 wanted it returns 10, and later
        // calls get 0. A negative wish also gives 0.
        const auto taken = juce::jlimit (0, juce::jmax (0, left), wanted);
        left -= taken;
        return taken;
    }
} // namespace

MetadataDisplay::MetadataDisplay (MDL_Manager* metadataLibrary) : library (metadataLibrary)
{
    if (library != nullptr)
        library->addListener (this);

    nameTitle.setText ("Patch Name", juce::dontSendNotification);
    authorTitle.setText ("Patch Author", juce::dontSendNotification);
    notesTitle.setText ("Patch Notes", juce::dontSendNotification);
    tagsTitle.setText ("Patch Tags", juce::dontSendNotification);

    notesValue.onMouseEnter = [this] { showNotesPopup (true); };
    notesValue.onMouseExit = [this] { showNotesPopup (false); };
    notesValue.hoverCallbacksEnabled = true;

    // The popup opens over the notes label. If it took the mouse, the label would see the mouse
    // leave and close the popup while the pointer still rested there.
    notesPopup.setInterceptsMouseClicks (false, false);
    notesPopup.multiLine = true;
    notesPopup.setJustificationType (juce::Justification::topLeft);

    for (auto* label : { (juce::Component*) &nameTitle, (juce::Component*) &nameValue, (juce::Component*) &authorTitle,
                         (juce::Component*) &authorValue, (juce::Component*) &notesTitle, (juce::Component*) &notesValue })
        addAndMakeVisible (label);

    // Added hidden; showNotesPopup alone makes it visible. The tags title and tags are added later
    // and so lie in front of it, which is why they are hidden while it shows.
    addChildComponent (notesPopup);
    addAndMakeVisible (tagsTitle);

    for (auto& tag : tagLabels)
        addAndMakeVisible (tag);
}

MetadataDisplay::~MetadataDisplay()
{
    if (library != nullptr)
        library->removeListener (this);
}

void MetadataDisplay::entryPropertyChanged (juce::ValueTree& entry)
{
    if ((bool) entry.getProperty (IDs::selected, false))
        showEntry (entry);
}

void MetadataDisplay::libraryChanged (juce::ValueTree&)
{
    // Removing other patches (deleting another collection) leaves the
    // loaded patch as it was: it stays described while it is in the library.
    const auto shown = library != nullptr && shownPath.isNotEmpty() ? library->findEntry (shownPath) : juce::ValueTree();

    // The entry is shown afresh from the library's tree rather than left alone, so the labels
    // match what the library now holds. An empty shownPath gives an invalid tree and ends in the
    // clearing below.
    if (shown.isValid())
    {
        showEntry (shown);
        return;
    }

    clearDisplay();
    // clearDisplay leaves the path alone; without this the next removal would look the vanished
    // entry up again.
    shownPath.clear();
}

void MetadataDisplay::showEntry (const juce::ValueTree& entry)
{
    // Every field is set once, to the entry's text or empty: what the next
    // patch shares with this one is neither redrawn nor laid out again.
    shownPath = entry[IDs::path].toString();

    nameValue.setText (entry[IDs::name].toString(), juce::sendNotification);
    authorValue.setText (entry[IDs::author].toString(), juce::sendNotification);

    const auto notes = entry[IDs::notes].toString();
    setNotesText (notes);
    notesPopup.setText (notes, juce::dontSendNotification);

    juce::StringArray tags;
    // Up to 22 texts are gathered: these two, then "types0" to "types9" and "timbres0" to
    // "timbres9" where present. The order decides which survive, since setTags uses only the first
    // 20 and the row cuts from its end.
    tags.add (entry[IDs::category].toString());
    tags.add (entry[IDs::types].toString());

    for (const auto* prefix : { "types", "timbres" })
        for (int i = 0; i < 10; ++i)
            if (const juce::Identifier key (prefix + juce::String (i)); entry.hasProperty (key))
                tags.add (entry[key].toString());

    setTags (tags);
    // The mouse may already rest on the notes while the patch changes, in which case no enter or
    // exit call comes; the new text decides anew whether the popup is needed.
    showNotesPopup (notesValue.isMouseOver());
}

void MetadataDisplay::clearDisplay()
{
    nameValue.setText ({}, juce::sendNotification);
    authorValue.setText ({}, juce::sendNotification);
    setNotesText ({});

    for (auto& tag : tagLabels)
        tag.setText ({}, juce::dontSendNotification);

    layOutTags();
}

void MetadataDisplay::setNotesText (const juce::String& notes)
{
    juce::StringArray lines;
    // Only the first line goes into the small label; the popup gets the full text from showEntry.
    lines.addLines (notes);
    notesValue.setText (lines.isEmpty() ? juce::String() : lines[0], juce::dontSendNotification);
}

void MetadataDisplay::setTags (const juce::StringArray& texts)
{
    // Every label is written, those beyond the texts with an empty string, so a patch with fewer
    // tags keeps none of the last one's. Commas go before trimming: "Bass ," becomes "Bass".
    for (int i = 0; i < numTagLabels; ++i)
        tagLabels[(size_t) i].setText (i < texts.size() ? texts[i].removeCharacters (",").trim() : juce::String(),
                                       juce::dontSendNotification);

    layOutTags();
}

void MetadataDisplay::showNotesPopup (bool hovering)
{
    if (lnf == nullptr)
        return;

    const auto textWidth = notesValue.getDrawnTextWidth();
    const auto available = (float) (notesValue.getWidth() - notesValue.getBorderSize().getRight());
    const auto show = hovering && textWidth > available;

    notesPopup.setVisible (show);
    notesValue.backgroundOnly = show;
    notesValue.repaint();
    tagsTitle.setVisible (! show);

    for (auto& tag : tagLabels)
        tag.setVisible (! show);
}

void MetadataDisplay::refreshLabels()
{
    applyFonts();

    for (auto* child : getChildren())
        child->repaint();

    // A font change leaves the panel's size alone, so JUCE would not call this by itself. It comes
    // after applyFonts because the tag widths are measured in the new font.
    resized();
}

void MetadataDisplay::applyFonts()
{
    if (lnf == nullptr)
        return;

    for (auto* title : { &nameTitle, &authorTitle, &notesTitle, &tagsTitle })
        title->setFont (lnf->getHeaderFont());

    for (auto* value : { &nameValue, &authorValue, &notesValue, &notesPopup })
        value->setFont (lnf->getTextFont());

    for (auto& tag : tagLabels)
        tag.setFont (lnf->getTextFont());
}

void MetadataDisplay::lookAndFeelSet()
{
    applyFonts();
    resized();
}

void MetadataDisplay::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::ResizableWindow::backgroundColourId));
    g.fillRect (getLocalBounds().expanded (1));
}

void MetadataDisplay::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto c = nint (0.3 * W);

    // Left column: name and author, heights taken in order from H.
    {
        // The gap comes out of the column's 30 percent: a width of 400 gives a column of 120, a
        // gap of 10 and labels 110 wide.
        const auto g = juce::jmin (juce::jmin (W, c), nint (0.025 * W));
        const auto a = juce::jmin (W, c) - g;
        auto left = H;
        auto y = 0;

        const auto place = [&] (juce::Component* label, int wanted)
        {
            const auto height = take (left, wanted);
            if (label != nullptr)
                label->setBounds (g, y, a, height);
            y += height;
        };

        place (&nameTitle, juce::jmin (H, nint (0.2 * H)));
        place (&nameValue, nint (0.25 * H));
        // No label, only a gap that moves y on. At a height of 100 the four labels start at 0, 20,
        // 50 and 70.
        place (nullptr, nint (0.05 * H));
        place (&authorTitle, nint (0.2 * H));
        place (&authorValue, nint (0.25 * H));
    }

    // Right part: notes and the tags title.
    {
        const auto x = juce::jmin (W, c);
        const auto d = c / 2;
        // Half a column stays free at the right, and the titles give up as much again. At a width
        // of 400, x is 120, the notes are 220 wide and the titles 160. The inner jmin calls keep
        // the widths from going negative in a tiny panel.
        const auto width = W - x - juce::jmin (W - x, d);
        const auto titleWidth = width - juce::jmin (width, d);
        const auto titleHeight = juce::jmin (H, nint (0.2 * H));

        notesValue.setBounds (x, nint (0.2 * H), width, nint (0.25 * H));
        notesPopup.setBounds (x, nint (0.1 * H), width, nint (0.95 * H));
        notesTitle.setBounds (x, 0, titleWidth, titleHeight);

        const auto tagsTitleY = titleHeight + juce::jmin (H - titleHeight, nint (0.3 * H));
        tagsTitle.setBounds (x, tagsTitleY, titleWidth, juce::jlimit (0, juce::jmax (0, H - tagsTitleY), nint (0.2 * H)));
    }

    layOutTags();
}

void MetadataDisplay::layOutTags()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto y = nint (0.7 * H);
    const auto height = nint (0.25 * H);
    auto x = nint (0.3 * W);
    auto fits = true;

    for (auto& tag : tagLabels)
    {
        const auto width = tag.getBarWidth() + 10;
        // Once one tag fails, all later ones fail too, even if narrower, so the row never skips a
        // tag. At a width of 400 the row starts at 120: tags of 100 and 160 reach 380, the next of
        // 70 would reach 450 and ends the row.
        fits = fits && x + width <= W;

        if (fits)
        {
            tag.setBounds (x, y, width, height);
            x += width;
        }
        else
        {
            // Moved outside the panel rather than hidden, because showNotesPopup sets the
            // visibility of all tags together and would bring a hidden one back.
            tag.setBounds (2 * W, 2 * H, 0, 0);
        }
    }
}
} // namespace brenvo::ksv
