#pragma once

#include <cstdint>

namespace vesk
{

// What one strike sets the mallet up from.
struct MalletStrike
{
    double hardness; // 0..1, with its per-strike variation
    double speed;    // approach speed, 0.02..1.15
    double clapper;  // bell clapper metal, 0..1
    double humanize; // 0..1
    double mass;     // the mallet-mass setting
    double tipNoise; // the tip-noise setting
    double surface;  // the surface at the contact point
    double u1, u2, u4; // the strike's draws from the mallet's generator
};

// The striking body of one voice: a point mass with a Hertzian contact and Hunt-Crossley damping,
// plus the click, bounce, ping, tip-noise and bow-noise side components. Stepped at the voice's
// sub-step rate; the strike sets every parameter and the initial state.
struct MalletExciter
{
    double rate = 96000.0;
    double period = 1.0 / 96000.0;
    double mass = 0.015;
    double stiffness = 1.8e7;
    double exponent = 2.0;
    double contactDamping = 0.25;
    std::uint8_t active = 0;
    std::uint8_t contactMade = 0;
    std::int32_t stepCount = 0;
    double position = -0.01;
    double previousPosition = -0.01;
    double previousCompression = 0.0;
    double contactAux = 0.0;
    double tipNoiseLevel = 0.0;
    double tipNoiseDecay = 0.99;
    double noiseCoefA = 0.2;
    double noiseStateA = 0.0;
    double noiseCoefB = 0.06;
    double noiseStateB = 0.0;
    double noiseFade = 1.0;
    double noiseFadeStep = 0.0;
    double clickPhase = 1.0;
    double clickStep = 0.0;
    double clickLevel = 0.0;
    double bounceLevel = 0.0;
    std::int32_t bounceCount = 0;
    std::int32_t bounceFirstLength = 20;
    std::int32_t bounceSecondStart = 160;
    std::int32_t bounceSecondLength = 32;
    double pingLevel = 0.0;
    double pingDecay = 0.99;
    double pingPhase = 0.0;
    double pingStep = 0.0;
    std::uint32_t exciterSeed = 0x2468ace1u;

    // Sets every parameter and the start state of one strike.
    void arm (const MalletStrike& strike) noexcept;

    // One step against the surface. Returns the contact force plus the click and bounce pulses
    // (>= 0) and writes the ping, tip and bow noise to noiseOut.
    double process (double predictedSurface, double surface, double surfaceCompliance, double bowAmount,
                    double& noiseOut) noexcept;

    // Nothing of this mallet sounds any more: the voice may skip the contact point.
    bool isIdle() const noexcept
    {
        return active == 0 && tipNoiseLevel <= 1e-5 && bounceLevel <= 1e-6 && pingLevel <= 1e-5;
    }

    // A step would return no force and no noise and change no state.
    bool isSilent (double bowAmount) const noexcept
    {
        return active == 0 && ! (clickPhase < 1.0 && clickLevel > 1e-6) && bounceLevel <= 1e-6 && pingLevel <= 1e-5
            && tipNoiseLevel <= 1e-6 && bowAmount <= 1e-5;
    }

    // The idle state the engine's prepare and reset leave; parameters are kept.
    void clearToIdle() noexcept;
};

} // namespace vesk
