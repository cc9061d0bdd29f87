// What a musician hears at an event, one row per case: the event rendered through the bundle in
// the host, its control render where it has one, one or more figures and their limits. A row that
// misses a limit writes its renders as WAV files into event-cases/ beside the test's output.

#include "EventFigures.h"
#include "HostFixture.h"
#include "MessagePump.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using veskhost::ParameterChange;
using veskhost::RenderEvent;
using veskhost::RenderJob;
using Settings = std::vector<std::pair<juce::String, juce::String>>;
namespace fig = vesktest::figures;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The block start nearest to a time: the host's automation lands on block starts.
juce::int64 at (double seconds)
{
    return (juce::int64) std::lround (seconds * rate / blockSize) * blockSize;
}

double seconds (juce::int64 sample)
{
    return (double) sample / rate;
}

// A figure holds when it is at most its limit (its size, when the sign does not matter).
struct Figure
{
    std::string what;
    double value;
    double limit;
    const char* unit;
    bool eitherSign = false;
    int decimals = 2;

    bool holds() const { return (eitherSign ? std::abs (value) : value) <= limit; }
};

struct Outcome
{
    std::vector<Figure> figures;
    std::vector<std::pair<std::string, juce::AudioBuffer<float>>> renders; // written when a figure fails
};

struct EventCase
{
    const char* name;
    std::function<Outcome()> run;
};

juce::AudioBuffer<float> render (const RenderJob& job)
{
    const auto result = vesktest::host().render (job);
    EXPECT_TRUE (result.ok()) << result.error;
    EXPECT_EQ (result.nonFinite, 0);
    return result.audio;
}

// --- Patches and notes --------------------------------------------------------------------------

// Only the modal bank sounds, linear and steady: no nonlinear coupling, pitch glide, bloom, chaos,
// orbit, FM or shimmer, no humanize, no doublet split or detune (whose beating would move the
// 50 ms frames), no string, shell, body, sheen peak (which a bent partial would cross), taraf or
// effects; a tongue drum, whose first mode leads, with a 30 s decay.
const Settings cleanModal = {
    { "profile", "3" },         { "decaySec", "30" },    { "releaseSec", "0" },     { "nonlinearDrive", "0" },
    { "pitchGlide", "0" },      { "bloomQuad", "0" },    { "modalChaos", "0" },     { "modalOrbit", "0" },
    { "modalFmDepth", "0" },    { "crashShimmer", "0" }, { "reverseSwell", "0" },   { "humanize", "0" },
    { "doubletSplit", "0" },    { "detune2", "0" },      { "detune3", "0" },        { "stringMix", "0" },
    { "sympathy", "0" },        { "shellMix", "0" },     { "bodyAir", "0" },        { "subBody", "0" },
    { "tarafMix", "0" },        { "grainInject", "0" },  { "satDrive", "0" },       { "delayMix", "0" },
    { "spaceMix", "0" },        { "wavefold", "0" },     { "radiationSheen", "0" }, { "mpeEnabled", "0" },
    { "arpEnabled", "0" },
};

Settings with (Settings base, const Settings& more)
{
    base.insert (base.end(), more.begin(), more.end());
    return base;
}

RenderJob job (int program, const Settings& settings, double length)
{
    RenderJob j;
    j.sampleRate = rate;
    j.blockSize = blockSize;
    j.numSamples = (juce::int64) (length * rate);
    j.inputChannels = 0;
    j.program = program;
    j.parameters = settings;
    return j;
}

RenderEvent note (int key, juce::int64 start, juce::int64 length, int velocity = 100, int channel = 1)
{
    return vesktest::note (key, velocity, start, length, channel);
}

RenderEvent bend (juce::int64 sample, int value, int channel = 1)
{
    return vesktest::midiEvent (RenderEvent::Type::pitchBend, sample, value, 0, channel);
}

RenderEvent controller (juce::int64 sample, int number, int value = 0)
{
    return vesktest::midiEvent (RenderEvent::Type::controller, sample, value, number);
}

// --- A pitch change of a ringing note ------------------------------------------------------------
// Key 60 struck at 50 ms; the pitch moves at 0.5 s and comes back at 1.5 s.
const juce::int64 strike = at (0.05), bent = at (0.5), back = at (1.5);

// The body's width and low split and the modes' radiation weighting weigh a note by where its
// pitch is, by up to 8 dB an octave: flat here, so that the figures show what the move itself does.
const Settings flatResponse = { { "stereoSpread", "0" }, { "subBody", "1" }, { "brightness", "0" } };

// Every 50 ms frame against the unbent note: within 2 dB while bent, within 0.5 dB from 0.1 s
// after the pitch has come back. A mode decays faster the higher it sounds, so a note held higher
// comes back with what the faster decay there took: that share, measured on the note struck at
// that pitch (awaySemis up) against the unbent one over the same time, is the figures' centre,
// reached evenly over the time away. Held lower, the decay hardly differs.
Outcome levelThroughPitchChange (const Settings& extra, const std::vector<RenderEvent>& moves,
                                 const std::vector<ParameterChange>& changes, double awaySemis, int channel = 1)
{
    auto control = job (0, with (with (cleanModal, flatResponse), extra), 2.5);
    control.events = { note (60, strike, control.numSamples, 100, channel) };
    auto event = control;
    event.events.insert (event.events.end(), moves.begin(), moves.end());
    event.changes = changes;
    auto away = control;
    away.parameters.push_back ({ "transposeSemis", juce::String (awaySemis) });

    const auto e = render (event), c = render (control);
    const auto envE = fig::envelope50ms (e, rate), envC = fig::envelope50ms (c, rate);
    const double from = seconds (bent), to = seconds (back);
    double decayShare = 0.0;
    if (awaySemis > 0.0)
    {
        const auto envA = fig::envelope50ms (render (away), rate);
        const auto drop = [&] (const std::vector<double>& env) {
            return fig::meanFrameDb (env, to - 0.1, to) - fig::meanFrameDb (env, from + 0.05, from + 0.15);
        };
        decayShare = (drop (envA) - drop (envC)) * (to - from) / (to - from - 0.15);
    }

    // The decay's share so far while away, all of it after.
    const auto centre = [&] (double t) { return decayShare * (std::min (t, to) - from) / (to - from); };
    const auto widest = [&] (double begin, double end) { return fig::widestFrameGap (envE, envC, begin, end, centre); };
    return { { { "widest 50 ms frame gap while bent", widest (from, to), 2.0, "dB", true },
               { "widest 50 ms frame gap after the return", widest (to + 0.1, 2.5), 0.5, "dB", true } },
             { { "event", e }, { "control", c } } };
}

Outcome wheelBend (int range, int value)
{
    return levelThroughPitchChange ({ { "pitchBendRange", juce::String (range) } },
                                    { bend (bent, value), bend (back, 8192) }, {}, value > 8192 ? range : -range);
}

// A shipped program bent full up for 0.5 s and full down for 0.5 s (or as given): the bent note's
// peak at most 1 dB over the unbent note's.
Outcome peakThroughBend (int program, const Settings& extra, const std::vector<RenderEvent>& moves)
{
    auto control = job (program, with ({ { "mpeEnabled", "0" }, { "pitchBendRange", "2" } }, extra), 2.5);
    control.events = { note (60, strike, control.numSamples) };
    auto event = control;
    event.events.insert (event.events.end(), moves.begin(), moves.end());

    const auto e = render (event), c = render (control);
    const double over = fig::peakOver (e, 0, e.getNumSamples()) / fig::peakOver (c, 0, c.getNumSamples());
    return { { { "bent note's peak over the unbent note's", fig::decibels (over), 1.0, "dB" } },
             { { "event", e }, { "control", c } } };
}

Outcome shippedBend (int program)
{
    const std::vector<RenderEvent> upAndDown = { bend (at (0.5), 16383), bend (at (1.0), 8192), bend (at (1.5), 0),
                                                 bend (at (2.0), 8192) };
    return peakThroughBend (program, {}, upAndDown);
}

// --- Edges: the predictor score at each against the same render's score where nothing happens,
// 3 dB allowed.
struct Edge
{
    const char* what;
    juce::int64 sample;
};

Outcome edgeScores (const RenderJob& event, juce::int64 quietMoment, const std::vector<Edge>& edges)
{
    const auto e = render (event);
    const auto x = fig::mid (e);
    const double baseline = fig::predictorScore (x, (int) quietMoment);
    Outcome out;
    for (const auto& edge : edges)
        out.figures.push_back ({ std::string ("score at ") + edge.what + " over the baseline of "
                                     + juce::String (baseline, 1).toStdString() + " dB",
                                 fig::predictorScore (x, (int) edge.sample) - baseline, 3.0, "dB" });
    out.renders = { { "event", e } };
    return out;
}

// Three notes of the classic pan ring from 50 ms; something happens from 1 s on.
RenderJob ringingChord()
{
    auto j = job (0, { { "mpeEnabled", "0" } }, 2.0);
    for (const int key : { 60, 64, 67 })
        j.events.push_back (note (key, strike, j.numSamples));
    return j;
}

Outcome bypassEdges()
{
    auto j = ringingChord();
    j.changes = { { at (1.0), "Bypass", "1" }, { at (1.5), "Bypass", "0" } };
    return edgeScores (j, at (0.9), { { "bypass on", at (1.0) }, { "bypass off", at (1.5) } });
}

Outcome panicEdge (int number)
{
    auto j = ringingChord();
    j.events.push_back (controller (at (1.0), number));
    return edgeScores (j, at (0.9), { { number == 120 ? "all sound off" : "all notes off", at (1.0) } });
}

// Strikes into ringing notes: the score of each tested strike against the score of the same
// strike in its control render, where the strike is plain; 3 dB allowed.
struct Strike
{
    juce::int64 sample;
    RenderJob control;
};

Outcome strikesAgainstPlainOnes (const RenderJob& event, const std::vector<Strike>& strikes, const char* what)
{
    const auto e = render (event);
    const auto x = fig::mid (e);
    Outcome out { { { std::string ("widest score of ") + what + " over the same strike made plain", -1e9, 3.0, "dB" } },
                  { { "event", e } } };
    for (size_t i = 0; i < strikes.size(); ++i)
    {
        const auto c = render (strikes[i].control);
        const int s = (int) strikes[i].sample;
        const double gap = fig::predictorScore (x, s) - fig::predictorScore (fig::mid (c), s);
        out.figures.front().value = std::max (out.figures.front().value, gap);
        out.renders.push_back ({ "control-" + std::to_string (i), c });
    }
    return out;
}

// Notes of the classic pan every 60 ms from the top down, all held, without humanize: from the
// 17th each steals the oldest, quietest voice. The control of a steal plays only the 15 notes
// before it, whose voices the steal leaves ringing; a few steals of each count are tested.
Outcome voiceStealing (int count)
{
    const auto settings = Settings { { "mpeEnabled", "0" }, { "humanize", "0" } };
    const auto start = [] (int i) { return at (0.1) + (juce::int64) (i * 0.06 * rate); };
    auto event = job (0, settings, seconds (start (count)) + 0.3);
    for (int i = 0; i < count; ++i)
        event.events.push_back (note (84 - i, start (i), event.numSamples));

    std::vector<Strike> strikes;
    const int tested = std::min (count - 16, 4);
    for (int k = 0; k < tested; ++k)
    {
        const int i = tested == 1 ? 16 : 16 + k * (count - 17) / (tested - 1);
        auto control = job (0, settings, seconds (start (i)) + 0.1);
        for (int j = i - 15; j <= i; ++j)
            control.events.push_back (note (84 - j, start (j), event.numSamples));
        strikes.push_back ({ start (i), control });
    }
    return strikesAgainstPlainOnes (event, strikes, "a steal");
}

// Key 60 struck again while it rings beside key 55, at 0.3 s and 0.6 s; the control of each strikes
// key 60 afresh then.
Outcome sameKeyRestrikes()
{
    auto event = job (0, { { "mpeEnabled", "0" }, { "humanize", "0" } }, 1.0);
    const juce::int64 times[] = { at (0.35) + 100, at (0.65) + 100 };
    event.events = { note (55, strike, event.numSamples), note (60, strike, 4800), note (60, times[0], 4800),
                     note (60, times[1], 4800) };
    std::vector<Strike> strikes;
    for (const auto t : times)
    {
        auto control = event;
        control.events = { note (55, strike, event.numSamples), note (60, t, 4800) };
        strikes.push_back ({ t, control });
    }
    return strikesAgainstPlainOnes (event, strikes, "a same-key restrike");
}

// The arpeggiator switched off in the middle of a step while its note rings.
Outcome arpeggiatorStop()
{
    auto j = job (0,
                  { { "mpeEnabled", "0" }, { "arpEnabled", "1" }, { "arpSync", "1" }, { "arpDiv", "6" },
                    { "arpGate", "1" }, { "arpHumanize", "0" }, { "arpSwing", "0" }, { "arpMode", "0" },
                    { "releaseSec", "0.2" } },
                  2.0);
    j.tempoBpm = 120.0; // an eighth is 12000 samples
    for (const int key : { 60, 64, 67 })
        j.events.push_back (note (key, 4800, j.numSamples));
    const juce::int64 stop = at (seconds (4800 + 4 * 12000 + 6000));
    j.changes = { { stop, "arpEnabled", "0" } };
    return edgeScores (j, stop - 12000, { { "arpeggiator off", stop } });
}

// --- Ring with no note ---------------------------------------------------------------------------
// Each program selected on one instance, as a host steps through them, and played 2 s without
// a note (the host's render resets the engine after each).
Outcome everyProgramSilentWithoutANote()
{
    auto instance = vesktest::loadPlugin (rate, blockSize);
    if (instance == nullptr)
        return {};
    double loudest = -1e9;
    int which = 0;
    std::string ringing;
    juce::AudioBuffer<float> worst;
    for (int program = 0; program < 100; ++program)
    {
        const auto result = veskhost::PluginHost::renderWith (*instance, job (program, {}, 2.0));
        EXPECT_TRUE (result.ok()) << result.error;
        const double level = fig::dbfs (fig::peakOver (result.audio, 0, result.audio.getNumSamples()));
        if (level > -120.0)
            ringing += " " + std::to_string (program);
        if (level > loudest)
        {
            loudest = level;
            which = program;
            worst = result.audio;
        }
    }
    return { { { "peak of the loudest program, " + std::to_string (which) + " (programs above -120 dBFS:"
                     + (ringing.empty() ? std::string (" none") : ringing) + ")",
                 loudest, -120.0, "dBFS" } },
             { { "program-" + std::to_string (which), worst } } };
}

Outcome tarafRaisedWithoutANote()
{
    auto j = job (0, { { "stringJawari", "0.8" }, { "tarafMix", "0" } }, 2.0);
    j.changes = { { at (0.1), "tarafMix", "1" } };
    const auto e = render (j);
    return { { { "peak", fig::dbfs (fig::peakOver (e, 0, e.getNumSamples())), -120.0, "dBFS" } }, { { "event", e } } };
}

// --- A stage that engages ----------------------------------------------------------------------
// The band above 10 kHz in the 20 ms after the stage moves, against a render that has the new
// value from the start.
Outcome stageEngages (const Settings& patch, const juce::String& id, const juce::String& from, const juce::String& to,
                      juce::int64 when)
{
    auto control = job (0, with (with (patch, { { "mpeEnabled", "0" } }), { { id, to } }), seconds (when) + 0.3);
    control.events = { note (60, strike, control.numSamples) };
    auto event = control;
    event.parameters.push_back ({ id, from });
    event.changes = { { when, id, to } };

    const auto e = render (event), c = render (control);
    const double over = fig::burstAbove10k (e, (int) when, rate) / fig::burstAbove10k (c, (int) when, rate);
    return { { { "loudest 1 ms above 10 kHz over the same band without the jump", fig::decibels (over), 6.0, "dB" } },
             { { "event", e }, { "control", c } } };
}

// --- Tuning automation -----------------------------------------------------------------------------
// A key not sounding before the change, struck one block after it, sounds at the new tuning; the
// host plays offline without running its message loop, or runs it between blocks as in real time.
struct TuningMove
{
    Settings from;
    juce::String id, value;
    int key;
    double hz;
};

Outcome tuningAfterChange (const TuningMove& m, bool messageLoop)
{
    const juce::int64 change = at (0.2), struck = change + blockSize + 64;
    auto j = job (0, with (cleanModal, with ({ { "decaySec", "3" } }, m.from)), seconds (struck) + 1.5);
    // A second key after the measured one: where the change waits for the message thread, it
    // lands anywhere before or after this one, so two offline renders may differ here.
    j.events = { note (m.key, struck, j.numSamples),
                 note (m.key - 12, struck + (juce::int64) (0.75 * rate), j.numSamples) };
    j.changes = { { change, m.id, m.value } };
    if (messageLoop)
        j.afterEachBlock = [] { vesktest::pumpMessages (2); };

    const auto e = render (j);
    const double cents = vesk::test::centsBetween (fig::strongestPartialHz (e, (int) struck + 480, rate), m.hz);
    Outcome out { { { "pitch of the key struck after the change", cents, 3.0, "cents", true } }, { { "event", e } } };
    if (! messageLoop)
    {
        const auto again = render (j);
        const int differs = vesktest::firstDifference (e, again);
        out.figures.push_back (
            { "first sample where a second offline render differs (-1: none)", (double) differs, -1.0, "", false, 0 });
        out.renders.push_back ({ "second-render", again });
    }
    return out;
}

const TuningMove refHz { {}, "tuningRefHz", "480", 69, 480.0 };
const TuningMove scale19 { {}, "tuningScale", "5", 62, 440.0 * std::pow (2.0, -7.0 / 19.0) };
// Just intonation keeps A4 at 440 Hz; from D, F#4 is 5/4 of D4 = 440 x 2/3 Hz.
const TuningMove rootD { { { "tuningScale", "2" } }, "tuningRoot", "2", 66, 440.0 * 2.0 / 3.0 * 1.25 };

// --- Panic on a frozen patch -----------------------------------------------------------------------
// The output after the controller falls below -100 dBFS within the time it takes with freeze off.
Outcome frozenPanic (int number)
{
    const juce::int64 panic = at (0.3);
    auto control = job (0, with (cleanModal, { { "decaySec", "1" }, { "modalFreeze", "0" } }), 4.0);
    control.events = { note (60, strike, control.numSamples), controller (panic, number) };
    auto event = control;
    event.parameters.push_back ({ "modalFreeze", "1" });

    const auto e = render (event), c = render (control);
    const double fallE = seconds (fig::fallsBelowAt (e, 1e-5) - panic);
    const double fallC = seconds (fig::fallsBelowAt (c, 1e-5) - panic);
    const double last = fig::dbfs (fig::peakOver (e, e.getNumSamples() - 4800, e.getNumSamples()));
    return { { { "seconds to -100 dBFS after the controller, against freeze off (the render's end where it never falls: "
                     + juce::String (last, 1).toStdString() + " dBFS in its last 0.1 s)",
                 fallE, fallC, "s" } },
             { { "event", e }, { "control", c } } };
}

// --- The table ---------------------------------------------------------------------------------------
const std::vector<EventCase>& eventCases()
{
    static const std::vector<EventCase> cases = {
        // A pitch change of a ringing note keeps its level.
        { "WheelRange12Up", [] { return wheelBend (12, 16383); } },
        { "WheelRange12Down", [] { return wheelBend (12, 0); } },
        { "WheelRange24Up", [] { return wheelBend (24, 16383); } },
        { "WheelRange24Down", [] { return wheelBend (24, 0); } },
        { "PitchSemitonesTo24AndBack",
          [] {
              return levelThroughPitchChange ({}, {}, { { bent, "transposeSemis", "24" }, { back, "transposeSemis", "0" } }, 24);
          } },
        { "MpeNoteBend24Up",
          [] {
              return levelThroughPitchChange ({ { "mpeEnabled", "1" } }, { bend (bent, 12288, 2), bend (back, 8192, 2) }, {},
                                              24, 2); // +24 of the 48 semitones of the note's own channel
          } },
        { "Lfo1OnPitchFullDepth",
          [] { return levelThroughPitchChange ({ { "lfo1TargetA", "3" }, { "lfo1DepthA", "0" } }, {},
                                               { { bent, "lfo1DepthA", "1" }, { back, "lfo1DepthA", "0" } }, 0); } },
        { "Program0Decay30Range24DownFor1s",
          [] {
              return peakThroughBend (0, { { "decaySec", "30" }, { "pitchBendRange", "24" } },
                                      { bend (at (0.5), 0), bend (at (1.5), 8192) });
          } },
        { "Program0Bend", [] { return shippedBend (0); } },
        { "Program3Bend", [] { return shippedBend (3); } },
        { "Program8Bend", [] { return shippedBend (8); } },
        { "Program16Bend", [] { return shippedBend (16); } },
        // Bypass fades out and comes back clean.
        { "BypassWhileNotesRing", bypassEdges },
        // No ring without a note.
        { "EveryProgramWithoutANote", everyProgramSilentWithoutANote },
        { "TarafRaisedWithJawariWithoutANote", tarafRaisedWithoutANote },
        // A stage that engages does not tick.
        { "SatDriveFrom0", [] { return stageEngages ({}, "satDrive", "0", "0.6", at (0.5)); } },
        { "DelayDiffuseFrom0To1",
          [] { return stageEngages ({ { "delayMix", "0.5" } }, "delayDiffuse", "0", "1", at (0.75)); } },
        // Tuning automation lands at its block.
        { "TuningRefHzOffline", [] { return tuningAfterChange (refHz, false); } },
        { "TuningScaleOffline", [] { return tuningAfterChange (scale19, false); } },
        { "TuningRootOffline", [] { return tuningAfterChange (rootD, false); } },
        { "TuningRefHzWithMessageLoop", [] { return tuningAfterChange (refHz, true); } },
        { "TuningScaleWithMessageLoop", [] { return tuningAfterChange (scale19, true); } },
        { "TuningRootWithMessageLoop", [] { return tuningAfterChange (rootD, true); } },
        // The host's panic stops a frozen sound.
        { "FrozenAllNotesOff", [] { return frozenPanic (123); } },
        { "FrozenAllSoundOff", [] { return frozenPanic (120); } },
        // Clean today: keep them so.
        { "Steal17", [] { return voiceStealing (17); } },
        { "Steal24", [] { return voiceStealing (24); } },
        { "Steal32", [] { return voiceStealing (32); } },
        { "SameKeyRestrikes", sameKeyRestrikes },
        { "AllNotesOffWhileRinging", [] { return panicEdge (123); } },
        { "AllSoundOffWhileRinging", [] { return panicEdge (120); } },
        { "ArpeggiatorStop", arpeggiatorStop },
    };
    return cases;
}

class EventTable : public ::testing::TestWithParam<size_t>
{
};

TEST_P (EventTable, FigureWithinItsLimit)
{
    const auto& c = eventCases()[GetParam()];
    const juce::File folder (VESK_EVENT_OUTPUT_DIR);
    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, juce::String (c.name) + "-*.wav"))
        stale.deleteFile();

    const auto outcome = c.run();
    bool allHold = true;
    for (const auto& f : outcome.figures)
    {
        const auto text = [&f] (double v) {
            return (f.decimals > 0 ? juce::String (v, f.decimals) : juce::String ((int) v)) + " " + f.unit;
        };
        const juce::String value = text (f.value), limit = (f.eitherSign ? "+-" : "<= ") + text (f.limit);
        std::printf ("[figure] %s: %s: %s (limit %s)%s\n", c.name, f.what.c_str(), value.toRawUTF8(), limit.toRawUTF8(),
                     f.holds() ? "" : " MISSED");
        EXPECT_TRUE (f.holds()) << f.what << ": " << value << ", limit " << limit;
        allHold = allHold && f.holds();
    }
    if (! allHold)
    {
        folder.createDirectory();
        for (const auto& [label, audio] : outcome.renders)
        {
            const auto file = folder.getChildFile (juce::String (c.name) + "-" + label + ".wav");
            EXPECT_TRUE (veskhost::writeWav (file, audio, rate)) << file.getFullPathName();
            std::printf ("[wav] %s\n", file.getFullPathName().toRawUTF8());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Events, EventTable, ::testing::Range ((size_t) 0, eventCases().size()),
                          [] (const ::testing::TestParamInfo<size_t>& row) {
                              return std::string (eventCases()[row.param].name);
                          });
} // namespace
