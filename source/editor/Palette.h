#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace vesk
{

// The editor's colours. Every colour the editor draws is one of these, a framework named colour
// (white, black, transparent black) or a literal of the code that draws it.
struct Palette
{
    static inline const juce::Colour background { 0xff0e1015 };
    static inline const juce::Colour dialogBackground { 0xff151820 };
    static inline const juce::Colour outline { 0xff282d3a };
    static inline const juce::Colour tooltipOutline { 0xff232833 };
    static inline const juce::Colour ink { 0xffebe8e1 };
    static inline const juce::Colour accent { 0xff848ef5 };
    static inline const juce::Colour tint1 { ink };
    static inline const juce::Colour tint2 { ink };
    static inline const juce::Colour tint3 { ink };
    static inline const juce::Colour tint4 { ink };
    static inline const juce::Colour danger { 0xffe55b4d };
    static inline const juce::Colour textBright { 0xfff2f0ea };
    static inline const juce::Colour textMid { 0xff969daa };
    static inline const juce::Colour textDim { 0xff606776 };
};

// The two UI faces, created together on first use and kept for the life of the module. A face
// whose embedded data is missing or not a font stays null.
struct UiTypefaces
{
    juce::Typeface::Ptr light;
    juce::Typeface::Ptr semiBold;
};

const UiTypefaces& uiTypefaces();
juce::Typeface::Ptr monoTypeface();

// Creates a typeface from font file data, or null when the data is empty, does not start like a
// TrueType/OpenType file or cannot be opened as a scalable face: the framework crashes on such data.
juce::Typeface::Ptr createTypefaceFromData (const void* data, std::size_t size);

// Barlow Semi Condensed (SemiBold when bold, else Light) and Cascadia Mono. The height is in
// design units; an extra kerning above 0 is applied. A missing face falls back to the framework's
// default font with the same height and kerning.
juce::Font makeUiFont (bool bold, float height, float extraKerning);
juce::Font makeMonoFont (float height, float extraKerning);
juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height, float extraKerning);

// Width of one line of text in the font.
float uiTextWidth (const juce::Font& font, const juce::String& text);

} // namespace vesk
