/*
 * Holds the display texts of the choice parameters and the step lengths of the arpeggiator. The
 * parameter list names these tables in its rows, and a choice's value is the index of its text, so
 * the order of entries is part of the meaning of a stored value. Including the header first
 * matters: its extern declarations give these const arrays external linkage, which they would
 * otherwise lack.
 */
#include "engine/patch/Enumerations.h"

namespace vesk
{

// Follows the order of ModulationTarget, None first. A missing text would still compile and leave
// a null pointer at the end.
const char* const modulationTargetNames[numModulationTargets] = {
    "None", "Dispersion", "Brightness", "Pitch (+/-12st)", "Modal FM", "Spectral Comb", "Decay",
    "Mode Detune", "3D Orbit", "Wavefold", "Grain Pitch", "Additive Mix", "Sat Drive", "Delay Mix",
    "Space Mix", "Grain Inject", "String Mix", "Jawari Buzz", "Taraf Mix"
};

// In the order of LfoShape, which Lfo::advance switches on.
const char* const lfoShapeNames[numLfoShapes] = { "Sine", "Triangle", "Saw", "S&H Random", "Chaos", "Draw" };

const char* const arpModeNames[numArpModes] = {
    "Up", "Down", "Up / Down", "Down / Up", "Converge", "Order", "Random", "Pan Roll", "Strum Up", "Strum Down"
};

// T marks a triplet and D a dotted length; the order is that of ArpDivision and of the beats table
// below.
const char* const arpDivisionNames[numArpDivisions] = {
    "1/1", "1/2", "1/2 T", "1/4", "1/4 D", "1/4 T", "1/8", "1/8 D", "1/8 T", "1/16", "1/16 D", "1/16 T", "1/32"
};

const char* const instrumentProfileNames[numInstrumentProfiles] = {
    "Steelpan 1:2:2:4", "Steelpan 1:2:2:3", "Handpan 1:2:3", "Steel Tongue Drum", "Tam-Tam Gong",
    "Tubular Bell", "Gamelan Gong", "Circular Plate", "Bronze Bell", "Crystal Bell", "Space Drum",
    "Radiant Steel 1:2:4:8", "Slit Drum 1:3:5:7", "Tibetan Singing Bowl", "Crotales Chime", "Golden Ratio Helix"
};

// Seventeen texts for choices 0 to 16, the range of the tuningScale row.
const char* const tuningScaleNames[numTuningScaleChoices] = {
    "12-TET (Standard)", "12-TET (432 Hz)", "Just Intonation 5L", "Pythagorean", "1/4-Comma Meantone",
    "19-EDO", "24-EDO (1/4-Tone)", "31-EDO", "53-EDO (Makam)", "Pelog (7-Tone)", "Slendro (5-Tone)",
    "Bohlen-Pierce (3:1)", "Carlos Alpha (78c)", "Carlos Beta (64c)", "Carlos Gamma (35c)", "Harmonic (16..32)",
    "Custom (.scl/.tun)"
};

const char* const tuningRootNames[numTuningRoots] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

const char* const mpeBendRangeNames[numMpeBendRanges] = { "+/-12 st", "+/-24 st", "+/-48 st" };

double arpDivisionBeats (int division) noexcept
{
    // A dotted length is 1.5 times the plain one and a triplet two thirds of it: 1/8 is 0.5, 1/8 D
    // is 0.75 and 1/8 T is 1/3.
    static constexpr double beats[numArpDivisions] = {
        4.0, 2.0, 4.0 / 3.0, 1.0, 1.5, 2.0 / 3.0, 0.5, 0.75, 1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125
    };
    // An index outside the table takes the nearest end: -1 gives 4 beats and 20 gives 0.125.
    if (division < 0)
        division = 0;
    if (division >= numArpDivisions)
        division = numArpDivisions - 1;
    return beats[division];
}

} // namespace vesk
