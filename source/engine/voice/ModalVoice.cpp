#include "engine/voice/ModalVoice.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk
{

namespace
{
using dsp::clamp;

template <typename T, int N>
inline void fill (T (&a)[N], T value) noexcept
{
    for (int i = 0; i < N; ++i)
        a[i] = value;
}

// Counters that only matter modulo a power of two wrap inside the int32 range instead of overflowing.
inline std::int32_t nextCount (std::int32_t c) noexcept
{
    return (std::int32_t) (((std::uint32_t) c + 1u) & 0x7fffffffu);
}
} // namespace

void ModalVoice::prepare (double engineSampleRate, std::uint32_t seed) noexcept
{
    sampleRate = engineSampleRate;
    subStepRate = 2.0 * engineSampleRate;
    subStepPeriod = 1.0 / (2.0 * engineSampleRate);
    mallet.rate = 2.0 * engineSampleRate;
    mallet.period = 0.5 / engineSampleRate;
    string.sampleRate = engineSampleRate;
    clearToIdle();
    mallet.exciterSeed = seed != 0 ? seed : 0x9e3779b9u;
    noiseSeed = seed != 0 ? seed : 0xcafebabeu;
}

void ModalVoice::clearToIdle() noexcept
{
    strikeLevel = strikeLevelPow = 0.0;
    highBandLevel = 0.0;
    fmDepthTarget = fmDepth = 0.0;
    fmPhaseStep = fmPhase = 0.0;
    fill (fmSmoothed, 0.0);
    fill (declickResidue, 0.0);
    fill (lastOutput, 0.0);
    glidePending = 0;
    configured = 0;
    lowModeCount = 16;
    modeCount = 24;
    fill (poleSpan, 0.0);
    fill (poleGap, 0.0);
    fill (highRollOff, 1.0);
    fill (modeRatio, 1.0);
    fill (panLeft, 1.0);
    fill (panRight, 1.0);
    fill (bandGainLeft, 1.0);
    fill (bandGainRight, 1.0);
    chaosOffsetOdd = chaosOffsetEven = 0.0;
    couplingTripleCount = 0;
    modalLevel = 0.0;
    samplesSinceStrike = 0;
    burstPhase = 1.0;
    burstStep = burstLevel = 0.0;
    resyncCounter = 0;
    analysisCounter = 0;
    fill (displacement, 0.0);
    fill (previousDisplacement, 0.0);
    nonlinearAux = 2.0 * std::sqrt (2.0) * std::abs (omega);
    nonlinearDormant = 0;
    nonlinearRamp = 1.0;
    mallet.clearToIdle();
    string.reset();
    stringMixTarget = stringMixLevel = 0.0;
    stringShellCouple = 0.55;
    exciterFeed = 0.0;
    stringOutLeft = stringOutRight = 0.0;
    positionJitter = phaseJitter = 0.0;
    active = held = released = 0;
    bowLevel = 1.0;
    releaseGain = 1.0;
    releaseCoefficient = 1.0;
    fadeGain = 0.0;
    attackGain = 1.0;
    attackStep = 0.0;
    fading = 0;
    note = -1;
    channel = 1;
    startStamp = 0;
    bendTarget = bend = pressureTarget = pressure = slideTarget = slide = 0.0;
    expressionActive = 0;
    smoothedLevel = 0.0;
    shimmerLevel = 0.0;
    fill (decimatorState, 0.0);
    fill (shimmerNoiseState, 0.0);
    fill (modeDriveGain, 1.0);
    pitchSag = 0.0;
    pitchSagDecay = 0.999;
    for (int k = 0; k < 3; ++k)
    {
        orbitVector[k][0] = orbitRotation[k][0] = 1.0;
        orbitVector[k][1] = orbitRotation[k][1] = 0.0;
    }
    orbitDepth = 0.0;
    orbitCounter = 0;
}

void ModalVoice::strike (int midiNote, const VoiceSettings& s, std::uint64_t stamp, int midiChannel, bool matchChannel,
                         double velocity, double tableFrequency) noexcept
{
    const bool soft = active != 0 && note == midiNote && (! matchChannel || midiChannel == channel) && fading == 0;

    // Mode of the strike.
    if (soft)
    {
        channel = midiChannel;
        startStamp = stamp;
        held = 1;
        released = 0;
        fading = 0;
        bowLevel = 1.0;
        const double t = samplesSinceStrike / std::max (sampleRate, 8000.0);
        const double tt = t / 0.145;
        chokeAmount = std::min (0.12 + 0.88 / (1.0 + tt * tt), 1.0);
        samplesSinceStrike = 0;
    }
    else
    {
        const bool wasActive = active != 0;
        note = midiNote;
        channel = midiChannel;
        startStamp = stamp;
        held = 1;
        released = 0;
        fading = 0;
        bowLevel = 1.0;
        releaseGain = 1.0;
        for (int k = 0; k < 3; ++k)
            declickResidue[k] = wasActive ? declickResidue[k] + lastOutput[k] : 0.0;

        // Mode state.
        fill (displacement, 0.0);
        fill (previousDisplacement, 0.0);
        string.reset();
        exciterFeed = 0.0;

        // Running state.
        fill (decimatorState, 0.0);
        fill (fmSmoothed, 0.0);
        slideTarget = slide = 0.0;
        highBandLevel = shimmerLevel = 0.0;
        chokeAmount = 0.0;
        samplesSinceStrike = 0;
        expressionActive = 0;
        bendTarget = bend = pressureTarget = pressure = 0.0;
        active = 1;
        fadeGain = 1.0;
        fmPhase = 0.0;

        // Attack.
        double attack = clamp (s.attackMs, 0.0, 500.0);
        if (s.profile == 8)
            attack = std::max (attack, 4.5);
        if (attack <= 0.25)
        {
            attackGain = 1.0;
            attackStep = 0.0;
        }
        else
        {
            attackGain = s.attackMs <= 2.0 ? 0.04 : 0.0;
            attackStep = 1000.0 / (attack * sampleRate);
        }
    }

    // Note values and the per-strike variations, from the voice's generator.
    const double r = clamp ((note - 55) / 29.0, 0.0, 1.0);
    noteRegister = r;
    levelTrim = 0.00105 - 0.00047 * r;

    const double cents = 1.5 * s.humanize * dsp::bipolar (noiseSeed);
    const double f = tableFrequency > 1.0 ? clamp (tableFrequency * std::pow (2.0, cents / 1200.0), 8.0, 18000.0)
                                          : 440.0 * std::pow (2.0, (note - 69 + 0.01 * cents) / 12.0);
    frequency = f;
    omega = dsp::twoPi * f;
    surfaceMass = clamp (4.709713075975367 / f, 0.004, 0.065);

    double surfaceNow = 0.0;
    if (soft)
    {
        double sum = 0.0;
        for (int i = 0; i < kNumModes; ++i)
            if (modeEnabled[i])
                sum += displacement[i] * excitationWeight[i];
        surfaceNow = levelTrim * sum;
    }

    const double p = std::pow (std::min (std::max (velocity, 0.01), 1.0), 0.32 + 0.88 * s.velocitySens);
    strikeLevel = clamp (p, 0.0, 1.2);
    strikeLevelPow = std::pow (strikeLevel, 2.4);

    const double hz = clamp (s.humanize, 0.0, 1.0);
    outputLevel = clamp (1.0 + 0.16 * hz * dsp::bipolar (noiseSeed), 0.84, 1.22);

    const InstrumentProfile& row = instrumentProfile (s.profile);
    const double common = dsp::bipolar (noiseSeed);
    for (int i = 0; i < kNumModes; ++i)
    {
        const double spread = i <= 2 ? 0.022 : 0.135;
        const double u = dsp::bipolar (noiseSeed);
        modeDriveGain[i] = clamp ((1.0 + hz * spread * u) * (1.0 + row.sign[i] * 0.14 * hz * common), 0.78, 1.32);
    }

    pitchSag = std::max (clamp (s.pitchGlide, 0.0, 1.0) * 0.0045 * strikeLevel * (0.65 + 0.55 * r), pitchSag);
    pitchSagDecay = std::exp (-62.5 / subStepRate);
    orbitDepth = s.profile == 9 ? 0.04 + 0.06 * hz : 0.06 + 0.09 * hz;

    if (! soft)
    {
        static constexpr double angular[3] = { 8.922123136195012, 15.016812884159211, 24.315927138785 };
        for (int k = 0; k < 3; ++k)
        {
            const double ph = (double) dsp::xorshift (noiseSeed) * dsp::twoPi / 4294967296.0;
            orbitVector[k][0] = std::cos (ph);
            orbitVector[k][1] = std::sin (ph);
            const double q = 0.82 + (double) dsp::xorshift (noiseSeed) * 0.36 / 4294967296.0;
            const double theta = q * angular[k] / sampleRate;
            orbitRotation[k][0] = std::cos (theta);
            orbitRotation[k][1] = std::sin (theta);
        }
        orbitCounter = 0;
    }

    // Levels: a fresh strike is the last candidate for stealing.
    smoothedLevel = std::max (1.0, smoothedLevel);
    nonlinearRamp = 1.0;
    nonlinearDormant = 0;
    modalLevel = std::max (1.0, modalLevel);

    // Strike speed and hardness, from the mallet's generator.
    const double rs = clamp (s.reverseSwell, 0.0, 1.0);
    const double approach = rs > 0.01 ? p * (1.0 - 0.85 * rs) : p;
    const double u1 = dsp::bipolar (mallet.exciterSeed);
    const double u2 = dsp::bipolar (mallet.exciterSeed);
    const double u3 = dsp::bipolar (mallet.exciterSeed);
    const double u4 = dsp::bipolar (mallet.exciterSeed);
    positionJitter = 0.14 * hz * u1;
    phaseJitter = 1.15 * hz * u2;
    const double hard = clamp (s.malletHardness + 0.05 * hz * u4, 0.0, 1.0);
    const double v = clamp (approach * (1.0 + 0.045 * hz * u3), 0.02, 1.15);

    // The mallet for this strike.
    const double cm = clamp (s.clapperMetal, 0.0, 1.0);
    const double R = mallet.rate;
    mallet.mass = 0.012 * std::exp (2.302585092994046 * clamp (s.malletMass, 0.0, 1.0));
    if (cm > 1e-4)
        mallet.mass *= 1.0 + 5.5 * cm;
    double K0 = 800000.0 * (1.0 + 0.12 * hz * u4) * std::exp (6.620073206530356 * hard);
    if (v < 0.8695652173913044)
        K0 *= 0.42 + 0.6669999999999999 * v;
    mallet.stiffness = cm > 1e-4 ? K0 * (1.0 - 0.74 * cm) : K0;
    mallet.exponent = 2.3 - 0.8 * hard;
    mallet.contactDamping = cm <= 1e-4 ? (0.55 - 0.45 * hard) * (1.0 + 0.1 * hz * u1)
                                       : (0.55 - 0.45 * hard) * (1.0 - 0.4 * cm) * (1.0 + 0.1 * hz * u1) + 0.35 * cm;
    mallet.active = 1;
    mallet.contactMade = 0;
    mallet.stepCount = 0;
    const double w0 = 0.28 + 4.32 * (0.38 * v + 0.62 * v * v);
    mallet.position = surfaceNow;
    mallet.previousPosition = surfaceNow - w0 * mallet.period;
    mallet.previousCompression = 0.0;
    mallet.contactAux = 0.0;

    mallet.clickPhase = 0.0;
    mallet.clickStep = 4000.0 / R;
    mallet.clickLevel = (hard > 0.82 && cm < 0.05) ? (hard - 0.82) * 2.5 * v : 0.0;

    mallet.bounceLevel = v * cm;
    mallet.bounceCount = 0;
    mallet.bounceFirstLength = std::max ((std::int32_t) (0.0034 * R), (std::int32_t) 32);
    mallet.bounceSecondStart = std::max ((std::int32_t) (0.0075 * R), (std::int32_t) 64);
    mallet.bounceSecondLength = std::max ((std::int32_t) (0.0042 * R), (std::int32_t) 32);

    if (v * cm > 1e-5)
    {
        mallet.pingLevel = 0.12 * v * cm;
        mallet.pingDecay = std::exp (-45.45454545454546 / R);
        mallet.pingPhase = 0.0;
        mallet.pingStep = dsp::twoPi * (112.0 + 12.0 * u2) / R;
    }
    else
    {
        mallet.pingLevel = 0.0;
    }

    const double nb = v * v * (0.18 + 0.62 * hard);
    const double nz = s.malletNoise;
    if (cm > 0.05)
        mallet.tipNoiseLevel = nb * clamp (nz, 0.0, 1.0);
    else
        mallet.tipNoiseLevel = nz < 0.0 ? nb * 0.065 : nb * clamp (nz, 0.065, 1.0);
    mallet.tipNoiseDecay = std::exp (-1.0 / (R * (0.001 + 0.0022 * (1.0 - hard))));
    mallet.noiseFade = 0.0;
    mallet.noiseCoefA = clamp ((3200.0 + 11000.0 * hard) / R, 0.04, 0.65);
    mallet.noiseCoefB = clamp ((1400.0 + 3600.0 * hard) / R, 0.02, 0.28);
    mallet.noiseFadeStep = 2222.222222222222 / R;

    // Reverse-swell burst.
    if (rs > 0.01)
    {
        burstPhase = 0.0;
        burstStep = 1.0 / ((0.06 + 0.52 * rs) * subStepRate);
        burstLevel = rs * p;
    }
    else
    {
        burstPhase = 1.0;
        burstLevel = 0.0;
    }

    // A full strike starts from the exact values; a soft one glides.
    configure (s, ! soft);
    if (! soft)
        nonlinearAux = std::sqrt (2.0 * modalEnergy (displacement));

    // Pluck the string when it is mixed in.
    if (s.stringMix > 1e-4)
    {
        string.pluck (s.strikePos, p);
        // A full strike's forced configuration has already snapped the loop to these values.
        if (soft)
            configureString (s, frequency * pitchFactor (s), true);
    }
}

void ModalVoice::analyseModes() noexcept
{
    const double k = subStepRate / std::max (omega, 60.0);
    double E = 0.0, Ehigh = 0.0, P = 0.0;
    const int lowEnd = std::min (modeCount, 16);
    for (int i = 0; i < modeCount; ++i)
    {
        double& x = displacement[i];
        double& xp = previousDisplacement[i];
        // Written so that NaN takes the guard too.
        if (! (std::abs (x) <= 8.0))
        {
            x = clamp (0.985 * x, -24.0, 24.0);
            xp = clamp (0.985 * xp, -24.0, 24.0);
        }
        const double dv = (x - xp) * k;
        const double e = x * x + dv * dv;
        E += e;
        if (modeFrequency[i] > 1400.0)
            Ehigh += e;
        if (i < lowEnd)
            P += x * x;
    }

    if (! (std::abs (nonlinearAux) <= 12.0 * std::sqrt (8.0 * omega * omega)))
        nonlinearAux = std::sqrt (2.0 * modalEnergy (displacement));

    smoothedLevel = 0.85 * smoothedLevel + 0.15 * E;
    highBandLevel = 0.72 * highBandLevel + 0.28 * Ehigh;
    modalLevel = std::max (0.992 * modalLevel, P);
}

void ModalVoice::renderSample (const VoiceSettings& settings, double& centre, double& left, double& right,
                               double& lowShellSend, double& highShellSend, double externalExcitation,
                               double couplingInput) noexcept
{
    if (active == 0)
    {
        centre = left = right = lowShellSend = highShellSend = 0.0;
        return;
    }

    if (samplesSinceStrike < std::numeric_limits<std::int32_t>::max())
        ++samplesSinceStrike;

    // Release.
    if (released)
    {
        bowLevel = bowLevel < 1.0015022533800702e-05 ? 0.0 : bowLevel * 0.9985;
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

    // End fade.
    if (fading)
    {
        fadeGain -= 125.0 / sampleRate;
        if (fadeGain <= 0.0)
        {
            fadeGain = 0.0;
            active = 0;
            centre = left = right = lowShellSend = highShellSend = 0.0;
            return;
        }
    }

    // Glide of the current values toward the targets after a patch change.
    if (glidePending)
    {
        double sum0 = 0.0, sum1 = 0.0; // even and odd modes: two lanes
        for (int i = 0; i < kNumModes; i += 2)
        {
            sum0 += std::abs (feedback1Target[i] - feedback1[i]) + std::abs (feedback2Target[i] - feedback2[i])
                  + std::abs (centreGainTarget[i] - centreGain[i]) + std::abs (leftGainTarget[i] - leftGain[i])
                  + std::abs (rightGainTarget[i] - rightGain[i]);
            sum1 += std::abs (feedback1Target[i + 1] - feedback1[i + 1]) + std::abs (feedback2Target[i + 1] - feedback2[i + 1])
                  + std::abs (centreGainTarget[i + 1] - centreGain[i + 1]) + std::abs (leftGainTarget[i + 1] - leftGain[i + 1])
                  + std::abs (rightGainTarget[i + 1] - rightGain[i + 1]);
        }
        const double D = std::max (std::abs (fmDepthTarget - fmDepth), sum0 + sum1);
        fmDepth += 0.0055 * (fmDepthTarget - fmDepth);
        for (int i = 0; i < kNumModes; ++i)
        {
            feedback1[i] += 0.0055 * (feedback1Target[i] - feedback1[i]);
            feedback2[i] += 0.0055 * (feedback2Target[i] - feedback2[i]);
            centreGain[i] += 0.0055 * (centreGainTarget[i] - centreGain[i]);
            leftGain[i] += 0.0055 * (leftGainTarget[i] - leftGain[i]);
            rightGain[i] += 0.0055 * (rightGainTarget[i] - rightGain[i]);
        }
        if (D < 1e-6)
        {
            for (int i = 0; i < kNumModes; ++i)
            {
                feedback1[i] = feedback1Target[i];
                feedback2[i] = feedback2Target[i];
                centreGain[i] = centreGainTarget[i];
                leftGain[i] = leftGainTarget[i];
                rightGain[i] = rightGainTarget[i];
            }
            fmDepth = fmDepthTarget;
            glidePending = 0;
        }
    }

    // Chaos wander.
    const double c = chaosAmount;
    if (c > 1e-4)
    {
        static constexpr double base[2] = { 0.018, 0.022 };
        static constexpr double span[2] = { 0.075, 0.088 };
        for (int k = 0; k < 2; ++k)
        {
            if (--chaosCountdown[k] <= 0)
            {
                chaosTarget[k] = dsp::bipolar (noiseSeed);
                const double u = dsp::xorshift (noiseSeed);
                chaosCountdown[k] = std::max ((std::int32_t) 1, (std::int32_t) ((base[k] + span[k] * (1.0 - 0.65 * c) * u / 4294967296.0) / (2.0 * subStepPeriod)));
            }
        }
        for (int k = 0; k < 2; ++k)
            chaosState[k] += 0.0009 * (1.0 + 4.0 * c) * (chaosTarget[k] - chaosState[k]);
        chaosOffsetOdd = 0.22 * c * chaosState[0];
        chaosOffsetEven = 0.28 * c * chaosState[1];
    }

    // Orbit wander of the band gains.
    const double o = orbitAmount;
    if (o > 1e-4)
    {
        static constexpr double base[3] = { 0.16, 0.11, 0.07 };
        static constexpr double span[3] = { 0.45, 0.34, 0.25 };
        static constexpr double speed[3] = { 1.0, 1.45, 2.1 };
        const double rate = 1.0 + 2.8 * o;
        for (int k = 0; k < 3; ++k)
            if (--orbitCountdown[k] <= 0)
            {
                orbitTarget[k] = dsp::bipolar (noiseSeed);
                const double u = dsp::xorshift (noiseSeed);
                orbitCountdown[k] = std::max ((std::int32_t) 1, (std::int32_t) ((base[k] + span[k] * u / 4294967296.0) / (2.0 * subStepPeriod * rate)));
            }
        const double q = 0.00036 * rate;
        for (int k = 0; k < 3; ++k)
            orbitState[k] += speed[k] * q * (orbitTarget[k] - orbitState[k]);
        bandGainLeft[0] = 1.0 - 0.72 * o * orbitState[0];
        bandGainLeft[1] = 1.0 + 0.85 * o * orbitState[1];
        bandGainLeft[2] = 1.0 - 0.94 * o * orbitState[2];
        bandGainRight[0] = 1.0 + 0.72 * o * orbitState[0];
        bandGainRight[1] = 1.0 - 0.85 * o * orbitState[1];
        bandGainRight[2] = 1.0 + 0.94 * o * orbitState[2];
    }
    else
    {
        fill (bandGainLeft, 1.0);
        fill (bandGainRight, 1.0);
    }

    // The rotating 3D orbit.
    const double d = orbitDepth;
    if (d > 1e-4)
    {
        for (int k = 0; k < 3; ++k)
        {
            const double co = orbitRotation[k][0], si = orbitRotation[k][1];
            const double vx = orbitVector[k][0], vy = orbitVector[k][1];
            orbitVector[k][0] = co * vx - si * vy;
            orbitVector[k][1] = co * vy + si * vx;
        }
        orbitCounter = nextCount (orbitCounter);
        if (orbitCounter % 64 == 0)
            for (auto& vec : orbitVector)
            {
                const double n = vec[0] * vec[0] + vec[1] * vec[1];
                if (n > 1e-12)
                {
                    vec[0] *= (3.0 - n) / 2.0;
                    vec[1] *= (3.0 - n) / 2.0;
                }
                else
                {
                    vec[0] = 1.0;
                    vec[1] = 0.0;
                }
            }
        const double* pv = orbitVector[0];
        const double* qv = orbitVector[1];
        const double* wv = orbitVector[2];
        const double a = 0.55 * qv[1] - 0.35 * wv[0];
        const double b = 0.38 * pv[0] + 0.72 * wv[1];
        bandGainLeft[0] *= 1.0 + 0.25 * d * qv[0];
        bandGainLeft[1] *= 1.0 + d * a;
        bandGainLeft[2] *= 1.0 + d * b;
        bandGainRight[0] *= 1.0 - 0.25 * d * qv[0];
        bandGainRight[1] *= 1.0 - d * a;
        bandGainRight[2] *= 1.0 - d * b;
    }

    // Two sub-steps, decimated back to the output rate.
    exciterFeed = 0.0;
    const double bowAmount = settings.bowDrive * bowLevel;
    double lowTaps = 0.0, highTaps = 0.0;
    for (int sub = 0; sub < 2; ++sub)
    {
        double tap[3], lowOut, highOut;
        stepResonators (sub == 0, externalExcitation, couplingInput, bowAmount, tap[0], tap[1], tap[2], lowOut, highOut);
        for (int ch = 0; ch < 3; ++ch)
        {
            double& y1 = decimatorState[2 * ch];
            double& y2 = decimatorState[2 * ch + 1];
            y1 += 0.86 * (tap[ch] - y1);
            y2 += 0.86 * (y1 - y2);
        }
        lowTaps += lowOut;
        highTaps += highOut;
    }
    const double C = decimatorState[1], L = decimatorState[3], R = decimatorState[5];

    // Voice gain.
    if (attackGain < 1.0)
        attackGain = std::min (attackGain + attackStep, 1.0);
    const double g = fadeGain * releaseGain * attackGain;
    double out[3] = { C * g, L * g, R * g };

    // Modal frequency modulation.
    const double D = fmDepth;
    if (D > 1e-4)
    {
        fmPhase += fmPhaseStep;
        if (fmPhase >= dsp::twoPi)
            fmPhase = std::fmod (fmPhase, dsp::twoPi); // whole turns, for any step size
        const double m = std::tanh (1.45 * displacement[0] + 0.75 * displacement[1]);
        const double theta = fmPhase + 1.45 * D * m;
        const double h = 0.78 * D;
        const double sn = std::sin (theta), cs = std::cos (theta);
        const double target[3] = { out[0] * (1.0 - 0.42 * h + 0.62 * h * sn),
                                   out[1] * (1.0 - 0.5 * h) + h * (0.65 * out[0] + out[1]) * sn,
                                   out[2] * (1.0 - 0.5 * h) + h * (0.65 * out[0] + out[2]) * cs };
        for (int k = 0; k < 3; ++k)
        {
            fmSmoothed[k] += 0.68 * (target[k] - fmSmoothed[k]);
            out[k] = fmSmoothed[k];
        }
    }
    else
    {
        for (int k = 0; k < 3; ++k)
            fmSmoothed[k] = out[k];
    }

    // The tail of a cut-off note fades out.
    if (std::abs (declickResidue[0]) + std::abs (declickResidue[1]) + std::abs (declickResidue[2]) > 1e-7)
        for (int k = 0; k < 3; ++k)
        {
            out[k] += declickResidue[k];
            declickResidue[k] *= 0.965;
        }
    for (int k = 0; k < 3; ++k)
        lastOutput[k] = out[k];

    // Shell sends.
    double lowSend = 0.5 * g * lowTaps;
    double highSend = 0.5 * g * highTaps;

    // Blend with the string.
    stringMixLevel += 0.008 * (stringMixTarget - stringMixLevel);
    if (stringMixLevel > 1e-4 || string.active != 0)
    {
        double sl = 0.0, sr = 0.0, shell = 0.0;
        string.process (0.45 * externalExcitation + 0.5 * exciterFeed,
                        0.28 * stringShellCouple * std::tanh (0.8 * (C + couplingInput)), bowAmount,
                        settings.stereoSpread, sl, sr, shell);
        const double M = stringMixLevel;
        for (double& v : out)
            v *= 1.0 - 0.88 * M;
        stringOutLeft = 1.35 * M * g * sl;
        stringOutRight = 1.35 * M * g * sr;
        lowSend += 0.24 * stringShellCouple * M * g * shell;
        highSend += 0.16 * stringShellCouple * M * g * shell;
    }
    else
    {
        stringOutLeft = stringOutRight = 0.0;
    }

    // Mode analysis every eighth sample. A non-finite state ends the voice at once.
    analysisCounter = nextCount (analysisCounter);
    if (analysisCounter % 8 == 0)
    {
        analyseModes();
        if (! std::isfinite (smoothedLevel) || ! std::isfinite (nonlinearAux)
            || ! std::isfinite (out[0] + out[1] + out[2] + lowSend + highSend))
        {
            const int keptNote = note; // the caller reads the pitch class after the call
            clearToIdle();
            note = keptNote;
            centre = left = right = lowShellSend = highShellSend = 0.0;
            return;
        }
    }

    // Crash shimmer.
    if (shimmerAmount > 0.01)
    {
        if (highBandLevel != shimmerTargetLevel || shimmerAmount != shimmerTargetAmount)
        {
            shimmerTargetLevel = highBandLevel;
            shimmerTargetAmount = shimmerAmount;
            shimmerTarget = highBandLevel > 0.012 ? std::tanh (3.5 * (highBandLevel - 0.012)) * shimmerAmount : 0.0;
        }
        const double diff = shimmerTarget - shimmerLevel;
        shimmerLevel += (shimmerLevel < shimmerTarget ? 0.025 : 0.004) * diff;
    }
    else
    {
        shimmerLevel *= 0.996;
    }
    if (shimmerLevel <= 1e-4)
        shimmerLevel = 0.0;
    if (shimmerAmount > 0.01 && shimmerLevel > 1e-4)
    {
        const double rnd = dsp::bipolar (noiseSeed);
        double* f = shimmerNoiseState;
        f[0] += 0.22 * (rnd - f[0]);
        f[1] += 0.55 * ((rnd - f[0]) - f[1]);
        f[2] += 0.55 * (f[1] - f[2]);
        const double sh = 0.28 * fadeGain * shimmerLevel * f[2];
        out[1] += sh;
        out[2] -= 0.85 * sh;
    }

    // Silence test.
    const bool sounding = held || ! mallet.isIdle() || string.active != 0 || freezeAmount >= 0.05 || burstPhase < 1.0
                       || smoothedLevel >= 1e-9 || std::abs (externalExcitation) >= 1e-7 || std::abs (couplingInput) >= 1e-6;
    if (! sounding)
        fading = 1;

    centre = out[0];
    left = out[1];
    right = out[2];
    lowShellSend = lowSend;
    highShellSend = highSend;
}

} // namespace vesk
