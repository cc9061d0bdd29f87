#pragma once

#include "engine/dsp/StateVariableFilter.h"

#include <cmath>
#include <cstdint>

namespace vesk
{

// The bus of the voices' and the taraf's string pair: a high-pass with a touch of band at 4.8 kHz
// on each side, a follower of what it passes, and what the taraf was last tuned for.
class StringBus
{
public:
    // The filters for the rate, cleared.
    void prepare (double sampleRate) noexcept;
    void clearFilters() noexcept;

    // Adds the filtered string pair to left and right; a silent bus with a silent input is left alone.
    void process (double stringLeft, double stringRight, double& left, double& right) noexcept
    {
        const double in = std::abs (stringLeft) + std::abs (stringRight);
        if (in < 1e-10 && follower < 1e-10)
            return;
        filter (stringLeft, stringRight, in, left, right);
    }

    // The follower of the bus's output.
    double level() const noexcept { return follower; }

    // Whether the taraf's tuning has moved away from this root and decay, or was never made.
    bool retuneWanted (int root, double decay) const noexcept;
    void recordTuning (int root, double decay) noexcept
    {
        lastRoot = root;
        lastDecay = decay;
    }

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

private:
    void filter (double stringLeft, double stringRight, double in, double& left, double& right) noexcept;
};

} // namespace vesk
