/*
 * Checks that a font made by family and style name draws with the face built into the binary, not
 * with one the system or the look-and-feel supplies. Each check sets the font's typeface against
 * the shared one held by EmbeddedFonts and against a second copy loaded straight from the resource
 * data. The default look-and-feel is global state, so the test that swaps it must put it back.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include "gui/bv_EmbeddedFonts.h"

using namespace brenvo::gui;

namespace
{
juce::Typeface::Ptr faceFromResource (FontFace face)
{
    int size = 0;
    // The call writes the length into size, so it must run before size is read. An unknown
    // resource name gives null, passed on as a null face for the callers to test.
    const auto* data = BinaryData::getNamedResource (fontFaceFile (face).resourceName, size);
    return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
}

/** A default look-and-feel that hands out a different face for every font
    made by name. */
struct OtherFaceLookAndFeel : juce::LookAndFeel_V4
{
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override { return faceFromResource (FontFace::serifItalic); }
};

void expectEmbeddedFace (const juce::Font& font, FontFace face, const juce::String& what)
{
    const auto direct = faceFromResource (face);
    // A failed ASSERT returns from this helper only; the caller's loop goes on with its next font.
    ASSERT_NE (direct, nullptr) << what;
    const auto used = font.getTypefacePtr();
    ASSERT_NE (used, nullptr) << what;

    EXPECT_EQ (used.get(), EmbeddedFonts::getInstance().getTypeface (face).get()) << what;
    EXPECT_EQ (used->getName(), direct->getName()) << what;
    EXPECT_EQ (used->getStyle(), direct->getStyle()) << what;
    EXPECT_FLOAT_EQ (used->getAscent(), direct->getAscent()) << what;
    EXPECT_FLOAT_EQ (used->getDescent(), direct->getDescent()) << what;
}
} // namespace

TEST (EmbeddedFonts, EveryRoleGivesItsEmbeddedFaceWhateverTheDefaultLookAndFeel)
{
    OtherFaceLookAndFeel other;

    // The casts give both list entries one pointer type; null stands for JUCE's own default.
    for (auto* lookAndFeel : { (juce::LookAndFeel*) nullptr, (juce::LookAndFeel*) &other })
    {
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);

        for (const auto& role : fontRoles)
        {
            const auto what = juce::String (role.family) + " " + role.style + (lookAndFeel != nullptr ? " (other default)" : "");
            const auto font = makeFont (role.family, 17.0f, role.style);
            EXPECT_FLOAT_EQ (font.getHeight(), 17.0f) << what;
            expectEmbeddedFace (font, role.face, what);
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (EmbeddedFonts, FamiliesAndStylesResolveByTheTable)
{
    struct Case
    {
        const char* family;
        const char* style;
        FontFace face;
    };

    // Lower-case names match too, and an unknown family takes the fallback face even when Bold is
    // asked for.
    const Case cases[] {
        { "Oswald", "Regular", FontFace::sansCondensed },
        { "Oswald", "SemiBold", FontFace::sansCondensedBold },
        { "oswald", "bold", FontFace::sansCondensedBold },
        { "Hikasami", "Regular", FontFace::latoBold },       // the family's only face
        { "Gilroy-Bold", "Regular", FontFace::latoSemibold },
        { "Athelas", "Italic", FontFace::serifItalic },
        { "Some Other Family", "Bold", fallbackFontFace },
    };

    for (const auto& c : cases)
        expectEmbeddedFace (makeFont (c.family, 12.0f, c.style), c.face, juce::String (c.family) + " " + c.style);
}

TEST (EmbeddedFonts, ValueTextIsMeasuredInTheEmbeddedFace)
{
    const juce::String text ("-12.5 dB  440 Hz");
    const auto width = makeFont ("Hitch Grotesk", 14.0f).getStringWidthFloat (text);
    const auto direct = juce::Font (faceFromResource (FontFace::sansCondensed)).withHeight (14.0f).getStringWidthFloat (text);

    // Two widths of zero would also be equal, so a lower bound comes first.
    EXPECT_GT (width, 20.0f);
    EXPECT_FLOAT_EQ (width, direct);
    EXPECT_FLOAT_EQ (makeFont ("Hitch Grotesk", 14.0f).getStringWidthFloat (text), width);
}
