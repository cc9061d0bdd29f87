#include "editor/VeskEngineEditor.h"

#include "editor/Palette.h"
#include "processor/EditorConnection.h"

namespace vesk
{

namespace
{
constexpr int designWidth = 960;
constexpr int designHeight = 560;
constexpr int tooltipDelayMs = 600;
} // namespace

VeskEngineEditor::VeskEngineEditor (juce::AudioProcessor& processorIn, EditorConnection& connection)
    : juce::AudioProcessorEditor (processorIn),
      tooltipWindow (&tooltipLayer, tooltipDelayMs),
      view (connection, lookAndFeel)
{
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (false);
    setOpaque (true);
    addAndMakeVisible (view);
    tooltipLayer.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (tooltipLayer);
    setResizable (true, true);

    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    setResizeLimits (designWidth * 7 / 10, designHeight * 7 / 10, designWidth * 2, designHeight * 2);
    setSize (designWidth, designHeight);
}

VeskEngineEditor::~VeskEngineEditor()
{
    setLookAndFeel (nullptr);
    dismissOwnWindows();
}

void VeskEngineEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

void VeskEngineEditor::resized()
{
    const float s = std::min ((float) getWidth() * (1.0f / (float) designWidth),
                              (float) getHeight() * (1.0f / (float) designHeight));

    // A zero scale has no inverse, and the framework maps every mouse position through it.
    if (s > 0.0f)
    {
        view.setTransform (juce::AffineTransform::scale (s));
        tooltipLayer.setTransform (juce::AffineTransform::scale (s));
    }

    view.setBounds (0, 0, designWidth, designHeight);
    tooltipLayer.setBounds (0, 0, designWidth, designHeight);
}

// Popup menus and alert windows opened from the view are windows of their own that draw with this
// look-and-feel and outlive the editor unless closed here: they end with result 0, are hidden, let
// go of the look-and-feel and are then deleted by the framework.
void VeskEngineEditor::dismissOwnWindows()
{
    const auto drawsWithOurs = [this] (juce::Component* c) {
        return c != nullptr && c != this && ! isParentOf (c) && &c->getLookAndFeel() == &lookAndFeel;
    };

    juce::Array<juce::Component::SafePointer<juce::Component>> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); drawsWithOurs (c))
            windows.add (c);

    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* c = modal->getModalComponent (i); drawsWithOurs (c) && ! windows.contains (c))
                windows.add (c);

    for (auto& window : windows)
    {
        if (auto* c = window.getComponent())
        {
            c->setLookAndFeel (nullptr);
            if (c->isCurrentlyModal (false))
                c->exitModalState (0);
        }
        if (auto* c = window.getComponent())
            c->setVisible (false);
    }
}

} // namespace vesk
