#pragma once

#include <cstdint>

namespace vesk
{

// A voice's own bend (semitones), pressure and slide: targets set by the MIDI expression and
// values that the engine glides toward them at the control rate.
struct VoiceExpression
{
    double bendTarget = 0.0, bend = 0.0;
    double pressureTarget = 0.0, pressure = 0.0;
    double slideTarget = 0.0, slide = 0.0;
    std::uint8_t active = 0;

    void clear() noexcept
    {
        bendTarget = bend = pressureTarget = pressure = slideTarget = slide = 0.0;
        active = 0;
    }
};

} // namespace vesk
