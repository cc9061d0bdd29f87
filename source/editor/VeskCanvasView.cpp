/*
 * Assembles the editor's surface and switches between its pages. The child order sets the
 * layering: the backdrop lies at the bottom, the header and pages above it, and the update overlay
 * on top. The header's and pages' callbacks lead back into this view, which passes requests on to
 * the processor or the update manager. A 10 Hz timer runs from construction until the destructor
 * stops it.
 */
#include "editor/VeskCanvasView.h"

#include "editor/Palette.h"
#include "editor/VeskLookAndFeel.h"
#include "processor/EditorConnection.h"
#include "update/UpdateManager.h"

namespace vesk
{

// Members are built in their declared order, so mainPage exists before the backdrop asks it for
// its curve widget. The keyboard's callbacks capture the processor by reference, so it must
// outlive the view.
VeskCanvasView::VeskCanvasView (EditorConnection& processorIn, VeskLookAndFeel& lookAndFeelIn)
    : processor (processorIn),
      lookAndFeel (lookAndFeelIn),
      header (processorIn, { [this] { stepPreset (-1); }, [this] { showPresetMenu(); }, [this] { stepPreset (+1); },
                             [this] { promptSavePreset(); }, [this] { openUpdateOverlay(); },
                             [this] { triggerPanic(); }, [this] (int page) { showPage (page); } }),
      mainPage (processorIn),
      enginePage (processorIn),
      modPage (processorIn),
      fxPage (processorIn),
      arpPage (processorIn),
      tunePage (processorIn, [this] (const juce::String& patterns, const juce::String& title)
                { browseTuningFile (patterns, title); }),
      infoPage (processorIn, [this] { checkOrReviewUpdates(); }),
      pages { &mainPage, &enginePage, &modPage, &fxPage, &arpPage, &tunePage, &infoPage },
      backdrop (mainPage.getVelCurveWidget()),
      updateOverlay (processorIn.getUpdateManager(), [this] { closeUpdateOverlay(); }),
      wheels (processorIn),
      keyboard ([&p = processorIn] (int note, float velocity) { p.pushUiNoteOn (note, velocity); },
                [&p = processorIn] (int note) { p.pushUiNoteOff (note); },
                [&p = processorIn] (int note) { return p.getKeyVelocity (note); },
                [&p = processorIn] (int note) { return p.getKeyPressure (note); })
{
    setWantsKeyboardFocus (false);
    setOpaque (true);

    // The picture is the first child, behind everything else.
    for (auto* c : std::initializer_list<juce::Component*> { &backdrop, &wheels, &keyboard, &header })
    {
        c->setWantsKeyboardFocus (false);
        addAndMakeVisible (c);
    }
    // Pages are added hidden; showPage below reveals the first one.
    for (auto* page : pages)
        addChildComponent (page);
    // The last child, above everything else.
    addChildComponent (updateOverlay);

    userPresets = scanUserPresets();
    applyDisplayedPresetNameFromProcessor();
    refreshPresetTitle();

    startTimerHz (10);
    showPage (Main);

    // Copied before the check is requested, so lastStatus holds what the manager reported before
    // that call.
    lastStatus = processor.getUpdateManager().getStatus();
    lastUpdateCounter = 0;
    processor.getUpdateManager().checkForUpdates (false);
}

VeskCanvasView::~VeskCanvasView()
{
    // The Timer base is destroyed after this class's members, so it is stopped while everything a
    // tick could use still exists.
    stopTimer();
}

void VeskCanvasView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

// The drop zone lies over everything but the update overlay; the header and the pages draw their
// own marks.
void VeskCanvasView::paintOverChildren (juce::Graphics& g)
{
    if (dropHighlight && ! overlayOpenedByUser)
        drawDropZone (g);
}

void VeskCanvasView::drawDropZone (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // Insets the zone by 6 on each side, so 960 x 560 gives 948 x 548; the lower limit prevents
    // negative sizes in a tiny view.
    const juce::Rectangle<float> zone (b.getX() + 6.0f, b.getY() + 6.0f, juce::jmax (0.0f, b.getWidth() - 12.0f),
                                       juce::jmax (0.0f, b.getHeight() - 12.0f));
    g.setColour (Palette::accent.withAlpha (0.12f));
    g.fillRoundedRectangle (zone, 8.0f);
    g.setColour (Palette::accent.withAlpha (0.85f));
    g.drawRoundedRectangle (zone, 8.0f, 1.5f);

    g.setColour (Palette::textBright);
    g.setFont (makeUiFont (true, 15.0f, 0.14f));
    g.drawText ("DROP .SCL / .KBM / .TUN SCALE FILE TO LOAD", getLocalBounds(), juce::Justification::centred, true);
}

void VeskCanvasView::resized()
{
    namespace L = viewLayout;
    const int w = getWidth(), h = getHeight();

    backdrop.setBounds (getLocalBounds());
    // The header and the pages cover the whole surface, so their rows are in the view's units.
    header.setBounds (getLocalBounds());
    for (auto* page : pages)
        page->setBounds (getLocalBounds());
    // Starts below the header, leaving the header row uncovered while the overlay is open.
    updateOverlay.setBounds (0, L::headerHeight, w, L::overlayHeight);
    // Wheels and keyboard share the strip: the keyboard takes the width the wheels leave, and both
    // reach the bottom edge.
    wheels.setBounds (0, L::bottomStripY, L::wheelsWidth, h - L::bottomStripY);
    keyboard.setBounds (L::wheelsWidth, L::bottomStripY, w - L::wheelsWidth, h - L::bottomStripY);
}

void VeskCanvasView::showPage (int mode)
{
    // Limited before use as an index: -1 becomes Main and 9 becomes Info.
    viewMode = juce::jlimit ((int) Main, (int) Info, mode);
    header.showPage (viewMode);

    // The backdrop is repainted only on entering or leaving the main page, not when moving between
    // two other pages.
    if (backdrop.active != (viewMode == Main))
    {
        backdrop.active = viewMode == Main;
        backdrop.repaint();
    }

    // The mode doubles as the index, so the pages array must keep the order of ViewMode; exactly
    // one page ends up visible.
    for (int i = 0; i < numPages; ++i)
        pages[(size_t) i]->setVisible (i == viewMode);
    repaint();
}

} // namespace vesk
