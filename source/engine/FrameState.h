#pragma once

#include "engine/DcBlocker.h"
#include "engine/PeakLimiter.h"
#include "engine/StateVariableFilter.h"

#include <cstdint>

namespace vesk
{

// Plain records of state that the engine frame itself keeps between frames.

// Filters of the summed string signal, and what the taraf was last tuned for.
struct StringBus
{
    double sampleRate = 48000.0;
    double follower = 0.0;
    SvfCoefficients highPass { 0.0, 0.0, 0.0, 1.41421356 };
    SvfState highPassLeft, highPassRight;
    SvfCoefficients bandLeft;  // 4800 Hz
    SvfState bandLeftState;
    SvfCoefficients bandRight; // 4872 Hz
    SvfState bandRightState;
    std::int32_t lastRoot = -1;
    double lastDecay = -1.0;
    std::int32_t displayStep = -1; // step-lane position for the editor, -1 when none

    void clearFilters() noexcept
    {
        highPassLeft.clear();
        highPassRight.clear();
        bandLeftState.clear();
        bandRightState.clear();
        follower = 0.0;
    }
};

// The quiet room-noise floor.
struct RoomTone
{
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    double left[5] {};  // a, b, q, p1, p2
    double right[5] {};
    double phase = 0.0; // slow wobble
    std::uint32_t randomLeft = 0x31415927u;
    std::uint32_t randomRight = 0x27182819u;
};

// The voice pairs that the sympathetic coupling joins, with their weights: rebuilt only when the
// sounding voices, their notes or the sympathy change.
struct CouplingPairs
{
    std::uint32_t activeMask = 0; // bit v: voice v sounds
    std::int32_t notes[16] {};
    double sympathy = -1.0;
    std::int32_t count = 0;
    std::uint8_t first[120] {}, second[120] {}; // voice indices, first < second, in list order
    double weight[120] {};
};

// The voices' sums of one frame: centre, left, right, the string pair, the low and high shell
// sends, and whether any voice still sounds.
struct VoiceBuses
{
    double C = 0.0, L = 0.0, R = 0.0, SL = 0.0, SR = 0.0, S4 = 0.0, S5 = 0.0;
    bool anyActive = false;
};

// How long everything has been silent, for the cut-off of sounds that only ring out: below
// -120 dBFS they would ring on for minutes, costing what playing costs.
struct SilenceWatch
{
    static constexpr double floor = 1.0e-6;        // -120 dBFS
    static constexpr std::int32_t lookEvery = 64;  // frames between two looks
    static constexpr double holdSeconds = 1.0;     // silent this long before the cut

    double voicePeak = 0.0;            // largest sum of the voices' buses since the last look
    std::int32_t untilLook = lookEvery;
    std::int32_t quietFrames = 0;      // silent since, up to holdFrames: then the cut is done
    std::int32_t holdFrames = 48000;
};

// Engine-level smoothing, DC blocker and limiter.
struct OutputStage
{
    double shellFeedback = 0.0;
    double grainInjectValue = 0.0;
    DcBlocker dcLeft, dcRight;
    double foldState[3] {};
    PeakLimiter limiter;
    double gainTarget = 0.335;
    double gainCurrent = 0.335;
    double dryWetCurrent = 1.0;
    double shellMixCurrent = 0.36;
    double wavefoldCurrent = 0.0;
    double wavefoldTarget = 0.0; // with its modulation offset, like the taraf mix
    double tarafMixTarget = 0.0;
    double smoothing = 0.0035;
    std::uint8_t grainSounding = 0;
};

} // namespace vesk
