#include "editor/Palette.h"

#if VESK_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

#include <cstdint>
#include <cstring>

namespace vesk
{

namespace
{

std::uint32_t readBigEndian32 (const unsigned char* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | std::uint32_t (p[3]);
}

// An sfnt file starts with its version tag and a table count whose directory fits in the data.
bool looksLikeFontFile (const void* data, std::size_t size)
{
    constexpr std::size_t offsetTableSize = 12, tableRecordSize = 16;
    if (data == nullptr || size < offsetTableSize + tableRecordSize)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto tag = readBigEndian32 (bytes);
    const bool knownTag = tag == 0x00010000u || tag == 0x4f54544fu /* OTTO */ || tag == 0x74727565u /* true */;
    if (! knownTag)
        return false;

    const std::size_t numTables = (std::size_t (bytes[4]) << 8) | bytes[5];
    return numTables > 0 && offsetTableSize + numTables * tableRecordSize <= size;
}

juce::Typeface::Ptr embeddedTypeface ([[maybe_unused]] const char* resourceName)
{
#if VESK_HAS_BINARY_DATA
    int size = 0;
    const char* data = nullptr;
    for (int i = 0; i < VeskBinary::namedResourceListSize; ++i)
        if (std::strcmp (VeskBinary::namedResourceList[i], resourceName) == 0)
            data = VeskBinary::getNamedResource (VeskBinary::namedResourceList[i], size);
    if (data != nullptr && size > 0)
        return createTypefaceFromData (data, (std::size_t) size);
#endif
    return nullptr;
}

} // namespace

juce::Typeface::Ptr createTypefaceFromData (const void* data, std::size_t size)
{
    if (! looksLikeFontFile (data, size))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, size);
}

const UiTypefaces& uiTypefaces()
{
    static const UiTypefaces faces = []
    {
        UiTypefaces created;
        created.light = embeddedTypeface ("BarlowSemiCondensedLight_ttf");
        created.semiBold = embeddedTypeface ("BarlowSemiCondensedSemiBold_ttf");
        return created;
    }();
    return faces;
}

juce::Typeface::Ptr monoTypeface()
{
    static const juce::Typeface::Ptr face = embeddedTypeface ("CascadiaMono_ttf");
    return face;
}

juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    auto font = typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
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
