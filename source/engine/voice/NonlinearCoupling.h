#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/patch/PatchValues.h"
#include "engine/runtime/CpuDispatch.h"
#include "engine/voice/ModeBank.h"
#include "engine/voice/ModeSums.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk
{

// A mode triple of the quadratic coupling: x_a x_b x_c with a weight.
struct CouplingTriple
{
    std::uint8_t a = 0, b = 0, c = 0;
    double weight = 0.0;
};

// Lists of triples by the low 12 mode ratios they were built from, shared by the voices of one
// engine: a chord's voices and their partners build the same two lists. Audio thread only.
struct TripleLists
{
    static constexpr int kRatios = 12;
    struct Entry
    {
        double ratio[kRatios] {};
        std::int32_t count = -1; // -1: empty
        CouplingTriple triples[20] {};
    } entry[2];
    std::uint8_t newest = 0;
};

// The nonlinear coupling of the low 16 modes: a potential of quartic group terms (the pitch
// glide), single-mode quartics and three-mode products (the bloom), stepped with a scalar
// auxiliary variable so that the coupling never adds energy; plus the bloom forcing of the upper
// modes by products of the lowest ones, the strike's pitch sag and the quiet gating that lets a
// soft voice run linear.
struct NonlinearCoupling
{
    struct Potential
    {
        double H = 0.0, SA = 0.0, SB = 0.0, SC = 0.0;
    };

    CouplingTriple couplingTriples[36] {};
    CouplingTriple activeTriples[36] {};
    std::int32_t couplingTripleCount = 0;
    std::int32_t activeTripleCount = 0;
    static constexpr int kTripleSlots = 20; // at most 20 triples, a whole number of vector lanes

    // bloomAmount x curvatureAmount x weight of each active triple, 0 past the last one
    alignas (32) double tripleScale[kTripleSlots] {};
    std::uint8_t tripleMode[3][kTripleSlots] {}; // the a, b and c modes of each active triple
    // The force terms that each mode adds up in triple order, laid out for four modes a vector:
    // row r of group q holds the r-th term of modes 4q..4q+3, and group q has forceRows[q] rows.
    // Each names a triple's partial derivative as role x kTripleSlots + triple, the role 0, 1 or 2
    // for d/dxa, d/dxb or d/dxc; a mode with fewer terms reads the zero slot kZeroTerm in the rows
    // past its own, and adding +0 to a sum that started at +0 leaves its bits alone.
    static constexpr int kZeroTerm = 3 * kTripleSlots;
    static constexpr int kForceRows = 2 * kTripleSlots; // a mode takes two roles of a triple at most (a = b)
    std::uint8_t forceTermRow[4][kForceRows][4] {};
    std::uint8_t forceRows[4] {};
    std::int32_t couplingProfile = 16;
    double couplingStretch = -99.0, couplingDetune2 = -99.0, couplingDetune3 = -99.0, couplingSplit = -99.0;
    alignas (16) double bloomForce[16] {};
    std::uint8_t bloomForceLive = 0; // bloomForce may hold a value other than 0

    double aux = 0.0; // the auxiliary variable: sqrt (2 H) of the state it was last anchored on
    double bloomAmount = 0.0, glideAmount = 0.0;
    double curvatureAmount = 0.5, quarticLevel = 0.01;
    double bloomCoupling = 0.0;
    std::uint8_t quadBloom = 1; // the profile forces the upper modes by the bloom products
    std::uint8_t dormant = 0;
    double ramp = 1.0;
    std::int32_t resyncCounter = 0;
    double pitchSag = 0.0, pitchSagDecay = 0.999;

    //==============================================================================================
    // Sub-step operations.

    // The potential over the couplable low modes: H = max(W2 (Vq + Vt) + 4 W2, 0.6 W2), with the
    // group sums the gradient reuses; the forces of the three-mode products go to tripleForce.
    VESK_HOT_INLINE Potential potential (const ModeBank& modes, const double* x, double* tripleForce, double omega) const noexcept
    {
        // The sums are added as trees: the potential is on the sub-step's critical path.
        alignas (16) double sq[16];
        for (int i = 0; i < 16; ++i)
            sq[i] = x[i] * x[i] * modes.couplableMask[i];

        Potential out;
        out.SA = (sq[0] + sq[1]) + sq[2];
        out.SB = 0.75 * ((sq[3] + sq[4]) + (sq[5] + sq[6]));
        out.SC = 0.5 * ((((sq[7] + sq[8]) + (sq[9] + sq[10])) + ((sq[11] + sq[12]) + (sq[13] + sq[14]))) + sq[15]);
        const double Q4 = modesums::dot (sq, sq, 0, 16);
        const double SA = out.SA, SB = out.SB, SC = out.SC;
        const double Vq = 0.25 * (quarticLevel * Q4 + glideAmount * ((SA + 0.4 * SB) * SA + 0.8 * SB * SB + 0.6 * SC * SC));

        // Three-mode products, four triples a vector, each lane keeping a partial sum. The partial
        // derivatives come from the same products; each mode then adds up its own in triple order.
        double Vt = 0.0;
        if (bloomAmount > 0.0)
        {
            using modesums::Quad;
            alignas (32) double term[3 * kTripleSlots + 4]; // role x kTripleSlots + triple, then the zero slot
            Quad sum = { 0.0, 0.0, 0.0, 0.0 };
            // Past the last triple the scale is 0: those lanes add 0 to sums that started at +0.
            for (int k = 0; k < activeTripleCount; k += 4)
            {
                Quad xa;
                gatherTriples (xa, x, tripleMode[0] + k);
                Quad xb;
                gatherTriples (xb, x, tripleMode[1] + k);
                Quad xc;
                gatherTriples (xc, x, tripleMode[2] + k);
                const Quad s = *reinterpret_cast<const Quad*> (tripleScale + k);
                const Quad sa = s * xa;
                const Quad sab = sa * xb;
                const Quad v = sab * xc;
                sum += v;
                // d/dxa = s (xb xc), d/dxb = (s xa) xc, d/dxc = (s xa) xb
                *reinterpret_cast<Quad*> (term + k) = s * (xb * xc);
                *reinterpret_cast<Quad*> (term + kTripleSlots + k) = sa * xc;
                *reinterpret_cast<Quad*> (term + 2 * kTripleSlots + k) = sab;
            }
            Vt = modesums::laneSum (sum);
            if (tripleForce != nullptr)
            {
                term[kZeroTerm] = 0.0;
                for (int q = 0; q < 4; ++q)
                {
                    Quad f = { 0.0, 0.0, 0.0, 0.0 };
                    for (int r = 0; r < forceRows[q]; ++r)
                    {
                        const std::uint8_t* row = forceTermRow[q][r];
                        f += Quad { term[row[0]], term[row[1]], term[row[2]], term[row[3]] };
                    }
                    *reinterpret_cast<Quad*> (tripleForce + 4 * q) = f;
                }
            }
        }

        const double W2 = omega * omega;
        out.H = std::max (W2 * (Vq + Vt) + 4.0 * W2, 0.6 * W2);
        return out;
    }

    // Whether the nonlinear path runs on this sub-step. A quiet voice (nothing exciting it) ramps
    // the path out below a low level and sleeps until a louder one; a woken path starts from a
    // small ramp with its auxiliary variable anchored on the current state.
    bool gate (bool quiet, double modalLevel, const ModeBank& modes, double omega) noexcept
    {
        const double highThreshold = quadBloom ? 0.0022 : 0.0072;
        const double midThreshold = quadBloom ? 0.001375 : 0.0045;
        const double lowThreshold = quadBloom ? 0.00055 : 0.0018;
        bool running = true, wake = false;
        if (! quiet)
        {
            if (dormant)
                wake = true;
            else
                raiseRamp();
        }
        else if (dormant)
        {
            if (modalLevel > highThreshold)
                wake = true;
            else
                running = false;
        }
        else if (modalLevel < lowThreshold)
        {
            if (ramp > 0.00065)
            {
                ramp -= 0.00065;
            }
            else
            {
                ramp = 0.0;
                dormant = 1;
                running = false;
            }
        }
        else if (modalLevel > midThreshold)
        {
            raiseRamp();
        }
        if (wake)
            wakeUp (modes, omega);
        return running;
    }

    // The wake of gate(); rare, so out of the sub-step's line.
    void wakeUp (const ModeBank& modes, double omega) noexcept;

    // The sag decays only while the nonlinear path runs.
    void decaySag() noexcept
    {
        if (pitchSag > 1e-5)
        {
            const double next = pitchSag * pitchSagDecay;
            pitchSag = next < 1e-5 ? 0.0 : next;
        }
    }

    // Bloom forcing of the upper low modes by products of the lowest ones, renewed on the first
    // sub-step of a sample; only the first profile has it, and only while the modes ring.
    VESK_HOT_INLINE void bloom (bool firstSubStep, bool ringing, const ModeBank& modes, double pitchScale, double pitchScaleInv,
                double noteRegister) noexcept
    {
        if (! (ringing && bloomCoupling > 1e-4 && quadBloom))
        {
            if (bloomForceLive)
                for (int i = 0; i < 16; ++i)
                    bloomForce[i] = 0.0;
            bloomForceLive = 0;
            return;
        }
        if (! firstSubStep)
            return;
        bloomForceLive = 1;

        const double* x = modes.displacement;
        const double p = pitchScale;
        const double L = bloomCoupling * pitchScaleInv * (1.0 + 0.45 * noteRegister);
        const double a = p * x[0], b = 2.0 * p * x[1], e = 3.0 * p * x[3], c = 4.0 * p * x[4];
        const double d = 6.0 * p * x[7], g = 8.0 * p * x[10];
        const double* W = modes.omegaDamping;
        // The eleven soft clips side by side on vector lanes: each lane is the scalar clip, and
        // the divisions share three vector divides.
        alignas (32) double z[12] = { a * a, b * b, b * c, c * c + 1.5 * b * d, a * b, a * c, a * d + e * c, b * g, g * c, g * d, g * g, 0.0 };
        alignas (32) double sat[12];
        for (int k = 0; k < 12; k += 4)
            bloomSat (sat + k, z + k);
        const double sa2 = sat[0], sb2 = sat[1], sbc = sat[2], s10 = sat[3];
        bloomForce[0] = 0.0;
        bloomForce[1] = 0.108 * L * sa2 * W[1];
        bloomForce[2] = 0.34 * W[2] * (0.108 * L * sa2);
        bloomForce[3] = 0.0624 * W[3] * L * sat[4];
        bloomForce[4] = 0.0792 * L * sb2 * W[4];
        bloomForce[5] = 0.34 * W[5] * (0.0792 * L * sb2);
        bloomForce[6] = 0.1296 * W[6] * L * sat[5];
        bloomForce[7] = 0.162 * L * sbc * W[7];
        bloomForce[8] = 0.34 * W[8] * (0.162 * L * sbc);
        bloomForce[9] = 0.15428571428571428 /* 0.54 / 3.5 but for the last bit */ * W[9] * L * sat[6];
        bloomForce[10] = 0.522 * L * s10 * W[10];
        bloomForce[11] = 0.34 * W[11] * (0.522 * L * s10);
        bloomForce[12] = 0.1692 * W[12] * L * sat[7];
        bloomForce[13] = 0.129 * W[13] * L * sat[8];
        bloomForce[14] = 0.07457142857142857 /* 0.261 / 3.5 but for the last bit */ * W[14] * L * sat[9];
        bloomForce[15] = 0.05175 * W[15] * L * sat[10];
    }

    // One implicit step of the nonlinear set (modes 0..n-1) with drive U and first feedback
    // coefficients b1: a linear predictor with the gradient of the potential, corrected along
    // that gradient by one division instead of a solve; updates the auxiliary variable.
    VESK_HOT_INLINE void step (ModeBank& modes, const double* b1, double U, int n, double hs, double* velocity, double omega) noexcept
    {
        // The whole low set is the usual case: its loops then run on a fixed count.
        if (n == 16)
            stepSet (modes, b1, U, 16, hs, velocity, omega);
        else
            stepSet (modes, b1, U, n, hs, velocity, omega);
    }

    // Re-anchoring of the auxiliary variable on the new state, every eighth sub-step while the
    // modes ring.
    void resync (const ModeBank& modes, double omega) noexcept
    {
        resyncCounter = (resyncCounter + 1) & 7;
        if (resyncCounter == 0)
            aux += 0.115 * (std::sqrt (2.0 * potential (modes, modes.displacement, nullptr, omega).H) - aux);
    }

    // The nonlinear energy of a 24-mode displacement under the current coupling values.
    double energy (const ModeBank& modes, const double* x, double omega) const noexcept;

    //==============================================================================================
    // Configuration (NonlinearCoupling.cpp).

    // The idle clear: no triples, the path awake at full ramp, no sag.
    void clearToIdle (double omega) noexcept;

    // The pitch sag of a strike, from the pitch glide, the strike level and the register.
    void armSag (double pitchGlide, double strikeLevel, double noteRegister, double subStepRate) noexcept;

    // Rebuilds the list of mode triples whose ratios nearly add up, when the ratios moved noticeably
    // since the last build (or full); a list the shared ones hold for the same ratios is taken as is.
    void rebuildTriples (const VoiceSettings& s, const double* modeRatio, bool full, TripleLists* shared = nullptr) noexcept;

    // The triples whose three modes all couple.
    void selectActiveTriples (const std::uint8_t* modeCouplable) noexcept;

    // The coupling amounts from the settings and the note register; quadBloom is the profile's trait.
    void setAmounts (const VoiceSettings& s, double noteRegister, bool quadBloom) noexcept;

    void refreshTripleScales() noexcept;

private:
    // Bounded squares of the bloom products, four a vector: lane by lane, the rational soft clip
    // of 3.1 z (-1 below -3/3.1).
    static VESK_HOT_INLINE void bloomSat (double* out, const double* z) noexcept
    {
        modesums::Quad x = 3.1 * modesums::quadAt (z);
        modesums::softClipLanes (x);
        *reinterpret_cast<modesums::Quad*> (out) = x;
    }

    // The step of the nonlinear set [0, n).
    VESK_HOT_INLINE void stepSet (ModeBank& modes, const double* b1, double U, int n, double hs, double* velocity, double omega) noexcept
    {
        using modesums::dot;
        double* const x = modes.displacement;
        double* const xp = modes.previousDisplacement;

        // Gradient of the potential on the current state, rr Gu: what needs Gu alone is summed
        // while the square root and the division of rr are under way.
        alignas (16) double tripleForce[16];
        const double W2 = omega * omega;
        const Potential pot = potential (modes, x, tripleForce, omega);
        const bool bloomOn = bloomAmount > 0.0; // else tripleForce is not written
        const double rr = W2 / std::sqrt (2.0 * pot.H);
        const double SA = pot.SA, SB = pot.SB, SC = pot.SC;
        const double groupA = (SA + 0.2 * SB) * glideAmount;
        const double groupB = 0.75 * (0.8 * SB + 0.2 * SA) * glideAmount;
        const double groupC = 0.3 * SC * glideAmount;

        alignas (16) double Gu[16];
        for (int i = 0; i < 16; ++i)
        {
            const double m = i <= 2 ? groupA : (i <= 6 ? groupB : groupC);
            const double xi = x[i];
            const double t = bloomOn ? tripleForce[i] : 0.0;
            Gu[i] = modes.couplableMask[i] * (m * xi + quarticLevel * (xi * xi * xi) + t);
        }
        const double A5u = dot (Gu, xp, 0, 16);

        // With g = c Gu (c = ramp x rr) and A5 = rr A5u, the predictor of the nonlinear set is
        // guess = P + c Gu (R A5 igq - psi ig), and the correction along the gradient (one division
        // instead of a solve) needs the sums of P Gu, igq Gu^2 and ig Gu^2 only.
        const double psi = aux;
        const double R = ramp;
        alignas (16) double P[16], qGu[16], iGu[16]; // [0, n) only
        for (int i = 0; i < n; ++i)
        {
            P[i] = b1[i] * x[i] + modes.feedback2[i] * xp[i] + modes.inputGain[i] * (modes.excitationDrive[i] * U + R * bloomForce[i]);
            qGu[i] = modes.inputGainQuarter[i] * Gu[i];
            iGu[i] = modes.inputGain[i] * Gu[i];
        }
        const double PGu = dot (P, Gu, 0, n);
        double qGu2, iGu2;
        modesums::dotPair (qGu, iGu, Gu, 0, n, qGu2, iGu2);

        const double c = R * rr;
        const double RA5 = c * A5u;
        const double guessAlong = c * PGu + c * c * (RA5 * qGu2 - psi * iGu2);
        const double s = guessAlong / (1.0 + c * c * qGu2);

        // The new state guess - s gq, the auxiliary update, then the shift.
        const double k = RA5 - s;
        alignas (16) double change[16]; // [0, n) only
        for (int i = 0; i < n; ++i)
        {
            const double xn = P[i] + c * (k * qGu[i] - psi * iGu[i]);
            change[i] = xn - xp[i];
            velocity[i] = change[i] * hs;
            xp[i] = x[i];
            x[i] = xn;
        }
        aux += 0.5 * c * dot (Gu, change, 0, n);
    }

    // The displacements of the a, b or c modes of four triples as one vector.
    static VESK_HOT_INLINE void gatherTriples (modesums::Quad& out, const double* x, const std::uint8_t* mode) noexcept
    {
        out = modesums::Quad { x[mode[0]], x[mode[1]], x[mode[2]], x[mode[3]] };
    }

    void raiseRamp() noexcept { ramp = ramp < 0.996 ? ramp + 0.004 : 1.0; }
};

} // namespace vesk
