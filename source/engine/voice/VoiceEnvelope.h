#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/voice/ModeBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace vesk
{

// The voice's level over its life: the attack, the release, the fade at its end, the choke of a
// soft re-strike and the declick of a cut-off note; and the bow's level, which the release fades.
struct VoiceEnvelope
{
    double bowLevel = 1.0;
    double releaseGain = 1.0;
    double releaseCoefficient = 1.0;
    double fadeGain = 0.0;
    double attackGain = 1.0, attackStep = 0.0;
    double chokeAmount = 0.0;
    std::uint8_t fading = 0;
    double declickResidue[3] {};
    double lastOutput[3] {};
    double releaseKey = -1.0, releaseRateKey = -1.0, releaseFactor = 1.0; // the factor of the last release time

    // The release and the end fade of one sample; false once the end fade has run out.
    bool advance (bool released, double sampleRate) noexcept
    {
        if (released)
        {
            bowLevel = bowLevel < 1e-5 / 0.9985 ? 0.0 : bowLevel * 0.9985;
            if (releaseCoefficient < 0.999999)
            {
                releaseGain *= releaseCoefficient;
                if (releaseGain < 1e-4)
                {
                    releaseGain = 0.0;
                    fading = 1;
                }
            }
        }
        else if (releaseGain < 1.0)
        {
            releaseGain = std::min (releaseGain + 125.0 / sampleRate, 1.0);
        }

        if (fading)
        {
            fadeGain -= 125.0 / sampleRate;
            if (fadeGain <= 0.0)
            {
                fadeGain = 0.0;
                return false;
            }
        }
        return true;
    }

    // The voice gain of this sample, after the attack's step.
    double gain() noexcept
    {
        if (attackGain < 1.0)
            attackGain = std::min (attackGain + attackStep, 1.0);
        return fadeGain * releaseGain * attackGain;
    }

    // One sub-step of the choke that follows a soft re-strike: the modes lose some motion.
    void choke (ModeBank& modes) noexcept
    {
        if (chokeAmount > 1e-4)
        {
            const double d = chokeAmount;
            modes.damp (1.0 - 0.00045 * d, 1.0 - 0.00135 * d);
            const double next = 0.9965 * d;
            chokeAmount = next <= 0.0001 ? 0.0 : next;
        }
    }

    // Adds the fading tail of a cut-off note to the output and keeps the output for the next cut.
    void declick (double* out) noexcept
    {
        if (std::abs (declickResidue[0]) + std::abs (declickResidue[1]) + std::abs (declickResidue[2]) > 1e-7)
            for (int k = 0; k < 3; ++k)
            {
                out[k] += declickResidue[k];
                declickResidue[k] *= 0.965;
            }
        for (int k = 0; k < 3; ++k)
            lastOutput[k] = out[k];
    }

    // A full strike: full level, the tail of a note still sounding carried into the declick, and
    // the attack over attackMs (raised to minimumAttackMs), starting from 4 % when it is short.
    void startFull (bool wasActive, double attackMs, double minimumAttackMs, double sampleRate) noexcept
    {
        fading = 0;
        bowLevel = 1.0;
        releaseGain = 1.0;
        fadeGain = 1.0;
        chokeAmount = 0.0;
        for (int k = 0; k < 3; ++k)
            declickResidue[k] = wasActive ? declickResidue[k] + lastOutput[k] : 0.0;

        double attack = dsp::clamp (attackMs, 0.0, 500.0);
        if (minimumAttackMs > 0.0)
            attack = std::max (attack, minimumAttackMs);
        if (attack <= 0.25)
        {
            attackGain = 1.0;
            attackStep = 0.0;
        }
        else
        {
            attackGain = attackMs <= 2.0 ? 0.04 : 0.0;
            attackStep = 1000.0 / (attack * sampleRate);
        }
    }

    // A soft re-strike of the ringing note chokes it, the more the sooner it follows the last strike.
    void startSoft (double secondsSinceStrike) noexcept
    {
        fading = 0;
        bowLevel = 1.0;
        const double tt = secondsSinceStrike / 0.145;
        chokeAmount = std::min (0.12 + 0.88 / (1.0 + tt * tt), 1.0);
    }

    // A sympathetic voice starts at full level, released, with no bow, no choke and no tail.
    void startSympathetic() noexcept
    {
        fading = 0;
        bowLevel = 0.0;
        fadeGain = 1.0;
        releaseGain = 1.0;
        chokeAmount = 0.0;
        std::fill (std::begin (declickResidue), std::end (declickResidue), 0.0);
    }

    // The per-sample release factor; none below 10 ms.
    void setRelease (double releaseSec, double sampleRate) noexcept
    {
        if (! (releaseSec > 0.01))
        {
            releaseCoefficient = 1.0;
            return;
        }
        if (! (releaseSec == releaseKey && sampleRate == releaseRateKey))
        {
            releaseKey = releaseSec;
            releaseRateKey = sampleRate;
            releaseFactor = dsp::decayFactor (dsp::clamp (releaseSec, 0.02, 10.0), sampleRate);
        }
        releaseCoefficient = releaseFactor;
    }

    // The idle clear; a choke in progress is kept, as the voice's own start clears it.
    void clearToIdle() noexcept
    {
        std::fill (std::begin (declickResidue), std::end (declickResidue), 0.0);
        std::fill (std::begin (lastOutput), std::end (lastOutput), 0.0);
        bowLevel = 1.0;
        releaseGain = 1.0;
        releaseCoefficient = 1.0;
        fadeGain = 0.0;
        attackGain = 1.0;
        attackStep = 0.0;
        fading = 0;
    }
};

} // namespace vesk
