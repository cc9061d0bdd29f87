/*
 * Builds the constant table of factory presets as data alone: each row holds a name, a category,
 * two integer selectors, pointers to replacement arrays and a list of parameter/value pairs.
 * Helper constants turn enum choices into the doubles that the pairs store, and the sixteen-entry
 * arrays above the table are what the rows point to. A row is a set of differences, so an entry it
 * leaves out, or an array pointer left null, falls back to the default record, and a change to
 * that record reaches each preset that relies on it. Row position is the preset number, which the
 * array names and row comments repeat.
 */
#include "presets/FactoryPresetDesign.h"

#include "engine/patch/Enumerations.h"
#include "engine/patch/ParameterTable.h"

// The factory bank as designed: every preset is the default patch record with the values listed
// here, in the parameters' own units (choices as indices, switches 1 = on). The row gives the
// name, category, tuning scale and profile; the own-data pointers replace the default arrays
// (LFO 1 curve, LFO 2 curve, additive levels, step velocities, step ratchets).

namespace vesk
{

namespace
{
namespace P = ParamIndex;
using C = PresetCategory;

// A choice's index as the plain value a preset sets.
template <typename Choice>
constexpr double choice (Choice c)
{
    // The cast through int makes the enumerator's index explicit before it becomes a double, and a
    // double holds a 32-bit int exactly, so no rounding can turn one choice into its neighbour.
    // Because rows name the enumerator rather than a number, they follow along when the enum is
    // reordered. The scale and profile columns of the table are plain integers and get no such
    // help: reordering what they index means editing the rows by hand.
    return (double) static_cast<int> (c);
}

namespace target
{
using T = ModulationTarget;
// Several of these names also exist as parameters, so the prefix carries the meaning: in {
// P::lfo1TargetA, target::brightness } the first item is a layout position and the second an index
// into ModulationTarget, while { P::brightness, 0.82 } sets the parameter itself. A target is
// normally listed next to its depth, as in { P::atTarget, target::pitch }, { P::atDepth, 0.14 }.
// The same constants serve both LFOs, atTarget, mwTarget and rndModTarget, as these all choose
// from one enum.
constexpr double dispersion = choice (T::Dispersion), brightness = choice (T::Brightness), pitch = choice (T::Pitch),
                 modalFm = choice (T::ModalFm), spectralComb = choice (T::SpectralComb), decay = choice (T::Decay),
                 modeDetune = choice (T::ModeDetune), orbit3D = choice (T::Orbit3D), wavefold = choice (T::Wavefold),
                 grainPitch = choice (T::GrainPitch), additiveMix = choice (T::AdditiveMix),
                 satDrive = choice (T::SatDrive), delayMix = choice (T::DelayMix), spaceMix = choice (T::SpaceMix),
                 grainInject = choice (T::GrainInject), stringMix = choice (T::StringMix),
                 jawariBuzz = choice (T::JawariBuzz), tarafMix = choice (T::TarafMix);
}

namespace shape
{
// Choosing draw makes the drawn curve matter, so a row that sets it for an LFO also supplies the
// curve for that same LFO: preset 28 pairs lfo1Shape with curve28 in the first own-data slot, and
// preset 60 pairs lfo2Shape with curve60 in the second. With the curve in the wrong slot the drawn
// LFO would play the default record's curve. A row that lists no shape, such as 30, keeps the
// shape of the default record.
constexpr double triangle = choice (LfoShape::Triangle), saw = choice (LfoShape::Saw),
                 sampleHold = choice (LfoShape::SampleHold), chaos = choice (LfoShape::Chaos),
                 draw = choice (LfoShape::Draw);
}

namespace arpMode
{
// These values take effect together with arpEnabled, and the other arp entries tune the chosen
// mode: preset 86 picks strumUp and adds an arpStrumMs of 22, while 84 picks panRoll over two
// octaves. Rows that enable the arpeggiator without naming a mode, such as 88, 93, 95 and 97, take
// the mode of the default record, so a new default there would change how those presets play.
constexpr double up = choice (ArpMode::Up), upDown = choice (ArpMode::UpDown), converge = choice (ArpMode::Converge),
                 order = choice (ArpMode::Order), random = choice (ArpMode::Random), panRoll = choice (ArpMode::PanRoll),
                 strumUp = choice (ArpMode::StrumUp);
}

namespace division
{
// The division and arpBpm set the step length, and several rows choose delayTimeMs to match it. In
// preset 95 a dotted eighth at 96 beats a minute lasts 60000 / 96 * 0.75 = 468.75 ms, and the
// delay is 468.5. In preset 89 a plain eighth at 89 lasts about 337 ms, which is its delay time.
// The delay is stored in milliseconds, so a new tempo in the row needs a new delay time as well.
// Rows described as sixteenths, such as 85, list no arpDiv and rest on the default.
constexpr double quarter = choice (ArpDivision::Quarter), eighth = choice (ArpDivision::Eighth),
                 eighthDotted = choice (ArpDivision::EighthDotted), eighthTriplet = choice (ArpDivision::EighthTriplet),
                 sixteenth = choice (ArpDivision::Sixteenth);
}

// Switch parameters share the double-valued override list with all others, so a switch is stored
// as a number. It is used for lfo1OneShot and arpEnabled. There is no matching constant for off: a
// switch that a row does not mention keeps the state of the default record, which means that a
// preset relying on a switch being off depends on that record.
constexpr double on = 1.0;

// Own data, named by preset number.
constexpr float additive21[16] = { 1.4f, 0.2f, 0.9f, 0.1f, 0.6f, 0.05f, 0.4f, 0.0f,
                                   0.3f, 0.0f, 0.2f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f };
// Entry i is the level of partial i + 1, so the weight lies on the odd partials: 2.0, 0.5, 0.3,
// 0.1 and 0.05 for partials 1, 3, 5, 7 and 9, with 0.1 on the second as the one even partial. The
// 2.0 is the top of the 0 to 2 range that the saved additive levels declare. Keep all sixteen
// entries written out: a forgotten one would shift those after it and be filled up with a 0 at the
// end without a compile error.
constexpr float additive22[16] = { 2.0f, 0.1f, 0.5f, 0.0f, 0.3f, 0.0f, 0.1f, 0.0f,
                                   0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
// The first two partials lead with 1.5 and 1.1, and from the third on each even partial is
// stronger than the odd one before it: 0.4 then 0.7, 0.2 then 0.4, 0.1 then 0.3. The twelfth
// partial, at 0.1, is the last that sounds. Preset 23 mixes these levels in at 0.42 and then moves
// the FM and the comb over them with its first LFO, so the levels set the colour from which that
// movement starts.
constexpr float additive23[16] = { 1.5f, 1.1f, 0.4f, 0.7f, 0.2f, 0.4f, 0.1f, 0.3f,
                                   0.1f, 0.2f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f };
// The odd partials form a slow fall of 1.2, 1.1, 0.9, 0.7, 0.5, 0.4, 0.3, 0.2, and the even ones
// run below them from 0.9 down to 0.1. No entry is 0, so the series reaches the sixteenth partial,
// which suits the bright, stiff sound the row describes. Preset 24 takes only 0.3 of it through
// additiveMix and has a stringMix of 0.55 beside it, so a change here alters the tone less than
// the same change would in a row with a high mix.
constexpr float additive24[16] = { 1.2f, 0.9f, 1.1f, 0.6f, 0.9f, 0.4f, 0.7f, 0.3f,
                                   0.5f, 0.2f, 0.4f, 0.1f, 0.3f, 0.1f, 0.2f, 0.1f };
// A plain fall from 1.6 to 0.02 over thirteen partials, each weaker than the one before, followed
// by three silent ones. Preset 27 adds it with an additiveMix of 0.25 below a stringMix of 0.82,
// and the row also sets a satDrive of 0.55. Saturation creates overtones of its own, so the upper
// partials can stay this low; judge a change to them with the drive in place and not on the clean
// levels.
constexpr float additive27[16] = { 1.6f, 1.0f, 0.8f, 0.5f, 0.4f, 0.3f, 0.2f, 0.15f,
                                   0.1f, 0.08f, 0.05f, 0.03f, 0.02f, 0.0f, 0.0f, 0.0f };
// A bounce that ends at 0, so the one-shot pitch envelope leaves the note in tune.
constexpr float curve28[16] = { 1.0f, 0.0f, 0.7f, 0.05f, 0.5f, 0.08f, 0.35f, 0.1f,
                                0.25f, 0.08f, 0.16f, 0.06f, 0.1f, 0.04f, 0.02f, 0.0f };
// Three humps give the vowel-like shape: the second partial at 1.6, the seventh at 0.9 and the
// eleventh at 0.3, with dips to 0.3 at the fifth and 0.15 at the tenth. The position of the humps
// matters more than the exact levels, since moving a peak by one partial changes the vowel. Preset
// 31 uses an additiveMix of 0.7, so the humps are plainly heard, and its first LFO moves the comb
// across them.
constexpr float additive31[16] = { 1.3f, 1.6f, 1.2f, 0.5f, 0.3f, 0.6f, 0.9f, 0.4f,
                                   0.2f, 0.15f, 0.3f, 0.2f, 0.1f, 0.05f, 0.05f, 0.0f };
// A steady fall with a strong first partial: 1.5 against 0.8 for the second, then down to 0.01 at
// the thirteenth and silence after it. From the ninth partial on the levels are 0.05 or less, so
// the top adds little. It agrees with the other dark settings of preset 33, a brightness of 0.5,
// an hfDamping of 0.48 and a spaceHiDamp of 0.6; raising the upper levels alone would work against
// those.
constexpr float additive33[16] = { 1.5f, 0.8f, 0.6f, 0.4f, 0.3f, 0.2f, 0.15f, 0.1f,
                                   0.05f, 0.04f, 0.03f, 0.02f, 0.01f, 0.0f, 0.0f, 0.0f };
// The first partial is held at 0.6, a third of the second at 1.8, so the peaks shape the sound and
// not the fundamental. They sit at partial 2 with 1.8, partial 7 with 1.4 and partial 12 with 0.6,
// five partials apart, with dips to 0.2 and 0.1 between them. Compared with additive31 the second
// and third humps are stronger. Preset 34 mixes this in at 0.8 and lets its first LFO and pressure
// move the comb over it.
constexpr float additive34[16] = { 0.6f, 1.8f, 1.2f, 0.3f, 0.2f, 0.9f, 1.4f, 0.5f,
                                   0.2f, 0.1f, 0.4f, 0.6f, 0.2f, 0.1f, 0.0f, 0.0f };
// Every third partial stands out: the first and fourth at 1.2, the seventh at 0.8, the tenth at
// 0.5 and the thirteenth at 0.3, each above its neighbours. No entry is 0, so the series stays
// open to the top, where the last three partials rest at 0.1. In preset 35 it enters with an
// additiveMix of 0.4 beside a bowDrive of 0.6, so the pattern colours a sustained tone, where such
// peaks can be heard for longer than in a short strike.
constexpr float additive35[16] = { 1.2f, 1.0f, 0.8f, 1.2f, 0.6f, 0.4f, 0.8f, 0.3f,
                                   0.2f, 0.5f, 0.2f, 0.1f, 0.3f, 0.1f, 0.1f, 0.1f };
// The odd partials carry the tone with 1.8, 1.1, 0.7, 0.4, 0.2, 0.1 and 0.05, while each even one
// is at most about a third of the odd one before it, for example 0.6 against 1.8. The even
// partials stop after the eighth and the odd ones after the thirteenth. Preset 38 sets a wavefold
// of 0.42 and moves it with an LFO and the wheel. A folder adds overtones by itself, so a sparse
// series leaves space for them.
constexpr float additive38[16] = { 1.8f, 0.6f, 1.1f, 0.3f, 0.7f, 0.2f, 0.4f, 0.1f,
                                   0.2f, 0.0f, 0.1f, 0.0f, 0.05f, 0.0f, 0.0f, 0.0f };
// A gentle zigzag: up to the eleventh partial each odd one is a little above the even one before
// it, as 1.0 after 0.9 and 0.7 after 0.5, while the whole falls from 1.4 to 0.05. The last three
// partials are level at 0.05 rather than 0. Preset 39 blends it in at only 0.3 and its row relies
// on reverseSwell, grains and a reversed delay, so this series is a tint on the sound and not its
// main source.
constexpr float additive39[16] = { 1.4f, 0.9f, 1.0f, 0.5f, 0.7f, 0.3f, 0.4f, 0.2f,
                                   0.3f, 0.1f, 0.2f, 0.1f, 0.1f, 0.05f, 0.05f, 0.05f };
constexpr float additive51[16] = { 2.0f, 1.2f, 0.6f, 0.3f, 0.15f, 0.08f, 0.04f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
// The energy sits in the first two partials, 2.0 and 1.65, after which the series drops steeply:
// 0.65, 0.18, 0.08, 0.04, 0.02 and then nothing. The second partial is at 82.5 percent of the
// first, so the note keeps a clear octave even where the lowest partial is hard to hear. Preset 52
// uses an additiveMix of 0.88, the highest in the bank, so small changes to these first three
// numbers are heard more directly than in other rows.
constexpr float additive52[16] = { 2.0f, 1.65f, 0.65f, 0.18f, 0.08f, 0.04f, 0.02f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
// Each level is 2 divided by the partial's number, rounded to two decimals: 2 / 3 gives 0.67, 2 /
// 7 gives 0.29 and 2 / 16 = 0.125 is written as 0.12. This is the 1 / n series of a sawtooth,
// scaled so that the first partial uses the full 2.0 allowed for the saved levels. To make it
// louder use additiveMix or the output gain, since a larger first entry would leave the range. Its
// full set of partials gives the swept comb of preset 54 something to cut at each position.
constexpr float additive54[16] = { 2.0f, 1.0f, 0.67f, 0.5f, 0.4f, 0.33f, 0.29f, 0.25f,
                                   0.22f, 0.2f, 0.18f, 0.17f, 0.15f, 0.14f, 0.13f, 0.12f };
// Falls at each point, in steps of 0.08 to 0.1 at first and 0.02 to 0.04 near the end, so the
// decay flattens out as a natural one does. Preset 55 plays it once per note through the first LFO
// and sends it to the FM with depth 0.5 and to the brightness with depth 0.2, so both fade
// together. Unlike curve28 it ends at 0.02 and not at 0, which is harmless here because pitch is
// not among its targets.
constexpr float curve55[16] = { 1.0f, 0.92f, 0.82f, 0.72f, 0.62f, 0.54f, 0.46f, 0.38f,
                                0.31f, 0.25f, 0.2f, 0.15f, 0.11f, 0.07f, 0.04f, 0.02f };
// After 2.0, 1.5 and 1.0 each level is about 0.7 times the previous one, 0.7, 0.5, 0.35, 0.25, and
// the series ends with 0.05 at the tenth partial. The strong low partials are the ones that beat
// audibly in preset 56, whose doubletSplit is 1.5 and whose first LFO moves the detune. More top
// would blur that beating, and the row already sets a satDrive of 0.5, which adds overtones of its
// own.
constexpr float additive56[16] = { 2.0f, 1.5f, 1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f,
                                   0.1f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
// After the first two partials the series goes in pairs where the even partial is 0.1 above the
// odd one before it: 0.9 and 1.0, 0.7 and 0.8, 0.5 and 0.6, down to 0.1 and 0.2. So the level
// sinks slowly while the even partials stay in front, and all sixteen sound. The levels add up to
// 9.7, far more than a steep series such as additive52 with 4.62, which is one thing to keep in
// mind for the row's output gain of -5.9.
constexpr float additive57[16] = { 1.6f, 1.2f, 0.9f, 1.0f, 0.7f, 0.8f, 0.5f, 0.6f,
                                   0.4f, 0.5f, 0.3f, 0.4f, 0.2f, 0.3f, 0.1f, 0.2f };
// Values come in equal pairs so that each step is held over two points: 0.5, 0.79, 0.5, 0.92,
// 0.25, 0.65, 0.5. The last pair is split into 1.0 and 0.75, which gives a quicker jump just
// before the curve starts over. Preset 59 sends it to the pitch with depth 0.58 and to the comb
// with depth 0.75, so a change to one point moves the melody and the filter colour at the same
// time. The value 0.5 returns four times and acts as the home step.
constexpr float curve59[16] = { 0.5f, 0.5f, 0.79f, 0.79f, 0.5f, 0.5f, 0.92f, 0.92f,
                                0.25f, 0.25f, 0.65f, 0.65f, 0.5f, 0.5f, 1.0f, 0.75f };
// The odd partials are strong, from 1.2 over a peak of 1.4 at the third down to 0.5 at the
// fifteenth, and the even ones are held at 0.1 or 0.2. The third and fifth both lie above the
// first, so the tone is hollow and leans upwards. Preset 59 carries three things in its own data,
// and the order matters: curve59 first, a null for the second LFO curve, then these levels.
// Without the null this array would be taken as a curve.
constexpr float additive59[16] = { 1.2f, 0.2f, 1.4f, 0.1f, 1.3f, 0.2f, 1.1f, 0.1f,
                                   0.9f, 0.1f, 0.8f, 0.1f, 0.6f, 0.1f, 0.5f, 0.1f };
// The points are Fibonacci numbers divided by 100: 8, 13, 21, 34, 55, 89 on the way up and 55 down
// to 1 on the way back, so neighbours differ by a factor close to 1.618. The peak is at the
// seventh point, which makes the rise shorter than the fall. It starts at 0 and ends at 0.01, so
// there is almost no jump when the curve starts again. Preset 60 puts it in the second slot,
// because there the first LFO runs on the chaos shape.
constexpr float curve60[16] = { 0.0f, 0.08f, 0.13f, 0.21f, 0.34f, 0.55f, 0.89f, 0.55f,
                                0.34f, 0.21f, 0.13f, 0.08f, 0.05f, 0.03f, 0.02f, 0.01f };
// Deliberately uneven: 1.5, 1.2, 1.4, 0.9 and 0.7 stand at partials 1, 3, 6, 10 and 13, with
// levels as low as 0.05 between them. No simple rule links the entries, so an edit can be judged
// by ear alone. Preset 62 also stretches the partials with a ratioStretch of 0.45, which moves
// them further from a harmonic series, and takes 0.4 of this through additiveMix.
constexpr float additive62[16] = { 1.5f, 0.3f, 1.2f, 0.1f, 0.2f, 1.4f, 0.1f, 0.6f,
                                   0.05f, 0.9f, 0.1f, 0.3f, 0.7f, 0.05f, 0.4f, 0.1f };
// The gate: 1 takes the main modes to the all-zero levels below through the additive mix, 0 opens them.
constexpr float curve63[16] = { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f };
// This array has to exist although it holds nothing but zeros. A null pointer in its place would
// mean the default record's levels, and the closed gate of preset 63 would then let those partials
// sound. Half of the sixteen points of curve63 are at 1 and half at 0, so the sound is shut for as
// long as it is open: 2 points open, 2 shut, 4 open, 2 shut, 2 open, 4 shut. The mix itself rests
// at 0.4 and the LFO moves it with depth 0.8.
constexpr float additive63[16] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
// A staircase of eight stairs, each two points wide and 0.25 high: up from 0 to 1 in five stairs,
// then down over 0.75 and 0.5 to 0.25. It stops at 0.25 rather than 0 on purpose of the repeat:
// the next pass begins with 0, so the step across the seam has the same height as the others. A
// final pair of 0 would hold the bottom stair for twice as long. In preset 65 it drives the comb
// with depth 0.9.
constexpr float curve65[16] = { 0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f,
                                1.0f, 1.0f, 0.75f, 0.75f, 0.5f, 0.5f, 0.25f, 0.25f };
// Levels go down in eight equal pairs, 1.2, 1.0, 0.8 and then by 0.1 per pair to 0.3, so the
// spectrum is full and nearly even with no gaps. That matters because the stepping comb of preset
// 65 needs partials to remove wherever its notches fall; a sparse series would leave some stairs
// without an audible change. The same LFO also moves the additive mix with depth 0.3, from a
// resting value of 0.45, so these levels grow and shrink with the staircase.
constexpr float additive65[16] = { 1.2f, 1.2f, 1.0f, 1.0f, 0.8f, 0.8f, 0.7f, 0.7f,
                                   0.6f, 0.6f, 0.5f, 0.5f, 0.4f, 0.4f, 0.3f, 0.3f };
// The curve waits at 0 for two points, so the struck bell is heard alone first. It then rises in
// an S shape, 0.05, 0.15, 0.3, 0.5, 0.7, 0.85, to 1.0 at the tenth and eleventh points and sinks
// to 0.75. Preset 72 plays it once per note into the string mix with depth 0.9 and the decay with
// depth 1. In contrast to curve28 the end is high, as the held string is the aim here and not a
// return to the start.
constexpr float curve72[16] = { 0.0f, 0.0f, 0.05f, 0.15f, 0.3f, 0.5f, 0.7f, 0.85f,
                                0.95f, 1.0f, 1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f };
constexpr float curve83[16] = { 0.5f, 0.5f, 0.75f, 0.5f, 1.0f, 0.5f, 0.75f, 0.25f,
                                0.5f, 0.5f, 0.75f, 0.5f, 1.0f, 0.75f, 0.5f, 0.25f };
// Steps 1, 3, 5 and so on lie between 0.86 and 0.98 and the steps between them from 0.72 to 0.82,
// so each odd step is louder than each even one, as with a strong and a weak hand. The spread is
// small on purpose of an even roll. The last step is 0.82 instead of about 0.74, which leads into
// the 0.96 of the next pass. Preset 84 hands this over in the fourth own-data slot, after three
// nulls for the curves and additive levels.
constexpr float velocities84[16] = { 0.96f, 0.76f, 0.88f, 0.74f, 0.94f, 0.78f, 0.86f, 0.72f,
                                     0.98f, 0.76f, 0.9f, 0.74f, 0.92f, 0.78f, 0.88f, 0.82f };
// Steps 4, 12 and 16 are struck twice and the others once, which makes 19 strikes in a pass of 16
// steps. All three doubles fall on weak steps of velocities84, at 0.74, 0.74 and 0.82, so they
// decorate the roll without covering its accents. The saved ratchets declare a range from 1 to 3,
// so 1 is the plain step. An entry left out of the list would become 0, which is below that range.
constexpr std::uint8_t ratchets84[16] = { 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2 };
// Groups of four steps go strong, weak, middle, weakest: 0.9, 0.5, 0.7, 0.45. The next groups
// repeat the figure with slightly different levels, so the pattern breathes rather than looping
// every four steps. The final step is 0.55 where the second group has 0.4, a small push into the
// next pass. Nothing goes above 0.9, in keeping with the hand-played sound of preset 85; its
// arpHumanize of 0.3 comes on top of this.
constexpr float velocities85[16] = { 0.9f, 0.5f, 0.7f, 0.45f, 0.85f, 0.5f, 0.65f, 0.4f,
                                     0.9f, 0.5f, 0.7f, 0.45f, 0.8f, 0.5f, 0.6f, 0.55f };
// The doubles are on steps 8 and 15. Step 8 is also the quietest of velocities85, at 0.4, so it
// works as a soft flutter at the middle of the pass, and step 15, at 0.6, prepares the return to
// the first step. The two are seven steps apart and then nine, so they do not divide the pattern
// evenly. If the velocities are moved, move these counts with them, since the two arrays are
// matched by index.
constexpr std::uint8_t ratchets85[16] = { 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1 };
constexpr float velocities86[16] = { 1.0f, 0.6f, 0.6f, 0.9f, 0.6f, 0.6f, 0.95f, 0.6f,
                                     0.6f, 0.9f, 0.6f, 0.6f, 1.0f, 0.65f, 0.65f, 0.9f };
// Steps 6 and 15 are at 0.02, so quiet that they act as gaps in the sequence. They keep their
// place in the pattern, and the steps after them stay where they are. The other steps range from
// 0.5 to 1.0, with the strongest on 1, 5, 9 and 13. Preset 87 plays this with a delay of 381 ms,
// three quarters of a beat at 118 beats a minute, so echoes can fill the gaps; louder values there
// would hide them.
constexpr float velocities87[16] = { 1.0f, 0.6f, 0.8f, 0.5f, 0.95f, 0.02f, 0.7f, 0.6f,
                                     1.0f, 0.55f, 0.8f, 0.5f, 0.9f, 0.6f, 0.02f, 0.75f };
// Both doubles stand beside a gap of velocities87: step 7 follows the near-silent step 6, and step
// 14 comes just before the near-silent step 15. So the extra strike is heard against silence on
// one side. Moving a gap in the velocities without moving the neighbouring 2 would lose this, and
// a 2 on the gap itself would be all but inaudible.
constexpr std::uint8_t ratchets87[16] = { 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1 };
constexpr float velocities88[16] = { 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f,
                                     0.9f, 0.95f, 1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.55f };
// The levels follow the golden ratio: 1.0, 0.62, 0.38 and 0.24 are its successive powers of 0.618,
// rounded, and the last four, 0.89, 0.55, 0.34 and 0.21, are Fibonacci numbers divided by 100,
// which fall by nearly the same factor. Full accents are on steps 1, 5 and 9. Because step 16 is
// the quietest of all, the return to 1.0 at the start of the next pass is the largest jump in the
// pattern.
constexpr float velocities89[16] = { 1.0f, 0.62f, 0.38f, 0.62f, 1.0f, 0.38f, 0.62f, 0.24f,
                                     1.0f, 0.62f, 0.38f, 0.62f, 0.89f, 0.55f, 0.34f, 0.21f };
// Steps 3, 9 and 13 are doubled and steps 6 and 16 tripled, which gives 23 strikes in 16 steps.
// The triples are on quiet steps of velocities89, at 0.38 and 0.21, while two of the doubles fall
// on the strong steps 9 and 13. The 3 is the top of the range the saved ratchets declare. Preset
// 89 runs on eighth triplets at 89 beats a minute, about 225 ms a step, which leaves room for
// three strikes.
constexpr std::uint8_t ratchets89[16] = { 1, 1, 2, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1, 3 };
// The same idea as velocities86, an accent on each third step from 1 to 16, but with the two weak
// steps rising, 0.5 then 0.6, so that they lead to the next accent. Preset 90 uses eighth
// triplets, three steps to a beat, and 16 steps are therefore 5 and a third beats. As the table
// repeats, its accents start one step later against the beat with each pass, and three passes, 48
// steps or 16 beats, bring them together again.
constexpr float velocities90[16] = { 1.0f, 0.5f, 0.6f, 0.9f, 0.5f, 0.6f, 0.95f, 0.5f,
                                     0.6f, 0.9f, 0.5f, 0.6f, 1.0f, 0.55f, 0.65f, 0.85f };
// Steps 7 and 15 are doubled, eight steps apart, which halves the sixteen-step table evenly. The
// velocity accents come each third step, so the two patterns do not coincide: step 7 is an accent
// at 0.95, but step 15 is a rising weak step at 0.65. That is what lets the doubles cut across the
// three-step grouping; placed on steps 7 and 13 they would both only strengthen it.
constexpr std::uint8_t ratchets90[16] = { 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1 };
// Steps 4, 7 and 13 are at 0.02 and serve as the rests the row mentions. Around them the levels
// jump widely, from 0.3 to 1.0, more than in the gentler patterns such as velocities85. Rests are
// written as a very low velocity within this array; there is no separate rest flag among a
// preset's own data. The arpGate of 0.34 in preset 91 also leaves space after each note, so the
// rests read as part of a clipped rhythm.
constexpr float velocities91[16] = { 1.0f, 0.3f, 0.7f, 0.02f, 0.9f, 0.4f, 0.02f, 0.6f,
                                     1.0f, 0.3f, 0.7f, 0.5f, 0.02f, 0.8f, 0.4f, 0.6f };
// Steps 6 and 14 are doubled. Step 6 runs into the rest on step 7, and step 14 comes right out of
// the rest on step 13, so one double closes a phrase and the other opens one. Their velocities are
// 0.4 and 0.8, which makes the first a ghost stroke and the second a clear accent. With the short
// gate and the 0.06 releaseSec of preset 91 the two strikes can stay apart instead of running
// together.
constexpr std::uint8_t ratchets91[16] = { 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1 };
// The levels stay between 0.4 and 0.85, so no strike jumps out of the wash of preset 92. The first
// step of each group of four grows slowly, 0.7, 0.8, 0.75, 0.85, and makes one long wave out of
// the pass. At 70 beats a minute a quarter note lasts about 857 ms and sixteen of them nearly 14
// seconds, so the table is heard as a slow swell and not as a rhythm. The arpGate of 1.1 lets each
// note reach into the next.
constexpr float velocities92[16] = { 0.7f, 0.5f, 0.6f, 0.45f, 0.8f, 0.5f, 0.65f, 0.4f,
                                     0.75f, 0.5f, 0.6f, 0.45f, 0.85f, 0.55f, 0.7f, 0.5f };
// Each group of four starts strong and falls back: 1.0, 0.6, 0.7, 0.5, with later groups starting
// at 0.9, 0.95 and 0.85. In preset 93 these are eighth notes, so a group lasts two beats and the
// whole table two bars of four. The decreasing group starts make the second bar a little softer
// than the first, and the quietest step, 0.45, comes last, so the 1.0 of the next pass arrives as
// a new wave.
constexpr float velocities93[16] = { 1.0f, 0.6f, 0.7f, 0.5f, 0.9f, 0.55f, 0.65f, 0.5f,
                                     0.95f, 0.6f, 0.7f, 0.5f, 0.85f, 0.55f, 0.65f, 0.45f };
// Steps 6 and 12 are near-silent at 0.02 and break the stream into stretches of 5, 5 and 4 steps.
// Each stretch contains values of 0.9 or more except the middle one's lead-in at 0.7 and 0.6, so
// the pulse stays clear although the mode of preset 94 picks its notes at random. The delay time
// of 357 ms is three sixteenths at 126 beats a minute, so echoes fall on the grid and can land in
// the gaps.
constexpr float velocities94[16] = { 1.0f, 0.6f, 0.8f, 0.5f, 0.9f, 0.02f, 0.7f, 0.6f,
                                     1.0f, 0.5f, 0.85f, 0.02f, 0.9f, 0.6f, 0.75f, 0.55f };
// Steps 3, 11 and 16 are doubled and step 8 is tripled, 21 strikes in all. Step 11, at 0.85, comes
// just before the gap on step 12, so its two strikes are left exposed. At 126 beats a minute a
// sixteenth lasts about 119 ms, and three strikes spread evenly over it would be about 40 ms
// apart, shorter than the row's 90 ms grains, so they tend to merge into the cloud.
constexpr std::uint8_t ratchets94[16] = { 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1, 1, 2 };
// Odd steps lie from 0.7 to 0.95 and even ones from 0.5 to 0.6, a simple swing between strong and
// weak. The steps of preset 95 are dotted eighths, so sixteen of them last twelve beats, three
// bars of four, and the accents move against the bar. Its delay is almost exactly one step long,
// 468.5 against 468.75 ms, so an echo of a strong step meets the next weak one. Even steps that
// were too loud would cover those echoes.
constexpr float velocities95[16] = { 0.95f, 0.6f, 0.75f, 0.55f, 0.9f, 0.6f, 0.7f, 0.5f,
                                     0.95f, 0.6f, 0.8f, 0.55f, 0.85f, 0.6f, 0.7f, 0.5f };
// Close to the 2 / n series of additive54 but rounder: 2.0, 0.9, 0.7, 0.45, 0.4, 0.3, and from the
// eighth partial on nearly in equal pairs, 0.2 and 0.2, 0.15 and 0.15, down to 0.05. The levels
// never rise and never reach 0, so the comb of preset 96, resting at 0.55 and moved by the first
// LFO, has partials to work on over the whole series. The upper ones are lower than in additive54,
// and the row adds a satDrive of 0.62.
constexpr float additive96[16] = { 2.0f, 0.9f, 0.7f, 0.45f, 0.4f, 0.3f, 0.28f, 0.2f,
                                   0.2f, 0.15f, 0.15f, 0.1f, 0.1f, 0.08f, 0.08f, 0.05f };
// Steps 6 and 12 are gaps at 0.02, and step 5 just before the first gap is a full 1.0, which makes
// the stop abrupt. Steps 8 and 9 follow with 0.9 and 1.0, an accent pushed ahead of the strong
// one. Preset 96 fills the third, fourth and fifth own-data slots, so its row starts with two
// nulls for the LFO curves; levels, velocities and ratchets must keep that order, as levels and
// velocities are both pointers to float.
constexpr float velocities96[16] = { 1.0f, 0.5f, 0.8f, 0.6f, 1.0f, 0.02f, 0.7f, 0.9f,
                                     1.0f, 0.5f, 0.8f, 0.02f, 0.95f, 0.6f, 0.85f, 0.7f };
// Steps 4 and 11 are doubled and step 16 is tripled, so a pass has 20 strikes and its densest
// point is the last step, as a fill into the next one. Step 11 also leads into the gap on step 12.
// At 128 beats a minute a sixteenth is about 117 ms, which gives roughly 39 ms for each of three
// evenly spread strikes; the short arpGate of 0.36 and the releaseSec of 0.1 help to keep them
// apart.
constexpr std::uint8_t ratchets96[16] = { 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3 };
// The figure 1.0, 0.7, 0.85, 0.7 is played three times unchanged, and the fourth group lifts its
// last three steps to 0.75, 0.9 and 0.8 as a turn into the next pass. The steady repetition is
// what makes preset 97 pulse, so variation belongs in the last group if anywhere. The steps are
// eighths, so each figure covers two beats and the lift comes at the end of the second bar.
constexpr float velocities97[16] = { 1.0f, 0.7f, 0.85f, 0.7f, 1.0f, 0.7f, 0.85f, 0.7f,
                                     1.0f, 0.7f, 0.85f, 0.7f, 1.0f, 0.75f, 0.9f, 0.8f };
// Full jumps between 0 and 1 with a few values of 0.25, 0.5 and 0.75 between them. Six of the
// points are 0, and they separate the spikes, while the pairs of equal neighbours, 1.0 and 1.0,
// 0.5 and 0.5, hold for a moment. The last and first points are both 1.0, so the seam adds another
// held value. In preset 98 the second LFO sends it to the comb with depth 0.6 and to the pitch
// with a mere 0.1, because jumps of this size are heard far more strongly in pitch.
constexpr float curve98[16] = { 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 1.0f, 0.0f, 0.25f,
                                0.75f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f };
// Steps 4, 8 and 14 are gaps at 0.02. The rest lie between 0.5 and 1.0, and full level comes on
// steps 1, 7 and 13, six steps apart, which pulls against the count of four. The end of the pass
// is loud, 0.85 and 0.95, and runs straight into the 1.0 of step 1. Read this array together with
// the counts below: the steps with the highest counts, 7 and 16, have velocities of 1.0 and 0.95,
// so the bursts are also the accents.
constexpr float velocities98[16] = { 1.0f, 0.6f, 0.9f, 0.02f, 0.8f, 0.7f, 1.0f, 0.02f,
                                     0.9f, 0.5f, 0.8f, 0.6f, 1.0f, 0.02f, 0.85f, 0.95f };
// Two counts of 4: the lane plays them as 3.
constexpr std::uint8_t ratchets98[16] = { 1, 3, 1, 2, 1, 1, 4, 1, 2, 1, 1, 3, 1, 1, 2, 4 };
// The gaps at 0.02 are on steps 6 and 14, eight steps apart, so both halves of the pass break off
// at the same place. This gives the ear a fixed point in preset 99, where the note order is random
// and chaos moves the detune and the orbit. The strongest steps are 1, 5, 9 and 13, at 1.0, 0.9,
// 0.95 and 1.0, the regular count of four.
constexpr float velocities99[16] = { 1.0f, 0.55f, 0.75f, 0.6f, 0.9f, 0.02f, 0.7f, 0.65f,
                                     0.95f, 0.5f, 0.8f, 0.6f, 1.0f, 0.02f, 0.75f, 0.7f };
// Steps 4 and 10 are doubled and step 15 is tripled, 20 strikes in a pass. The triple follows
// directly on the gap at step 14 and so breaks the silence with a burst at velocity 0.75. The
// steps of preset 99 are eighths at 108 beats a minute, about 278 ms each, so even three evenly
// spread strikes are some 93 ms apart and can be heard singly, unlike the faster triples of
// presets 94 and 96.
constexpr std::uint8_t ratchets99[16] = { 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1 };
} // namespace

// The index is the preset number, so inserting or swapping rows renumbers presets. Override slots
// that a row does not fill keep the member default, param -1, which is no layout position and so
// marks them as unused; more than 64 pairs in a row do not compile. Fewer than 100 rows would
// compile and leave entries with a null name. Own-data pointers refer to the constant arrays
// above, which live as long as the program. They carry no length, so each must point to sixteen
// entries, and { curve28 } fills the first slot while the others stay null.
const PresetDesign factoryPresetDesigns[100] = {
    // 0: the classic lead pan
    { "Steel Drum (Classic)", C::AcousticDrums, 0, 0, {},
      { { P::detune2, 0.02 }, { P::detune3, -0.02 }, { P::doubletSplit, 0.52 }, { P::brightness, 0.82 },
        { P::bloomQuad, 0.82 }, { P::pitchGlide, 0.22 }, { P::nonlinearDrive, 0.72 }, { P::decaySec, 3.2 },
        { P::hfDamping, 0.28 }, { P::malletHardness, 0.56 }, { P::malletMass, 0.16 }, { P::strikePos, 0.26 },
        { P::malletNoise, 0.02 }, { P::velocitySens, 0.84 }, { P::humanize, 0.45 }, { P::sympathy, 0.55 },
        { P::shellSize, 0.36 }, { P::shellMix, 0.34 }, { P::bodyAir, 0.18 }, { P::radiationSheen, 0.78 } } },

    // 1: harder sticks, more bloom and sheen
    { "Steel Drum (Bright)", C::AcousticDrums, 0, 0, {},
      { { P::detune2, 0.03 }, { P::detune3, -0.02 }, { P::doubletSplit, 0.68 }, { P::brightness, 0.94 },
        { P::bloomQuad, 0.96 }, { P::pitchGlide, 0.25 }, { P::curvature, 0.7 }, { P::nonlinearDrive, 0.82 },
        { P::decaySec, 3.4 }, { P::hfDamping, 0.2 }, { P::malletHardness, 0.66 }, { P::malletMass, 0.12 },
        { P::strikePos, 0.3 }, { P::malletNoise, 0.03 }, { P::velocitySens, 0.86 }, { P::humanize, 0.48 },
        { P::stereoSpread, 0.7 }, { P::resDensity, 0.78 }, { P::sympathy, 0.68 }, { P::shellSize, 0.32 },
        { P::shellMix, 0.4 }, { P::cavityFreq, 260 }, { P::bodyAir, 0.14 }, { P::radiationSheen, 0.92 },
        { P::outputGainDb, -0.5 } } },

    // 2: long ring, every sympathetic voice awake
    { "Steel Drum (Super Resonant)", C::AcousticDrums, 0, 0, {},
      { { P::ratioStretch, 0.01 }, { P::detune2, 0.06 }, { P::detune3, -0.05 }, { P::doubletSplit, 0.95 },
        { P::brightness, 0.94 }, { P::bloomQuad, 0.9 }, { P::pitchGlide, 0.32 }, { P::curvature, 0.75 },
        { P::nonlinearDrive, 0.8 }, { P::decaySec, 11 }, { P::hfDamping, 0.12 }, { P::malletHardness, 0.72 },
        { P::malletMass, 0.1 }, { P::strikePos, 0.32 }, { P::malletNoise, 0.03 }, { P::velocitySens, 0.88 },
        { P::stereoSpread, 0.85 }, { P::resDensity, 1 }, { P::sympathy, 1.75 }, { P::shellMix, 0.52 },
        { P::bodyAir, 0.2 }, { P::radiationSheen, 0.85 }, { P::outputGainDb, -2 } } },

    // 3: a lower, warmer pan of the 1:2:2:3 family, softer sticks
    { "Steelpan Double Second", C::AcousticDrums, 0, 1, {},
      { { P::detune2, 0.015 }, { P::detune3, -0.01 }, { P::doubletSplit, 0.6 }, { P::brightness, 0.78 },
        { P::bloomQuad, 0.7 }, { P::pitchGlide, 0.2 }, { P::nonlinearDrive, 0.66 }, { P::decaySec, 3.8 },
        { P::hfDamping, 0.3 }, { P::malletHardness, 0.56 }, { P::malletMass, 0.18 }, { P::strikePos, 0.3 },
        { P::malletNoise, 0.02 }, { P::velocitySens, 0.82 }, { P::humanize, 0.5 }, { P::stereoSpread, 0.72 },
        { P::sympathy, 0.6 }, { P::shellSize, 0.48 }, { P::shellMix, 0.38 }, { P::cavityFreq, 210 },
        { P::bodyAir, 0.22 }, { P::radiationSheen, 0.7 }, { P::spaceMix, 0.16 }, { P::spaceSize, 0.5 },
        { P::spaceDecay, 1.9 }, { P::outputGainDb, 1.1 } } },

    // 4: tongue drum played with rubber mallets: dark, round, woody cavity
    { "Tank Drum (Rubber)", C::AcousticDrums, 0, 3, {},
      { { P::doubletSplit, 0.55 }, { P::brightness, 0.58 }, { P::bloomQuad, 0.3 }, { P::pitchGlide, 0.12 },
        { P::nonlinearDrive, 0.4 }, { P::decaySec, 4.4 }, { P::hfDamping, 0.42 }, { P::malletHardness, 0.36 },
        { P::malletMass, 0.32 }, { P::strikePos, 0.42 }, { P::malletNoise, 0.01 }, { P::velocitySens, 0.75 },
        { P::stereoSpread, 0.6 }, { P::resDensity, 0.5 }, { P::sympathy, 0.4 }, { P::shellSize, 0.6 },
        { P::shellMix, 0.3 }, { P::cavityFreq, 160 }, { P::bodyAir, 0.42 }, { P::radiationSheen, 0.45 },
        { P::spaceMix, 0.2 }, { P::spaceSize, 0.56 }, { P::spaceDecay, 2.4 }, { P::spaceHiDamp, 0.5 },
        { P::outputGainDb, -5.5 } } },

    // 5: long metallic ring with strong bloom, glide and a slow orbit
    { "Space Drum", C::AcousticDrums, 0, 10, {},
      { { P::doubletSplit, 0.78 }, { P::brightness, 0.8 }, { P::bloomQuad, 0.85 }, { P::pitchGlide, 0.42 },
        { P::nonlinearDrive, 0.78 }, { P::decaySec, 6.5 }, { P::hfDamping, 0.22 }, { P::malletHardness, 0.55 },
        { P::malletMass, 0.22 }, { P::stereoSpread, 0.8 }, { P::resDensity, 0.75 }, { P::modalOrbit, 0.35 },
        { P::sympathy, 0.85 }, { P::shellSize, 0.55 }, { P::shellMix, 0.42 }, { P::cavityFreq, 180 },
        { P::bodyAir, 0.28 }, { P::radiationSheen, 0.72 }, { P::spaceMix, 0.28 }, { P::spaceSize, 0.7 },
        { P::spaceDecay, 3.4 }, { P::outputGainDb, -3.8 } } },

    // 6: a bowl struck with a padded stick: very long, beating doublets
    { "Tibetan Singing Bowl", C::AcousticDrums, 0, 13, {},
      { { P::doubletSplit, 0.92 }, { P::brightness, 0.62 }, { P::bloomQuad, 0.4 }, { P::pitchGlide, 0.15 },
        { P::nonlinearDrive, 0.45 }, { P::decaySec, 16 }, { P::hfDamping, 0.26 }, { P::malletHardness, 0.45 },
        { P::malletMass, 0.4 }, { P::strikePos, 0.5 }, { P::malletNoise, 0.01 }, { P::humanize, 0.4 },
        { P::stereoSpread, 0.78 }, { P::resDensity, 0.7 }, { P::sympathy, 0.5 }, { P::shellSize, 0.3 },
        { P::shellMix, 0.18 }, { P::cavityFreq, 120 }, { P::bodyAir, 0.2 }, { P::radiationSheen, 0.5 },
        { P::spaceMix, 0.26 }, { P::spaceSize, 0.66 }, { P::spaceDecay, 4.2 }, { P::spaceLoMidDamp, 0.45 },
        { P::outputGainDb, -3.3 } } },

    // 7: bronze keys over tube resonators, padded mallets, paired-key beating
    { "Gamelan Gender Barung", C::AcousticDrums, 10, 6, {},
      { { P::detune2, 0.01 }, { P::doubletSplit, 0.85 }, { P::brightness, 0.7 }, { P::bloomQuad, 0.45 },
        { P::pitchGlide, 0.18 }, { P::nonlinearDrive, 0.5 }, { P::decaySec, 5.2 }, { P::hfDamping, 0.3 },
        { P::malletHardness, 0.5 }, { P::malletMass, 0.25 }, { P::strikePos, 0.24 }, { P::humanize, 0.5 },
        { P::stereoSpread, 0.7 }, { P::resDensity, 0.6 }, { P::sympathy, 0.7 }, { P::shellSize, 0.38 },
        { P::shellMix, 0.3 }, { P::cavityFreq, 290 }, { P::bodyAir, 0.55 }, { P::radiationSheen, 0.58 },
        { P::spaceMix, 0.22 }, { P::spaceSize, 0.6 }, { P::spaceDecay, 2.6 }, { P::transposeSemis, 12 },
        { P::outputGainDb, -10 } } },

    // 8
    { "Tam-Tam Gong", C::BellsGongsPlates, 0, 4, {},
      { { P::ratioStretch, 0.1 }, { P::detune2, -0.06 }, { P::detune3, 0.12 }, { P::doubletSplit, 0.92 },
        { P::brightness, 0.9 }, { P::bloomQuad, 0.82 }, { P::pitchGlide, 0.52 }, { P::curvature, 0.46 },
        { P::nonlinearDrive, 0.76 }, { P::decaySec, 10.5 }, { P::hfDamping, 0.16 }, { P::malletHardness, 0.34 },
        { P::malletMass, 0.85 }, { P::strikePos, 0.55 }, { P::malletNoise, 0.04 }, { P::velocitySens, 0.9 },
        { P::stereoSpread, 0.88 }, { P::resDensity, 0.92 }, { P::sympathy, 0.78 }, { P::shellSize, 0.88 },
        { P::shellMix, 0.58 }, { P::cavityFreq, 130 }, { P::bodyAir, 0.3 }, { P::radiationSheen, 0.78 },
        { P::outputGainDb, -2 }, { P::spaceMix, 0.3 }, { P::spaceSize, 0.76 }, { P::spaceDecay, 3.8 },
        { P::spaceErBalance, 0.32 } } },

    // 9: a large bell with a metal clapper in a big stone room
    { "Cathedral Bronze Bell", C::BellsGongsPlates, 0, 8, {},
      { { P::doubletSplit, 0.72 }, { P::brightness, 0.7 }, { P::bloomQuad, 0.5 }, { P::pitchGlide, 0.2 },
        { P::nonlinearDrive, 0.6 }, { P::decaySec, 14 }, { P::hfDamping, 0.24 }, { P::malletHardness, 0.7 },
        { P::malletMass, 0.8 }, { P::strikePos, 0.18 }, { P::malletNoise, 0.04 }, { P::stereoSpread, 0.82 },
        { P::resDensity, 0.85 }, { P::clapperMetal, 0.65 }, { P::sympathy, 0.9 }, { P::shellSize, 0.7 },
        { P::shellMix, 0.3 }, { P::cavityFreq, 95 }, { P::bodyAir, 0.18 }, { P::radiationSheen, 0.62 },
        { P::spaceMix, 0.38 }, { P::spaceSize, 0.9 }, { P::spaceDecay, 6.5 }, { P::spacePreDelayMs, 38 },
        { P::spaceErBalance, 0.3 }, { P::spaceLoMidDamp, 0.3 }, { P::outputGainDb, -4.8 } } },

    // 10: chime tubes hit at the top with a hard hammer
    { "Tubular Church Bells", C::BellsGongsPlates, 0, 5, {},
      { { P::doubletSplit, 0.62 }, { P::brightness, 0.82 }, { P::bloomQuad, 0.35 }, { P::pitchGlide, 0.1 },
        { P::nonlinearDrive, 0.45 }, { P::decaySec, 9 }, { P::hfDamping, 0.2 }, { P::malletHardness, 0.78 },
        { P::malletMass, 0.4 }, { P::strikePos, 0.08 }, { P::malletNoise, 0.05 }, { P::stereoSpread, 0.7 },
        { P::resDensity, 0.8 }, { P::sympathy, 0.7 }, { P::shellSize, 0.25 }, { P::shellMix, 0.16 },
        { P::cavityFreq, 330 }, { P::bodyAir, 0.1 }, { P::radiationSheen, 0.78 }, { P::spaceMix, 0.34 },
        { P::spaceSize, 0.84 }, { P::spaceDecay, 5.2 }, { P::spacePreDelayMs, 28 }, { P::outputGainDb, -12.8 } } },

    // 11: bright hammered bronze with strong beating and shimmer
    { "Balinese Gamelan Bronze", C::BellsGongsPlates, 0, 6, {},
      { { P::detune2, 0.02 }, { P::detune3, -0.015 }, { P::doubletSplit, 1.15 }, { P::brightness, 0.86 },
        { P::bloomQuad, 0.6 }, { P::pitchGlide, 0.28 }, { P::nonlinearDrive, 0.68 }, { P::crashShimmer, 0.2 },
        { P::decaySec, 6 }, { P::hfDamping, 0.18 }, { P::malletHardness, 0.74 }, { P::malletMass, 0.2 },
        { P::strikePos, 0.2 }, { P::malletNoise, 0.06 }, { P::stereoSpread, 0.86 }, { P::resDensity, 0.78 },
        { P::sympathy, 0.95 }, { P::shellSize, 0.45 }, { P::shellMix, 0.36 }, { P::cavityFreq, 230 },
        { P::bodyAir, 0.3 }, { P::radiationSheen, 0.8 }, { P::spaceMix, 0.24 }, { P::spaceSize, 0.62 },
        { P::spaceDecay, 2.9 }, { P::outputGainDb, -9.9 } } },

    // 12: a metal plate bowed at its rim: a singing, sustained overtone over a light strike
    { "Circular Chladni Plate", C::BellsGongsPlates, 0, 7, {},
      { { P::ratioStretch, 0.04 }, { P::doubletSplit, 0.7 }, { P::brightness, 0.86 }, { P::bloomQuad, 0.7 },
        { P::pitchGlide, 0.3 }, { P::nonlinearDrive, 0.7 }, { P::crashShimmer, 0.14 }, { P::decaySec, 14 },
        { P::hfDamping, 0.22 }, { P::malletHardness, 0.7 }, { P::malletMass, 0.22 }, { P::strikePos, 0.62 },
        { P::malletNoise, 0.03 }, { P::bowDrive, 1 }, { P::stereoSpread, 0.84 }, { P::resDensity, 0.9 },
        { P::sympathy, 0.6 }, { P::shellSize, 0.55 }, { P::shellMix, 0.3 }, { P::cavityFreq, 150 },
        { P::bodyAir, 0.12 }, { P::radiationSheen, 0.7 }, { P::spaceMix, 0.3 }, { P::spaceSize, 0.72 },
        { P::spaceDecay, 3.6 }, { P::attackMs, 30 }, { P::outputGainDb, -8.5 } } },

    // 13: thumb-plucked tines over a gourd, with a buzzing rattle
    { "African Mbira Buzz", C::StringsSitarHarps, 0, 3, {},
      { { P::brightness, 0.74 }, { P::decaySec, 2.4 }, { P::hfDamping, 0.34 }, { P::malletHardness, 0.7 },
        { P::malletMass, 0.1 }, { P::strikePos, 0.12 }, { P::malletNoise, 0.08 }, { P::velocitySens, 0.86 },
        { P::humanize, 0.6 }, { P::resDensity, 0.55 }, { P::stringMix, 0.5 }, { P::stringDamp, 0.4 },
        { P::stringStiff, 0.3 }, { P::stringJawari, 0.85 }, { P::stringShellCouple, 0.5 }, { P::sympathy, 0.3 },
        { P::shellSize, 0.35 }, { P::shellMix, 0.3 }, { P::cavityFreq, 240 }, { P::bodyAir, 0.6 },
        { P::radiationSheen, 0.55 }, { P::spaceMix, 0.14 }, { P::spaceSize, 0.4 }, { P::spaceDecay, 1.4 },
        { P::outputGainDb, 0.6 } } },

    // 14
    { "Sitar Jawari Classic", C::StringsSitarHarps, 2, 11, {},
      { { P::doubletSplit, 0.28 }, { P::brightness, 0.92 }, { P::decaySec, 3.6 }, { P::hfDamping, 0.18 },
        { P::malletHardness, 0.82 }, { P::malletMass, 0.08 }, { P::strikePos, 0.14 }, { P::malletNoise, 0.04 },
        { P::velocitySens, 0.88 }, { P::humanize, 0.42 }, { P::stereoSpread, 0.72 }, { P::resDensity, 0.82 },
        { P::stringMix, 0.86 }, { P::stringDamp, 0.18 }, { P::stringStiff, 0.26 }, { P::stringJawari, 0.78 },
        { P::stringShellCouple, 0.64 }, { P::shellSize, 0.52 }, { P::shellMix, 0.22 }, { P::cavityFreq, 138 },
        { P::bodyAir, 0.32 }, { P::radiationSheen, 0.84 }, { P::outputGainDb, -2 }, { P::atTarget, target::pitch },
        { P::atDepth, 0.14 }, { P::spaceMix, 0.24 }, { P::spaceDecay, 2.1 }, { P::tarafMix, 0.72 } } },

    // 15: harp-lute over a gourd; nylon strings with a few sympathetic ones
    { "Kora Poly-Harp", C::StringsSitarHarps, 2, 12, {},
      { { P::doubletSplit, 0.4 }, { P::brightness, 0.74 }, { P::decaySec, 3.2 }, { P::hfDamping, 0.3 },
        { P::malletHardness, 0.66 }, { P::malletMass, 0.06 }, { P::strikePos, 0.16 }, { P::malletNoise, 0.03 },
        { P::humanize, 0.45 }, { P::stereoSpread, 0.74 }, { P::stringMix, 0.78 }, { P::stringDamp, 0.3 },
        { P::stringStiff, 0.12 }, { P::stringJawari, 0.1 }, { P::stringShellCouple, 0.62 }, { P::sympathy, 0.8 },
        { P::shellSize, 0.5 }, { P::shellMix, 0.24 }, { P::cavityFreq, 175 }, { P::bodyAir, 0.58 },
        { P::radiationSheen, 0.6 }, { P::tarafMix, 0.3 }, { P::spaceMix, 0.2 }, { P::spaceSize, 0.5 },
        { P::spaceDecay, 2 }, { P::outputGainDb, 0.5 } } },

    // 16: felt hammers on strings stopped with bolts and screws
    { "Prepared Piano Cage", C::StringsSitarHarps, 0, 7, {},
      { { P::ratioStretch, 0.12 }, { P::doubletSplit, 0.9 }, { P::brightness, 0.7 }, { P::decaySec, 2.9 },
        { P::hfDamping, 0.38 }, { P::malletHardness, 0.58 }, { P::malletMass, 0.34 }, { P::strikePos, 0.12 },
        { P::malletNoise, 0.04 }, { P::clapperMetal, 0.5 }, { P::resDensity, 0.8 }, { P::stringMix, 0.62 },
        { P::stringDamp, 0.46 }, { P::stringStiff, 0.6 }, { P::stringJawari, 0.5 }, { P::stringShellCouple, 0.7 },
        { P::sympathy, 1.1 }, { P::shellSize, 0.72 }, { P::shellMix, 0.4 }, { P::cavityFreq, 110 },
        { P::bodyAir, 0.26 }, { P::radiationSheen, 0.52 }, { P::spaceMix, 0.1 }, { P::spaceSize, 0.58 },
        { P::spaceDecay, 2.2 }, { P::outputGainDb, 3.1 } } },

    // 17: quill-plucked brass strings, two choirs slightly apart, dampers on release
    { "Harpsichord Brass Choir", C::StringsSitarHarps, 0, 11, {},
      { { P::detune2, 0.01 }, { P::doubletSplit, 0.95 }, { P::brightness, 0.9 }, { P::decaySec, 3.9 },
        { P::hfDamping, 0.2 }, { P::malletHardness, 0.9 }, { P::malletMass, 0.04 }, { P::strikePos, 0.1 },
        { P::malletNoise, 0.05 }, { P::stereoSpread, 0.76 }, { P::releaseSec, 0.35 }, { P::stringMix, 0.7 },
        { P::stringDamp, 0.22 }, { P::stringStiff, 0.34 }, { P::stringJawari, 0.18 }, { P::stringShellCouple, 0.48 },
        { P::sympathy, 0.9 }, { P::shellSize, 0.45 }, { P::shellMix, 0.26 }, { P::cavityFreq, 200 },
        { P::bodyAir, 0.24 }, { P::radiationSheen, 0.86 }, { P::spaceMix, 0.18 }, { P::spaceSize, 0.46 },
        { P::spaceDecay, 1.7 }, { P::outputGainDb, -1.1 } } },

    // 18: hammered courses of wire, each course slightly out of unison
    { "Santoor Hammered Wire", C::StringsSitarHarps, 0, 0, {},
      { { P::doubletSplit, 1.05 }, { P::brightness, 0.86 }, { P::bloomQuad, 0.4 }, { P::decaySec, 4.2 },
        { P::hfDamping, 0.2 }, { P::malletHardness, 0.76 }, { P::malletMass, 0.05 }, { P::strikePos, 0.2 },
        { P::malletNoise, 0.08 }, { P::stereoSpread, 0.8 }, { P::resDensity, 0.78 }, { P::stringMix, 0.74 },
        { P::stringDamp, 0.16 }, { P::stringStiff, 0.2 }, { P::stringJawari, 0.08 }, { P::stringShellCouple, 0.66 },
        { P::sympathy, 0.9 }, { P::shellSize, 0.5 }, { P::shellMix, 0.3 }, { P::cavityFreq, 190 }, { P::bodyAir, 0.3 },
        { P::radiationSheen, 0.78 }, { P::tarafMix, 0.22 }, { P::spaceMix, 0.22 }, { P::spaceSize, 0.55 },
        { P::spaceDecay, 2.3 }, { P::outputGainDb, 1.3 } } },

    // 19: felt-hammered steel plates over a resonator box, with a harp string under them
    { "Steel Harp Celeste", C::StringsSitarHarps, 0, 9, {},
      { { P::doubletSplit, 0.55 }, { P::brightness, 0.8 }, { P::decaySec, 4.6 }, { P::hfDamping, 0.3 },
        { P::malletHardness, 0.62 }, { P::malletMass, 0.14 }, { P::strikePos, 0.3 }, { P::malletNoise, 0.02 },
        { P::stereoSpread, 0.7 }, { P::releaseSec, 1.2 }, { P::stringMix, 0.4 }, { P::stringDamp, 0.28 },
        { P::stringStiff, 0.15 }, { P::stringShellCouple, 0.4 }, { P::sympathy, 0.7 }, { P::shellSize, 0.3 },
        { P::shellMix, 0.2 }, { P::cavityFreq, 260 }, { P::bodyAir, 0.44 }, { P::radiationSheen, 0.74 },
        { P::spaceMix, 0.22 }, { P::spaceSize, 0.6 }, { P::spaceDecay, 2.6 }, { P::outputGainDb, -0.6 } } },

    // 20: glass rods rubbed with wet fingers, metal cones as amplifiers
    { "Cristal Baschet Glass", C::StringsSitarHarps, 0, 9, {},
      { { P::doubletSplit, 0.8 }, { P::brightness, 0.74 }, { P::decaySec, 7.5 }, { P::hfDamping, 0.28 },
        { P::malletHardness, 0.55 }, { P::malletMass, 0.12 }, { P::malletNoise, 0 }, { P::bowDrive, 0.8 },
        { P::stereoSpread, 0.82 }, { P::reverseSwell, 0.2 }, { P::modalOrbit, 0.25 }, { P::attackMs, 180 },
        { P::releaseSec, 1.6 }, { P::stringMix, 0.22 }, { P::stringDamp, 0.25 }, { P::stringStiff, 0.1 },
        { P::stringShellCouple, 0.3 }, { P::sympathy, 0.6 }, { P::shellSize, 0.9 }, { P::shellMix, 0.44 },
        { P::cavityFreq, 140 }, { P::bodyAir, 0.2 }, { P::radiationSheen, 0.66 }, { P::spaceMix, 0.36 },
        { P::spaceSize, 0.78 }, { P::spaceDecay, 4.5 }, { P::outputGainDb, 2 } } },

    // 21: bright, clean tines with sparse odd partials, a little FM and a ping-pong echo
    { "Cyber Kalimba", C::FxStaccatoPlucksKeys, 0, 3, { nullptr, nullptr, additive21 },
      { { P::brightness, 0.84 }, { P::decaySec, 2.2 }, { P::malletHardness, 0.74 }, { P::malletMass, 0.08 },
        { P::strikePos, 0.14 }, { P::malletNoise, 0.06 }, { P::additiveMix, 0.45 }, { P::modalFmDepth, 0.3 },
        { P::modalFmRatio, 3.5 }, { P::stringMix, 0.2 }, { P::shellMix, 0.12 }, { P::cavityFreq, 230 },
        { P::bodyAir, 0.5 }, { P::lfo1Shape, shape::triangle }, { P::lfo1Rate, 5.2 },
        { P::lfo1TargetA, target::orbit3D }, { P::lfo1DepthA, 0.3 }, { P::delayMix, 0.22 }, { P::delayTimeMs, 240 },
        { P::delayFeedback, 0.36 }, { P::delayRotate, 0.6 }, { P::delayTone, 0.2 }, { P::spaceMix, 0.14 },
        { P::spaceSize, 0.4 }, { P::spaceDecay, 1.5 }, { P::outputGainDb, -2.2 } } },

    // 22: a short folded drum whose pitch drops after the hit
    { "Buchla Bongo", C::FxStaccatoPlucksKeys, 0, 3, { nullptr, nullptr, additive22 },
      { { P::brightness, 0.7 }, { P::bloomQuad, 0.5 }, { P::pitchGlide, 0.9 }, { P::nonlinearDrive, 1 },
        { P::decaySec, 0.85 }, { P::hfDamping, 0.45 }, { P::malletHardness, 0.8 }, { P::malletMass, 0.3 },
        { P::strikePos, 0.34 }, { P::malletNoise, 0.1 }, { P::velocitySens, 0.92 }, { P::additiveMix, 0.36 },
        { P::wavefold, 0.34 }, { P::lfo1Shape, shape::saw }, { P::lfo1Rate, 6 }, { P::lfo1OneShot, on },
        { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, -0.08 }, { P::satDrive, 0.26 }, { P::satTone, 0.2 },
        { P::satMix, 0.7 }, { P::shellSize, 0.58 }, { P::shellMix, 0.3 }, { P::cavityFreq, 180 }, { P::bodyAir, 0.4 },
        { P::spaceMix, 0.1 }, { P::spaceSize, 0.32 }, { P::spaceDecay, 0.9 }, { P::outputGainDb, -1.2 } } },

    // 23
    { "DX7 Crystal E-Piano", C::FxStaccatoPlucksKeys, 0, 2, { nullptr, nullptr, additive23 },
      { { P::doubletSplit, 0.28 }, { P::brightness, 0.84 }, { P::bloomQuad, 0.22 }, { P::decaySec, 2.85 },
        { P::hfDamping, 0.3 }, { P::malletHardness, 0.64 }, { P::additiveMix, 0.42 }, { P::spectralComb, 0.22 },
        { P::modalFmDepth, 0.24 }, { P::releaseSec, 0.62 }, { P::shellMix, 0.04 }, { P::outputGainDb, -1.5 },
        { P::lfo1Shape, shape::saw }, { P::lfo1Rate, 3.8 }, { P::lfo1OneShot, on }, { P::lfo1TargetA, target::modalFm },
        { P::lfo1DepthA, 0.55 }, { P::lfo1TargetB, target::spectralComb }, { P::lfo1DepthB, 0.42 }, { P::lfo2Rate, 4.2 },
        { P::lfo2TargetA, target::orbit3D }, { P::lfo2DepthA, 0.48 }, { P::lfo2TargetB, target::modeDetune },
        { P::lfo2DepthB, 0.16 }, { P::atTarget, target::modalFm }, { P::atDepth, 0.78 },
        { P::mwTarget, target::spectralComb }, { P::mwDepth, 0.88 }, { P::satDrive, 0.22 }, { P::satFlux, 0.1 },
        { P::satMix, 0.8 }, { P::spaceMix, 0.24 }, { P::spaceSize, 0.54 }, { P::spaceDecay, 2.1 },
        { P::spaceLoMidDamp, 0.42 }, { P::spaceHiDamp, 0.28 }, { P::spaceWidth, 0.88 } } },

    // 24: plucked glass strings, stiff and bright, short dampers
    { "Glass Harpsichord", C::FxStaccatoPlucksKeys, 0, 9, { nullptr, nullptr, additive24 },
      { { P::doubletSplit, 0.85 }, { P::brightness, 0.92 }, { P::decaySec, 2.6 }, { P::hfDamping, 0.16 },
        { P::malletHardness, 0.8 }, { P::malletMass, 0.04 }, { P::strikePos, 0.08 }, { P::malletNoise, 0.04 },
        { P::additiveMix, 0.3 }, { P::releaseSec, 0.28 }, { P::stringMix, 0.55 }, { P::stringDamp, 0.2 },
        { P::stringStiff, 0.5 }, { P::stringJawari, 0.06 }, { P::shellMix, 0.14 }, { P::radiationSheen, 0.9 },
        { P::spaceMix, 0.2 }, { P::spaceSize, 0.5 }, { P::spaceDecay, 1.9 }, { P::outputGainDb, -5.2 } } },

    // 25: crotales that dive down from a tritone above, laser-like, into a fast ping-pong echo
    { "Crotale Laser Harp", C::FxStaccatoPlucksKeys, 0, 14, {},
      { { P::brightness, 0.95 }, { P::decaySec, 3.4 }, { P::hfDamping, 0.12 }, { P::malletHardness, 0.92 },
        { P::malletMass, 0.05 }, { P::strikePos, 0.1 }, { P::malletNoise, 0.04 }, { P::modalFmDepth, 0.2 },
        { P::modalFmRatio, 1.41 }, { P::lfo1Shape, shape::saw }, { P::lfo1Rate, 6 }, { P::lfo1OneShot, on },
        { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, 0.8 }, { P::lfo1TargetB, target::spectralComb },
        { P::lfo1DepthB, 0.3 }, { P::delayMix, 0.26 }, { P::delayTimeMs, 180 }, { P::delayFeedback, 0.5 },
        { P::delayRotate, 0.85 }, { P::delayTone, 0.35 }, { P::spaceMix, 0.2 }, { P::spaceSize, 0.6 },
        { P::spaceDecay, 2.2 }, { P::outputGainDb, -5.2 } } },

    // 26: wooden bars over tuned resonators, short and warm
    { "Slit Pluck Marimba", C::FxStaccatoPlucksKeys, 0, 12, {},
      { { P::brightness, 0.6 }, { P::bloomQuad, 0.2 }, { P::pitchGlide, 0.08 }, { P::nonlinearDrive, 0.35 },
        { P::decaySec, 1.3 }, { P::hfDamping, 0.5 }, { P::malletHardness, 0.56 }, { P::malletMass, 0.2 },
        { P::strikePos, 0.36 }, { P::malletNoise, 0.02 }, { P::velocitySens, 0.86 }, { P::stereoSpread, 0.6 },
        { P::resDensity, 0.45 }, { P::sympathy, 0.3 }, { P::shellSize, 0.4 }, { P::shellMix, 0.22 },
        { P::cavityFreq, 300 }, { P::bodyAir, 0.64 }, { P::radiationSheen, 0.38 }, { P::spaceMix, 0.14 },
        { P::spaceSize, 0.44 }, { P::spaceDecay, 1.3 }, { P::outputGainDb, 2.7 } } },

    // 27: a plucked koto string into a driven saturator; pressure bends it
    { "Koto Overdrive Pluck", C::FxStaccatoPlucksKeys, 0, 11, { nullptr, nullptr, additive27 },
      { { P::brightness, 0.84 }, { P::decaySec, 2.9 }, { P::hfDamping, 0.28 }, { P::malletHardness, 0.86 },
        { P::malletMass, 0.06 }, { P::strikePos, 0.18 }, { P::malletNoise, 0.06 }, { P::additiveMix, 0.25 },
        { P::stringMix, 0.82 }, { P::stringDamp, 0.26 }, { P::stringStiff, 0.22 }, { P::stringJawari, 0.22 },
        { P::stringShellCouple, 0.5 }, { P::atTarget, target::pitch }, { P::atDepth, 0.04 }, { P::satDrive, 0.55 },
        { P::satFlux, 0.35 }, { P::satTone, 0.25 }, { P::satMix, 0.85 }, { P::delayMix, 0.14 },
        { P::delayTimeMs, 320 }, { P::delayFeedback, 0.3 }, { P::spaceMix, 0.14 }, { P::spaceDecay, 1.6 },
        { P::outputGainDb, 2.9 } } },

    // 28: a soft, heavy strike that wobbles back to pitch along the drawn bounce
    { "Elastic Rubber Pluck", C::FxStaccatoPlucksKeys, 0, 2, { curve28 },
      { { P::brightness, 0.6 }, { P::bloomQuad, 0.4 }, { P::pitchGlide, 1.2 }, { P::nonlinearDrive, 1.1 },
        { P::decaySec, 1.6 }, { P::hfDamping, 0.5 }, { P::malletHardness, 0.45 }, { P::malletMass, 0.4 },
        { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 3.2 }, { P::lfo1OneShot, on }, { P::lfo1TargetA, target::pitch },
        { P::lfo1DepthA, 0.12 }, { P::lfo1TargetB, target::brightness }, { P::lfo1DepthB, 0.3 }, { P::shellMix, 0.2 },
        { P::cavityFreq, 150 }, { P::bodyAir, 0.5 }, { P::spaceMix, 0.12 }, { P::outputGainDb, -3.7 } } },

    // 29: tiny high clicks with FM, a combed spectrum and a fast echo
    { "Micro-Click Telemetry", C::FxStaccatoPlucksKeys, 0, 7, {},
      { { P::brightness, 0.98 }, { P::decaySec, 0.35 }, { P::hfDamping, 0.1 }, { P::malletHardness, 0.8 },
        { P::malletMass, 0 }, { P::strikePos, 0.04 }, { P::malletNoise, 0.4 }, { P::humanize, 0.2 },
        { P::transposeSemis, 12 }, { P::modalFmDepth, 0.3 }, { P::modalFmRatio, 5.2 }, { P::spectralComb, 0.4 },
        { P::combPhase, 0.3 }, { P::shellMix, 0.05 }, { P::bodyAir, 0.05 }, { P::rndModRate, 8 },
        { P::rndModSmooth, 0.1 }, { P::rndModTarget, target::spectralComb }, { P::rndModDepth, 0.4 },
        { P::delayMix, 0.3 }, { P::delayTimeMs, 95 }, { P::delayFeedback, 0.55 }, { P::delayRotate, 0.95 },
        { P::delayDiffuse, 0.05 }, { P::delayTone, 0.5 }, { P::spaceMix, 0.12 }, { P::spaceSize, 0.3 },
        { P::spaceDecay, 0.8 }, { P::outputGainDb, -6 } } },

    // 30: a bowl rubbed around its rim, swirling in a long space
    { "Bowed Tibetan Nebula", C::FxPadsBowedSwells, 0, 13, {},
      { { P::doubletSplit, 1 }, { P::brightness, 0.6 }, { P::decaySec, 14 }, { P::hfDamping, 0.3 },
        { P::malletHardness, 0.55 }, { P::malletMass, 0.15 }, { P::malletNoise, 0 }, { P::bowDrive, 0.8 },
        { P::stereoSpread, 0.9 }, { P::reverseSwell, 0.3 }, { P::modalOrbit, 0.5 }, { P::attackMs, 400 },
        { P::releaseSec, 2.6 }, { P::shellMix, 0.12 }, { P::grainFeedback, 0.25 }, { P::lfo1Rate, 0.12 },
        { P::lfo1TargetA, target::orbit3D }, { P::lfo1DepthA, 0.4 }, { P::lfo1TargetB, target::brightness },
        { P::lfo1DepthB, 0.15 }, { P::grainSizeMs, 240 }, { P::grainDensity, 0.7 }, { P::grainReverse, 0.5 },
        { P::grainSpray, 0.7 }, { P::spaceMix, 0.45 }, { P::spaceSize, 0.88 }, { P::spaceDecay, 7 },
        { P::spacePreDelayMs, 40 }, { P::outputGainDb, 0.7 } } },

    // 31: vowel-shaped partials that swell in under a slow detune and a light vibrato
    { "Radiant Choir Swell", C::FxPadsBowedSwells, 0, 11, { nullptr, nullptr, additive31 },
      { { P::brightness, 0.7 }, { P::decaySec, 16 }, { P::hfDamping, 0.32 }, { P::malletHardness, 0.6 },
        { P::malletMass, 0.12 }, { P::malletNoise, 0 }, { P::bowDrive, 0.6 }, { P::reverseSwell, 0.5 },
        { P::modalOrbit, 0.4 }, { P::attackMs, 320 }, { P::additiveMix, 0.7 }, { P::releaseSec, 2.2 },
        { P::lfo1Rate, 0.22 }, { P::lfo1TargetA, target::modeDetune }, { P::lfo1DepthA, 0.12 },
        { P::lfo1TargetB, target::spectralComb }, { P::lfo1DepthB, 0.2 }, { P::lfo2Shape, shape::triangle },
        { P::lfo2Rate, 5.5 }, { P::lfo2TargetA, target::pitch }, { P::lfo2DepthA, 0.005 }, { P::spaceMix, 0.42 },
        { P::spaceSize, 0.84 }, { P::spaceDecay, 5.5 }, { P::outputGainDb, 1.1 } } },

    // 32: a slowly combed, orbiting helix with octave grains and a long space
    { "Golden Ratio Aurora", C::FxPadsBowedSwells, 0, 15, {},
      { { P::doubletSplit, 0.9 }, { P::brightness, 0.78 }, { P::crashShimmer, 0.2 }, { P::decaySec, 18 },
        { P::hfDamping, 0.22 }, { P::malletHardness, 0.6 }, { P::malletMass, 0.15 }, { P::bowDrive, 0.3 },
        { P::reverseSwell, 0.36 }, { P::modalOrbit, 0.62 }, { P::attackMs, 140 }, { P::releaseSec, 2.4 },
        { P::spectralComb, 0.25 }, { P::combPhase, 0.4 }, { P::grainFeedback, 0.3 }, { P::lfo1Shape, shape::triangle },
        { P::lfo1Rate, 0.09 }, { P::lfo1TargetA, target::spectralComb }, { P::lfo1DepthA, 0.45 },
        { P::lfo1TargetB, target::orbit3D }, { P::lfo1DepthB, 0.3 }, { P::lfo2Rate, 0.05 },
        { P::lfo2TargetA, target::brightness }, { P::lfo2DepthA, 0.2 }, { P::grainSizeMs, 300 },
        { P::grainDensity, 0.8 }, { P::grainReverse, 0.2 }, { P::grainSpray, 0.8 }, { P::delayMix, 0.2 },
        { P::delayTimeMs, 520 }, { P::delayFeedback, 0.55 }, { P::delayDiffuse, 0.7 }, { P::spaceMix, 0.5 },
        { P::spaceSize, 0.92 }, { P::spaceDecay, 8 }, { P::outputGainDb, 0 } } },

    // 33: a soft, dark handpan pad, rubbed rather than struck
    { "Velvet Steel Pad", C::FxPadsBowedSwells, 0, 2, { nullptr, nullptr, additive33 },
      { { P::doubletSplit, 0.75 }, { P::brightness, 0.5 }, { P::decaySec, 20 }, { P::hfDamping, 0.48 },
        { P::malletHardness, 0.6 }, { P::malletMass, 0.15 }, { P::malletNoise, 0 }, { P::bowDrive, 0.8 },
        { P::stereoSpread, 0.88 }, { P::reverseSwell, 0.2 }, { P::modalOrbit, 0.3 }, { P::attackMs, 400 },
        { P::additiveMix, 0.55 }, { P::releaseSec, 2 }, { P::lfo1Rate, 0.3 }, { P::lfo1TargetA, target::orbit3D },
        { P::lfo1DepthA, 0.35 }, { P::spaceMix, 0.4 }, { P::spaceSize, 0.76 }, { P::spaceDecay, 5 },
        { P::spaceHiDamp, 0.6 }, { P::outputGainDb, -5.7 } } },

    // 34: formant peaks in the partials, the vowel moving with the LFO and with pressure
    { "Vocal Formant Choir", C::FxPadsBowedSwells, 0, 10, { nullptr, nullptr, additive34 },
      { { P::brightness, 0.66 }, { P::decaySec, 20 }, { P::hfDamping, 0.36 }, { P::malletHardness, 0.6 },
        { P::malletMass, 0.15 }, { P::malletNoise, 0 }, { P::bowDrive, 0.8 }, { P::attackMs, 400 },
        { P::additiveMix, 0.8 }, { P::spectralComb, 0.2 }, { P::releaseSec, 1.9 }, { P::lfo1Shape, shape::triangle },
        { P::lfo1Rate, 0.18 }, { P::lfo1TargetA, target::spectralComb }, { P::lfo1DepthA, 0.5 }, { P::lfo2Rate, 5.2 },
        { P::lfo2TargetA, target::pitch }, { P::lfo2DepthA, 0.005 }, { P::atTarget, target::spectralComb },
        { P::atDepth, 0.4 }, { P::spaceMix, 0.44 }, { P::spaceSize, 0.86 }, { P::spaceDecay, 6 },
        { P::outputGainDb, -8 } } },

    // 35: bowed glass in a very long, pre-delayed space
    { "Bowed Glass Cathedral", C::FxPadsBowedSwells, 0, 9, { nullptr, nullptr, additive35 },
      { { P::doubletSplit, 0.85 }, { P::brightness, 0.82 }, { P::decaySec, 20 }, { P::hfDamping, 0.2 },
        { P::malletHardness, 0.6 }, { P::malletMass, 0.12 }, { P::malletNoise, 0 }, { P::bowDrive, 0.6 },
        { P::modalOrbit, 0.3 }, { P::attackMs, 200 }, { P::additiveMix, 0.4 }, { P::releaseSec, 3.2 },
        { P::spaceMix, 0.55 }, { P::spaceSize, 0.95 }, { P::spaceDecay, 10 }, { P::spacePreDelayMs, 60 },
        { P::spaceErBalance, 0.26 }, { P::spaceLoMidDamp, 0.4 }, { P::outputGainDb, -5.5 } } },

    // 36
    { "Solar Wind Drone", C::FxPadsBowedSwells, 0, 10, {},
      { { P::ratioStretch, 0.04 }, { P::doubletSplit, 0.68 }, { P::brightness, 0.84 }, { P::decaySec, 6.2 },
        { P::bowDrive, 0.2 }, { P::modalChaos, 0.18 }, { P::reverseSwell, 0.42 }, { P::modalOrbit, 0.76 },
        { P::attackMs, 120 }, { P::spectralComb, 0.36 }, { P::modalFmDepth, 0.08 }, { P::modalFmRatio, 1.5 },
        { P::releaseSec, 1.85 }, { P::shellMix, 0.03 }, { P::outputGainDb, -2 }, { P::lfo1Shape, shape::chaos },
        { P::lfo1Rate, 0.22 }, { P::lfo1TargetA, target::spectralComb }, { P::lfo1DepthA, 0.78 },
        { P::lfo1TargetB, target::modeDetune }, { P::lfo1DepthB, 0.34 }, { P::lfo2Rate, 0.16 },
        { P::lfo2TargetA, target::orbit3D }, { P::lfo2DepthA, 0.78 }, { P::lfo2TargetB, target::brightness },
        { P::lfo2DepthB, -0.28 }, { P::atTarget, target::modalFm }, { P::atDepth, 0.86 },
        { P::mwTarget, target::wavefold }, { P::mwDepth, 0.84 }, { P::rndModRate, 0.35 }, { P::rndModSmooth, 0.88 },
        { P::rndModTarget, target::dispersion }, { P::rndModDepth, 0.45 }, { P::delayMix, 0.28 },
        { P::delayTimeMs, 340 }, { P::delayFeedback, 0.42 }, { P::delayDiffuse, 0.85 }, { P::spaceMix, 0.42 },
        { P::spaceSize, 0.8 }, { P::spaceDecay, 3.8 }, { P::spaceLoMidDamp, 0.42 } } },

    // 37: a breathy closed pipe (odd partials), blown softly into grains and echoes
    { "Hollow Flute Cloud", C::FxPadsBowedSwells, 0, 12, {},
      { { P::brightness, 0.55 }, { P::decaySec, 20 }, { P::hfDamping, 0.44 }, { P::malletHardness, 0.55 },
        { P::malletMass, 0.15 }, { P::bowDrive, 0.8 }, { P::resDensity, 0.4 }, { P::reverseSwell, 0.25 },
        { P::attackMs, 400 }, { P::releaseSec, 1.4 }, { P::grainFeedback, 0.35 }, { P::grainPitch, 0 },
        { P::lfo1Rate, 0.25 }, { P::lfo1TargetA, target::brightness }, { P::lfo1DepthA, 0.15 }, { P::lfo2Rate, 4.8 },
        { P::lfo2TargetA, target::pitch }, { P::lfo2DepthA, 0.005 }, { P::grainSizeMs, 180 },
        { P::grainDensity, 0.75 }, { P::grainReverse, 0.3 }, { P::grainSpray, 0.6 }, { P::delayMix, 0.18 },
        { P::delayTimeMs, 410 }, { P::delayFeedback, 0.48 }, { P::delayDiffuse, 0.6 }, { P::spaceMix, 0.4 },
        { P::spaceSize, 0.8 }, { P::spaceDecay, 5.5 }, { P::outputGainDb, 5.4 } } },

    // 38: a folded, slowly orbiting tongue-drum pad; the wheel adds fold
    { "Liquid Wavefold Pad", C::FxPadsBowedSwells, 0, 3, { nullptr, nullptr, additive38 },
      { { P::brightness, 0.6 }, { P::decaySec, 20 }, { P::hfDamping, 0.4 }, { P::malletHardness, 0.6 },
        { P::malletMass, 0.15 }, { P::bowDrive, 0.8 }, { P::modalOrbit, 0.45 }, { P::attackMs, 400 },
        { P::releaseSec, 2.1 }, { P::additiveMix, 0.5 }, { P::wavefold, 0.42 }, { P::lfo1Rate, 0.2 },
        { P::lfo1TargetA, target::wavefold }, { P::lfo1DepthA, 0.4 }, { P::lfo2Shape, shape::triangle },
        { P::lfo2Rate, 0.11 }, { P::lfo2TargetA, target::orbit3D }, { P::lfo2DepthA, 0.4 },
        { P::mwTarget, target::wavefold }, { P::mwDepth, 0.6 }, { P::satDrive, 0.2 }, { P::satMix, 0.6 },
        { P::spaceMix, 0.4 }, { P::spaceSize, 0.8 }, { P::spaceDecay, 5 }, { P::outputGainDb, -4.3 } } },

    // 39: a crystal harp that swells in backwards, through reversed grains and echoes
    { "Reverse Angel Harp", C::FxGranularDelaySpace, 0, 9, { nullptr, nullptr, additive39 },
      { { P::decaySec, 9 }, { P::reverseSwell, 0.9 }, { P::attackMs, 350 }, { P::additiveMix, 0.3 },
        { P::releaseSec, 2.4 }, { P::stringMix, 0.2 }, { P::stringDamp, 0.2 }, { P::grainFeedback, 0.4 },
        { P::grainSizeMs, 320 }, { P::grainDensity, 0.7 }, { P::grainReverse, 0.95 }, { P::grainSpray, 0.5 },
        { P::delayMix, 0.24 }, { P::delayTimeMs, 460 }, { P::delayFeedback, 0.45 }, { P::delayReverse, 0.8 },
        { P::spaceMix, 0.5 }, { P::spaceSize, 0.9 }, { P::spaceDecay, 7.5 }, { P::velocitySens, 0.4 },
        { P::brightness, 0.9 }, { P::sympathy, 1 }, { P::outputGainDb, 10.4 } } },

    // 40: a bowl whose grains are fed back into the shell, a fifth up
    { "Grain-Injected Bowl", C::FxGranularDelaySpace, 0, 13, {},
      { { P::doubletSplit, 0.9 }, { P::brightness, 0.62 }, { P::decaySec, 11 }, { P::malletHardness, 0.36 },
        { P::malletMass, 0.55 }, { P::shellSize, 0.7 }, { P::shellMix, 0.5 }, { P::grainFeedback, 0.45 },
        { P::grainPitch, 7 }, { P::lfo1Rate, 0.3 }, { P::lfo1TargetA, target::grainInject }, { P::lfo1DepthA, 0.4 },
        { P::grainSizeMs, 140 }, { P::grainDensity, 0.8 }, { P::grainInject, 0.7 }, { P::grainSpray, 0.7 },
        { P::grainJitter, 0.15 }, { P::spaceMix, 0.34 }, { P::spaceSize, 0.78 }, { P::spaceDecay, 5 },
        { P::outputGainDb, -1.2 } } },

    // 41: a radiant steel pluck into a short, dark, saturated tape echo that repeats and smears
    { "Tape Inertia Echoes", C::FxGranularDelaySpace, 0, 11, {},
      { { P::brightness, 0.8 }, { P::decaySec, 2.8 }, { P::malletHardness, 0.7 }, { P::malletMass, 0.1 },
        { P::stringMix, 0.3 }, { P::rndModRate, 0.6 }, { P::rndModSmooth, 0.8 }, { P::rndModTarget, target::delayMix },
        { P::rndModDepth, 0.2 }, { P::satDrive, 0.4 }, { P::satFlux, 0.7 }, { P::satTone, -0.2 }, { P::satMix, 0.7 },
        { P::delayMix, 0.4 }, { P::delayTimeMs, 250 }, { P::delayInertia, 0.85 }, { P::delayFeedback, 0.68 },
        { P::delayRotate, 0.1 }, { P::delayDiffuse, 0.35 }, { P::delayTone, -0.55 }, { P::spaceMix, 0.16 },
        { P::spaceDecay, 2 }, { P::outputGainDb, -2.2 } } },

    // 42: a shimmering helix that swells in backwards into reversed tape and octave-up grains
    { "Reverse Tape Shimmer", C::FxGranularDelaySpace, 0, 15, {},
      { { P::brightness, 0.86 }, { P::crashShimmer, 0.3 }, { P::decaySec, 6 }, { P::hfDamping, 0.18 },
        { P::malletHardness, 0.6 }, { P::modalOrbit, 0.3 }, { P::grainFeedback, 0.35 }, { P::grainSizeMs, 260 },
        { P::grainDensity, 0.75 }, { P::grainReverse, 0.85 }, { P::delayMix, 0.36 }, { P::delayTimeMs, 600 },
        { P::delayInertia, 0.6 }, { P::delayFeedback, 0.58 }, { P::delayDiffuse, 0.5 }, { P::delayTone, 0.25 },
        { P::delayReverse, 0.9 }, { P::spaceMix, 0.44 }, { P::spaceSize, 0.86 }, { P::spaceDecay, 6.5 },
        { P::reverseSwell, 0.8 }, { P::attackMs, 300 }, { P::outputGainDb, 2.8 } } },

    // 43: a hard-hit pan shattered into short grains a fifth up
    { "Shattered Fifths", C::FxGranularDelaySpace, 0, 0, {},
      { { P::brightness, 0.9 }, { P::bloomQuad, 1 }, { P::nonlinearDrive, 0.9 }, { P::crashShimmer, 0.3 },
        { P::decaySec, 3.6 }, { P::malletHardness, 0.76 }, { P::malletMass, 0.1 }, { P::grainFeedback, 0.5 },
        { P::grainPitch, 7 }, { P::grainSizeMs, 60 }, { P::grainDensity, 0.9 }, { P::grainReverse, 0.4 },
        { P::grainSpray, 0.85 }, { P::grainJitter, 0.1 }, { P::delayMix, 0.24 }, { P::delayTimeMs, 210 },
        { P::delayFeedback, 0.5 }, { P::delayRotate, 0.8 }, { P::spaceMix, 0.26 }, { P::spaceDecay, 2.6 },
        { P::outputGainDb, -4.6 } } },

    // 44: crotale hits sprayed as a rain of tiny percussive grains
    { "Percussive Grain Rain", C::FxGranularDelaySpace, 0, 14, {},
      { { P::brightness, 0.92 }, { P::decaySec, 1.6 }, { P::malletHardness, 0.78 }, { P::malletMass, 0.04 },
        { P::malletNoise, 0.06 }, { P::grainFeedback, 0.75 }, { P::grainSizeMs, 25 }, { P::grainDensity, 1 },
        { P::grainReverse, 0.5 }, { P::grainSpray, 0.95 }, { P::grainJitter, 0.3 }, { P::grainShape, 0.8 },
        { P::spaceMix, 0.3 }, { P::spaceSize, 0.7 }, { P::spaceDecay, 3 }, { P::outputGainDb, -3.2 } } },

    // 45
    { "Abyssal Sub Delay", C::FxGranularDelaySpace, 0, 8, {},
      { { P::brightness, 0.42 }, { P::decaySec, 4.8 }, { P::hfDamping, 0.58 }, { P::malletHardness, 0.56 },
        { P::malletNoise, 0 }, { P::reverseSwell, 0.62 }, { P::attackMs, 45 }, { P::modalFmRatio, 1 },
        { P::releaseSec, 1.5 }, { P::shellMix, 0.08 }, { P::outputGainDb, -3 }, { P::grainFeedback, 0.52 },
        { P::grainPitch, -12 }, { P::wavefold, 0.16 }, { P::lfo1Rate, 0.18 }, { P::lfo1TargetA, target::spectralComb },
        { P::lfo1DepthA, 0.62 }, { P::lfo1TargetB, target::orbit3D }, { P::lfo1DepthB, 0.68 },
        { P::atTarget, target::wavefold }, { P::atDepth, 0.84 }, { P::subBody, 0.58 }, { P::grainSizeMs, 260 },
        { P::grainReverse, 0.8 }, { P::mwTarget, target::modalFm }, { P::mwDepth, 0.86 }, { P::satDrive, 0.15 },
        { P::satFlux, 0.6 }, { P::satMix, 0.9 }, { P::delayMix, 0.38 }, { P::delayTimeMs, 380 },
        { P::delayFeedback, 0.48 }, { P::delayDiffuse, 0.55 }, { P::delayTone, -0.72 }, { P::spaceMix, 0.46 },
        { P::spaceSize, 0.86 }, { P::spaceDecay, 3.8 }, { P::spaceLoMidDamp, 0.56 }, { P::spaceHiDamp, 0.74 } } },

    // 46: a dark slit drum into a rotating, high-feedback dub echo
    { "Swirling Matrix Dub", C::FxGranularDelaySpace, 0, 12, {},
      { { P::brightness, 0.58 }, { P::decaySec, 1.9 }, { P::hfDamping, 0.46 }, { P::malletHardness, 0.5 },
        { P::malletMass, 0.3 }, { P::modalOrbit, 0.4 }, { P::lfo1Rate, 0.15 }, { P::lfo1TargetA, target::delayMix },
        { P::lfo1DepthA, 0.3 }, { P::lfo2Shape, shape::triangle }, { P::lfo2Rate, 0.25 },
        { P::lfo2TargetA, target::orbit3D }, { P::lfo2DepthA, 0.5 }, { P::subBody, 0.3 }, { P::satDrive, 0.2 },
        { P::satTone, -0.3 }, { P::satMix, 0.5 }, { P::delayMix, 0.45 }, { P::delayTimeMs, 428.5 },
        { P::delayInertia, 0.5 }, { P::delayFeedback, 0.78 }, { P::delayRotate, 0.95 }, { P::delayDiffuse, 0.45 },
        { P::delayTone, -0.5 }, { P::spaceMix, 0.28 }, { P::spaceDecay, 3.4 }, { P::spaceLoMidDamp, 0.5 },
        { P::outputGainDb, -1.3 } } },

    // 47: chaotic orbits and wandering detune in a diffuse grain cloud
    { "Fractal Orbit Cloud", C::FxGranularDelaySpace, 0, 10, {},
      { { P::brightness, 0.76 }, { P::decaySec, 8 }, { P::bowDrive, 0.2 }, { P::modalChaos, 0.25 },
        { P::modalOrbit, 0.85 }, { P::attackMs, 80 }, { P::grainFeedback, 0.42 }, { P::lfo1Shape, shape::chaos },
        { P::lfo1Rate, 0.4 }, { P::lfo1TargetA, target::orbit3D }, { P::lfo1DepthA, 0.5 },
        { P::lfo1TargetB, target::dispersion }, { P::lfo1DepthB, 0.2 }, { P::grainSizeMs, 200 },
        { P::grainDensity, 0.85 }, { P::grainSpray, 0.9 }, { P::rndModTarget, target::modeDetune },
        { P::rndModDepth, 0.3 }, { P::grainJitter, 0.2 }, { P::delayMix, 0.2 }, { P::delayTimeMs, 333 },
        { P::delayFeedback, 0.5 }, { P::delayDiffuse, 0.8 }, { P::spaceMix, 0.46 }, { P::spaceSize, 0.9 },
        { P::spaceDecay, 7 }, { P::outputGainDb, -3.5 } } },

    // 48: a pan that melts into a huge, dark, wide space and slow grains that hang on
    { "Frozen Mist Tail", C::FxGranularDelaySpace, 0, 0, {},
      { { P::brightness, 0.7 }, { P::decaySec, 12 }, { P::hfDamping, 0.4 }, { P::malletHardness, 0.42 },
        { P::malletMass, 0.3 }, { P::releaseSec, 4 }, { P::grainFeedback, 0.5 }, { P::grainPitch, 0 },
        { P::grainSizeMs, 360 }, { P::grainDensity, 0.95 }, { P::grainReverse, 0.6 }, { P::grainSpray, 0.75 },
        { P::grainShape, 0.1 }, { P::spaceMix, 0.7 }, { P::spaceSize, 0.98 }, { P::spaceDecay, 12 },
        { P::spacePreDelayMs, 20 }, { P::spaceLoMidDamp, 0.5 }, { P::spaceHiDamp, 0.7 }, { P::spaceWidth, 1 },
        { P::outputGainDb, -2.8 } } },

    // 49: a bowl two octaves down, its sub pushed through a fluxing saturator
    { "Flux Transformer Sub", C::FxFmWavefoldBass, 0, 13, {},
      { { P::brightness, 0.4 }, { P::decaySec, 2.4 }, { P::hfDamping, 0.6 }, { P::malletHardness, 0.36 },
        { P::malletMass, 0.9 }, { P::strikePos, 0.5 }, { P::malletNoise, 0 }, { P::modalFmDepth, 0.18 },
        { P::modalFmRatio, 1 }, { P::transposeSemis, -12 }, { P::shellMix, 0.05 }, { P::cavityFreq, 70 },
        { P::bodyAir, 0.3 }, { P::wavefold, 0.12 }, { P::subBody, 0.85 }, { P::mwTarget, target::satDrive },
        { P::mwDepth, 0.6 }, { P::satDrive, 0.6 }, { P::satFlux, 0.9 }, { P::satTone, -0.5 }, { P::satMix, 0.9 },
        { P::outputGainDb, 4.5 } } },

    // 50: an odd-partial bass through a tube-like drive, velocity and pressure open it
    { "Dynamic Tube Bass", C::FxFmWavefoldBass, 0, 12, {},
      { { P::brightness, 0.55 }, { P::decaySec, 1.6 }, { P::hfDamping, 0.5 }, { P::malletHardness, 0.5 },
        { P::malletMass, 0.6 }, { P::velocitySens, 0.96 }, { P::releaseSec, 0.2 }, { P::transposeSemis, -12 },
        { P::shellMix, 0.1 }, { P::cavityFreq, 90 }, { P::bodyAir, 0.45 }, { P::atTarget, target::brightness },
        { P::atDepth, 0.4 }, { P::subBody, 0.5 }, { P::satDrive, 0.42 }, { P::satFlux, 0.2 }, { P::satTone, 0.1 },
        { P::satMix, 0.8 }, { P::outputGainDb, -0.9 } } },

    // 51: a folded bass whose fold closes after each note, like a low-pass gate
    { "Buchla Liquid Bass", C::FxFmWavefoldBass, 0, 3, { nullptr, nullptr, additive51 },
      { { P::brightness, 0.62 }, { P::decaySec, 1.3 }, { P::hfDamping, 0.44 }, { P::malletHardness, 0.6 },
        { P::malletMass, 0.5 }, { P::additiveMix, 0.6 }, { P::modalFmDepth, 0.2 }, { P::transposeSemis, -12 },
        { P::wavefold, 0.4 }, { P::lfo1Shape, shape::saw }, { P::lfo1Rate, 2.4 }, { P::lfo1OneShot, on },
        { P::lfo1TargetA, target::wavefold }, { P::lfo1DepthA, -0.5 }, { P::lfo1TargetB, target::brightness },
        { P::lfo1DepthB, -0.3 }, { P::subBody, 0.4 }, { P::mwTarget, target::wavefold }, { P::mwDepth, 0.5 },
        { P::satDrive, 0.25 }, { P::satMix, 0.7 }, { P::outputGainDb, -2 } } },

    // 52
    { "Sub-Abyss Folded Braaam", C::FxFmWavefoldBass, 0, 8, { nullptr, nullptr, additive52 },
      { { P::brightness, 0.24 }, { P::decaySec, 4.6 }, { P::hfDamping, 0.8 }, { P::malletMass, 0.85 },
        { P::malletNoise, 0 }, { P::bowDrive, 0.08 }, { P::attackMs, 22 }, { P::additiveMix, 0.88 },
        { P::modalFmRatio, 1 }, { P::transposeSemis, -12 }, { P::shellMix, 0.03 }, { P::outputGainDb, -4 },
        { P::wavefold, 0.48 }, { P::lfo1Shape, shape::saw }, { P::lfo1Rate, 0.65 }, { P::lfo1OneShot, on },
        { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, -0.25 }, { P::lfo1TargetB, target::wavefold },
        { P::lfo1DepthB, 0.45 }, { P::atTarget, target::wavefold }, { P::atDepth, 0.86 }, { P::subBody, 0.95 },
        { P::mwTarget, target::modalFm }, { P::mwDepth, 0.84 }, { P::satDrive, 0.48 }, { P::satFlux, 0.8 },
        { P::satTone, -0.45 }, { P::spaceMix, 0.32 }, { P::spaceSize, 0.85 }, { P::spaceDecay, 3.2 },
        { P::spaceLoMidDamp, 0.65 }, { P::spaceHiDamp, 0.7 } } },

    // 53: octave FM on a hard-hit radiant steel, driven hard; pressure and wheel add FM
    { "Radiant FM Overdrive", C::FxFmWavefoldBass, 0, 11, {},
      { { P::brightness, 0.9 }, { P::bloomQuad, 0.9 }, { P::nonlinearDrive, 1.1 }, { P::decaySec, 2.6 },
        { P::malletHardness, 0.8 }, { P::modalFmDepth, 0.6 }, { P::modalFmRatio, 2.01 }, { P::lfo1Rate, 5.5 },
        { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, 0.005 }, { P::atTarget, target::modalFm },
        { P::atDepth, 0.4 }, { P::mwTarget, target::modalFm }, { P::mwDepth, 0.5 }, { P::satDrive, 0.7 },
        { P::satFlux, 0.4 }, { P::satTone, 0.3 }, { P::satMix, 0.9 }, { P::delayMix, 0.16 }, { P::delayTimeMs, 300 },
        { P::spaceMix, 0.14 }, { P::outputGainDb, -1.9 } } },

    // 54: a saw-like partial series swept by a comb, driven
    { "Acid Spectral Lead", C::FxFmWavefoldBass, 0, 0, { nullptr, nullptr, additive54 },
      { { P::brightness, 0.9 }, { P::decaySec, 1.9 }, { P::malletHardness, 0.86 }, { P::additiveMix, 0.55 },
        { P::spectralComb, 0.7 }, { P::releaseSec, 0.15 }, { P::wavefold, 0.14 }, { P::lfo1Shape, shape::saw },
        { P::lfo1Rate, 1.2 }, { P::lfo1TargetA, target::spectralComb }, { P::lfo1DepthA, 0.6 }, { P::lfo2Rate, 0.25 },
        { P::lfo2TargetA, target::brightness }, { P::lfo2DepthA, 0.3 }, { P::atTarget, target::spectralComb },
        { P::atDepth, 0.5 }, { P::satDrive, 0.6 }, { P::satTone, 0.4 }, { P::satMix, 0.85 }, { P::delayMix, 0.2 },
        { P::delayTimeMs, 220 }, { P::delayFeedback, 0.48 }, { P::outputGainDb, 0.2 } } },

    // 55: a stretched plate with inharmonic FM that dies away along the drawn envelope
    { "Clangorous Plate Bell", C::FxFmWavefoldBass, 0, 7, { curve55 },
      { { P::ratioStretch, 0.2 }, { P::brightness, 0.88 }, { P::crashShimmer, 0.3 }, { P::decaySec, 6.5 },
        { P::hfDamping, 0.22 }, { P::malletHardness, 0.82 }, { P::clapperMetal, 0.4 }, { P::modalFmDepth, 0.45 },
        { P::modalFmRatio, 3.53 }, { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 1.6 }, { P::lfo1OneShot, on },
        { P::lfo1TargetA, target::modalFm }, { P::lfo1DepthA, 0.5 }, { P::lfo1TargetB, target::brightness },
        { P::lfo1DepthB, 0.2 }, { P::spaceMix, 0.3 }, { P::spaceDecay, 3.5 }, { P::outputGainDb, -7.6 } } },

    // 56: widely split, detuned modes an octave down, long and rubbed: a metallic reese
    { "Metal Sub-Reese", C::FxFmWavefoldBass, 0, 3, { nullptr, nullptr, additive56 },
      { { P::detune2, 0.12 }, { P::detune3, -0.1 }, { P::doubletSplit, 1.5 }, { P::decaySec, 20 }, { P::bowDrive, 1 },
        { P::attackMs, 8 }, { P::additiveMix, 0.7 }, { P::releaseSec, 0.3 }, { P::transposeSemis, -12 },
        { P::lfo1Rate, 0.3 }, { P::lfo1TargetA, target::modeDetune }, { P::lfo1DepthA, 0.3 }, { P::subBody, 0.6 },
        { P::mwTarget, target::wavefold }, { P::mwDepth, 0.5 }, { P::satDrive, 0.5 }, { P::satTone, -0.3 },
        { P::satMix, 0.85 }, { P::outputGainDb, -2.7 } } },

    // 57: a bowed FM lead over a rich harmonic series, vibrato and a moving FM index
    { "Hyper-Harmonic FM Lead", C::FxFmWavefoldBass, 0, 11, { nullptr, nullptr, additive57 },
      { { P::brightness, 0.92 }, { P::decaySec, 5 }, { P::bowDrive, 0.4 }, { P::attackMs, 12 },
        { P::additiveMix, 0.5 }, { P::modalFmDepth, 0.42 }, { P::modalFmRatio, 4 }, { P::releaseSec, 0.4 },
        { P::lfo1Rate, 5.8 }, { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, 0.005 },
        { P::lfo2Shape, shape::triangle }, { P::lfo2Rate, 0.4 }, { P::lfo2TargetA, target::modalFm },
        { P::lfo2DepthA, 0.3 }, { P::atTarget, target::modalFm }, { P::atDepth, 0.5 }, { P::satDrive, 0.38 },
        { P::satMix, 0.7 }, { P::delayMix, 0.18 }, { P::delayTimeMs, 330 }, { P::delayFeedback, 0.4 },
        { P::spaceMix, 0.18 }, { P::outputGainDb, -5.9 } } },

    // 58: a short punchy hit whose FM index falls away at once
    { "FM Slit Punch", C::FxFmWavefoldBass, 0, 12, {},
      { { P::brightness, 0.8 }, { P::pitchGlide, 0.7 }, { P::nonlinearDrive, 1.2 }, { P::decaySec, 0.9 },
        { P::hfDamping, 0.4 }, { P::malletHardness, 0.94 }, { P::malletMass, 0.2 }, { P::malletNoise, 0.1 },
        { P::velocitySens, 0.95 }, { P::modalFmDepth, 0.55 }, { P::modalFmRatio, 1.5 }, { P::shellMix, 0.2 },
        { P::lfo1Shape, shape::saw }, { P::lfo1Rate, 7 }, { P::lfo1OneShot, on }, { P::lfo1TargetA, target::modalFm },
        { P::lfo1DepthA, -0.6 }, { P::subBody, 0.3 }, { P::satDrive, 0.4 }, { P::satTone, 0.2 }, { P::satMix, 0.8 },
        { P::outputGainDb, -2.4 } } },

    // 59
    { "Glitch Step Matrix", C::FxChaosGlitchMicro, 0, 0, { curve59, nullptr, additive59 },
      { { P::brightness, 0.92 }, { P::decaySec, 3.6 }, { P::modalChaos, 0.12 }, { P::modalOrbit, 0.65 },
        { P::additiveMix, 0.5 }, { P::spectralComb, 0.65 }, { P::modalFmDepth, 0.24 }, { P::modalFmRatio, 3 },
        { P::shellMix, 0.03 }, { P::outputGainDb, -3.5 }, { P::grainFeedback, 0.42 }, { P::grainPitch, 7 },
        { P::wavefold, 0.18 }, { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 2 }, { P::lfo1TargetA, target::pitch },
        { P::lfo1DepthA, 0.58 }, { P::lfo1TargetB, target::spectralComb }, { P::lfo1DepthB, 0.75 },
        { P::lfo2Shape, shape::sampleHold }, { P::lfo2Rate, 4 }, { P::lfo2TargetA, target::grainPitch },
        { P::lfo2DepthA, 0.65 }, { P::lfo2TargetB, target::dispersion }, { P::lfo2DepthB, 0.42 },
        { P::atTarget, target::modalFm }, { P::atDepth, 0.86 }, { P::grainSizeMs, 75 },
        { P::mwTarget, target::wavefold }, { P::mwDepth, 0.86 }, { P::delayMix, 0.25 }, { P::delayTimeMs, 195 },
        { P::delayRotate, 0.9 } } },

    // 60: a chaotic helix; the drawn golden curve bends dispersion and pitch
    { "Fibonacci Chaos Engine", C::FxChaosGlitchMicro, 0, 15, { nullptr, curve60 },
      { { P::brightness, 0.84 }, { P::decaySec, 4 }, { P::malletHardness, 0.72 }, { P::modalChaos, 0.7 },
        { P::lfo1Shape, shape::chaos }, { P::lfo1Rate, 3 }, { P::lfo1TargetA, target::modeDetune },
        { P::lfo1DepthA, 0.5 }, { P::lfo2Shape, shape::draw }, { P::lfo2Rate, 1.3 },
        { P::lfo2TargetA, target::dispersion }, { P::lfo2DepthA, 0.4 }, { P::lfo2TargetB, target::pitch },
        { P::lfo2DepthB, 0.2 }, { P::delayMix, 0.22 }, { P::delayTimeMs, 233 }, { P::delayFeedback, 0.55 },
        { P::delayRotate, 0.618 }, { P::spaceMix, 0.2 }, { P::outputGainDb, -4.2 } } },

    // 61: a heavy hammer on a gong-like anvil, crushed by drive and fold
    { "Industrial Anvil Crush", C::FxChaosGlitchMicro, 0, 4, {},
      { { P::ratioStretch, 0.3 }, { P::brightness, 0.82 }, { P::bloomQuad, 1.2 }, { P::pitchGlide, 0.6 },
        { P::nonlinearDrive, 1.4 }, { P::crashShimmer, 0.5 }, { P::decaySec, 2.2 }, { P::hfDamping, 0.3 },
        { P::malletHardness, 1 }, { P::malletMass, 0.95 }, { P::malletNoise, 0.3 }, { P::clapperMetal, 0.55 },
        { P::shellMix, 0.5 }, { P::wavefold, 0.3 }, { P::subBody, 0.35 }, { P::satDrive, 0.85 }, { P::satFlux, 0.8 },
        { P::satTone, 0.2 }, { P::satMix, 1 }, { P::spaceMix, 0.16 }, { P::spaceSize, 0.4 }, { P::spaceDecay, 1.2 },
        { P::spaceErBalance, 0.7 }, { P::outputGainDb, -3.6 } } },

    // 62: stretched, rattling plates with random pitch knocks in a small hall
    { "Rusty Factory Pistons", C::FxChaosGlitchMicro, 0, 7, { nullptr, nullptr, additive62 },
      { { P::ratioStretch, 0.45 }, { P::brightness, 0.72 }, { P::decaySec, 1.4 }, { P::hfDamping, 0.5 },
        { P::malletHardness, 0.86 }, { P::malletMass, 0.6 }, { P::malletNoise, 0.35 }, { P::clapperMetal, 0.3 },
        { P::modalChaos, 0.35 }, { P::additiveMix, 0.4 }, { P::lfo1Shape, shape::sampleHold }, { P::lfo1Rate, 6 },
        { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, 0.03 }, { P::lfo1TargetB, target::spectralComb },
        { P::lfo1DepthB, 0.4 }, { P::satDrive, 0.5 }, { P::satFlux, 0.9 }, { P::satTone, -0.2 }, { P::delayMix, 0.18 },
        { P::delayTimeMs, 125 }, { P::delayFeedback, 0.45 }, { P::delayDiffuse, 0.1 }, { P::spaceMix, 0.2 },
        { P::spaceSize, 0.36 }, { P::spaceErBalance, 0.75 }, { P::outputGainDb, -4.7 } } },

    // 63: the drawn gate mutes and opens the pan's main modes in eighths: a metallic slicer
    { "Tremolo Metal Slicer", C::FxChaosGlitchMicro, 0, 0, { curve63, nullptr, additive63 },
      { { P::brightness, 0.86 }, { P::decaySec, 3.8 }, { P::malletHardness, 0.7 }, { P::additiveMix, 0.4 },
        { P::spectralComb, 0.3 }, { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 1 },
        { P::lfo1TargetA, target::additiveMix }, { P::lfo1DepthA, 0.8 }, { P::lfo1TargetB, target::brightness },
        { P::lfo1DepthB, 0.5 }, { P::delayMix, 0.16 }, { P::delayTimeMs, 187.5 }, { P::outputGainDb, 4.2 } } },

    // 64: crotales whose pitch jumps at random, with chaotic orbits and octave grains
    { "Random Crotale Storm", C::FxChaosGlitchMicro, 0, 14, {},
      { { P::brightness, 0.95 }, { P::decaySec, 3.3 }, { P::malletHardness, 0.78 }, { P::modalChaos, 0.7 },
        { P::grainFeedback, 0.5 }, { P::lfo1Shape, shape::sampleHold }, { P::lfo1Rate, 5 },
        { P::lfo1TargetA, target::orbit3D }, { P::lfo1DepthA, 0.6 }, { P::lfo1TargetB, target::spectralComb },
        { P::lfo1DepthB, 0.4 }, { P::grainSizeMs, 45 }, { P::grainDensity, 0.9 }, { P::rndModRate, 7 },
        { P::rndModSmooth, 0.05 }, { P::rndModTarget, target::pitch }, { P::rndModDepth, 0.35 },
        { P::grainJitter, 0.5 }, { P::delayMix, 0.2 }, { P::delayTimeMs, 170 }, { P::delayRotate, 0.9 },
        { P::spaceMix, 0.24 }, { P::outputGainDb, -3.3 } } },

    // 65: a comb that steps up and down the drawn staircase over a bowed radiant steel
    { "Spectral Comb Stepper", C::FxChaosGlitchMicro, 0, 11, { curve65, nullptr, additive65 },
      { { P::brightness, 0.88 }, { P::decaySec, 8 }, { P::bowDrive, 0.6 }, { P::additiveMix, 0.45 },
        { P::spectralComb, 0.5 }, { P::combPhase, 0.25 }, { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 1 },
        { P::lfo1TargetA, target::spectralComb }, { P::lfo1DepthA, 0.9 }, { P::lfo1TargetB, target::additiveMix },
        { P::lfo1DepthB, 0.3 }, { P::spaceMix, 0.2 }, { P::outputGainDb, -5.6 } } },

    // 66: a pelog gong chime with wandering micro-detune
    { "Pelog Gamelan [Pelog]", C::FxChaosGlitchMicro, 9, 6, {},
      { { P::doubletSplit, 1.1 }, { P::bloomQuad, 0.6 }, { P::pitchGlide, 0.25 }, { P::brightness, 0.78 },
        { P::decaySec, 5.8 }, { P::malletHardness, 0.62 }, { P::malletMass, 0.3 }, { P::humanize, 0.65 },
        { P::stereoSpread, 0.8 }, { P::modalChaos, 0.12 }, { P::sympathy, 1 }, { P::cavityFreq, 240 },
        { P::bodyAir, 0.4 }, { P::rndModRate, 0.8 }, { P::rndModSmooth, 0.7 }, { P::rndModTarget, target::modeDetune },
        { P::rndModDepth, 0.15 }, { P::spaceMix, 0.26 }, { P::spaceDecay, 3 }, { P::outputGainDb, -8.8 } } },

    // 67: an orbiting helix with tritave FM, for the 3:1 scale
    { "Alien Helix [Bohlen-Pierce]", C::FxChaosGlitchMicro, 11, 15, {},
      { { P::ratioStretch, 0.15 }, { P::brightness, 0.8 }, { P::decaySec, 6 }, { P::modalOrbit, 0.6 },
        { P::modalFmDepth, 0.25 }, { P::modalFmRatio, 3 }, { P::grainFeedback, 0.2 },
        { P::lfo1Shape, shape::triangle }, { P::lfo1Rate, 0.3 }, { P::lfo1TargetA, target::dispersion },
        { P::lfo1DepthA, 0.3 }, { P::lfo1TargetB, target::orbit3D }, { P::lfo1DepthB, 0.3 }, { P::lfo2Rate, 0.09 },
        { P::lfo2TargetA, target::spectralComb }, { P::lfo2DepthA, 0.35 }, { P::delayMix, 0.22 },
        { P::delayTimeMs, 444 }, { P::delayFeedback, 0.52 }, { P::delayRotate, 0.75 }, { P::spaceMix, 0.34 },
        { P::spaceDecay, 5 }, { P::outputGainDb, -2.8 } } },

    // 68: a short, bright, quickly damped string; the wheel opens a comb
    { "Clavinet Funk Wire", C::FxStaccatoPlucksKeys, 0, 11, {},
      { { P::brightness, 0.88 }, { P::decaySec, 1.8 }, { P::hfDamping, 0.3 }, { P::malletHardness, 0.88 },
        { P::malletMass, 0.1 }, { P::strikePos, 0.06 }, { P::malletNoise, 0.08 }, { P::velocitySens, 0.95 },
        { P::releaseSec, 0.08 }, { P::stringMix, 0.88 }, { P::stringDamp, 0.42 }, { P::stringStiff, 0.32 },
        { P::stringJawari, 0.14 }, { P::stringShellCouple, 0.3 }, { P::shellMix, 0.08 }, { P::cavityFreq, 320 },
        { P::bodyAir, 0.08 }, { P::atTarget, target::brightness }, { P::atDepth, 0.3 },
        { P::mwTarget, target::spectralComb }, { P::mwDepth, 0.5 }, { P::satDrive, 0.3 }, { P::satFlux, 0.6 },
        { P::satTone, 0.3 }, { P::satMix, 0.75 }, { P::spaceMix, 0.08 }, { P::outputGainDb, 3.6 } } },

    // 69: an intimate tangent string; pressure gives the key vibrato
    { "Clavichord Tangent Spark", C::FxStaccatoPlucksKeys, 0, 2, {},
      { { P::doubletSplit, 0.8 }, { P::brightness, 0.7 }, { P::decaySec, 2.1 }, { P::hfDamping, 0.36 },
        { P::malletHardness, 0.7 }, { P::malletMass, 0.04 }, { P::strikePos, 0.22 }, { P::malletNoise, 0.12 },
        { P::velocitySens, 0.9 }, { P::releaseSec, 0.12 }, { P::stringMix, 0.76 }, { P::stringDamp, 0.3 },
        { P::stringStiff, 0.18 }, { P::stringShellCouple, 0.58 }, { P::shellSize, 0.36 }, { P::shellMix, 0.2 },
        { P::cavityFreq, 270 }, { P::bodyAir, 0.3 }, { P::radiationSheen, 0.56 }, { P::atTarget, target::pitch },
        { P::atDepth, 0.03 }, { P::spaceMix, 0.12 }, { P::spaceDecay, 1.2 }, { P::outputGainDb, 5.7 } } },

    // 70: tiny steel tines an octave up in a small wooden box
    { "Toy Music Box Steel", C::FxStaccatoPlucksKeys, 0, 14, {},
      { { P::brightness, 0.9 }, { P::decaySec, 2.4 }, { P::hfDamping, 0.26 }, { P::malletHardness, 0.84 },
        { P::malletMass, 0.02 }, { P::strikePos, 0.06 }, { P::malletNoise, 0.03 }, { P::velocitySens, 0.6 },
        { P::humanize, 0.7 }, { P::transposeSemis, 12 }, { P::stringMix, 0.16 }, { P::sympathy, 0.3 },
        { P::shellSize, 0.2 }, { P::shellMix, 0.34 }, { P::cavityFreq, 390 }, { P::bodyAir, 0.5 },
        { P::radiationSheen, 0.7 }, { P::spaceMix, 0.16 }, { P::spaceSize, 0.32 }, { P::spaceDecay, 1.1 },
        { P::outputGainDb, -4.2 } } },

    // 71: plucked metal strings as a loose, wide ensemble
    { "Pizzicato Metal Ensemble", C::FxStaccatoPlucksKeys, 0, 2, {},
      { { P::doubletSplit, 1.2 }, { P::brightness, 0.76 }, { P::decaySec, 1.1 }, { P::hfDamping, 0.38 },
        { P::malletHardness, 0.68 }, { P::malletMass, 0.12 }, { P::strikePos, 0.25 }, { P::humanize, 0.75 },
        { P::stereoSpread, 0.92 }, { P::stringMix, 0.6 }, { P::stringDamp, 0.38 }, { P::stringStiff, 0.28 },
        { P::stringShellCouple, 0.55 }, { P::sympathy, 0.6 }, { P::shellMix, 0.26 }, { P::spaceMix, 0.24 },
        { P::spaceSize, 0.62 }, { P::spaceDecay, 2 }, { P::outputGainDb, 3.6 } } },

    // 72: a short, choked bell hit; while held, a bowed string blooms up along the drawn swell
    { "Choked Hit -> String Bloom", C::FxStaccatoPlucksKeys, 0, 8, { curve72 },
      { { P::brightness, 0.66 }, { P::decaySec, 2 }, { P::hfDamping, 0.5 }, { P::malletHardness, 0.72 },
        { P::clapperMetal, 0.2 }, { P::bowDrive, 0.3 }, { P::releaseSec, 1.2 }, { P::stringMix, 0.1 },
        { P::stringDamp, 0.12 }, { P::stringStiff, 0.1 }, { P::stringShellCouple, 0.8 }, { P::shellMix, 0.25 },
        { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 0.4 }, { P::lfo1OneShot, on },
        { P::lfo1TargetA, target::stringMix }, { P::lfo1DepthA, 0.9 }, { P::lfo1TargetB, target::decay },
        { P::lfo1DepthB, 1 }, { P::spaceMix, 0.3 }, { P::spaceSize, 0.7 }, { P::spaceDecay, 3.2 },
        { P::outputGainDb, 2.1 } } },

    // 73: a bowed string section, loose ensemble and vibrato
    { "Symphonic Bowed Strings", C::FxPadsBowedSwells, 0, 1, {},
      { { P::doubletSplit, 1.1 }, { P::decaySec, 6 }, { P::malletHardness, 0.5 }, { P::malletMass, 0.1 },
        { P::malletNoise, 0 }, { P::bowDrive, 0.33 }, { P::humanize, 0.7 }, { P::stereoSpread, 0.92 },
        { P::attackMs, 150 }, { P::releaseSec, 0.9 }, { P::stringMix, 0.85 }, { P::stringDamp, 0.28 },
        { P::stringStiff, 0.08 }, { P::stringShellCouple, 0.6 }, { P::shellSize, 0.6 }, { P::shellMix, 0.24 },
        { P::cavityFreq, 210 }, { P::bodyAir, 0.4 }, { P::lfo2Rate, 5.4 }, { P::lfo2TargetA, target::pitch },
        { P::lfo2DepthA, 0.005 }, { P::atTarget, target::brightness }, { P::atDepth, 0.3 },
        { P::mwTarget, target::brightness }, { P::mwDepth, 0.4 }, { P::spaceMix, 0.38 }, { P::spaceSize, 0.86 },
        { P::spaceDecay, 3.8 }, { P::outputGainDb, 2.9 } } },

    // 74: a harp that blooms backwards into octave grains and a vast space
    { "Cathedral Harp Nebula", C::FxPadsBowedSwells, 0, 9, {},
      { { P::brightness, 0.76 }, { P::decaySec, 8 }, { P::hfDamping, 0.24 }, { P::malletHardness, 0.6 },
        { P::malletMass, 0.06 }, { P::strikePos, 0.2 }, { P::reverseSwell, 0.35 }, { P::modalOrbit, 0.2 },
        { P::releaseSec, 2.8 }, { P::stringMix, 0.66 }, { P::stringDamp, 0.2 }, { P::stringStiff, 0.14 },
        { P::stringShellCouple, 0.5 }, { P::grainFeedback, 0.2 }, { P::grainSizeMs, 280 }, { P::grainDensity, 0.6 },
        { P::grainReverse, 0.75 }, { P::spaceMix, 0.6 }, { P::spaceSize, 0.96 }, { P::spaceDecay, 11 },
        { P::spacePreDelayMs, 55 }, { P::bowDrive, 0.35 }, { P::attackMs, 60 }, { P::outputGainDb, 7.4 } } },

    // 75: an endlessly bowed jawari string; pressure adds buzz, the wheel the taraf
    { "E-Bow Infinite Sitar", C::FxPadsBowedSwells, 0, 11, {},
      { { P::doubletSplit, 0.3 }, { P::brightness, 0.86 }, { P::decaySec, 18 }, { P::hfDamping, 0.2 },
        { P::malletHardness, 0.4 }, { P::malletMass, 0.1 }, { P::malletNoise, 0 }, { P::bowDrive, 0.3 },
        { P::attackMs, 90 }, { P::releaseSec, 1.5 }, { P::stringMix, 0.9 }, { P::stringDamp, 0.14 },
        { P::stringStiff, 0.24 }, { P::stringJawari, 0.72 }, { P::stringShellCouple, 0.6 }, { P::sympathy, 1.2 },
        { P::tarafMix, 0.55 }, { P::atTarget, target::jawariBuzz }, { P::atDepth, 0.4 },
        { P::mwTarget, target::tarafMix }, { P::mwDepth, 0.5 }, { P::spaceMix, 0.2 }, { P::spaceSize, 0.7 },
        { P::spaceDecay, 4 }, { P::outputGainDb, -0.6 } } },

    // 76: a bowed sitar string over the helix, taraf and a bright shimmer of octave grains
    { "Bowed Sitar Shimmer Pad", C::FxPadsBowedSwells, 0, 15, {},
      { { P::crashShimmer, 0.5 }, { P::decaySec, 12 }, { P::bowDrive, 0.5 }, { P::modalOrbit, 0.5 },
        { P::attackMs, 200 }, { P::releaseSec, 2.5 }, { P::stringMix, 0.6 }, { P::stringDamp, 0.2 },
        { P::stringJawari, 0.3 }, { P::tarafMix, 0.45 }, { P::grainFeedback, 0.45 }, { P::lfo1Rate, 0.14 },
        { P::lfo1TargetA, target::tarafMix }, { P::lfo1DepthA, 0.3 }, { P::lfo1TargetB, target::orbit3D },
        { P::lfo1DepthB, 0.3 }, { P::grainSizeMs, 220 }, { P::grainDensity, 0.8 }, { P::grainReverse, 0.4 },
        { P::grainSpray, 0.65 }, { P::spaceMix, 0.5 }, { P::spaceSize, 0.9 }, { P::spaceDecay, 7.5 },
        { P::outputGainDb, -1.4 } } },

    // 77: taraf strings and sympathetic voices ringing in a cathedral
    { "Taraf Cathedral Cloud", C::FxGranularDelaySpace, 0, 15, {},
      { { P::brightness, 0.8 }, { P::decaySec, 10 }, { P::malletHardness, 0.5 }, { P::malletMass, 0.15 },
        { P::stringMix, 0.3 }, { P::stringJawari, 0.4 }, { P::sympathy, 1.6 }, { P::tarafMix, 0.8 },
        { P::grainFeedback, 0.2 }, { P::lfo1Rate, 0.08 }, { P::lfo1TargetA, target::tarafMix }, { P::lfo1DepthA, 0.3 },
        { P::grainSizeMs, 250 }, { P::spaceMix, 0.54 }, { P::spaceSize, 0.94 }, { P::spaceDecay, 9 },
        { P::spacePreDelayMs, 50 }, { P::outputGainDb, -2.9 } } },

    // 78: koto plucks that swell in backwards and fall as reversed grain rain
    { "Koto Reverse Rain", C::FxGranularDelaySpace, 0, 3, {},
      { { P::decaySec, 2.7 }, { P::malletHardness, 0.8 }, { P::malletMass, 0.06 }, { P::strikePos, 0.16 },
        { P::stringMix, 0.3 }, { P::stringDamp, 0.3 }, { P::stringStiff, 0.22 }, { P::stringJawari, 0.2 },
        { P::grainFeedback, 0.48 }, { P::grainSizeMs, 110 }, { P::grainDensity, 0.9 }, { P::grainReverse, 1 },
        { P::grainSpray, 0.85 }, { P::grainShape, 0.4 }, { P::delayMix, 0.2 }, { P::delayTimeMs, 270 },
        { P::delayFeedback, 0.42 }, { P::delayReverse, 0.6 }, { P::spaceMix, 0.32 }, { P::spaceDecay, 3.6 },
        { P::reverseSwell, 0.85 }, { P::attackMs, 350 }, { P::velocitySens, 0.4 }, { P::brightness, 0.9 },
        { P::sympathy, 1 }, { P::outputGainDb, 9.2 } } },

    // 79: short pan stabs into a dark, ping-ponging dub echo with a little low body
    { "Dub Plate Steel Chord", C::FxGranularDelaySpace, 0, 0, {},
      { { P::brightness, 0.72 }, { P::bloomQuad, 0.8 }, { P::nonlinearDrive, 0.7 }, { P::decaySec, 1.8 },
        { P::malletHardness, 0.58 }, { P::malletMass, 0.2 }, { P::lfo1Rate, 0.07 },
        { P::lfo1TargetA, target::delayMix }, { P::lfo1DepthA, 0.2 }, { P::subBody, 0.35 }, { P::satDrive, 0.18 },
        { P::satTone, -0.2 }, { P::satMix, 0.6 }, { P::delayMix, 0.42 }, { P::delayTimeMs, 430 },
        { P::delayInertia, 0.55 }, { P::delayFeedback, 0.78 }, { P::delayRotate, 0.7 }, { P::delayDiffuse, 0.3 },
        { P::delayTone, -0.45 }, { P::spaceMix, 0.22 }, { P::spaceDecay, 2.8 }, { P::outputGainDb, 0.4 } } },

    // 80: prepared strings an octave down through grains and a slow tape echo
    { "Prepared Piano Tape Cloud", C::FxGranularDelaySpace, 0, 7, {},
      { { P::ratioStretch, 0.1 }, { P::decaySec, 4 }, { P::malletHardness, 0.6 }, { P::malletMass, 0.34 },
        { P::strikePos, 0.14 }, { P::clapperMetal, 0.25 }, { P::stringMix, 0.4 }, { P::stringStiff, 0.55 },
        { P::stringJawari, 0.28 }, { P::grainFeedback, 0.5 }, { P::grainPitch, -12 }, { P::grainSizeMs, 190 },
        { P::grainDensity, 0.7 }, { P::grainReverse, 0.8 }, { P::grainSpray, 0.8 }, { P::satDrive, 0.16 },
        { P::satFlux, 0.7 }, { P::delayMix, 0.38 }, { P::delayTimeMs, 480 }, { P::delayInertia, 0.9 },
        { P::delayFeedback, 0.65 }, { P::delayTone, -0.5 }, { P::spaceMix, 0.45 }, { P::spaceDecay, 6 },
        { P::outputGainDb, -2.8 } } },

    // 81: a bowed, split string an octave down with a long loop: a wiry reese that holds
    { "Sub Wire Reese Bass", C::FxFmWavefoldBass, 0, 3, {},
      { { P::doubletSplit, 1.4 }, { P::decaySec, 20 }, { P::bowDrive, 0.8 }, { P::attackMs, 10 },
        { P::releaseSec, 0.25 }, { P::transposeSemis, -12 }, { P::stringMix, 0.8 }, { P::stringDamp, 0.1 },
        { P::stringStiff, 0.1 }, { P::lfo1Shape, shape::triangle }, { P::lfo1Rate, 0.22 },
        { P::lfo1TargetA, target::modeDetune }, { P::lfo1DepthA, 0.25 }, { P::subBody, 0.7 }, { P::satDrive, 0.45 },
        { P::satFlux, 0.6 }, { P::satTone, -0.35 }, { P::satMix, 0.8 }, { P::outputGainDb, -3 } } },

    // 82: a buzzing raga string in 53 steps, torn into glitching grains
    { "Jawari Glitch Raga [Makam]", C::FxChaosGlitchMicro, 8, 15, {},
      { { P::decaySec, 4.5 }, { P::malletHardness, 0.84 }, { P::malletMass, 0.06 }, { P::strikePos, 0.12 },
        { P::stringMix, 0.8 }, { P::stringDamp, 0.2 }, { P::stringStiff, 0.28 }, { P::stringJawari, 0.85 },
        { P::sympathy, 1.3 }, { P::tarafMix, 0.6 }, { P::grainFeedback, 0.32 }, { P::grainPitch, 7 },
        { P::lfo1Shape, shape::sampleHold }, { P::lfo1Rate, 4 }, { P::lfo1TargetA, target::jawariBuzz },
        { P::lfo1DepthA, 0.4 }, { P::lfo1TargetB, target::grainPitch }, { P::lfo1DepthB, 0.2 },
        { P::atTarget, target::pitch }, { P::atDepth, 0.04 }, { P::grainSizeMs, 35 }, { P::grainDensity, 0.7 },
        { P::grainSpray, 0.9 }, { P::grainJitter, 0.4 }, { P::spaceMix, 0.24 }, { P::outputGainDb, -1 } } },

    // 83: a plucked string stepping through the drawn minor-third pattern
    { "Cyber Harp Matrix", C::FxChaosGlitchMicro, 0, 3, { curve83 },
      { { P::decaySec, 2.6 }, { P::malletHardness, 0.8 }, { P::stringMix, 0.7 }, { P::stringDamp, 0.3 },
        { P::lfo1Shape, shape::draw }, { P::lfo1Rate, 4 }, { P::lfo1TargetA, target::pitch }, { P::lfo1DepthA, 0.5 },
        { P::delayMix, 0.25 }, { P::delayTimeMs, 250 }, { P::delayRotate, 0.85 }, { P::outputGainDb, 3 } } },

    // 84
    { "Trinidad Pan Roll Cascader", C::FxArpMalletRolls, 0, 0, { nullptr, nullptr, nullptr, velocities84, ratchets84 },
      { { P::detune2, 0.03 }, { P::detune3, -0.02 }, { P::doubletSplit, 0.68 }, { P::brightness, 0.92 },
        { P::bloomQuad, 0.92 }, { P::curvature, 0.66 }, { P::nonlinearDrive, 0.74 }, { P::decaySec, 3.1 },
        { P::hfDamping, 0.2 }, { P::malletHardness, 0.64 }, { P::humanize, 0.48 }, { P::sympathy, 0.64 },
        { P::shellSize, 0.34 }, { P::cavityFreq, 255 }, { P::bodyAir, 0.16 }, { P::radiationSheen, 0.9 },
        { P::outputGainDb, -2 }, { P::lfo1Shape, shape::triangle }, { P::lfo1Rate, 0.45 },
        { P::lfo1TargetA, target::orbit3D }, { P::lfo1DepthA, 0.58 }, { P::lfo1TargetB, target::spectralComb },
        { P::lfo1DepthB, 0.38 }, { P::atTarget, target::spectralComb }, { P::atDepth, 0.84 },
        { P::mwTarget, target::delayMix }, { P::mwDepth, 0.76 }, { P::delayMix, 0.08 }, { P::delayTimeMs, 215 },
        { P::delayFeedback, 0.42 }, { P::delayRotate, 0.75 }, { P::spaceMix, 0.18 }, { P::spaceSize, 0.46 },
        { P::spaceDecay, 1.75 }, { P::arpEnabled, on }, { P::arpBpm, 112 }, { P::arpMode, arpMode::panRoll },
        { P::arpOctaves, 2 }, { P::arpGate, 0.62 }, { P::arpSwing, 0.14 }, { P::arpHumanize, 0.38 } } },

    // 85: hand-played handpan in up-and-down sixteenths, just intonation
    { "Handpan Hypnotic Arp [Just]", C::FxArpMalletRolls, 2, 2,
      { nullptr, nullptr, nullptr, velocities85, ratchets85 },
      { { P::doubletSplit, 0.7 }, { P::brightness, 0.68 }, { P::bloomQuad, 0.75 }, { P::decaySec, 4.8 },
        { P::hfDamping, 0.3 }, { P::malletHardness, 0.5 }, { P::malletMass, 0.2 }, { P::malletNoise, 0.01 },
        { P::sympathy, 0.9 }, { P::shellSize, 0.6 }, { P::shellMix, 0.42 }, { P::cavityFreq, 160 },
        { P::bodyAir, 0.36 }, { P::spaceMix, 0.22 }, { P::spaceDecay, 2.8 }, { P::arpEnabled, on }, { P::arpBpm, 92 },
        { P::arpMode, arpMode::upDown }, { P::arpGate, 0.8 }, { P::arpSwing, 0.08 }, { P::arpHumanize, 0.3 },
        { P::outputGainDb, 5.2 } } },

    // 86: rapid strummed jhala strokes on a jawari string with the taraf ringing
    { "Sitar Jhala Strummer", C::FxArpMalletRolls, 2, 11, { nullptr, nullptr, nullptr, velocities86 },
      { { P::brightness, 0.9 }, { P::decaySec, 3.3 }, { P::malletHardness, 0.82 }, { P::malletMass, 0.08 },
        { P::strikePos, 0.14 }, { P::stringMix, 0.86 }, { P::stringDamp, 0.2 }, { P::stringStiff, 0.26 },
        { P::stringJawari, 0.78 }, { P::stringShellCouple, 0.6 }, { P::cavityFreq, 138 }, { P::bodyAir, 0.32 },
        { P::tarafMix, 0.7 }, { P::spaceMix, 0.2 }, { P::arpEnabled, on }, { P::arpBpm, 144 },
        { P::arpMode, arpMode::strumUp }, { P::arpGate, 0.45 }, { P::arpStrumMs, 22 }, { P::arpHumanize, 0.3 },
        { P::outputGainDb, -4.8 } } },

    // 87: koto strings in a played-order sequence with glinting FM and echoes
    { "Koto Cyber Sequencer", C::FxArpMalletRolls, 0, 2, { nullptr, nullptr, nullptr, velocities87, ratchets87 },
      { { P::decaySec, 2.3 }, { P::malletHardness, 0.82 }, { P::malletMass, 0.06 }, { P::strikePos, 0.18 },
        { P::modalFmDepth, 0.12 }, { P::modalFmRatio, 2.5 }, { P::stringMix, 0.78 }, { P::stringDamp, 0.28 },
        { P::stringStiff, 0.24 }, { P::stringJawari, 0.15 }, { P::lfo1Shape, shape::sampleHold }, { P::lfo1Rate, 3.9 },
        { P::lfo1TargetA, target::brightness }, { P::lfo1DepthA, 0.2 }, { P::delayMix, 0.24 }, { P::delayTimeMs, 381 },
        { P::delayFeedback, 0.42 }, { P::delayRotate, 0.8 }, { P::arpEnabled, on }, { P::arpBpm, 118 },
        { P::arpMode, arpMode::order }, { P::arpOctaves, 2 }, { P::arpGate, 0.5 }, { P::outputGainDb, 5.8 } } },

    // 88: a crystal harp climbing four octaves, each step a little louder
    { "Crystal Harp Staircase", C::FxArpMalletRolls, 0, 9, { nullptr, nullptr, nullptr, velocities88 },
      { { P::brightness, 0.86 }, { P::decaySec, 4.2 }, { P::malletHardness, 0.72 }, { P::malletMass, 0.05 },
        { P::stringMix, 0.55 }, { P::stringDamp, 0.2 }, { P::delayMix, 0.14 }, { P::spaceMix, 0.32 },
        { P::spaceDecay, 4 }, { P::arpEnabled, on }, { P::arpBpm, 100 }, { P::arpOctaves, 4 }, { P::arpGate, 0.7 },
        { P::outputGainDb, 1.6 } } },

    // 89: converging triplets on the helix, accents after the golden ratio
    { "Fibonacci Golden Arpeggiator", C::FxArpMalletRolls, 0, 15,
      { nullptr, nullptr, nullptr, velocities89, ratchets89 },
      { { P::brightness, 0.84 }, { P::decaySec, 3.5 }, { P::modalOrbit, 0.34 }, { P::delayMix, 0.12 },
        { P::delayTimeMs, 337 }, { P::delayFeedback, 0.38 }, { P::spaceMix, 0.28 }, { P::arpEnabled, on },
        { P::arpBpm, 89 }, { P::arpDiv, division::eighthTriplet }, { P::arpMode, arpMode::converge },
        { P::arpOctaves, 3 }, { P::arpGate, 0.62 }, { P::arpHumanize, 0.21 }, { P::malletHardness, 0.7 },
        { P::outputGainDb, 3 } } },

    // 90: kalimba in triplet eighths, accents three against four
    { "Kalimba Polyrhythm Arp", C::FxStaccatoPlucksKeys, 0, 3, { nullptr, nullptr, nullptr, velocities90, ratchets90 },
      { { P::brightness, 0.76 }, { P::decaySec, 2.5 }, { P::malletHardness, 0.66 }, { P::malletMass, 0.1 },
        { P::strikePos, 0.15 }, { P::cavityFreq, 220 }, { P::bodyAir, 0.55 }, { P::delayMix, 0.18 },
        { P::delayTimeMs, 288.5 }, { P::delayFeedback, 0.4 }, { P::delayRotate, 0.7 }, { P::spaceMix, 0.16 },
        { P::arpEnabled, on }, { P::arpBpm, 104 }, { P::arpDiv, division::eighthTriplet },
        { P::arpMode, arpMode::order }, { P::arpOctaves, 2 }, { P::arpGate, 0.5 }, { P::arpHumanize, 0.3 },
        { P::outputGainDb, 3.3 } } },

    // 91: swung sixteenths of a damped clav string with rests and doubles
    { "Clavinet Funk Arpeggiator", C::FxStaccatoPlucksKeys, 0, 11,
      { nullptr, nullptr, nullptr, velocities91, ratchets91 },
      { { P::brightness, 0.86 }, { P::decaySec, 1.4 }, { P::malletHardness, 0.88 }, { P::malletMass, 0.1 },
        { P::strikePos, 0.06 }, { P::malletNoise, 0.08 }, { P::releaseSec, 0.06 }, { P::stringMix, 0.84 },
        { P::stringDamp, 0.48 }, { P::stringStiff, 0.3 }, { P::stringShellCouple, 0.3 }, { P::shellMix, 0.08 },
        { P::bodyAir, 0.08 }, { P::satDrive, 0.36 }, { P::satTone, 0.25 }, { P::satMix, 0.75 }, { P::arpEnabled, on },
        { P::arpBpm, 98 }, { P::arpMode, arpMode::upDown }, { P::arpGate, 0.34 }, { P::arpSwing, 0.18 },
        { P::arpHumanize, 0.2 }, { P::outputGainDb, 4.2 } } },

    // 92: slow quarter-note bowl strikes that swell into each other
    { "Slow Nebula Bloom Arp", C::FxPadsBowedSwells, 0, 13, { nullptr, nullptr, nullptr, velocities92 },
      { { P::doubletSplit, 0.95 }, { P::brightness, 0.62 }, { P::decaySec, 13 }, { P::malletHardness, 0.55 },
        { P::malletMass, 0.15 }, { P::reverseSwell, 0.45 }, { P::modalOrbit, 0.4 }, { P::attackMs, 60 },
        { P::releaseSec, 3 }, { P::delayMix, 0.2 }, { P::delayTimeMs, 640 }, { P::delayFeedback, 0.5 },
        { P::spaceMix, 0.5 }, { P::spaceSize, 0.9 }, { P::spaceDecay, 8 }, { P::arpEnabled, on }, { P::arpBpm, 70 },
        { P::arpDiv, division::quarter }, { P::arpMode, arpMode::upDown }, { P::arpOctaves, 2 }, { P::arpGate, 1.1 },
        { P::arpHumanize, 0.4 }, { P::outputGainDb, 10.7 } } },

    // 93: waves of lightly bowed glass in eighths over three octaves
    { "Cathedral Glass Waves [Arp]", C::FxPadsBowedSwells, 0, 9, { nullptr, nullptr, nullptr, velocities93 },
      { { P::brightness, 0.84 }, { P::decaySec, 9 }, { P::malletHardness, 0.5 }, { P::malletMass, 0.2 },
        { P::bowDrive, 0.2 }, { P::releaseSec, 2.2 }, { P::lfo1Rate, 0.1 }, { P::lfo1TargetA, target::brightness },
        { P::lfo1DepthA, 0.2 }, { P::spaceMix, 0.56 }, { P::spaceSize, 0.94 }, { P::spaceDecay, 9 },
        { P::spacePreDelayMs, 45 }, { P::arpEnabled, on }, { P::arpBpm, 84 }, { P::arpDiv, division::eighth },
        { P::arpOctaves, 3 }, { P::arpGate, 0.9 }, { P::arpSwing, 0.05 }, { P::outputGainDb, 3.2 } } },

    // 94: random sixteenths over three octaves scattered into a grain cloud
    { "Grain Cloud Cascade Arp", C::FxGranularDelaySpace, 0, 10, { nullptr, nullptr, nullptr, velocities94, ratchets94 },
      { { P::brightness, 0.86 }, { P::decaySec, 2.2 }, { P::malletHardness, 0.76 }, { P::grainFeedback, 0.5 },
        { P::grainSizeMs, 90 }, { P::grainDensity, 0.85 }, { P::grainReverse, 0.45 }, { P::grainSpray, 0.8 },
        { P::delayMix, 0.22 }, { P::delayTimeMs, 357 }, { P::delayFeedback, 0.45 }, { P::delayRotate, 0.8 },
        { P::spaceMix, 0.34 }, { P::spaceDecay, 4 }, { P::arpEnabled, on }, { P::arpBpm, 126 },
        { P::arpMode, arpMode::random }, { P::arpOctaves, 3 }, { P::arpGate, 0.4 }, { P::arpHumanize, 0.35 },
        { P::outputGainDb, 1.5 } } },

    // 95: dotted eighths into a saturated, darkening tape echo that drags, with shimmer on top
    { "Tape Shimmer Echo Arp", C::FxGranularDelaySpace, 0, 15, { nullptr, nullptr, nullptr, velocities95 },
      { { P::brightness, 0.84 }, { P::crashShimmer, 0.35 }, { P::decaySec, 4.4 }, { P::malletHardness, 0.62 },
        { P::grainFeedback, 0.25 }, { P::grainSizeMs, 240 }, { P::delayMix, 0.38 }, { P::delayTimeMs, 468.5 },
        { P::delayInertia, 0.7 }, { P::delayFeedback, 0.6 }, { P::delayDiffuse, 0.4 }, { P::delayTone, -0.3 },
        { P::spaceMix, 0.36 }, { P::spaceDecay, 5 }, { P::arpEnabled, on }, { P::arpBpm, 96 },
        { P::arpDiv, division::eighthDotted }, { P::arpOctaves, 2 }, { P::arpGate, 0.6 }, { P::satDrive, 0.3 },
        { P::satTone, -0.2 }, { P::outputGainDb, 2.4 } } },

    // 96: a driven, combed steel sequence in sixteenths
    { "Acid Steel Sequencer", C::FxFmWavefoldBass, 0, 0, { nullptr, nullptr, additive96, velocities96, ratchets96 },
      { { P::decaySec, 1.2 }, { P::additiveMix, 0.5 }, { P::spectralComb, 0.55 }, { P::releaseSec, 0.1 },
        { P::lfo1Shape, shape::triangle }, { P::lfo1Rate, 0.35 }, { P::lfo1TargetA, target::spectralComb },
        { P::lfo1DepthA, 0.5 }, { P::lfo2Shape, shape::sampleHold }, { P::lfo2Rate, 8 },
        { P::lfo2TargetA, target::brightness }, { P::lfo2DepthA, 0.2 }, { P::satDrive, 0.62 }, { P::satTone, 0.35 },
        { P::delayMix, 0.2 }, { P::delayTimeMs, 351.5 }, { P::arpEnabled, on }, { P::arpBpm, 128 },
        { P::arpMode, arpMode::order }, { P::arpOctaves, 2 }, { P::arpGate, 0.36 }, { P::arpSwing, 0.1 },
        { P::outputGainDb, 7.9 } } },

    // 97: a split, bowed bass pulsing in eighths
    { "Sub Reese Pulse Arp", C::FxFmWavefoldBass, 0, 3, { nullptr, nullptr, nullptr, velocities97 },
      { { P::detune2, 0.1 }, { P::doubletSplit, 1.35 }, { P::decaySec, 2 }, { P::bowDrive, 0.35 },
        { P::releaseSec, 0.12 }, { P::transposeSemis, -12 }, { P::subBody, 0.6 }, { P::satDrive, 0.45 },
        { P::satTone, -0.25 }, { P::arpEnabled, on }, { P::arpBpm, 122 }, { P::arpDiv, division::eighth },
        { P::arpGate, 0.7 }, { P::outputGainDb, 4.3 } } },

    // 98: random sixteenths with heavy ratchets; the drawn curve glitches comb and pitch
    { "Ratchet Glitch Machine", C::FxChaosGlitchMicro, 0, 7,
      { nullptr, curve98, nullptr, velocities98, ratchets98 },
      { { P::brightness, 0.88 }, { P::decaySec, 1.1 }, { P::malletHardness, 0.9 }, { P::malletNoise, 0.2 },
        { P::modalChaos, 0.3 }, { P::lfo2Shape, shape::draw }, { P::lfo2Rate, 6 },
        { P::lfo2TargetA, target::spectralComb }, { P::lfo2DepthA, 0.6 }, { P::lfo2TargetB, target::pitch },
        { P::lfo2DepthB, 0.1 }, { P::satDrive, 0.4 }, { P::delayMix, 0.2 }, { P::delayTimeMs, 113.5 },
        { P::delayFeedback, 0.5 }, { P::arpEnabled, on }, { P::arpBpm, 132 }, { P::arpMode, arpMode::random },
        { P::arpOctaves, 2 }, { P::arpGate, 0.3 }, { P::arpHumanize, 0.1 }, { P::outputGainDb, -1 } } },

    // 99: a random pelog gong sequence under chaotic detune and orbit
    { "Pelog Chaos Sequencer [Pelog]", C::FxChaosGlitchMicro, 9, 6,
      { nullptr, nullptr, nullptr, velocities99, ratchets99 },
      { { P::doubletSplit, 1.05 }, { P::decaySec, 3.8 }, { P::malletHardness, 0.6 }, { P::modalChaos, 0.35 },
        { P::lfo1Shape, shape::chaos }, { P::lfo1Rate, 1.2 }, { P::lfo1TargetA, target::modeDetune },
        { P::lfo1DepthA, 0.3 }, { P::lfo1TargetB, target::orbit3D }, { P::lfo1DepthB, 0.3 }, { P::delayMix, 0.18 },
        { P::spaceMix, 0.22 }, { P::arpEnabled, on }, { P::arpBpm, 108 }, { P::arpDiv, division::eighth },
        { P::arpMode, arpMode::random }, { P::arpOctaves, 2 }, { P::arpGate, 0.55 }, { P::arpSwing, 0.12 },
        { P::arpHumanize, 0.45 }, { P::outputGainDb, -3.2 } } },
};

} // namespace vesk
