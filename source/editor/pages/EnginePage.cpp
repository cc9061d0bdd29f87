/*
 * Places the synthesis parameters as tables of compact knobs, one table for each captioned group,
 * and adds the profile box and the dividing rules. The constructor hands each table with its
 * layout to the CanvasPanel base, which was given the processor's parameter state. The page has no
 * state of its own, so a change here is a change to a table row or to a rectangle. Several ids,
 * and the profile box, also appear on MainPage, where they name the same parameters.
 */
#include "editor/pages/EnginePage.h"

#include "editor/pages/ProfileBox.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
// Names for the two flags of a row: the fourth field takes bi or plain, the fifth bypass or plain.
// Since plain is false in both places, the compiler can't notice a pair written in the wrong
// order.
constexpr bool bi = true, plain = false, bypass = true;

// The ids malletHardness and velocitySens are used by MainPage as well, under the captions
// HARDNESS and VEL SENS. A changed id has to be changed in both tables, or the two pages stop
// naming the same parameter.
constexpr KnobRow exciterKnobs[] = {
    { "HARD", "malletHardness", Tint::tint1, plain, plain, "Mallet tip hardness (soft felt to steel)" },
    { "MASS", "malletMass", Tint::tint1, plain, plain, "Mallet weight: heavier mallets add low end" },
    { "STRIKE POS", "strikePos", Tint::tint1, plain, plain, "Strike position: center is warm, rim is bright" },
    { "TIP NOISE", "malletNoise", Tint::tint1, plain, plain, "Impact contact noise" },
    { "BOW", "bowDrive", Tint::tint2, plain, bypass, "Sustained bowing friction excitation" },
    { "CLAPPER", "clapperMetal", Tint::tint1, plain, bypass, "Metallic strike transient click" },
    { "VEL SENS", "velocitySens", Tint::tint1, plain, plain, "Velocity sensitivity curve" },
    { "HUMANIZE", "humanize", Tint::tint1, plain, plain, "Subtle timing and velocity humanization" },
};

constexpr KnobRow geometryKnobs[] = {
    { "DISPERS", "ratioStretch", Tint::tint2, bi, plain, "Stretches or compresses harmonic spacing" },
    { "2X TUNE", "detune2", Tint::tint2, bi, plain, "Mode 2 detuning (cents)" },
    { "3X TUNE", "detune3", Tint::tint2, bi, plain, "Mode 3 detuning (cents)" },
    { "DOUBLETS", "doubletSplit", Tint::tint2, plain, plain, "Detunes paired modes for natural beating" },
    { "BRIGHT", "brightness", Tint::tint1, plain, plain, "High-frequency brightness and shimmer" },
};

constexpr KnobRow stringsKnobs[] = {
    { "STRING MIX", "stringMix", Tint::accent, plain, bypass,
      "Blend hybrid waveguide string (0 = pure modal steel, 100% = full string)" },
    { "DAMP", "stringDamp", Tint::tint1, plain, plain, "Bridge absorption (0% = steel wire, 100% = warm nylon/gut)" },
    { "STIFFNESS", "stringStiff", Tint::tint3, plain, plain, "Allpass wire dispersion stiffness (piano / santoor sheen)" },
    { "JAWARI", "stringJawari", Tint::danger, plain, bypass, "Sitar / Tanpura curved-bridge harmonic buzz shimmer" },
    { "TO SHELL", "stringShellCouple", Tint::tint2, plain, plain,
      "Bidirectional string-to-steel-shell bridge resonance coupling" },
    { "TARAF MIX", "tarafMix", Tint::tint2, plain, bypass,
      "12 sympathetic open strings automatically tuned to the active scale" },
};

// Four of these ids recur on MainPage: decaySec, sympathy, resDensity and shellMix. The last is
// captioned SHELL MIX here but BOWL there, so search by id and not by caption.
constexpr KnobRow bodyShellKnobs[] = {
    { "DECAY", "decaySec", Tint::tint2, plain, plain, "Decay duration in seconds" },
    { "HF DAMP", "hfDamping", Tint::tint2, plain, plain, "High-frequency absorption damping" },
    { "SYMPATHY", "sympathy", Tint::tint2, plain, plain, "Sympathetic resonance across tone fields" },
    { "DENSITY", "resDensity", Tint::tint3, plain, plain, "Resonance density and thickness" },
    { "SHELL SZ", "shellSize", Tint::tint2, plain, plain, "Steel bowl diameter and depth" },
    { "SHELL MIX", "shellMix", Tint::tint2, plain, plain, "Lower shell resonance volume" },
    { "CAVITY HZ", "cavityFreq", Tint::tint1, plain, plain, "Air cavity resonant frequency (Hz)" },
    { "AIR MIX", "bodyAir", Tint::tint1, plain, plain, "Air cavity resonance level" },
};

constexpr KnobRow nonlinearKnobs[] = {
    { "BLOOM", "bloomQuad", Tint::tint3, plain, plain, "Energy transfer into upper harmonics" },
    { "PITCH SAG", "pitchGlide", Tint::tint3, plain, plain, "Pitch drop on hard strikes" },
    { "NL DRIVE", "nonlinearDrive", Tint::tint3, plain, plain, "Harmonic drive from hard strikes" },
    { "CRASH", "crashShimmer", Tint::danger, plain, bypass, "Crash shimmer on hard strikes" },
};

// The plus-minus sign is written as its two UTF-8 bytes, and the literal is split right after
// them. A hex escape takes in every hex digit that follows, so without the split \xb1 and 24 would
// be read as one oversized escape. PITCH and FINE run to both sides of zero and carry bi.
constexpr KnobRow envelopeKnobs[] = {
    { "PITCH", "transposeSemis", Tint::accent, bi, plain, "Master pitch shift (\xc2\xb1" "24 semitones)" },
    { "FINE", "fineTuneCents", Tint::accent, bi, plain, "Master fine tuning (\xc2\xb1" "100 cents)" },
    { "ATTACK", "attackMs", Tint::tint2, plain, bypass, "Envelope attack swell time (ms)" },
    { "RELEASE", "releaseSec", Tint::tint2, plain, bypass, "Release fade time after note-off" },
    { "VEL CURVE", "velCurve", Tint::tint1, bi, plain, "Velocity response curve" },
    { "LOW BODY", "subBody", Tint::tint3, plain, bypass, "Deep fundamental body warmth" },
    { "WIDTH", "stereoSpread", Tint::tint1, plain, plain, "Stereo width" },
    { "SHEEN", "radiationSheen", Tint::tint1, plain, plain, "Air radiation sheen and shimmer" },
    { "HAND", "humanNoise", Tint::tint2, plain, bypass, "Hand contact and rim touch noise" },
    { "AIR FLOOR", "humanHallTone", Tint::tint2, plain, bypass, "Room background ambience floor" },
    { "EXT IN", "extAudioDrive", Tint::tint3, plain, bypass, "External audio input drive into shell" },
    { "DRY/WET", "dryWet", Tint::tint1, plain, plain, "Master dry / wet balance" },
};

using Rule = KnobGroupLayout::Rule;
// Named because two calls need it: the group itself and the profile box, which is placed relative
// to its area. The box comes out at x = 344 + 14 = 358, y = 54 + 22 = 76, width 276 - 28 = 248,
// and ends at y = 98. Moving the area moves both together.
constexpr KnobGroupLayout geometry { { 344, 54, 276, 202 }, Rule::grid, 3, 50, 60, true };
constexpr int right = viewLayout::designWidth - 20;
} // namespace

EnginePage::EnginePage (EditorConnection& processor) : CanvasPanel (processor.getParameterState())
{
    group ("EXCITER", { { 18, 54, 312, 202 }, Rule::grid, 4, 24, 62, false }, exciterKnobs, compactKnobs);
    // Under the GEOMETRY caption.
    choiceBox ("profileBox", "profile", instrumentProfileNames(),
               { geometry.area.x + 14, geometry.area.y + 22, geometry.area.w - 28, 22 }, profileBoxTooltip);
    group ("GEOMETRY", geometry, geometryKnobs, compactKnobs);
    group ("STRINGS & TARAF", { { 634, 54, 308, 202 }, Rule::grid, 3, 24, 64, false }, stringsKnobs, compactKnobs);
    group ("BODY & SHELL", { { 18, 266, 312, 206 }, Rule::grid, 4, 24, 62, false }, bodyShellKnobs, compactKnobs);
    group ("NONLINEAR", { { 344, 266, 152, 206 }, Rule::grid, 2, 24, 62, false }, nonlinearKnobs, compactKnobs);
    // Ends at 510 + 432 = 942, the same right edge as STRINGS & TARAF above it, 634 + 308. Change
    // the two widths together to keep the edge straight.
    group ("ENVELOPE, TUNE & I/O", { { 510, 266, 432, 206 }, Rule::grid, 6, 24, 62, false }, envelopeKnobs,
           compactKnobs);

    // Runs through the gap between the upper groups, which end at 54 + 202 = 256, and the lower
    // ones, which start at 266.
    hRule (0.07f, 260, 20, right);
    // Each vertical rule is centred in a gap of 14 between two groups: here EXCITER ends at 18 +
    // 312 = 330 and GEOMETRY starts at 344, which gives 337. The upper rules stop at 256 and the
    // lower ones start at 264, so none of them crosses the horizontal rule at 260.
    vRule (0.07f, 337, 54, 256);
    vRule (0.07f, 627, 54, 256);
    vRule (0.07f, 337, 264, 472);
    vRule (0.07f, 503, 264, 472);
}

EnginePage::~EnginePage() = default;

} // namespace vesk
