/*
 * Turns the tint named in a constant knob table into its palette colour when the knob is made; a
 * value outside the enum falls back to ink.
 */
#include "editor/KnobRow.h"

#include "editor/Palette.h"

namespace vesk
{

juce::Colour colourOf (Tint tint)
{
    switch (tint)
    {
        case Tint::tint1: return Palette::tint1;
        case Tint::tint2: return Palette::tint2;
        case Tint::tint3: return Palette::tint3;
        case Tint::tint4: return Palette::tint4;
        case Tint::accent: return Palette::accent;
        case Tint::danger: return Palette::danger;
        case Tint::ink:
        default: return Palette::ink;
    }
}

} // namespace vesk
