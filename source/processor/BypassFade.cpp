#include "processor/BypassFade.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

void BypassFade::prepare (double sampleRate) noexcept
{
    const double rate = std::isfinite (sampleRate) ? std::max (sampleRate, 8000.0) : 8000.0;
    step = 1.0 / (fadeSeconds * rate);
}

bool BypassFade::beginPlayingBlock() noexcept
{
    const bool wasBypassed = bypassed;
    bypassed = false;
    return wasBypassed;
}

double BypassFade::next() noexcept
{
    share = bypassed ? std::max (share - step, 0.0) : std::min (share + step, 1.0);
    // Smooth at both ends, so the fade's own corners add nothing the ear takes for a click.
    return share * share * (3.0 - 2.0 * share);
}

} // namespace vesk
