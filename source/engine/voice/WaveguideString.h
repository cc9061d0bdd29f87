#pragma once

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/SampleLine.h"
#include "engine/dsp/StateVariableFilter.h"

#include <cstdint>
#include <limits>

namespace vesk
{

// Plucked two-polarisation waveguide string with a buzzing (jawari) bridge, one per voice.
// A plain record: the voice writes the note values and reads `active`.
class WaveguideString
{
public:
    static constexpr int lineLength = 8192; // both rings are powers of two; every index is masked
    static constexpr int lineMask = lineLength - 1;
    static constexpr int ringLength = 2048;
    static constexpr int ringMask = ringLength - 1;

    // Sizes the lines (the only allocation) and sets the rate-dependent coefficients, then resets.
    void prepare (double newSampleRate);

    // Clears the lines (at no cost whatever their length) and every state; keeps the coefficients
    // and the noise state.
    void reset() noexcept;

    // Note values from the voice settings; with force (or a delay below its range) the delays jump.
    void configure (double baseFrequency, double doubletSplit, double stringDamp, double hfDamping,
                    double stringStiff, double stringJawari, double decaySec, bool force) noexcept;

    // Arms the pluck burst and switches the string on; configure (forced) goes with it at a strike.
    void pluck (double strikePos, double level) noexcept;

    // One sample; writes zeros while inactive.
    void process (double excitation, double shellDrive, double bowAmount, double spread,
                  double& left, double& right, double& shell) noexcept;

    double sampleRate = 48000.0;
    double frequency = 261.63;
    double pluckPosition = 0.26;
    double pluckLevel = 0.8;
    double delayTarget[2] = { 183.0, 183.2 };
    double delay[2] = { 183.0, 183.2 };
    double splitMix = 0.25;
    double dampCoefficient = 0.35;
    double loss[4] = { 0.996, 0.996, 0.002, 0.998 };
    double stiffness = 0.0;
    double jawari = 0.0;
    double lengthWeight = 1.0;
    double buzzDcPole = 0.9985;
    double loopDcPole = 0.99985;
    double energySlowCoef = 0.003;
    double energyFastCoef = 0.04;
    double peakRiseCoef = 0.02;
    double peakFallCoef = 0.001;
    SvfCoefficients burstFilter { 0.0, 0.0, 0.0, 0.7 };
    SvfState burstState;
    std::int32_t burstRemaining = 0;
    std::int32_t burstLength = 1;
    std::uint32_t noiseSeed = 0x91a4f3b7u;
    SampleLine<double> lineA, lineB;
    SampleLine<double> excitationRing;
    std::int32_t writeIndexA = 0, writeIndexB = 0;
    std::int32_t ringWriteIndex = 0;
    double lowpassState[2] = {};
    double dispersionStateA[4] = {}, dispersionStateB[4] = {};
    double latticeState[2] = {};
    DcBlocker loopDc[2]; // one per polarisation
    double previousLoopValue[2] = {};
    double thirdAllpassState[2] = {};
    double contactForce = 0.0;
    double buzzPrevious = 0.0;
    double buzzValue = 0.0;
    double monoLevel = 0.0;
    DcBlocker buzzDc;
    double excursionPeak = 0.0;
    double energySlow = 0.0, energyFast = 0.0;
    double delayOffset = 0.0;
    double latticeCoefficient = 3.0 / 17.0;
    double monoPrevious = 0.0;
    double activity = 0.0;
    std::int32_t quietCount = 0;
    std::uint8_t active = 0;

private:
    // The loop filters' phase delay at the string's pitch; process calls it only when its inputs move.
    void updatePhaseDelay() noexcept;

    static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
    double phaseKeyFrequency = unset, phaseKeyDamp = unset, phaseKeyStiffness = unset, phaseKeyRate = unset;
    double phaseDelay = 0.0;
    double buzzPotentialKey = unset, buzzPotentialValue = 0.0; // buzzPotential (key), the last one computed
};

} // namespace vesk
