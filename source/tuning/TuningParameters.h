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

} // namespace vesk
