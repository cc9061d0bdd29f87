/*
 * Lays out the tuning controls at fixed design coordinates and copies the tuning's report out of
 * the processor for drawing. The constructor builds the controls, then takeTuning() fills the
 * chart, the caption and the tuning name. Painting the caption and name reads those copies, so
 * takeTuning() has to run again after a tuning change. The reset button does this itself, while
 * the file buttons just hand patterns and a title to the browse callback.
 */
#include "editor/pages/TunePage.h"

#include "editor/MarkStyles.h"
#include "editor/Palette.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
// Right end of the horizontal rule, as far from the page's edge as its left end at x 20.
constexpr int right = viewLayout::designWidth - 20;
}

TunePage::TunePage (EditorConnection& processorIn, Browse browse)
    : CanvasPanel (processorIn.getParameterState()), processor (processorIn)
{
    choiceBox ("scaleBox", "tuningScale", { 20, 104, 220, 24 },
               "Microtonal musical scale: 12-TET, 432 Hz, Just Intonation, EDOs, Bohlen-Pierce, or custom .scl");
    choiceBox ("rootBox", "tuningRoot", { 252, 104, 76, 24 }, "Musical root note for microtonal scale tuning calculations");
    knob ("refPitchKnob",
          { "A4 HZ", "tuningRefHz", Tint::tint1, false, false,
            "Concert pitch A4 reference frequency (standard = 440.0 Hz, 432.0 Hz, etc.)" },
          { 348, 80, 72, 74 });

    // The lambda holds its own copy of browse, because the constructor's parameter is gone by the
    // time the button is clicked.
    fileButton ("loadScaleButton", "LOAD .SCL / .TUN", { 472, 92, 128, 24 },
                "Load Scala (.scl) scale or AnaMark-TUN (.tun) file from disk",
                [browse] { browse ("*.scl;*.tun", "Load Scala (.scl) or AnaMark (.tun) Scale"); });
    fileButton ("loadKbmButton", "LOAD .KBM", { 608, 92, 128, 24 }, "Load Scala keyboard mapping file (.kbm) from disk",
                [browse] { browse ("*.kbm", "Load Scala Keyboard Mapping (.kbm)"); });
    fileButton ("resetTuningButton", "RESET 12-TET", { 472, 126, 264, 24 },
                "Reset tuning to standard 12-Tone Equal Temperament (12-TET @ 440 Hz)",
                [this]
                {
                    // Reset first: takeTuning() copies what the processor reports at that moment,
                    // so the other order would keep the old chart and name on the page.
                    processor.resetTuning();
                    takeTuning();
                });

    widget ("spectrum", spectrum, { 20, 236, 920, 232 });

    auto& mpe = ledToggle ("mpeButton", "MPE MODE", "mpeEnabled", Palette::textBright, { 762, 84, 178, 24 },
                           "Enable MIDI Polyphonic Expression (MPE) per-note pitch bend and multidimensional articulation");
    mpe.getProperties().set ("ledLeftAlign", true);
    mpe.onClick = [this] { repaint(); };

    // The box shows its own texts; its link selects by index.
    choiceBox ("bendRangeBox", "mpePitchRange", { "+/- 12 st", "+/- 24 st", "+/- 48 st" }, { 762, 136, 178, 24 },
               juce::String::fromUTF8 ("MPE per-note pitch bend range (\xc2\xb1" "12, \xc2\xb1" "24 or \xc2\xb1" "48 semitones)"));

    // Each vertical rule stands 16 units left of the column it opens: 456 before 472, 746 before
    // 762.
    vRule (0.075f, 456, 56, 194);
    vRule (0.075f, 746, 56, 194);
    hRule (0.075f, 204, 20, right);
    title ("MICROTONAL SCALE", { 20, 56, 200, 16 });
    title ("SCALE FILES", { 472, 56, 200, 16 });
    title ("MPE EXPRESSION", { 762, 56, 170, 16 });
    label ("SCALE", { 20, 84, 80, 14 });
    label ("ROOT", { 252, 84, 60, 14 });
    label ("BEND RANGE", { 762, 118, 120, 14 });
    takeTuning();
}

TunePage::~TunePage() = default;

void TunePage::takeTuning()
{
    // One report feeds both the caption and the chart, so the two describe the same tuning.
    const auto report = processor.getScaleReport();
    caption = report.text;
    tuningName = processor.getTuningDisplayName();
    spectrum.showReport (report);
    repaint();
}

// The scale report's caption over the chart and the name of the tuning in force.
void TunePage::paintOwnMarks (juce::Graphics& g)
{
    marks::titleStyle (g);
    // An empty report text falls back to a plain chart title.
    marks::text (g, caption.isNotEmpty() ? caption : juce::String ("SCALE DEVIATION VS 12-TET"), { 20, 214, 720, 16 });

    g.setColour (Palette::textBright);
    g.setFont (makeMonoFont (11.0f, 0.03f));
    marks::text (g, tuningName, { 472, 170, 264, 20 });
}

} // namespace vesk
