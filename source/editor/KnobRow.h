#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vesk
{

// The palette colour of a knob, usable in constant tables.
enum class Tint : std::uint8_t
{
    ink,
    tint1,
    tint2,
    tint3,
    tint4,
    accent,
    danger
};

juce::Colour colourOf (Tint tint);

// One knob: its caption, its parameter, its colour and flags, its tooltip. Texts are UTF-8.
struct KnobRow
{
    const char* label;
    const char* paramID;
    Tint tint;
    bool bipolar;
    bool bypassZero;
    const char* tooltip;
};

} // namespace vesk
