/*
 * Lays out the modulation sources: two LFO blocks on the left, the expression and random routings
 * at the upper right, and the additive and spectral controls below them. Both LFO blocks come from
 * addLfo, which derives ids and positions from the LFO's number, while the right half is placed by
 * hand. Target boxes and knobs bind to parameters by id. The shape and random buttons act on the
 * graph widgets, which are built from their own slices of the processor.
 */
#include "editor/pages/ModPage.h"

#include "editor/ProcessorSlices.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
constexpr bool bi = true, plain = false, bypass = true;

constexpr KnobRow spectralKnobs[] = {
    { "ADD MIX", "additiveMix", Tint::ink, plain, bypass, "Blend of additive overtone harmonics" },
    { "COMB", "spectralComb", Tint::ink, plain, bypass, "Comb filter resonance depth" },
    { "COMB PH", "combPhase", Tint::ink, plain, plain, "Comb filter phase and notch alignment" },
    { "WAVEFOLD", "wavefold", Tint::ink, plain, bypass, "Wavefolder harmonic distortion" },
};

// The LFO 2 block is the LFO 1 block moved down.
constexpr int lfo2Offset = 214;
constexpr int right = viewLayout::designWidth - 20;
} // namespace

// The slices count the LFOs from 0, while addLfo, the ids and the captions count from 1.
// lfo1Widget therefore takes slice 0 and goes to addLfo with index 1.
ModPage::ModPage (EditorConnection& processor)
    : CanvasPanel (processor.getParameterState()),
      lfo1Widget (lfoGraphSlice (processor, 0)),
      lfo2Widget (lfoGraphSlice (processor, 1)),
      additiveBarsWidget (additiveBarsSlice (processor))
{
    addLfo (1, lfo1Widget);
    addLfo (2, lfo2Widget);

    // The four routing rows are 46 apart, with boxes at y = 83, 129, 175 and 221. In each row the
    // knobs start 12 above the box and the caption 4 below its top, so a moved row needs all of
    // its parts moved by the same amount.
    choiceBox ("mwTargetBox", "mwTarget", { 584, 83, 160, 22 }, "Modulation Wheel (CC1) destination target");
    knob ("mwDepthKnob", { "DEPTH", "mwDepth", Tint::accent, bi, plain, "Modulation Wheel modulation depth" },
          { 752, 71, 54, 48 }, true);
    choiceBox ("atTargetBox", "atTarget", { 584, 129, 160, 22 }, "Aftertouch modulation target");
    knob ("atDepthKnob", { "DEPTH", "atDepth", Tint::tint2, bi, plain, "Aftertouch modulation depth to target" },
          { 752, 117, 54, 48 }, true);
    choiceBox ("slideTargetBox", "slideTarget", { 584, 175, 160, 22 }, "MPE Slide (CC74) modulation target");
    knob ("slideDepthKnob", { "DEPTH", "slideDepth", Tint::tint1, bi, plain, "MPE Slide modulation depth to target" },
          { 752, 163, 54, 48 }, true);
    choiceBox ("rndModTargetBox", "rndModTarget", { 584, 221, 160, 22 }, "Random Modulator destination target");
    knob ("rndModDepthKnob", { "AMT", "rndModDepth", Tint::tint4, bi, plain, "Random Modulator depth" },
          { 752, 209, 54, 48 }, true);
    knob ("rndModRateKnob", { "RATE", "rndModRate", Tint::tint4, plain, plain, "Random modulation speed (Hz)" },
          { 810, 209, 54, 48 }, true);
    knob ("rndModSmoothKnob",
          { "SMTH", "rndModSmooth", Tint::tint4, plain, plain, "Random smoothing: 0% = S&H steps, 100% = analog drift" },
          { 868, 209, 54, 48 }, true);

    // Returns a handler that holds its own copy of s, so each button keeps its shape after the
    // constructor has returned.
    auto shape = [this] (AdditiveShape s) { return [this, s] { additiveBarsWidget.applyAdditiveShape (s); }; };
    actionButton ("flatButton", "FLAT", { 700, 268, 44, 18 }, "Reset additive harmonic overtone bars to flat unity response",
                  shape (AdditiveShape::Flat));
    actionButton ("oddButton", "ODD", { 748, 268, 42, 18 }, "Shape additive harmonics with emphasis on odd partials",
                  shape (AdditiveShape::Odd));
    actionButton ("vowelButton", "VOWEL", { 794, 268, 52, 18 }, "Shape additive harmonics with formant vowel resonances",
                  shape (AdditiveShape::Vowel));
    actionButton ("octaveButton", "OCT", { 850, 268, 42, 18 }, "Shape additive harmonics with octave partial ladder",
                  shape (AdditiveShape::Octave));
    // Ends at 896 + 44 = 940, in line with the bars below, 494 + 446. The buttons in this row are
    // 4 apart, so widening one means shifting its neighbours.
    actionButton ("additiveRandomButton", "RND", { 896, 268, 44, 18 }, "Randomize additive harmonic spectrum",
                  [this] { additiveBarsWidget.randomizeAdditiveBars(); });
    widget ("additiveBarsWidget", additiveBarsWidget, { 494, 292, 446, 98 });
    // Passed as uncaptioned because the title ADDITIVE 16-PARTIAL & SPECTRAL, drawn further down,
    // already covers this part of the page.
    group ("SPECTRAL & WAVEFOLD", { { 494, 396, 446, 76 }, KnobGroupLayout::Rule::grid, 4, 0, 66, false }, spectralKnobs,
           compactKnobs | uncaptioned);

    title ("LFO 1", { 20, 54, 50, 18 });
    // Set by hand at 54 + 214 = 268, the distance addLfo uses for the second block. If lfo2Offset
    // changes, this title has to change with it.
    title ("LFO 2", { 20, 268, 50, 18 });
    title ("EXPRESSION & RANDOM MATRIX", { 494, 54, 260, 16 });
    title ("ADDITIVE 16-PARTIAL & SPECTRAL", { 494, 268, 220, 18 });
    label ("MOD WHEEL", { 494, 87, 86, 14 });
    label ("AFTERTOUCH", { 494, 133, 86, 14 });
    label ("SLIDE CC74", { 494, 179, 86, 14 });
    label ("RANDOM MOD", { 494, 225, 86, 14 });
    vRule (0.075f, 481, 54, 472);
    hRule (0.075f, 260, 20, 470);
    hRule (0.075f, 260, 494, right);
}

ModPage::~ModPage() = default;

// Builds one LFO block. index starts at 1 and goes into both the control ids and the parameter
// ids: 2 gives lfo2ShapeBox bound to lfo2Shape. The parameters must exist under exactly these
// names for both LFOs.
void ModPage::addLfo (int index, DrawableLfoWidget& lfo)
{
    const auto n = juce::String (index);
    const auto id = "lfo" + n;
    const auto name = "LFO " + n;
    // Zero for LFO 1 and 214 for LFO 2, so the shape box lands at y = 54 or at 268. The boxes
    // below are written for LFO 1 and moved by at().
    const int dy = (index - 1) * lfo2Offset;
    auto at = [dy] (LayoutBox box) { return box.movedDown (dy); };

    choiceBox (id + "ShapeBox", id + "Shape", at ({ 74, 54, 102, 18 }),
               name + " waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn");
    // The envelope switch keeps the look-and-feel's colours.
    ledToggle (id + "EnvButton", "ENV", id + "OneShot", at ({ 182, 54, 52, 18 }),
               name + " Envelope mode: triggers once per note strike instead of continuous cycling");
    // Capturing the reference parameter by reference binds to the widget itself and not to a local
    // of this function, so the handler stays valid after addLfo returns, for as long as the widget
    // lives.
    actionButton (id + "RandomButton", "RND", at ({ 240, 54, 38, 18 }), "Randomize " + name + " custom drawn waveform",
                  [&lfo] { lfo.randomizeLfoCurve(); });
    actionButton (id + "SmoothButton", "SMTH", at ({ 284, 54, 44, 18 }),
                  "Smooth sharp steps in " + name + " custom waveform", [&lfo] { lfo.smoothLfoCurve(); });
    widget (id + "Widget", lfo, at ({ 20, 78, 372, 102 }));

    const auto rateTip = name + " modulation frequency (0.05 Hz to 24 Hz)";
    const auto depthATip = name + " modulation depth to Target A (-100% to +100%)";
    const auto depthBTip = name + " modulation depth to Target B (-100% to +100%)";
    // Named strings, because the knob rows below take raw pointers into them. Those pointers are
    // good until addLfo returns, so anything kept longer needs a copy of the text.
    const auto rate = id + "Rate", depthA = id + "DepthA", depthB = id + "DepthB";
    knob (id + "RateKnob", { "RATE", rate.toRawUTF8(), Tint::ink, plain, plain, rateTip.toRawUTF8() },
          at ({ 402, 92, 64, 68 }));
    choiceBox (id + "TargetABox", id + "TargetA", at ({ 20, 202, 148, 22 }), name + " primary modulation destination target");
    // The depths carry bi because they run from -100% to +100%, whereas the rate starts above zero
    // and is plain.
    knob (id + "DepthAKnob", { "AMT A", depthA.toRawUTF8(), Tint::ink, bi, plain, depthATip.toRawUTF8() },
          at ({ 176, 186, 58, 62 }));
    choiceBox (id + "TargetBBox", id + "TargetB", at ({ 246, 202, 148, 22 }),
               name + " secondary modulation destination target");
    knob (id + "DepthBKnob", { "AMT B", depthB.toRawUTF8(), Tint::ink, bi, plain, depthBTip.toRawUTF8() },
          at ({ 402, 186, 58, 62 }));
}

} // namespace vesk
