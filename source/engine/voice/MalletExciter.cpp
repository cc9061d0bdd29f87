#include "engine/voice/MalletExciter.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

double MalletExciter::process (double predictedSurface, double surface, double surfaceCompliance, double bowAmount,
                               double& noiseOut) noexcept
{
    double force = 0.0;

    if (active != 0)
    {
        ++stepCount;
        const double oldPosition = position;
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
                g = std::pow (d, (exponent - 1.0) * 0.5) * std::sqrt (0.5 * stiffness * (exponent + 1.0));
                o += 0.25 * g;
                h = 0.5 * g;
            }

            const double u = period * period / mass;
            const double c = u + surfaceCompliance;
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
        const double w = dsp::bipolar (exciterSeed);
        noiseStateA += 0.05 * (w - noiseStateA);
        noise += 0.085 * bowAmount * noiseStateA;
    }

    noiseOut = noise;
    return force;
}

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
