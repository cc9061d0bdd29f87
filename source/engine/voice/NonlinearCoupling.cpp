/*
 * Configures the coupling between the low modes and computes its energy, while the header holds
 * the per-sub-step work. A list of mode triples whose ratios nearly add up is built, filtered to
 * the couplable modes, then scaled and laid out as the vector tables that potential() reads. So
 * rebuildTriples, selectActiveTriples and setAmounts have to come before refreshTripleScales,
 * which bakes in their results. The auxiliary variable is set here on idle and on wake, to match
 * the potential of the state at hand.
 */
#include "engine/voice/NonlinearCoupling.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

// Scalar counterpart of potential(): d, f and e play the parts of SA, SB and SC, so a changed
// constant has to change in both.
double NonlinearCoupling::energy (const ModeBank& modes, const double* x, double omega) const noexcept
{
    const double W = omega;
    double T3 = 0.0;
    if (bloomAmount > 0.0 && activeTripleCount > 0)
        for (int k = 0; k < activeTripleCount; ++k)
        {
            const CouplingTriple& t = activeTriples[k];
            T3 += x[t.a] * x[t.b] * x[t.c] * (bloomAmount * curvatureAmount * t.weight);
        }

    double d = 0.0, f = 0.0, e = 0.0, G = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        if (! modes.modeCouplable[i])
            continue;
        const double x2 = x[i] * x[i];
        if (i <= 2)
            d += x2;
        else if (i <= 6)
            f += x2;
        else
            e += x2;
        G += x2 * x2;
    }
    f *= 0.75;
    e *= 0.5;
    const double Q = d * d + 0.4 * f * d + 0.8 * f * f + 0.6 * e * e;
    const double H = W * W * (4.0 + 0.25 * (glideAmount * Q + quarticLevel * G) + T3);
    // Triple products can be negative; the floor keeps H positive for a nonzero omega. At rest H
    // is 4 W^2.
    return std::max (H, 0.6 * W * W);
}

// The state may have moved during the sleep, so aux is anchored afresh; a stale one would scale
// the coupling force wrongly in stepSet.
void NonlinearCoupling::wakeUp (const ModeBank& modes, double omega) noexcept
{
    dormant = 0;
    ramp = 0.02;
    aux = std::sqrt (2.0 * potential (modes, modes.displacement, nullptr, omega).H);
}

void NonlinearCoupling::clearToIdle (double omega) noexcept
{
    couplingTripleCount = 0;
    resyncCounter = 0;
    // This is sqrt (2 H) at zero displacement, where H = 4 omega^2. The rebuild keys stay, so
    // refilling the list under unchanged settings takes a full rebuild.
    aux = 2.0 * std::sqrt (2.0) * std::abs (omega);
    dormant = 0;
    ramp = 1.0;
    pitchSag = 0.0;
    pitchSagDecay = 0.999;
}

void NonlinearCoupling::armSag (double pitchGlide, double strikeLevel, double noteRegister, double subStepRate) noexcept
{
    // The larger sag wins, so a soft strike doesn't cut short one still decaying.
    pitchSag = std::max (dsp::clamp (pitchGlide, 0.0, 1.0) * 0.0045 * strikeLevel * (0.65 + 0.55 * noteRegister), pitchSag);
    pitchSagDecay = dsp::onePolePole (1.0 / 0.016, subStepRate);
}

void NonlinearCoupling::rebuildTriples (const VoiceSettings& s, const double* modeRatio, bool full, TripleLists* shared) noexcept
{
    // Distances are from the last build, not the last call, so slow drift adds up: two stretch
    // moves of 0.01 trigger a rebuild on the second.
    if (! (full || s.profile != couplingProfile || std::abs (s.ratioStretch - couplingStretch) > 0.015
           || std::abs (s.detune2 - couplingDetune2) > 0.02 || std::abs (s.detune3 - couplingDetune3) > 0.02
           || std::abs (s.doubletSplit - couplingSplit) > 0.04))
        return;

    couplingProfile = s.profile;
    couplingStretch = s.ratioStretch;
    couplingDetune2 = s.detune2;
    couplingDetune3 = s.detune3;
    couplingSplit = s.doubletSplit;

    // The list depends on modes 0..11 only.
    TripleLists::Entry* keep = nullptr;
    if (shared != nullptr)
    {
        const auto built = [modeRatio] (const TripleLists::Entry& e) {
            return e.count >= 0 && std::equal (modeRatio, modeRatio + TripleLists::kRatios, e.ratio);
        };
        for (const std::uint8_t n : { shared->newest, (std::uint8_t) (shared->newest ^ 1) })
            if (built (shared->entry[n]))
            {
                shared->newest = n;
                couplingTripleCount = shared->entry[n].count;
                std::copy (shared->entry[n].triples, shared->entry[n].triples + couplingTripleCount, couplingTriples);
                return;
            }
        // On a miss the older entry is the one overwritten.
        shared->newest ^= 1;
        keep = &shared->entry[shared->newest];
    }

    couplingTripleCount = 0;
    for (int a = 0; a <= 10; ++a)
        for (int b = a; b <= 10; ++b)
            for (int c = b + 1; c <= 11; ++c)
            {
                const double d = std::abs (modeRatio[c] - (modeRatio[a] + modeRatio[b])) / std::max (modeRatio[c], 1e-6);
                // Negated so that a NaN mismatch is rejected too.
                if (! (d < 0.055))
                    continue;
                // For ratios 1 + 1 against 2.05 at c = 1, d is 0.024 and the weight 0.78 / 1.14 =
                // 0.68.
                const CouplingTriple t { (std::uint8_t) a, (std::uint8_t) b, (std::uint8_t) c,
                                         (1.0 - d / 0.11) / (1.0 + 0.14 * c) };
                if (couplingTripleCount < 20)
                {
                    couplingTriples[couplingTripleCount++] = t;
                    continue;
                }
                // The list is capped at kTripleSlots; a later triple must beat the weakest
                // strictly, so ties keep the earlier one.
                int weakest = 0;
                for (int k = 1; k < 20; ++k)
                    if (couplingTriples[k].weight < couplingTriples[weakest].weight)
                        weakest = k;
                if (t.weight > couplingTriples[weakest].weight)
                    couplingTriples[weakest] = t;
            }

    if (keep != nullptr)
    {
        std::copy (modeRatio, modeRatio + TripleLists::kRatios, keep->ratio);
        keep->count = couplingTripleCount;
        std::copy (couplingTriples, couplingTriples + couplingTripleCount, keep->triples);
    }
}

void NonlinearCoupling::selectActiveTriples (const std::uint8_t* modeCouplable) noexcept
{
    activeTripleCount = 0;
    for (int k = 0; k < couplingTripleCount && activeTripleCount < 20; ++k)
    {
        const CouplingTriple& t = couplingTriples[k];
        if (modeCouplable[t.a] && modeCouplable[t.b] && modeCouplable[t.c])
            activeTriples[activeTripleCount++] = t;
    }
}

void NonlinearCoupling::setAmounts (const VoiceSettings& s, double r, bool bloomProfile) noexcept
{
    // At r = 0 and no drive nl is still 0.12; at r = 1 and full drive it is 1.75.
    const double nl = (0.15 + 1.25 * s.nonlinearDrive * s.nonlinearDrive) * (0.8 + 0.45 * r);
    bloomAmount = s.bloomQuad * 0.22 * nl;
    glideAmount = s.pitchGlide * 0.055 * nl;
    curvatureAmount = 0.25 + 0.65 * s.curvature;
    quarticLevel = 0.012 + 0.01 * nl;
    bloomCoupling = s.bloomQuad * (0.8 + 0.45 * r) * (0.45 + 0.85 * s.nonlinearDrive);
    quadBloom = bloomProfile ? 1 : 0;
}

void NonlinearCoupling::refreshTripleScales() noexcept
{
    // All slots are written because potential() reads four at a time: with 5 triples it also reads
    // slots 5 to 7, which need scale 0 and a valid mode index.
    for (int k = 0; k < kTripleSlots; ++k)
    {
        const bool live = k < activeTripleCount;
        const CouplingTriple t = live ? activeTriples[k] : CouplingTriple {};
        tripleScale[k] = live ? bloomAmount * curvatureAmount * t.weight : 0.0;
        tripleMode[0][k] = t.a;
        tripleMode[1][k] = t.b;
        tripleMode[2][k] = t.c;
    }

    // Each mode's terms in triple order, mode a's before its b term when a = b; the rest of a
    // group's rows read the zero slot.
    int row[16] {};
    for (auto& group : forceTermRow)
        for (auto& terms : group)
            std::fill (std::begin (terms), std::end (terms), (std::uint8_t) kZeroTerm);
    for (int k = 0; k < activeTripleCount; ++k)
        for (int role = 0; role < 3; ++role)
        {
            const int mode = tripleMode[role][k];
            // Triple 3 with c = 6 puts 43 in group 1, lane 2, at that mode's next free row.
            forceTermRow[mode / 4][row[mode]++][mode % 4] = (std::uint8_t) (role * kTripleSlots + k);
        }
    // The longest lane sets the row count: 3, 0, 5 and 1 terms give 5 rows.
    for (int q = 0; q < 4; ++q)
        forceRows[q] = (std::uint8_t) std::max ({ row[4 * q], row[4 * q + 1], row[4 * q + 2], row[4 * q + 3] });
}

} // namespace vesk
