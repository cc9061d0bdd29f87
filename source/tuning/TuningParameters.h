#pragma once

#include <atomic>
#include <cmath>

namespace vesk
{

// A tuning parameter's live value; a missing or non-finite one counts as the fallback.
inline float tuningParameterValue (const std::atomic<float>* value, float fallback) noexcept
{
    const float v = value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    return std::isfinite (v) ? v : fallback;
}

// A choice value rounded half away from zero (0.49999997 with the value's sign, then truncated).
inline int roundedChoice (float v) noexcept
{
    const float bounded = v < -1.0e6f ? -1.0e6f : (v > 1.0e6f ? 1.0e6f : v);
    return (int) (bounded + (bounded < 0.0f ? -0.49999997f : 0.49999997f));
}

// The three tuning parameters as a tuning is built for them: the rounded scale choice (16 and
// above = Custom), the rounded root pitch class and the A4 reference in Hz.
struct TuningChoice
{
    int scale = 0;
    int root = 0;
    float refHz = 440.0f;

    static TuningChoice of (const std::atomic<float>* scaleValue, const std::atomic<float>* rootValue,
                            const std::atomic<float>* refHzValue) noexcept
    {
        return { roundedChoice (tuningParameterValue (scaleValue, 0.0f)),
                 roundedChoice (tuningParameterValue (rootValue, 0.0f)), tuningParameterValue (refHzValue, 440.0f) };
    }

    bool operator== (const TuningChoice& other) const noexcept
    {
        return scale == other.scale && root == other.root && refHz == other.refHz;
    }
    bool operator!= (const TuningChoice& other) const noexcept { return ! (*this == other); }
};

} // namespace vesk
