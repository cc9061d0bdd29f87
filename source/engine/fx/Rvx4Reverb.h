#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleLine.h"
#include "engine/fx/StereoSample.h"

#include <cstdint>

namespace vesk
{

// The reverb's controls, set once per control tick; the unit glides toward them.
struct ReverbSettings
{
    bool hq = true;            // 16 lines and 12 taps a side, else 8 lines and 4 taps
    double mix = 0.0;
    double size = 0.52;
    double decay = 2.8;        // seconds
    double preDelayMs = 16.0;
    double erBalance = 0.38;   // early reflections against the late tail
    double lowMidDamp = 0.35;
    double highDamp = 0.35;
    double width = 0.85;
};

// Early reflections tapped from a pair of input rings, and two feedback delay networks of 16 lines
// (8 in the low-CPU mode) with prime lengths, per-line damping and Walsh-Hadamard mixing.
class Rvx4Reverb
{
public:
    static constexpr int lineCount = 16;
    static constexpr int lineLength = 16384;
    static constexpr std::uint32_t lineMask = lineLength - 1;
    static constexpr int preDelayLength = 32768;
    static constexpr std::uint32_t preDelayMask = preDelayLength - 1;
    static constexpr int earlyLength = 16384;
    static constexpr std::uint32_t earlyMask = earlyLength - 1;
    static constexpr int tapCount = 12;

    Rvx4Reverb();

    // Rate and settings glide, sizes every ring (the only allocation), then reset().
    void prepare (double rate);

    // Clears rings (at no cost whatever their length), positions and filter states, puts the
    // settings to their start values and forces a coefficient computation.
    void reset() noexcept;

    // Clears rings and filter states in place; the settings, their glides, the coefficients and
    // the positions carry on.
    void silence() noexcept;

    void setSettings (const ReverbSettings& next) noexcept
    {
        settings = next;
        glidesStill = 0;
    }

    StereoSample process (double inLeft, double inRight) noexcept;

    struct Network
    {
        SampleLine<float> lines[lineCount];
        std::int32_t write[lineCount] {};
        std::int32_t length[lineCount] {};
        double gain[lineCount] {};
        double damp[lineCount] {};
        double highLow[lineCount] {};
        double midLow[lineCount] {};
        double bass[lineCount] {};
    };

    struct Snapshot
    {
        double size = 0.0, decay = 0.0, highDamp = 0.0, lowMidDamp = 0.0;
    };

    double sampleRate = 48000.0;
    double glide = 0.0;
    std::int32_t updateCounter = 0;
    std::uint8_t needsUpdate = 1;
    std::uint8_t lastHq = 1;
    Network networkA, networkB;
    SampleLine<float> preDelayLeft, preDelayRight;
    std::int32_t preDelayIndex = 0;
    SampleLine<float> earlyLeft, earlyRight;
    std::int32_t earlyIndex = 0;
    double inputAllpassA = 0.0, inputAllpassB = 0.0;
    double midPole = 0.0, bassPole = 0.0;
    double lowMidAmount = 0.0;
    double level = 0.0;
    std::uint8_t resting = 0; // every line blank and every state zero since the last silence
    std::uint8_t glidesStill = 0; // every glided setting on its target since the settings last came

    // True when process (+0, +0) would take the idle path with its glides still and change nothing.
    bool passesSilence() const noexcept;
    // The early taps' delays in samples, for the size they were last worked out for.
    double tapSamplesPerMs = -1.0;
    std::int32_t nearTap[tapCount] {}, crossTap[tapCount] {};
    double mix = 0.0, size = 0.5, decay = 2.6, preDelayMs = 16.0;
    double erBalance = 0.38, lowMidDamp = 0.35, highDamp = 0.35, width = 0.85;
    Snapshot snapshot;
    ReverbSettings settings;

private:
    void resetValues() noexcept;
    void computeCoefficients (bool hq) noexcept;
    double runNetwork (Network& net, const double* inSign, const double* outSign,
                       int n, double t, double input) noexcept;
};

// Called on every frame of silence: inline, so that the silent frame makes no calls.
inline bool Rvx4Reverb::passesSilence() const noexcept
{
    return glidesStill != 0 && dsp::isPositiveZero (mix) && settings.mix < 1.0e-4 && level < 1.0e-8;
}

} // namespace vesk
