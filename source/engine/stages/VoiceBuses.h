#pragma once

namespace vesk
{

// The voices' sums of one frame: centre, left, right, the string pair, the low and high shell
// sends, and whether any voice still sounds.
struct VoiceBuses
{
    double C = 0.0, L = 0.0, R = 0.0, SL = 0.0, SR = 0.0, S4 = 0.0, S5 = 0.0;
    bool anyActive = false;
};

} // namespace vesk
