#include "MixPair.h"
#include "RenderedAudio.h"

// The shared resonators and the string, each turned up against the same render with it down.
namespace
{
using vesktest::lineAt;
using vesktest::mixOnset;
using vesktest::mixRate;
using vesktest::noteHz;
using vesktest::ratioOf;
using vesktest::RenderPair;

constexpr int window = 16384; // from the onset: a third of a second of the sounding note

double line (const veskhost::RenderResult& r, double hz, int begin = mixOnset, int length = window)
{
    return lineAt (r.audio, hz, begin, begin + length, mixRate);
}

double band (const veskhost::RenderResult& r, double lo, double hi, int begin = mixOnset, int length = window)
{
    return vesktest::bandEnergy (r.audio, lo, hi, begin, length, mixRate);
}

// Left energy over right energy while the note sounds.
double leftness (const veskhost::RenderResult& r)
{
    return ratioOf (vesktest::channelEnergy (r.audio, mixOnset, mixOnset + window, 0),
                    vesktest::channelEnergy (r.audio, mixOnset, mixOnset + window, 1));
}

double sideOverMid (const veskhost::RenderResult& r)
{
    return ratioOf (vesktest::energyOf (vesktest::midOrSide (r.audio, mixOnset, mixOnset + window, -1)),
                    vesktest::energyOf (vesktest::midOrSide (r.audio, mixOnset, mixOnset + window, 1)));
}

// The steel tongue drum has no partial at 5 f0: a line there is the string's.
const double a3 = noteHz (57);
} // namespace

TEST (ResonatorMixes, EachUnitTurnedUpChangesTheSoundAsItShould)
{
    const vesktest::MixCase cases[] = {
        { "the shell mix brings in the shell's high modes, above every partial of a low note",
          // At shell size 0.36 the high modes start near 2.37 kHz; note 48's top partial is at 2.08 kHz.
          { { "shellSize", "0.36" } }, "shellMix", "0", "1", 48, 100, 24000, 48000,
          [] (const RenderPair& r) {
              EXPECT_GT (ratioOf (band (r.on, 2300, 4000), band (r.off, 2300, 4000)), 100.0);
              EXPECT_NEAR (ratioOf (band (r.on, 20, 2200), band (r.off, 20, 2200)), 1.0, 0.2);
          } },
        { "body air lifts the note that the cavity is tuned to",
          { { "cavityFreq", "98" } }, "bodyAir", "0", "1", 43, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_GT (ratioOf (line (r.on, noteHz (43)), line (r.off, noteHz (43))), 1.6); } },
        { "body air lifts a note two octaves under the cavity much less",
          { { "cavityFreq", "392" } }, "bodyAir", "0", "1", 43, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_LT (ratioOf (line (r.on, noteHz (43)), line (r.off, noteHz (43))), 1.3); } },
        { "without body air the cavity's tuning changes nothing",
          { { "bodyAir", "0" } }, "cavityFreq", "98", "392", 43, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_TRUE (vesktest::bitIdentical (r.on.audio, r.off.audio)); } },
        { "the sheen lifts the 3.4 kHz region against the fundamental",
          // Mode 10 of the steelpan (7.96 f0) of A4 lies at 3.5 kHz.
          {}, "radiationSheen", "0", "1", 69, 100, 24000, 48000,
          [] (const RenderPair& r) {
              EXPECT_GT (ratioOf (line (r.on, 7.96 * 440.0) / line (r.on, 440.0),
                                  line (r.off, 7.96 * 440.0) / line (r.off, 440.0)),
                         2.0);
          } },
        { "low body lifts the fundamental of a low note against its upper partials",
          {}, "subBody", "0", "1", 43, 100, 24000, 48000,
          [] (const RenderPair& r) {
              const double f = noteHz (43);
              EXPECT_GT (ratioOf (line (r.on, f) / line (r.on, 7.96 * f), line (r.off, f) / line (r.off, 7.96 * f)), 1.5);
          } },
        { "stereo width opens the image and leans an A to the left",
          // Pitch classes sit on the circle of fifths, A furthest to the left.
          {}, "stereoSpread", "0", "1", 69, 100, 24000, 48000,
          [] (const RenderPair& r) {
              EXPECT_LT (sideOverMid (r.off), 0.02);
              EXPECT_GT (sideOverMid (r.on), 10.0 * sideOverMid (r.off));
              EXPECT_NEAR (leftness (r.off), 1.0, 0.05);
              EXPECT_GT (leftness (r.on), 1.15);
          } },
        { "the string adds its harmonic line at the note's pitch, plucked at the onset",
          { { "profile", "3" } }, "stringMix", "0", "1", 57, 100, 24000, 48000,
          [] (const RenderPair& r) {
              EXPECT_GT (ratioOf (line (r.on, 5.0 * a3), line (r.off, 5.0 * a3)), 10.0);
              // A pluck: strongest in the first 43 ms, decayed a third of a second later.
              EXPECT_GT (ratioOf (line (r.on, 5.0 * a3, mixOnset, 2048), line (r.on, 5.0 * a3, mixOnset + 14400, 2048)), 4.0);
          } },
        { "the jawari bridge buzzes: the string's upper harmonics rise",
          { { "profile", "3" }, { "stringMix", "1" } }, "stringJawari", "0", "1", 57, 100, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_GT (ratioOf (band (r.on, 8.0 * a3, 8000.0), band (r.off, 8.0 * a3, 8000.0)), 20.0); } },
        { "the taraf strings ring on at their tuned pitches after the note is released",
          // Tuned around root C: the string on E4 is no partial of the C3 that excites it.
          { { "releaseSec", "0.05" } }, "tarafMix", "0", "1", 48, 110, 4800, 48000,
          [] (const RenderPair& r) {
              const int after = mixOnset + 4800 + 9600; // the voice is gone 0.2 s after its note-off
              EXPECT_GT (ratioOf (vesktest::channelEnergy (r.on.audio, after, 48000), vesktest::channelEnergy (r.off.audio, after, 48000)), 1000.0);
              EXPECT_GT (ratioOf (line (r.on, noteHz (64), after), line (r.off, noteHz (64), after)), 100.0);
          } },
        { "sympathy drives the shell's lowest mode harder",
          // Shell size 0.36 puts the lowest shell mode at 105 Hz, far from the partials of C4.
          { { "resDensity", "0.9" }, { "shellSize", "0.36" } }, "sympathy", "0", "1.2", 60, 127, 24000, 48000,
          [] (const RenderPair& r) { EXPECT_GT (ratioOf (line (r.on, 105.0, mixOnset, 32768), line (r.off, 105.0, mixOnset, 32768)), 2.0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.check (vesktest::renderPair (c));
    }
}

TEST (ResonatorMixes, TheTarafStringsStayAtRestWithoutANote)
{
    // The bridge buzzes only on a moving string: raising the strings with the bridge on, and no
    // note played, leaves the output silent.
    for (const char* jawari : { "0.3", "0.8", "1" })
    {
        SCOPED_TRACE (juce::String ("Jawari Bridge ") + jawari);
        veskhost::RenderJob job;
        job.sampleRate = mixRate;
        job.numSamples = 96000;
        job.parameters = { { "stringJawari", jawari }, { "tarafMix", "0" } };
        job.changes = { { 4800, "tarafMix", "0.7" } };
        const auto r = vesktest::renderFinite (job);
        EXPECT_LT (r.peak, 1e-6f) << "peak " << juce::Decibels::gainToDecibels (r.peak, -300.0f) << " dBFS";
    }
}
