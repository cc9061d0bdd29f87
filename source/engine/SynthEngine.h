#pragma once

#include "engine/DisplaySnapshot.h"
#include "engine/TripleBuffer.h"
#include "engine/TuningState.h"
#include "processor/PatchValues.h"

#include <cstdint>

namespace vesk
{

// The whole sound engine in one object, held by value by the processor.
class SynthEngine
{
public:
    SynthEngine();
    ~SynthEngine();

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

    void prepare (double newSampleRate);
    void reset();

    void applyPatch (const PatchValues& next) noexcept;
    void noteOn (int note, int channel, double velocity) noexcept;
    void noteOff (int note, int channel) noexcept;
    void renderFrame (float* outLeft, float* outRight, float inLeft, float inRight) noexcept;

    double sampleRate = 48000.0;
    PatchValues patch = defaultPatch;
    double pitchBend = 0.0;
    TuningState tuning;
    std::uint8_t patchChanged = 1;
    TripleBuffer<DisplaySnapshot> display;
};

} // namespace vesk
