#pragma once

namespace vesk
{

// Anti-aliased saturation at the engine rate and twice oversampled.
struct AdaaSaturator
{
    double sampleRate = 48000.0;

    // Rate, glide and both coefficient records; states cleared.
    void prepare (double newSampleRate) noexcept;

    // States cleared.
    void reset() noexcept;
};

} // namespace vesk
