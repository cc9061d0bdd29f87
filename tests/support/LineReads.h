#pragma once

#include "engine/dsp/SampleLine.h"
#include "engine/SynthEngine.h"
#include "EngineProbe.h"

#include <cstdint>
#include <vector>

namespace vesktest
{

// Every position of an engine line as the engine reads it: a cleared line reads as zero wherever
// it has not been written since, whatever its storage still holds.
template <typename T>
std::vector<T> lineAsRead (const vesk::SampleLine<T>& line)
{
    std::vector<T> out (line.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = line.read ((std::uint32_t) i);
    return out;
}

template <typename T>
bool readsAsSilence (const vesk::SampleLine<T>& line)
{
    for (const T x : lineAsRead (line))
        if (x != T (0))
            return false;
    return true;
}

// The lines of the units the voices share: the taraf, the granular unit, the delay and the
// reverb. fn takes a SampleLine<float>&.
template <typename Fn>
void forEachSharedLine (vesk::SynthEngine& e, Fn&& fn)
{
    for (auto& line : probe (e).taraf.lines)
        fn (line);
    fn (probe (e).granular.ringLeft);
    fn (probe (e).granular.ringRight);
    fn (probe (e).delay.ringLeft);
    fn (probe (e).delay.ringRight);
    for (auto* net : { &probe (e).reverb.networkA, &probe (e).reverb.networkB })
        for (auto& line : net->lines)
            fn (line);
    fn (probe (e).reverb.preDelayLeft);
    fn (probe (e).reverb.preDelayRight);
    fn (probe (e).reverb.earlyLeft);
    fn (probe (e).reverb.earlyRight);
}

// Every line of an engine: the voices' strings, then the shared ones. fn takes a
// SampleLine<double>& or a SampleLine<float>&.
template <typename Fn>
void forEachLine (vesk::SynthEngine& e, Fn&& fn)
{
    for (auto& voice : probe (e).voices)
    {
        fn (voice.string.lineA);
        fn (voice.string.lineB);
        fn (voice.string.excitationRing);
    }
    forEachSharedLine (e, fn);
}

} // namespace vesktest
