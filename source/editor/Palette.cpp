/*
 * Loads the embedded typefaces and makes the fonts of the interface from them. Font data passes a
 * cheap header check and then a trial opening in FreeType before the framework gets it. Each
 * typeface is created on first use and kept for the life of the module, a failed one as null. A
 * null typeface leads to the framework's default font at the same height, so text is still drawn.
 */
#include "editor/Palette.h"

#if VESK_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace vesk
{

namespace
{

// Reads four bytes, highest first, whatever the byte order of the machine; the caller makes sure
// they exist.
std::uint32_t readBigEndian32 (const unsigned char* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | std::uint32_t (p[3]);
}

// An sfnt file starts with its version tag and a table count whose directory fits in the data.
bool looksLikeFontFile (const void* data, std::size_t size)
{
    constexpr std::size_t offsetTableSize = 12, tableRecordSize = 16;
    // At least 28 bytes are needed, which also covers the reads of bytes 0 to 5 below.
    if (data == nullptr || size < offsetTableSize + tableRecordSize)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto tag = readBigEndian32 (bytes);
    const bool knownTag = tag == 0x00010000u || tag == 0x4f54544fu /* OTTO */ || tag == 0x74727565u /* true */;
    if (! knownTag)
        return false;

    const std::size_t numTables = (std::size_t (bytes[4]) << 8) | bytes[5];
    // Ten tables, for example, need 12 + 10 * 16 = 172 bytes.
    return numTables > 0 && offsetTableSize + numTables * tableRecordSize <= size;
}

// The framework dereferences the face it asks FreeType for without checking it, so a file with a
// sound header but broken tables (a truncated file, say) must be opened here first.
bool freeTypeOpens (const void* data, std::size_t size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    const bool opened = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0
                        && face != nullptr;
    // A font with only bitmaps, or without a character map, is refused although it opens.
    const bool usable = opened && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->num_charmaps > 0;
    // The face goes before the library, because closing the library frees its faces too.
    if (face != nullptr)
        FT_Done_Face (face);
    FT_Done_FreeType (library);
    return usable;
}

} // namespace

juce::Typeface::Ptr createTypefaceFromData (const void* data, std::size_t size)
{
    // The order matters: the header check rejects null and very short data before FreeType sees
    // it.
    if (! looksLikeFontFile (data, size) || ! freeTypeOpens (data, size))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, size);
}

const UiTypefaces& uiTypefaces()
{
    // Runs once, even with several threads calling. Without embedded data both typefaces stay
    // null.
    static const UiTypefaces faces = []
    {
        UiTypefaces created;
#if VESK_HAS_BINARY_DATA
        created.light = createTypefaceFromData (VeskBinary::BarlowSemiCondensedLight_ttf,
                                                (std::size_t) VeskBinary::BarlowSemiCondensedLight_ttfSize);
        created.semiBold = createTypefaceFromData (VeskBinary::BarlowSemiCondensedSemiBold_ttf,
                                                   (std::size_t) VeskBinary::BarlowSemiCondensedSemiBold_ttfSize);
#endif
        return created;
    }();
    return faces;
}

juce::Typeface::Ptr monoTypeface()
{
    static const juce::Typeface::Ptr face =
#if VESK_HAS_BINARY_DATA
        createTypefaceFromData (VeskBinary::CascadiaMono_ttf, (std::size_t) VeskBinary::CascadiaMono_ttfSize);
#else
        nullptr;
#endif
    return face;
}

juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    auto font = typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
    // Zero or negative spacing is ignored and leaves the font's own.
    if (extraKerning > 0.0f)
        font.setExtraKerningFactor (extraKerning);
    return font;
}

juce::Font makeUiFont (bool bold, float height, float extraKerning)
{
    const auto& faces = uiTypefaces();
    return fontFromTypeface (bold ? faces.semiBold : faces.light, height, extraKerning);
}

juce::Font makeMonoFont (float height, float extraKerning)
{
    return fontFromTypeface (monoTypeface(), height, extraKerning);
}

float uiTextWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

} // namespace vesk
