#include "engine/voice/ModalVoice.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;

inline bool changed (double now, double before, double tolerance) noexcept
{
    return std::abs (now - before) > tolerance;
}

// Centre frequency of the radiation curve by raw profile value.
double radiationCentre (int profile) noexcept
{
    switch (profile)
    {
        case 0:
        case 1: return 3100.0;
        case 8: return 1650.0;
        case 10: return 1950.0;
        case 11: return 3800.0;
        case 12: return 1250.0;
        case 13: return 680.0;
        case 14: return 5200.0;
        case 15: return 2400.0;
        default: return 950.0;
    }
}

// Strike-point level of mode i by raw profile value; B brightness, A upper register, r register.
double excitationLevel (int profile, int i, double B, double A, double r, double ratio) noexcept
{
    switch (profile)
    {
        case 0:
        case 1:
            if (i <= 2) return 1.0 + 0.22 * A;
            if (i == 3) return 0.55 + 0.25 * (1.0 - r);
            if (i <= 11) return 0.14 + B * (0.22 + 0.16 * A);
            if (i <= 15) return 0.14 + 0.22 * B;
            return 0.35;
        case 2:
            if (i == 0) return 1.05;
            if (i <= 2) return 0.76;
            if (i <= 4) return 0.92;
            if (i <= 15) return 0.72 + 0.68 * B;
            if (i == 16) return 0.85;
            return 0.55 * B;
        case 3:
            if (i == 0) return 1.1;
            if (i <= 4 || i >= 16) return 0.68;
            return 1.65 + 0.85 * B;
        case 8:
            if (i <= 16) return 1.25 + 0.55 * B;
            return 0.65 * B;
        case 10:
            if (i == 0) return 0.86;
            if (i <= 6) return 0.92 + 0.25 * B;
            if (i <= 15) return 0.82 + 0.45 * B;
            return 0.5 * B;
        case 11:
            if (i <= 2) return 1.1 + 0.15 * A;
            if (i <= 15) return 0.35 + 0.75 * B;
            return 0.45;
        case 12:
            if (i == 0) return 1.35;
            if (i <= 11) return 0.85 + 0.45 * B;
            return 0.5;
        case 13:
            if (i == 0 || i == 16) return 1.45;
            if (i <= 6) return 1.15 + 0.2 * B;
            return 0.45 * B;
        case 14:
            if (i <= 15) return 1.35 + 0.7 * B;
            return 0.6 * B;
        case 15:
            return 0.9 + 0.45 * B;
        default:
            return std::pow (1.0 / std::max (1.0, ratio), 0.25 + 0.45 * (1.0 - B));
    }
}
} // namespace

double ModalVoice::pitchFactor (const VoiceSettings& s) const noexcept
{
    const double shift = s.pitchOffsetSemis + s.transposeSemis + 0.01 * s.fineTuneCents;
    if (std::abs (shift) <= 1e-4)
        return 1.0;
    if (shift < -48.0)
        return 0.0625;
    if (shift > 48.0)
        return 16.0;
    return std::pow (2.0, shift / 12.0);
}

void ModalVoice::configureString (const VoiceSettings& s, double baseFrequency, bool force) noexcept
{
    string.configure (baseFrequency, s.doubletSplit, s.stringDamp, s.hfDamping, s.stringStiff, s.stringJawari,
                      s.decaySec, force);
}

void ModalVoice::configure (const VoiceSettings& s, bool force) noexcept
{
    const InstrumentProfile& row = instrumentProfile (s.profile);
    const VoiceSettings& was = appliedSettings;
    const bool full = force || configured == 0;

    // Which groups of derived values to recompute.
    bool ratios = false, freqs = false, coefs = false, pan = false, gains = false, exc = false, loop = false,
         glide = false;
    if (full)
    {
        ratios = freqs = coefs = pan = gains = exc = loop = glide = true;
    }
    else if (s.profile != was.profile)
    {
        ratios = freqs = coefs = pan = gains = glide = true;
    }
    else
    {
        const bool dd = changed (s.decaySec, was.decaySec, 1e-5) || changed (s.hfDamping, was.hfDamping, 1e-5);
        const bool ds = changed (s.stereoSpread, was.stereoSpread, 1e-5);
        bool levelsMoved = false;
        if (s.additiveMix > 1e-4)
            for (int i = 0; i < 16; ++i)
                levelsMoved = levelsMoved || s.additiveLevels[i] != was.additiveLevels[i];

        if (changed (s.ratioStretch, was.ratioStretch, 1e-6) || changed (s.detune2, was.detune2, 1e-6)
            || changed (s.detune3, was.detune3, 1e-6) || changed (s.doubletSplit, was.doubletSplit, 1e-6))
        {
            ratios = freqs = coefs = gains = glide = true;
            pan = ds;
        }
        else if (changed (s.pitchOffsetSemis, was.pitchOffsetSemis, 1e-5)
                 || changed (s.transposeSemis, was.transposeSemis, 1e-5)
                 || changed (s.fineTuneCents, was.fineTuneCents, 1e-4))
        {
            freqs = coefs = gains = glide = true;
            pan = ds;
        }
        else if (ds)
        {
            coefs = dd;
            pan = gains = glide = true;
        }
        else if (changed (s.brightness, was.brightness, 1e-5) || changed (s.additiveMix, was.additiveMix, 1e-5)
                 || changed (s.spectralComb, was.spectralComb, 1e-5) || changed (s.combPhase, was.combPhase, 1e-5)
                 || changed (s.resDensity, was.resDensity, 1e-5) || levelsMoved)
        {
            coefs = dd;
            gains = glide = true;
        }
        else
        {
            coefs = glide = dd;
        }
    }

    if (! full)
    {
        // An idle mallet does not read the strike point: a position change waits for the next strike.
        if (mallet.isIdle())
        {
            exc = false;
            loop = glide;
        }
        else if (ratios)
        {
            exc = loop = true;
        }
        else
        {
            exc = changed (s.strikePos, was.strikePos, 1e-5) || changed (s.brightness, was.brightness, 1e-5);
            loop = exc || glide;
        }
    }

    // Derived inputs.
    const double r = noteRegister;
    const double T = subStepPeriod;
    const double B = clamp ((0.9 + 0.2 * r) * s.brightness, 0.05, 1.0);
    const double A = clamp ((r - 0.35) / 0.65, 0.0, 1.0);
    const double D = clamp (s.resDensity, 0.0, 1.0);
    const double Y = clamp (s.additiveMix, 0.0, 1.0);
    const double C = clamp (s.spectralComb, 0.0, 1.0);
    const double pos = clamp (s.strikePos + positionJitter, 0.02, 0.98);
    const double phi = 0.52 + phaseJitter;
    const double Teff = clamp ((1.22 - 0.44 * r) * s.decaySec, 0.15, 35.0);
    const double H = clamp ((1.18 - 0.32 * r) * s.hfDamping, 0.02, 1.0);
    const double bandLimit = std::min (0.47 * sampleRate, 0.44 * subStepRate);
    const double couplingLimit = subStepRate > 81250.0 ? 13000.0 : 0.16 * subStepRate;
    const double P = pitchFactor (s);
    const double fb = frequency * P;
    const double fc = radiationCentre (s.profile);
    const bool steelpan = s.profile == 0 || s.profile == 1;

    // Mode ratios.
    if (ratios)
    {
        for (int i = 0; i < kNumModes; ++i)
        {
            double ratio = row.ratio[i];
            if (i >= 1 && std::abs (s.ratioStretch) > 1e-6)
                ratio = std::pow (ratio, 1.0 + 0.35 * s.ratioStretch);
            const int sign = row.sign[i];
            const double cents = (s.doubletSplit - 0.5) * 6.0 * sign;
            if (sign != 0 && std::abs (cents) > 1e-6)
                ratio = ratio * std::pow (2.0, cents / 1200.0);
            if ((i == 1 || i == 2) && std::abs (s.detune2) > 1e-6)
                ratio = ratio * std::pow (2.0, s.detune2 / 12.0);
            if (i >= 3 && i <= 5 && std::abs (s.detune3) > 1e-6)
                ratio = ratio * std::pow (2.0, s.detune3 / 12.0);
            modeRatio[i] = ratio;
            modeGroup[i] = row.group[i];
        }
    }

    // Coupling triples: rebuilt only when the ratios moved noticeably.
    if (ratios
        && (full || s.profile != couplingProfile || std::abs (s.ratioStretch - couplingStretch) > 0.015
            || std::abs (s.detune2 - couplingDetune2) > 0.02 || std::abs (s.detune3 - couplingDetune3) > 0.02
            || std::abs (s.doubletSplit - couplingSplit) > 0.04))
    {
        couplingProfile = s.profile;
        couplingStretch = s.ratioStretch;
        couplingDetune2 = s.detune2;
        couplingDetune3 = s.detune3;
        couplingSplit = s.doubletSplit;
        couplingTripleCount = 0;
        for (int a = 0; a <= 10; ++a)
            for (int b = a; b <= 10; ++b)
                for (int c = b + 1; c <= 11; ++c)
                {
                    const double d = std::abs (modeRatio[c] - (modeRatio[a] + modeRatio[b])) / std::max (modeRatio[c], 1e-6);
                    if (! (d < 0.055))
                        continue;
                    const CouplingTriple t { (std::uint8_t) a, (std::uint8_t) b, (std::uint8_t) c,
                                             (1.0 - d / 0.11) / (1.0 + 0.14 * c) };
                    if (couplingTripleCount < 20)
                    {
                        couplingTriples[couplingTripleCount++] = t;
                        continue;
                    }
                    int weakest = 0;
                    for (int k = 1; k < 20; ++k)
                        if (couplingTriples[k].weight < couplingTriples[weakest].weight)
                            weakest = k;
                    if (t.weight > couplingTriples[weakest].weight)
                        couplingTriples[weakest] = t;
                }
    }

    // Pan gains.
    if (pan)
    {
        for (int i = 0; i < kNumModes; ++i)
        {
            const int sign = row.sign[i];
            double k = 0.72, g = sign;
            if (sign == 0)
            {
                if (i == 0)
                {
                    panLeft[i] = panRight[i] = 0.7071067811918142;
                    continue;
                }
                k = 0.38;
                g = (i & 1) ? -1.0 : 1.0;
            }
            panLeft[i] = std::cos ((1.0 - k * s.stereoSpread * g) * 0.78539816339);
            panRight[i] = std::cos ((1.0 + k * s.stereoSpread * g) * 0.78539816339);
        }
    }

    // Voice-level values.
    decayRate = dsp::ln1000 / clamp (s.decaySec, 0.15, 35.0);
    pitchScale = frequency < 143.8943 ? 0.55 : std::min (frequency * 0.003822250082178377, 4.2);
    pitchScaleInv = 1.0 / pitchScale;
    halfStepsPerRadian = 0.5 / (std::max (omega, 60.0) * T);
    registerGain = 1.0 + 1.45 * r;

    // Per-mode pass.
    if (loop)
    {
        int lastLow = 0, last = 0;
        const double radiationNorm = (0.65 + 0.45 * B) / std::sqrt (0.82 + 0.32 * D);
        const double tapBoost = steelpan ? 1.0 + 1.25 * A : 1.0;

        for (int i = 0; i < kNumModes; ++i)
        {
            if (freqs)
            {
                modeFrequency[i] = fb * modeRatio[i];
                const double h = std::log2 (std::max (modeFrequency[i], 100.0) / fc);
                radiationLogSquared[i] = h * h;
            }
            const double f = modeFrequency[i];
            const bool inBand = f >= 18.0 && f < bandLimit;

            if (inBand)
            {
                if (i <= 15)
                    lastLow = i + 1;
                last = i + 1;

                if (coefs)
                {
                    modeEnabled[i] = 1;
                    modeCouplable[i] = (i <= 15 && f <= couplingLimit) ? 1 : 0;
                    const double w = dsp::twoPi * f;
                    const double halfTan = w * T > 2.96 ? 10.983379314326065 : std::tan (w * T / 2.0);
                    const double K = (2.0 / T) * halfTan;
                    omegaSquared[i] = K * K;

                    const double q = std::max (f / 8500.0, 0.0);
                    const double y = (f / 3200.0) * (f / 3200.0);
                    const double base = (0.6 + 0.4 * row.decay[i]) * dsp::ln1000 / Teff;
                    const double loss = (1.1 + 9.5 * H * H) * std::pow (q, 15.0 / 8.0)
                                      + base * (1.0 + (0.22 + 0.36 * H) * y / (1.0 + y));
                    const double sigma = std::max (0.0002 * w, 2.0 * loss);
                    damping[i] = sigma;

                    const double k2t2 = K * K * T * T;
                    const double a0 = 1.0 + 0.25 * k2t2 + 0.5 * sigma * T;
                    denominator[i] = a0;
                    denominatorInv[i] = 1.0 / a0;
                    feedback1Target[i] = (2.0 - 0.5 * k2t2) / a0;
                    feedback2Target[i] = -(1.0 + 0.25 * k2t2 - 0.5 * sigma * T) / a0;
                    if (force)
                    {
                        feedback1[i] = feedback1Target[i];
                        feedback2[i] = feedback2Target[i];
                    }
                    omegaDamping[i] = w * sigma;
                    inputGain[i] = T * T / a0;
                    inputGainQuarter[i] = 0.25 * T * T / a0;
                    const double b2 = feedback2Target[i];
                    poleSpan[i] = b2 < 0.0 ? 2.0 * std::sqrt (-b2) : 0.0;
                    poleGap[i] = std::max (poleSpan[i] - feedback1Target[i], 0.0);
                    highRollOff[i] = 1.0 / (1.0 + y);
                }

                if (exc)
                {
                    const double L = excitationLevel (s.profile, i, B, A, r, modeRatio[i]);
                    double shape;
                    if (i == 0)
                    {
                        shape = std::cos (1.12 * pos);
                    }
                    else
                    {
                        const double m = i <= 3 ? 1.0 : (i <= 7 ? 2.0 : 3.0);
                        const int sign = row.sign[i];
                        const double a = 0.62 * std::sin ((0.55 * i + 1.8) * pos + 0.35) + 0.38;
                        if (sign < 0)
                            shape = (0.55 + 0.45 * std::cos (m * phi)) * a;
                        else if (sign > 0)
                            shape = (0.55 + 0.45 * std::sin (m * phi)) * a;
                        else
                            shape = (0.45 + 0.55 * std::cos (1.45 * i * pos + 0.4 * phi)) * a;
                    }
                    excitationWeight[i] = L * shape;
                }

                if (gains)
                {
                    const double hh = radiationLogSquared[i];
                    double radiation = steelpan ? 1.0 + 1.15 * B * std::exp (-0.35 * hh)
                                                : 1.55 + 0.85 * B * std::exp (-0.42 * hh);
                    radiation = radiation * radiationNorm;

                    double density = 1.0;
                    if (i >= 16)
                        density = clamp ((D - 0.22 - 0.08125 * (i - 16)) / 0.28, 0.0, 1.0) * (0.85 + 1.35 * D);
                    else if (i >= 6)
                        density = clamp ((D + 0.22 - 0.065 * (i - 6)) / 0.35, 0.0, 1.0);

                    const double boost = (steelpan && A > 0.0 && (i == 1 || i == 2 || i == 4 || i == 5)) ? 1.0 + 0.42 * A : 1.0;

                    double base = row.gain[i];
                    if (i <= 15 && Y > 1e-4)
                        base = row.gain[i] * (1.0 - Y) + std::min (std::max ((double) s.additiveLevels[i], 0.0), 2.0) * 1.15 * Y;

                    double comb = 1.0;
                    if (C > 1e-4)
                    {
                        const double sn = std::sin (dsp::pi * (0.42 * i + 2.0 * s.combPhase));
                        comb = 1.0 - C * (sn * sn);
                    }

                    const double g = comb * boost * base * density * radiation;
                    const double gL = g * panLeft[i], gR = g * panRight[i];
                    if (modeGroup[i] == 0)
                    {
                        centreGainTarget[i] = (gL + gR) / 2.0;
                        leftGainTarget[i] = rightGainTarget[i] = 0.0;
                    }
                    else
                    {
                        centreGainTarget[i] = 0.0;
                        leftGainTarget[i] = gL;
                        rightGainTarget[i] = gR;
                    }
                    if (force)
                    {
                        centreGain[i] = centreGainTarget[i];
                        leftGain[i] = leftGainTarget[i];
                        rightGain[i] = rightGainTarget[i];
                    }
                    lowTapWeight[i] = i <= 7 ? 0.8 / (1.0 + 0.18 * i) * tapBoost : 0.0;
                    highTapWeight[i] = (i >= 8 && i <= 15) ? 0.55 : 0.0;
                }
            }
            else
            {
                // Out of band: silent, and a resonator that only decays.
                if (coefs)
                {
                    modeEnabled[i] = modeCouplable[i] = 0;
                    omegaSquared[i] = 0.0;
                    damping[i] = 200.0;
                    denominator[i] = 1.0 + 100.0 * T;
                    denominatorInv[i] = 1.0 / denominator[i];
                    feedback1Target[i] = feedback2Target[i] = 0.0;
                    inputGain[i] = inputGainQuarter[i] = omegaDamping[i] = 0.0;
                    poleSpan[i] = poleGap[i] = highRollOff[i] = 0.0;
                    if (force)
                        feedback1[i] = feedback2[i] = 0.0;
                }
                if (exc)
                    excitationWeight[i] = 0.0;
                if (gains || (! coefs && ! exc))
                {
                    centreGainTarget[i] = leftGainTarget[i] = rightGainTarget[i] = 0.0;
                    lowTapWeight[i] = highTapWeight[i] = 0.0;
                    if (force)
                        centreGain[i] = leftGain[i] = rightGain[i] = 0.0;
                }
            }
        }

        // Mode counts and the triples whose three modes all couple.
        if (freqs)
        {
            lowModeCount = lastLow;
            modeCount = last;
            activeTripleCount = 0;
            for (int k = 0; k < couplingTripleCount && activeTripleCount < 20; ++k)
            {
                const CouplingTriple& t = couplingTriples[k];
                if (modeCouplable[t.a] && modeCouplable[t.b] && modeCouplable[t.c])
                    activeTriples[activeTripleCount++] = t;
            }
        }
    }

    // Voice-level values of the nonlinear path, the effects and the release.
    const double nl = (0.15 + 1.25 * s.nonlinearDrive * s.nonlinearDrive) * (0.8 + 0.45 * r);
    bloomAmount = s.bloomQuad * 0.22 * nl;
    glideAmount = s.pitchGlide * 0.055 * nl;
    curvatureAmount = 0.25 + 0.65 * s.curvature;
    nonlinearLevel = 0.012 + 0.01 * nl;
    shimmerAmount = s.crashShimmer;
    bloomCoupling = s.bloomQuad * (0.8 + 0.45 * r) * (0.45 + 0.85 * s.nonlinearDrive);
    quadProfile = s.profile == 0 ? 1 : 0;

    malletHardness = s.malletHardness;
    chaosAmount = clamp (s.modalChaos, 0.0, 1.0);
    orbitAmount = clamp (s.modalOrbit, 0.0, 1.0);
    freezeAmount = clamp (s.modalFreeze, 0.0, 1.0);

    const double fm = clamp (s.modalFmDepth, 0.0, 1.0);
    const double previousFm = fmDepthTarget;
    fmDepthTarget = fm;
    if (force)
    {
        fmDepth = fm;
        glidePending = 0;
    }
    else if (glide || (! full && std::abs (fm - previousFm) > 1e-5))
    {
        glidePending = 1;
    }
    fmPhaseStep = clamp (s.modalFmRatio, 0.5, 8.0) * dsp::twoPi * fb / sampleRate;

    releaseCoefficient = s.releaseSec > 0.01 ? dsp::decayFactor (clamp (s.releaseSec, 0.02, 10.0), sampleRate) : 1.0;

    stringMixTarget = clamp (s.stringMix, 0.0, 1.0);
    if (force)
        stringMixLevel = stringMixTarget;
    stringShellCouple = clamp (s.stringShellCouple, 0.0, 1.0);

    // The string's loop for the base frequency.
    if (stringMixTarget > 1e-4 || string.active != 0)
        configureString (s, fb, force);

    appliedSettings = s;
    configured = 1;
    refreshStepCaches();
}

void ModalVoice::refreshStepCaches() noexcept
{
    double compliance = 0.0;
    for (int i = 0; i < kNumModes; ++i)
    {
        linearDrive[i] = inputGain[i] * excitationWeight[i] * modeDriveGain[i];
        excitationDrive[i] = modeDriveGain[i] * excitationWeight[i];
        chaosWeight[i] = (0.45 + 0.04 * i) * highRollOff[i];
        poleLimit[i] = 0.9999995 * poleSpan[i];
        compliance += excitationWeight[i] * excitationWeight[i] * denominatorInv[i];
    }
    complianceSum = compliance;
    for (int i = 0; i < 16; ++i)
        couplableMask[i] = modeCouplable[i] ? 1.0 : 0.0;
    for (int k = 0; k < activeTripleCount; ++k)
        tripleScale[k] = bloomAmount * curvatureAmount * activeTriples[k].weight;
}

double ModalVoice::modalEnergy (const double* x) const noexcept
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
        if (! modeCouplable[i])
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
    const double H = W * W * (4.0 + 0.25 * (glideAmount * Q + nonlinearLevel * G) + T3);
    return std::max (H, 0.6 * W * W);
}

} // namespace vesk
