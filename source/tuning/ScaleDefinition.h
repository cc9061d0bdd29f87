#pragma once

#include <string>
#include <vector>

namespace vesk
{

// A scale as ratios above the root (the root itself not listed); the last ratio is the period.
struct ScaleDefinition
{
    std::string name { "12-TET" };
    std::vector<double> ratios; // in the order given, never sorted
    bool valid = false;
};

} // namespace vesk
