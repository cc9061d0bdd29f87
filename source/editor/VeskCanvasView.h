#pragma once

#include "editor/DesktopLauncher.h"
#include "editor/PresetBrowsing.h"
#include "editor/UpdatePromptOverlay.h"
#include "editor/ViewHeader.h"
#include "editor/pages/ArpPage.h"
#include "editor/pages/EnginePage.h"
#include "editor/pages/FxPage.h"
#include "editor/pages/InfoPage.h"
#include "editor/pages/MainPage.h"
#include "editor/pages/ModPage.h"
#include "editor/pages/TunePage.h"
#include "editor/widgets/InstrumentBackdrop.h"
#include "editor/widgets/MinimalPianoStrip.h"
#include "editor/widgets/PitchModWheelsWidget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace vesk
{

class EditorConnection;
class VeskLookAndFeel;

// The one component of the editor window, in the 960 x 560 design space: the instrument picture,
// the header, the page shown (one of seven components), the bottom strip with wheels and keyboard,
// and the update overlay above them.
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
    static constexpr int numPages = 7;

    VeskCanvasView (EditorConnection& processorIn, VeskLookAndFeel& lookAndFeelIn);
    ~VeskCanvasView() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Shows one page and lights its tab (none for the main page); the tabs call it.
    void showPage (int mode);
    int getViewMode() const noexcept { return viewMode; }
    CanvasPanel& getPage (int mode) noexcept { return *pages[(size_t) mode]; }
    ViewHeader& getHeader() noexcept { return header; }
    const InstrumentBackdrop& getBackdrop() const noexcept { return backdrop; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }

    // One tick of the view's 10 Hz timer: the tuning, the PANIC flash, the preset and update
    // counters.
    void tick();

    // Preset browser.
    void refreshPresetTitle();
    void stepPreset (int delta);
    void showPresetMenu();
    void handlePresetMenuResult (int itemId);
    void promptSavePreset();
    void handleSaveDialogResult (int result, const juce::String& typedName);
    const juce::String& getDisplayedPresetName() const noexcept { return displayedPresetName; }
    const juce::File& getCurrentUserPresetFile() const noexcept { return currentUserPresetFile; }

    // TUNE page file buttons.
    void browseTuningFile (const juce::String& patterns, const juce::String& title);

    // The update overlay: opened by the header's UPDATE button, by CHECK FOR UPDATES while a
    // release is pending, or by a status that asks for the prompt; closed by the overlay itself.
    void openUpdateOverlay();
    void checkOrReviewUpdates();
    void closeUpdateOverlay();
    // A status copy of the update manager shown in the header, the INFO page and the overlay.
    void showUpdateStatus (const UpdateStatus& status);
    UpdatePromptOverlay& getUpdateOverlay() noexcept { return updateOverlay; }
    bool isOverlayOpenedByUser() const noexcept { return overlayOpenedByUser; }
    int getLastUpdateCounter() const noexcept { return lastUpdateCounter; }

private:
    void timerCallback() override;
    void triggerPanic();
    void handleTuningFileChosen (const juce::FileChooser& chooser);
    void applyUpdateStatus();
    void applyDisplayedPresetNameFromProcessor();
    bool loadUserEntry (const UserPresetEntry& entry);
    void applyFactoryFromBrowser (int bankIndex);
    void presetChangedHere();
    void drawDropZone (juce::Graphics& g);

    EditorConnection& processor;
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

    ViewHeader header;
    MainPage mainPage;
    EnginePage enginePage;
    ModPage modPage;
    FxPage fxPage;
    ArpPage arpPage;
    TunePage tunePage;
    InfoPage infoPage;
    std::array<CanvasPanel*, numPages> pages;
    InstrumentBackdrop backdrop;
    UpdatePromptOverlay updateOverlay;
    PitchModWheelsWidget wheels;
    MinimalPianoStrip keyboard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskCanvasView)
};

} // namespace vesk
