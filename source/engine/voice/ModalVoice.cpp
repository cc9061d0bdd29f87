#include "engine/voice/ModalVoice.h"

namespace vesk
{

void ModalVoice::configure (const VoiceSettings&, bool) noexcept
{
}

void ModalVoice::clearToIdle() noexcept
{
    stringOutLeft = stringOutRight = 0.0;
    active = held = released = 0;
    note = -1;
    channel = 1;
    startStamp = 0;
    bendTarget = bend = pressureTarget = pressure = slideTarget = slide = 0.0;
    expressionActive = 0;
    smoothedLevel = 0.0;
}

} // namespace vesk
