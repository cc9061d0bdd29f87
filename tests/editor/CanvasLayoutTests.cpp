// The canvas view's pages: which controls each page shows, where, and with which tooltip.
#include "CanvasViewFixture.h"

#include "editor/ViewLayout.h"

#include <set>

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;

namespace
{
using Rect = juce::Rectangle<int>;

// One expected control. The name is looked up together with the page, so the same name may stand
// on two pages with different rectangles, as profileBox does.
struct ControlCase
{
    const char* name;
    int page; // -1: the header, on every page
    // Relative to the panel that holds the control. The test also checks that the panel has the
    // view's own bounds, so these are view coordinates as well.
    Rect bounds;
    const char* tooltip; // nullptr: not checked here
};

// The knob rectangles of one group, in knob order.
struct GroupCase
{
    int page;
    int index; // among the page's groups
    // Compared with the group's own title, and also used to name the group in a failure message.
    const char* title;
    Rect area;
    // Compared index by index with the group's knobs, so the order matters as much as the
    // positions.
    std::vector<Rect> knobs;
};

// Fills row by row, because the loop over ys is the outer one: xs { 746, 849 } and ys { 88, 175 }
// give (746, 88), (849, 88), (746, 175), (849, 175). Swapping the loops would keep the same
// rectangles but pair them with the wrong knobs.
std::vector<Rect> grid (std::initializer_list<int> xs, std::initializer_list<int> ys, int w, int h)
{
    std::vector<Rect> r;
    for (int y : ys)
        for (int x : xs)
            r.emplace_back (x, y, w, h);
    return r;
}

// For groups whose rows are not equally long, such as GEOMETRY with three knobs above two, where a
// full grid would list a rectangle too many.
std::vector<Rect> at (std::initializer_list<std::pair<int, int>> points, int w, int h)
{
    std::vector<Rect> r;
    for (auto [x, y] : points)
        r.emplace_back (x, y, w, h);
    return r;
}

// A component that cannot hold a tooltip gives an empty string, so a row that expects a text fails
// as a plain mismatch and not on a null pointer.
juce::String tooltipOf (juce::Component* c)
{
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
        return client->getTooltip();
    return {};
}
} // namespace

// The controls of the header and the pages by the names of their rows, with the rectangles and
// tooltips the layout gives.
struct CanvasLayoutTable
{
    // A control added to a panel needs a row here, or the count in
    // EveryRowNamesOneControlOfItsPanel no longer adds up. A row with a null tooltip still has its
    // rectangle, parent, visibility and keyboard focus checked.
    static std::vector<ControlCase> controls()
    {
        using V = VeskCanvasView;
        // The tooltips are UTF-8 and are compared through fromUTF8. In the bendRangeBox row the
        // literal is split after the plus-minus sign because a hex escape takes every hex digit
        // that follows: written in one piece, the "12" would become part of the escape.
        return {
            { "panicButton", -1, { 826, 8, 46, 26 }, "Instant silence: resets all voices, bowl, grain loop & freeze" },
            { "infoTab", -1, { 780, 8, 38, 26 }, "Plugin version, developer credits, updates and license" },
            { "tuneTab", -1, { 732, 8, 44, 26 }, "Microtonal Tunings (.scl/.kbm/.tun), Octave Spectrum & MPE Expression Mode" },
            { "arpTab", -1, { 688, 8, 40, 26 }, "Acoustic Arpeggiator, Two-Mallet Steelpan Roll & 16-Step Performance Sequencer" },
            { "fxTab", -1, { 648, 8, 36, 26 }, "FX Studio Rack: Modal FM/Chaos, ADAA1 Saturation, Granular, Delay & RVX4 Reverb" },
            { "modTab", -1, { 602, 8, 42, 26 }, "Modulation: LFO 1 & 2, Mod Wheel, Aftertouch, Slide, Random & Additive Spectral" },
            { "engineTab", -1, { 540, 8, 58, 26 }, "Engine: physical modal steelpan/bell shell, exciter, strings & Taraf resonance" },
            { "previousPresetButton", -1, { 228, 10, 20, 24 }, "Previous preset" },
            { "saveIconButton", -1, { 504, 10, 24, 24 }, "Save current sound as a user preset" },
            { "nextPresetButton", -1, { 478, 10, 20, 24 }, "Next preset" },
            { "presetTitleButton", -1, { 250, 10, 226, 24 }, nullptr },
            { "outputKnob", -1, { 880, 3, 44, 39 }, "Master output gain (-24 to +12 dB)" },
            { "peakMeter", -1, { 931, 8, 13, 28 }, nullptr },
            { "velCurveWidget", V::Main, { 742, 276, 186, 190 }, "Dynamic velocity curve: drag up/down to morph from soft logarithmic to aggressive exponential strike response" },
            { "lfo1Widget", V::Mod, { 20, 78, 372, 102 }, nullptr },
            { "lfo2Widget", V::Mod, { 20, 292, 372, 102 }, nullptr },
            { "additiveBarsWidget", V::Mod, { 494, 292, 446, 98 }, nullptr },
            { "stepGrid", V::Arp, { 20, 240, 920, 232 }, nullptr },
            { "spectrum", V::Tune, { 20, 236, 920, 232 }, nullptr },

            { "profileBox", V::Main, { 376, 448, 180, 22 }, "Harmonic ratio template: Steelpan, Handpan, Tongue Drum, Gongs, Bells" },
            { "profileBox", V::Engine, { 358, 76, 248, 22 }, nullptr },

            { "lfo1ShapeBox", V::Mod, { 74, 54, 102, 18 }, "LFO 1 waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn" },
            { "lfo1EnvButton", V::Mod, { 182, 54, 52, 18 }, "LFO 1 Envelope mode: triggers once per note strike instead of continuous cycling" },
            { "lfo1RandomButton", V::Mod, { 240, 54, 38, 18 }, "Randomize LFO 1 custom drawn waveform" },
            { "lfo1SmoothButton", V::Mod, { 284, 54, 44, 18 }, "Smooth sharp steps in LFO 1 custom waveform" },
            { "lfo1RateKnob", V::Mod, { 402, 92, 64, 68 }, "LFO 1 modulation frequency (0.05 Hz to 24 Hz)" },
            { "lfo1TargetABox", V::Mod, { 20, 202, 148, 22 }, "LFO 1 primary modulation destination target" },
            { "lfo1DepthAKnob", V::Mod, { 176, 186, 58, 62 }, "LFO 1 modulation depth to Target A (-100% to +100%)" },
            { "lfo1TargetBBox", V::Mod, { 246, 202, 148, 22 }, "LFO 1 secondary modulation destination target" },
            { "lfo1DepthBKnob", V::Mod, { 402, 186, 58, 62 }, "LFO 1 modulation depth to Target B (-100% to +100%)" },
            { "lfo2ShapeBox", V::Mod, { 74, 268, 102, 18 }, "LFO 2 waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn" },
            { "lfo2EnvButton", V::Mod, { 182, 268, 52, 18 }, "LFO 2 Envelope mode: triggers once per note strike instead of continuous cycling" },
            { "lfo2RandomButton", V::Mod, { 240, 268, 38, 18 }, "Randomize LFO 2 custom drawn waveform" },
            { "lfo2SmoothButton", V::Mod, { 284, 268, 44, 18 }, "Smooth sharp steps in LFO 2 custom waveform" },
            { "lfo2RateKnob", V::Mod, { 402, 306, 64, 68 }, "LFO 2 modulation frequency (0.05 Hz to 24 Hz)" },
            { "lfo2TargetABox", V::Mod, { 20, 416, 148, 22 }, "LFO 2 primary modulation destination target" },
            { "lfo2DepthAKnob", V::Mod, { 176, 400, 58, 62 }, "LFO 2 modulation depth to Target A (-100% to +100%)" },
            { "lfo2TargetBBox", V::Mod, { 246, 416, 148, 22 }, "LFO 2 secondary modulation destination target" },
            { "lfo2DepthBKnob", V::Mod, { 402, 400, 58, 62 }, "LFO 2 modulation depth to Target B (-100% to +100%)" },
            { "mwTargetBox", V::Mod, { 584, 83, 160, 22 }, "Modulation Wheel (CC1) destination target" },
            { "mwDepthKnob", V::Mod, { 752, 71, 54, 48 }, "Modulation Wheel modulation depth" },
            { "atTargetBox", V::Mod, { 584, 129, 160, 22 }, "Aftertouch modulation target" },
            { "atDepthKnob", V::Mod, { 752, 117, 54, 48 }, "Aftertouch modulation depth to target" },
            { "slideTargetBox", V::Mod, { 584, 175, 160, 22 }, "MPE Slide (CC74) modulation target" },
            { "slideDepthKnob", V::Mod, { 752, 163, 54, 48 }, "MPE Slide modulation depth to target" },
            { "rndModTargetBox", V::Mod, { 584, 221, 160, 22 }, "Random Modulator destination target" },
            { "rndModDepthKnob", V::Mod, { 752, 209, 54, 48 }, "Random Modulator depth" },
            { "rndModRateKnob", V::Mod, { 810, 209, 54, 48 }, "Random modulation speed (Hz)" },
            { "rndModSmoothKnob", V::Mod, { 868, 209, 54, 48 }, "Random smoothing: 0% = S&H steps, 100% = analog drift" },
            { "flatButton", V::Mod, { 700, 268, 44, 18 }, "Reset additive harmonic overtone bars to flat unity response" },
            { "oddButton", V::Mod, { 748, 268, 42, 18 }, "Shape additive harmonics with emphasis on odd partials" },
            { "vowelButton", V::Mod, { 794, 268, 52, 18 }, "Shape additive harmonics with formant vowel resonances" },
            { "octaveButton", V::Mod, { 850, 268, 42, 18 }, "Shape additive harmonics with octave partial ladder" },
            { "additiveRandomButton", V::Mod, { 896, 268, 44, 18 }, "Randomize additive harmonic spectrum" },

            { "hqButton", V::Fx, { 838, 48, 102, 18 }, "ON = Studio HQ (2x ADAA1 Saturation, 16-Grain Hermite, Dual 16-ch RVX4 Reverb) | OFF = ECO Low-CPU" },
            { "modalFreezeButton", V::Fx, { 69, 90, 116, 18 }, "Modal Freeze: infinite sustain of currently vibrating harmonics" },
            { "grainFreezeButton", V::Fx, { 312, 90, 96, 18 }, "Grain Freeze: captures audio in RAM for continuous granulation" },

            { "arpOnButton", V::Arp, { 20, 76, 84, 24 }, "Enable Acoustic Arpeggiator & Steelpan Roll Sequencer" },
            { "arpLatchButton", V::Arp, { 110, 76, 84, 24 }, "Latch / Hold pattern after keys are released" },
            { "arpSyncButton", V::Arp, { 200, 76, 86, 24 }, "Sync step rate to DAW Host BPM (when OFF, uses ARP BPM dial)" },
            { "arpModeBox", V::Arp, { 20, 124, 266, 22 }, "Arpeggiator pattern mode (includes Pan Roll & Harp/Sitar Strum)" },
            { "arpDivBox", V::Arp, { 20, 168, 266, 22 }, "Rhythmic subdivision per step (whole note to 1/32, dotted & triplets)" },
            { "arpInitButton", V::Arp, { 668, 217, 44, 18 }, "Reset 16 steps to straight musical pulse" },
            { "arpRollButton", V::Arp, { 716, 217, 46, 18 }, "Two-mallet Trinidad steelpan roll accents & 2x" },
            { "arpCascadeButton", V::Arp, { 766, 217, 68, 18 }, "Cascading harp/sitar decrescendo with rests" },
            { "arpPolyButton", V::Arp, { 838, 217, 48, 18 }, "Polyrhythmic 3-against-4 groove with 3x bounces" },
            { "arpRandomButton", V::Arp, { 890, 217, 50, 18 }, "Generate musical random rhythm pattern" },

            { "scaleBox", V::Tune, { 20, 104, 220, 24 }, "Microtonal musical scale: 12-TET, 432 Hz, Just Intonation, EDOs, Bohlen-Pierce, or custom .scl" },
            { "rootBox", V::Tune, { 252, 104, 76, 24 }, "Musical root note for microtonal scale tuning calculations" },
            { "refPitchKnob", V::Tune, { 348, 80, 72, 74 }, "Concert pitch A4 reference frequency (standard = 440.0 Hz, 432.0 Hz, etc.)" },
            { "loadScaleButton", V::Tune, { 472, 92, 128, 24 }, "Load Scala (.scl) scale or AnaMark-TUN (.tun) file from disk" },
            { "loadKbmButton", V::Tune, { 608, 92, 128, 24 }, "Load Scala keyboard mapping file (.kbm) from disk" },
            { "resetTuningButton", V::Tune, { 472, 126, 264, 24 }, "Reset tuning to standard 12-Tone Equal Temperament (12-TET @ 440 Hz)" },
            { "mpeButton", V::Tune, { 762, 84, 178, 24 }, "Enable MIDI Polyphonic Expression (MPE) per-note pitch bend and multidimensional articulation" },
            { "bendRangeBox", V::Tune, { 762, 136, 178, 24 }, "MPE per-note pitch bend range (\xc2\xb1" "12, \xc2\xb1" "24 or \xc2\xb1" "48 semitones)" },

            { "checkUpdatesButton", V::Info, { 394, 152, 172, 22 }, nullptr },
            { "websiteLink", V::Info, { 424, 238, 220, 22 }, nullptr },
            { "socialLink", V::Info, { 424, 264, 220, 22 }, nullptr },
            { "communityLink", V::Info, { 424, 290, 220, 22 }, nullptr },
        };
    }

    // Lists the knobs that belong to titled groups, 97 in all. Together with the 14 single knobs
    // among the controls above (the output, refPitchKnob and twelve on the Mod page) they make the
    // 111 that EveryKnobTurnsItsOwnParameter expects, so a new knob changes that number too.
    static std::vector<GroupCase> groups()
    {
        using V = VeskCanvasView;
        // The rectangles follow from the areas. BODY & SPACE is 206 wide from x = 732 and has two
        // columns of 103, so a 74-wide knob centred in the first starts at 732 + 51.5 - 37 =
        // 746.5, cut to 746, and in the second at 849. EXCITER has four columns of 78 from x = 18,
        // which gives 18 + 39 - 37 = 20, then 98, 176 and 254. When an area changes, its knob
        // rectangles have to change with it.
        return {
            { V::Main, 0, "TONE", { 22, 58, 206, 198 }, { { 84, 77, 82, 86 }, { 41, 178, 64, 70 }, { 144, 178, 64, 70 } } },
            { V::Main, 1, "RESONANCE", { 22, 272, 206, 198 }, { { 84, 291, 82, 86 }, { 41, 392, 64, 70 }, { 144, 392, 64, 70 } } },
            { V::Main, 2, "BODY & SPACE", { 732, 58, 206, 198 }, grid ({ 746, 849 }, { 88, 175 }, 74, 74) },
            { V::Engine, 0, "EXCITER", { 18, 54, 312, 202 }, grid ({ 20, 98, 176, 254 }, { 91, 180 }, 74, 62) },
            { V::Engine, 1, "GEOMETRY", { 344, 54, 276, 202 }, at ({ { 353, 112 }, { 445, 112 }, { 537, 112 }, { 399, 188 }, { 491, 188 } }, 74, 60) },
            { V::Engine, 2, "STRINGS & TARAF", { 634, 54, 308, 202 }, grid ({ 648, 750, 852 }, { 90, 179 }, 74, 64) },
            { V::Engine, 3, "BODY & SHELL", { 18, 266, 312, 206 }, grid ({ 20, 98, 176, 254 }, { 304, 395 }, 74, 62) },
            { V::Engine, 4, "NONLINEAR", { 344, 266, 152, 206 }, grid ({ 345, 421 }, { 304, 395 }, 74, 62) },
            { V::Engine, 5, "ENVELOPE, TUNE & I/O", { 510, 266, 432, 206 }, grid ({ 511, 583, 655, 727, 799, 871 }, { 304, 395 }, 70, 62) },
            { V::Mod, 0, "SPECTRAL & WAVEFOLD", { 494, 396, 446, 76 }, grid ({ 512, 623, 734, 845 }, { 401 }, 74, 66) },
            { V::Fx, 0, "MODAL FX", { 18, 68, 218, 200 }, at ({ { 19, 122 }, { 91, 122 }, { 163, 122 }, { 55, 200 }, { 127, 200 } }, 70, 58) },
            { V::Fx, 1, "SATURATION", { 18, 280, 218, 192 }, grid ({ 35, 144 }, { 314, 397 }, 74, 66) },
            { V::Fx, 2, "GRANULAR", { 250, 68, 220, 404 }, grid ({ 251, 324, 397 }, { 140, 260, 380 }, 71, 64) },
            { V::Fx, 3, "DELAY", { 484, 68, 220, 404 }, at ({ { 485, 126 }, { 558, 126 }, { 631, 126 }, { 485, 251 }, { 558, 251 }, { 631, 251 }, { 521, 376 }, { 594, 376 } }, 71, 64) },
            { V::Fx, 4, "REVERB", { 718, 68, 224, 404 }, at ({ { 719, 126 }, { 793, 126 }, { 867, 126 }, { 719, 251 }, { 793, 251 }, { 867, 251 }, { 756, 376 }, { 830, 376 } }, 72, 64) },
            { V::Arp, 0, "ARPEGGIATOR & MALLET PERFORMANCE", { 310, 52, 630, 152 }, grid ({ 325, 430, 535, 640, 745, 850 }, { 105 }, 74, 74) },
        };
    }
};

// Walks through the pages on one view, without making a new one for each, so a control left
// showing by the page before is caught as well as one that is missing.
TEST_F (CanvasViewTest, EveryPageShowsItsControlsAtTheirRectanglesAndHidesTheOthers)
{
    const auto controls = CanvasLayoutTable::controls();
    const auto groups = CanvasLayoutTable::groups();

    for (int page = VeskCanvasView::Main; page <= VeskCanvasView::Info; ++page)
    {
        SCOPED_TRACE ("page " + std::to_string (page));
        // The view starts on the main page and the tabs run from Engine to Info, so there is no
        // tab to select for the first pass. After that each pass selects a page that is not the
        // current one; selecting the current one would lead back to the main page.
        if (page != VeskCanvasView::Main)
            inspect().selectTab (page);
        ASSERT_EQ (view->getViewMode(), page);

        for (const auto& c : controls)
        {
            SCOPED_TRACE (c.name);
            // Looked up by the row's own page, not by the page being shown, so that controls of
            // the other pages are found too and can be checked for being hidden.
            auto& component = inspect().control (c.page, c.name);
            const bool onPage = c.page == -1 || c.page == page;
            EXPECT_EQ (vesktest::shownInView (component, *view), onPage);
            if (onPage)
            {
                EXPECT_EQ (component.getBounds(), c.bounds);
                // The panel covers the whole view. Without this, a shifted panel would move its
                // controls on screen while their own bounds still matched the table.
                EXPECT_EQ (component.getParentComponent()->getBounds(), view->getLocalBounds());
                if (c.tooltip != nullptr)
                {
                    EXPECT_EQ (tooltipOf (&component), juce::String::fromUTF8 (c.tooltip));
                }
                // A control that accepted keyboard focus would take key presses away from whatever
                // had it before the click.
                EXPECT_FALSE (component.getWantsKeyboardFocus());
            }
        }

        for (const auto& g : groups)
        {
            SCOPED_TRACE (g.title);
            const auto& group = inspect().group (g.page, g.index);
            EXPECT_EQ (group.title, g.title);
            EXPECT_EQ (group.layout.area.toRectangle(), g.area);
            // ASSERT, because the loop below indexes both lists by the same number and would read
            // past the end of the shorter one.
            ASSERT_EQ (group.knobs.size(), g.knobs.size());
            for (size_t i = 0; i < g.knobs.size(); ++i)
            {
                // Visibility depends on the page, but the bounds on the next line are checked on
                // every pass. The knobs of hidden pages must therefore have their places already,
                // before their page is first selected.
                EXPECT_EQ (vesktest::shownInView (*group.knobs[i], *view), g.page == page);
                EXPECT_EQ (group.knobs[i]->getBounds(), g.knobs[i]) << "knob " << i;
            }
        }
    }
}

// The picture, the bottom strip and the overlay are the view's own children, placed on every
// layout.
TEST_F (CanvasViewTest, TheViewPlacesThePictureTheBottomStripAndTheOverlay)
{
    // The argument is a null pointer that serves only for its type: decltype turns it into the
    // target of the cast, so one lambda serves every class. The first child of that class is
    // taken; when there is none the result is an empty rectangle, which matches none of the
    // expected ones.
    auto boundsOf = [this] (auto* typed) -> Rect
    {
        for (auto* child : view->getChildren())
            if (dynamic_cast<decltype (typed)> (child) != nullptr)
                return child->getBounds();
        return {};
    };
    // The parts meet without gaps in the 960 by 560 view: the overlay runs from the header's lower
    // edge at 46 to 46 + 435 = 481, where the strip begins, and 481 + 79 = 560. Across, the wheels
    // take 88 and the keys 872, together 960.
    EXPECT_EQ (boundsOf ((vesk::InstrumentBackdrop*) nullptr), Rect (0, 0, 960, 560));
    EXPECT_EQ (boundsOf ((vesk::PitchModWheelsWidget*) nullptr), Rect (0, 481, 88, 79));
    EXPECT_EQ (boundsOf ((vesk::MinimalPianoStrip*) nullptr), Rect (88, 481, 872, 79));
    EXPECT_EQ (boundsOf ((vesk::UpdatePromptOverlay*) nullptr), Rect (0, 46, 960, 435));
    // The picture lies behind everything, the overlay above it all.
    EXPECT_NE (dynamic_cast<vesk::InstrumentBackdrop*> (view->getChildComponent (0)), nullptr);
    // JUCE paints children in index order, so the first lies at the back and the last in front. A
    // child added to the view after the overlay would cover it and fail here.
    EXPECT_EQ (view->getChildComponent (view->getNumChildComponents() - 1), &inspect().overlay());
}

// Every control's name leads to that control alone, so a row can be found by its name.
TEST_F (CanvasViewTest, EveryRowNamesOneControlOfItsPanel)
{
    // The header is a panel like the pages but is not one of the numbered ones, so it is put in
    // separately.
    std::vector<vesk::CanvasPanel*> panels { &view->getHeader() };
    for (int page = 0; page < VeskCanvasView::numPages; ++page)
        panels.push_back (&view->getPage (page));

    // Counts over all panels. The total must be one more than the table, the extra one being
    // updateButton, so a control that was added without a row in the table is noticed.
    size_t named = 0;
    for (auto* panel : panels)
    {
        std::set<juce::String> ids;
        for (const auto& p : panel->getControls())
        {
            // The insertion reports false for a name already in this panel's set. The set is new
            // for each panel, so names have to differ within a panel but may repeat between
            // panels.
            EXPECT_TRUE (ids.insert (p.id).second) << p.id;
            EXPECT_EQ (panel->findControl (p.id), p.component);
            EXPECT_EQ (p.component->getParentComponent(), panel) << p.id;
        }
        named += panel->getControls().size();
        // An unknown name gives a null pointer, so a caller must check the result before using it.
        EXPECT_EQ (panel->findControl ("noSuchControl"), nullptr);
    }
    // The table above holds them all but the header's UPDATE button, which shows only while an
    // update is pending.
    EXPECT_EQ (named, CanvasLayoutTable::controls().size() + 1);
    EXPECT_EQ (view->getHeader().findControl ("updateButton"), &view->getHeader().updateButton());
}

TEST (KnobGroupLayout, RulesPlaceShortAndCentredRows)
{
    using vesk::KnobGroupLayout;
    // A group with fewer knobs than columns is one row.
    const KnobGroupLayout plainRows { { 0, 0, 300, 100 }, KnobGroupLayout::Rule::grid, 3, 0, 60, false };
    // The area has three columns of 100, so a 74-wide knob starts at 50 - 37 = 13 and the next at
    // 113. The columns keep their width although the third is empty. The single row gets the full
    // height of 100, which puts a 60-high knob at (100 - 60) / 2 = 20.
    EXPECT_EQ (vesk::layoutKnobGroup (plainRows, 2), (std::vector<Rect> { { 13, 20, 74, 60 }, { 113, 20, 74, 60 } }));
    // A last row of one knob in a 3-column centred grid sits in the middle column.
    const KnobGroupLayout three { { 0, 0, 300, 100 }, KnobGroupLayout::Rule::grid, 3, 0, 60, true };
    const auto four = vesk::layoutKnobGroup (three, 4);
    ASSERT_EQ (four.size(), 4u);
    // Four knobs in three columns need two rows of 50 each. The height of 60 asked for does not
    // fit, so the knobs are cut to 50 and start at the top of their rows, at 0 and 50.
    EXPECT_EQ (four[0], Rect (13, 0, 74, 50));
    EXPECT_EQ (four[3], Rect (113, 50, 74, 50));
    // The hero rule places three knobs, and none for two or fewer.
    const KnobGroupLayout hero { { 0, 0, 200, 200 }, KnobGroupLayout::Rule::hero };
    EXPECT_TRUE (vesk::layoutKnobGroup (hero, 2).empty());
    // Asked for five, the hero rule still gives three rectangles. The result can be shorter than
    // the number of knobs, so it must not be indexed by knob without checking its size.
    EXPECT_EQ (vesk::layoutKnobGroup (hero, 5).size(), 3u);
    EXPECT_TRUE (vesk::layoutKnobGroup (three, 0).empty());
}

TEST_F (CanvasViewTest, TabsSwitchPagesAndTheActiveTabReturnsToTheMainPage)
{
    auto ins = inspect();
    // Counts the tabs that are switched on. The main page has no tab, so 0 is the right count
    // there and 1 on every other page; 2 would mean that a switch left the earlier tab lit.
    auto onTabs = [&]
    {
        int on = 0;
        for (int m = VeskCanvasView::Engine; m <= VeskCanvasView::Info; ++m)
            on += ins.tab (m).getToggleState() ? 1 : 0;
        return on;
    };

    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Main);
    EXPECT_EQ (onTabs(), 0);
    EXPECT_TRUE (vesktest::shownInView (*ins.mainGroup (0).knobs[0], *view));
    // The backdrop is active on the main page and not on the Engine page, so it has to be switched
    // in both directions: off when a tab is selected and on again when the last step returns to
    // the main page.
    EXPECT_TRUE (ins.backdropActive());

    ins.selectTab (VeskCanvasView::Engine);
    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Engine);
    EXPECT_FALSE (ins.backdropActive());
    EXPECT_TRUE (ins.tab (VeskCanvasView::Engine).getToggleState());
    ins.selectTab (VeskCanvasView::Mod);
    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Mod);
    EXPECT_EQ (onTabs(), 1);
    EXPECT_TRUE (ins.tab (VeskCanvasView::Mod).getToggleState());
    // The same tab a second time works as a way back: the view goes to the main page, and the tab
    // has to go out as well, although it was the one just selected.
    ins.selectTab (VeskCanvasView::Mod);
    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Main);
    EXPECT_EQ (onTabs(), 0);
    EXPECT_TRUE (ins.backdropActive());
}
