/*
 * Turns one strike into a contact force and a noise signal, step by step. arm derives the contact
 * law, the start motion and the levels of the side components from the strike, scaling times by
 * rate, so rate and period must be set before it. process then moves the mallet against the
 * surface and adds whichever side components still have a level. Each component fades or ends by
 * itself, and the generator state runs on from one strike to the next.
 */
#include "engine/voice/MalletExciter.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

void MalletExciter::arm (const MalletStrike& k) noexcept
{
    const double cm = k.clapper, hard = k.hardness, v = k.speed, hz = k.humanize;
    const double R = rate;
    mass = 0.012 * std::exp (2.302585092994046 * dsp::clamp (k.mass, 0.0, 1.0)); // 0.012 x 10^mass
    if (cm > 1e-4)
        mass *= 1.0 + 5.5 * cm;
    // Hardness 0.5 gives about 2.2e7 before the humanize, hardness 1 gives 6e8.
    double K0 = 800000.0 * (1.0 + 0.12 * hz * k.u4) * std::exp (6.620073206530356 * hard); // 750^hard
    // Slower strikes meet a softer contact. The factor is exactly 1 at v = 1 / 1.15, so stiffness
    // does not jump there; at v = 0.02 it is about 0.43.
    if (v < 1.0 / 1.15)
        K0 *= 0.42 + 0.58 * 1.15 * v;
    stiffness = cm > 1e-4 ? K0 * (1.0 - 0.74 * cm) : K0;
    exponent = 2.3 - 0.8 * hard;
    contactDamping = cm <= 1e-4 ? (0.55 - 0.45 * hard) * (1.0 + 0.1 * hz * k.u1)
                                : (0.55 - 0.45 * hard) * (1.0 - 0.4 * cm) * (1.0 + 0.1 * hz * k.u1) + 0.35 * cm;
    active = 1;
    contactMade = 0;
    stepCount = 0;
    const double w0 = 0.28 + 4.32 * (0.38 * v + 0.62 * v * v);
    // The mallet starts on the surface with its previous position one step behind, so the first
    // extrapolation in process enters the surface at speed w0. A v of 1 gives w0 = 4.6.
    position = k.surface;
    previousPosition = k.surface - w0 * period;
    previousCompression = 0.0;
    contactAux = 0.0;

    clickPhase = 0.0;
    // The click lasts 1/4000 s, 24 steps at 96000 Hz. Its level rises from zero at hardness 0.82,
    // so crossing that threshold is smooth.
    clickStep = 4000.0 / R;
    clickLevel = (hard > 0.82 && cm < 0.05) ? (hard - 0.82) * 2.5 * v : 0.0;

    bounceLevel = v * cm;
    bounceCount = 0;
    // process divides by both lengths, and the lower bounds keep them above zero. At 96000 Hz the
    // first pulse takes 326 steps and the second starts at step 720.
    bounceFirstLength = std::max ((std::int32_t) (0.0034 * R), (std::int32_t) 32);
    bounceSecondStart = std::max ((std::int32_t) (0.0075 * R), (std::int32_t) 64);
    bounceSecondLength = std::max ((std::int32_t) (0.0042 * R), (std::int32_t) 32);

    if (v * cm > 1e-5)
    {
        pingLevel = 0.12 * v * cm;
        pingDecay = dsp::onePolePole (1.0 / 0.022, R);
        pingPhase = 0.0;
        pingStep = dsp::twoPi * (112.0 + 12.0 * k.u2) / R;
    }
    else
    {
        pingLevel = 0.0;
    }

    const double nb = v * v * (0.18 + 0.62 * hard);
    const double nz = k.tipNoise;
    // With clapper metal the setting can silence the tip noise; otherwise at least 0.065 of nb
    // remains, also for a negative setting.
    if (cm > 0.05)
        tipNoiseLevel = nb * dsp::clamp (nz, 0.0, 1.0);
    else
        tipNoiseLevel = nz < 0.0 ? nb * 0.065 : nb * dsp::clamp (nz, 0.065, 1.0);
    tipNoiseDecay = dsp::onePolePoleFromTime (0.001 + 0.0022 * (1.0 - hard), R);
    noiseFade = 0.0;
    // The upper limits keep both filter coefficients below 1 at low rates: hardness 1 at 16000 Hz
    // would give 0.89 and is held at 0.65.
    noiseCoefA = dsp::clamp ((3200.0 + 11000.0 * hard) / R, 0.04, 0.65);
    noiseCoefB = dsp::clamp ((1400.0 + 3600.0 * hard) / R, 0.02, 0.28);
    noiseFadeStep = 1.0 / 0.00045 / R;
}

// predictedSurface is where the surface would be after this step without the contact force, and
// surfaceCompliance is how far it yields per unit of that force.
double MalletExciter::process (double predictedSurface, double surface, double surfaceCompliance, double bowAmount,
                               double& noiseOut) noexcept
{
    double force = 0.0;

    if (active != 0)
    {
        ++stepCount;
        const double oldPosition = position;
        // Free flight: the next position if no force acts. The contact only has to correct it.
        const double xf = 2.0 * position - previousPosition;
        const double d = position - surface;
        const double dp = previousCompression;
        const double psi = contactAux;
        const double approach = xf - predictedSurface;

        // Only while touching or about to touch: a contact variable left over after separation
        // must not keep the mallet "in contact" for ever.
        if (d > 0.0 || approach > 0.0)
        {
            const double r = approach - dp;
            const double v = (d - dp) * rate;
            double lambda = contactDamping;
            if (v < -1e-9)
                lambda = std::min (lambda, -1.0 / v); // damping never turns the force into a pull

            double o = 0.25 * rate * psi * lambda;
            double g = 0.0, h = 0.0;
            if (d > 0.0)
            {
                // contactAux is the square root of twice the energy stored in the contact, and g
                // is its slope over the compression. The fractional power needs a positive d.
                g = std::pow (d, (exponent - 1.0) * 0.5) * std::sqrt (0.5 * stiffness * (exponent + 1.0));
                o += 0.25 * g;
                h = 0.5 * g;
            }

            const double u = period * period / mass;
            const double c = u + surfaceCompliance;
            // Force and new contact variable depend on each other, but linearly, so one division
            // solves both without iteration. c adds the give of mallet and surface.
            const double psiNew = std::max (0.0, psi + h * (r - g * c * psi) / (1.0 + g * o * c));
            force = std::min (900.0, std::max (0.0, 0.5 * (g * (psiNew + psi) + lambda * rate * psi * (psiNew - psi))));
            if (force > 1e-4)
                contactMade = 1;

            position = xf - u * force;
            previousPosition = oldPosition;
            previousCompression = d;
            contactAux = psiNew;
        }
        else
        {
            previousCompression = d;
            contactAux = 0.0;
            position = xf;
            previousPosition = oldPosition;
            // The strike ends once the mallet has touched, is clear of the surface and moves away.
            // One that never gets there ends after 14 ms, tested only out of contact so that no
            // running contact is cut off.
            const bool leaving = contactMade != 0 && d < -6e-5 && oldPosition > xf;
            if (leaving || stepCount > (std::int32_t) std::floor (0.014 * rate))
                active = 0;
        }
    }

    if (clickPhase < 1.0 && clickLevel > 1e-6)
    {
        const double s = std::sin (dsp::pi * clickPhase);
        force += 65.0 * clickLevel * s * s;
        clickPhase += clickStep;
    }

    if (bounceLevel > 1e-6)
    {
        const std::int32_t n = bounceCount;
        if (n < bounceFirstLength)
        {
            const double s = std::sin (dsp::pi * n / bounceFirstLength);
            force += 14.0 * bounceLevel * s * s;
        }
        else if (n >= bounceSecondStart && n < bounceSecondStart + bounceSecondLength)
        {
            const double s = std::sin (dsp::pi * (n - bounceSecondStart) / bounceSecondLength);
            force += 5.0 * bounceLevel * s * s;
        }
        // Clearing the level after the second pulse lets isIdle become true.
        bounceCount = n + 1;
        if (n + 1 >= bounceSecondStart + bounceSecondLength)
            bounceLevel = 0.0;
    }

    double noise = 0.0;
    if (pingLevel > 1e-5)
    {
        noise = 0.085 * pingLevel * std::sin (pingPhase);
        pingPhase += pingStep;
        pingLevel *= pingDecay;
    }

    if (tipNoiseLevel > 1e-6)
    {
        const double w = dsp::bipolar (exciterSeed);
        const double a = noiseStateA + noiseCoefA * (w - noiseStateA);
        const double b = noiseStateB + noiseCoefB * (a - noiseStateB);
        noiseStateA = a;
        noiseStateB = b;
        double fade = 1.0;
        if (noiseFade < 1.0)
        {
            fade = noiseFade * noiseFade;
            noiseFade = std::min (noiseFade + noiseFadeStep, 1.0);
        }
        noise += fade * tipNoiseLevel * (0.46 * (a - 0.7 * b) + 0.24 * b + 0.55 * (a - b));
        tipNoiseLevel *= tipNoiseDecay;
    }

    if (bowAmount > 1e-5)
    {
        // The bow shares the generator and the first filter state with the tip noise, so while
        // both run each step draws twice.
        const double w = dsp::bipolar (exciterSeed);
        noiseStateA += 0.05 * (w - noiseStateA);
        noise += 0.085 * bowAmount * noiseStateA;
    }

    noiseOut = noise;
    return force;
}

// The click's phase and level stay as they are; startSympathetic zeroes them itself.
void MalletExciter::clearToIdle() noexcept
{
    active = 0;
    contactMade = 0;
    stepCount = 0;
    position = -0.01;
    previousPosition = -0.01;
    previousCompression = 0.0;
    contactAux = 0.0;
    tipNoiseLevel = 0.0;
    noiseStateA = 0.0;
    noiseStateB = 0.0;
    noiseFade = 1.0;
    noiseFadeStep = 0.0;
    bounceLevel = 0.0;
    bounceCount = 0;
    pingLevel = 0.0;
    pingPhase = 0.0;
}

} // namespace vesk
