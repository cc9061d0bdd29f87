#pragma once

#include "engine/SynthEngine.h"
#include "EngineProbe.h"

#include <memory>
#include <vector>

namespace vesk::test
{

// A prepared engine with a patch of the test's own, pulled frame by frame.
struct EngineRig
{
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>();
    PatchValues patch = defaultPatch;

    explicit EngineRig (double rate = 48000.0)
    {
        patch.humanNoise = 0.0;
        engine->prepare (rate);
    }

    SynthEngine& e() { return *engine; }
    ModalVoice& voice (int v) { return probe (*engine).voices[v]; }

    // Hands the patch over and lets one frame take it.
    void apply()
    {
        engine->applyPatch (patch);
        frame();
    }

    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    Frame frame (float inLeft = 0.0f, float inRight = 0.0f)
    {
        Frame f;
        engine->renderFrame (&f.left, &f.right, inLeft, inRight);
        return f;
    }

    std::vector<Frame> frames (int n, float inLeft = 0.0f, float inRight = 0.0f)
    {
        std::vector<Frame> out ((size_t) n);
        for (auto& f : out)
            f = frame (inLeft, inRight);
        return out;
    }

    int activeCount() const
    {
        int n = 0;
        for (const auto& v : probe (*engine).voices)
            n += v.active ? 1 : 0;
        return n;
    }

    // Index of the active voice playing note, or -1.
    int voiceOf (int note) const
    {
        for (int v = 0; v < SynthEngine::numVoices; ++v)
            if (engine->voice (v).active && engine->voice (v).note == note)
                return v;
        return -1;
    }
};

} // namespace vesk::test
