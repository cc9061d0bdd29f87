#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST (FontData, EmptyOrForeignDataGivesNoTypeface)
{
    const std::vector<unsigned char> garbage (4096, 0x5a);
    const unsigned char truncatedHeader[] = { 0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00 };
    const unsigned char tooManyTables[28] = { 0x00, 0x01, 0x00, 0x00, 0x00, 0x40 };

    EXPECT_EQ (vesk::createTypefaceFromData (nullptr, 0), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (garbage.data(), 0), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (garbage.data(), garbage.size()), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (truncatedHeader, sizeof (truncatedHeader)), nullptr);
    EXPECT_EQ (vesk::createTypefaceFromData (tooManyTables, sizeof (tooManyTables)), nullptr);
}

TEST (FontData, MissingFaceFallsBackWithHeightAndKerning)
{
    const auto font = vesk::fontFromTypeface (nullptr, 12.5f, 0.12f);
    EXPECT_FLOAT_EQ (font.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.12f);

    const auto plain = vesk::fontFromTypeface (nullptr, 9.0f, 0.0f);
    EXPECT_FLOAT_EQ (plain.getExtraKerningFactor(), 0.0f);
}

} // namespace
