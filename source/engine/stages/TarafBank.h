#pragma once

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleLine.h"

#include <cstddef>
#include <cstdint>

namespace vesk
{

struct TuningState;
struct TuningTable;

// Twelve sympathetic strings tuned around the root and snapped to the active scale.
// A retune under sound waits for a short fade-out, so it never clicks.
class TarafBank
{
public:
    static constexpr int stringCount = 12;
    static constexpr int lineLength = 4096; // power of two; every index is masked
    static constexpr int lineMask = lineLength - 1;

    // Sets the rate (at least 8000 Hz), sizes the lines (the only allocation), clears them,
    // computes the default set and then tunes to the given table.
    void prepare (double newSampleRate, const TuningState& tuning, int root, double decaySec);

    // Clears the lines (at no cost whatever their length) and string states; keeps the tuning and
    // the coefficients.
    void reset() noexcept;

    // Clears the strings' sound in place (lines, string states, input filter, energy); the mix, the
    // fade and a pending retune carry on.
    void silence() noexcept;

    // Chooses the twelve frequencies from the active table; recomputes now when silent,
    // otherwise marks a faded retune (or, for a decay change alone, refreshes the loop gains).
    void tuneToScale (const TuningState& tuning, int root, double newDecaySec) noexcept;
    void tuneToScale (const TuningTable& table, int root, double newDecaySec) noexcept;

    // Delay, allpass, loop gain and pan of every string from `frequency` and `decaySec`.
    void updateCoefficients (bool clear) noexcept;

    // One sample: adds the strings' stereo output to sumLeft and sumRight.
    void process (double input, double jawari, double mixTarget, double& sumLeft, double& sumRight) noexcept;

    SampleLine<float>& lineOf (int string) noexcept { return lines[string]; }

    double sampleRate = 48000.0;
    double dcPole = 0.0;
    DcBlocker dc;
    double energy = 0.0;
    double mix = 0.0;
    std::uint8_t tuned = 0;
    std::uint8_t retunePending = 0;

    // True when process with this mix target would find the strings off and change nothing.
    bool passesSilence (double mixTarget) const noexcept;
    double fade = 1.0;
    double fadeStep = 0.008;
    double decaySec = 3.8;
    double frequency[stringCount] = {};
    SampleLine<float> lines[stringCount];
    std::int32_t writePos[stringCount] = {};
    std::int32_t delaySamples[stringCount] = {};
    double activeFrequency[stringCount] = {};
    double allpassA1[stringCount] = {}, allpassA2[stringCount] = {};
    double loopGain[stringCount] = {};
    double loopState[stringCount] = {};
    double apIn1[stringCount] = {}, apIn2[stringCount] = {};
    double apOut1[stringCount] = {}, apOut2[stringCount] = {};
    double panLeft[stringCount] = {}, panRight[stringCount] = {};

    // Interval of each string above the folded root, in semitones.
    static constexpr int intervals[stringCount] = { -5, 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 19 };

private:
    // One step of every string's fractional-delay allpass and loop filter (with the bridge buzz
    // when bridge), from the line reads x0: each string's output and its feedback into the bridge.
    template <bool bridge>
    void stepLoops (const double* x0, double bias, double strength, double* out, double* feedback) noexcept;
    void clearString (int i) noexcept;
    double loopGainFor (double f) const noexcept;
};

// Called on every frame of silence: inline, so that the silent frame makes no calls.
inline bool TarafBank::passesSilence (double mixTarget) const noexcept
{
    return dsp::isPositiveZero (mix) && dsp::isPositiveZero (dsp::clamp (mixTarget, 0.0, 1.0)) && energy < 1e-9
        && retunePending == 0;
}

} // namespace vesk
