/*
 * Declares the arpeggiator's choices, the sizes of the choice lists and their text tables, so that
 * code expanding the parameter list can name them. Enumerator values, table positions and the
 * host's choice indices are the same numbers, so reordering one means reordering the others.
 */
#pragma once

#include "engine/patch/LfoShape.h"
#include "engine/patch/ModulationTarget.h"
#include "engine/voice/InstrumentProfiles.h"

#include <cstdint>

namespace vesk
{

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
// Kept by hand: a new mode needs this count, its text and the end of the arpMode row's range
// raised together.
constexpr int numArpModes = 10;

// Also indexes the beats table: the arpDiv default of 9 is Sixteenth, 0.25 beats.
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

constexpr int numInstrumentProfiles = kNumInstrumentProfiles;
// One more than the end of the matching row's range, here 16, because choices count from 0.
constexpr int numTuningScaleChoices = 17;
constexpr int numTuningRoots = 12;
constexpr int numMpeBendRanges = 3;

// The sized declarations make a definition with a different length fail to compile.
extern const char* const modulationTargetNames[numModulationTargets];
extern const char* const lfoShapeNames[numLfoShapes];
extern const char* const arpModeNames[numArpModes];
extern const char* const arpDivisionNames[numArpDivisions];
extern const char* const instrumentProfileNames[numInstrumentProfiles];
extern const char* const tuningScaleNames[numTuningScaleChoices];
extern const char* const tuningRootNames[numTuningRoots];
extern const char* const mpeBendRangeNames[numMpeBendRanges];

} // namespace vesk
