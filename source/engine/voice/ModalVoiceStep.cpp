#include "engine/voice/ModalVoice.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"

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

} // namespace vesk
