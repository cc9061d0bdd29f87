#pragma once

#include "MessagePump.h"
#include "editor/VeskCanvasView.h"
#include "editor/VeskLookAndFeel.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace vesk
{
// The editor tests' look inside the view.
struct CanvasViewInspector
{
    VeskCanvasView& v;

    juce::TextButton& tab (int mode) const
    {
        switch (mode)
        {
            case VeskCanvasView::Engine: return v.engineTab;
            case VeskCanvasView::Mod: return v.modTab;
            case VeskCanvasView::Fx: return v.fxTab;
            case VeskCanvasView::Arp: return v.arpTab;
            case VeskCanvasView::Tune: return v.tuneTab;
            default: return v.infoTab;
        }
    }

    // Every knob of the view, grouped ones and single ones.
    std::vector<QuietKnob*> allKnobs() const
    {
        std::vector<QuietKnob*> knobs;
        auto addGroup = [&] (const KnobGroup& g)
        {
            for (const auto& k : g.knobs)
                knobs.push_back (k.get());
        };
        for (const auto& g : v.mainGroups)
            addGroup (g);
        for (const auto& g : v.engineGroups)
            addGroup (g);
        addGroup (v.spectralGroup);
        for (const auto& g : v.fxGroups)
            addGroup (g);
        addGroup (v.arpGroup);
        for (auto* single : { &v.outputKnob, &v.lfo1RateKnob, &v.lfo1DepthAKnob, &v.lfo1DepthBKnob, &v.lfo2RateKnob,
                              &v.lfo2DepthAKnob, &v.lfo2DepthBKnob, &v.mwDepthKnob, &v.atDepthKnob, &v.slideDepthKnob,
                              &v.rndModDepthKnob, &v.rndModRateKnob, &v.rndModSmoothKnob, &v.refPitchKnob })
            knobs.push_back (single->get());
        return knobs;
    }

    void timerTick() const { v.timerCallback(); }
    void selectTab (int mode) const
    {
        auto& t = tab (mode);
        t.setToggleState (! t.getToggleState(), juce::dontSendNotification);
        v.selectTab (t, mode);
    }
    static juce::AlertWindow* saveDialog()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (i)))
                return w;
        return nullptr;
    }
    const juce::File& currentUserPresetFile() const { return v.currentUserPresetFile; }
    const juce::String& displayedPresetName() const { return v.displayedPresetName; }
    bool dropHighlight() const { return v.dropHighlight; }
    bool backdropActive() const { return v.backdrop.active; }
    void showStatus (const UpdateStatus& status) const
    {
        v.lastStatus = status;
        v.applyUpdateStatus();
    }
    juce::TextButton& updateButton() const { return v.updateButton; }
    juce::TextButton& checkUpdatesButton() const { return v.checkUpdatesButton; }
    UpdatePromptOverlay& overlay() const { return v.updateOverlay; }
    bool overlayOpenedByUser() const { return v.overlayOpenedByUser; }
    void closeOverlay() const { v.closeUpdateOverlay(); }
    int lastUpdateCounter() const { return v.lastUpdateCounter; }
    juce::TextButton& presetTitle() const { return v.presetTitleButton; }
    juce::TextButton& panic() const { return v.panicButton; }
    juce::TextButton& loadScale() const { return v.loadScaleButton; }
    juce::TextButton& loadKbm() const { return v.loadKbmButton; }
    juce::TextButton& resetTuning() const { return v.resetTuningButton; }
    juce::HyperlinkButton& link (int i) const { return i == 0 ? v.websiteLink : (i == 1 ? v.socialLink : v.communityLink); }
    const KnobGroup& mainGroup (int i) const { return v.mainGroups[(size_t) i]; }
    const KnobGroup& engineGroup (int i) const { return v.engineGroups[(size_t) i]; }
    const KnobGroup& fxGroup (int i) const { return v.fxGroups[(size_t) i]; }
    const KnobGroup& spectralGroup() const { return v.spectralGroup; }
    const KnobGroup& arpGroup() const { return v.arpGroup; }
};
} // namespace vesk

namespace vesktest
{

// A view on a processor of its own, with HOME in a fresh temporary folder, optionally shown in a
// window of its own on the test display.
class CanvasViewTest : public ::testing::Test
{
public:
    juce::File home;
    juce::String previousHome;
    std::unique_ptr<vesk::VeskEngineProcessor> processor;
    std::unique_ptr<vesk::VeskLookAndFeel> lookAndFeel;
    std::unique_ptr<vesk::VeskCanvasView> view;

    void SetUp() override
    {
        const char* oldHome = std::getenv ("HOME");
        previousHome = oldHome != nullptr ? juce::String::fromUTF8 (oldHome) : juce::String();
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-view-home", "");
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<vesk::VeskEngineProcessor>();
        lookAndFeel = std::make_unique<vesk::VeskLookAndFeel>();
        makeView();
    }

    void TearDown() override
    {
        view.reset();
        lookAndFeel.reset();
        processor.reset();
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    void makeView()
    {
        view.reset();
        view = std::make_unique<vesk::VeskCanvasView> (*processor, *lookAndFeel);
        view->setLookAndFeel (lookAndFeel.get());
        view->setBounds (0, 0, 960, 560);
    }

    // Puts the view in a window of its own and waits until it shows.
    void showOnDesktop()
    {
        view->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        view->setVisible (true);
        pumpUntil ([this] { return view->isShowing() && view->getPeer() != nullptr; }, 3000);
        pumpMessages (50);
    }

    vesk::CanvasViewInspector inspect() const { return { *view }; }

    juce::File presetFolder() const { return home.getChildFile ("Documents/Orvan Studio/Orvan Vesk/Presets"); }

    float plain (const char* id) const
    {
        auto* p = processor->parameterState.getParameter (id);
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : -1.0f;
    }

    void setPlain (const char* id, float value) const
    {
        if (auto* p = processor->parameterState.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

} // namespace vesktest
