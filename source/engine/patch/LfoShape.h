#pragma once

namespace vesk
{

// The shapes of the LFO shape choices, in the order of the choices.
enum class LfoShape : int
{
    Sine = 0,
    Triangle,
    Saw,
    SampleHold,
    Chaos,
    Draw
};
constexpr int numLfoShapes = 6;

} // namespace vesk
