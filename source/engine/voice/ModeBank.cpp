/*
 * Computes the per-mode tables of a bank of resonators: frequencies, filter coefficients, strike
 * weights and output gains. The data runs from setRatios to setFrequencies, then to
 * setCoefficients and setGains; setPans must also precede setGains, and refreshStepCaches comes
 * last because it combines their results. Coefficients and gains are written as targets that the
 * voice glides toward, and a forced setCoefficients also copies its targets to the current values.
 * Powers, logarithms and trigonometry are remembered with the inputs that produced them, in the
 * bank's memo or in the ModeTables passed in, and are redone only when those inputs differ. Modes
 * out of band are computed with the rest and then overwritten with silent values.
 */
#include "engine/voice/ModeBank.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;

// The length is deduced from the array type, so a pointer will not do, and the element type must
// match that of the value exactly.
template <typename T, int N>
inline void fill (T (&a)[N], T value) noexcept
{
    for (int i = 0; i < N; ++i)
        a[i] = value;
}

// Strike-point level of mode i on the profile's curve; B brightness, A upper register, r register.
double excitationLevel (StrikeCurve curve, int i, double B, double A, double r, double ratio) noexcept
{
    // In each case the first matching test wins, so the index limits must stay in ascending order.
    // For Steelpan, mode 3 at r = 0.35 gives 0.55 + 0.25 * 0.65 = 0.7125.
    switch (curve)
    {
        case StrikeCurve::Steelpan:
            if (i <= 2) return 1.0 + 0.22 * A;
            if (i == 3) return 0.55 + 0.25 * (1.0 - r);
            if (i <= 11) return 0.14 + B * (0.22 + 0.16 * A);
            if (i <= 15) return 0.14 + 0.22 * B;
            return 0.35;
        case StrikeCurve::Handpan:
            if (i == 0) return 1.05;
            if (i <= 2) return 0.76;
            if (i <= 4) return 0.92;
            if (i <= 15) return 0.72 + 0.68 * B;
            if (i == 16) return 0.85;
            return 0.55 * B;
        case StrikeCurve::TongueDrum:
            if (i == 0) return 1.1;
            if (i <= 4 || i >= 16) return 0.68;
            return 1.65 + 0.85 * B;
        case StrikeCurve::BronzeBell:
            if (i <= 16) return 1.25 + 0.55 * B;
            return 0.65 * B;
        case StrikeCurve::SpaceDrum:
            if (i == 0) return 0.86;
            if (i <= 6) return 0.92 + 0.25 * B;
            if (i <= 15) return 0.82 + 0.45 * B;
            return 0.5 * B;
        case StrikeCurve::RadiantSteel:
            if (i <= 2) return 1.1 + 0.15 * A;
            if (i <= 15) return 0.35 + 0.75 * B;
            return 0.45;
        case StrikeCurve::SlitDrum:
            if (i == 0) return 1.35;
            if (i <= 11) return 0.85 + 0.45 * B;
            return 0.5;
        case StrikeCurve::SingingBowl:
            if (i == 0 || i == 16) return 1.45;
            if (i <= 6) return 1.15 + 0.2 * B;
            return 0.45 * B;
        case StrikeCurve::Crotales:
            if (i <= 15) return 1.35 + 0.7 * B;
            return 0.6 * B;
        case StrikeCurve::GoldenHelix:
            return 0.9 + 0.45 * B;
        case StrikeCurve::RatioFalloff:
        default:
            // The one curve that reads the ratio, and a costly one, which is why setExcitation
            // remembers its results. At ratio 4 the level is 0.707 for B = 1 but about 0.39 for B
            // = 0.05. Ratios below 1 count as 1, so the level never exceeds 1.
            return std::pow (1.0 / std::max (1.0, ratio), 0.25 + 0.45 * (1.0 - B));
    }
}

// Where along the mode the strike point sits, by the side of a doublet the mode belongs to.
double strikeShape (int i, int sign, double pos, double phi) noexcept
{
    // Mode 0 ignores its sign. Over the position range that modeInputs allows, up to 0.98, the
    // cosine stays positive.
    if (i == 0)
        return std::cos (1.12 * pos);

    const double m = i <= 3 ? 1.0 : (i <= 7 ? 2.0 : 3.0);
    // This factor spans -0.24 to 1, so a weight can be negative: the strike then pushes that mode
    // in the opposite direction.
    const double a = 0.62 * std::sin ((0.55 * i + 1.8) * pos + 0.35) + 0.38;
    // The two sides of a doublet take the cosine and the sine of the same angle, so one gains
    // where the other loses. At phi = 0.52 and m = 3 the factors are about 0.555 and 1.0.
    if (sign < 0)
        return (0.55 + 0.45 * std::cos (m * phi)) * a;
    if (sign > 0)
        return (0.55 + 0.45 * std::sin (m * phi)) * a;
    return (0.45 + 0.55 * std::cos (1.45 * i * pos + 0.4 * phi)) * a;
}
} // namespace

void ModeBank::clearToIdle() noexcept
{
    lowModeCount = 16;
    modeCount = 24;
    fill (poleSpan, 0.0);
    fill (poleGap, 0.0);
    fill (highRollOff, 1.0);
    fill (modeRatio, 1.0);
    fill (panLeft, 1.0);
    fill (panRight, 1.0);
    clearMotion();
    fill (modeDriveGain, 1.0);
}

void ModeBank::setRatios (const InstrumentProfile& row, const VoiceSettings& s, ModeTables& tables) noexcept
{
    // The row is compared by address and the settings exactly. A row must therefore keep its
    // contents for as long as an entry refers to it.
    const auto matches = [&] (const ModeTables::Ratios& t) {
        return t.row == &row && t.stretch == s.ratioStretch && t.split == s.doubletSplit && t.detune2 == s.detune2
            && t.detune3 == s.detune3;
    };
    // A cache of two entries: try the newest, then the other. If neither matches, the older one is
    // overwritten, so two patches used in turn both stay cached. The index must be 0 or 1 for the
    // flip to work.
    std::uint8_t entry = tables.newestRatios;
    if (! matches (tables.ratios[entry]))
        entry ^= 1;
    auto& t = tables.ratios[entry];
    if (! matches (t))
    {
        computeRatios (row, s, t.ratio);
        t.row = &row;
        t.stretch = s.ratioStretch;
        t.split = s.doubletSplit;
        t.detune2 = s.detune2;
        t.detune3 = s.detune3;
    }
    tables.newestRatios = entry;
    for (int i = 0; i < kNumModes; ++i)
    {
        // Copied on a hit as well, since the entry may have been filled before this bank held
        // these ratios.
        modeRatio[i] = t.ratio[i];
        modeGroup[i] = row.group[i];
    }
}

void ModeBank::computeRatios (const InstrumentProfile& row, const VoiceSettings& s, double* modeRatioOut) noexcept
{
    for (int i = 0; i < kNumModes; ++i)
    {
        double ratio = row.ratio[i];
        // Mode 0 is left out so that stretching does not move the fundamental. Ratio 2 at stretch
        // 1 becomes 2^1.35, about 2.55. The stretch comes before the detunes, which would
        // otherwise be stretched too.
        if (i >= 1 && std::abs (s.ratioStretch) > 1e-6)
            ratio = std::pow (ratio, 1.0 + 0.35 * s.ratioStretch);
        const int sign = row.sign[i];
        // A split of 0.5 is neutral. At 1.0 the partners move 3 cents up and 3 down, 6 cents in
        // all; below 0.5 they move the other way.
        const double cents = (s.doubletSplit - 0.5) * 6.0 * sign;
        if (sign != 0 && std::abs (cents) > 1e-6)
            ratio = ratio * std::pow (2.0, cents / 1200.0);
        if ((i == 1 || i == 2) && std::abs (s.detune2) > 1e-6)
            ratio = ratio * std::pow (2.0, s.detune2 / 12.0);
        if (i >= 3 && i <= 5 && std::abs (s.detune3) > 1e-6)
            ratio = ratio * std::pow (2.0, s.detune3 / 12.0);
        modeRatioOut[i] = ratio;
    }
}

void ModeBank::setPans (const InstrumentProfile& row, double stereoSpread, ModeTables& tables) noexcept
{
    auto& t = tables.pans;
    if (! (t.row == &row && t.spread == stereoSpread))
    {
        for (int i = 0; i < kNumModes; ++i)
        {
            // Doublet partners go to opposite sides by their sign. Modes without a sign get a
            // narrower width and alternate, even ones to the left and odd ones to the right; an
            // unsigned mode 0 stays in the centre whatever the spread.
            const int sign = row.sign[i];
            double k = 0.72, g = sign;
            if (sign == 0)
            {
                if (i == 0)
                {
                    t.left[i] = t.right[i] = dsp::panCentre;
                    continue;
                }
                k = 0.38;
                g = (i & 1) ? -1.0 : 1.0;
            }
            // A smaller angle gives a louder side. A full spread with k = 0.72 and g = 1 puts the
            // left at 0.28 and the right at 1.72 of panQuarterTurn.
            t.left[i] = std::cos ((1.0 - k * stereoSpread * g) * dsp::panQuarterTurn);
            t.right[i] = std::cos ((1.0 + k * stereoSpread * g) * dsp::panQuarterTurn);
        }
        t.row = &row;
        t.spread = stereoSpread;
    }
    std::copy (std::begin (t.left), std::end (t.left), panLeft);
    std::copy (std::begin (t.right), std::end (t.right), panRight);
}

void ModeBank::setFrequencies (double fb, double fc) noexcept
{
    // The remembered logarithms are distances from this centre, so a new centre invalidates them
    // even where the mode frequencies are unchanged.
    if (! (fc == memo.radiationCentre))
    {
        ModeMemo::forget (memo.logFrequency);
        memo.radiationCentre = fc;
    }
    for (int i = 0; i < kNumModes; ++i)
    {
        const double f = fb * modeRatio[i];
        modeFrequency[i] = f;
        if (f == memo.logFrequency[i])
            continue;
        // Distance from the centre in octaves, squared: two octaves either way give 4. The 100 Hz
        // floor keeps the logarithm finite at zero frequency and stops the distance growing below
        // it.
        const double h = std::log2 (std::max (f, 100.0) / fc);
        radiationLogSquared[i] = h * h;
        memo.logFrequency[i] = f;
    }
}

namespace
{
// The arithmetic of the coefficients of every mode from its pre-warp and loss power; without
// calls or branches, so that it runs on vector lanes (each lane the same operations as one mode).
VESK_HOT_CLONES void computeCoefficients (ModeBank& out, const double* __restrict decay, double T, double H,
                                          double Teff) noexcept
{
    const double lossScale = 1.1 + 9.5 * H * H;
    const double rise = 0.22 + 0.36 * H;
    for (int i = 0; i < kNumModes; ++i)
    {
        const double f = out.modeFrequency[i];
        const double w = dsp::twoPi * f;
        const double K = (2.0 / T) * out.memo.halfTan[i];
        out.omegaSquared[i] = K * K;

        const double y = (f / 3200.0) * (f / 3200.0);
        // ln1000 / Teff is the amplitude rate that falls 60 dB in Teff. With a decay weight of 1
        // and Teff = 2 s it is about 3.45 per second, before the losses that grow with frequency.
        const double base = (0.6 + 0.4 * decay[i]) * dsp::ln1000 / Teff;
        const double loss = lossScale * out.memo.lossPower[i] + base * (1.0 + rise * y / (1.0 + y));
        // The amplitude decays at half of sigma, hence the factor 2. The floor limits w / sigma to
        // 5000, so no mode rings without loss.
        const double sigma = std::max (0.0002 * w, 2.0 * loss);
        out.damping[i] = sigma;

        const double k2t2 = K * K * T * T;
        // The trapezoidal rule applied to x'' + sigma x' + K^2 x = input. With positive sigma it
        // is stable for any K and T, which is why b2 stays above -1.
        const double a0 = 1.0 + 0.25 * k2t2 + 0.5 * sigma * T;
        out.denominator[i] = a0;
        out.denominatorInv[i] = 1.0 / a0;
        const double b1 = (2.0 - 0.5 * k2t2) / a0;
        const double b2 = -(1.0 + 0.25 * k2t2 - 0.5 * sigma * T) / a0;
        out.feedback1Target[i] = b1;
        out.feedback2Target[i] = b2;
        out.omegaDamping[i] = w * sigma;
        out.inputGain[i] = T * T / a0;
        out.inputGainQuarter[i] = 0.25 * T * T / a0;
        // Twice the pole radius: the feedback b1 at which the pole pair stops being complex and
        // the mode no longer oscillates. With b1 = 1.99 and b2 = -0.9999 the span is 1.9999 and
        // the gap 0.0099.
        const double span = b2 < 0.0 ? 2.0 * std::sqrt (-b2) : 0.0;
        out.poleSpan[i] = span;
        out.poleGap[i] = std::max (span - b1, 0.0);
        out.highRollOff[i] = 1.0 / (1.0 + y);
    }
}
} // namespace

void ModeBank::setCoefficients (const InstrumentProfile& row, const ModeInputs& in, bool force) noexcept
{
    const double T = in.T;
    if (! (T == memo.period))
    {
        ModeMemo::forget (memo.coefficientFrequency);
        memo.period = T;
    }
    bool allInBand = true;
    for (int i = 0; i < kNumModes; ++i)
    {
        const double f = modeFrequency[i];
        const bool on = inBand (i, in.bandLimit);
        allInBand = allInBand && on;
        modeEnabled[i] = on ? 1 : 0;
        // Coupling has its own, possibly lower limit and is confined to the first 16 modes: with a
        // limit of 13000 Hz, a mode at 14000 Hz may ring but joins no triple.
        modeCouplable[i] = (on && i <= 15 && f <= in.couplingLimit) ? 1 : 0;
        // Out of band, the remembered values are left as they are. computeCoefficients still reads
        // them, so the loop after it must overwrite those modes.
        if (on && ! (f == memo.coefficientFrequency[i]))
        {
            memo.halfTan[i] = dsp::prewarpedTan (dsp::twoPi * f * T);
            // Normalised to 1 at 8500 Hz; an octave higher gives 2^1.875, about 3.67. The max
            // keeps a negative base away from the fractional power.
            memo.lossPower[i] = std::pow (std::max (f / 8500.0, 0.0), 15.0 / 8.0);
            memo.coefficientFrequency[i] = f;
        }
    }

    computeCoefficients (*this, row.decay, T, in.H, in.Teff);

    if (! allInBand)
        for (int i = 0; i < kNumModes; ++i)
        {
            if (modeEnabled[i])
                continue;
            omegaSquared[i] = 0.0;
            damping[i] = 200.0;
            // Matches a0 above for zero stiffness and a damping of 200: 1 + 0.5 * 200 * T. The
            // inverse used by the compliance sum thus stays finite.
            denominator[i] = 1.0 + 100.0 * T;
            denominatorInv[i] = 1.0 / denominator[i];
            feedback1Target[i] = feedback2Target[i] = 0.0;
            inputGain[i] = inputGainQuarter[i] = omegaDamping[i] = 0.0;
            poleSpan[i] = poleGap[i] = highRollOff[i] = 0.0;
        }
    // Without force only the targets change, and the sounding filter moves to them in the glide.
    if (force)
    {
        std::copy (std::begin (feedback1Target), std::end (feedback1Target), feedback1);
        std::copy (std::begin (feedback2Target), std::end (feedback2Target), feedback2);
    }
}

void ModeBank::setExcitation (StrikeCurve curve, const InstrumentProfile& row, const ModeInputs& in) noexcept
{
    // Strike shapes do not depend on pitch or brightness. They are computed for every mode, in
    // band or not, so they stay valid when a pitch change brings a mode back into band.
    if (! (memo.shapeRow == &row && memo.shapePosition == in.position && memo.shapePhase == in.phase))
    {
        for (int i = 0; i < kNumModes; ++i)
            memo.strikeShape[i] = strikeShape (i, row.sign[i], in.position, in.phase);
        memo.shapeRow = &row;
        memo.shapePosition = in.position;
        memo.shapePhase = in.phase;
    }
    const bool falloff = curve == StrikeCurve::RatioFalloff;
    if (falloff && ! (in.B == memo.falloffBrightness))
    {
        ModeMemo::forget (memo.falloffRatio);
        memo.falloffBrightness = in.B;
    }
    for (int i = 0; i < kNumModes; ++i)
    {
        if (! inBand (i, in.bandLimit))
        {
            // A zero weight also removes the mode from the compliance that the mallet feels.
            excitationWeight[i] = 0.0;
            continue;
        }
        double L;
        if (falloff)
        {
            if (! (modeRatio[i] == memo.falloffRatio[i]))
            {
                memo.falloff[i] = excitationLevel (curve, i, in.B, in.A, in.r, modeRatio[i]);
                memo.falloffRatio[i] = modeRatio[i];
            }
            L = memo.falloff[i];
        }
        else
        {
            L = excitationLevel (curve, i, in.B, in.A, in.r, modeRatio[i]);
        }
        excitationWeight[i] = L * memo.strikeShape[i];
    }
}

namespace
{
// The field order is part of the contract: setGains fills the leading members by position. comb
// points into the shared tables, so the struct must not outlive the call.
struct GainInputs
{
    double B, D, Y, C, radiationNorm, tapBoost;
    bool steelpan;
    const double* comb;
    double additive[kNumModes] {};
    double centred[kNumModes] {}; // 1 for the modes of the centre group, else 0
    double boost[kNumModes] {};
};

// The arithmetic of the output gains of every mode, in band or not (setGains silences the modes out
// of band after it); each mode's choices made as selections, so that it runs on vector lanes.
VESK_HOT_CLONES void computeGains (ModeBank& out, const double* __restrict gain, const GainInputs& in) noexcept
{
    const double B = in.B, D = in.D, Y = in.Y, C = in.C;
    const double radiationNorm = in.radiationNorm, tapBoost = in.tapBoost;
    const double r0 = in.steelpan ? 1.0 : 1.55, r1 = in.steelpan ? 1.15 : 0.85;
    const bool additive = Y > 1e-4, combed = C > 1e-4;
    const double* __restrict combSinSquared = in.comb;
    const double* __restrict levels = in.additive;
    const double* __restrict centre = in.centred;
    const double* __restrict boosts = in.boost;
    for (int i = 0; i < kNumModes; ++i)
    {
        const double radiation = (r0 + r1 * B * out.memo.radiationCurve[i]) * radiationNorm;

        // Modes from 16 up enter one after another as D rises. Mode 16 starts at D = 0.22 and is
        // fully in at 0.5, where the second factor makes it 1.525; each later mode starts 0.08125
        // higher.
        const double upper = clamp ((D - 0.22 - 0.08125 * (i - 16)) / 0.28, 0.0, 1.0) * (0.85 + 1.35 * D);
        // Modes 6 to 15 fade in the same way but earlier: at D = 0 mode 6 is already at about
        // 0.63, while mode 15 starts at D = 0.365.
        const double middle = clamp ((D + 0.22 - 0.065 * (i - 6)) / 0.35, 0.0, 1.0);
        const double density = i >= 16 ? upper : i >= 6 ? middle : 1.0;

        const double boost = boosts[i];

        const double mixed = gain[i] * (1.0 - Y) + levels[i] * 1.15 * Y;
        // The additive levels cover just the first 16 modes. Without the index test the upper ones
        // would fade out as Y rises. The plain & evaluates both sides and so avoids a branch.
        const double base = ((i <= 15) & additive) ? mixed : gain[i];

        const double comb = combed ? 1.0 - C * combSinSquared[i] : 1.0;

        const double g = comb * boost * base * density * radiation;
        const double gL = g * out.panLeft[i], gR = g * out.panRight[i];
        const bool centred = centre[i] != 0.0;
        // A centre-group mode sends the mean of its panned gains to the centre channel and nothing
        // to the sides; the others do the reverse.
        out.centreGainTarget[i] = centred ? (gL + gR) / 2.0 : 0.0;
        out.leftGainTarget[i] = centred ? 0.0 : gL;
        out.rightGainTarget[i] = centred ? 0.0 : gR;
        out.lowTapWeight[i] = i <= 7 ? 0.8 / (1.0 + 0.18 * i) * tapBoost : 0.0;
        out.highTapWeight[i] = ((i >= 8) & (i <= 15)) ? 0.55 : 0.0;
    }
}
} // namespace

void ModeBank::setGains (const InstrumentProfile& row, const VoiceSettings& s, const ModeInputs& in, ModeTables& tables) noexcept
{
    const double B = in.B, A = in.A, D = in.D, Y = in.Y, C = in.C;
    // The steelpan flag selects the exponent of the radiation curve, so curves remembered for the
    // other setting must go.
    if (memo.steelpan != (in.steelpan ? 1 : 0))
    {
        ModeMemo::forget (memo.radiationLog);
        memo.steelpan = in.steelpan ? 1 : 0;
    }
    std::uint8_t entry = tables.newestComb;
    // With the comb off the tables are left alone; the pointer taken below is still valid and its
    // values go unused.
    if (C > 1e-4)
    {
        if (! (tables.comb[entry].phase == s.combPhase))
            entry ^= 1;
        auto& comb = tables.comb[entry];
        if (! (comb.phase == s.combPhase))
        {
            for (int i = 0; i < kNumModes; ++i)
            {
                // Successive modes advance by 0.42 of a half turn. At phase 0, mode 0 is untouched
                // and mode 1 has a squared sine of about 0.94, leaving 6 % of it at full comb.
                // Squaring makes phases 0 and 0.5 give the same comb.
                const double sn = std::sin (dsp::pi * (0.42 * i + 2.0 * s.combPhase));
                comb.sinSquared[i] = sn * sn;
            }
            comb.phase = s.combPhase;
        }
        tables.newestComb = entry;
    }
    const double* combSinSquared = tables.comb[entry].sinSquared;
    const double radiationNorm = (0.65 + 0.45 * B) / std::sqrt (0.82 + 0.32 * D);
    const double tapBoost = in.steelpan ? 1.0 + 1.25 * A : 1.0;

    bool allInBand = true;
    for (int i = 0; i < kNumModes; ++i)
    {
        if (! inBand (i, in.bandLimit))
        {
            allInBand = false;
            continue;
        }
        const double hh = radiationLogSquared[i];
        if (! (hh == memo.radiationLog[i]))
        {
            // Two octaves from the centre, hh = 4, leave about 0.25 for a steelpan and 0.19
            // otherwise.
            memo.radiationCurve[i] = in.steelpan ? std::exp (-0.35 * hh) : std::exp (-0.42 * hh);
            memo.radiationLog[i] = hh;
        }
    }

    GainInputs g { B, D, Y, C, radiationNorm, tapBoost, in.steelpan, combSinSquared };
    for (int i = 0; i < 16; ++i)
        g.additive[i] = std::min (std::max ((double) s.additiveLevels[i], 0.0), 2.0);
    for (int i = 0; i < kNumModes; ++i)
    {
        g.centred[i] = modeGroup[i] == 0 ? 1.0 : 0.0;
        g.boost[i] = 1.0;
    }
    if (in.steelpan && A > 0.0)
        g.boost[1] = g.boost[2] = g.boost[4] = g.boost[5] = 1.0 + 0.42 * A;
    computeGains (*this, row.gain, g);

    // Needed after computeGains, which gives out-of-band modes gains too, possibly from an old
    // radiation curve.
    if (! allInBand)
        silenceOutOfBand (in.bandLimit);
}

void ModeBank::silenceOutOfBand (double bandLimit) noexcept
{
    for (int i = 0; i < kNumModes; ++i)
        if (! inBand (i, bandLimit))
            silenceGains (i);
}

void ModeBank::silenceGains (int i) noexcept
{
    // These are the glide targets, so a sounding mode that leaves the band fades instead of
    // stopping dead.
    centreGainTarget[i] = leftGainTarget[i] = rightGainTarget[i] = 0.0;
    lowTapWeight[i] = highTapWeight[i] = 0.0;
}

void ModeBank::countModes (double bandLimit) noexcept
{
    int lastLow = 0, last = 0;
    for (int i = 0; i < kNumModes; ++i)
    {
        if (! inBand (i, bandLimit))
            continue;
        // One past the last mode in band, not the number in band: with modes 0 to 12 and 14 in
        // band it is 15, and the silent mode 13 is stepped as well. With none in band both counts
        // are 0.
        if (i <= 15)
            lastLow = i + 1;
        last = i + 1;
    }
    lowModeCount = lastLow;
    modeCount = last;
}

void ModeBank::refreshStepCaches (double driveScale, bool force) noexcept
{
    refreshDrives (driveScale);
    double compliance = 0.0;
    for (int i = 0; i < kNumModes; ++i)
    {
        chaosWeight[i] = (0.45 + 0.04 * i) * highRollOff[i];
        // Just inside the span, where the pole pair is still complex.
        poleLimit[i] = 0.9999995 * poleSpan[i];
        // Sum of squared strike weights over the denominators. strikeMallet scales it by the
        // squared period over the surface mass to get how far the surface yields to a force within
        // one sub-step.
        compliance += excitationWeight[i] * excitationWeight[i] * denominatorInv[i];
    }
    complianceSum = compliance;
    for (int i = 0; i < 16; ++i)
        couplableMask[i] = modeCouplable[i] ? 1.0 : 0.0;
    refreshTapTargets (force);
}

} // namespace vesk
