#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vesk
{

// A rectangle of the 960 x 560 design space, usable in constant tables.
struct LayoutBox
{
    int x = 0, y = 0, w = 0, h = 0;

    juce::Rectangle<int> toRectangle() const noexcept { return { x, y, w, h }; }
    constexpr LayoutBox movedDown (int dy) const noexcept { return { x, y + dy, w, h }; }
};

// How the knobs of one titled group are placed inside its area.
struct KnobGroupLayout
{
    enum class Rule
    {
        hero,     // one large knob over two small ones
        grid,     // rows of equal cells
        bodyGrid  // a grid whose knob height follows the cell height, 74 wide
    };

    LayoutBox area;
    Rule rule = Rule::grid;
    int columns = 1;
    int titleOffset = 0;
    int maxKnobHeight = 0;
    bool centredLastRow = false;
};

// The fixed geometry of the canvas view; each page's rows carry their own rectangles.
namespace viewLayout
{
constexpr int designWidth = 960;
constexpr int designHeight = 560;
constexpr int headerHeight = 46;  // the header band; its rule is drawn at y 45
constexpr int bottomStripY = 481; // the wheels and keyboard start here
constexpr int wheelsWidth = 88;
constexpr int overlayHeight = 435;
} // namespace viewLayout

// The knob rectangles of a group of count knobs, in knob order; knobs that the rule does not
// place (the hero rule places three) are left out of the result.
std::vector<juce::Rectangle<int>> layoutKnobGroup (const KnobGroupLayout& layout, int count);

} // namespace vesk
