#include "editor/VeskCanvasView.h"

#include "editor/InfoLinks.h"
#include "editor/Palette.h"
#include "editor/VeskLookAndFeel.h"
#include "processor/VeskEngineProcessor.h"

namespace vesk
{

VeskCanvasView::VeskCanvasView (VeskEngineProcessor& processorIn, VeskLookAndFeel& lookAndFeelIn)
    : processor (processorIn),
      lookAndFeel (lookAndFeelIn),
      velCurveWidget (processorIn),
      backdrop (velCurveWidget),
      peakMeter (processorIn),
      updateOverlay (processorIn.updateManager, [this] { closeUpdateOverlay(); }),
      wheels (processorIn),
      keyboard ([&p = processorIn] (int note, float velocity) { p.pushUiNoteOn (note, velocity); },
                [&p = processorIn] (int note) { p.pushUiNoteOff (note); },
                [&p = processorIn] (int note)
                { return note >= 0 && note < 128 ? p.keyVelocity[note].load (std::memory_order_relaxed) : 0.0f; },
                [&p = processorIn] (int note)
                { return note >= 0 && note < 128 ? p.keyPressure[note].load (std::memory_order_relaxed) : 0.0f; }),
      lfo1Widget (processorIn, 0, "lfo1Shape", "lfo1OneShot"),
      lfo2Widget (processorIn, 1, "lfo2Shape", "lfo2OneShot"),
      additiveBarsWidget (processorIn),
      stepGrid (processorIn),
      spectrum (processorIn)
{
    setWantsKeyboardFocus (false);
    setOpaque (true);

    // The backdrop is the first child, behind everything else.
    for (auto* c : std::initializer_list<juce::Component*> { &backdrop, &velCurveWidget, &wheels, &keyboard })
    {
        c->setWantsKeyboardFocus (false);
        addAndMakeVisible (c);
    }

    userPresets = scanUserPresets();
    applyDisplayedPresetNameFromProcessor();

    buildHeader();
    buildMainAndEnginePages();
    buildFxSwitches();
    buildModPage();
    buildFxGroups();
    buildArpPage();
    buildTunePage();
    buildModMatrix();

    // The last child, above everything else.
    addChildComponent (updateOverlay);

    startTimerHz (10);
    applyViewMode();

    lastStatus = processor.updateManager.getStatus();
    lastUpdateCounter = 0;
    processor.updateManager.checkForUpdates (false);
}

VeskCanvasView::~VeskCanvasView()
{
    stopTimer();
}

void VeskCanvasView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

//==============================================================================
// Control set-ups

void VeskCanvasView::addKnob (KnobGroup& group, const juce::String& paramID, const juce::String& label,
                              juce::Colour colour, bool bypassZero, const juce::String& tooltip)
{
    addKnob (group, paramID, label, colour, false, bypassZero, tooltip);
}

void VeskCanvasView::addKnob (KnobGroup& group, const juce::String& paramID, const juce::String& label,
                              juce::Colour colour, bool bipolar, bool bypassZero, const juce::String& tooltip)
{
    auto knob = std::make_unique<QuietKnob> (processor.parameterState, paramID, label, colour, bipolar, bypassZero);
    if (tooltip.isNotEmpty())
        knob->setTooltip (tooltip);
    addAndMakeVisible (*knob);
    group.knobs.push_back (std::move (knob));
}

std::unique_ptr<QuietKnob> VeskCanvasView::makeSingleKnob (const juce::String& paramID, const juce::String& label,
                                                           juce::Colour colour, bool bipolar, bool compact,
                                                           const juce::String& tooltip)
{
    auto knob = std::make_unique<QuietKnob> (processor.parameterState, paramID, label, colour, bipolar, false);
    if (compact)
        knob->setCompact (true);
    knob->setTooltip (tooltip);
    return knob;
}

void VeskCanvasView::setUpLedToggle (juce::TextButton& button, const juce::String& paramID, juce::Colour onColour,
                                     const juce::String& tooltip,
                                     std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment)
{
    button.setWantsKeyboardFocus (false);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, Palette::textMid);
    button.setColour (juce::TextButton::textColourOnId, onColour);
    button.getProperties().set ("ledToggle", true);
    button.setTooltip (tooltip);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameterState,
                                                                                          paramID, button);
    addAndMakeVisible (button);
}

void VeskCanvasView::setUpActionButton (juce::TextButton& button, const juce::String& tooltip,
                                        std::function<void()> action)
{
    button.setWantsKeyboardFocus (false);
    button.setClickingTogglesState (false);
    button.setTooltip (tooltip);
    button.getProperties().set ("actionUnderline", true);
    addAndMakeVisible (button);
    button.onClick = std::move (action);
}

void VeskCanvasView::setUpFileButton (juce::TextButton& button, const juce::String& tooltip)
{
    button.setWantsKeyboardFocus (false);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, Palette::textMid.brighter (0.1f));
    button.setColour (juce::TextButton::textColourOnId, Palette::textBright);
    button.getProperties().set ("actionUnderline", true);
    button.setTooltip (tooltip);
    addAndMakeVisible (button);
}

void VeskCanvasView::addParameterChoices (juce::ComboBox& box, const juce::String& paramID)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterState.getParameter (paramID)))
        for (int i = 0; i < choice->choices.size(); ++i)
            box.addItem (choice->choices[i], i + 1);
}

void VeskCanvasView::setUpComboBox (juce::ComboBox& box, const juce::String& paramID, const juce::String& tooltip,
                                    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment)
{
    box.setWantsKeyboardFocus (false);
    addParameterChoices (box, paramID);
    box.setTooltip (tooltip);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameterState,
                                                                                            paramID, box);
    addAndMakeVisible (box);
}

void VeskCanvasView::setUpTab (juce::TextButton& tab, int mode, juce::Colour onColour, const juce::String& tooltip)
{
    tab.setWantsKeyboardFocus (false);
    tab.setClickingTogglesState (true);
    tab.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    tab.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    tab.setColour (juce::TextButton::textColourOffId, Palette::textMid);
    tab.setColour (juce::TextButton::textColourOnId, onColour);
    tab.setTooltip (tooltip);
    tab.onClick = [this, &tab, mode] { selectTab (tab, mode); };
    addAndMakeVisible (tab);
}

void VeskCanvasView::setUpLink (juce::HyperlinkButton& link, int index)
{
    // The framework's own link opening goes through a shell; the launcher starts xdg-open directly.
    const auto& settings = infoLinkSettings[index];
    const auto url = juce::String::fromUTF8 (settings.url).trim();
    const auto text = juce::String::fromUTF8 (settings.text).trim();

    link.setWantsKeyboardFocus (false);
    link.setFont (makeUiFont (false, 12.2f, 0.03f), false, juce::Justification::centredLeft);
    if (DesktopLauncher::isOpenableLink (url))
    {
        link.setButtonText (text.isNotEmpty() ? text : url);
        link.setTooltip (url);
        link.setColour (juce::HyperlinkButton::textColourId, Palette::ink);
        link.onClick = [this, url] { launcher.openLink (url); };
    }
    else
    {
        link.setButtonText ("not set");
        link.setColour (juce::HyperlinkButton::textColourId, Palette::textDim);
        link.setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    addAndMakeVisible (link);
}

//==============================================================================
// Header

void VeskCanvasView::buildHeader()
{
    previousPresetButton.setWantsKeyboardFocus (false);
    previousPresetButton.setTooltip ("Previous preset");
    previousPresetButton.onClick = [this] { stepPreset (-1); };
    addAndMakeVisible (previousPresetButton);

    presetTitleButton.setWantsKeyboardFocus (false);
    presetTitleButton.setColour (juce::TextButton::textColourOffId, Palette::textBright);
    presetTitleButton.getProperties().set ("presetTitle", true);
    presetTitleButton.setTooltip ("Preset library: click to select or load factory & user presets");
    presetTitleButton.onClick = [this] { showPresetMenu(); };
    addAndMakeVisible (presetTitleButton);
    refreshPresetTitle();

    nextPresetButton.setWantsKeyboardFocus (false);
    nextPresetButton.setTooltip ("Next preset");
    nextPresetButton.onClick = [this] { stepPreset (+1); };
    addAndMakeVisible (nextPresetButton);

    saveIconButton.setWantsKeyboardFocus (false);
    saveIconButton.setTooltip ("Save current sound as a user preset");
    saveIconButton.onClick = [this] { promptSavePreset(); };
    addAndMakeVisible (saveIconButton);

    updateButton.setWantsKeyboardFocus (false);
    updateButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    updateButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    updateButton.setColour (juce::TextButton::textColourOffId, Palette::accent);
    updateButton.setColour (juce::TextButton::textColourOnId, Palette::textBright);
    updateButton.getProperties().set ("actionUnderline", true);
    updateButton.setTooltip ("Click to review and install new plugin updates");
    updateButton.onClick = [this] { openUpdateOverlay(); };
    addChildComponent (updateButton);

    setUpTab (engineTab, Engine, Palette::textBright,
              "Engine: physical modal steelpan/bell shell, exciter, strings & Taraf resonance");
    setUpTab (modTab, Mod, Palette::textBright,
              "Modulation: LFO 1 & 2, Mod Wheel, Aftertouch, Slide, Random & Additive Spectral");
    setUpTab (fxTab, Fx, Palette::textBright,
              "FX Studio Rack: Modal FM/Chaos, ADAA1 Saturation, Granular, Delay & RVX4 Reverb");
    setUpTab (arpTab, Arp, Palette::accent,
              "Acoustic Arpeggiator, Two-Mallet Steelpan Roll & 16-Step Performance Sequencer");
    setUpTab (tuneTab, Tune, Palette::textBright,
              "Microtonal Tunings (.scl/.kbm/.tun), Octave Spectrum & MPE Expression Mode");
    setUpTab (infoTab, Info, Palette::textBright, "Plugin version, developer credits, updates and license");

    checkUpdatesButton.setWantsKeyboardFocus (false);
    checkUpdatesButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    checkUpdatesButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    checkUpdatesButton.setColour (juce::TextButton::textColourOffId, Palette::textMid.brighter (0.12f));
    checkUpdatesButton.setColour (juce::TextButton::textColourOnId, Palette::textBright);
    checkUpdatesButton.getProperties().set ("actionUnderline", true);
    checkUpdatesButton.onClick = [this] { checkOrReviewUpdates(); };
    addAndMakeVisible (checkUpdatesButton);

    setUpLink (websiteLink, 0);
    setUpLink (socialLink, 1);
    setUpLink (communityLink, 2);

    panicButton.setWantsKeyboardFocus (false);
    panicButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    panicButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    panicButton.setColour (juce::TextButton::textColourOffId, Palette::textDim.brighter (0.25f));
    panicButton.setColour (juce::TextButton::textColourOnId, Palette::danger);
    panicButton.setTooltip ("Instant silence: resets all voices, bowl, grain loop & freeze");
    panicButton.onClick = [this] { triggerPanic(); };
    addAndMakeVisible (panicButton);

    outputKnob = makeSingleKnob ("outputGainDb", "OUT", Palette::tint1, true, true, "Master output gain (-24 to +12 dB)");
    addAndMakeVisible (*outputKnob);
    addAndMakeVisible (peakMeter);
}

//==============================================================================
// Page switching

void VeskCanvasView::selectTab (juce::TextButton& tab, int mode)
{
    const int newMode = tab.getToggleState() ? mode : Main;
    viewMode = newMode;

    engineTab.setToggleState (newMode == Engine, juce::dontSendNotification);
    modTab.setToggleState (newMode == Mod, juce::dontSendNotification);
    fxTab.setToggleState (newMode == Fx, juce::dontSendNotification);
    arpTab.setToggleState (newMode == Arp, juce::dontSendNotification);
    tuneTab.setToggleState (newMode == Tune, juce::dontSendNotification);
    infoTab.setToggleState (newMode == Info, juce::dontSendNotification);

    if (backdrop.active != (newMode == Main))
    {
        backdrop.active = newMode == Main;
        backdrop.repaint();
    }

    applyViewMode();
}

namespace
{
void showIf (juce::Component* c, bool visible)
{
    if (c != nullptr)
        c->setVisible (visible);
}

void showIf (const std::unique_ptr<QuietKnob>& knob, bool visible)
{
    showIf (knob.get(), visible);
}

void showKnobsIf (const KnobGroup& group, bool visible)
{
    for (const auto& knob : group.knobs)
        showIf (knob.get(), visible);
}
} // namespace

void VeskCanvasView::applyViewMode()
{
    const bool main = viewMode == Main, engine = viewMode == Engine, mod = viewMode == Mod, fx = viewMode == Fx,
               arp = viewMode == Arp, tune = viewMode == Tune, info = viewMode == Info;

    for (const auto& group : mainGroups)
        showKnobsIf (group, main);
    showIf (&velCurveWidget, main);
    for (const auto& group : engineGroups)
        showKnobsIf (group, engine);
    showIf (&profileBox, main || engine);

    for (auto* c : std::initializer_list<juce::Component*> { &lfo1Widget, &lfo2Widget, &additiveBarsWidget, &lfo1ShapeBox, &lfo2ShapeBox, &lfo1EnvButton, &lfo2EnvButton,
                                                             &lfo1RandomButton, &lfo1SmoothButton, &lfo2RandomButton,
                                                             &lfo2SmoothButton, &lfo1TargetABox, &lfo1TargetBBox,
                                                             &lfo2TargetABox, &lfo2TargetBBox })
        showIf (c, mod);
    for (const auto* knob : { &lfo1RateKnob, &lfo1DepthAKnob, &lfo1DepthBKnob, &lfo2RateKnob, &lfo2DepthAKnob,
                              &lfo2DepthBKnob })
        showIf (*knob, mod);
    showIf (&mwTargetBox, mod);
    showIf (mwDepthKnob, mod);
    showIf (&atTargetBox, mod);
    showIf (atDepthKnob, mod);
    showIf (&slideTargetBox, mod);
    showIf (slideDepthKnob, mod);
    showIf (&rndModTargetBox, mod);
    showIf (rndModDepthKnob, mod);
    showIf (rndModRateKnob, mod);
    showIf (rndModSmoothKnob, mod);
    for (auto* c : std::initializer_list<juce::Component*> { &flatButton, &oddButton, &vowelButton, &octaveButton,
                                                             &additiveRandomButton })
        showIf (c, mod);
    showKnobsIf (spectralGroup, mod);

    showIf (&hqButton, fx);
    showIf (&modalFreezeButton, fx);
    showIf (&grainFreezeButton, fx);
    for (const auto& group : fxGroups)
        showKnobsIf (group, fx);

    for (auto* c : std::initializer_list<juce::Component*> { &arpOnButton, &arpLatchButton, &arpSyncButton, &arpModeBox,
                                                             &arpDivBox })
        showIf (c, arp);
    showKnobsIf (arpGroup, arp);
    for (auto* c : std::initializer_list<juce::Component*> { &arpInitButton, &arpRollButton, &arpCascadeButton,
                                                             &arpPolyButton, &arpRandomButton, &stepGrid })
        showIf (c, arp);

    showIf (&scaleBox, tune);
    showIf (&rootBox, tune);
    showIf (refPitchKnob, tune);
    for (auto* c : std::initializer_list<juce::Component*> { &loadScaleButton, &loadKbmButton, &resetTuningButton,
                                                             &spectrum, &mpeButton, &bendRangeBox })
        showIf (c, tune);

    for (auto* c : std::initializer_list<juce::Component*> { &checkUpdatesButton, &websiteLink, &socialLink,
                                                             &communityLink })
        showIf (c, info);

    resized();
    repaint();
}

} // namespace vesk
