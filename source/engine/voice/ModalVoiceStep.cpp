#include "engine/voice/ModalVoice.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/InlineMath.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk
{

namespace
{
// Zeroes velocity[begin, end); the usual range is empty, so a plain loop beats a string store.
inline void zeroVelocities (double* velocity, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
        velocity[i] = 0.0;
}
} // namespace

// The mallet against the surface at the contact point. Only the mallet in flight reads the
// surface; its noises and the bow do not. Returns the force and leaves the mallet's noise in noise.
inline double ModalVoice::strikeMallet (double bowAmount, double& noise) noexcept
{
    double surface = 0.0, predicted = 0.0, compliance = 0.0;
    if (mallet.active != 0)
    {
        double s = 0.0, p = 0.0;
        modes.contactSums (s, p);
        surface = levelTrim * s / pitchRatio;
        predicted = levelTrim * p / pitchRatio;
        const double T = subStepPeriod;
        compliance = (T * T / surfaceMass) * modes.complianceSum;
    }
    noise = 0.0;
    return mallet.isSilent (bowAmount) ? 0.0 : mallet.process (predicted, surface, compliance, bowAmount, noise);
}

// The drive of the modes: the mallet's noise and force, the input, the coupling from the other
// voices, the reverse swell and the freeze's noise that keeps a frozen voice ringing.
inline double ModalVoice::modalDrive (double noise, double externalExcitation, double couplingInput, double force) noexcept
{
    const double couplingGain = decayRate < 4.0 ? 5.5 * decayRate : 22.0;
    double E = omega * (160.0 * noise + 420.0 * externalExcitation)
             + std::min (omega, dsp::twoPi * 580.0) * couplingInput * couplingGain;
    if (swell.sounding())
        E += swell.drive (noiseSeed, omega);
    if (freezeAmount > 0.05 && smoothedLevel > 1e-7 && smoothedLevel <= 0.035)
    {
        const double m = std::min ((0.025 - smoothedLevel) * 40.0, 1.0);
        if (m > 0.0)
        {
            const double w = dsp::bipolar (noiseSeed);
            E += w * freezeAmount * omega * 42.0 * m;
        }
    }
    return E + force / (surfaceMass * levelTrim);
}

// Nothing excites the ringing modes: the nonlinear path may sleep.
inline bool ModalVoice::isQuiet() const noexcept
{
    return modes.damping[0] > 1e-9 && mallet.isIdle() && freezeAmount < 0.05 && swell.finished()
        && nonlinear.pitchSag < 1e-5;
}

// The sub-step with the nonlinear coupling of the low set; the upper modes stay linear. A function
// of its own, so that the linear sub-step keeps a small frame.
VESK_HOT_CLONES void ModalVoice::stepCoupled (bool firstSubStep, const double* b1, double U, double drive, int nonlinearSet,
                                              int bank, double* velocity) noexcept
{
    const double hs = halfStepsPerRadian;
    const bool ringing = modes.damping[0] > 1e-9;
    nonlinear.decaySag();
    nonlinear.bloom (firstSubStep, ringing, modes, pitchScale, pitchScaleInv, noteRegister);
    zeroVelocities (velocity, nonlinearSet, 16);
    nonlinear.step (modes, b1, U, nonlinearSet, hs, velocity, stiffnessOmega);
    modes.stepLinear (modes.feedback1, 16, bank, drive, hs, velocity);
    if (ringing)
        nonlinear.resync (modes, stiffnessOmega);
}

// One resonator sub-step, built into each version of the sample: its outputs stay in registers and
// the call through the version dispatch goes.
VESK_HOT_INLINE void ModalVoice::subStep (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount,
                                          double& centreOut, double& leftOut, double& rightOut, double& lowOut,
                                          double& highOut) noexcept
{
    double noise;
    const double force = strikeMallet (bowAmount, noise);

    // Feed for the string, and the drive of the modes.
    exciterFeed += strikeLevel * ((1.0 + malletHardness) * 0.0055 * force + 0.65 * noise);
    const double U = modalDrive (noise, externalExcitation, couplingInput, force);

    envelope.choke (modes);
    const bool nonlinearOn = nonlinear.gate (isQuiet(), modalLevel, modes, stiffnessOmega);

    // Mode bounds: the whole bank while gliding.
    const int nonlinearSet = glidePending ? 16 : modes.lowModeCount;
    const int bank = glidePending ? kNumModes : modes.modeCount;

    // Pitch modulation of the low modes by chaos and sag.
    const bool chaosOn = chaosOrbit.chaosAmount > 1e-4;
    const double sag = nonlinear.pitchSag > 1e-5 ? nonlinear.pitchSag : 0.0;
    alignas (16) double modulated[16];
    const double* b1 = modes.feedback1;
    if (chaosOn || sag > 0.0)
    {
        modes.modulatedFeedback (modulated, chaosOn ? chaosOrbit.chaosOffsetEven : 0.0, chaosOn ? chaosOrbit.chaosOffsetOdd : 0.0, sag);
        b1 = modulated;
    }

    // Velocities of the stepped modes; the others are 0 and add nothing to the taps.
    alignas (16) double velocity[kNumModes];
    const double hs = halfStepsPerRadian;
    const double drive = std::abs (U) > 1e-12 ? U : 0.0;
    double forceTap = 0.0;

    const int upperBegin = std::max (bank, 16);
    if (! nonlinearOn && bank == kNumModes && b1 == modes.feedback1)
    {
        modes.stepLinear (modes.feedback1, 0, kNumModes, drive, hs, velocity); // the common case, in one pass
    }
    else if (! nonlinearOn)
    {
        const int lowEnd = std::min (bank, 16);
        zeroVelocities (velocity, lowEnd, 16);
        modes.stepLinear (b1, 0, lowEnd, drive, hs, velocity);
        modes.stepLinear (modes.feedback1, 16, bank, drive, hs, velocity);
    }
    else
    {
        stepCoupled (firstSubStep, b1, U, drive, nonlinearSet, bank, velocity);
        forceTap = force;
    }

    zeroVelocities (velocity, upperBegin, kNumModes);

    // Taps.
    const ModeBank::Taps taps = modes.taps (velocity);
    double aF = 1.0;
    if (! nonlinear.quadBloom)
    {
        const double h = 0.72 * malletHardness;
        aF = h < 0.0 ? 0.62 : (malletHardness > 0.875 ? 1.25 : h + 0.62);
    }
    const double* bandLeft = chaosOrbit.bandGainLeft;
    const double* bandRight = chaosOrbit.bandGainRight;
    centreOut = 0.45 * taps.centre;
    leftOut = 0.45 * (bandLeft[0] * taps.left[0] + bandLeft[1] * taps.left[1] + bandLeft[2] * taps.left[2]);
    rightOut = 0.45 * (bandRight[0] * taps.right[0] + bandRight[1] * taps.right[1] + bandRight[2] * taps.right[2]);
    lowOut = (0.22 * taps.low + 0.022 * forceTap) * aF;
    highOut = strikeLevelPow * outputLevel * aF * (1.15 * taps.high + 0.075 * registerGain * forceTap);
}

// The sub-step on its own, outside the sample.
void ModalVoice::stepResonators (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount,
                                 double& centreOut, double& leftOut, double& rightOut, double& lowOut,
                                 double& highOut) noexcept
{
    subStep (firstSubStep, externalExcitation, couplingInput, bowAmount, centreOut, leftOut, rightOut, lowOut, highOut);
}

//==================================================================================================
// Output sample.

// The current values glide toward the targets after a patch change, and snap once close: once the
// sum of their distances from the targets, taken before the step, is below 1e-6. That sum is taken
// only when a lower bound of it, carried from the last one, no longer shows it above 1e-6: each
// distance shrinks by the glide's factor but for the step's rounding, bounded by glideSlack.
// While the mode frequencies move, each mode's energy is carried across the step.
VESK_HOT_INLINE void ModalVoice::glideToTargets() noexcept
{
    constexpr double k = 0.0055;
    constexpr double end = 1e-6;
    bool done = false;
    if (! (glideFloor >= end * (1.0 + 1e-9)))
    {
        const double distance = modes.glideDistance();
        done = std::max (std::abs (fm.depthTarget - fm.depth), distance) < end;
        // The sum's own rounding is below 1e-13 of it; the slack bounds the rounding of the five
        // values' glide steps (a few units in the last place of each value and target).
        glideFloor = distance * (1.0 - 1e-12);
        glideSlack = 1e-15 * modes.glideMagnitude();
    }
    glideFloor = glideFloor * ((1.0 - k) * (1.0 - 1e-12)) - glideSlack;

    dsp::glide (fm.depth, fm.depthTarget, k);
    if (done)
    {
        modes.snapGains();
        fm.depth = fm.depthTarget;
        glidePending = 0;
    }
    else
    {
        modes.glideGains (k);
    }

    if (! pitchMoving)
    {
        modes.glideFeedback (k, done);
        return;
    }

    // The ratio glides as the squared frequency of a low mode does under the glide of its b1.
    const double before = pitchRatio;
    if (glidePending)
    {
        const double squared = before * before;
        pitchRatio = std::sqrt (squared + k * (pitchRatioTarget * pitchRatioTarget - squared));
    }
    else
    {
        pitchRatio = pitchRatioTarget;
    }
    const double ratio = pitchRatio / before;
    modes.glideFeedbackCarrying (k, done, ratio);
    if (pitchRatio != before)
    {
        // Otherwise ratio is 1 and what follows the pitch stays as it is.
        nonlinear.aux *= ratio;
        followPitch();
        modes.refreshDrives (pitchRatio);
    }
    pitchMoving = glidePending;
}

// The string, excited by the mallet and the input and driven by the shell, in place of part of
// the modes' output; it also feeds the shell.
VESK_HOT_INLINE void ModalVoice::blendString (const VoiceSettings& settings, double* out, double& lowSend, double& highSend,
                              double g, double centre, double externalExcitation, double couplingInput,
                              double bowAmount) noexcept
{
    dsp::glide (stringMixLevel, stringMixTarget, 0.008);
    if (! (stringMixLevel > 1e-4 || string.active != 0))
    {
        stringOutLeft = stringOutRight = 0.0;
        return;
    }

    double sl = 0.0, sr = 0.0, shell = 0.0;
    string.process (0.45 * externalExcitation + 0.5 * exciterFeed,
                    0.28 * stringShellCouple * dsp::inlineTanh (0.8 * (centre + couplingInput)), bowAmount,
                    settings.stereoSpread, sl, sr, shell);
    const double M = stringMixLevel;
    for (int k = 0; k < 3; ++k)
        out[k] *= 1.0 - 0.88 * M;
    stringOutLeft = 1.35 * M * g * sl;
    stringOutRight = 1.35 * M * g * sr;
    lowSend += 0.24 * stringShellCouple * M * g * shell;
    highSend += 0.16 * stringShellCouple * M * g * shell;
}

// The levels the steal score, the shimmer and the nonlinear gating follow; a runaway auxiliary
// variable is re-anchored.
VESK_HOT_INLINE void ModalVoice::analyse() noexcept
{
    const ModeBank::Energies e = modes.analyse (velocityScale);
    if (! (std::abs (nonlinear.aux) <= 12.0 * std::sqrt (8.0 * stiffnessOmega * stiffnessOmega)))
        nonlinear.aux = std::sqrt (2.0 * modalEnergy (modes.displacement));

    smoothedLevel = 0.85 * smoothedLevel + 0.15 * e.total;
    highBandLevel = 0.72 * highBandLevel + 0.28 * e.high;
    modalLevel = std::max (0.992 * modalLevel, e.low);
}

VESK_HOT_CLONES void ModalVoice::renderSample (const VoiceSettings& settings, double& centre, double& left, double& right,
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

    if (! envelope.advance (released != 0, sampleRate))
    {
        active = 0;
        centre = left = right = lowShellSend = highShellSend = 0.0;
        return;
    }

    if (glidePending)
        glideToTargets();
    chaosOrbit.advance (noiseSeed, subStepPeriod);

    // Two sub-steps, decimated back to the output rate.
    exciterFeed = 0.0;
    const double bowAmount = settings.bowDrive * envelope.bowLevel;
    // The decimator's centre, left and right channels are lanes of one vector (the fourth stays 0).
    using modesums::Quad;
    const Quad k = { 0.86, 0.86, 0.86, 0.86 };
    Quad y1 = modesums::quadAt (decimatorState), y2 = modesums::quadAt (decimatorState + 4);
    double lowTaps = 0.0, highTaps = 0.0;
    for (int sub = 0; sub < 2; ++sub)
    {
        double c, l, r, lowOut, highOut;
        subStep (sub == 0, externalExcitation, couplingInput, bowAmount, c, l, r, lowOut, highOut);
        const Quad tap = { c, l, r, 0.0 };
        y1 += k * (tap - y1);
        y2 += k * (y1 - y2);
        lowTaps += lowOut;
        highTaps += highOut;
    }
    *reinterpret_cast<Quad*> (decimatorState) = y1;
    *reinterpret_cast<Quad*> (decimatorState + 4) = y2;
    const double C = y2[0], L = y2[1], R = y2[2];

    // Voice gain, modal frequency modulation and the tail of a cut-off note.
    const double g = envelope.gain();
    double out[3] = { C * g, L * g, R * g };
    fm.process (out, modes.displacement);
    envelope.declick (out);

    // Shell sends, and the string.
    double lowSend = 0.5 * g * lowTaps;
    double highSend = 0.5 * g * highTaps;
    blendString (settings, out, lowSend, highSend, g, C, externalExcitation, couplingInput, bowAmount);

    // Mode analysis every eighth sample. A non-finite state ends the voice at once.
    analysisCounter = dsp::nextCount (analysisCounter);
    if (analysisCounter % 8 == 0)
    {
        analyse();
        if (! std::isfinite (smoothedLevel) || ! std::isfinite (nonlinear.aux)
            || ! std::isfinite (out[0] + out[1] + out[2] + lowSend + highSend))
        {
            const int keptNote = note; // the caller reads the pitch class after the call
            clearToIdle();
            note = keptNote;
            centre = left = right = lowShellSend = highShellSend = 0.0;
            return;
        }
    }

    shimmer.process (out, highBandLevel, envelope.fadeGain, noiseSeed);

    // Silence test.
    const bool sounding = held || ! mallet.isIdle() || string.active != 0 || freezeAmount >= 0.05 || swell.running()
                       || smoothedLevel >= 1e-9 || std::abs (externalExcitation) >= 1e-7 || std::abs (couplingInput) >= 1e-6;
    if (! sounding)
        envelope.fading = 1;

    centre = out[0];
    left = out[1];
    right = out[2];
    lowShellSend = lowSend;
    highShellSend = highSend;
}

} // namespace vesk
