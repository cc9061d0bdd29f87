/*
 * Checks that font data is turned into a typeface only when it is sound, and that the embedded
 * faces are the ones the font helpers hand out. The first group feeds empty, cut and noisy data to
 * the loader and expects null, then shows what a font built on a null face looks like. The second
 * group compares names, sizes and shared typeface objects, and finally asks FreeType directly
 * about single characters.
 */
#include "editor/Palette.h"

#include "BinaryData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST (FontData, EmptyOrForeignDataGivesNoTypeface)
{
    const std::vector<unsigned char> garbage (4096, 0x5a);
    const unsigned char truncatedHeader[] = { 0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00 };
    // The count in bytes 4 and 5 is 0x0040, or 64 tables. Their directory alone would need 12 + 64
    // * 16 = 1036 bytes, and only 28 are here.
    const unsigned char tooManyTables[28] = { 0x00, 0x01, 0x00, 0x00, 0x00, 0x40 };

    EXPECT_EQ (vesk::createTypefaceFromData (nullptr, 0), nullptr);
    // A valid pointer with size 0 must be refused as well, so the size counts and not just the
    // pointer.
    EXPECT_EQ (vesk::createTypefaceFromData (garbage.data(), 0), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (garbage.data(), garbage.size()), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (truncatedHeader, sizeof (truncatedHeader)), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (tooManyTables, sizeof (tooManyTables)), nullptr);
}

// A file whose header is sound but whose tables are cut off or filled with noise passes a look at
// the signature alone, and the framework would crash on it.
TEST (FontData, SoundHeaderWithBrokenTablesGivesNoTypeface)
{
    const auto* font = reinterpret_cast<const unsigned char*> (VeskBinary::CascadiaMono_ttf);
    const std::vector<unsigned char> truncated (font, font + 600);

    std::vector<unsigned char> noisyTables (font, font + VeskBinary::CascadiaMono_ttfSize);
    // The table count is stored high byte first. The directory after the 12-byte header has 16
    // bytes per table, so with 18 tables the noise would start at byte 300 and leave header and
    // directory intact.
    const auto numTables = (std::size_t (noisyTables[4]) << 8) | noisyTables[5];
    for (std::size_t i = 12 + numTables * 16; i < noisyTables.size(); ++i)
        noisyTables[i] = (unsigned char) (i * 131u + 7u);

    EXPECT_EQ (vesk::createTypefaceFromData (truncated.data(), truncated.size()), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (noisyTables.data(), noisyTables.size()), nullptr);
}

// With no face the font falls back to the default sans-serif, yet keeps the height and kerning
// asked for and can still measure text.
TEST (FontData, MissingFaceFallsBackWithHeightAndKerning)
{
    const auto font = vesk::fontFromTypeface (nullptr, 12.5f, 0.12f);
    EXPECT_FLOAT_EQ (font.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.12f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_GT (vesk::uiTextWidth (font, "DECAY"), 0.0f);

    const auto plain = vesk::fontFromTypeface (nullptr, 9.0f, 0.0f);
    EXPECT_FLOAT_EQ (plain.getExtraKerningFactor(), 0.0f);
}

TEST (EmbeddedFonts, FacesLoadWithTheNamesTheFilesCarry)
{
    struct Case
    {
        juce::Typeface::Ptr face;
        const char* family;
        const char* style;
    };
    // The names are those inside the font files, which need not match the resource names: the data
    // called CascadiaMono reports the family "Cascadia Code".
    const Case cases[] = {
        { vesk::uiTypefaces().light, "Barlow Semi Condensed", "Light" },
        { vesk::uiTypefaces().semiBold, "Barlow Semi Condensed", "SemiBold" },
        { vesk::monoTypeface(), "Cascadia Code", "Regular" },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.face, nullptr) << c.family << " " << c.style;
        EXPECT_EQ (c.face->getName(), c.family);
        EXPECT_EQ (c.face->getStyle(), c.style);
    }
}

TEST (EmbeddedFonts, FontHelpersPickTheFaceAndApplyHeightAndKerning)
{
    const auto& ui = vesk::uiTypefaces();
    struct Case
    {
        juce::Font font;
        juce::Typeface::Ptr face;
        float height;
        float kerning;
    };
    // The fourth row asks for a kerning of -0.2 and expects 0, since makeUiFont does not pass on
    // negative kerning.
    const Case cases[] = {
        { vesk::makeUiFont (true, 12.2f, 0.03f), ui.semiBold, 12.2f, 0.03f },
        { vesk::makeUiFont (false, 10.6f, 0.12f), ui.light, 10.6f, 0.12f },
        { vesk::makeUiFont (false, 8.8f, 0.0f), ui.light, 8.8f, 0.0f },
        { vesk::makeUiFont (false, 8.8f, -0.2f), ui.light, 8.8f, 0.0f },
        { vesk::makeMonoFont (9.6f, 0.01f), vesk::monoTypeface(), 9.6f, 0.01f },
    };

    for (const auto& c : cases)
    {
        // Compares pointers, so the font must use the very typeface object that is shared, not an
        // equal copy.
        EXPECT_EQ (c.font.getTypefacePtr(), c.face);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning);
    }
}

TEST (EmbeddedFonts, FontsWithTheSameArgumentsShareOneTypeface)
{
    const auto a = vesk::makeUiFont (false, 12.0f, 0.03f);
    const auto b = vesk::makeUiFont (false, 12.0f, 0.03f);
    EXPECT_EQ (a, b);
    EXPECT_EQ (a.getTypefacePtr(), b.getTypefacePtr());
    EXPECT_EQ (vesk::monoTypeface(), vesk::makeMonoFont (8.8f, 0.01f).getTypefacePtr());
    // Compares addresses: both calls must return a reference to the same object, not load the
    // faces again.
    EXPECT_EQ (&vesk::uiTypefaces(), &vesk::uiTypefaces());
}

// The editor's texts use these characters beyond ASCII; every embedded face must draw them itself
// rather than leave them to a fallback font.
TEST (EmbeddedFonts, FacesCoverTheEditorsNonAsciiCharacters)
{
    struct Face
    {
        const char* data;
        int size;
    };
    const Face faces[] = {
        { VeskBinary::BarlowSemiCondensedLight_ttf, VeskBinary::BarlowSemiCondensedLight_ttfSize },
        { VeskBinary::BarlowSemiCondensedSemiBold_ttf, VeskBinary::BarlowSemiCondensedSemiBold_ttfSize },
        { VeskBinary::CascadiaMono_ttf, VeskBinary::CascadiaMono_ttfSize },
    };
    // Seven UTF-8 bytes, written as escapes so that the source file's encoding does not matter;
    // they must decode to three characters.
    const auto text = juce::String::fromUTF8 ("\xc2\xb1\xc2\xb7\xe2\x80\xa6");
    ASSERT_EQ (text.length(), 3);

    // FreeType is asked directly because the framework could draw a missing character from a
    // fallback font and hide the gap.
    FT_Library library = nullptr;
    ASSERT_EQ (FT_Init_FreeType (&library), 0);
    for (const auto& f : faces)
    {
        FT_Face face = nullptr;
        // FreeType does not copy the data, so the bytes must outlive the face; the embedded arrays
        // do.
        ASSERT_EQ (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (f.data), f.size, 0, &face), 0);
        // Glyph index 0 means that the face has no glyph for the character.
        for (auto c : text)
            EXPECT_NE (FT_Get_Char_Index (face, (FT_ULong) c), 0u) << face->family_name << " lacks U+"
                                                                 << juce::String::toHexString ((int) c);
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
}

} // namespace
