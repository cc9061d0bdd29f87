#pragma once

namespace vesk
{

// The crossfade between the engine's output and the bypassed output (the host input on the input
// channels, silence elsewhere), so that a bypass neither cuts the sound nor restarts it in one
// sample. Audio thread only, but for prepare.
class BypassFade
{
public:
    static constexpr double fadeSeconds = 0.005;

    void prepare (double sampleRate) noexcept;

    // The host's bypass as each block starts. Returns true for the first block after a bypass.
    void beginBypassedBlock() noexcept { bypassed = true; }
    bool beginPlayingBlock() noexcept;

    // True while the engine's share still moves, or is above zero while bypassed.
    bool running() const noexcept { return bypassed ? share > 0.0 : share < 1.0; }

    // One sample on: the engine's part of the output at this sample, 0..1.
    double next() noexcept;

private:
    double share = 1.0; // 1 = the engine alone, 0 = the bypassed output alone
    double step = 1.0 / (fadeSeconds * 48000.0);
    bool bypassed = false;
};

} // namespace vesk
