/*
 * Offers a short selection of the sound controls, placed left and right of the middle, with the
 * velocity curve and the profile box. The knobs reuse parameter ids found on EnginePage and, for
 * spaceMix, on FxPage, so they are second handles on the same parameters and not separate
 * settings. The velocity curve widget is a member built directly from the processor.
 */
#include "editor/pages/MainPage.h"

#include "editor/pages/ProfileBox.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
constexpr bool plain = false, bypass = true;

// Captions and tooltips may differ from the other pages, but the ids have to match theirs exactly.
constexpr KnobRow toneKnobs[] = {
    { "BRIGHT", "brightness", Tint::tint1, plain, plain, "High-frequency tone brightness and shimmer" },
    { "HARDNESS", "malletHardness", Tint::tint1, plain, plain, "Mallet tip: soft felt to hard steel" },
    { "BLOOM", "bloomQuad", Tint::tint3, plain, plain, "Higher harmonic bloom from hard strikes" },
};

constexpr KnobRow resonanceKnobs[] = {
    { "DECAY", "decaySec", Tint::tint2, plain, plain, "Note ring-out time in seconds" },
    { "SYMPATHY", "sympathy", Tint::tint2, plain, plain, "Resonant coupling between notes" },
    { "DENSITY", "resDensity", Tint::tint3, plain, plain, "Resonant mode density and thickness" },
};

constexpr KnobRow bodySpaceKnobs[] = {
    { "BOWL", "shellMix", Tint::tint2, plain, plain, "Lower bowl cavity resonance volume" },
    { "ATTACK", "attackMs", Tint::tint2, plain, bypass, "Strike attack swell time (0 = instant strike)" },
    { "SPACE", "spaceMix", Tint::ink, plain, bypass, "Reverb ambience mix level" },
    { "VEL SENS", "velocitySens", Tint::tint1, plain, plain, "Dynamic strike velocity response" },
};

using Rule = KnobGroupLayout::Rule;
} // namespace

MainPage::MainPage (EditorConnection& processor) : CanvasPanel (processor.getParameterState()), velCurveWidget (processor)
{
    group ("TONE", { { 22, 58, 206, 198 }, Rule::hero }, toneKnobs, heroKnob);
    group ("RESONANCE", { { 22, 272, 206, 198 }, Rule::hero }, resonanceKnobs, heroKnob);
    group ("BODY & SPACE", { { 732, 58, 206, 198 }, Rule::bodyGrid, 2, 24, 74, false }, bodySpaceKnobs);
    choiceBox ("profileBox", "profile", instrumentProfileNames(), { 376, 448, 180, 22 }, profileBoxTooltip);
    widget ("velCurveWidget", velCurveWidget, { 742, 276, 186, 190 });

    // Lies midway between the groups, which end at 58 + 198 = 256 and resume at 272. It is inset
    // by 14 on both sides: 22 + 14 = 36 and 228 - 14 = 214.
    hRule (0.065f, 264, 36, 214);
    hRule (0.065f, 264, 746, 924);
}

MainPage::~MainPage() = default;

} // namespace vesk
