#pragma once

namespace vesk
{

// One stereo frame handed between the effects units.
struct StereoSample
{
    double left = 0.0;
    double right = 0.0;
};

} // namespace vesk
