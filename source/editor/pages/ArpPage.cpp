/*
 * Lays out the arpeggiator controls at fixed design coordinates and ties them to processor
 * parameters by id. The CanvasPanel base takes the parameter state first, stepGrid is then built
 * from its own slice of the processor, and the constructor body adds the controls and the static
 * marks. Switches, boxes and knobs name a parameter, while the pattern buttons name none and act
 * on stepGrid instead.
 */
#include "editor/pages/ArpPage.h"

#include "editor/Palette.h"
#include "editor/ProcessorSlices.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
constexpr bool plain = false, bypass = true;

// The two flags sit side by side before the tooltip. plain is false in either place and bypass
// belongs in the second, so a swapped pair still compiles but sets the wrong flag.
constexpr KnobRow arpKnobs[] = {
    { "BPM", "arpBpm", Tint::tint1, plain, plain, "Internal tempo in BPM (used when Host Sync is OFF or standalone)" },
    { "OCTAVES", "arpOctaves", Tint::tint2, plain, plain, "Octave range span (1 to 4 octaves)" },
    { "GATE", "arpGate", Tint::ink, plain, plain, "Note gate length before release" },
    { "SWING", "arpSwing", Tint::tint3, plain, bypass, "Groove swing shuffle (0% straight to 75% swung)" },
    { "STRUM MS", "arpStrumMs", Tint::accent, plain, bypass, "Chord stagger / mallet roll delay spacing (ms)" },
    { "HUMANIZE", "arpHumanize", Tint::tint4, plain, bypass, "Organic timing & mallet strike velocity variation" },
};

constexpr int right = viewLayout::designWidth - 20;
} // namespace

ArpPage::ArpPage (EditorConnection& processor)
    : CanvasPanel (processor.getParameterState()),
      stepGrid (stepGridSlice (processor))
{
    ledToggle ("arpOnButton", "ARP ON", "arpEnabled", Palette::accent, { 20, 76, 84, 24 },
               "Enable Acoustic Arpeggiator & Steelpan Roll Sequencer");
    ledToggle ("arpLatchButton", "LATCH", "arpLatch", Palette::tint2, { 110, 76, 84, 24 },
               "Latch / Hold pattern after keys are released");
    ledToggle ("arpSyncButton", "HOST SYNC", "arpSync", Palette::tint1, { 200, 76, 86, 24 },
               "Sync step rate to DAW Host BPM (when OFF, uses ARP BPM dial)");
    choiceBox ("arpModeBox", "arpMode", { 20, 124, 266, 22 },
               "Arpeggiator pattern mode (includes Pan Roll & Harp/Sitar Strum)");
    choiceBox ("arpDivBox", "arpDiv", { 20, 168, 266, 22 },
               "Rhythmic subdivision per step (whole note to 1/32, dotted & triplets)");
    group ("ARPEGGIATOR & MALLET PERFORMANCE", { { 310, 52, 630, 152 }, KnobGroupLayout::Rule::grid, 6, 28, 74, false },
           arpKnobs);

    // Makes the click handler for one preset. The inner lambda copies p, so it stays valid after
    // the constructor has returned, and it reaches stepGrid through this.
    auto pattern = [this] (ArpPattern p) { return [this, p] { stepGrid.applyArpPattern (p); }; };
    actionButton ("arpInitButton", "INIT", { 668, 217, 44, 18 }, "Reset 16 steps to straight musical pulse",
                  pattern (ArpPattern::Init));
    actionButton ("arpRollButton", "ROLL", { 716, 217, 46, 18 }, "Two-mallet Trinidad steelpan roll accents & 2x",
                  pattern (ArpPattern::Roll));
    actionButton ("arpCascadeButton", "CASCADE", { 766, 217, 68, 18 }, "Cascading harp/sitar decrescendo with rests",
                  pattern (ArpPattern::Cascade));
    actionButton ("arpPolyButton", "POLY", { 838, 217, 48, 18 }, "Polyrhythmic 3-against-4 groove with 3x bounces",
                  pattern (ArpPattern::Poly));
    // Takes its own lambda because randomizing needs no ArpPattern value. Its right edge, 890 + 50
    // = 940, meets that of the step grid, 20 + 920.
    actionButton ("arpRandomButton", "RND", { 890, 217, 50, 18 }, "Generate musical random rhythm pattern",
                  [this] { stepGrid.randomizeArpPattern(); });
    widget ("stepGrid", stepGrid, { 20, 240, 920, 232 });

    // Stands halfway between the left controls, which end at 20 + 266 = 286, and the knob group,
    // which starts at 310.
    vRule (0.075f, 298, 54, 204);
    hRule (0.075f, 210, 20, right);
    title ("CLOCK & PATTERN", { 20, 54, 200, 16 });
    title ("16-STEP VELOCITY, REST & RATCHET LANE", { 20, 218, 340, 16 });
    label ("MODE", { 20, 108, 120, 14 });
    label ("DIVISION", { 20, 152, 120, 14 });
}

ArpPage::~ArpPage() = default;

} // namespace vesk
