#pragma once

#include "engine/voice/InstrumentProfiles.h"

#include <cstdint>
#include <limits>

namespace vesk
{

// What the voices of one engine configure alike: the values that depend on the settings and the
// profile only, not on the note, kept from the voice that computed them last for the others of
// the same control tick. Each is looked up by the exact inputs it was computed from, so that a
// voice that finds it gets the bits it would have computed itself. The ratios and the comb keep
// two entries: a note start configures its partners from the patch's settings and the struck
// voice from the modulated ones. Audio thread only.
struct ModeTables
{
    static constexpr double unset = std::numeric_limits<double>::quiet_NaN();

    // Mode ratios of a profile row after dispersion, doublet split and detune.
    struct Ratios
    {
        const InstrumentProfile* row = nullptr;
        double stretch = unset, split = unset, detune2 = unset, detune3 = unset;
        double ratio[kNumModes] {};
    } ratios[2];
    std::uint8_t newestRatios = 0;

    // Equal-power pan gains of a profile row for a stereo spread.
    struct Pans
    {
        const InstrumentProfile* row = nullptr;
        double spread = unset;
        double left[kNumModes] {}, right[kNumModes] {};
    } pans;

    // sin^2 (pi (0.42 i + 2 combPhase)) of the spectral comb.
    struct Comb
    {
        double phase = unset;
        double sinSquared[kNumModes] {};
    } comb[2];
    std::uint8_t newestComb = 0;
};

// One voice's costly parts of its per-mode values, each with the inputs it was computed from, so
// that a configuration recomputes only the modes whose inputs moved (NaN keys: nothing yet).
struct ModeMemo
{
    static constexpr double unset = std::numeric_limits<double>::quiet_NaN();

    // log2 (max (f, 100) / fc)^2 of the radiation, by mode frequency and radiation centre.
    double radiationCentre = unset;
    double logFrequency[kNumModes];

    // tan (w T / 2) of the pre-warp and (f / 8500)^(15/8) of the loss, by mode frequency and period.
    double period = unset;
    double coefficientFrequency[kNumModes];
    double halfTan[kNumModes] {}, lossPower[kNumModes] {};

    // The radiation curve e^(-c h^2), by h^2 and the profile's kind.
    std::uint8_t steelpan = 2;
    double radiationLog[kNumModes];
    double radiationCurve[kNumModes] {};

    // The strike point's shape of every mode, by strike position, phase and profile row.
    const InstrumentProfile* shapeRow = nullptr;
    double shapePosition = unset, shapePhase = unset;
    double strikeShape[kNumModes] {};

    // The level of the ratio fall-off curve, by mode ratio and brightness.
    double falloffBrightness = unset;
    double falloffRatio[kNumModes];
    double falloff[kNumModes] {};

    ModeMemo() noexcept
    {
        for (int i = 0; i < kNumModes; ++i)
            logFrequency[i] = coefficientFrequency[i] = radiationLog[i] = falloffRatio[i] = unset;
    }

    static void forget (double* keys) noexcept
    {
        for (int i = 0; i < kNumModes; ++i)
            keys[i] = unset;
    }
};

} // namespace vesk
