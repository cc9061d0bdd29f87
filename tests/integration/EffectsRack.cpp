#include "MixPair.h"
#include "RenderedAudio.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The effects rack, each unit switched on against the same render with it off, in both quality modes.
namespace
{
using vesktest::channelEnergy;
using vesktest::mixOnset;
using vesktest::mixRate;
using vesktest::ratioOf;
using vesktest::RenderPair;

// A struck steel tongue drum on A3: it has no partial at 5 f0, nor within a semitone of its octave
// partial raised by the grain shift of four semitones, the grains' clearest line.
const double a3 = vesktest::noteHz (57);
const double grainLine = 2.0 * a3 * std::pow (2.0, 4.0 / 12.0);
constexpr int late = 24000; // the grains lag: they start up to 0.7 s back
constexpr int window = 16384;

double line (const veskhost::RenderResult& r, double hz, int begin)
{
    return vesktest::lineAt (r.audio, hz, begin, begin + window, mixRate);
}

// Decay time of the render from begin to end, in seconds per 60 dB: a line fitted to the level
// in dB of successive 50 ms windows.
double decayTime (const veskhost::RenderResult& r, int begin, int end)
{
    constexpr int length = 2400;
    double n = 0.0, st = 0.0, sl = 0.0, stt = 0.0, stl = 0.0;
    for (int at = begin; at + length <= end; at += length)
    {
        const double t = (at - begin) / mixRate, level = 10.0 * std::log10 (channelEnergy (r.audio, at, at + length));
        n += 1.0;
        st += t;
        sl += level;
        stt += t * t;
        stl += t * level;
    }
    const double slope = (n * stl - st * sl) / (n * stt - st * st);
    return -60.0 / slope;
}

// Until the echo arrives the delay passes its input unchanged: the renders agree up to that sample.
void echoArrivesAt (const RenderPair& r, double ms)
{
    const int echo = mixOnset + (int) std::lround (ms * 0.001 * mixRate);
    EXPECT_NEAR (vesktest::firstDifference (r.on.audio, r.off.audio), echo, 2);
}

std::function<void (const RenderPair&)> tailLasts (double seconds)
{
    return [seconds] (const RenderPair& r) {
        const int tail = mixOnset + 19200; // the plain note is 80 dB down by then
        EXPECT_GT (ratioOf (channelEnergy (r.on.audio, tail, tail + 9600), channelEnergy (r.off.audio, tail, tail + 9600)), 1000.0);
        const double t60 = decayTime (r.on, tail, r.on.audio.getNumSamples());
        EXPECT_GT (t60, 0.75 * seconds);
        EXPECT_LT (t60, 1.25 * seconds);
    };
}

vesktest::Parameters with (vesktest::Parameters base, const vesktest::Parameters& more)
{
    base.insert (base.end(), more.begin(), more.end());
    return base;
}

// The level above 10 kHz of the left channel in 1 ms frames every quarter millisecond over
// [begin, end): a 255-tap windowed-sinc high-pass, where a click stands out of a played note.
std::vector<double> highBandFrames (const juce::AudioBuffer<float>& audio, int begin, int end)
{
    constexpr int taps = 255, centre = taps / 2, frame = 48, hop = 12;
    constexpr double pi = 3.14159265358979323846, cutoff = 10000.0 / mixRate;
    double h[taps];
    for (int i = 0; i < taps; ++i)
    {
        const int k = i - centre;
        const double low = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
        const double blackman = 0.42 - 0.5 * std::cos (2.0 * pi * i / (taps - 1)) + 0.08 * std::cos (4.0 * pi * i / (taps - 1));
        h[i] = ((k == 0 ? 1.0 : 0.0) - low) * blackman;
    }
    const float* x = audio.getReadPointer (0);
    std::vector<double> high ((size_t) (end - begin + frame));
    for (size_t n = 0; n < high.size(); ++n)
        for (int i = 0; i < taps; ++i)
            high[n] += h[i] * x[begin + (int) n + centre - i];
    std::vector<double> levels;
    for (size_t at = 0; at + frame <= high.size(); at += hop)
    {
        double sum = 0.0;
        for (int i = 0; i < frame; ++i)
            sum += high[at + (size_t) i] * high[at + (size_t) i];
        levels.push_back (10.0 * std::log10 (std::max (sum / frame, 1e-30)));
    }
    return levels;
}

const vesktest::Parameters drum = { { "profile", "3" } };
// A short note, so that what rings after it is the unit's.
const vesktest::Parameters shortDrum = { { "profile", "3" }, { "decaySec", "0.3" } };
} // namespace

TEST (EffectsRack, EachUnitSwitchedOnChangesTheSoundAsItShouldInBothModes)
{
    const vesktest::MixCase cases[] = {
        { "the grain loop adds grains at the grain shift",
          with (drum, { { "grainPitch", "4" } }), "grainFeedback", "0", "0.8", 57, 100, 24000, 48000,
          [] (const RenderPair& r) {
              EXPECT_GT (ratioOf (line (r.on, grainLine, late), line (r.off, grainLine, late)), 100.0);
              // a line at the shift, not a wash: a semitone either side the grains are far weaker
              const double beside = std::max (line (r.on, grainLine / std::pow (2.0, 1.0 / 12.0), late),
                                              line (r.on, grainLine * std::pow (2.0, 1.0 / 12.0), late));
              EXPECT_GT (ratioOf (line (r.on, grainLine, late), beside), 8.0);
          } },
        { "grain inject does nothing while the grain loop is off",
          drum, "grainInject", "0", "1", 57, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_TRUE (vesktest::bitIdentical (r.on.audio, r.off.audio)); } },
        { "grain inject raises the grains by its gain and rings the shell with them",
          // The grains' gain goes from 0.6 to 0.6 + 0.65; the shell's high modes lie from 2.37 kHz up.
          with (drum, { { "grainPitch", "4" }, { "grainFeedback", "0.5" }, { "shellSize", "0.36" } }), "grainInject", "0", "1",
          57, 100, 24000, 48000,
          [] (const RenderPair& r) {
              EXPECT_NEAR (ratioOf (line (r.on, grainLine, late), line (r.off, grainLine, late)), 1.25 / 0.6, 0.3);
              EXPECT_GT (ratioOf (vesktest::bandEnergy (r.on.audio, 2300, 4000, late, window, mixRate),
                                  vesktest::bandEnergy (r.off.audio, 2300, 4000, late, window, mixRate)),
                         2.0);
          } },
        { "freeze holds the recorded note after it has died away, and lets go when switched off",
          shortDrum, "grainFreeze", "0", "1", 57, 100, 1000, 62400,
          [] (const RenderPair& r) {
              const int held = 28800, released = 50400; // 0.2 s after the switch on, 50 ms after the switch off
              const double frozen = channelEnergy (r.on.audio, held, held + 14400);
              EXPECT_GT (ratioOf (frozen, channelEnergy (r.off.audio, held, held + 14400)), 1.0e4);
              EXPECT_LT (channelEnergy (r.on.audio, released, 62400), 1.0e-6 * frozen);
          },
          19200, 48000 },
        { "saturation adds harmonics that the note lacks",
          drum, "satDrive", "0", "1", 57, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_GT (ratioOf (line (r.on, 5.0 * a3, mixOnset), line (r.off, 5.0 * a3, mixOnset)), 5.0); } },
        { "saturation at zero mix passes the sound untouched",
          with (drum, { { "satMix", "0" } }), "satDrive", "0", "1", 57, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_TRUE (vesktest::bitIdentical (r.on.audio, r.off.audio)); } },
        { "the delay's echo arrives at 150 ms",
          with (shortDrum, { { "delayTimeMs", "150" }, { "delayInertia", "0" } }), "delayMix", "0", "0.5", 57, 100, 1000, 48000,
          [] (const RenderPair& r) { echoArrivesAt (r, 150.0); } },
        { "the delay's echo arrives at 400 ms and repeats 400 ms later",
          with (shortDrum, { { "delayTimeMs", "400" }, { "delayInertia", "0" } }), "delayMix", "0", "0.5", 57, 100, 1000, 48000,
          [] (const RenderPair& r) {
              echoArrivesAt (r, 400.0);
              // Between the repeats the first echo has died away.
              const int second = mixOnset + 38400, gap = 4800;
              EXPECT_GT (ratioOf (channelEnergy (r.on.audio, second, second + gap), channelEnergy (r.on.audio, second - gap, second)), 100.0);
          } },
        { "the reverb's tail lasts its 1 s decay",
          with (shortDrum, { { "spaceDecay", "1" }, { "spaceLoMidDamp", "0" }, { "spaceHiDamp", "0" } }), "spaceMix", "0", "0.5",
          57, 100, 1000, 72000, tailLasts (1.0) },
        { "the reverb's tail lasts its 4 s decay", // measured over 1.5 s of it
          with (shortDrum, { { "spaceDecay", "4" }, { "spaceLoMidDamp", "0" }, { "spaceHiDamp", "0" } }), "spaceMix", "0", "0.5",
          57, 100, 1000, 96000, tailLasts (4.0) },
    };

    for (const char* hq : { "0", "1" })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (hq[0] == '1' ? " (Studio HQ)" : " (low CPU)"));
            c.check (vesktest::renderPair (c, { { "fxHqMode", hq } }));
        }
}

TEST (EffectsRack, TheQualitySwitchReachesEachRunningUnitAndLeavesAnIdleRackAlone)
{
    const auto firstDifferenceAt = [] (int sample) {
        return [sample] (const RenderPair& r) { EXPECT_NEAR (vesktest::firstDifference (r.on.audio, r.off.audio), sample, 2); };
    };
    const auto differsAfter = [] (int sample) {
        return [sample] (const RenderPair& r) { EXPECT_GE (vesktest::firstDifference (r.on.audio, r.off.audio), sample); };
    };

    const vesktest::MixCase cases[] = {
        { "with every unit off the switch changes nothing", drum, "fxHqMode", "0", "1", 57, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_TRUE (vesktest::bitIdentical (r.on.audio, r.off.audio)); } },
        { "the oversampled saturation differs from the note's first sample", with (drum, { { "satDrive", "1" } }), "fxHqMode", "0", "1",
          57, 100, 24000, 48000, firstDifferenceAt (mixOnset) },
        { "the grains differ once they play", with (drum, { { "grainFeedback", "0.8" } }), "fxHqMode", "0", "1", 57, 100, 24000, 48000,
          differsAfter (mixOnset) },
        { "the delay differs from its echo on", with (shortDrum, { { "delayMix", "0.5" }, { "delayTimeMs", "150" }, { "delayInertia", "0" } }),
          "fxHqMode", "0", "1", 57, 100, 1000, 48000, firstDifferenceAt (mixOnset + 7200) },
        { "the reverb differs once it is fed", with (shortDrum, { { "spaceMix", "0.5" } }), "fxHqMode", "0", "1", 57, 100, 1000, 48000,
          differsAfter (mixOnset) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.check (vesktest::renderPair (c));
    }
}

TEST (EffectsRack, AStageSwitchedInOrOutUnderANoteAddsNoClick)
{
    // A change in one block at 0.6 s, while a note rings, against renders that hold the value
    // before it and the value after it: no 1 ms frame above 10 kHz may pass the louder of the two
    // by more than 6 dB. A stage switched out goes once its setting has glided down, 50 ms after
    // the change for the drive and 75 ms for the diffusion; the frames from 45 ms on hold it.
    struct Case
    {
        const char* what;
        vesktest::Parameters common;
        const char* parameter;
        const char* from;
        const char* to;
        int fromMs, toMs; // the frames held, from the change
    };
    const vesktest::Parameters delay = { { "delayMix", "0.5" }, { "delayTimeMs", "150" } };
    const Case cases[] = {
        { "Sat Drive raised from 0 switches the saturation in", {}, "satDrive", "0", "0.5", -1, 20 },
        { "the same at low CPU", { { "fxHqMode", "0" } }, "satDrive", "0", "0.5", -1, 20 },
        { "a drive jump under the smooth shaper", { { "satFlux", "1" } }, "satDrive", "0.5", "1", -1, 20 },
        { "Sat Drive set to 0 switches the smooth shaper out", { { "satFlux", "1" } }, "satDrive", "0.5", "0", 45, 125 },
        { "Delay Diffuse raised from 0 switches the diffuser in", delay, "delayDiffuse", "0", "1", -1, 20 },
        { "the same at low CPU", with (delay, { { "fxHqMode", "0" } }), "delayDiffuse", "0", "1", -1, 20 },
        { "Delay Diffuse set to 0 switches the diffuser out", delay, "delayDiffuse", "1", "0", 45, 125 },
    };

    constexpr int event = 56 * 512;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto render = [&] (const char* value, const char* later) {
            veskhost::RenderJob job;
            job.sampleRate = mixRate;
            job.numSamples = event + 24000;
            job.program = 0;
            job.inputChannels = 0;
            job.parameters = c.common;
            job.parameters.push_back ({ c.parameter, value });
            job.events.push_back (vesktest::note (60, 100, mixOnset, job.numSamples));
            if (later != nullptr)
                job.changes.push_back ({ event, c.parameter, later });
            return vesktest::renderFinite (job);
        };
        const int begin = event + c.fromMs * 48, end = event + c.toMs * 48;
        const auto changed = highBandFrames (render (c.from, c.to).audio, begin, end);
        const auto before = highBandFrames (render (c.from, nullptr).audio, begin, end);
        const auto after = highBandFrames (render (c.to, nullptr).audio, begin, end);
        double worst = -300.0;
        for (size_t i = 0; i < changed.size(); ++i)
            worst = std::max (worst, changed[i] - std::max (before[i], after[i]));
        EXPECT_LT (worst, 6.0) << "dB above the louder render without the change";
    }
}
