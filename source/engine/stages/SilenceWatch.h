#pragma once

#include <algorithm>
#include <cstdint>

namespace vesk
{

// How long everything has been silent, for the cut-off of sounds that only ring out: below
// -120 dBFS they would ring on for minutes, costing what playing costs. Every few frames the engine
// looks at its stages' levels; after a second of silence with nothing but ringing left, it cuts.
class SilenceWatch
{
public:
    static constexpr double floor = 1.0e-6;        // -120 dBFS
    static constexpr std::int32_t lookEvery = 64;  // frames between two looks
    static constexpr double holdSeconds = 1.0;     // silent this long before the cut

    // A fresh watch: nothing heard, the next look in lookEvery frames.
    void restart (double sampleRate) noexcept;

    // The sum of the voices' buses of one frame.
    void hear (double voiceSum) noexcept { voicePeak = std::max (voicePeak, voiceSum); }

    // Counts a frame; true on the frames that look.
    bool lookDue() noexcept
    {
        if (--untilLook > 0)
            return false;
        untilLook = lookEvery;
        return true;
    }

    // Whether the voices stayed below the floor since the last look.
    bool voicesQuiet() const noexcept { return voicePeak < floor; }

    // The look's verdict: whether the voices and every stage were quiet. True once, when the quiet
    // has lasted the hold time and the tails are to be cut.
    bool judge (bool quiet) noexcept;

    double voicePeak = 0.0;            // largest sum of the voices' buses since the last look
    std::int32_t untilLook = lookEvery;
    std::int32_t quietFrames = 0;      // silent since, up to holdFrames: then the cut is done
    std::int32_t holdFrames = 48000;
};

} // namespace vesk
