/*
 * Computes knob rectangles for a titled group from its area, rule and knob count, using integer
 * arithmetic and no stored state. layoutKnobGroup picks the hero or the grid calculation.
 */
#include "editor/ViewLayout.h"

#include <algorithm>

namespace vesk
{

namespace
{
// Reads only the area, with a fixed 16 for the title. At least 182 of height (16 + 92 + 4 + 70)
// keeps the small knobs clear of the large one's band.
std::vector<juce::Rectangle<int>> heroLayout (const LayoutBox& a, int count)
{
    std::vector<juce::Rectangle<int>> knobs;
    if (count <= 2)
        return knobs;

    const int innerY = a.y + 16;
    const int innerH = std::max (0, a.h - 16);
    const int heroH = std::min (92, innerH);
    knobs.emplace_back (a.x + (a.w - 82) / 2, innerY + (heroH - 86) / 2, 82, 86);

    int rest = innerH - heroH;
    int rowY = innerY + heroH;
    const int gap = std::min (4, rest);
    rowY += gap;
    rest -= gap;

    const int half = a.w / 2;
    const int smallY = rowY + (rest - 70) / 2;
    knobs.emplace_back (a.x + (half - 64) / 2, smallY, 64, 70);
    knobs.emplace_back (a.x + half + (a.w - half - 64) / 2, smallY, 64, 70);
    return knobs;
}

// Seven knobs in three columns need (7 + 2) / 3 = 3 rows. The early return for no knobs also keeps
// rows from being zero in the division.
std::vector<juce::Rectangle<int>> gridLayout (const KnobGroupLayout& layout, int count)
{
    std::vector<juce::Rectangle<int>> knobs;
    if (count <= 0)
        return knobs;

    const auto& a = layout.area;
    const int columns = std::max (1, layout.columns);
    const int colW = a.w / columns;
    const int top = a.y + layout.titleOffset;
    const int availH = std::max (0, a.h - layout.titleOffset);
    const int rows = (count + columns - 1) / columns;
    const int cellH = availH / rows;

    const bool body = layout.rule == KnobGroupLayout::Rule::bodyGrid;
    const int knobW = body ? 74 : std::min (colW - 2, 74);
    // A plain grid needs maxKnobHeight set, as its default of 0 gives knobs no height.
    const int maxH = body ? std::min (74, std::max (48, cellH + 4)) : layout.maxKnobHeight;
    const int knobH = std::min (cellH, maxH);
    const int xPad = (colW - knobW) / 2;
    const int yPad = (cellH - knobH) / 2;

    for (int i = 0; i < count; ++i)
    {
        const int row = i / columns, column = i % columns;
        int rowX = a.x;
        const int inRow = std::min (columns, count - row * columns);
        // With columns 100 wide, one knob left over in a row of three shifts by 2 * 100 / 2 = 100,
        // into the middle.
        if (layout.centredLastRow && row == rows - 1 && inRow < columns)
            rowX = a.x + ((columns - inRow) * colW) / 2;
        knobs.emplace_back (rowX + column * colW + xPad, top + row * cellH + yPad, knobW, knobH);
    }
    return knobs;
}
} // namespace

std::vector<juce::Rectangle<int>> layoutKnobGroup (const KnobGroupLayout& layout, int count)
{
    if (layout.rule == KnobGroupLayout::Rule::hero)
        return heroLayout (layout.area, count);
    return gridLayout (layout, count);
}

} // namespace vesk
