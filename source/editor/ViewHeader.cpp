/*
 * Builds the band at the top of the editor from fixed rectangles in the 960-wide design space and
 * connects its buttons to the callbacks in Actions. The constructor creates the controls through
 * CanvasPanel's helpers and keeps pointers to those that are needed later. A tab click only
 * reports the wanted page through the callback; showPage is what brings all the tabs into line
 * with the page shown. The accessors in the class hand out buttons so that code outside can change
 * them.
 */
#include "editor/ViewHeader.h"

#include "editor/MarkStyles.h"
#include "editor/Palette.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
// A row's index decides its page: row i opens page i + 1. The table needs exactly as many rows as
// the tabs array has entries, since the constructor writes one entry per row and showPage
// dereferences all of them.
struct TabRow
{
    const char* id;
    const char* text;
    bool accent; // lit in the accent colour rather than the bright text colour
    LayoutBox box;
    const char* tooltip;
};

// In page order, ENGINE (1) to INFO (6).
constexpr TabRow tabRows[] = {
    { "engineTab", "ENGINE", false, { 540, 8, 58, 26 },
      "Engine: physical modal steelpan/bell shell, exciter, strings & Taraf resonance" },
    { "modTab", "MOD", false, { 602, 8, 42, 26 },
      "Modulation: LFO 1 & 2, Mod Wheel, Aftertouch, Slide, Random & Additive Spectral" },
    { "fxTab", "FX", false, { 648, 8, 36, 26 },
      "FX Studio Rack: Modal FM/Chaos, ADAA1 Saturation, Granular, Delay & RVX4 Reverb" },
    { "arpTab", "ARP", true, { 688, 8, 40, 26 },
      "Acoustic Arpeggiator, Two-Mallet Steelpan Roll & 16-Step Performance Sequencer" },
    { "tuneTab", "TUNE", false, { 732, 8, 44, 26 },
      "Microtonal Tunings (.scl/.kbm/.tun), Octave Spectrum & MPE Expression Mode" },
    { "infoTab", "INFO", false, { 780, 8, 38, 26 }, "Plugin version, developer credits, updates and license" },
};

// The right-hand controls are placed back from this edge: the output knob spans 880 to 924 and the
// peak meter 931 to 944.
constexpr int width = viewLayout::designWidth;

void clearBackground (juce::TextButton& b)
{
    b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
}
} // namespace

ViewHeader::ViewHeader (EditorConnection& processor, Actions actions)
    : CanvasPanel (processor.getParameterState()), peakMeter (processor)
{
    auto& previous = button ("previousPresetButton", "<", { 228, 10, 20, 24 });
    previous.setTooltip ("Previous preset");
    previous.onClick = actions.previousPreset;

    // The text is only a starting value; presetTitle() gives access to the button for changing it.
    // The presetTitle property selects the larger font in VeskLookAndFeel::drawButtonText.
    presetTitleButton = &button ("presetTitleButton", "Steel Drum (Classic)", { 250, 10, 226, 24 });
    presetTitleButton->setColour (juce::TextButton::textColourOffId, Palette::textBright);
    presetTitleButton->getProperties().set ("presetTitle", true);
    presetTitleButton->setTooltip ("Preset library: click to select or load factory & user presets");
    presetTitleButton->onClick = actions.presetMenu;

    auto& next = button ("nextPresetButton", ">", { 478, 10, 20, 24 });
    next.setTooltip ("Next preset");
    next.onClick = actions.nextPreset;

    saveIconButton.setTooltip ("Save current sound as a user preset");
    saveIconButton.onClick = actions.savePreset;
    widget ("saveIconButton", saveIconButton, { 504, 10, 24, 24 });

    // Shown only while an update is pending.
    update = &button ("updateButton", "UPDATE", { 166, 10, 56, 24 });
    update->setVisible (false);
    clearBackground (*update);
    update->setColour (juce::TextButton::textColourOffId, Palette::accent);
    update->setColour (juce::TextButton::textColourOnId, Palette::textBright);
    // Makes VeskLookAndFeel::drawButtonBackground add a line under the text, faint until the mouse
    // is over it.
    update->getProperties().set ("actionUnderline", true);
    update->setTooltip ("Click to review and install new plugin updates");
    update->onClick = actions.openUpdate;

    for (int i = 0; i < (int) std::size (tabRows); ++i)
    {
        const auto& row = tabRows[i];
        auto& t = button (row.id, row.text, row.box);
        // JUCE flips the toggle state before it calls onClick, so the handler below already reads
        // the new state.
        t.setClickingTogglesState (true);
        clearBackground (t);
        t.setColour (juce::TextButton::textColourOffId, Palette::textMid);
        t.setColour (juce::TextButton::textColourOnId, row.accent ? Palette::accent : Palette::textBright);
        t.setTooltip (row.tooltip);
        // A click on the tab of the page shown turns it off: back to the main page.
        t.onClick = [&t, page = i + 1, show = actions.page] { show (t.getToggleState() ? page : 0); };
        tabs[(size_t) i] = &t;
    }

    panic = &button ("panicButton", "PANIC", { 826, 8, 46, 26 });
    clearBackground (*panic);
    panic->setColour (juce::TextButton::textColourOffId, Palette::textDim.brighter (0.25f));
    panic->setColour (juce::TextButton::textColourOnId, Palette::danger);
    panic->setTooltip ("Instant silence: resets all voices, bowl, grain loop & freeze");
    panic->onClick = actions.panic;

    knob ("outputKnob", { "OUT", "outputGainDb", Tint::tint1, true, false, "Master output gain (-24 to +12 dB)" },
          { width - 80, 3, 44, 39 }, true);
    widget ("peakMeter", peakMeter, { width - 29, 8, 13, 28 });

    hRule (0.07f, 45, 0, width);
}

ViewHeader::~ViewHeader() = default;

// Page 0 matches no tab and so turns them all off. dontSendNotification matters here: with a
// notification, changing a tab's state would run its onClick and request a page again.
void ViewHeader::showPage (int page)
{
    for (int i = 0; i < (int) tabs.size(); ++i)
        tabs[(size_t) i]->setToggleState (page == i + 1, juce::dontSendNotification);
}

void ViewHeader::paintOwnMarks (juce::Graphics& g)
{
    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (true, 13.8f, 0.2f));
    marks::text (g, "ORVAN VESK", { 20, 11, 140, 24 });
}

} // namespace vesk
