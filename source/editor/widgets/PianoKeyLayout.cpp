/*
 * Divides a strip into equal white keys with one-pixel gaps and centres black keys on those gaps.
 * Drawing and hit testing both derive a key's left edge from whiteKeysBefore and stride, so a
 * change to one formula needs the same change in the other.
 */
#include "editor/widgets/PianoKeyLayout.h"

#include <algorithm>

namespace vesk
{

// A width of 473 gives white keys 10 wide at a stride of 11, the last one ending at the right
// edge.
PianoKeyLayout::PianoKeyLayout (juce::Rectangle<float> bounds) noexcept
    : x (bounds.getX()), y (bounds.getY()), w (bounds.getWidth()), h (bounds.getHeight()),
      top (y + 1.0f), whiteH (h - 1.0f), blackH (0.62f * whiteH),
      keyW ((w - (float) whiteKeyCount) / (float) whiteKeyCount), stride (keyW + 1.0f), blackW (0.62f * keyW)
{
}

// Index 13 gives 7 + 1 = 8. The index must not be negative, or the table is read out of bounds.
int PianoKeyLayout::whiteKeysBefore (int index) noexcept
{
    static constexpr int inOctave[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    return (index / 12) * 7 + inOctave[index % 12];
}

juce::Rectangle<float> PianoKeyLayout::keyArea (int index) const noexcept
{
    const float k = (float) whiteKeysBefore (index);
    if (isBlack (index))
        return { x + 0.5f + k * stride - blackW / 2.0f, top, blackW, blackH };
    return { x + 1.0f + k * stride, top, keyW, whiteH };
}

PianoKeyLayout::Hit PianoKeyLayout::hitTest (juce::Point<float> position) const noexcept
{
    const float mx = position.x, my = position.y;

    if (my < top + blackH)
    {
        for (int i = 0; i < keyCount; ++i)
        {
            if (! isBlack (i))
                continue;
            const float left = x + 0.5f + (float) whiteKeysBefore (i) * stride - blackW / 2.0f;
            if (my >= top && mx >= left && mx < left + blackW)
            {
                // Velocity falls from 1 at the top towards 0.25 at the lower edge; halfway down
                // gives 0.625.
                const float f = (my - top) / std::max (1.0f, blackH);
                return { firstNote + i, f > 1.0666667f ? 0.2f : std::min (1.0f, 1.0f - 0.75f * f) };
            }
        }
    }

    if (my < top + std::max (whiteH, 0.0f))
    {
        // The span is 0.2 wider than the stride, and the lower key takes the overlap because the
        // loop returns its first match.
        const float span = std::max (keyW + 1.2f, 0.0f);
        for (int i = 0; i < keyCount; ++i)
        {
            if (isBlack (i))
                continue;
            const float left = x + 0.4f + (float) whiteKeysBefore (i) * stride;
            if (my >= top && mx >= left && mx < left + span)
            {
                const float f = (my - top) / std::max (1.0f, whiteH);
                return { firstNote + i, f > 1.051282f ? 0.18f : std::min (1.0f, 1.0f - 0.78f * f) };
            }
        }
    }

    return {};
}

} // namespace vesk
