/*
 * Joins two typefaces into one by choosing a face for each character. The constructor records the
 * box each face draws for a missing character, and drawsFromFallback compares outlines with those
 * boxes and remembers the answer. Measuring splits the text into runs of one face and joins their
 * offsets, while the outline and edge table calls forward a single glyph to the face chosen for
 * it.
 */
#include "gui/bv_FallbackTypeface.h"

namespace brenvo::gui
{
namespace
{
// A private-use code point of the last plane: no face we ship carries it, so
// asking for it gives the face's missing-character box.
constexpr juce::juce_wchar noSuchCharacter = 0x10FFFD;

juce::Path outlineOf (juce::Typeface& face, juce::juce_wchar character)
{
    juce::Path path;
    face.getOutlineForGlyph ((int) character, path);
    return path;
}

juce::Path boxOf (juce::Typeface& face)
{
    // Outline faces create a glyph only when its position is first asked for.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString (noSuchCharacter), glyphs, offsets);
    return outlineOf (face, noSuchCharacter);
}

bool lacks (juce::Typeface& face, const juce::Path& box, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    // With an empty box there is nothing to compare with, so the face counts as having every
    // character.
    return ! box.isEmpty() && outlineOf (face, character) == box;
}
} // namespace

// The base class is initialised before the members, so name and style are read before primaryFace
// is moved from. Neither face may be null.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryFace, juce::Typeface::Ptr fallbackFace)
    : juce::Typeface (primaryFace->getName(), primaryFace->getStyle()),
      primary (std::move (primaryFace)),
      fallback (std::move (fallbackFace))
{
    primaryBox = boxOf (*primary);
    fallbackBox = boxOf (*fallback);
}

float FallbackTypeface::getAscent() const { return primary->getAscent(); }
float FallbackTypeface::getDescent() const { return primary->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return primary->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const { return primary->isHinted(); }

bool FallbackTypeface::drawsFromFallback (juce::juce_wchar character)
{
    // Plain ASCII is all in the primary: spare the common case the lookup.
    if (character < 0x80)
        return false;

    // Held through the lookup and the insertion, so two threads cannot change the map at once.
    const juce::ScopedLock sl (lock);

    if (const auto found = fromFallback.find (character); found != fromFallback.end())
        return found->second;

    // A character that both faces lack stays with the primary and shows its box.
    const auto useFallback = lacks (*primary, primaryBox, character) && ! lacks (*fallback, fallbackBox, character);
    fromFallback.emplace (character, useFallback);
    return useFallback;
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // The offsets begin with 0, so empty text has width 0.
    return offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // There is one offset more than there are glyphs: the last is the end of the text.
    xOffsets.add (0.0f);
    float x = 0.0f;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        // One run of characters from the same face.
        const auto start = t;
        auto& face = faceFor (*t);

        // The first step is unconditional, so each run holds at least one character and the outer
        // loop ends.
        do
            ++t;
        while (! t.isEmpty() && &faceFor (*t) == &face);

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        face.getGlyphPositions (juce::String (start, t), runGlyphs, runOffsets);

        glyphs.addArray (runGlyphs);

        // A run's offsets start again at 0, which is where the previous run ended, so index 0 is
        // skipped and the rest are shifted. Runs of {0, 5, 11} and {0, 7} give 0, 5, 11, 18.
        for (int i = 1; i < runOffsets.size(); ++i)
            xOffsets.add (x + runOffsets[i]);

        x += runOffsets.getLast();
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // The glyph number is read as the character itself, so the face is chosen by the same cached
    // answer as in measuring.
    return faceFor ((juce::juce_wchar) glyphNumber).getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    return faceFor ((juce::juce_wchar) glyphNumber).getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
} // namespace brenvo::gui
