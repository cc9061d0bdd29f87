#pragma once

#include "engine/dsp/DspHelpers.h"

#include <cstdint>

namespace vesk
{

// The instrument body: air cavity, a second resonance, sheen with a harshness limiter,
// early reflections for width and the gong swirl. Settings glide while notes sound.
class BodyStage
{
public:
    static constexpr int ringLength = 2048; // power of two; every tap index is masked
    static constexpr int ringMask = ringLength - 1;

    struct Output
    {
        double left, right;
    };

    // Sets the rate (at least 8000 Hz), clears every state and applies the fixed start settings.
    void prepare (double newSampleRate) noexcept;

    // Clears rings and states in place and moves every current setting to its target.
    void reset() noexcept;

    // Clears what carries signal (rings and filter states) and nothing else: settings and their
    // glides, the ring position and the swirl phase run on.
    void clearSignal() noexcept;

    // Recomputes every target and coefficient; snap (or the first call) makes them current at once.
    void update (bool snap, double cavityFreq, double bodyAir, double radiationSheen, double swirl,
                 double stereoSpread, double subBody) noexcept;

    Output process (double mono, double left, double right, double shellLeft, double shellRight) noexcept;

    double sampleRate = 48000.0;
    double airTarget = 0.0, air = 0.0;
    double sheenTarget = 0.0, sheen = 0.0;
    double widthTarget = 0.0, width = 0.0;
    double lowBodyTarget = 0.0, lowBody = 0.0;
    double glide = 0.0;
    std::uint8_t initialised = 0;
    double swirlStep = 0.0, swirlPhase = 0.0;
    double monoPoleTarget = 0.0, monoPole = 0.0;
    double sidePoleTarget = 0.0, sidePole = 0.0;
    double monoLow = 0.0, leftLow = 0.0, rightLow = 0.0;
    double cavityTarget[4] = {}, cavity[4] = {}; // b0, b2 (= -b0), a1, a2
    double cavityState[2] = {};
    double secondTarget[4] = {}, second[4] = {};
    double secondState[2] = {};
    double sheenEqTarget[5] = {}, sheenEq[5] = {}; // b0, b1, b2, a1, a2
    double sheenStateLeft[2] = {}, sheenStateRight[2] = {};
    double air16kPole = 0.0, smooth16kLeft = 0.0, smooth16kRight = 0.0;
    double air7kPole = 0.0, smooth7kLeft = 0.0, smooth7kRight = 0.0;
    double ringLeft[ringLength] = {};
    double ringRight[ringLength] = {};
    std::int32_t tapsLeft[6] = {}, tapsRight[6] = {};
    std::int32_t ringIndex = 0;
    std::int32_t haasDelay = 4;
    double reflectionPole = 0.0;
    double lowSplitPole = 0.0;
    double lowLeft = 0.0, lowRight = 0.0;
    double reflectionLeft = 0.0, reflectionRight = 0.0;
    double diffuseLeft = 0.0, diffuseRight = 0.0, haasState = 0.0;
    double presence[4] = {}; // b0, b2, a1, a2
    double presenceLeft[2] = {}, presenceRight[2] = {};
    double harshness = 0.0;
    double harshAttack = 0.0, harshRelease = 0.0;
    std::int32_t quietFrames = 0; // frames in a row without input
    std::uint8_t resting = 0; // rings and filter states are exactly zero since the last clear
    std::uint8_t glidesStill = 0; // the last glide step moved no value; cleared when the targets move

    // What process does on silence while resting with its glides still, which returns silence:
    // the ring position and the swirl move on.
    bool restsOnSilence() const noexcept { return resting != 0 && glidesStill != 0; }
    void restStep() noexcept;

private:
    void clearStates() noexcept;
    // Every few hundred frames without input, clears the rings and states once they have all
    // fallen below the rest floor, so the resting path takes over.
    void restIfSilent() noexcept;
    void snapToTargets() noexcept;
};

// Called on every frame of silence: inline, so that the silent frame makes no calls.
inline void BodyStage::restStep() noexcept
{
    ringIndex = (ringIndex + 1) & ringMask;
    if (swirlStep > 0.0)
    {
        swirlPhase += swirlStep;
        if (swirlPhase > dsp::twoPi)
            swirlPhase -= dsp::twoPi;
    }
}

} // namespace vesk
