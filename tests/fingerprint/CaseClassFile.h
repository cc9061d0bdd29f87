#pragma once

#include "SoundShape.h"

#include <map>
#include <string>

namespace vesktest
{

// Each case's class, sorted once from a build of the engine that moves each strike's level by one
// ulp (VESK_PERTURBED_ROUNDING), rendered for 8 s against the unchanged build:
// - stable: the difference stayed below stableLimitDb in every second; such a case is held to its
//   fingerprint within rounding;
// - chaotic: it grew beyond; such a case is held to the spread of the unchanged build's renders
//   with the score shifted by 0 to 8 samples, kept here with the class.
struct CaseClass
{
    static constexpr double stableLimitDb = -100.0;
    static constexpr double sortingSeconds = 8.0;
    static constexpr int largestShift = 8;

    bool chaotic = false;
    double growthDb = 0.0; // the perturbation's largest level in one second, re the signal
    ShapeSpread spread;    // chaotic cases only
};

using CaseClassFile = std::map<std::string, CaseClass>;
bool readCaseClassFile (const std::string& path, CaseClassFile& entries, std::string& error);
bool writeCaseClassFile (const std::string& path, const CaseClassFile& entries, const std::string& heading);

} // namespace vesktest
