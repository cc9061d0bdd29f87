/*
 * Builds the effects page from five knob tables, three switches and the rules between the columns.
 * All controls are tied to parameters by id through the CanvasPanel base, so no audio code runs
 * here and the page keeps no state. MODAL FX and SATURATION share the first column, while
 * GRANULAR, DELAY and REVERB each fill a column of their own down to y = 472. The two freeze
 * switches lie inside the areas of the groups they belong to.
 */
#include "editor/pages/FxPage.h"

#include "editor/Palette.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
// The fourth field of a row takes bi or plain and the fifth bypass or plain. Both are bools, so
// their order is the only thing that tells them apart.
constexpr bool bi = true, plain = false, bypass = true;

constexpr KnobRow modalFxKnobs[] = {
    { "MODAL FM", "modalFmDepth", Tint::ink, plain, bypass, "Modal frequency modulation depth" },
    { "FM RATIO", "modalFmRatio", Tint::ink, plain, plain, "Modulator frequency ratio" },
    { "CHAOS", "modalChaos", Tint::tint4, plain, bypass, "Chaotic pitch and amplitude flutter" },
    { "REV SWELL", "reverseSwell", Tint::tint4, plain, bypass, "Reverse swell envelope on strikes" },
    { "3D DRIFT", "modalOrbit", Tint::tint4, plain, bypass, "Binaural 3D orbit rotation" },
};

constexpr KnobRow saturationKnobs[] = {
    { "DRIVE", "satDrive", Tint::tint3, plain, bypass, "Harmonic overdrive amount" },
    { "FLUX/TUBE", "satFlux", Tint::tint3, plain, plain, "Saturator model: tube warmth to tape flux" },
    { "TILT", "satTone", Tint::ink, bi, plain, "Tone brightness tilt" },
    { "MIX", "satMix", Tint::ink, plain, plain, "Saturation wet/dry mix" },
};

// The caption PITCH belongs to grainPitch here and to transposeSemis on EnginePage. Captions may
// repeat between groups, so the id is what identifies a control.
constexpr KnobRow granularKnobs[] = {
    { "GRAIN FB", "grainFeedback", Tint::tint2, plain, bypass, "Granular loop feedback amount" },
    { "PITCH", "grainPitch", Tint::tint2, bi, plain, "Grain pitch shift (semitones)" },
    { "JITTER", "grainJitter", Tint::tint4, plain, plain, "Grain pitch detune scatter" },
    { "SIZE", "grainSizeMs", Tint::ink, plain, plain, "Grain duration (15 to 380 ms)" },
    { "DENSITY", "grainDensity", Tint::ink, plain, plain, "Grain cloud density" },
    { "SHAPE", "grainShape", Tint::tint2, plain, plain, "Grain window envelope shape" },
    { "REVERSE", "grainReverse", Tint::tint4, plain, plain, "Reverse playback probability" },
    { "INJECT", "grainInject", Tint::accent, plain, bypass, "Injects grains back into steel shell" },
    { "SPRAY", "grainSpray", Tint::ink, plain, plain, "Random timing and pan scatter" },
};

constexpr KnobRow delayKnobs[] = {
    { "DLY MIX", "delayMix", Tint::tint1, plain, bypass, "Delay wet/dry mix" },
    { "TIME", "delayTimeMs", Tint::ink, plain, plain, "Delay time in milliseconds" },
    { "INERTIA", "delayInertia", Tint::tint3, plain, plain, "Tape speed pitch glide inertia" },
    { "FEEDBACK", "delayFeedback", Tint::tint1, plain, plain, "Delay repeat feedback" },
    { "ROTATION", "delayRotate", Tint::tint2, plain, plain, "Stereo ping-pong rotation" },
    { "DIFFUSE", "delayDiffuse", Tint::ink, plain, bypass, "Smears repeats into ambient wash" },
    { "TONE", "delayTone", Tint::ink, bi, plain, "Repeat tone damping" },
    { "REVERSE", "delayReverse", Tint::tint4, plain, bypass, "Reverse echo playback amount" },
};

// spaceMix is also the SPACE knob of MainPage, so the two knobs name one parameter and a changed
// id must be changed in both tables.
constexpr KnobRow reverbKnobs[] = {
    { "REV MIX", "spaceMix", Tint::ink, plain, bypass, "Reverb wet/dry mix" },
    { "SIZE", "spaceSize", Tint::ink, plain, plain, "Room size" },
    { "DECAY", "spaceDecay", Tint::tint2, plain, plain, "Reverb decay time in seconds" },
    { "PRE-DLY", "spacePreDelayMs", Tint::ink, plain, bypass, "Pre-delay time (ms)" },
    { "ER/TAIL", "spaceErBalance", Tint::tint1, plain, plain, "Early reflections vs late tail balance" },
    { "LO-MID", "spaceLoMidDamp", Tint::ink, plain, plain, "Low-mid mud damping" },
    { "HI SOFT", "spaceHiDamp", Tint::ink, plain, plain, "High-frequency softening damping" },
    { "WIDTH", "spaceWidth", Tint::tint2, plain, plain, "Reverb stereo width" },
};

using Rule = KnobGroupLayout::Rule;
// Kept as a constant because the FREEZE switch takes its x position from this area. The 44 after
// the column count is shared with MODAL FX, the other group with a switch inside it; the groups
// without one have 26 or 28 there.
constexpr KnobGroupLayout granular { { 250, 68, 220, 404 }, Rule::grid, 3, 44, 64, true };
} // namespace

FxPage::FxPage (EditorConnection& processor) : CanvasPanel (processor.getParameterState())
{
    ledToggle ("hqButton", "STUDIO HQ", "fxHqMode", Palette::textBright, { 838, 48, 102, 18 },
               "ON = Studio HQ (2x ADAA1 Saturation, 16-Grain Hermite, Dual 16-ch RVX4 Reverb) | OFF = ECO Low-CPU");
    // Centred over MODAL FX by hand: 69 + 116 / 2 = 127, and the group's middle is 18 + 218 / 2 =
    // 127. Unlike the grain switch it doesn't follow its group, so move the two together.
    ledToggle ("modalFreezeButton", "MODAL FREEZE", "modalFreeze", Palette::textBright, { 69, 90, 116, 18 },
               "Modal Freeze: infinite sustain of currently vibrating harmonics");
    // Centred over the GRANULAR group.
    ledToggle ("grainFreezeButton", "FREEZE", "grainFreeze", Palette::tint2,
               { granular.area.x + granular.area.w / 2 - 48, 90, 96, 18 },
               "Grain Freeze: captures audio in RAM for continuous granulation");

    group ("MODAL FX", { { 18, 68, 218, 200 }, Rule::grid, 3, 44, 58, true }, modalFxKnobs, compactKnobs);
    group ("SATURATION", { { 18, 280, 218, 192 }, Rule::grid, 2, 26, 66, false }, saturationKnobs);
    // With this area the FREEZE switch starts at 250 + 220 / 2 - 48 = 312. The 48 is half the
    // switch's width of 96, so a new width needs a new offset.
    group ("GRANULAR", granular, granularKnobs);
    group ("DELAY", { { 484, 68, 220, 404 }, Rule::grid, 3, 28, 64, true }, delayKnobs);
    group ("REVERB", { { 718, 68, 224, 404 }, Rule::grid, 3, 28, 64, true }, reverbKnobs);

    title ("FX STUDIO RACK", { 18, 48, 200, 16 });
    // Separates the two groups of the first column: MODAL FX ends at 68 + 200 = 268 and SATURATION
    // starts at 280, which puts the middle at 274.
    hRule (0.07f, 274, 20, 234);
    // The x values are the middles of the gaps between columns. The first column ends at 18 + 218
    // = 236 and the second starts at 250, which gives 243; 477 and 711 follow in the same way.
    for (int x : { 243, 477, 711 })
        vRule (0.07f, x, 68, 472);
}

FxPage::~FxPage() = default;

} // namespace vesk
