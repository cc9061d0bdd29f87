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

// A scale's ratios seen in storage that outlives its use, as the table builder reads them.
struct ScaleRatios
{
    const double* ratios = nullptr;
    int count = 0;
    bool valid = false;
};

} // namespace vesk
