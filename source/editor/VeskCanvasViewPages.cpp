// The controls of the seven pages, in creation order.
#include "editor/VeskCanvasView.h"

#include "editor/Palette.h"
#include "engine/voice/InstrumentProfiles.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

// Builds the page controls and ties them to the processor's parameters. Constant tables describe
// the grouped knobs; buildKnobGroup() walks a table, turns its Tint into a Palette colour and
// hands each row to addKnob(). Other controls go through the setUp helpers or makeSingleKnob(), or
// are configured in place with an attachment to processor.parameterState. Some parameter IDs occur
// in two tables, which gives one parameter a knob on two pages. Nothing is positioned here: the
// layout methods do that, using the same group indices.
enum class Tint : std::uint8_t
{
    ink,
    tint1,
    tint2,
    tint3,
    tint4,
    accent,
    danger
};

// One knob of a group table. Texts are UTF-8.
struct KnobRow
{
    // Only the tooltip is decoded as UTF-8 in buildKnobGroup(); the label is passed on as it
    // stands, so keep it to plain ASCII.
    const char* label;
    // The parameter the knob controls. Labels are free to differ for the same ID: malletHardness
    // is HARDNESS in one table and HARD in another.
    const char* paramID;
    Tint tint;
    // Set for values that run both ways from a centre, such as PITCH with its range of 24
    // semitones up or down.
    bool bipolar;
    // Set on rows where zero switches the effect off, such as ATTACK, where 0 is an instant
    // strike, or STRING MIX, where 0 leaves the pure modal sound.
    bool bypassZero;
    const char* tooltip;
};

namespace
{
// Resolves a table's token when the knob is built. The ink case shares the default branch, so a
// value without a case of its own also comes out as ink.
juce::Colour colourOf (Tint tint)
{
    switch (tint)
    {
        case Tint::tint1: return Palette::tint1;
        case Tint::tint2: return Palette::tint2;
        case Tint::tint3: return Palette::tint3;
        case Tint::tint4: return Palette::tint4;
        case Tint::accent: return Palette::accent;
        case Tint::danger: return Palette::danger;
        case Tint::ink:
        default: return Palette::ink;
    }
}

// Words for the two flag columns of the tables. bi belongs in the fourth column and bypass in the
// fifth, while plain serves both. Since bi and bypass are both just true, the compiler will not
// notice one written in the other's column.
constexpr bool bi = true, plain = false, bypass = true;

// The first row matters: markHero() picks the front knob of this group, so putting another row
// ahead of BRIGHT would move the emphasis to it.
constexpr KnobRow toneKnobs[] = {
    { "BRIGHT", "brightness", Tint::tint1, plain, plain, "High-frequency tone brightness and shimmer" },
    { "HARDNESS", "malletHardness", Tint::tint1, plain, plain, "Mallet tip: soft felt to hard steel" },
    { "BLOOM", "bloomQuad", Tint::tint3, plain, plain, "Higher harmonic bloom from hard strikes" },
};

// DECAY stands first because this group is also passed to markHero(). All three parameters return
// in bodyShellKnobs on the Engine page.
constexpr KnobRow resonanceKnobs[] = {
    { "DECAY", "decaySec", Tint::tint2, plain, plain, "Note ring-out time in seconds" },
    { "SYMPATHY", "sympathy", Tint::tint2, plain, plain, "Resonant coupling between notes" },
    { "DENSITY", "resDensity", Tint::tint3, plain, plain, "Resonant mode density and thickness" },
};

// Shortcuts to parameters that have a second knob elsewhere: SPACE is the reverb's REV MIX, BOWL
// is SHELL MIX, and ATTACK and VEL SENS return on the Engine page. A change to such an ID has to
// be made in both tables.
constexpr KnobRow bodySpaceKnobs[] = {
    { "BOWL", "shellMix", Tint::tint2, plain, plain, "Lower bowl cavity resonance volume" },
    { "ATTACK", "attackMs", Tint::tint2, plain, bypass, "Strike attack swell time (0 = instant strike)" },
    { "SPACE", "spaceMix", Tint::ink, plain, bypass, "Reverb ambience mix level" },
    { "VEL SENS", "velocitySens", Tint::tint1, plain, plain, "Dynamic strike velocity response" },
};

// HARD and VEL SENS control the same parameters as HARDNESS and VEL SENS on the Main page.
constexpr KnobRow exciterKnobs[] = {
    { "HARD", "malletHardness", Tint::tint1, plain, plain, "Mallet tip hardness (soft felt to steel)" },
    { "MASS", "malletMass", Tint::tint1, plain, plain, "Mallet weight: heavier mallets add low end" },
    { "STRIKE POS", "strikePos", Tint::tint1, plain, plain, "Strike position: center is warm, rim is bright" },
    { "TIP NOISE", "malletNoise", Tint::tint1, plain, plain, "Impact contact noise" },
    { "BOW", "bowDrive", Tint::tint2, plain, bypass, "Sustained bowing friction excitation" },
    { "CLAPPER", "clapperMetal", Tint::tint1, plain, bypass, "Metallic strike transient click" },
    { "VEL SENS", "velocitySens", Tint::tint1, plain, plain, "Velocity sensitivity curve" },
    { "HUMANIZE", "humanize", Tint::tint1, plain, plain, "Subtle timing and velocity humanization" },
};

// The first three rows are bipolar because they shift tuning or spacing in either direction;
// DOUBLETS only widens a split, so it is not.
constexpr KnobRow geometryKnobs[] = {
    { "DISPERS", "ratioStretch", Tint::tint2, bi, plain, "Stretches or compresses harmonic spacing" },
    { "2X TUNE", "detune2", Tint::tint2, bi, plain, "Mode 2 detuning (cents)" },
    { "3X TUNE", "detune3", Tint::tint2, bi, plain, "Mode 3 detuning (cents)" },
    { "DOUBLETS", "doubletSplit", Tint::tint2, plain, plain, "Detunes paired modes for natural beating" },
    { "BRIGHT", "brightness", Tint::tint1, plain, plain, "High-frequency brightness and shimmer" },
};

// STRING MIX, JAWARI and TARAF MIX carry the bypass flag. The other rows shape the string and have
// no off position at zero.
constexpr KnobRow stringsKnobs[] = {
    { "STRING MIX", "stringMix", Tint::accent, plain, bypass,
      "Blend hybrid waveguide string (0 = pure modal steel, 100% = full string)" },
    { "DAMP", "stringDamp", Tint::tint1, plain, plain, "Bridge absorption (0% = steel wire, 100% = warm nylon/gut)" },
    { "STIFFNESS", "stringStiff", Tint::tint3, plain, plain, "Allpass wire dispersion stiffness (piano / santoor sheen)" },
    { "JAWARI", "stringJawari", Tint::danger, plain, bypass, "Sitar / Tanpura curved-bridge harmonic buzz shimmer" },
    { "TO SHELL", "stringShellCouple", Tint::tint2, plain, plain,
      "Bidirectional string-to-steel-shell bridge resonance coupling" },
    { "TARAF MIX", "tarafMix", Tint::tint2, plain, bypass,
      "12 sympathetic open strings automatically tuned to the active scale" },
};

// DECAY, SYMPATHY, DENSITY and SHELL MIX repeat parameters of the Main page tables; the remaining
// four have their only knob here.
constexpr KnobRow bodyShellKnobs[] = {
    { "DECAY", "decaySec", Tint::tint2, plain, plain, "Decay duration in seconds" },
    { "HF DAMP", "hfDamping", Tint::tint2, plain, plain, "High-frequency absorption damping" },
    { "SYMPATHY", "sympathy", Tint::tint2, plain, plain, "Sympathetic resonance across tone fields" },
    { "DENSITY", "resDensity", Tint::tint3, plain, plain, "Resonance density and thickness" },
    { "SHELL SZ", "shellSize", Tint::tint2, plain, plain, "Steel bowl diameter and depth" },
    { "SHELL MIX", "shellMix", Tint::tint2, plain, plain, "Lower shell resonance volume" },
    { "CAVITY HZ", "cavityFreq", Tint::tint1, plain, plain, "Air cavity resonant frequency (Hz)" },
    { "AIR MIX", "bodyAir", Tint::tint1, plain, plain, "Air cavity resonance level" },
};

// BLOOM shares bloomQuad with the Main page. CRASH is the one row here flagged to count as off at
// zero.
constexpr KnobRow nonlinearKnobs[] = {
    { "BLOOM", "bloomQuad", Tint::tint3, plain, plain, "Energy transfer into upper harmonics" },
    { "PITCH SAG", "pitchGlide", Tint::tint3, plain, plain, "Pitch drop on hard strikes" },
    { "NL DRIVE", "nonlinearDrive", Tint::tint3, plain, plain, "Harmonic drive from hard strikes" },
    { "CRASH", "crashShimmer", Tint::danger, plain, bypass, "Crash shimmer on hard strikes" },
};

// The plus-minus sign is written as its two UTF-8 bytes, and the literal is closed before the
// digits. A hex escape takes in every hex digit that follows, so an unbroken \xb124 would be read
// as one oversized character instead of the sign and the number 24.
constexpr KnobRow envelopeKnobs[] = {
    { "PITCH", "transposeSemis", Tint::accent, bi, plain, "Master pitch shift (\xc2\xb1" "24 semitones)" },
    { "FINE", "fineTuneCents", Tint::accent, bi, plain, "Master fine tuning (\xc2\xb1" "100 cents)" },
    { "ATTACK", "attackMs", Tint::tint2, plain, bypass, "Envelope attack swell time (ms)" },
    { "RELEASE", "releaseSec", Tint::tint2, plain, bypass, "Release fade time after note-off" },
    { "VEL CURVE", "velCurve", Tint::tint1, bi, plain, "Velocity response curve" },
    { "LOW BODY", "subBody", Tint::tint3, plain, bypass, "Deep fundamental body warmth" },
    { "WIDTH", "stereoSpread", Tint::tint1, plain, plain, "Stereo width" },
    { "SHEEN", "radiationSheen", Tint::tint1, plain, plain, "Air radiation sheen and shimmer" },
    { "HAND", "humanNoise", Tint::tint2, plain, bypass, "Hand contact and rim touch noise" },
    { "AIR FLOOR", "humanHallTone", Tint::tint2, plain, bypass, "Room background ambience floor" },
    { "EXT IN", "extAudioDrive", Tint::tint3, plain, bypass, "External audio input drive into shell" },
    { "DRY/WET", "dryWet", Tint::tint1, plain, plain, "Master dry / wet balance" },
};

// COMB PH is the only row without the bypass flag: a phase of zero is a setting like any other,
// while the other three are amounts.
constexpr KnobRow spectralKnobs[] = {
    { "ADD MIX", "additiveMix", Tint::ink, plain, bypass, "Blend of additive overtone harmonics" },
    { "COMB", "spectralComb", Tint::ink, plain, bypass, "Comb filter resonance depth" },
    { "COMB PH", "combPhase", Tint::ink, plain, plain, "Comb filter phase and notch alignment" },
    { "WAVEFOLD", "wavefold", Tint::ink, plain, bypass, "Wavefolder harmonic distortion" },
};

// FM RATIO is left plain because it only shapes the modulation; MODAL FM is the depth that can be
// turned down to nothing.
constexpr KnobRow modalFxKnobs[] = {
    { "MODAL FM", "modalFmDepth", Tint::ink, plain, bypass, "Modal frequency modulation depth" },
    { "FM RATIO", "modalFmRatio", Tint::ink, plain, plain, "Modulator frequency ratio" },
    { "CHAOS", "modalChaos", Tint::tint4, plain, bypass, "Chaotic pitch and amplitude flutter" },
    { "REV SWELL", "reverseSwell", Tint::tint4, plain, bypass, "Reverse swell envelope on strikes" },
    { "3D DRIFT", "modalOrbit", Tint::tint4, plain, bypass, "Binaural 3D orbit rotation" },
};

// TILT is the bipolar row, since it tips the tone either way from the centre. DRIVE is the one
// that counts as off at zero.
constexpr KnobRow saturationKnobs[] = {
    { "DRIVE", "satDrive", Tint::tint3, plain, bypass, "Harmonic overdrive amount" },
    { "FLUX/TUBE", "satFlux", Tint::tint3, plain, plain, "Saturator model: tube warmth to tape flux" },
    { "TILT", "satTone", Tint::ink, bi, plain, "Tone brightness tilt" },
    { "MIX", "satMix", Tint::ink, plain, plain, "Saturation wet/dry mix" },
};

// PITCH here is grainPitch and moves the grains only; the PITCH knob of the envelope table is
// transposeSemis, the master shift.
constexpr KnobRow granularKnobs[] = {
    { "GRAIN FB", "grainFeedback", Tint::tint2, plain, bypass, "Granular loop feedback amount" },
    { "PITCH", "grainPitch", Tint::tint2, bi, plain, "Grain pitch shift (semitones)" },
    { "JITTER", "grainJitter", Tint::tint4, plain, plain, "Grain pitch detune scatter" },
    { "SIZE", "grainSizeMs", Tint::ink, plain, plain, "Grain duration (15 to 380 ms)" },
    { "DENSITY", "grainDensity", Tint::ink, plain, plain, "Grain cloud density" },
    { "SHAPE", "grainShape", Tint::tint2, plain, plain, "Grain window envelope shape" },
    { "REVERSE", "grainReverse", Tint::tint4, plain, plain, "Reverse playback probability" },
    { "INJECT", "grainInject", Tint::accent, plain, bypass, "Injects grains back into steel shell" },
    { "SPRAY", "grainSpray", Tint::ink, plain, plain, "Random timing and pan scatter" },
};

// TONE is the bipolar row. DLY MIX, DIFFUSE and REVERSE are amounts that count as off at zero; a
// TIME or FEEDBACK of zero is not marked that way.
constexpr KnobRow delayKnobs[] = {
    { "DLY MIX", "delayMix", Tint::tint1, plain, bypass, "Delay wet/dry mix" },
    { "TIME", "delayTimeMs", Tint::ink, plain, plain, "Delay time in milliseconds" },
    { "INERTIA", "delayInertia", Tint::tint3, plain, plain, "Tape speed pitch glide inertia" },
    { "FEEDBACK", "delayFeedback", Tint::tint1, plain, plain, "Delay repeat feedback" },
    { "ROTATION", "delayRotate", Tint::tint2, plain, plain, "Stereo ping-pong rotation" },
    { "DIFFUSE", "delayDiffuse", Tint::ink, plain, bypass, "Smears repeats into ambient wash" },
    { "TONE", "delayTone", Tint::ink, bi, plain, "Repeat tone damping" },
    { "REVERSE", "delayReverse", Tint::tint4, plain, bypass, "Reverse echo playback amount" },
};

// REV MIX is the same spaceMix parameter as SPACE on the Main page. DECAY, however, is spaceDecay,
// the reverb's tail, and not the note's decaySec.
constexpr KnobRow reverbKnobs[] = {
    { "REV MIX", "spaceMix", Tint::ink, plain, bypass, "Reverb wet/dry mix" },
    { "SIZE", "spaceSize", Tint::ink, plain, plain, "Room size" },
    { "DECAY", "spaceDecay", Tint::tint2, plain, plain, "Reverb decay time in seconds" },
    { "PRE-DLY", "spacePreDelayMs", Tint::ink, plain, bypass, "Pre-delay time (ms)" },
    { "ER/TAIL", "spaceErBalance", Tint::tint1, plain, plain, "Early reflections vs late tail balance" },
    { "LO-MID", "spaceLoMidDamp", Tint::ink, plain, plain, "Low-mid mud damping" },
    { "HI SOFT", "spaceHiDamp", Tint::ink, plain, plain, "High-frequency softening damping" },
    { "WIDTH", "spaceWidth", Tint::tint2, plain, plain, "Reverb stereo width" },
};

// BPM matters only while the arpSync switch is off or no host supplies a tempo. SWING, STRUM MS
// and HUMANIZE are the rows that count as off at zero.
constexpr KnobRow arpKnobs[] = {
    { "BPM", "arpBpm", Tint::tint1, plain, plain, "Internal tempo in BPM (used when Host Sync is OFF or standalone)" },
    { "OCTAVES", "arpOctaves", Tint::tint2, plain, plain, "Octave range span (1 to 4 octaves)" },
    { "GATE", "arpGate", Tint::ink, plain, plain, "Note gate length before release" },
    { "SWING", "arpSwing", Tint::tint3, plain, bypass, "Groove swing shuffle (0% straight to 75% swung)" },
    { "STRUM MS", "arpStrumMs", Tint::accent, plain, bypass, "Chord stagger / mallet roll delay spacing (ms)" },
    { "HUMANIZE", "arpHumanize", Tint::tint4, plain, bypass, "Organic timing & mallet strike velocity variation" },
};

// Has to run after buildKnobGroup(), because it marks the first knob the group holds; on an empty
// group it does nothing.
void markHero (KnobGroup& group)
{
    if (group.knobs.empty())
        return;
    auto& slider = group.knobs.front()->getSlider();
    // Setting a property does not redraw the slider by itself, hence the repaint that follows.
    slider.getProperties().set ("hero", true);
    slider.repaint();
}
} // namespace

// Fills a group from a table, in row order. The count must not exceed the table's length; the
// callers take it from std::size of the same table, so adding a row needs no other change here.
// Placement does depend on it, since the layout is worked out from the number of knobs.
void VeskCanvasView::buildKnobGroup (KnobGroup& group, const juce::String& title, const KnobRow* rows, int count,
                                     bool compact)
{
    group.title = title;
    for (int i = 0; i < count; ++i)
    {
        const auto& s = rows[i];
        // The ID goes before the label here, the reverse of the row's field order. Both are plain
        // character pointers, so a mix-up would compile.
        addKnob (group, s.paramID, s.label, colourOf (s.tint), s.bipolar, s.bypassZero, juce::String::fromUTF8 (s.tooltip));
    }
    // A second pass, since the knobs exist only once the rows have been added.
    if (compact)
        for (auto& knob : group.knobs)
            knob->setCompact (true);
}

// The indices are a contract with layoutMainPage() and layoutEnginePage(): mainGroups[0] must be
// the group placed by the tone layout, engineGroups[3] the one placed by bodyShell, and so on.
void VeskCanvasView::buildMainAndEnginePages()
{
    buildKnobGroup (mainGroups[0], "TONE", toneKnobs, (int) std::size (toneKnobs), false);
    markHero (mainGroups[0]);
    buildKnobGroup (mainGroups[1], "RESONANCE", resonanceKnobs, (int) std::size (resonanceKnobs), false);
    markHero (mainGroups[1]);
    buildKnobGroup (mainGroups[2], "BODY & SPACE", bodySpaceKnobs, (int) std::size (bodySpaceKnobs), false);

    buildKnobGroup (engineGroups[0], "EXCITER", exciterKnobs, (int) std::size (exciterKnobs), true);

    profileBox.setWantsKeyboardFocus (false);
    // Item IDs start at 1 because a ComboBox uses 0 for no selection, so profile 0 gets ID 1. The
    // attachment goes by position in the list, which means the order of kInstrumentProfiles has to
    // match the choices of the profile parameter.
    for (int i = 0; i < kNumInstrumentProfiles; ++i)
        profileBox.addItem (kInstrumentProfiles[i].name, i + 1);
    profileBox.setTooltip ("Harmonic ratio template: Steelpan, Handpan, Tongue Drum, Gongs, Bells");
    // Made after the items are in: the attachment selects the parameter's current value as it is
    // constructed, and an empty box would have nothing to select.
    profileAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processor.parameterState, "profile", profileBox);
    addAndMakeVisible (profileBox);

    buildKnobGroup (engineGroups[1], "GEOMETRY", geometryKnobs, (int) std::size (geometryKnobs), true);
    buildKnobGroup (engineGroups[2], "STRINGS & TARAF", stringsKnobs, (int) std::size (stringsKnobs), true);
    buildKnobGroup (engineGroups[3], "BODY & SHELL", bodyShellKnobs, (int) std::size (bodyShellKnobs), true);
    buildKnobGroup (engineGroups[4], "NONLINEAR", nonlinearKnobs, (int) std::size (nonlinearKnobs), true);
    buildKnobGroup (engineGroups[5], "ENVELOPE, TUNE & I/O", envelopeKnobs, (int) std::size (envelopeKnobs), true);
}

// Each call pairs a button, a parameter ID and an attachment member. The compiler cannot check
// that the three belong together, so change them as a set.
void VeskCanvasView::buildFxSwitches()
{
    setUpLedToggle (hqButton, "fxHqMode", Palette::textBright,
                    "ON = Studio HQ (2x ADAA1 Saturation, 16-Grain Hermite, Dual 16-ch RVX4 Reverb) | OFF = ECO Low-CPU",
                    hqAttachment);
    setUpLedToggle (modalFreezeButton, "modalFreeze", Palette::textBright,
                    "Modal Freeze: infinite sustain of currently vibrating harmonics", modalFreezeAttachment);
    setUpLedToggle (grainFreezeButton, "grainFreeze", Palette::tint2,
                    "Grain Freeze: captures audio in RAM for continuous granulation", grainFreezeAttachment);
}

void VeskCanvasView::buildModPage()
{
    // The list type is spelled out because the LFO and bar widgets are of different classes, and a
    // braced list of mixed pointer types cannot be deduced. Refusing keyboard focus keeps a click
    // on a widget from taking the keys away from whatever has them.
    for (auto* widget : std::initializer_list<juce::Component*> { &lfo1Widget, &lfo2Widget, &additiveBarsWidget })
    {
        widget->setWantsKeyboardFocus (false);
        addAndMakeVisible (widget);
    }

    // For the shape and target boxes the parameter ID, the box and the attachment must name the
    // same LFO and the same target slot; a copied line with one of them left unchanged would still
    // compile.
    setUpComboBox (lfo1ShapeBox, "lfo1Shape",
                   "LFO 1 waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn", lfo1ShapeAttachment);
    setUpComboBox (lfo2ShapeBox, "lfo2Shape",
                   "LFO 2 waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn", lfo2ShapeAttachment);
    setUpComboBox (lfo1TargetABox, "lfo1TargetA", "LFO 1 primary modulation destination target", lfo1TargetAAttachment);
    setUpComboBox (lfo1TargetBBox, "lfo1TargetB", "LFO 1 secondary modulation destination target", lfo1TargetBAttachment);
    setUpComboBox (lfo2TargetABox, "lfo2TargetA", "LFO 2 primary modulation destination target", lfo2TargetAAttachment);
    setUpComboBox (lfo2TargetBBox, "lfo2TargetB", "LFO 2 secondary modulation destination target", lfo2TargetBAttachment);

    // The envelope switches keep the look-and-feel's colours; their attachments follow both.
    for (auto* env : { &lfo1EnvButton, &lfo2EnvButton })
    {
        env->setWantsKeyboardFocus (false);
        // Without this a click would leave the toggle state as it was, and the attachment would
        // have no new value to pass to the parameter.
        env->setClickingTogglesState (true);
        env->getProperties().set ("ledToggle", true);
    }
    lfo1EnvButton.setTooltip ("LFO 1 Envelope mode: triggers once per note strike instead of continuous cycling");
    lfo2EnvButton.setTooltip ("LFO 2 Envelope mode: triggers once per note strike instead of continuous cycling");
    addAndMakeVisible (lfo1EnvButton);
    addAndMakeVisible (lfo2EnvButton);
    // The button is called Env, but its parameter is lfo1OneShot: on means one pass per strike,
    // off means continuous cycling.
    lfo1EnvAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.parameterState, "lfo1OneShot", lfo1EnvButton);
    lfo2EnvAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.parameterState, "lfo2OneShot", lfo2EnvButton);

    // These buttons have no parameter attached here; they call the drawing widget of their own LFO
    // directly.
    setUpActionButton (lfo1RandomButton, "Randomize LFO 1 custom drawn waveform", [this] { lfo1Widget.randomizeLfoCurve(); });
    setUpActionButton (lfo1SmoothButton, "Smooth sharp steps in LFO 1 custom waveform", [this] { lfo1Widget.smoothLfoCurve(); });
    setUpActionButton (lfo2RandomButton, "Randomize LFO 2 custom drawn waveform", [this] { lfo2Widget.randomizeLfoCurve(); });
    setUpActionButton (lfo2SmoothButton, "Smooth sharp steps in LFO 2 custom waveform", [this] { lfo2Widget.smoothLfoCurve(); });

    // The first flag is false for the two rate knobs and true for the four depth knobs, whose
    // range runs from -100% to +100%. These knobs stand outside any KnobGroup, so layoutModPage()
    // places them one by one.
    lfo1RateKnob = makeSingleKnob ("lfo1Rate", "RATE", Palette::ink, false, false,
                                   "LFO 1 modulation frequency (0.05 Hz to 24 Hz)");
    lfo1DepthAKnob = makeSingleKnob ("lfo1DepthA", "AMT A", Palette::ink, true, false,
                                     "LFO 1 modulation depth to Target A (-100% to +100%)");
    lfo1DepthBKnob = makeSingleKnob ("lfo1DepthB", "AMT B", Palette::ink, true, false,
                                     "LFO 1 modulation depth to Target B (-100% to +100%)");
    lfo2RateKnob = makeSingleKnob ("lfo2Rate", "RATE", Palette::ink, false, false,
                                   "LFO 2 modulation frequency (0.05 Hz to 24 Hz)");
    lfo2DepthAKnob = makeSingleKnob ("lfo2DepthA", "AMT A", Palette::ink, true, false,
                                     "LFO 2 modulation depth to Target A (-100% to +100%)");
    lfo2DepthBKnob = makeSingleKnob ("lfo2DepthB", "AMT B", Palette::ink, true, false,
                                     "LFO 2 modulation depth to Target B (-100% to +100%)");
    // The list holds addresses of the owning pointers, since a unique_ptr cannot be copied into
    // it. The loop comes after the six assignments because get() yields null until a knob has been
    // made.
    for (auto* knob : { &lfo1RateKnob, &lfo1DepthAKnob, &lfo1DepthBKnob, &lfo2RateKnob, &lfo2DepthAKnob, &lfo2DepthBKnob })
        addAndMakeVisible (knob->get());

    // Makes a click handler for a given shape. The inner lambda copies s, so the value is still
    // there when the click comes, long after the outer call has returned.
    auto shape = [this] (AdditiveShape s) { return [this, s] { additiveBarsWidget.applyAdditiveShape (s); }; };
    setUpActionButton (flatButton, "Reset additive harmonic overtone bars to flat unity response", shape (AdditiveShape::Flat));
    setUpActionButton (oddButton, "Shape additive harmonics with emphasis on odd partials", shape (AdditiveShape::Odd));
    setUpActionButton (vowelButton, "Shape additive harmonics with formant vowel resonances", shape (AdditiveShape::Vowel));
    setUpActionButton (octaveButton, "Shape additive harmonics with octave partial ladder", shape (AdditiveShape::Octave));
    // Has its own handler because the random spectrum is a separate method of the widget and not
    // one of the AdditiveShape values passed to shape() above.
    setUpActionButton (additiveRandomButton, "Randomize additive harmonic spectrum",
                       [this] { additiveBarsWidget.randomizeAdditiveBars(); });

    buildKnobGroup (spectralGroup, "SPECTRAL & WAVEFOLD", spectralKnobs, (int) std::size (spectralKnobs), true);
}

// The order must match the layouts array and the placeKnobs() calls in layoutFxPage(): modal,
// saturation, granular, delay, reverb. Only the modal group uses compact knobs.
void VeskCanvasView::buildFxGroups()
{
    buildKnobGroup (fxGroups[0], "MODAL FX", modalFxKnobs, (int) std::size (modalFxKnobs), true);
    buildKnobGroup (fxGroups[1], "SATURATION", saturationKnobs, (int) std::size (saturationKnobs), false);
    buildKnobGroup (fxGroups[2], "GRANULAR", granularKnobs, (int) std::size (granularKnobs), false);
    buildKnobGroup (fxGroups[3], "DELAY", delayKnobs, (int) std::size (delayKnobs), false);
    buildKnobGroup (fxGroups[4], "REVERB", reverbKnobs, (int) std::size (reverbKnobs), false);
}

// Combines parameter-bound switches, boxes and knobs with the step grid, whose patterns are set by
// plain buttons that call the grid directly.
void VeskCanvasView::buildArpPage()
{
    setUpLedToggle (arpOnButton, "arpEnabled", Palette::accent, "Enable Acoustic Arpeggiator & Steelpan Roll Sequencer",
                    arpOnAttachment);
    setUpLedToggle (arpLatchButton, "arpLatch", Palette::tint2, "Latch / Hold pattern after keys are released",
                    arpLatchAttachment);
    // Decides which tempo counts: on follows the host, off uses the BPM knob from arpKnobs.
    setUpLedToggle (arpSyncButton, "arpSync", Palette::tint1,
                    "Sync step rate to DAW Host BPM (when OFF, uses ARP BPM dial)", arpSyncAttachment);
    setUpComboBox (arpModeBox, "arpMode", "Arpeggiator pattern mode (includes Pan Roll & Harp/Sitar Strum)",
                   arpModeAttachment);
    setUpComboBox (arpDivBox, "arpDiv", "Rhythmic subdivision per step (whole note to 1/32, dotted & triplets)",
                   arpDivAttachment);
    buildKnobGroup (arpGroup, "ARPEGGIATOR & MALLET PERFORMANCE", arpKnobs, (int) std::size (arpKnobs), false);

    // Same scheme as the shape handlers of the Mod page: the pattern is copied into the returned
    // lambda and applied to the grid when the button is clicked.
    auto pattern = [this] (ArpPattern p) { return [this, p] { stepGrid.applyArpPattern (p); }; };
    setUpActionButton (arpInitButton, "Reset 16 steps to straight musical pulse", pattern (ArpPattern::Init));
    setUpActionButton (arpRollButton, "Two-mallet Trinidad steelpan roll accents & 2x", pattern (ArpPattern::Roll));
    setUpActionButton (arpCascadeButton, "Cascading harp/sitar decrescendo with rests", pattern (ArpPattern::Cascade));
    setUpActionButton (arpPolyButton, "Polyrhythmic 3-against-4 groove with 3x bounces", pattern (ArpPattern::Poly));
    setUpActionButton (arpRandomButton, "Generate musical random rhythm pattern", [this] { stepGrid.randomizeArpPattern(); });
    stepGrid.setWantsKeyboardFocus (false);
    addAndMakeVisible (stepGrid);
}

// Scale, root, reference pitch, MPE and bend range are bound to parameters. Loading and resetting
// a tuning are actions that call the processor, and the page takes over a changed tuning from
// tick().
void VeskCanvasView::buildTunePage()
{
    setUpComboBox (scaleBox, "tuningScale",
                   "Microtonal musical scale: 12-TET, 432 Hz, Just Intonation, EDOs, Bohlen-Pierce, or custom .scl",
                   scaleAttachment);
    setUpComboBox (rootBox, "tuningRoot", "Musical root note for microtonal scale tuning calculations", rootAttachment);

    // A single knob kept outside any group, so it is shown explicitly and placed on its own by
    // layoutTunePage().
    refPitchKnob = makeSingleKnob ("tuningRefHz", "A4 HZ", Palette::tint1, false, false,
                                   "Concert pitch A4 reference frequency (standard = 440.0 Hz, 432.0 Hz, etc.)");
    addAndMakeVisible (*refPitchKnob);

    setUpFileButton (loadScaleButton, "Load Scala (.scl) scale or AnaMark-TUN (.tun) file from disk");
    setUpFileButton (loadKbmButton, "Load Scala keyboard mapping file (.kbm) from disk");
    setUpFileButton (resetTuningButton, "Reset tuning to standard 12-Tone Equal Temperament (12-TET @ 440 Hz)");
    // Only opens the dialog. The chosen file arrives later in handleTuningFileChosen(), which
    // ignores a cancelled dialog and passes an existing file to the processor. The semicolon
    // separates the two patterns of the filter.
    loadScaleButton.onClick = [this] { browseTuningFile ("*.scl;*.tun", "Load Scala (.scl) or AnaMark (.tun) Scale"); };
    loadKbmButton.onClick = [this] { browseTuningFile ("*.kbm", "Load Scala Keyboard Mapping (.kbm)"); };
    // The repaint shows the reset at once; the tuning itself reaches the page through tick(), when
    // the processor's change counter has moved.
    resetTuningButton.onClick = [this]
    {
        processor.resetTuning();
        repaint();
    };

    spectrum.setWantsKeyboardFocus (false);
    addAndMakeVisible (spectrum);

    mpeButton.setWantsKeyboardFocus (false);
    mpeButton.setClickingTogglesState (true);
    // Both background colours are transparent, so the on and off states differ through the text
    // colour, not through a filled button.
    mpeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    mpeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    mpeButton.setColour (juce::TextButton::textColourOffId, Palette::textMid);
    mpeButton.setColour (juce::TextButton::textColourOnId, Palette::textBright);
    mpeButton.getProperties().set ("ledToggle", true);
    mpeButton.getProperties().set ("ledLeftAlign", true);
    mpeButton.setTooltip (
        "Enable MIDI Polyphonic Expression (MPE) per-note pitch bend and multidimensional articulation");
    // Repaints the whole view, not just the button. The attachment listens to the button
    // separately, so this handler does not take its place.
    mpeButton.onClick = [this] { repaint(); };
    mpeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameterState,
                                                                                             "mpeEnabled", mpeButton);
    addAndMakeVisible (mpeButton);

    // The box shows its own texts; the attachment selects by index.
    bendRangeBox.setWantsKeyboardFocus (false);
    // The list order is what binds each text to a value: the second entry, 24 semitones, is chosen
    // for the parameter's second choice. Reordering the texts alone would show a range other than
    // the one in force.
    bendRangeBox.addItem ("+/- 12 st", 1);
    bendRangeBox.addItem ("+/- 24 st", 2);
    bendRangeBox.addItem ("+/- 48 st", 3);
    // Here too each literal ends before the digits, so that 12, 24 and 48 are not swallowed by the
    // hex escape, and fromUTF8 turns the two bytes into one sign.
    bendRangeBox.setTooltip (juce::String::fromUTF8 (
        "MPE per-note pitch bend range (\xc2\xb1" "12, \xc2\xb1" "24 or \xc2\xb1" "48 semitones)"));
    // Comes after the items, since the attachment makes its first selection as it is constructed.
    bendRangeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processor.parameterState, "mpePitchRange", bendRangeBox);
    addAndMakeVisible (bendRangeBox);
}

void VeskCanvasView::buildModMatrix()
{
    // Items, tooltips, attachments and visibility each go through the four boxes in turn.
    juce::ComboBox* boxes[] = { &atTargetBox, &slideTargetBox, &mwTargetBox, &rndModTargetBox };
    // Parallel to boxes, tips and attachments: entry i of each array belongs to the same source,
    // for example index 2 to the modulation wheel. Insert or move entries in all four arrays
    // together, and adjust the loop limits.
    const char* ids[] = { "atTarget", "slideTarget", "mwTarget", "rndModTarget" };
    const char* tips[] = { "Aftertouch modulation target", "MPE Slide (CC74) modulation target",
                           "Modulation Wheel (CC1) destination target", "Random Modulator destination target" };
    // Holds addresses of the attachment members, so that the loop below stores the new objects in
    // the view itself and the bindings outlast this method.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>* attachments[] = {
        &atTargetAttachment, &slideTargetAttachment, &mwTargetAttachment, &rndModTargetAttachment
    };

    for (int i = 0; i < 4; ++i)
    {
        boxes[i]->setWantsKeyboardFocus (false);
        // Fills the box with the parameter's choices. This has to come before the attachment loop,
        // which needs entries to select from.
        addParameterChoices (*boxes[i], ids[i]);
    }
    for (int i = 0; i < 4; ++i)
        boxes[i]->setTooltip (tips[i]);
    // From here on the boxes follow their parameters, starting with the current value.
    for (int i = 0; i < 4; ++i)
        *attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
            processor.parameterState, ids[i], *boxes[i]);
    for (auto* box : boxes)
        addAndMakeVisible (box);

    // The first flag is true for the four depth knobs and false for the random rate and smoothing,
    // which only run upwards from their minimum. The second flag is true for these six, unlike the
    // LFO knobs, which pass false.
    mwDepthKnob = makeSingleKnob ("mwDepth", "DEPTH", Palette::accent, true, true, "Modulation Wheel modulation depth");
    atDepthKnob = makeSingleKnob ("atDepth", "DEPTH", Palette::tint2, true, true, "Aftertouch modulation depth to target");
    slideDepthKnob = makeSingleKnob ("slideDepth", "DEPTH", Palette::tint1, true, true,
                                     "MPE Slide modulation depth to target");
    rndModDepthKnob = makeSingleKnob ("rndModDepth", "AMT", Palette::tint4, true, true, "Random Modulator depth");
    rndModRateKnob = makeSingleKnob ("rndModRate", "RATE", Palette::tint4, false, true, "Random modulation speed (Hz)");
    rndModSmoothKnob = makeSingleKnob ("rndModSmooth", "SMTH", Palette::tint4, false, true,
                                       "Random smoothing: 0% = S&H steps, 100% = analog drift");
    // As on the Mod page, the loop goes over addresses of the owning pointers and therefore has to
    // follow the assignments above.
    for (auto* knob : { &mwDepthKnob, &atDepthKnob, &slideDepthKnob, &rndModDepthKnob, &rndModRateKnob,
                        &rndModSmoothKnob })
        addAndMakeVisible (knob->get());
}

} // namespace vesk
