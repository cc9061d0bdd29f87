#include "engine/voice/WaveguideString.h"

namespace vesk
{

void WaveguideString::reset() noexcept
{
    delay[0] = delayTarget[0];
    delay[1] = delayTarget[1];
    activity = 0.0;
    burstRemaining = 0;
    burstLength = 1;
    quietCount = 0;
    active = 0;
}

void WaveguideString::process (double, double, double, double, double& left, double& right, double& shell) noexcept
{
    left = right = shell = 0.0;
    if (active == 0)
        return;
    // Silent: it stops after 0.12 s as a quiet string does.
    if (++quietCount > (std::int32_t) (0.12 * sampleRate))
        active = 0;
}

} // namespace vesk
