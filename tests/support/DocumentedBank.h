/*
 * Holds expected values for the factory presets as constant tables, in three degrees of detail.
 * documentedBank has one row for each of the 100 presets, and a row's position is the preset index
 * that the other tables use. givenPresets lists parameter values for a selection of them, and
 * givenArrays the contents of some of their arrays. Parameter values build up in layers: the
 * parameter default, then defaultRecordDifferences, then the preset's own list, the last one that
 * names an id deciding. Some facts stand in two tables, so an edit to one often needs the same
 * edit in the other.
 */
#pragma once

#include <vector>

// The factory bank as the instrument documents it: the tests hold the presets against this copy.
namespace vesktest
{

// The row does not store its index, so inserting, removing or moving a row shifts the presets
// after it and breaks the indices in givenPresets and givenArrays. Rows are filled by position,
// and three neighbouring fields are ints, so a swapped category, scale or profile still compiles.
struct DocumentedBankRow
{
    // Spelling, brackets and spaces are part of the expected name. A bracketed ending often goes
    // with a scale other than 0, as [Pelog] with 9, but not reliably: "Cathedral Glass Waves
    // [Arp]" has scale 0, and "Sitar Jawari Classic" has scale 2 without brackets.
    const char* name;
    // Runs from 0 to 8 in this bank. It cannot be worked out from the index: rows 0 to 67 rise
    // from 0 to 7, then row 68 starts again at 3, and row 90 is back at 3 after the rows of
    // category 8.
    int category;
    // Most rows have 0. This is the one place in these tables that records a scale: row 14 has
    // scale 2, while the list for preset 14 in givenPresets has no entry for it.
    int scale;
    // Runs from 0 to 15, each used by at least one row. For the presets in givenPresets it has to
    // agree with the "profile" entry there: row 8 has 4, and so does its list. Where the row has
    // 0, as in row 59, the list has no such entry.
    int profile;
    // Tags are separated by single spaces and keep the order C1, C2, A, V, R, arp. Case matters:
    // no tag is contained in another as long as "A" and "R" are told apart from the letters of
    // "arp". In this bank "V" and "arp" occur together, in rows 84 to 99.
    const char* ownData; // "C1" LFO 1 curve, "C2" LFO 2 curve, "A" additive levels, "V" step velocities,
                         // "R" step ratchets, "arp" arpeggiator on; empty: default arrays, arpeggiator off
};

// The fixed size catches a surplus row at compile time but not a lacking one: with 99 rows the
// last element would be filled with null pointers and zeros. Code that walks the table relies on
// all 100 names being set.
inline constexpr DocumentedBankRow documentedBank[100] = {
    { "Steel Drum (Classic)", 0, 0, 0, "" },
    { "Steel Drum (Bright)", 0, 0, 0, "" },
    { "Steel Drum (Super Resonant)", 0, 0, 0, "" },
    { "Steelpan Double Second", 0, 0, 1, "" },
    { "Tank Drum (Rubber)", 0, 0, 3, "" },
    { "Space Drum", 0, 0, 10, "" },
    { "Tibetan Singing Bowl", 0, 0, 13, "" },
    { "Gamelan Gender Barung", 0, 10, 6, "" },
    { "Tam-Tam Gong", 1, 0, 4, "" },
    { "Cathedral Bronze Bell", 1, 0, 8, "" },
    { "Tubular Church Bells", 1, 0, 5, "" },
    { "Balinese Gamelan Bronze", 1, 0, 6, "" },
    { "Circular Chladni Plate", 1, 0, 7, "" },
    { "African Mbira Buzz", 2, 0, 3, "" },
    { "Sitar Jawari Classic", 2, 2, 11, "" },
    { "Kora Poly-Harp", 2, 2, 12, "" },
    { "Prepared Piano Cage", 2, 0, 7, "" },
    { "Harpsichord Brass Choir", 2, 0, 11, "" },
    { "Santoor Hammered Wire", 2, 0, 0, "" },
    { "Steel Harp Celeste", 2, 0, 9, "" },
    { "Cristal Baschet Glass", 2, 0, 9, "" },
    { "Cyber Kalimba", 3, 0, 3, "A" },
    { "Buchla Bongo", 3, 0, 3, "A" },
    { "DX7 Crystal E-Piano", 3, 0, 2, "A" },
    { "Glass Harpsichord", 3, 0, 9, "A" },
    { "Crotale Laser Harp", 3, 0, 14, "" },
    { "Slit Pluck Marimba", 3, 0, 12, "" },
    { "Koto Overdrive Pluck", 3, 0, 11, "A" },
    { "Elastic Rubber Pluck", 3, 0, 2, "C1" },
    { "Micro-Click Telemetry", 3, 0, 7, "" },
    { "Bowed Tibetan Nebula", 4, 0, 13, "" },
    { "Radiant Choir Swell", 4, 0, 11, "A" },
    { "Golden Ratio Aurora", 4, 0, 15, "" },
    { "Velvet Steel Pad", 4, 0, 2, "A" },
    { "Vocal Formant Choir", 4, 0, 10, "A" },
    { "Bowed Glass Cathedral", 4, 0, 9, "A" },
    { "Solar Wind Drone", 4, 0, 10, "" },
    { "Hollow Flute Cloud", 4, 0, 12, "" },
    { "Liquid Wavefold Pad", 4, 0, 3, "A" },
    { "Reverse Angel Harp", 5, 0, 9, "A" },
    { "Grain-Injected Bowl", 5, 0, 13, "" },
    { "Tape Inertia Echoes", 5, 0, 11, "" },
    { "Reverse Tape Shimmer", 5, 0, 15, "" },
    { "Shattered Fifths", 5, 0, 0, "" },
    { "Percussive Grain Rain", 5, 0, 14, "" },
    { "Abyssal Sub Delay", 5, 0, 8, "" },
    { "Swirling Matrix Dub", 5, 0, 12, "" },
    { "Fractal Orbit Cloud", 5, 0, 10, "" },
    { "Frozen Mist Tail", 5, 0, 0, "" },
    { "Flux Transformer Sub", 6, 0, 13, "" },
    { "Dynamic Tube Bass", 6, 0, 12, "" },
    { "Buchla Liquid Bass", 6, 0, 3, "A" },
    { "Sub-Abyss Folded Braaam", 6, 0, 8, "A" },
    { "Radiant FM Overdrive", 6, 0, 11, "" },
    { "Acid Spectral Lead", 6, 0, 0, "A" },
    { "Clangorous Plate Bell", 6, 0, 7, "C1" },
    { "Metal Sub-Reese", 6, 0, 3, "A" },
    { "Hyper-Harmonic FM Lead", 6, 0, 11, "A" },
    { "FM Slit Punch", 6, 0, 12, "" },
    { "Glitch Step Matrix", 7, 0, 0, "C1 A" },
    { "Fibonacci Chaos Engine", 7, 0, 15, "C2" },
    { "Industrial Anvil Crush", 7, 0, 4, "" },
    { "Rusty Factory Pistons", 7, 0, 7, "A" },
    { "Tremolo Metal Slicer", 7, 0, 0, "C1 A" },
    { "Random Crotale Storm", 7, 0, 14, "" },
    { "Spectral Comb Stepper", 7, 0, 11, "C1 A" },
    { "Pelog Gamelan [Pelog]", 7, 9, 6, "" },
    { "Alien Helix [Bohlen-Pierce]", 7, 11, 15, "" },
    { "Clavinet Funk Wire", 3, 0, 11, "" },
    { "Clavichord Tangent Spark", 3, 0, 2, "" },
    { "Toy Music Box Steel", 3, 0, 14, "" },
    { "Pizzicato Metal Ensemble", 3, 0, 2, "" },
    { "Choked Hit -> String Bloom", 3, 0, 8, "C1" },
    { "Symphonic Bowed Strings", 4, 0, 1, "" },
    { "Cathedral Harp Nebula", 4, 0, 9, "" },
    { "E-Bow Infinite Sitar", 4, 0, 11, "" },
    { "Bowed Sitar Shimmer Pad", 4, 0, 15, "" },
    { "Taraf Cathedral Cloud", 5, 0, 15, "" },
    { "Koto Reverse Rain", 5, 0, 3, "" },
    { "Dub Plate Steel Chord", 5, 0, 0, "" },
    { "Prepared Piano Tape Cloud", 5, 0, 7, "" },
    { "Sub Wire Reese Bass", 6, 0, 3, "" },
    { "Jawari Glitch Raga [Makam]", 7, 8, 15, "" },
    { "Cyber Harp Matrix", 7, 0, 3, "C1" },
    { "Trinidad Pan Roll Cascader", 8, 0, 0, "V R arp" },
    { "Handpan Hypnotic Arp [Just]", 8, 2, 2, "V R arp" },
    { "Sitar Jhala Strummer", 8, 2, 11, "V arp" },
    { "Koto Cyber Sequencer", 8, 0, 2, "V R arp" },
    { "Crystal Harp Staircase", 8, 0, 9, "V arp" },
    { "Fibonacci Golden Arpeggiator", 8, 0, 15, "V R arp" },
    { "Kalimba Polyrhythm Arp", 3, 0, 3, "V R arp" },
    { "Clavinet Funk Arpeggiator", 3, 0, 11, "V R arp" },
    { "Slow Nebula Bloom Arp", 4, 0, 13, "V arp" },
    { "Cathedral Glass Waves [Arp]", 4, 0, 9, "V arp" },
    { "Grain Cloud Cascade Arp", 5, 0, 10, "V R arp" },
    { "Tape Shimmer Echo Arp", 5, 0, 15, "V arp" },
    { "Acid Steel Sequencer", 6, 0, 0, "A V R arp" },
    { "Sub Reese Pulse Arp", 6, 0, 3, "V arp" },
    { "Ratchet Glitch Machine", 7, 0, 7, "C2 V R arp" },
    { "Pelog Chaos Sequencer [Pelog]", 7, 9, 6, "V R arp" },
};

// One parameter setting, used both for the default record and for the presets' own lists, so that
// the two can be laid over each other by id.
struct GivenValue
{
    // Has to match the parameter's id exactly, including upper and lower case. Compare it as text:
    // equal literals need not share an address.
    const char* id;
    // Not the normalised 0 to 1 value a host uses, so it needs converting before the two are
    // compared. Examples are 340 for delayTimeMs, -12 for transposeSemis, 7 for the choice arpMode
    // and 1 for the switch arpEnabled.
    double value; // plain units; choices as index, switches 0 or 1
};

// Parameters of the default record that differ from the parameter defaults.
inline const std::vector<GivenValue> defaultRecordDifferences = {
    { "detune2", 0 },
    { "detune3", 0 },
    { "brightness", 0.72 },
    { "bloomQuad", 0.62 },
    { "pitchGlide", 0.35 },
    { "nonlinearDrive", 0.58 },
    { "decaySec", 3 },
    { "hfDamping", 0.32 },
    { "malletHardness", 0.62 },
    { "malletMass", 0.18 },
    { "strikePos", 0.28 },
    { "malletNoise", 0.3 },
    { "sympathy", 0.48 },
    { "shellSize", 0.42 },
    { "cavityFreq", 245 },
    { "bodyAir", 0.35 },
    { "radiationSheen", 0.62 },
    { "lfo2Rate", 1.5 },
};

// Describes a preset by its distance from the default record, not from the parameter defaults.
// Preset 23 does not name bodyAir, so 0.35 from defaultRecordDifferences is expected there,
// whatever the parameter's own default is.
struct GivenPreset
{
    // Position in documentedBank, counted from 0: 84 is "Trinidad Pan Roll Cascader".
    int index;
    // An omitted id is a statement too: it says that the default record's value holds. Zeros must
    // therefore be written out where the record has something else, as malletNoise 0 in preset 45,
    // where leaving it out would mean 0.3. An id added here must not stay in
    // unchangedByEveryPreset.
    std::vector<GivenValue> values; // every value that differs from the default record
};

// A selection with at least one preset from each category, 0 to 8; a preset that is missing here
// has no parameter list to be held against. A change to an entry of defaultRecordDifferences
// alters what these lists mean: if brightness there went from 0.72 to 0.82, the entry in preset 0
// would no longer be a difference, and each list without brightness would expect 0.82.
inline const std::vector<GivenPreset> givenPresets = {
    { 0, {
        { "detune2", 0.02 }, { "detune3", -0.02 }, { "doubletSplit", 0.52 }, { "brightness", 0.82 },
        { "bloomQuad", 0.82 }, { "pitchGlide", 0.22 }, { "nonlinearDrive", 0.72 }, { "decaySec", 3.2 },
        { "hfDamping", 0.28 }, { "malletHardness", 0.56 }, { "malletMass", 0.16 }, { "strikePos", 0.26 },
        { "malletNoise", 0.02 }, { "velocitySens", 0.84 }, { "humanize", 0.45 }, { "sympathy", 0.55 },
        { "shellSize", 0.36 }, { "shellMix", 0.34 }, { "bodyAir", 0.18 }, { "radiationSheen", 0.78 }
    } },
    { 1, {
        { "detune2", 0.03 }, { "detune3", -0.02 }, { "doubletSplit", 0.68 }, { "brightness", 0.94 },
        { "bloomQuad", 0.96 }, { "pitchGlide", 0.25 }, { "curvature", 0.7 }, { "nonlinearDrive", 0.82 },
        { "decaySec", 3.4 }, { "hfDamping", 0.2 }, { "malletHardness", 0.66 }, { "malletMass", 0.12 },
        { "strikePos", 0.3 }, { "malletNoise", 0.03 }, { "velocitySens", 0.86 }, { "humanize", 0.48 },
        { "stereoSpread", 0.7 }, { "resDensity", 0.78 }, { "sympathy", 0.68 }, { "shellSize", 0.32 },
        { "shellMix", 0.4 }, { "cavityFreq", 260 }, { "bodyAir", 0.14 }, { "radiationSheen", 0.92 },
        { "outputGainDb", -0.5 }
    } },
    { 2, {
        { "ratioStretch", 0.01 }, { "detune2", 0.06 }, { "detune3", -0.05 }, { "doubletSplit", 0.95 },
        { "brightness", 0.94 }, { "bloomQuad", 0.9 }, { "pitchGlide", 0.32 }, { "curvature", 0.75 },
        { "nonlinearDrive", 0.8 }, { "decaySec", 11 }, { "hfDamping", 0.12 }, { "malletHardness", 0.72 },
        { "malletMass", 0.1 }, { "strikePos", 0.32 }, { "malletNoise", 0.03 }, { "velocitySens", 0.88 },
        { "stereoSpread", 0.85 }, { "resDensity", 1 }, { "sympathy", 1.75 }, { "shellMix", 0.52 },
        { "bodyAir", 0.2 }, { "radiationSheen", 0.85 }, { "outputGainDb", -2 }
    } },
    { 8, {
        { "profile", 4 }, { "ratioStretch", 0.1 }, { "detune2", -0.06 }, { "detune3", 0.12 },
        { "doubletSplit", 0.92 }, { "brightness", 0.9 }, { "bloomQuad", 0.82 }, { "pitchGlide", 0.52 },
        { "curvature", 0.46 }, { "nonlinearDrive", 0.76 }, { "decaySec", 10.5 }, { "hfDamping", 0.16 },
        { "malletHardness", 0.34 }, { "malletMass", 0.85 }, { "strikePos", 0.55 }, { "malletNoise", 0.04 },
        { "velocitySens", 0.9 }, { "stereoSpread", 0.88 }, { "resDensity", 0.92 }, { "sympathy", 0.78 },
        { "shellSize", 0.88 }, { "shellMix", 0.58 }, { "cavityFreq", 130 }, { "bodyAir", 0.3 },
        { "radiationSheen", 0.78 }, { "outputGainDb", -2 }, { "spaceMix", 0.3 }, { "spaceSize", 0.76 },
        { "spaceDecay", 3.8 }, { "spaceErBalance", 0.32 }
    } },
    { 14, {
        { "profile", 11 }, { "doubletSplit", 0.28 }, { "brightness", 0.92 }, { "decaySec", 3.6 },
        { "hfDamping", 0.18 }, { "malletHardness", 0.82 }, { "malletMass", 0.08 }, { "strikePos", 0.14 },
        { "malletNoise", 0.04 }, { "velocitySens", 0.88 }, { "humanize", 0.42 }, { "stereoSpread", 0.72 },
        { "resDensity", 0.82 }, { "stringMix", 0.86 }, { "stringDamp", 0.18 }, { "stringStiff", 0.26 },
        { "stringJawari", 0.78 }, { "stringShellCouple", 0.64 }, { "shellSize", 0.52 }, { "shellMix", 0.22 },
        { "cavityFreq", 138 }, { "bodyAir", 0.32 }, { "radiationSheen", 0.84 }, { "outputGainDb", -2 },
        { "atTarget", 3 }, { "atDepth", 0.14 }, { "spaceMix", 0.24 }, { "spaceDecay", 2.1 },
        { "tarafMix", 0.72 }
    } },
    { 23, {
        { "profile", 2 }, { "doubletSplit", 0.28 }, { "brightness", 0.84 }, { "bloomQuad", 0.22 },
        { "decaySec", 2.85 }, { "hfDamping", 0.3 }, { "malletHardness", 0.64 }, { "additiveMix", 0.42 },
        { "spectralComb", 0.22 }, { "modalFmDepth", 0.24 }, { "releaseSec", 0.62 }, { "shellMix", 0.04 },
        { "outputGainDb", -1.5 }, { "lfo1Shape", 2 }, { "lfo1Rate", 3.8 }, { "lfo1OneShot", 1 },
        { "lfo1TargetA", 4 }, { "lfo1DepthA", 0.55 }, { "lfo1TargetB", 5 }, { "lfo1DepthB", 0.42 },
        { "lfo2Rate", 4.2 }, { "lfo2TargetA", 8 }, { "lfo2DepthA", 0.48 }, { "lfo2TargetB", 7 },
        { "lfo2DepthB", 0.16 }, { "atTarget", 4 }, { "atDepth", 0.78 }, { "mwTarget", 5 }, { "mwDepth", 0.88 },
        { "satDrive", 0.22 }, { "satFlux", 0.1 }, { "satMix", 0.8 }, { "spaceMix", 0.24 },
        { "spaceSize", 0.54 }, { "spaceDecay", 2.1 }, { "spaceLoMidDamp", 0.42 }, { "spaceHiDamp", 0.28 },
        { "spaceWidth", 0.88 }
    } },
    { 36, {
        { "profile", 10 }, { "ratioStretch", 0.04 }, { "doubletSplit", 0.68 }, { "brightness", 0.84 },
        { "decaySec", 6.2 }, { "bowDrive", 0.2 }, { "modalChaos", 0.18 }, { "reverseSwell", 0.42 },
        { "modalOrbit", 0.76 }, { "attackMs", 120 }, { "spectralComb", 0.36 }, { "modalFmDepth", 0.08 },
        { "modalFmRatio", 1.5 }, { "releaseSec", 1.85 }, { "shellMix", 0.03 }, { "outputGainDb", -2 },
        { "lfo1Shape", 4 }, { "lfo1Rate", 0.22 }, { "lfo1TargetA", 5 }, { "lfo1DepthA", 0.78 },
        { "lfo1TargetB", 7 }, { "lfo1DepthB", 0.34 }, { "lfo2Rate", 0.16 }, { "lfo2TargetA", 8 },
        { "lfo2DepthA", 0.78 }, { "lfo2TargetB", 2 }, { "lfo2DepthB", -0.28 }, { "atTarget", 4 },
        { "atDepth", 0.86 }, { "mwTarget", 9 }, { "mwDepth", 0.84 }, { "rndModRate", 0.35 },
        { "rndModSmooth", 0.88 }, { "rndModTarget", 1 }, { "rndModDepth", 0.45 }, { "delayMix", 0.28 },
        { "delayTimeMs", 340 }, { "delayFeedback", 0.42 }, { "delayDiffuse", 0.85 }, { "spaceMix", 0.42 },
        { "spaceSize", 0.8 }, { "spaceDecay", 3.8 }, { "spaceLoMidDamp", 0.42 }
    } },
    { 45, {
        { "profile", 8 }, { "brightness", 0.42 }, { "decaySec", 4.8 }, { "hfDamping", 0.58 },
        { "malletHardness", 0.56 }, { "malletNoise", 0 }, { "reverseSwell", 0.62 }, { "attackMs", 45 },
        { "modalFmRatio", 1 }, { "releaseSec", 1.5 }, { "shellMix", 0.08 }, { "outputGainDb", -3 },
        { "grainFeedback", 0.52 }, { "grainPitch", -12 }, { "wavefold", 0.16 }, { "lfo1Rate", 0.18 },
        { "lfo1TargetA", 5 }, { "lfo1DepthA", 0.62 }, { "lfo1TargetB", 8 }, { "lfo1DepthB", 0.68 },
        { "atTarget", 9 }, { "atDepth", 0.84 }, { "subBody", 0.58 }, { "grainSizeMs", 260 },
        { "grainReverse", 0.8 }, { "mwTarget", 4 }, { "mwDepth", 0.86 }, { "satDrive", 0.15 },
        { "satFlux", 0.6 }, { "satMix", 0.9 }, { "delayMix", 0.38 }, { "delayTimeMs", 380 },
        { "delayFeedback", 0.48 }, { "delayDiffuse", 0.55 }, { "delayTone", -0.72 }, { "spaceMix", 0.46 },
        { "spaceSize", 0.86 }, { "spaceDecay", 3.8 }, { "spaceLoMidDamp", 0.56 }, { "spaceHiDamp", 0.74 }
    } },
    { 52, {
        { "profile", 8 }, { "brightness", 0.24 }, { "decaySec", 4.6 }, { "hfDamping", 0.8 },
        { "malletMass", 0.85 }, { "malletNoise", 0 }, { "bowDrive", 0.08 }, { "attackMs", 22 },
        { "additiveMix", 0.88 }, { "modalFmRatio", 1 }, { "transposeSemis", -12 }, { "shellMix", 0.03 },
        { "outputGainDb", -4 }, { "wavefold", 0.48 }, { "lfo1Shape", 2 }, { "lfo1Rate", 0.65 },
        { "lfo1OneShot", 1 }, { "lfo1TargetA", 3 }, { "lfo1DepthA", -0.25 }, { "lfo1TargetB", 9 },
        { "lfo1DepthB", 0.45 }, { "atTarget", 9 }, { "atDepth", 0.86 }, { "subBody", 0.95 }, { "mwTarget", 4 },
        { "mwDepth", 0.84 }, { "satDrive", 0.48 }, { "satFlux", 0.8 }, { "satTone", -0.45 },
        { "spaceMix", 0.32 }, { "spaceSize", 0.85 }, { "spaceDecay", 3.2 }, { "spaceLoMidDamp", 0.65 },
        { "spaceHiDamp", 0.7 }
    } },
    { 59, {
        { "brightness", 0.92 }, { "decaySec", 3.6 }, { "modalChaos", 0.12 }, { "modalOrbit", 0.65 },
        { "additiveMix", 0.5 }, { "spectralComb", 0.65 }, { "modalFmDepth", 0.24 }, { "modalFmRatio", 3 },
        { "shellMix", 0.03 }, { "outputGainDb", -3.5 }, { "grainFeedback", 0.42 }, { "grainPitch", 7 },
        { "wavefold", 0.18 }, { "lfo1Shape", 5 }, { "lfo1Rate", 2 }, { "lfo1TargetA", 3 },
        { "lfo1DepthA", 0.58 }, { "lfo1TargetB", 5 }, { "lfo1DepthB", 0.75 }, { "lfo2Shape", 3 },
        { "lfo2Rate", 4 }, { "lfo2TargetA", 10 }, { "lfo2DepthA", 0.65 }, { "lfo2TargetB", 1 },
        { "lfo2DepthB", 0.42 }, { "atTarget", 4 }, { "atDepth", 0.86 }, { "grainSizeMs", 75 },
        { "mwTarget", 9 }, { "mwDepth", 0.86 }, { "delayMix", 0.25 }, { "delayTimeMs", 195 },
        { "delayRotate", 0.9 }
    } },
    { 84, {
        { "detune2", 0.03 }, { "detune3", -0.02 }, { "doubletSplit", 0.68 }, { "brightness", 0.92 },
        { "bloomQuad", 0.92 }, { "curvature", 0.66 }, { "nonlinearDrive", 0.74 }, { "decaySec", 3.1 },
        { "hfDamping", 0.2 }, { "malletHardness", 0.64 }, { "humanize", 0.48 }, { "sympathy", 0.64 },
        { "shellSize", 0.34 }, { "cavityFreq", 255 }, { "bodyAir", 0.16 }, { "radiationSheen", 0.9 },
        { "outputGainDb", -2 }, { "lfo1Shape", 1 }, { "lfo1Rate", 0.45 }, { "lfo1TargetA", 8 },
        { "lfo1DepthA", 0.58 }, { "lfo1TargetB", 5 }, { "lfo1DepthB", 0.38 }, { "atTarget", 5 },
        { "atDepth", 0.84 }, { "mwTarget", 13 }, { "mwDepth", 0.76 }, { "delayMix", 0.08 },
        { "delayTimeMs", 215 }, { "delayFeedback", 0.42 }, { "delayRotate", 0.75 }, { "spaceMix", 0.18 },
        { "spaceSize", 0.46 }, { "spaceDecay", 1.75 }, { "arpEnabled", 1 }, { "arpBpm", 112 }, { "arpMode", 7 },
        { "arpOctaves", 2 }, { "arpGate", 0.62 }, { "arpSwing", 0.14 }, { "arpHumanize", 0.38 }
    } },
};

// The index and the kind together identify an entry, since a preset can have several arrays: 59
// appears with "A" and with "C1".
struct GivenArray
{
    // Position in documentedBank, as in GivenPreset; an index may occur here without a list in
    // givenPresets, as 98 does.
    int index;
    // Uses the tags of ownData, and the row at `index` must carry the same tag: row 84 has "V R
    // arp", and its entries here are "R" and "V".
    const char* kind; // "C1", "A", "V" or "R"
    // A list with fewer than 16 numbers compiles and leaves zeros at the end, so write all of them
    // out. The values are rounded to float: 0.79 here is not equal to the double 0.79, so compare
    // as float or with a tolerance.
    float values[16];
};

// Samples, not the full set: row 98 also carries "C2" and "V", yet only its "R" values are listed.
// The absence of an entry therefore does not mean that a preset uses the default array; ownData
// tells that.
inline const std::vector<GivenArray> givenArrays = {
    { 23, "A", { 1.5, 1.1, 0.4, 0.7, 0.2, 0.4, 0.1, 0.3, 0.1, 0.2, 0, 0.1, 0, 0, 0, 0 } },
    { 52, "A", { 2, 1.65, 0.65, 0.18, 0.08, 0.04, 0.02, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { 59, "A", { 1.2, 0.2, 1.4, 0.1, 1.3, 0.2, 1.1, 0.1, 0.9, 0.1, 0.8, 0.1, 0.6, 0.1, 0.5, 0.1 } },
    { 59, "C1", { 0.5, 0.5, 0.79, 0.79, 0.5, 0.5, 0.92, 0.92, 0.25, 0.25, 0.65, 0.65, 0.5, 0.5, 1, 0.75 } },
    { 84, "R", { 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2 } },
    { 84, "V", { 0.96, 0.76, 0.88, 0.74, 0.94, 0.78, 0.86, 0.72, 0.98, 0.76, 0.9, 0.74, 0.92, 0.78, 0.88, 0.82 } },
    { 98, "R", { 1, 3, 1, 2, 1, 1, 4, 1, 2, 1, 1, 3, 1, 1, 2, 4 } },
};

// Parameters that no factory preset changes from the default record.
inline constexpr const char* unchangedByEveryPreset[] = { "modalFreeze", "fineTuneCents", "extAudioDrive", "dryWet",
    "velCurve", "humanNoise", "humanFingerSlide", "humanMicroTouch", "humanHallTone", "lfo2OneShot",
    "pitchBendRange", "modWheel", "slideTarget", "slideDepth", "grainFreeze", "arpSync", "arpLatch" };

} // namespace vesktest
