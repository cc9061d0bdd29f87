/*
 * Fixes the numbering of the choice parameters, and the size of each list, for the code that
 * shares them. The patch carries a choice as a plain integer, so an enumerator's position is its
 * meaning. Each count sizes a name array, and count - 1 is the highest index the patch builder
 * lets through.
 */
#pragma once

#include <cstdint>

namespace vesk
{

// Destinations of the eight modulation target choices.
enum class ModulationTarget : int
{
    // Inserting an entry anywhere but at the end shifts the indices after it.
    None = 0,
    Dispersion,
    Brightness,
    Pitch,
    ModalFm,
    SpectralComb,
    Decay,
    ModeDetune,
    Orbit3D,
    Wavefold,
    GrainPitch,
    AdditiveMix,
    SatDrive,
    DelayMix,
    SpaceMix,
    GrainInject,
    StringMix,
    JawariBuzz,
    TarafMix
};
// Must follow the enum: None is 0 and TarafMix is 18, which makes 19.
constexpr int numModulationTargets = 19;

enum class LfoShape : int
{
    Sine = 0,
    Triangle,
    Saw,
    SampleHold,
    Chaos,
    Draw
};
constexpr int numLfoShapes = 6;

enum class ArpMode : int
{
    Up = 0,
    Down,
    UpDown,
    DownUp,
    Converge,
    Order,
    Random,
    PanRoll,
    StrumUp,
    StrumDown
};
constexpr int numArpModes = 10;

enum class ArpDivision : int
{
    Whole = 0,
    Half,
    HalfTriplet,
    Quarter,
    QuarterDotted,
    QuarterTriplet,
    Eighth,
    EighthDotted,
    EighthTriplet,
    Sixteenth,
    SixteenthDotted,
    SixteenthTriplet,
    ThirtySecond
};
constexpr int numArpDivisions = 13;

// Length of one arpeggiator step in beats (quarter notes); the index is clamped.
double arpDivisionBeats (int division) noexcept;

constexpr int numInstrumentProfiles = 16;
constexpr int numTuningScaleChoices = 17;
constexpr int numTuningRoots = 12;
// The patch builder turns choices 0, 1 and 2 into 12, 24 and 48 semitones.
constexpr int numMpeBendRanges = 3;

extern const char* const modulationTargetNames[numModulationTargets];
extern const char* const lfoShapeNames[numLfoShapes];
extern const char* const arpModeNames[numArpModes];
extern const char* const arpDivisionNames[numArpDivisions];
extern const char* const instrumentProfileNames[numInstrumentProfiles];
extern const char* const tuningScaleNames[numTuningScaleChoices];
extern const char* const tuningRootNames[numTuningRoots];
extern const char* const mpeBendRangeNames[numMpeBendRanges];

} // namespace vesk
