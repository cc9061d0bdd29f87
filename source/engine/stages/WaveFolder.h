#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/stages/VoiceBuses.h"

namespace vesk
{

// The wave folder on the voices' buses, its amount gliding to its target.
class WaveFolder
{
public:
    // The glide's rate and the amount at once; the folder's state at rest.
    void prepare (double sampleRate, double amount) noexcept;
    void setTarget (double amount) noexcept { target = amount; }
    void snap (double amount) noexcept { current = amount; }
    void clear() noexcept;

    // Folds the centre and sides of the buses, and the string pair while it sounds.
    void process (VoiceBuses& b) noexcept
    {
        dsp::glide (current, target, smoothing);
        if (current > 1e-4)
        {
            fold (b);
            return;
        }
        state[0] = b.C;
        state[1] = b.L;
        state[2] = b.R;
    }

    // The folder holds nothing of earlier frames.
    bool resting() const noexcept { return state[0] == 0.0 && state[1] == 0.0 && state[2] == 0.0; }

    double state[3] {};
    double current = 0.0;
    double target = 0.0; // with its modulation offset
    double smoothing = 0.0035;

private:
    void fold (VoiceBuses& buses) noexcept;
};

} // namespace vesk
