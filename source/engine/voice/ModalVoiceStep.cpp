#include "engine/voice/ModalVoice.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesk
{

namespace
{
using dsp::clamp;

// Two doubles in one vector register (SSE2 on x86-64; scalar code elsewhere).
typedef double Pair __attribute__ ((vector_size (16)));

inline Pair loadPair (const double* p) noexcept
{
    Pair v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

// Sum over [begin, end) with two interleaved accumulators (even and odd indices) that map onto
// the two lanes; the order of the additions is fixed, so the results stay deterministic.
inline double dot (const double* a, const double* b, int begin, int end) noexcept
{
    Pair acc = { 0.0, 0.0 };
    int i = begin;
    for (; i + 1 < end; i += 2)
        acc += loadPair (a + i) * loadPair (b + i);
    double s0 = acc[0];
    if (i < end)
        s0 += a[i] * b[i];
    return s0 + acc[1];
}

// Bounded square of the bloom products: -1 below -3/3.1, else the rational soft clip of 3.1 z.
inline double bloomSat (double z) noexcept
{
    return dsp::softClip (3.1 * z);
}

// x[n+1] = b1 x[n] + b2 x[n-1] + drive weight x U for modes [begin, end), with the velocities.
inline void stepLinearModes (const double* __restrict b1, const double* __restrict b2, const double* __restrict weight,
                             double drive, double hs, double* __restrict x, double* __restrict xp,
                             double* __restrict velocity, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const double xn = b1[i] * x[i] + b2[i] * xp[i] + weight[i] * drive;
        velocity[i] = (xn - xp[i]) * hs;
        xp[i] = x[i];
        x[i] = xn;
    }
}

inline void raiseRamp (double& ramp) noexcept
{
    ramp = ramp < 0.996 ? ramp + 0.004 : 1.0;
}
} // namespace

// The nonlinear potential over the couplable low modes: H = max(W2 (Vq + Vt) + 4 W2, 0.6 W2), with
// the group sums the gradient reuses; the forces of the three-mode products go to tripleForce.
ModalVoice::Potential ModalVoice::stepPotential (const double* x, double* tripleForce) const noexcept
{
    alignas (16) double sq[16];
    for (int i = 0; i < 16; ++i)
        sq[i] = x[i] * x[i] * couplableMask[i];

    Potential out;
    out.SA = sq[0] + sq[1] + sq[2];
    out.SB = 0.75 * (sq[3] + sq[4] + sq[5] + sq[6]);
    out.SC = 0.5 * (sq[7] + sq[8] + sq[9] + sq[10] + sq[11] + sq[12] + sq[13] + sq[14] + sq[15]);
    double q0 = 0.0, q1 = 0.0;
    for (int i = 0; i < 16; i += 2)
    {
        q0 += sq[i] * sq[i];
        q1 += sq[i + 1] * sq[i + 1];
    }
    const double Q4 = q0 + q1;
    const double SA = out.SA, SB = out.SB, SC = out.SC;
    const double Vq = 0.25 * (nonlinearLevel * Q4 + glideAmount * ((SA + 0.4 * SB) * SA + 0.8 * SB * SB + 0.6 * SC * SC));

    // Three-mode products; two partial sums keep the additions from queueing behind each other.
    double Vt0 = 0.0, Vt1 = 0.0;
    if (tripleForce != nullptr)
        for (int i = 0; i < 16; ++i)
            tripleForce[i] = 0.0;
    if (bloomAmount > 0.0)
    {
        for (int k = 0; k < activeTripleCount; ++k)
        {
            const CouplingTriple& t = activeTriples[k];
            const double s = tripleScale[k];
            const double xa = x[t.a], xb = x[t.b], xc = x[t.c];
            const double sa = s * xa, sab = sa * xb;
            if (k & 1)
                Vt1 += sab * xc;
            else
                Vt0 += sab * xc;
            if (tripleForce != nullptr)
            {
                tripleForce[t.a] += s * (xb * xc);
                tripleForce[t.b] += sa * xc;
                tripleForce[t.c] += sab;
            }
        }
    }
    const double Vt = Vt0 + Vt1;

    const double W2 = omega * omega;
    out.H = std::max (W2 * (Vq + Vt) + 4.0 * W2, 0.6 * W2);
    return out;
}

void ModalVoice::stepResonators (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount,
                                 double& centreOut, double& leftOut, double& rightOut, double& lowOut,
                                 double& highOut) noexcept
{
    double* const x = displacement;
    double* const xp = previousDisplacement;
    const double T = subStepPeriod;

    // The surface at the contact point, only while some part of the mallet is live.
    double surface = 0.0, predicted = 0.0, compliance = 0.0;
    if (! mallet.isIdle() || bowAmount > 1e-5)
    {
        double s0 = 0.0, s1 = 0.0, p0 = 0.0, p1 = 0.0;
        for (int i = 0; i < kNumModes; i += 2)
        {
            s0 += excitationWeight[i] * x[i];
            s1 += excitationWeight[i + 1] * x[i + 1];
            p0 += excitationWeight[i] * (feedback1[i] * x[i] + feedback2[i] * xp[i]);
            p1 += excitationWeight[i + 1] * (feedback1[i + 1] * x[i + 1] + feedback2[i + 1] * xp[i + 1]);
        }
        surface = levelTrim * (s0 + s1);
        predicted = levelTrim * (p0 + p1);
        compliance = (T * T / surfaceMass) * complianceSum;
    }
    double noise = 0.0;
    const double force = mallet.isSilent (bowAmount) ? 0.0 : mallet.process (predicted, surface, compliance, bowAmount, noise);

    // Feed for the string.
    exciterFeed += strikeLevel * ((1.0 + malletHardness) * 0.0055 * force + 0.65 * noise);

    // Drive.
    const double couplingGain = decayRate < 4.0 ? 5.5 * decayRate : 22.0;
    double E = omega * (160.0 * noise + 420.0 * externalExcitation)
             + std::min (omega, 3644.24747816416) * couplingInput * couplingGain;
    if (burstPhase < 1.0 && burstLevel > 1e-5)
    {
        const double p = burstPhase;
        const double w = dsp::bipolar (noiseSeed);
        E += 260.0 * burstLevel * w * omega * (p * p * p);
        const double next = p + burstStep;
        if (next >= 1.0)
        {
            burstPhase = 1.0;
            burstLevel = 0.0;
        }
        else
        {
            burstPhase = next;
        }
    }
    if (freezeAmount > 0.05 && smoothedLevel > 1e-7 && smoothedLevel <= 0.035)
    {
        const double m = std::min ((0.025 - smoothedLevel) * 40.0, 1.0);
        if (m > 0.0)
        {
            const double w = dsp::bipolar (noiseSeed);
            E += w * freezeAmount * omega * 42.0 * m;
        }
    }
    const double U = E + force / (surfaceMass * levelTrim);

    // Choke after a soft re-strike.
    if (chokeAmount > 1e-4)
    {
        const double d = chokeAmount;
        const double low = 1.0 - 0.00045 * d, high = 1.0 - 0.00135 * d;
        for (int i = 0; i < 4; ++i)
        {
            x[i] *= low;
            xp[i] *= low;
        }
        for (int i = 4; i < kNumModes; ++i)
        {
            x[i] *= high;
            xp[i] *= high;
        }
        const double next = 0.9965 * d;
        chokeAmount = next <= 0.0001 ? 0.0 : next;
    }

    // Quiet gating of the nonlinear path.
    const double highThreshold = quadProfile ? 0.0022 : 0.0072;
    const double midThreshold = quadProfile ? 0.001375 : 0.0045;
    const double lowThreshold = quadProfile ? 0.00055 : 0.0018;
    const bool quiet = damping[0] > 1e-9 && mallet.isIdle() && freezeAmount < 0.05 && burstPhase >= 1.0 && pitchSag < 1e-5;
    bool nonlinear = true, wake = false;
    if (! quiet)
    {
        if (nonlinearDormant)
            wake = true;
        else
            raiseRamp (nonlinearRamp);
    }
    else if (nonlinearDormant)
    {
        if (modalLevel > highThreshold)
            wake = true;
        else
            nonlinear = false;
    }
    else if (modalLevel < lowThreshold)
    {
        if (nonlinearRamp > 0.00065)
        {
            nonlinearRamp -= 0.00065;
        }
        else
        {
            nonlinearRamp = 0.0;
            nonlinearDormant = 1;
            nonlinear = false;
        }
    }
    else if (modalLevel > midThreshold)
    {
        raiseRamp (nonlinearRamp);
    }
    if (wake)
    {
        nonlinearDormant = 0;
        nonlinearRamp = 0.02;
        nonlinearAux = std::sqrt (2.0 * stepPotential (x, nullptr).H);
    }

    // Mode bounds: the whole bank while gliding.
    const int nonlinearSet = glidePending ? 16 : lowModeCount;
    const int bank = glidePending ? kNumModes : modeCount;

    // Pitch modulation of the low modes by chaos and sag.
    const bool chaosOn = chaosAmount > 1e-4;
    const double sag = pitchSag > 1e-5 ? pitchSag : 0.0;
    const bool modulated = chaosOn || sag > 0.0;
    alignas (16) double b1[16];
    if (modulated)
    {
        static constexpr double sagWeight[16] = { 0.0, 0.0, 1.7, 1.7, 1.7, 1.7, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9 };
        const double offsets[2] = { chaosOn ? chaosOffsetEven : 0.0, chaosOn ? chaosOffsetOdd : 0.0 };
        for (int i = 0; i < 16; ++i)
        {
            // min and max in place of the clamps, so that the loop runs on vector lanes
            const double chaos = std::min (std::max (chaosWeight[i] * offsets[i & 1], -0.38), 0.42);
            const double shifted = feedback1[i] - (chaos + sagWeight[i] * sag) * poleGap[i];
            b1[i] = std::min (std::max (shifted, -poleLimit[i]), poleLimit[i]);
        }
    }
    else
    {
        for (int i = 0; i < 16; ++i)
            b1[i] = feedback1[i];
    }

    // Velocities of the stepped modes; the others stay 0 and add nothing to the taps.
    alignas (16) double velocity[kNumModes] {};
    const double hs = halfStepsPerRadian;
    const double drive = std::abs (U) > 1e-12 ? U : 0.0;
    const auto stepLinear = [&] (const double* b, int begin, int end) noexcept {
        stepLinearModes (b, feedback2, linearDrive, drive, hs, x, xp, velocity, begin, end);
    };
    double forceTap = 0.0;

    if (! nonlinear)
    {
        // Linear path.
        stepLinear (b1, 0, std::min (bank, 16));
        stepLinear (feedback1, 16, bank);
    }
    else
    {
        // The sag decays only while the nonlinear path runs.
        if (pitchSag > 1e-5)
        {
            const double next = pitchSag * pitchSagDecay;
            pitchSag = next < 1e-5 ? 0.0 : next;
        }

        // Bloom forcing of the upper modes by products of the lowest ones.
        if (damping[0] > 1e-9 && bloomCoupling > 1e-4 && quadProfile)
        {
            if (firstSubStep)
            {
                const double p = pitchScale;
                const double L = bloomCoupling * pitchScaleInv * (1.0 + 0.45 * noteRegister);
                const double a = p * x[0], b = 2.0 * p * x[1], e = 3.0 * p * x[3], c = 4.0 * p * x[4];
                const double d = 6.0 * p * x[7], g = 8.0 * p * x[10];
                const double* W = omegaDamping;
                const double sa2 = bloomSat (a * a), sb2 = bloomSat (b * b), sbc = bloomSat (b * c);
                const double s10 = bloomSat (c * c + 1.5 * b * d);
                bloomForce[0] = 0.0;
                bloomForce[1] = 0.108 * L * sa2 * W[1];
                bloomForce[2] = 0.34 * W[2] * (0.108 * L * sa2);
                bloomForce[3] = 0.0624 * W[3] * L * bloomSat (a * b);
                bloomForce[4] = 0.0792 * L * sb2 * W[4];
                bloomForce[5] = 0.34 * W[5] * (0.0792 * L * sb2);
                bloomForce[6] = 0.1296 * W[6] * L * bloomSat (a * c);
                bloomForce[7] = 0.162 * L * sbc * W[7];
                bloomForce[8] = 0.34 * W[8] * (0.162 * L * sbc);
                bloomForce[9] = 0.15428571428571428 * W[9] * L * bloomSat (a * d + e * c);
                bloomForce[10] = 0.522 * L * s10 * W[10];
                bloomForce[11] = 0.34 * W[11] * (0.522 * L * s10);
                bloomForce[12] = 0.1692 * W[12] * L * bloomSat (b * g);
                bloomForce[13] = 0.129 * W[13] * L * bloomSat (g * c);
                bloomForce[14] = 0.07457142857142857 * W[14] * L * bloomSat (g * d);
                bloomForce[15] = 0.05175 * W[15] * L * bloomSat (g * g);
            }
        }
        else
        {
            for (int i = 0; i < 16; ++i)
                bloomForce[i] = 0.0;
        }

        // Gradient of the potential on the current state.
        alignas (16) double tripleForce[16];
        const double W2 = omega * omega;
        const Potential pot = stepPotential (x, tripleForce);
        const double rr = W2 / std::sqrt (2.0 * pot.H);
        const double SA = pot.SA, SB = pot.SB, SC = pot.SC;
        const double groupA = (SA + 0.2 * SB) * glideAmount;
        const double groupB = 0.75 * (0.8 * SB + 0.2 * SA) * glideAmount;
        const double groupC = 0.3 * SC * glideAmount;

        alignas (16) double G[16];
        alignas (16) double g[16];
        const double R = nonlinearRamp;
        for (int i = 0; i < 16; ++i)
        {
            const double m = i <= 2 ? groupA : (i <= 6 ? groupB : groupC);
            const double xi = x[i];
            G[i] = couplableMask[i] * (rr * (m * xi + nonlinearLevel * (xi * xi * xi) + tripleForce[i]));
            g[i] = R * G[i];
        }
        const double A5 = dot (G, xp, 0, 16);

        // Predictor of the nonlinear set.
        const int n = nonlinearSet;
        const double psi = nonlinearAux;
        const double RA5 = R * A5;
        alignas (16) double guess[16] {};
        for (int i = 0; i < n; ++i)
            guess[i] = b1[i] * x[i] + feedback2[i] * xp[i]
                     + inputGain[i] * (excitationDrive[i] * U - psi * g[i] + R * bloomForce[i])
                     + RA5 * (g[i] * inputGainQuarter[i]);

        // Implicit correction along the gradient: one division instead of a solve.
        alignas (16) double gq[16];
        for (int i = 0; i < 16; ++i)
            gq[i] = inputGainQuarter[i] * g[i];
        const double s = dot (guess, g, 0, n) / (1.0 + dot (gq, g, 0, n));

        // Auxiliary update, then the shift.
        alignas (16) double change[16] {};
        for (int i = 0; i < n; ++i)
        {
            const double xn = guess[i] - s * gq[i];
            change[i] = xn - xp[i];
            velocity[i] = change[i] * hs;
            xp[i] = x[i];
            x[i] = xn;
        }
        nonlinearAux += 0.5 * dot (g, change, 0, n);

        // The upper modes stay linear.
        stepLinear (feedback1, 16, bank);
        forceTap = force;

        // Re-anchoring of the auxiliary variable on the new state.
        if (damping[0] > 1e-9)
        {
            resyncCounter = (resyncCounter + 1) & 7;
            if (resyncCounter == 0)
                nonlinearAux += 0.115 * (std::sqrt (2.0 * stepPotential (x, nullptr).H) - nonlinearAux);
        }
    }

    // Taps.
    const double centreSum = dot (velocity, centreGain, 0, kNumModes);
    const double left0 = dot (velocity, leftGain, 0, 4), left1 = dot (velocity, leftGain, 4, 10),
                 left2 = dot (velocity, leftGain, 10, kNumModes);
    const double right0 = dot (velocity, rightGain, 0, 4), right1 = dot (velocity, rightGain, 4, 10),
                 right2 = dot (velocity, rightGain, 10, kNumModes);
    const double lowSum = dot (velocity, lowTapWeight, 0, 8);
    const double highSum = dot (velocity, highTapWeight, 8, 16);

    double aF = 1.0;
    if (! quadProfile)
    {
        const double h = 0.72 * malletHardness;
        aF = h < 0.0 ? 0.62 : (malletHardness > 0.875 ? 1.25 : h + 0.62);
    }
    centreOut = 0.45 * centreSum;
    leftOut = 0.45 * (bandGainLeft[0] * left0 + bandGainLeft[1] * left1 + bandGainLeft[2] * left2);
    rightOut = 0.45 * (bandGainRight[0] * right0 + bandGainRight[1] * right1 + bandGainRight[2] * right2);
    lowOut = (0.22 * lowSum + 0.022 * forceTap) * aF;
    highOut = strikeLevelPow * outputLevel * aF * (1.15 * highSum + 0.075 * registerGain * forceTap);
}

} // namespace vesk
