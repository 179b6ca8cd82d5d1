#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

/*  A face that draws each character from its primary face and takes only the
    characters the primary lacks from a second face. Lato, which carries most
    of the editor's text, has no musical or arrow symbols, and JUCE's FreeType
    faces draw a missing character as the face's own box instead of asking
    another face, so a "♪" in a patch name would show as a box.

    Both faces are JUCE's outline faces, whose glyph numbers are the
    characters themselves, so a glyph number means the same character in
    either face and only the choice of face has to be remembered. Runs of
    characters from one face are measured together so the primary keeps its
    kerning. Whether the primary lacks a character is found once, by
    comparing its outline with the box it draws for a code point no font
    carries.

    Used from any thread that draws text (the choices are cached under a
    lock).
*/
namespace brenvo::gui
{
class FallbackTypeface : public juce::Typeface
{
public:
    FallbackTypeface (juce::Typeface::Ptr primary, juce::Typeface::Ptr fallback);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

    /** True when the primary face lacks the character and the fallback has it. */
    bool drawsFromFallback (juce::juce_wchar character);

private:
    juce::Typeface& faceFor (juce::juce_wchar character) { return drawsFromFallback (character) ? *fallback : *primary; }

    juce::Typeface::Ptr primary, fallback;
    juce::Path primaryBox, fallbackBox;
    juce::CriticalSection lock;
    std::unordered_map<juce::juce_wchar, bool> fromFallback;
};
} // namespace brenvo::gui
