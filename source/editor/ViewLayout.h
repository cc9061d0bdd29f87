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

// The fixed geometry of the canvas view: every rectangle that does not depend on the window.
namespace viewLayout
{
constexpr int designWidth = 960;
constexpr int designHeight = 560;
constexpr int headerHeight = 46;  // the header band; its rule is drawn at y 45
constexpr int bottomStripY = 481; // the wheels and keyboard start here

// Header, placed on every layout.
constexpr LayoutBox panicButton { 826, 8, 46, 26 };
constexpr LayoutBox infoTab { 780, 8, 38, 26 };
constexpr LayoutBox tuneTab { 732, 8, 44, 26 };
constexpr LayoutBox arpTab { 688, 8, 40, 26 };
constexpr LayoutBox fxTab { 648, 8, 36, 26 };
constexpr LayoutBox modTab { 602, 8, 42, 26 };
constexpr LayoutBox engineTab { 540, 8, 58, 26 };
constexpr LayoutBox previousPresetButton { 228, 10, 20, 24 };
constexpr LayoutBox saveIconButton { 504, 10, 24, 24 };
constexpr LayoutBox nextPresetButton { 478, 10, 20, 24 };
constexpr LayoutBox presetTitleButton { 250, 10, 226, 24 };
constexpr LayoutBox updateButton { 166, 10, 56, 24 };
constexpr int wheelsWidth = 88;
constexpr int overlayHeight = 435;

// Knob groups.
constexpr KnobGroupLayout tone { { 22, 58, 206, 198 }, KnobGroupLayout::Rule::hero };
constexpr KnobGroupLayout resonance { { 22, 272, 206, 198 }, KnobGroupLayout::Rule::hero };
constexpr KnobGroupLayout bodySpace { { 732, 58, 206, 198 }, KnobGroupLayout::Rule::bodyGrid, 2, 24, 74, false };
constexpr KnobGroupLayout exciter { { 18, 54, 312, 202 }, KnobGroupLayout::Rule::grid, 4, 24, 62, false };
constexpr KnobGroupLayout geometry { { 344, 54, 276, 202 }, KnobGroupLayout::Rule::grid, 3, 50, 60, true };
constexpr KnobGroupLayout stringsTaraf { { 634, 54, 308, 202 }, KnobGroupLayout::Rule::grid, 3, 24, 64, false };
constexpr KnobGroupLayout bodyShell { { 18, 266, 312, 206 }, KnobGroupLayout::Rule::grid, 4, 24, 62, false };
constexpr KnobGroupLayout nonlinear { { 344, 266, 152, 206 }, KnobGroupLayout::Rule::grid, 2, 24, 62, false };
constexpr KnobGroupLayout envelope { { 510, 266, 432, 206 }, KnobGroupLayout::Rule::grid, 6, 24, 62, false };
constexpr KnobGroupLayout spectral { { 494, 396, 446, 76 }, KnobGroupLayout::Rule::grid, 4, 0, 66, false };
constexpr KnobGroupLayout modalFx { { 18, 68, 218, 200 }, KnobGroupLayout::Rule::grid, 3, 44, 58, true };
constexpr KnobGroupLayout saturation { { 18, 280, 218, 192 }, KnobGroupLayout::Rule::grid, 2, 26, 66, false };
constexpr KnobGroupLayout granular { { 250, 68, 220, 404 }, KnobGroupLayout::Rule::grid, 3, 44, 64, true };
constexpr KnobGroupLayout delay { { 484, 68, 220, 404 }, KnobGroupLayout::Rule::grid, 3, 28, 64, true };
constexpr KnobGroupLayout reverb { { 718, 68, 224, 404 }, KnobGroupLayout::Rule::grid, 3, 28, 64, true };
constexpr KnobGroupLayout arp { { 310, 52, 630, 152 }, KnobGroupLayout::Rule::grid, 6, 28, 74, false };

// Main page.
constexpr LayoutBox profileBoxMain { 376, 448, 180, 22 };
constexpr LayoutBox velCurveWidget { 742, 276, 186, 190 };

// ENGINE page: the profile box sits in the GEOMETRY group under its caption.
constexpr LayoutBox profileBoxEngine { geometry.area.x + 14, geometry.area.y + 22, geometry.area.w - 28, 22 };

// MOD page. The LFO 2 block is the LFO 1 block moved down.
constexpr int lfo2Offset = 214;
constexpr LayoutBox lfoShapeBox { 74, 54, 102, 18 };
constexpr LayoutBox lfoEnvButton { 182, 54, 52, 18 };
constexpr LayoutBox lfoRandomButton { 240, 54, 38, 18 };
constexpr LayoutBox lfoSmoothButton { 284, 54, 44, 18 };
constexpr LayoutBox lfoWidget { 20, 78, 372, 102 };
constexpr LayoutBox lfoRateKnob { 402, 92, 64, 68 };
constexpr LayoutBox lfoTargetABox { 20, 202, 148, 22 };
constexpr LayoutBox lfoDepthAKnob { 176, 186, 58, 62 };
constexpr LayoutBox lfoTargetBBox { 246, 202, 148, 22 };
constexpr LayoutBox lfoDepthBKnob { 402, 186, 58, 62 };
constexpr LayoutBox mwTargetBox { 584, 83, 160, 22 };
constexpr LayoutBox mwDepthKnob { 752, 71, 54, 48 };
constexpr LayoutBox atTargetBox { 584, 129, 160, 22 };
constexpr LayoutBox atDepthKnob { 752, 117, 54, 48 };
constexpr LayoutBox slideTargetBox { 584, 175, 160, 22 };
constexpr LayoutBox slideDepthKnob { 752, 163, 54, 48 };
constexpr LayoutBox rndModTargetBox { 584, 221, 160, 22 };
constexpr LayoutBox rndModDepthKnob { 752, 209, 54, 48 };
constexpr LayoutBox rndModRateKnob { 810, 209, 54, 48 };
constexpr LayoutBox rndModSmoothKnob { 868, 209, 54, 48 };
constexpr LayoutBox flatButton { 700, 268, 44, 18 };
constexpr LayoutBox oddButton { 748, 268, 42, 18 };
constexpr LayoutBox vowelButton { 794, 268, 52, 18 };
constexpr LayoutBox octaveButton { 850, 268, 42, 18 };
constexpr LayoutBox additiveRandomButton { 896, 268, 44, 18 };
constexpr LayoutBox additiveBarsWidget { 494, 292, 446, 98 };

// FX page. The grain freeze switch is centred over the GRANULAR group.
constexpr LayoutBox hqButton { 838, 48, 102, 18 };
constexpr LayoutBox modalFreezeButton { 69, 90, 116, 18 };
constexpr LayoutBox grainFreezeButton { granular.area.x + granular.area.w / 2 - 48, 90, 96, 18 };

// ARP page.
constexpr LayoutBox arpOnButton { 20, 76, 84, 24 };
constexpr LayoutBox arpLatchButton { 110, 76, 84, 24 };
constexpr LayoutBox arpSyncButton { 200, 76, 86, 24 };
constexpr LayoutBox arpModeBox { 20, 124, 266, 22 };
constexpr LayoutBox arpDivBox { 20, 168, 266, 22 };
constexpr LayoutBox arpInitButton { 668, 217, 44, 18 };
constexpr LayoutBox arpRollButton { 716, 217, 46, 18 };
constexpr LayoutBox arpCascadeButton { 766, 217, 68, 18 };
constexpr LayoutBox arpPolyButton { 838, 217, 48, 18 };
constexpr LayoutBox arpRandomButton { 890, 217, 50, 18 };
constexpr LayoutBox stepGrid { 20, 240, 920, 232 };

// TUNE page.
constexpr LayoutBox scaleBox { 20, 104, 220, 24 };
constexpr LayoutBox rootBox { 252, 104, 76, 24 };
constexpr LayoutBox refPitchKnob { 348, 80, 72, 74 };
constexpr LayoutBox loadScaleButton { 472, 92, 128, 24 };
constexpr LayoutBox loadKbmButton { 608, 92, 128, 24 };
constexpr LayoutBox resetTuningButton { 472, 126, 264, 24 };
constexpr LayoutBox mpeButton { 762, 84, 178, 24 };
constexpr LayoutBox bendRangeBox { 762, 136, 178, 24 };
constexpr LayoutBox spectrum { 20, 236, 920, 232 };

// INFO page, about the horizontal centre.
constexpr int infoCentreX = designWidth / 2;
constexpr LayoutBox checkUpdatesButton { infoCentreX - 86, 152, 172, 22 };
constexpr LayoutBox websiteLink { infoCentreX - 56, 238, 220, 22 };
constexpr LayoutBox socialLink { infoCentreX - 56, 264, 220, 22 };
constexpr LayoutBox communityLink { infoCentreX - 56, 290, 220, 22 };
} // namespace viewLayout

// The knob rectangles of a group of count knobs, in knob order; knobs that the rule does not
// place (the hero rule places three) are left out of the result.
std::vector<juce::Rectangle<int>> layoutKnobGroup (const KnobGroupLayout& layout, int count);

} // namespace vesk
