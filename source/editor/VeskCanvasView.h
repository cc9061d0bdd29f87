#pragma once

#include "editor/DesktopLauncher.h"
#include "editor/KnobGroup.h"
#include "editor/PresetBrowsing.h"
#include "editor/SaveIconButton.h"
#include "editor/ViewLayout.h"
#include "editor/widgets/AdditiveBarsWidget.h"
#include "editor/widgets/ArpStepGridWidget.h"
#include "editor/widgets/DrawableLfoWidget.h"
#include "editor/widgets/HeaderPeakMeter.h"
#include "editor/widgets/InstrumentBackdrop.h"
#include "editor/widgets/MinimalPianoStrip.h"
#include "editor/widgets/PitchModWheelsWidget.h"
#include "editor/widgets/QuietKnob.h"
#include "editor/widgets/TuningSpectrumWidget.h"
#include "editor/widgets/VelCurveWidget.h"
#include "editor/UpdatePromptOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace vesk
{

class VeskEngineProcessor;
class VeskLookAndFeel;
struct KnobRow;

// The one component of the editor window: the header, seven pages, the bottom strip with wheels
// and keyboard, and the update overlay, all in the 960 x 560 design space.
class VeskCanvasView : public juce::Component, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    enum ViewMode : int
    {
        Main = 0,
        Engine = 1,
        Mod = 2,
        Fx = 3,
        Arp = 4,
        Tune = 5,
        Info = 6
    };

    VeskCanvasView (VeskEngineProcessor& processorIn, VeskLookAndFeel& lookAndFeelIn);
    ~VeskCanvasView() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    int getViewMode() const noexcept { return viewMode; }

    // Preset browser.
    void refreshPresetTitle();
    void stepPreset (int delta);
    void showPresetMenu();
    void handlePresetMenuResult (int itemId);
    void promptSavePreset();
    void handleSaveDialogResult (int result, const juce::String& typedName);

    // TUNE page file buttons.
    void browseTuningFile (const juce::String& patterns, const juce::String& title);

    // The update overlay: opened by the header's UPDATE button, by CHECK FOR UPDATES while a
    // release is pending, or by a status that asks for the prompt; closed by the overlay itself.
    void openUpdateOverlay();
    void checkOrReviewUpdates();
    void closeUpdateOverlay();

    // The licence notice of the INFO page.
    static juce::String licenceNotice();

    // A release is known, installed or saved: the states the INFO page announces.
    static bool isGoodUpdateNews (UpdateState state) noexcept
    {
        return state == UpdateState::UpdateAvailable || state == UpdateState::Installed
               || state == UpdateState::SavedToDownloads;
    }

private:
    // The editor tests' look inside.
    friend struct CanvasViewInspector;
    friend struct CanvasLayoutTable;

    // Control set-ups
    void addKnob (KnobGroup& group, const juce::String& paramID, const juce::String& label, juce::Colour colour,
                  bool bypassZero, const juce::String& tooltip);
    void addKnob (KnobGroup& group, const juce::String& paramID, const juce::String& label, juce::Colour colour,
                  bool bipolar, bool bypassZero, const juce::String& tooltip);
    std::unique_ptr<QuietKnob> makeSingleKnob (const juce::String& paramID, const juce::String& label, juce::Colour colour,
                                               bool bipolar, bool compact, const juce::String& tooltip);
    void setUpLedToggle (juce::TextButton& button, const juce::String& paramID, juce::Colour onColour,
                         const juce::String& tooltip, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment);
    void setUpActionButton (juce::TextButton& button, const juce::String& tooltip, std::function<void()> action);
    void setUpFileButton (juce::TextButton& button, const juce::String& tooltip);
    void setUpComboBox (juce::ComboBox& box, const juce::String& paramID, const juce::String& tooltip,
                        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment);
    void addParameterChoices (juce::ComboBox& box, const juce::String& paramID);
    void setUpTab (juce::TextButton& tab, int mode, juce::Colour onColour, const juce::String& tooltip);
    void setUpLink (juce::HyperlinkButton& link, int index);
    void buildKnobGroup (KnobGroup& group, const juce::String& title, const KnobRow* rows, int count, bool compact);

    // Construction of the pages, in creation order.
    void buildHeader();
    void buildMainAndEnginePages();
    void buildFxSwitches();
    void buildModPage();
    void buildFxGroups();
    void buildArpPage();
    void buildTunePage();
    void buildModMatrix();

    // Page switching.
    void selectTab (juce::TextButton& tab, int mode);
    void applyViewMode();

    // Layout of each page.
    void layoutGroup (KnobGroup& group, const KnobGroupLayout& layout);
    void layoutMainPage();
    void layoutEnginePage();
    void layoutModPage();
    void layoutFxPage();
    void layoutArpPage();
    void layoutTunePage();
    void layoutInfoPage();

    // Drawing over the children.
    void drawGroupCaption (juce::Graphics& g, const KnobGroup& group) const;
    void drawPageMarks (juce::Graphics& g);
    void drawInfoPage (juce::Graphics& g);
    void drawDropZone (juce::Graphics& g);

    // Behaviour.
    void timerCallback() override;
    void triggerPanic();
    void handleTuningFileChosen (const juce::FileChooser& chooser);
    void applyUpdateStatus();
    void applyDisplayedPresetNameFromProcessor();
    bool loadUserEntry (const UserPresetEntry& entry);
    void applyFactoryFromBrowser (int bankIndex);
    juce::String processorPresetName() const;
    void setProcessorPresetName (const juce::String& name);
    void presetChangedHere();

    VeskEngineProcessor& processor;
    VeskLookAndFeel& lookAndFeel;
    int viewMode = Main;
    bool dropHighlight = false;
    float panicFlash = 0.0f;
    int lastTuningCounter = 0, lastUpdateCounter = 0, lastPresetCounter = 0;
    bool overlayOpenedByUser = false;
    UpdateStatus lastStatus;
    std::unique_ptr<juce::FileChooser> tuningChooser;
    std::vector<UserPresetEntry> userPresets;
    juce::File currentUserPresetFile;
    juce::String displayedPresetName;
    DesktopLauncher launcher;

    VelCurveWidget velCurveWidget;
    InstrumentBackdrop backdrop;

    juce::TextButton previousPresetButton { "<" }, presetTitleButton { "Steel Drum (Classic)" }, nextPresetButton { ">" };
    SaveIconButton saveIconButton { "Save Preset" };
    juce::TextButton updateButton { "UPDATE" };
    juce::TextButton engineTab { "ENGINE" }, modTab { "MOD" }, fxTab { "FX" }, arpTab { "ARP" }, tuneTab { "TUNE" },
        infoTab { "INFO" };
    juce::TextButton panicButton { "PANIC" };
    std::unique_ptr<QuietKnob> outputKnob;
    HeaderPeakMeter peakMeter;
    juce::TextButton checkUpdatesButton { "CHECK FOR UPDATES" };
    juce::HyperlinkButton websiteLink, socialLink, communityLink;
    UpdatePromptOverlay updateOverlay;
    PitchModWheelsWidget wheels;
    MinimalPianoStrip keyboard;

    std::array<KnobGroup, 3> mainGroups;
    std::array<KnobGroup, 6> engineGroups;
    juce::ComboBox profileBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> profileAttachment;

    DrawableLfoWidget lfo1Widget, lfo2Widget;
    AdditiveBarsWidget additiveBarsWidget;
    juce::ComboBox lfo1ShapeBox, lfo2ShapeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lfo1ShapeAttachment, lfo2ShapeAttachment;
    juce::TextButton lfo1EnvButton { "ENV" }, lfo2EnvButton { "ENV" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lfo1EnvAttachment, lfo2EnvAttachment;
    juce::TextButton lfo1RandomButton { "RND" }, lfo1SmoothButton { "SMTH" }, lfo2RandomButton { "RND" },
        lfo2SmoothButton { "SMTH" };
    juce::ComboBox lfo1TargetABox, lfo1TargetBBox, lfo2TargetABox, lfo2TargetBBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lfo1TargetAAttachment,
        lfo1TargetBAttachment, lfo2TargetAAttachment, lfo2TargetBAttachment;
    std::unique_ptr<QuietKnob> lfo1RateKnob, lfo1DepthAKnob, lfo1DepthBKnob, lfo2RateKnob, lfo2DepthAKnob,
        lfo2DepthBKnob;
    juce::ComboBox mwTargetBox, atTargetBox, slideTargetBox, rndModTargetBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> mwTargetAttachment, atTargetAttachment,
        slideTargetAttachment, rndModTargetAttachment;
    std::unique_ptr<QuietKnob> mwDepthKnob, atDepthKnob, slideDepthKnob, rndModDepthKnob, rndModRateKnob,
        rndModSmoothKnob;
    juce::TextButton flatButton { "FLAT" }, oddButton { "ODD" }, vowelButton { "VOWEL" }, octaveButton { "OCT" },
        additiveRandomButton { "RND" };
    KnobGroup spectralGroup;

    juce::TextButton hqButton { "STUDIO HQ" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> hqAttachment;
    juce::TextButton modalFreezeButton { "MODAL FREEZE" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modalFreezeAttachment;
    juce::TextButton grainFreezeButton { "FREEZE" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> grainFreezeAttachment;
    std::array<KnobGroup, 5> fxGroups;

    juce::TextButton arpOnButton { "ARP ON" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> arpOnAttachment;
    juce::TextButton arpLatchButton { "LATCH" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> arpLatchAttachment;
    juce::TextButton arpSyncButton { "HOST SYNC" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> arpSyncAttachment;
    juce::ComboBox arpModeBox, arpDivBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> arpModeAttachment, arpDivAttachment;
    KnobGroup arpGroup;
    juce::TextButton arpInitButton { "INIT" }, arpRollButton { "ROLL" }, arpCascadeButton { "CASCADE" },
        arpPolyButton { "POLY" }, arpRandomButton { "RND" };
    ArpStepGridWidget stepGrid;

    juce::ComboBox scaleBox, rootBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> scaleAttachment, rootAttachment;
    std::unique_ptr<QuietKnob> refPitchKnob;
    juce::TextButton loadScaleButton { "LOAD .SCL / .TUN" }, loadKbmButton { "LOAD .KBM" },
        resetTuningButton { "RESET 12-TET" };
    TuningSpectrumWidget spectrum;
    juce::TextButton mpeButton { "MPE MODE" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> mpeAttachment;
    juce::ComboBox bendRangeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> bendRangeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskCanvasView)
};

} // namespace vesk
