#pragma once

#include <functional>

#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_IconButton.h"
#include "ksv/browser/bv_TransformablePopup.h"

/*  The browser's text fields.

    brenvo::ksv::TextBar: one text field (save-form fields, add-tag editors)
    on the browser's rounded background, with a placeholder while empty and
    an optional character limit, shown as a counter. The limit is kept by
    cutting the text in the change handler, so pasted text is cut too; the
    owner hears onTextChanged only for text within the limit. Return and
    Escape give the keyboard focus away and insert nothing. The caret
    exists only while the bar has the keyboard focus: a caret blinks on a
    timer of its own, and the browser keeps its bars while it is closed.

    brenvo::ksv::SearchBar: a TextBar of at most 15 characters, without a
    counter, with a clear button and a menu of search options (Name, Author,
    Notes) that remembers the last choice as its tick.

    Message thread only.
*/
namespace brenvo::ksv
{
class TextBar : public GUI_Base,
                public juce::TextEditor
{
public:
    TextBar();
    ~TextBar() override = default;

    /** After each accepted change of the text. */
    std::function<void()> onTextChanged;
    /** Whether the text is empty (the placeholder shows while it is). */
    bool textIsEmpty = true;
    juce::String placeholder;
    /** The character limit; none when 0 or less. */
    int maxLength = 0;

    /** The placeholder, shown with one leading space. */
    void setPlaceholder (const juce::String& text);

    void lookAndFeelSet() override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

protected:
    /** The look's text-bar background, with a counter when limit > 0. */
    void paintBackground (juce::Graphics&, int limit);

private:
    void handleTextChange();

    /** Shares the editor's text value, so that every edit updates it at
        once (see the constructor). */
    juce::Value textValueShare;

    JUCE_DECLARE_NON_COPYABLE (TextBar)
};

//==============================================================================
class SearchBar : public TextBar
{
public:
    enum SearchOption
    {
        byName = 1,
        byAuthor = 2,
        byNotes = 3
    };

    static constexpr int searchLimit = 15;

    SearchBar();
    ~SearchBar() override;

    /** With the option chosen in the menu. */
    std::function<void (int)> onSearchOptionChosen;

    IconButton clearButton;
    IconButton optionsButton;
    TransformablePopup optionsPopup;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE (SearchBar)
};
} // namespace brenvo::ksv
