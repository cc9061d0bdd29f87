/*
 * Brings the shell's running state to silence in place; the sample rate, pre-delay length and
 * noise generator are left as they stand.
 */
#include "engine/ShellResonator.h"

#include <algorithm>
#include <iterator>

namespace vesk
{

void ShellResonator::prepare() noexcept
{
    update (0.45, 2.5, 0.35, 0.65);
}

void ShellResonator::reset() noexcept
{
    std::fill (std::begin (state1), std::end (state1), 0.0);
    std::fill (std::begin (state2), std::end (state2), 0.0);
    std::fill (std::begin (preDelayRing), std::end (preDelayRing), 0.0);
    // On a ring of zeros the start slot makes no difference.
    ringPos = 0;
    allpassState1 = allpassState2 = 0.0;
    highEnvelope = 0.0;
    shellLevel = 0.0;
}

void ShellResonator::update (double, double, double, double) noexcept
{
}

} // namespace vesk
