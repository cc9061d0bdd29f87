/*
 * Paints a faint highlight and a stroked disk icon, both placed from the button's current bounds.
 */
#include "editor/SaveIconButton.h"

#include "editor/Palette.h"

namespace vesk
{

void SaveIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // The half-unit inset leaves room at the edges: a width of 28 spans 0.5 to 27.5. Sizes below 1
    // are held at 0 instead of going negative.
    const juce::Rectangle<float> r (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                                    juce::jmax (0.0f, bounds.getHeight() - 1.0f));
    const float cx = r.getCentreX(), cy = r.getCentreY();

    if (down || highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha (down ? 0.10f : 0.06f));
        g.fillRoundedRectangle (r, 6.0f);
    }

    // Offsets from the centre are fixed, so the icon keeps its size when the button is resized.
    juce::Path path;
    path.startNewSubPath (cx - 5.0f, cy - 5.0f); // body
    path.lineTo (cx + 2.6f, cy - 5.0f);
    path.lineTo (cx + 5.0f, cy - 2.6f);
    path.lineTo (cx + 5.0f, cy + 5.0f);
    path.lineTo (cx - 5.0f, cy + 5.0f);
    path.closeSubPath();
    // Shutter and label stay open paths because their ends lie on the body's outline, which closes
    // them visually.
    path.startNewSubPath (cx - 2.5f, cy - 5.0f); // shutter
    path.lineTo (cx - 2.5f, cy - 1.6f);
    path.lineTo (cx + 1.8f, cy - 1.6f);
    path.lineTo (cx + 1.8f, cy - 5.0f);
    path.startNewSubPath (cx - 2.6f, cy + 5.0f); // label
    path.lineTo (cx - 2.6f, cy + 1.2f);
    path.lineTo (cx + 2.6f, cy + 1.2f);
    path.lineTo (cx + 2.6f, cy + 5.0f);

    g.setColour (highlighted ? Palette::textBright : Palette::textMid);
    g.strokePath (path, juce::PathStrokeType (1.15f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

} // namespace vesk
