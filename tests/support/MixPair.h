#pragma once

#include "HostFixture.h"

#include <functional>
#include <vector>

namespace vesktest
{

using Parameters = std::vector<std::pair<juce::String, juce::String>>;

constexpr double mixRate = 48000.0;
constexpr int mixOnset = 4800; // the note starts 0.1 s in, after every setting has settled

struct RenderPair
{
    veskhost::RenderResult off, on;
};

// One note rendered twice through the bundle; the renders differ in one parameter only.
struct MixCase
{
    const char* what;
    Parameters common;
    const char* parameter;
    const char* off;
    const char* on;
    int note;
    int velocity;
    int length; // samples the note is held
    int total;  // samples rendered
    std::function<void (const RenderPair&)> check;
    int switchOn = -1; // when set, the on value holds only from this sample to switchOff
    int switchOff = -1;
};

inline veskhost::RenderResult renderFinite (const veskhost::RenderJob& job)
{
    auto result = host().render (job);
    EXPECT_TRUE (result.ok()) << result.error;
    EXPECT_EQ (result.nonFinite, 0);
    return result;
}

// Sympathy and humanize are off unless the case sets them, so that only the one unit differs.
inline RenderPair renderPair (const MixCase& c, const Parameters& extra = {})
{
    veskhost::RenderJob job;
    job.sampleRate = mixRate;
    job.numSamples = c.total;
    job.inputChannels = 0;
    job.parameters = { { "sympathy", "0" }, { "humanize", "0" } };
    job.parameters.insert (job.parameters.end(), extra.begin(), extra.end());
    job.parameters.insert (job.parameters.end(), c.common.begin(), c.common.end());
    job.events.push_back (note (c.note, c.velocity, mixOnset, c.length));

    RenderPair pair;
    job.parameters.push_back ({ c.parameter, c.off });
    pair.off = renderFinite (job);
    if (c.switchOn >= 0)
        job.changes = { { c.switchOn, c.parameter, c.on }, { c.switchOff, c.parameter, c.off } };
    else
        job.parameters.back().second = c.on;
    pair.on = renderFinite (job);
    return pair;
}

} // namespace vesktest
