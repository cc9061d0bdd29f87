#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk
{

// Where the 73 keys of the on-screen keyboard (notes 24..96) lie inside a strip, and which key a
// mouse position plays at what velocity. Key index i is note firstNote + i.
struct PianoKeyLayout
{
    static constexpr int firstNote = 24;
    static constexpr int keyCount = 73;
    static constexpr int whiteKeyCount = 43;

    explicit PianoKeyLayout (juce::Rectangle<float> bounds) noexcept;

    static bool isBlack (int index) noexcept { return ((0x54a >> (index % 12)) & 1) != 0; }
    // Number of white keys left of key index.
    static int whiteKeysBefore (int index) noexcept;

    // The key as drawn.
    juce::Rectangle<float> keyArea (int index) const noexcept;

    struct Hit
    {
        int note = -1; // -1 when no key is under the position
        float velocity = 0.0f;
    };

    // Black keys win over the white keys below them; the white keys' hit spans overlap by a
    // fraction of a pixel so that the gaps between them still play.
    Hit hitTest (juce::Point<float> position) const noexcept;

    float x, y, w, h;
    float top, whiteH, blackH;
    float keyW, stride, blackW;
};

} // namespace vesk
