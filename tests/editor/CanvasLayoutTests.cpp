// The canvas view's pages: which controls each page shows, where, and with which tooltip.
#include "CanvasViewFixture.h"

#include "editor/ViewLayout.h"

using vesk::VeskCanvasView;
using vesktest::CanvasViewTest;

namespace
{
using Rect = juce::Rectangle<int>;

struct ControlCase
{
    const char* name;
    int page; // -1: the header, on every page
    juce::Component* component;
    Rect bounds;
    const char* tooltip; // nullptr: not checked here
};

// The knob rectangles of one group, in knob order.
struct GroupCase
{
    int page;
    const vesk::KnobGroup* group;
    const char* title;
    Rect area;
    std::vector<Rect> knobs;
};

std::vector<Rect> grid (std::initializer_list<int> xs, std::initializer_list<int> ys, int w, int h)
{
    std::vector<Rect> r;
    for (int y : ys)
        for (int x : xs)
            r.emplace_back (x, y, w, h);
    return r;
}

std::vector<Rect> at (std::initializer_list<std::pair<int, int>> points, int w, int h)
{
    std::vector<Rect> r;
    for (auto [x, y] : points)
        r.emplace_back (x, y, w, h);
    return r;
}

juce::String tooltipOf (juce::Component* c)
{
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
        return client->getTooltip();
    return {};
}
} // namespace

namespace vesk
{
// The page controls as the view holds them, with the rectangles and tooltips the layout gives.
struct CanvasLayoutTable
{
    static std::vector<ControlCase> controls (VeskCanvasView& v)
    {
        using V = VeskCanvasView;
        return {
            { "panicButton", -1, &v.panicButton, { 826, 8, 46, 26 }, "Instant silence: resets all voices, bowl, grain loop & freeze" },
            { "infoTab", -1, &v.infoTab, { 780, 8, 38, 26 }, "Plugin version, developer credits, updates and license" },
            { "tuneTab", -1, &v.tuneTab, { 732, 8, 44, 26 }, "Microtonal Tunings (.scl/.kbm/.tun), Octave Spectrum & MPE Expression Mode" },
            { "arpTab", -1, &v.arpTab, { 688, 8, 40, 26 }, "Acoustic Arpeggiator, Two-Mallet Steelpan Roll & 16-Step Performance Sequencer" },
            { "fxTab", -1, &v.fxTab, { 648, 8, 36, 26 }, "FX Studio Rack: Modal FM/Chaos, ADAA1 Saturation, Granular, Delay & RVX4 Reverb" },
            { "modTab", -1, &v.modTab, { 602, 8, 42, 26 }, "Modulation: LFO 1 & 2, Mod Wheel, Aftertouch, Slide, Random & Additive Spectral" },
            { "engineTab", -1, &v.engineTab, { 540, 8, 58, 26 }, "Engine: physical modal steelpan/bell shell, exciter, strings & Taraf resonance" },
            { "previousPresetButton", -1, &v.previousPresetButton, { 228, 10, 20, 24 }, "Previous preset" },
            { "saveIconButton", -1, &v.saveIconButton, { 504, 10, 24, 24 }, "Save current sound as a user preset" },
            { "nextPresetButton", -1, &v.nextPresetButton, { 478, 10, 20, 24 }, "Next preset" },
            { "presetTitleButton", -1, &v.presetTitleButton, { 250, 10, 226, 24 }, nullptr },
            { "outputKnob", -1, v.outputKnob.get(), { 880, 3, 44, 39 }, "Master output gain (-24 to +12 dB)" },
            { "peakMeter", -1, &v.peakMeter, { 931, 8, 13, 28 }, nullptr },
            { "backdrop", -1, &v.backdrop, { 0, 0, 960, 560 }, nullptr },
            { "wheels", -1, &v.wheels, { 0, 481, 88, 79 }, nullptr },
            { "keyboard", -1, &v.keyboard, { 88, 481, 872, 79 }, nullptr },
            { "velCurveWidget", V::Main, &v.velCurveWidget, { 742, 276, 186, 190 }, "Dynamic velocity curve: drag up/down to morph from soft logarithmic to aggressive exponential strike response" },
            { "lfo1Widget", V::Mod, &v.lfo1Widget, { 20, 78, 372, 102 }, nullptr },
            { "lfo2Widget", V::Mod, &v.lfo2Widget, { 20, 292, 372, 102 }, nullptr },
            { "additiveBarsWidget", V::Mod, &v.additiveBarsWidget, { 494, 292, 446, 98 }, nullptr },
            { "stepGrid", V::Arp, &v.stepGrid, { 20, 240, 920, 232 }, nullptr },
            { "spectrum", V::Tune, &v.spectrum, { 20, 236, 920, 232 }, nullptr },

            { "profileBox", V::Main, &v.profileBox, { 376, 448, 180, 22 }, "Harmonic ratio template: Steelpan, Handpan, Tongue Drum, Gongs, Bells" },
            { "profileBox", V::Engine, &v.profileBox, { 358, 76, 248, 22 }, nullptr },

            { "lfo1ShapeBox", V::Mod, &v.lfo1ShapeBox, { 74, 54, 102, 18 }, "LFO 1 waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn" },
            { "lfo1EnvButton", V::Mod, &v.lfo1EnvButton, { 182, 54, 52, 18 }, "LFO 1 Envelope mode: triggers once per note strike instead of continuous cycling" },
            { "lfo1RandomButton", V::Mod, &v.lfo1RandomButton, { 240, 54, 38, 18 }, "Randomize LFO 1 custom drawn waveform" },
            { "lfo1SmoothButton", V::Mod, &v.lfo1SmoothButton, { 284, 54, 44, 18 }, "Smooth sharp steps in LFO 1 custom waveform" },
            { "lfo1RateKnob", V::Mod, v.lfo1RateKnob.get(), { 402, 92, 64, 68 }, "LFO 1 modulation frequency (0.05 Hz to 24 Hz)" },
            { "lfo1TargetABox", V::Mod, &v.lfo1TargetABox, { 20, 202, 148, 22 }, "LFO 1 primary modulation destination target" },
            { "lfo1DepthAKnob", V::Mod, v.lfo1DepthAKnob.get(), { 176, 186, 58, 62 }, "LFO 1 modulation depth to Target A (-100% to +100%)" },
            { "lfo1TargetBBox", V::Mod, &v.lfo1TargetBBox, { 246, 202, 148, 22 }, "LFO 1 secondary modulation destination target" },
            { "lfo1DepthBKnob", V::Mod, v.lfo1DepthBKnob.get(), { 402, 186, 58, 62 }, "LFO 1 modulation depth to Target B (-100% to +100%)" },
            { "lfo2ShapeBox", V::Mod, &v.lfo2ShapeBox, { 74, 268, 102, 18 }, "LFO 2 waveform: Sine, Triangle, Saw, S&H Random, Chaos, or Custom Drawn" },
            { "lfo2EnvButton", V::Mod, &v.lfo2EnvButton, { 182, 268, 52, 18 }, "LFO 2 Envelope mode: triggers once per note strike instead of continuous cycling" },
            { "lfo2RandomButton", V::Mod, &v.lfo2RandomButton, { 240, 268, 38, 18 }, "Randomize LFO 2 custom drawn waveform" },
            { "lfo2SmoothButton", V::Mod, &v.lfo2SmoothButton, { 284, 268, 44, 18 }, "Smooth sharp steps in LFO 2 custom waveform" },
            { "lfo2RateKnob", V::Mod, v.lfo2RateKnob.get(), { 402, 306, 64, 68 }, "LFO 2 modulation frequency (0.05 Hz to 24 Hz)" },
            { "lfo2TargetABox", V::Mod, &v.lfo2TargetABox, { 20, 416, 148, 22 }, "LFO 2 primary modulation destination target" },
            { "lfo2DepthAKnob", V::Mod, v.lfo2DepthAKnob.get(), { 176, 400, 58, 62 }, "LFO 2 modulation depth to Target A (-100% to +100%)" },
            { "lfo2TargetBBox", V::Mod, &v.lfo2TargetBBox, { 246, 416, 148, 22 }, "LFO 2 secondary modulation destination target" },
            { "lfo2DepthBKnob", V::Mod, v.lfo2DepthBKnob.get(), { 402, 400, 58, 62 }, "LFO 2 modulation depth to Target B (-100% to +100%)" },
            { "mwTargetBox", V::Mod, &v.mwTargetBox, { 584, 83, 160, 22 }, "Modulation Wheel (CC1) destination target" },
            { "mwDepthKnob", V::Mod, v.mwDepthKnob.get(), { 752, 71, 54, 48 }, "Modulation Wheel modulation depth" },
            { "atTargetBox", V::Mod, &v.atTargetBox, { 584, 129, 160, 22 }, "Aftertouch modulation target" },
            { "atDepthKnob", V::Mod, v.atDepthKnob.get(), { 752, 117, 54, 48 }, "Aftertouch modulation depth to target" },
            { "slideTargetBox", V::Mod, &v.slideTargetBox, { 584, 175, 160, 22 }, "MPE Slide (CC74) modulation target" },
            { "slideDepthKnob", V::Mod, v.slideDepthKnob.get(), { 752, 163, 54, 48 }, "MPE Slide modulation depth to target" },
            { "rndModTargetBox", V::Mod, &v.rndModTargetBox, { 584, 221, 160, 22 }, "Random Modulator destination target" },
            { "rndModDepthKnob", V::Mod, v.rndModDepthKnob.get(), { 752, 209, 54, 48 }, "Random Modulator depth" },
            { "rndModRateKnob", V::Mod, v.rndModRateKnob.get(), { 810, 209, 54, 48 }, "Random modulation speed (Hz)" },
            { "rndModSmoothKnob", V::Mod, v.rndModSmoothKnob.get(), { 868, 209, 54, 48 }, "Random smoothing: 0% = S&H steps, 100% = analog drift" },
            { "flatButton", V::Mod, &v.flatButton, { 700, 268, 44, 18 }, "Reset additive harmonic overtone bars to flat unity response" },
            { "oddButton", V::Mod, &v.oddButton, { 748, 268, 42, 18 }, "Shape additive harmonics with emphasis on odd partials" },
            { "vowelButton", V::Mod, &v.vowelButton, { 794, 268, 52, 18 }, "Shape additive harmonics with formant vowel resonances" },
            { "octaveButton", V::Mod, &v.octaveButton, { 850, 268, 42, 18 }, "Shape additive harmonics with octave partial ladder" },
            { "additiveRandomButton", V::Mod, &v.additiveRandomButton, { 896, 268, 44, 18 }, "Randomize additive harmonic spectrum" },

            { "hqButton", V::Fx, &v.hqButton, { 838, 48, 102, 18 }, "ON = Studio HQ (2x ADAA1 Saturation, 16-Grain Hermite, Dual 16-ch RVX4 Reverb) | OFF = ECO Low-CPU" },
            { "modalFreezeButton", V::Fx, &v.modalFreezeButton, { 69, 90, 116, 18 }, "Modal Freeze: infinite sustain of currently vibrating harmonics" },
            { "grainFreezeButton", V::Fx, &v.grainFreezeButton, { 312, 90, 96, 18 }, "Grain Freeze: captures audio in RAM for continuous granulation" },

            { "arpOnButton", V::Arp, &v.arpOnButton, { 20, 76, 84, 24 }, "Enable Acoustic Arpeggiator & Steelpan Roll Sequencer" },
            { "arpLatchButton", V::Arp, &v.arpLatchButton, { 110, 76, 84, 24 }, "Latch / Hold pattern after keys are released" },
            { "arpSyncButton", V::Arp, &v.arpSyncButton, { 200, 76, 86, 24 }, "Sync step rate to DAW Host BPM (when OFF, uses ARP BPM dial)" },
            { "arpModeBox", V::Arp, &v.arpModeBox, { 20, 124, 266, 22 }, "Arpeggiator pattern mode (includes Pan Roll & Harp/Sitar Strum)" },
            { "arpDivBox", V::Arp, &v.arpDivBox, { 20, 168, 266, 22 }, "Rhythmic subdivision per step (whole note to 1/32, dotted & triplets)" },
            { "arpInitButton", V::Arp, &v.arpInitButton, { 668, 217, 44, 18 }, "Reset 16 steps to straight musical pulse" },
            { "arpRollButton", V::Arp, &v.arpRollButton, { 716, 217, 46, 18 }, "Two-mallet Trinidad steelpan roll accents & 2x" },
            { "arpCascadeButton", V::Arp, &v.arpCascadeButton, { 766, 217, 68, 18 }, "Cascading harp/sitar decrescendo with rests" },
            { "arpPolyButton", V::Arp, &v.arpPolyButton, { 838, 217, 48, 18 }, "Polyrhythmic 3-against-4 groove with 3x bounces" },
            { "arpRandomButton", V::Arp, &v.arpRandomButton, { 890, 217, 50, 18 }, "Generate musical random rhythm pattern" },

            { "scaleBox", V::Tune, &v.scaleBox, { 20, 104, 220, 24 }, "Microtonal musical scale: 12-TET, 432 Hz, Just Intonation, EDOs, Bohlen-Pierce, or custom .scl" },
            { "rootBox", V::Tune, &v.rootBox, { 252, 104, 76, 24 }, "Musical root note for microtonal scale tuning calculations" },
            { "refPitchKnob", V::Tune, v.refPitchKnob.get(), { 348, 80, 72, 74 }, "Concert pitch A4 reference frequency (standard = 440.0 Hz, 432.0 Hz, etc.)" },
            { "loadScaleButton", V::Tune, &v.loadScaleButton, { 472, 92, 128, 24 }, "Load Scala (.scl) scale or AnaMark-TUN (.tun) file from disk" },
            { "loadKbmButton", V::Tune, &v.loadKbmButton, { 608, 92, 128, 24 }, "Load Scala keyboard mapping file (.kbm) from disk" },
            { "resetTuningButton", V::Tune, &v.resetTuningButton, { 472, 126, 264, 24 }, "Reset tuning to standard 12-Tone Equal Temperament (12-TET @ 440 Hz)" },
            { "mpeButton", V::Tune, &v.mpeButton, { 762, 84, 178, 24 }, "Enable MIDI Polyphonic Expression (MPE) per-note pitch bend and multidimensional articulation" },
            { "bendRangeBox", V::Tune, &v.bendRangeBox, { 762, 136, 178, 24 }, "MPE per-note pitch bend range (\xc2\xb1" "12, \xc2\xb1" "24 or \xc2\xb1" "48 semitones)" },

            { "checkUpdatesButton", V::Info, &v.checkUpdatesButton, { 394, 152, 172, 22 }, nullptr },
            { "websiteLink", V::Info, &v.websiteLink, { 424, 238, 220, 22 }, nullptr },
            { "socialLink", V::Info, &v.socialLink, { 424, 264, 220, 22 }, nullptr },
            { "communityLink", V::Info, &v.communityLink, { 424, 290, 220, 22 }, nullptr },
        };
    }

    static std::vector<GroupCase> groups (VeskCanvasView& v)
    {
        using V = VeskCanvasView;
        return {
            { V::Main, &v.mainGroups[0], "TONE", { 22, 58, 206, 198 }, { { 84, 77, 82, 86 }, { 41, 178, 64, 70 }, { 144, 178, 64, 70 } } },
            { V::Main, &v.mainGroups[1], "RESONANCE", { 22, 272, 206, 198 }, { { 84, 291, 82, 86 }, { 41, 392, 64, 70 }, { 144, 392, 64, 70 } } },
            { V::Main, &v.mainGroups[2], "BODY & SPACE", { 732, 58, 206, 198 }, grid ({ 746, 849 }, { 88, 175 }, 74, 74) },
            { V::Engine, &v.engineGroups[0], "EXCITER", { 18, 54, 312, 202 }, grid ({ 20, 98, 176, 254 }, { 91, 180 }, 74, 62) },
            { V::Engine, &v.engineGroups[1], "GEOMETRY", { 344, 54, 276, 202 }, at ({ { 353, 112 }, { 445, 112 }, { 537, 112 }, { 399, 188 }, { 491, 188 } }, 74, 60) },
            { V::Engine, &v.engineGroups[2], "STRINGS & TARAF", { 634, 54, 308, 202 }, grid ({ 648, 750, 852 }, { 90, 179 }, 74, 64) },
            { V::Engine, &v.engineGroups[3], "BODY & SHELL", { 18, 266, 312, 206 }, grid ({ 20, 98, 176, 254 }, { 304, 395 }, 74, 62) },
            { V::Engine, &v.engineGroups[4], "NONLINEAR", { 344, 266, 152, 206 }, grid ({ 345, 421 }, { 304, 395 }, 74, 62) },
            { V::Engine, &v.engineGroups[5], "ENVELOPE, TUNE & I/O", { 510, 266, 432, 206 }, grid ({ 511, 583, 655, 727, 799, 871 }, { 304, 395 }, 70, 62) },
            { V::Mod, &v.spectralGroup, "SPECTRAL & WAVEFOLD", { 494, 396, 446, 76 }, grid ({ 512, 623, 734, 845 }, { 401 }, 74, 66) },
            { V::Fx, &v.fxGroups[0], "MODAL FX", { 18, 68, 218, 200 }, at ({ { 19, 122 }, { 91, 122 }, { 163, 122 }, { 55, 200 }, { 127, 200 } }, 70, 58) },
            { V::Fx, &v.fxGroups[1], "SATURATION", { 18, 280, 218, 192 }, grid ({ 35, 144 }, { 314, 397 }, 74, 66) },
            { V::Fx, &v.fxGroups[2], "GRANULAR", { 250, 68, 220, 404 }, grid ({ 251, 324, 397 }, { 140, 260, 380 }, 71, 64) },
            { V::Fx, &v.fxGroups[3], "DELAY", { 484, 68, 220, 404 }, at ({ { 485, 126 }, { 558, 126 }, { 631, 126 }, { 485, 251 }, { 558, 251 }, { 631, 251 }, { 521, 376 }, { 594, 376 } }, 71, 64) },
            { V::Fx, &v.fxGroups[4], "REVERB", { 718, 68, 224, 404 }, at ({ { 719, 126 }, { 793, 126 }, { 867, 126 }, { 719, 251 }, { 793, 251 }, { 867, 251 }, { 756, 376 }, { 830, 376 } }, 72, 64) },
            { V::Arp, &v.arpGroup, "ARPEGGIATOR & MALLET PERFORMANCE", { 310, 52, 630, 152 }, grid ({ 325, 430, 535, 640, 745, 850 }, { 105 }, 74, 74) },
        };
    }
};
} // namespace vesk

TEST_F (CanvasViewTest, EveryPageShowsItsControlsAtTheirRectanglesAndHidesTheOthers)
{
    auto controls = vesk::CanvasLayoutTable::controls (*view);
    auto groups = vesk::CanvasLayoutTable::groups (*view);

    for (int page = VeskCanvasView::Main; page <= VeskCanvasView::Info; ++page)
    {
        SCOPED_TRACE ("page " + std::to_string (page));
        if (page != VeskCanvasView::Main)
            inspect().selectTab (page);
        ASSERT_EQ (view->getViewMode(), page);

        for (const auto& c : controls)
        {
            SCOPED_TRACE (c.name);
            ASSERT_NE (c.component, nullptr);
            const bool onPage = c.page == -1 || c.page == page
                                || (std::string (c.name) == "profileBox" && (page == VeskCanvasView::Main || page == VeskCanvasView::Engine));
            EXPECT_EQ (c.component->isVisible(), onPage);
            if (c.page == page || (c.page == -1 && page == VeskCanvasView::Main))
            {
                EXPECT_EQ (c.component->getBounds(), c.bounds);
                if (c.tooltip != nullptr)
                {
                    EXPECT_EQ (tooltipOf (c.component), juce::String::fromUTF8 (c.tooltip));
                }
                EXPECT_FALSE (c.component->getWantsKeyboardFocus());
            }
        }

        for (const auto& g : groups)
        {
            SCOPED_TRACE (g.title);
            EXPECT_EQ (g.group->title, g.title);
            ASSERT_EQ (g.group->knobs.size(), g.knobs.size());
            for (size_t i = 0; i < g.knobs.size(); ++i)
            {
                EXPECT_EQ (g.group->knobs[i]->isVisible(), g.page == page);
                if (g.page == page)
                {
                    EXPECT_EQ (g.group->knobs[i]->getBounds(), g.knobs[i]) << "knob " << i;
                }
            }
            if (g.page == page)
            {
                EXPECT_EQ (g.group->area, g.area);
            }
        }
    }
}

TEST_F (CanvasViewTest, HiddenPagesKeepTheirBoundsAndGroupAreasStayEmptyUntilLaidOut)
{
    auto groups = vesk::CanvasLayoutTable::groups (*view);
    // Only the main page has been laid out so far.
    for (const auto& g : groups)
        EXPECT_EQ (g.group->area.isEmpty(), g.page != VeskCanvasView::Main) << g.title;

    inspect().selectTab (VeskCanvasView::Fx);
    inspect().selectTab (VeskCanvasView::Arp);
    EXPECT_EQ (inspect().fxGroup (2).area, Rect (250, 68, 220, 404));
    EXPECT_EQ (inspect().fxGroup (2).knobs[0]->getBounds(), Rect (251, 140, 71, 64));
    EXPECT_FALSE (inspect().fxGroup (2).knobs[0]->isVisible());
}

TEST (KnobGroupLayout, RulesPlaceShortAndCentredRows)
{
    using vesk::KnobGroupLayout;
    // A group with fewer knobs than columns is one row.
    const KnobGroupLayout plainRows { { 0, 0, 300, 100 }, KnobGroupLayout::Rule::grid, 3, 0, 60, false };
    EXPECT_EQ (vesk::layoutKnobGroup (plainRows, 2), (std::vector<Rect> { { 13, 20, 74, 60 }, { 113, 20, 74, 60 } }));
    // A last row of one knob in a 3-column centred grid sits in the middle column.
    const KnobGroupLayout three { { 0, 0, 300, 100 }, KnobGroupLayout::Rule::grid, 3, 0, 60, true };
    const auto four = vesk::layoutKnobGroup (three, 4);
    ASSERT_EQ (four.size(), 4u);
    EXPECT_EQ (four[0], Rect (13, 0, 74, 50));
    EXPECT_EQ (four[3], Rect (113, 50, 74, 50));
    // The hero rule places three knobs, and none for two or fewer.
    const KnobGroupLayout hero { { 0, 0, 200, 200 }, KnobGroupLayout::Rule::hero };
    EXPECT_TRUE (vesk::layoutKnobGroup (hero, 2).empty());
    EXPECT_EQ (vesk::layoutKnobGroup (hero, 5).size(), 3u);
    EXPECT_TRUE (vesk::layoutKnobGroup (three, 0).empty());
}

TEST_F (CanvasViewTest, TabsSwitchPagesAndTheActiveTabReturnsToTheMainPage)
{
    auto ins = inspect();
    auto onTabs = [&]
    {
        int on = 0;
        for (int m = VeskCanvasView::Engine; m <= VeskCanvasView::Info; ++m)
            on += ins.tab (m).getToggleState() ? 1 : 0;
        return on;
    };

    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Main);
    EXPECT_EQ (onTabs(), 0);
    EXPECT_TRUE (ins.mainGroup (0).knobs[0]->isVisible());
    EXPECT_TRUE (ins.backdropActive());

    ins.selectTab (VeskCanvasView::Engine);
    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Engine);
    EXPECT_FALSE (ins.backdropActive());
    EXPECT_TRUE (ins.tab (VeskCanvasView::Engine).getToggleState());
    ins.selectTab (VeskCanvasView::Mod);
    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Mod);
    EXPECT_EQ (onTabs(), 1);
    EXPECT_TRUE (ins.tab (VeskCanvasView::Mod).getToggleState());
    ins.selectTab (VeskCanvasView::Mod);
    EXPECT_EQ (view->getViewMode(), VeskCanvasView::Main);
    EXPECT_EQ (onTabs(), 0);
    EXPECT_TRUE (ins.backdropActive());
}
