#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/patch/PatchValues.h"
#include "engine/voice/InstrumentProfiles.h"
#include "engine/voice/ModeSums.h"
#include "engine/voice/ModeTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace vesk
{

// What the configuration derives once from the settings and the note for the per-mode pass.
struct ModeInputs
{
    double T = 0.0;              // sub-step period
    double r = 0.0;              // note register 0..1
    double B = 0.0;              // brightness over the register
    double A = 0.0;              // upper-register weight
    double D = 0.0;              // resonance density
    double Y = 0.0;              // additive mix
    double C = 0.0;              // spectral comb
    double position = 0.0;       // strike point with its per-strike jitter
    double phase = 0.0;          // strike phase with its jitter
    double Teff = 0.0;           // decay time over the register
    double H = 0.0;              // high-frequency damping over the register
    double bandLimit = 0.0;      // modes at or above this frequency are silent
    double couplingLimit = 0.0;  // low modes up to this frequency join the nonlinear coupling
    double P = 1.0;              // pitch factor of the offsets
    double fb = 0.0;             // base frequency with the pitch offsets
    double fc = 0.0;             // radiation centre
    bool steelpan = false;
};

// The 24 two-pole modal resonators of one voice: their motion, the coefficients, excitation and
// output gains the configuration derives, and the current values that glide toward those.
// Per-mode values are arrays indexed by mode. The ones the resonator step touches on every
// sub-step come first and together; configuration-only values follow.
struct ModeBank
{
    alignas (64) double displacement[kNumModes] {};
    alignas (16) double previousDisplacement[kNumModes] {};
    alignas (16) double feedback1[kNumModes] {};
    alignas (16) double feedback2[kNumModes] {};
    // inputGain x excitationWeight x modeDriveGain, and modeDriveGain x excitationWeight, each
    // times the voice's pitch ratio (ModalVoice)
    alignas (16) double linearDrive[kNumModes] {};
    alignas (16) double excitationDrive[kNumModes] {};
    alignas (16) double lowTapWeight[kNumModes] {};
    alignas (16) double highTapWeight[kNumModes] {};
    alignas (16) double excitationWeight[kNumModes] {};
    alignas (16) double inputGain[kNumModes] {};
    alignas (16) double inputGainQuarter[kNumModes] {};
    alignas (16) double chaosWeight[kNumModes] {};  // (0.45 + 0.04 i) x highRollOff
    alignas (16) double poleGap[kNumModes] {};
    alignas (16) double poleLimit[kNumModes] {};    // 0.9999995 x poleSpan
    alignas (16) double couplableMask[16] {};       // 1 where modeCouplable, else 0
    alignas (16) double modeDriveGain[kNumModes] {};

    // The current output gains, laid out as the tap sums read them, per pair of modes: { centre
    // even, centre odd, low or high shell tap even, odd } and { left even, odd, right even, odd }.
    // The glide moves them in this layout; the shell tap weights do not glide.
    alignas (32) double tapGainA[kNumModes / 2][4] {};
    alignas (32) double tapGainB[kNumModes / 2][4] {};

    // Glide targets of the current values above; the gains' also in the tap layout.
    alignas (16) double feedback1Target[kNumModes] {};
    alignas (16) double feedback2Target[kNumModes] {};
    alignas (16) double centreGainTarget[kNumModes] {};
    alignas (16) double leftGainTarget[kNumModes] {};
    alignas (16) double rightGainTarget[kNumModes] {};
    alignas (32) double tapTargetA[kNumModes / 2][4] {};
    alignas (32) double tapTargetB[kNumModes / 2][4] {};

    // Configuration-only per-mode values.
    double poleSpan[kNumModes] {};
    double highRollOff[kNumModes] {};
    double modeRatio[kNumModes] {};
    double panLeft[kNumModes] {};
    double panRight[kNumModes] {};
    double modeFrequency[kNumModes] {};
    double omegaSquared[kNumModes] {};
    double damping[kNumModes] {};
    double denominator[kNumModes] {};
    double denominatorInv[kNumModes] {};
    double omegaDamping[kNumModes] {};
    double radiationLogSquared[kNumModes] {}; // log2(max(f, 100) / fc)^2
    std::uint8_t modeEnabled[kNumModes] {};
    std::uint8_t modeCouplable[kNumModes] {};
    std::uint8_t modeGroup[kNumModes] {};

    std::int32_t lowModeCount = 16; // modes 0..lowModeCount-1 of the low 16 are in band
    std::int32_t modeCount = 24;    // modes 0..modeCount-1 are in band
    double complianceSum = 0.0;     // sum of excitationWeight^2 x denominatorInv
    ModeMemo memo;

    struct Taps
    {
        double centre, left[3], right[3], low, high;
    };

    struct Energies
    {
        double total, high, low; // all modes, those above 1400 Hz, the low 16 squared displacements
    };

    //==============================================================================================
    // Sub-step and sample operations.

    void clearMotion() noexcept
    {
        std::fill (std::begin (displacement), std::end (displacement), 0.0);
        std::fill (std::begin (previousDisplacement), std::end (previousDisplacement), 0.0);
    }

    // The current output gains of mode i.
    double centreGain (int i) const noexcept { return tapGainA[i / 2][i & 1]; }
    double leftGain (int i) const noexcept { return tapGainB[i / 2][i & 1]; }
    double rightGain (int i) const noexcept { return tapGainB[i / 2][2 + (i & 1)]; }

    // How far the glided values still are from their targets (even and odd modes: two lanes).
    double glideDistance() const noexcept
    {
        double sum0 = 0.0, sum1 = 0.0;
        for (int p = 0; p < kNumModes / 2; ++p)
        {
            const int i = 2 * p;
            sum0 += std::abs (feedback1Target[i] - feedback1[i]) + std::abs (feedback2Target[i] - feedback2[i])
                  + std::abs (tapTargetA[p][0] - tapGainA[p][0]) + std::abs (tapTargetB[p][0] - tapGainB[p][0])
                  + std::abs (tapTargetB[p][2] - tapGainB[p][2]);
            sum1 += std::abs (feedback1Target[i + 1] - feedback1[i + 1]) + std::abs (feedback2Target[i + 1] - feedback2[i + 1])
                  + std::abs (tapTargetA[p][1] - tapGainA[p][1]) + std::abs (tapTargetB[p][1] - tapGainB[p][1])
                  + std::abs (tapTargetB[p][3] - tapGainB[p][3]);
        }
        return sum0 + sum1;
    }

    // The sum of the magnitudes of the glided values and their targets: what bounds the rounding
    // of a glide step.
    double glideMagnitude() const noexcept
    {
        double sum = 0.0;
        for (int i = 0; i < kNumModes; ++i)
            sum += std::abs (feedback1Target[i]) + std::abs (feedback1[i]) + std::abs (feedback2Target[i]) + std::abs (feedback2[i]);
        const double* a = &tapGainA[0][0];
        const double* b = &tapGainB[0][0];
        const double* ta = &tapTargetA[0][0];
        const double* tb = &tapTargetB[0][0];
        for (int i = 0; i < 2 * kNumModes; ++i)
            sum += std::abs (a[i]) + std::abs (ta[i]) + std::abs (b[i]) + std::abs (tb[i]);
        return sum;
    }

    // One glide step of the output gains (the shell tap weights, at their targets, stay).
    void glideGains (double k) noexcept
    {
        glideValues (&tapGainA[0][0], &tapTargetA[0][0], 2 * kNumModes, k);
        glideValues (&tapGainB[0][0], &tapTargetB[0][0], 2 * kNumModes, k);
    }

    // One glide step of the feedback coefficients, or the jump to their targets.
    void glideFeedback (double k, bool snap) noexcept
    {
        if (snap)
        {
            std::copy (std::begin (feedback1Target), std::end (feedback1Target), feedback1);
            std::copy (std::begin (feedback2Target), std::end (feedback2Target), feedback2);
            return;
        }
        glideValues (feedback1, feedback1Target, kNumModes, k);
        glideValues (feedback2, feedback2Target, kNumModes, k);
    }

    void snapGains() noexcept
    {
        std::copy (&tapTargetA[0][0], &tapTargetA[0][0] + 2 * kNumModes, &tapGainA[0][0]);
        std::copy (&tapTargetB[0][0], &tapTargetB[0][0] + 2 * kNumModes, &tapGainB[0][0]);
    }

    // The feedback coefficients' glide step (or jump) with the energy carry above in
    // one pass: each mode's state is scaled for the move of its own coefficients.
    void glideFeedbackCarrying (double k, bool snap, double ratio) noexcept
    {
        glideCarry (feedback1Target, feedback2Target, feedback1, feedback2, displacement, previousDisplacement, k, snap,
                    ratio);
    }

    // The energy carry: scales each mode's state after its coefficients moved, so that its
    // energy x[n]^2 - b1 x[n] x[n-1] - b2 x[n-1]^2, which the free resonator keeps but for its
    // decay, becomes what it was times ratio^2. That energy is the mode's velocity squared; with
    // the voice's velocity scale moved by 1 / ratio at the same time, each mode keeps its level
    // whatever path the pitch takes; a mode on its way out of band, whose pole pair the glide takes
    // to 0, fades out without the burst its rising frequency would give it. A mode that is no
    // resonant pair before or after (overdamped, or at 0) is only scaled by ratio. With ratio 1
    // and coefficients that did not move, every state stays as it is.

    // The excitation-weighted displacement at the contact point, now and one step ahead.
    void contactSums (double& surface, double& predicted) const noexcept
    {
        double s0 = 0.0, s1 = 0.0, p0 = 0.0, p1 = 0.0;
        for (int i = 0; i < kNumModes; i += 2)
        {
            s0 += excitationWeight[i] * displacement[i];
            s1 += excitationWeight[i + 1] * displacement[i + 1];
            p0 += excitationWeight[i] * (feedback1[i] * displacement[i] + feedback2[i] * previousDisplacement[i]);
            p1 += excitationWeight[i + 1]
                * (feedback1[i + 1] * displacement[i + 1] + feedback2[i + 1] * previousDisplacement[i + 1]);
        }
        surface = s0 + s1;
        predicted = p0 + p1;
    }

    // The same contact sum over the modes in band only.
    double enabledSurface() const noexcept
    {
        double sum = 0.0;
        for (int i = 0; i < kNumModes; ++i)
            if (modeEnabled[i])
                sum += displacement[i] * excitationWeight[i];
        return sum;
    }

    // Scales the motion of modes 0..3 by low and of the others by high.
    void damp (double low, double high) noexcept
    {
        for (int i = 0; i < 4; ++i)
        {
            displacement[i] *= low;
            previousDisplacement[i] *= low;
        }
        for (int i = 4; i < kNumModes; ++i)
        {
            displacement[i] *= high;
            previousDisplacement[i] *= high;
        }
    }

    // The first feedback coefficient of the low 16 modes with their pitch moved by the chaos
    // offsets (even and odd modes) and the strike's pitch sag, kept inside the stable range.
    void modulatedFeedback (double* b1, double evenOffset, double oddOffset, double sag) const noexcept
    {
        using modesums::Quad;
        static constexpr double sagWeight[16] = { 0.0, 0.0, 1.7, 1.7, 1.7, 1.7, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9 };
        const Quad offset = { evenOffset, oddOffset, evenOffset, oddOffset };
        const Quad chaosLow = { -0.38, -0.38, -0.38, -0.38 }, chaosHigh = { 0.42, 0.42, 0.42, 0.42 };
        // Four modes a vector; the selects are std::max and std::min lane by lane, so that the
        // vector loop gives the bits of the scalar one.
        for (int i = 0; i < 16; i += 4)
        {
            const Quad& weight = *reinterpret_cast<const Quad*> (chaosWeight + i);
            const Quad& feedback = *reinterpret_cast<const Quad*> (feedback1 + i);
            const Quad& sagShare = *reinterpret_cast<const Quad*> (sagWeight + i);
            const Quad& gap = *reinterpret_cast<const Quad*> (poleGap + i);
            const Quad& limit = *reinterpret_cast<const Quad*> (poleLimit + i);
            const Quad weighted = weight * offset;
            const Quad raised = weighted < chaosLow ? chaosLow : weighted;
            const Quad chaos = chaosHigh < raised ? chaosHigh : raised;
            const Quad shifted = feedback - (chaos + sagShare * sag) * gap;
            const Quad above = shifted < -limit ? -limit : shifted;
            const Quad b = limit < above ? limit : above;
            *reinterpret_cast<Quad*> (b1 + i) = b;
        }
    }

    // x[n+1] = b1 x[n] + b2 x[n-1] + linearDrive x drive for modes [begin, end), with the velocities.
    void stepLinear (const double* b1, int begin, int end, double drive, double hs, double* velocity) noexcept
    {
        stepTwoPoles (b1, feedback2, linearDrive, displacement, previousDisplacement, velocity, begin, end, drive, hs);
    }

    // The output taps of the mode velocities: centre, three bands per side (modes 0..3, 4..9,
    // 10..23), the low shell send (modes 0..7) and the high one (8..15). Each pair of modes gives
    // its products with an even and an odd lane, two sums sharing a vector; the pairs are added as
    // trees, so that no sum waits on a long queue of additions.
    Taps taps (const double* velocity) const noexcept
    {
        using modesums::Quad;
        Quad a[kNumModes / 2], b[kNumModes / 2];
        for (int p = 0; p < kNumModes / 2; ++p)
        {
            const modesums::Pair pair = modesums::loadPair (velocity + 2 * p);
            const Quad v = __builtin_shufflevector (pair, pair, 0, 1, 0, 1);
            a[p] = v * *reinterpret_cast<const Quad*> (tapGainA[p]);
            b[p] = v * *reinterpret_cast<const Quad*> (tapGainB[p]);
        }
        const Quad lowPairs = (a[0] + a[1]) + (a[2] + a[3]);
        const Quad highPairs = (a[4] + a[5]) + (a[6] + a[7]);
        const Quad all = (lowPairs + highPairs) + ((a[8] + a[9]) + (a[10] + a[11]));
        const Quad band0 = b[0] + b[1];
        const Quad band1 = (b[2] + b[3]) + b[4];
        const Quad band2 = ((b[5] + b[6]) + (b[7] + b[8])) + ((b[9] + b[10]) + b[11]);
        Taps t;
        t.centre = all[0] + all[1];
        t.low = lowPairs[2] + lowPairs[3];
        t.high = highPairs[2] + highPairs[3];
        t.left[0] = band0[0] + band0[1];
        t.right[0] = band0[2] + band0[3];
        t.left[1] = band1[0] + band1[1];
        t.right[1] = band1[2] + band1[3];
        t.left[2] = band2[0] + band2[1];
        t.right[2] = band2[2] + band2[3];
        return t;
    }

    // The gain targets in the tap layout, after any change of them; the shell tap weights go to
    // the current table as well. force: the current gains jump to their targets.
    void refreshTapTargets (bool force) noexcept
    {
        for (int p = 0; p < kNumModes / 2; ++p)
        {
            const int e = 2 * p, o = 2 * p + 1;
            const double* shell = p < 4 ? lowTapWeight : highTapWeight;
            tapTargetA[p][0] = centreGainTarget[e];
            tapTargetA[p][1] = centreGainTarget[o];
            tapTargetA[p][2] = tapGainA[p][2] = p < 8 ? shell[e] : 0.0;
            tapTargetA[p][3] = tapGainA[p][3] = p < 8 ? shell[o] : 0.0;
            tapTargetB[p][0] = leftGainTarget[e];
            tapTargetB[p][1] = leftGainTarget[o];
            tapTargetB[p][2] = rightGainTarget[e];
            tapTargetB[p][3] = rightGainTarget[o];
        }
        if (force)
            snapGains();
    }

    // Energies of the modes in band (k turns a step difference into a velocity); a mode that ran
    // away (NaN included) is pulled back first.
    Energies analyse (double k) noexcept
    {
        double E = 0.0, Ehigh = 0.0, P = 0.0;
        const int lowEnd = std::min (modeCount, 16);
        for (int i = 0; i < modeCount; ++i)
        {
            double& x = displacement[i];
            double& xp = previousDisplacement[i];
            // Written so that NaN takes the guard too.
            if (! (std::abs (x) <= 8.0))
            {
                x = dsp::clamp (0.985 * x, -24.0, 24.0);
                xp = dsp::clamp (0.985 * xp, -24.0, 24.0);
            }
            const double dv = (x - xp) * k;
            const double e = x * x + dv * dv;
            E += e;
            if (modeFrequency[i] > 1400.0)
                Ehigh += e;
            if (i < lowEnd)
                P += x * x;
        }
        return { E, Ehigh, P };
    }

    //==============================================================================================
    // Configuration, each group of derived values on its own (ModeBank.cpp).

    // The idle clear: no motion, the configuration-only values back to their neutral start.
    void clearToIdle() noexcept;

    // Mode ratios from the profile row, stretched, split into doublets and detuned; the mode groups.
    void setRatios (const InstrumentProfile& row, const VoiceSettings& s, ModeTables& tables) noexcept;
    static void computeRatios (const InstrumentProfile& row, const VoiceSettings& s, double* modeRatio) noexcept;

    // Equal-power pan gains of the modes for the stereo spread.
    void setPans (const InstrumentProfile& row, double stereoSpread, ModeTables& tables) noexcept;

    // Mode frequencies from the base frequency, and their distance from the radiation centre.
    void setFrequencies (double fb, double fc) noexcept;

    // Resonator coefficients; a mode out of band becomes a silent resonator that only decays.
    // force makes the current coefficients jump to their targets.
    void setCoefficients (const InstrumentProfile& row, const ModeInputs& in, bool force) noexcept;

    // Strike-point weight of every mode; 0 out of band.
    void setExcitation (StrikeCurve curve, const InstrumentProfile& row, const ModeInputs& in) noexcept;

    // Output gain targets and shell tap weights; 0 out of band. refreshStepCaches takes them to
    // the tap layout (and the current gains, when forced).
    void setGains (const InstrumentProfile& row, const VoiceSettings& s, const ModeInputs& in, ModeTables& tables) noexcept;

    // Only the gains of the modes out of band to 0.
    void silenceOutOfBand (double bandLimit) noexcept;

    // The in-band mode counts.
    void countModes (double bandLimit) noexcept;

    // The products the sub-step reads, after any change of the values they come from; the drive
    // weights times driveScale. force: the current gains jump to their targets.
    void refreshStepCaches (double driveScale, bool force) noexcept;

    // The drive weights alone, times scale.
    void refreshDrives (double scale) noexcept
    {
        for (int i = 0; i < kNumModes; ++i)
        {
            linearDrive[i] = inputGain[i] * excitationWeight[i] * modeDriveGain[i] * scale;
            excitationDrive[i] = modeDriveGain[i] * excitationWeight[i] * scale;
        }
    }

    bool inBand (int i, double bandLimit) const noexcept
    {
        return modeFrequency[i] >= 18.0 && modeFrequency[i] < bandLimit;
    }

private:
    void silenceGains (int i) noexcept;

    // The energy above, written as (x0 - x1)^2 + (2 - b1) x0 x1 - (1 + b2) x1^2: for a low mode b1
    // is near 2 and b2 near -1, both differences are exact and no term cancels another.
    static double energy (double b1, double b2, double x0, double x1) noexcept
    {
        const double d = x0 - x1;
        return d * d + (2.0 - b1) * x0 * x1 - (1.0 + b2) * x1 * x1;
    }

    // Complex poles: the energy is positive for every state but the zero one.
    static bool resonant (double b1, double b2) noexcept
    {
        return (2.0 - b1) * (2.0 + b1) > 4.0 * (1.0 + b2);
    }

    // x += k (target - x) over n values; the glide of every current value.
    static void glideValues (double* __restrict x, const double* __restrict target, int n, double k) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] += k * (target[i] - x[i]);
    }

    // The loop of glideFeedbackCarrying; without branches, so that it runs on vector lanes.
    static void glideCarry (const double* __restrict t1, const double* __restrict t2, double* __restrict b1,
                            double* __restrict b2, double* __restrict x, double* __restrict xp, double k, bool snap,
                            double ratio) noexcept
    {
        if (snap)
            glideCarry<true> (t1, t2, b1, b2, x, xp, k, ratio);
        else
            glideCarry<false> (t1, t2, b1, b2, x, xp, k, ratio);
    }

    template <bool snap>
    static void glideCarry (const double* __restrict t1, const double* __restrict t2, double* __restrict b1,
                            double* __restrict b2, double* __restrict x, double* __restrict xp, double k,
                            double ratio) noexcept
    {
        for (int i = 0; i < kNumModes; ++i)
        {
            const double b1a = b1[i], b2a = b2[i];
            const double b1b = snap ? t1[i] : b1a + k * (t1[i] - b1a);
            const double b2b = snap ? t2[i] : b2a + k * (t2[i] - b2a);
            b1[i] = b1b;
            b2[i] = b2b;
            const double x0 = x[i], x1 = xp[i];
            const double before = energy (b1a, b2a, x0, x1);
            const double after = energy (b1b, b2b, x0, x1);
            const bool carried = resonant (b1a, b2a) && resonant (b1b, b2b) && after > 0.0;
            const double scale = carried ? std::sqrt (before / after) * ratio : ratio;
            x[i] = x0 * scale;
            xp[i] = x1 * scale;
        }
    }

    // The loop of stepLinear, with every array a restricted parameter of its own: the compiler
    // then knows that they do not overlap and tests nothing before the vector loop.
    static void stepTwoPoles (const double* __restrict b1, const double* __restrict b2, const double* __restrict weight,
                              double* __restrict x, double* __restrict xp, double* __restrict velocity, int begin, int end,
                              double drive, double hs) noexcept
    {
        for (int i = begin; i < end; ++i)
        {
            const double xn = b1[i] * x[i] + b2[i] * xp[i] + weight[i] * drive;
            velocity[i] = (xn - xp[i]) * hs;
            xp[i] = x[i];
            x[i] = xn;
        }
    }
};

} // namespace vesk
