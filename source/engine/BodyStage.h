#pragma once

namespace vesk
{

// Body stage with its air cavity.
struct BodyStage
{
    double sampleRate = 48000.0;

    // Rate, cleared rings and states, then the fixed initial update.
    void prepare (double newSampleRate) noexcept;

    // Rings and states cleared, current values set to their targets.
    void reset() noexcept;

    void update (bool snap, double cavityFreq, double bodyAir, double radiationSheen, double swirl,
                 double stereoSpread, double subBody) noexcept;
};

} // namespace vesk
