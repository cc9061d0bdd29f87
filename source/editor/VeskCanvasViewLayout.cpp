// Placement of every child in the 960 x 560 design space; the editor scales the whole view.
#include "editor/VeskCanvasView.h"

namespace vesk
{

namespace
{
// Turns the fixed boxes of viewLayout into component bounds. resized() places the header controls,
// update overlay, wheels and keyboard on each call, then runs the one layout method that matches
// viewMode, so controls of the other pages keep their former bounds until resized() runs in their
// mode. The page methods use the place() overloads for single controls and placeKnobs() for knob
// groups, and they record a group's rectangle in its area field. The group indices must agree with
// those passed to buildKnobGroup() when the pages are built.
void place (juce::Component& c, const LayoutBox& box)
{
    c.setBounds (box.toRectangle());
}

// Overload for knobs held by unique_ptr: a knob that does not exist yet is skipped, so a layout
// pass may run before the knobs are made.
void place (const std::unique_ptr<QuietKnob>& knob, const LayoutBox& box)
{
    if (knob != nullptr)
        knob->setBounds (box.toRectangle());
}

// Takes the box by value, so the shared layout constant stays as it is and only the returned copy
// moves.
LayoutBox movedDown (LayoutBox box, int dy)
{
    box.y += dy;
    return box;
}

// Knob i gets rectangle i, so the order of knobs in the group decides their place on screen. The
// loop runs over the rectangles and does not test the pointers: layoutKnobGroup() must not return
// more entries than the count it was given, and the group must hold no null knob.
void placeKnobs (KnobGroup& group, const KnobGroupLayout& layout)
{
    const auto bounds = layoutKnobGroup (layout, (int) group.knobs.size());
    for (size_t i = 0; i < bounds.size(); ++i)
        group.knobs[i]->setBounds (bounds[i]);
}
} // namespace

// Sets the group's frame and its knobs from the same layout, so the two cannot drift apart.
void VeskCanvasView::layoutGroup (KnobGroup& group, const KnobGroupLayout& layout)
{
    group.area = layout.area.toRectangle();
    placeKnobs (group, layout);
}

// Header buttons and page controls have fixed boxes. The width and height only affect the
// backdrop, the right-aligned meter and output knob, the overlay and the bottom strip.
void VeskCanvasView::resized()
{
    namespace L = viewLayout;
    const int w = getWidth(), h = getHeight();

    backdrop.setBounds (getLocalBounds());
    // Offsets count from the right edge: at a width of 960 the meter covers x 931 to 944, and the
    // output knob below covers 880 to 924, which leaves a gap of 7 between them.
    peakMeter.setBounds (w - 29, 8, 13, 28);
    if (outputKnob != nullptr)
        outputKnob->setBounds (w - 80, 3, 44, 39);
    place (panicButton, L::panicButton);
    place (infoTab, L::infoTab);
    place (tuneTab, L::tuneTab);
    place (arpTab, L::arpTab);
    place (fxTab, L::fxTab);
    place (modTab, L::modTab);
    place (engineTab, L::engineTab);
    place (previousPresetButton, L::previousPresetButton);
    place (saveIconButton, L::saveIconButton);
    place (nextPresetButton, L::nextPresetButton);
    place (presetTitleButton, L::presetTitleButton);
    place (updateButton, L::updateButton);
    updateOverlay.setBounds (0, L::headerHeight, w, L::overlayHeight);
    // Wheels and keyboard share the bottom strip: the keyboard starts where the wheels end and
    // takes the remaining width, and both reach down to the lower edge.
    wheels.setBounds (0, L::bottomStripY, L::wheelsWidth, h - L::bottomStripY);
    keyboard.setBounds (L::wheelsWidth, L::bottomStripY, w - L::wheelsWidth, h - L::bottomStripY);

    // A change of viewMode has to be followed by resized(), or the new page's controls stay where
    // they last were.
    switch (viewMode)
    {
        case Main: layoutMainPage(); break;
        case Engine: layoutEnginePage(); break;
        case Mod: layoutModPage(); break;
        case Fx: layoutFxPage(); break;
        case Arp: layoutArpPage(); break;
        case Tune: layoutTunePage(); break;
        case Info: layoutInfoPage(); break;
        default: break;
    }
}

void VeskCanvasView::layoutMainPage()
{
    namespace L = viewLayout;
    mainGroups[0].area = L::tone.area.toRectangle();
    mainGroups[1].area = L::resonance.area.toRectangle();
    placeKnobs (mainGroups[0], L::tone);
    placeKnobs (mainGroups[1], L::resonance);
    // The Main and Engine pages share this one box. Whichever page was laid out last decides its
    // position.
    place (profileBox, L::profileBoxMain);
    layoutGroup (mainGroups[2], L::bodySpace);
    place (velCurveWidget, L::velCurveWidget);
}

void VeskCanvasView::layoutEnginePage()
{
    namespace L = viewLayout;
    engineGroups[0].area = L::exciter.area.toRectangle();
    engineGroups[1].area = L::geometry.area.toRectangle();
    engineGroups[2].area = L::stringsTaraf.area.toRectangle();
    placeKnobs (engineGroups[0], L::exciter);
    // Moves the shared profile box to its Engine position; layoutMainPage() moves it back.
    place (profileBox, L::profileBoxEngine);
    placeKnobs (engineGroups[1], L::geometry);
    placeKnobs (engineGroups[2], L::stringsTaraf);

    engineGroups[3].area = L::bodyShell.area.toRectangle();
    engineGroups[4].area = L::nonlinear.area.toRectangle();
    engineGroups[5].area = L::envelope.area.toRectangle();
    placeKnobs (engineGroups[3], L::bodyShell);
    placeKnobs (engineGroups[4], L::nonlinear);
    placeKnobs (engineGroups[5], L::envelope);
}

void VeskCanvasView::layoutModPage()
{
    namespace L = viewLayout;
    // References to one LFO's controls, so that a single loop can place both sets. The knob fields
    // refer to the owning pointers, which lets place() skip a knob that is still null.
    struct LfoBlock
    {
        DrawableLfoWidget& widget;
        juce::ComboBox& shape;
        juce::TextButton& env;
        juce::TextButton& random;
        juce::TextButton& smooth;
        std::unique_ptr<QuietKnob>& rate;
        juce::ComboBox& targetA;
        std::unique_ptr<QuietKnob>& depthA;
        juce::ComboBox& targetB;
        std::unique_ptr<QuietKnob>& depthB;
    };
    // The initialisers follow the field order of LfoBlock. Several neighbours have the same type,
    // so two swapped buttons or boxes would compile and merely land in each other's place.
    const LfoBlock blocks[] = {
        { lfo1Widget, lfo1ShapeBox, lfo1EnvButton, lfo1RandomButton, lfo1SmoothButton, lfo1RateKnob, lfo1TargetABox, lfo1DepthAKnob,
          lfo1TargetBBox, lfo1DepthBKnob },
        { lfo2Widget, lfo2ShapeBox, lfo2EnvButton, lfo2RandomButton, lfo2SmoothButton, lfo2RateKnob, lfo2TargetABox, lfo2DepthAKnob,
          lfo2TargetBBox, lfo2DepthBKnob },
    };

    for (int i = 0; i < 2; ++i)
    {
        // The boxes describe LFO 1. The offset is 0 for i = 0 and lfo2Offset for i = 1, which puts
        // the second set the same distance lower throughout.
        const int dy = i * L::lfo2Offset;
        const auto& b = blocks[i];
        place (b.shape, movedDown (L::lfoShapeBox, dy));
        place (b.env, movedDown (L::lfoEnvButton, dy));
        place (b.random, movedDown (L::lfoRandomButton, dy));
        place (b.smooth, movedDown (L::lfoSmoothButton, dy));
        place (b.widget, movedDown (L::lfoWidget, dy));
        place (b.rate, movedDown (L::lfoRateKnob, dy));
        place (b.targetA, movedDown (L::lfoTargetABox, dy));
        place (b.depthA, movedDown (L::lfoDepthAKnob, dy));
        place (b.targetB, movedDown (L::lfoTargetBBox, dy));
        place (b.depthB, movedDown (L::lfoDepthBKnob, dy));
    }

    place (mwTargetBox, L::mwTargetBox);
    place (mwDepthKnob, L::mwDepthKnob);
    place (atTargetBox, L::atTargetBox);
    place (atDepthKnob, L::atDepthKnob);
    place (slideTargetBox, L::slideTargetBox);
    place (slideDepthKnob, L::slideDepthKnob);
    place (rndModTargetBox, L::rndModTargetBox);
    place (rndModDepthKnob, L::rndModDepthKnob);
    place (rndModRateKnob, L::rndModRateKnob);
    place (rndModSmoothKnob, L::rndModSmoothKnob);

    place (flatButton, L::flatButton);
    place (oddButton, L::oddButton);
    place (vowelButton, L::vowelButton);
    place (octaveButton, L::octaveButton);
    place (additiveRandomButton, L::additiveRandomButton);
    place (additiveBarsWidget, L::additiveBarsWidget);
    layoutGroup (spectralGroup, L::spectral);
}

void VeskCanvasView::layoutFxPage()
{
    namespace L = viewLayout;
    place (hqButton, L::hqButton);
    // Indexed in step with fxGroups, so it needs at least as many entries as there are groups, in
    // the order used by buildFxGroups() and by the placeKnobs() calls below.
    const KnobGroupLayout* layouts[] = { &L::modalFx, &L::saturation, &L::granular, &L::delay, &L::reverb };
    for (size_t i = 0; i < fxGroups.size(); ++i)
        fxGroups[i].area = layouts[i]->area.toRectangle();

    place (modalFreezeButton, L::modalFreezeButton);
    placeKnobs (fxGroups[0], L::modalFx);
    placeKnobs (fxGroups[1], L::saturation);
    place (grainFreezeButton, L::grainFreezeButton);
    placeKnobs (fxGroups[2], L::granular);
    placeKnobs (fxGroups[3], L::delay);
    placeKnobs (fxGroups[4], L::reverb);
}

void VeskCanvasView::layoutArpPage()
{
    namespace L = viewLayout;
    place (arpOnButton, L::arpOnButton);
    place (arpLatchButton, L::arpLatchButton);
    place (arpSyncButton, L::arpSyncButton);
    place (arpModeBox, L::arpModeBox);
    place (arpDivBox, L::arpDivBox);
    layoutGroup (arpGroup, L::arp);
    place (arpInitButton, L::arpInitButton);
    place (arpRollButton, L::arpRollButton);
    place (arpCascadeButton, L::arpCascadeButton);
    place (arpPolyButton, L::arpPolyButton);
    place (arpRandomButton, L::arpRandomButton);
    place (stepGrid, L::stepGrid);
}

void VeskCanvasView::layoutTunePage()
{
    namespace L = viewLayout;
    place (scaleBox, L::scaleBox);
    place (rootBox, L::rootBox);
    place (refPitchKnob, L::refPitchKnob);
    place (loadScaleButton, L::loadScaleButton);
    place (loadKbmButton, L::loadKbmButton);
    place (resetTuningButton, L::resetTuningButton);
    place (mpeButton, L::mpeButton);
    place (bendRangeBox, L::bendRangeBox);
    place (spectrum, L::spectrum);
}

void VeskCanvasView::layoutInfoPage()
{
    namespace L = viewLayout;
    place (checkUpdatesButton, L::checkUpdatesButton);
    place (websiteLink, L::websiteLink);
    place (socialLink, L::socialLink);
    place (communityLink, L::communityLink);
}

} // namespace vesk
