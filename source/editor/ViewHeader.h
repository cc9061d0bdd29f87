#pragma once

#include "editor/CanvasPanel.h"
#include "editor/SaveIconButton.h"
#include "editor/widgets/HeaderPeakMeter.h"

#include <array>
#include <functional>

namespace vesk
{

class EditorConnection;

// The band over every page: the title, the preset browser's buttons, UPDATE, the six page tabs,
// PANIC, the output knob and the peak meter.
class ViewHeader : public CanvasPanel
{
public:
    // What the header's buttons do; page gets the page to show (0 for the main page).
    struct Actions
    {
        std::function<void()> previousPreset, presetMenu, nextPreset, savePreset, openUpdate, panic;
        std::function<void (int page)> page;
    };

    ViewHeader (EditorConnection& processor, Actions actions);
    ~ViewHeader() override;

    // Lights the tab of the page shown; none for the main page.
    void showPage (int page);

    juce::TextButton& presetTitle() noexcept { return *presetTitleButton; }
    juce::TextButton& updateButton() noexcept { return *update; }
    juce::TextButton& panicButton() noexcept { return *panic; }
    // The tab of a page, 1 (ENGINE) to 6 (INFO).
    juce::TextButton& tab (int page) noexcept { return *tabs[(size_t) (page - 1)]; }

private:
    void paintOwnMarks (juce::Graphics& g) override;

    SaveIconButton saveIconButton { "Save Preset" };
    HeaderPeakMeter peakMeter;
    juce::TextButton* presetTitleButton = nullptr;
    juce::TextButton* update = nullptr;
    std::array<juce::TextButton*, 6> tabs {};
    juce::TextButton* panic = nullptr;
};

} // namespace vesk
