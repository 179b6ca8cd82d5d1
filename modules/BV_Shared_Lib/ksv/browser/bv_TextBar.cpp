#include "ksv/browser/bv_TextBar.h"

#include <BinaryData.h>

namespace brenvo::ksv
{
TextBar::TextBar() : juce::TextEditor ({}, 0)
{
    setMultiLine (true, true);
    setIndents (10, 4);
    onReturnKey = [this] { giveAwayKeyboardFocus(); };
    onEscapeKey = [this] { giveAwayKeyboardFocus(); };
    onTextChange = [this] { handleTextChange(); };
    setCaretVisible (false);

    // juce::TextEditor keeps its text in a juce::Value. setText stores the
    // new text there and queues the value's change notice; typed edits
    // update that value only while something else shares it. When the
    // queued notice arrives, the editor, seeing the value shared for the
    // moment of the notice, puts the stored text back: an edit typed before
    // the notice (right after the form filled or cleared a field, or right
    // after the limit cut the text) was replaced by the older text. Sharing
    // the value for the bar's lifetime makes every edit store its text at
    // once, so a late notice finds the current text and changes nothing.
    textValueShare.referTo (getTextValue());
}

void TextBar::focusGained (FocusChangeType cause)
{
    setCaretVisible (true);
    juce::TextEditor::focusGained (cause);
}

void TextBar::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    setCaretVisible (false);
}

void TextBar::setPlaceholder (const juce::String& text)
{
    placeholder = " " + text;
    repaint();
}

void TextBar::handleTextChange()
{
    applyFontToAllText (getFont());
    textIsEmpty = getText().isEmpty();
    repaint();

    if (maxLength > 0 && getTotalNumChars() > maxLength)
    {
        // The shortened text comes back through this handler.
        setText (getText().substring (0, maxLength), true);
        return;
    }

    if (onTextChanged)
        onTextChanged();
}

void TextBar::lookAndFeelSet()
{
    if (lnf != nullptr)
        applyFontToAllText (lnf->getTextFont());
}

void TextBar::paintBackground (juce::Graphics& g, int limit)
{
    if (lnf != nullptr)
        lnf->drawTextBarBackground (g, *this, getLocalBounds(), textIsEmpty, placeholder, limit);
    else
        juce::TextEditor::paint (g);
}

void TextBar::paint (juce::Graphics& g)
{
    paintBackground (g, maxLength);
}

//==============================================================================
SearchBar::SearchBar()
    : clearButton (BinaryData::close_svg, (size_t) BinaryData::close_svgSize, "Clear Text"),
      optionsButton (BinaryData::hamburger_svg, (size_t) BinaryData::hamburger_svgSize, "Search Options")
{
    addAndMakeVisible (clearButton);
    addAndMakeVisible (optionsButton);

    optionsPopup.owner = this;
    optionsPopup.menu.addItem (byName, "Name", true, false);
    optionsPopup.menu.addItem (byAuthor, "Author", true, false);
    optionsPopup.menu.addItem (byNotes, "Notes", true, false);
    renumberPopupItems (optionsPopup.menu);

    maxLength = searchLimit;

    clearButton.onClick = [this] { setText ({}, true); };
    optionsButton.onClick = [this] {
        optionsPopup.showPopupMenu ([this] (int result) {
            optionsPopup.tickedItemId = result;

            if (onSearchOptionChosen)
                onSearchOptionChosen (result);
        });
    };
}

SearchBar::~SearchBar()
{
    optionsPopup.menu.setLookAndFeel (nullptr);
}

void SearchBar::paint (juce::Graphics& g)
{
    paintBackground (g, 0);
}

void SearchBar::resized()
{
    juce::TextEditor::resized();

    const auto W = getWidth();
    const auto H = getHeight();
    const auto y0 = juce::roundToInt (0.2f * (float) H);
    const auto h0 = juce::jmax (0, H - 2 * y0);
    const auto x = juce::jmin (W, juce::roundToInt (0.7f * (float) W));
    clearButton.setBounds (x, y0, juce::jmin (W - x, juce::roundToInt (0.15f * (float) W)), h0);

    const auto dx = juce::roundToInt (0.03f * (float) W);
    const auto dy = juce::roundToInt (0.03f * (float) H);
    const auto left = clearButton.getRight() + dx;
    const auto width = juce::jmax (0, juce::jmin (W - clearButton.getRight(), juce::roundToInt (0.15f * (float) W)) - 2 * dx);
    optionsButton.setBounds (left, y0 + dy, width, juce::jmax (0, h0 - 2 * dy));
}
} // namespace brenvo::ksv
