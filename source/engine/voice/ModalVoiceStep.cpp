#include "engine/voice/ModalVoice.h"

#include "engine/CpuDispatch.h"
#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>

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

// The mallet against the surface at the contact point, which is only read while some part of
// the mallet is live. Returns the force and leaves the mallet's noise in noise.
inline double ModalVoice::strikeMallet (double bowAmount, double& noise) noexcept
{
    double surface = 0.0, predicted = 0.0, compliance = 0.0;
    if (! mallet.isIdle() || bowAmount > 1e-5)
    {
        double s = 0.0, p = 0.0;
        modes.contactSums (s, p);
        surface = levelTrim * s;
        predicted = levelTrim * p;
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

// The nonlinear coupling's step of the low set, with its velocities in velocity[0, 16).
VESK_HOT_INLINE void ModalVoice::coupleLowSet (bool firstSubStep, const double* b1, double U, int nonlinearSet,
                                               double* velocity) noexcept
{
    const bool ringing = modes.damping[0] > 1e-9;
    nonlinear.decaySag();
    nonlinear.bloom (firstSubStep, ringing, modes, pitchScale, pitchScaleInv, noteRegister);
    zeroVelocities (velocity, nonlinearSet, 16);
    nonlinear.step (modes, b1, U, nonlinearSet, halfStepsPerRadian, velocity, omega);
    if (ringing)
        nonlinear.resync (modes, omega);
}

// The sub-step with the nonlinear coupling of the low set; the upper modes stay linear (their
// step reads nothing the coupling writes). Functions of their own, so that the linear sub-step
// keeps a small frame.
VESK_HOT_CLONES void ModalVoice::stepCoupled (bool firstSubStep, const double* b1, double U, double drive, int nonlinearSet,
                                              int bank, double* velocity) noexcept
{
    coupleLowSet (firstSubStep, b1, U, nonlinearSet, velocity);
    modes.stepLinear (modes.feedback1, 16, bank, drive, halfStepsPerRadian, velocity);
}

VESK_HOT_CLONES void ModalVoice::stepCoupledLowSet (bool firstSubStep, double U, double* velocity) noexcept
{
    coupleLowSet (firstSubStep, modes.feedback1, U, modes.lowModeCount, velocity);
}

VESK_HOT_CLONES void ModalVoice::stepResonators (bool firstSubStep, double externalExcitation, double couplingInput, double bowAmount,
                                                 double& centreOut, double& leftOut, double& rightOut, double& lowOut,
                                                 double& highOut) noexcept
{
    double noise;
    const double force = strikeMallet (bowAmount, noise);

    // Feed for the string, and the drive of the modes.
    exciterFeed += strikeLevel * ((1.0 + malletHardness) * 0.0055 * force + 0.65 * noise);
    const double U = modalDrive (noise, externalExcitation, couplingInput, force);

    envelope.choke (modes);
    const bool nonlinearOn = nonlinear.gate (isQuiet(), modalLevel, modes, omega);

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

    tapOutputs (modes.taps (velocity), forceTap, centreOut, leftOut, rightOut, lowOut, highOut);
}

// A sample on which both sub-steps are plain steps of the whole bank: no mallet, bow, swell,
// freeze, choke, chaos, sag or glide. Nothing those sub-steps change can end this before the
// sample's end; only the nonlinear gate is asked on each.
VESK_HOT_INLINE bool ModalVoice::isQuietSample (double bowAmount) const noexcept
{
    return isQuiet() && mallet.isSilent (bowAmount) && envelope.chokeAmount <= 1e-4 && chaosOrbit.chaosAmount <= 1e-4
        && glidePending == 0 && modes.modeCount == kNumModes;
}

// One sub-step of such a sample: stepResonators' with no mallet force or noise, and a drive U the
// same on both sub-steps. The taps are computed within the step of the modes that run linear.
VESK_HOT_INLINE void ModalVoice::stepQuiet (bool firstSubStep, double U, double& centreOut, double& leftOut,
                                            double& rightOut, double& lowOut, double& highOut) noexcept
{
    const double force = 0.0, noise = 0.0;
    exciterFeed += strikeLevel * ((1.0 + malletHardness) * 0.0055 * force + 0.65 * noise);
    const double drive = std::abs (U) > 1e-12 ? U : 0.0;
    const double hs = halfStepsPerRadian;
    ModeBank::Taps taps;
    if (nonlinear.gate (true, modalLevel, modes, omega))
    {
        alignas (16) double velocity[16];
        stepCoupledLowSet (firstSubStep, U, velocity);
        taps = modes.tapsWithUpperStep (velocity, drive, hs);
    }
    else
    {
        taps = modes.stepAllWithTaps (drive, hs);
    }
    tapOutputs (taps, force, centreOut, leftOut, rightOut, lowOut, highOut);
}

// The five outputs of a sub-step from its taps and the mallet force that reaches the shell.
VESK_HOT_INLINE void ModalVoice::tapOutputs (const ModeBank::Taps& taps, double forceTap, double& centreOut, double& leftOut,
                             double& rightOut, double& lowOut, double& highOut) const noexcept
{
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

// The two sub-steps of an output sample, decimated back to the output rate. Whether they are
// quiet is chosen once for the sample.
VESK_HOT_CLONES void ModalVoice::renderSubSteps (double externalExcitation, double couplingInput, double bowAmount,
                                                 double* decimated, double& lowTaps, double& highTaps) noexcept
{
    exciterFeed = 0.0;
    const bool quiet = isQuietSample (bowAmount);
    const double quietDrive = quiet ? modalDrive (0.0, externalExcitation, couplingInput, 0.0) : 0.0;
    for (int sub = 0; sub < 2; ++sub)
    {
        double tap[3], lowOut, highOut;
        if (quiet)
            stepQuiet (sub == 0, quietDrive, tap[0], tap[1], tap[2], lowOut, highOut);
        else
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
    decimated[0] = decimatorState[1];
    decimated[1] = decimatorState[3];
    decimated[2] = decimatorState[5];
}

} // namespace vesk
