#pragma once

#include "editor/KnobGroup.h"
#include "editor/KnobRow.h"
#include "editor/ViewLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vesk
{

// A part of the canvas view built from rows: each row makes one control with its parameter link,
// names it and gives its rectangle, and the panel places it and draws its marks over it. A panel
// covers the whole design surface, so its rectangles are the view's own, and it takes the mouse
// only where one of its controls is.
class CanvasPanel : public juce::Component
{
public:
    ~CanvasPanel() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    struct Placed
    {
        juce::String id;
        juce::Component* component;
        LayoutBox box;
    };

    // Every named control with its rectangle, in row order; one of them by name (null when the
    // panel has none of that name).
    const std::vector<Placed>& getControls() const noexcept { return placed; }
    juce::Component* findControl (const juce::String& id) const;

    // The knob groups in row order, and every knob of the panel, grouped or single.
    const std::vector<std::unique_ptr<KnobGroup>>& getGroups() const noexcept { return groups; }
    std::vector<QuietKnob*> getKnobs() const;

protected:
    explicit CanvasPanel (juce::AudioProcessorValueTreeState& parameterState);

    enum GroupStyle : int
    {
        plainGroup = 0,
        compactKnobs = 1, // every knob of the group compact
        heroKnob = 2,     // the first knob drawn large
        uncaptioned = 4   // the title is not drawn
    };

    // Rows. Each makes its control, shows it, names it and gives its rectangle; the reference it
    // answers is for the panel's own wiring.
    using Text = const juce::String&;
    QuietKnob& knob (Text id, const KnobRow& row, LayoutBox box, bool compact = false);
    KnobGroup& group (Text title, const KnobGroupLayout& layout, const KnobRow* rows, int count, int style);
    template <size_t N>
    KnobGroup& group (Text title, const KnobGroupLayout& layout, const KnobRow (&rows)[N], int style = plainGroup)
    {
        return group (title, layout, rows, (int) N, style);
    }
    // A switch of a parameter with an LED; without an on-colour it keeps the look-and-feel's colours.
    juce::TextButton& ledToggle (Text id, Text text, Text paramID, juce::Colour onColour, LayoutBox box, Text tooltip);
    juce::TextButton& ledToggle (Text id, Text text, Text paramID, LayoutBox box, Text tooltip);
    juce::TextButton& actionButton (Text id, Text text, LayoutBox box, Text tooltip, std::function<void()> action);
    juce::TextButton& fileButton (Text id, Text text, LayoutBox box, Text tooltip, std::function<void()> action);
    // A box of the parameter's choices, or of texts of its own selected by the choice's index.
    juce::ComboBox& choiceBox (Text id, Text paramID, LayoutBox box, Text tooltip);
    juce::ComboBox& choiceBox (Text id, Text paramID, const juce::StringArray& items, LayoutBox box, Text tooltip);
    // A plain text button that the caller sets up.
    juce::TextButton& button (Text id, Text text, LayoutBox box);
    // A component the panel holds as a member of its own.
    void widget (Text id, juce::Component& component, LayoutBox box);
    // A component the caller made and set up.
    juce::Component& adopt (Text id, std::unique_ptr<juce::Component> component, LayoutBox box);

    // Marks, drawn in row order after the group captions.
    void title (Text text, LayoutBox box);
    void label (Text text, LayoutBox box);
    void hRule (float alpha, int y, int left, int right);
    void vRule (float alpha, int x, int top, int bottom);

    // Marks the rows cannot give (texts that follow the processor, fonts of their own), drawn
    // after the others.
    virtual void paintOwnMarks (juce::Graphics&) {}

    juce::AudioProcessorValueTreeState& parameterState;

private:
    struct Owned;
    struct Mark;

    std::unique_ptr<QuietKnob> makeKnob (const KnobRow& row);
    juce::TextButton& toggle (Text id, Text text, Text paramID, std::optional<juce::Colour> onColour, LayoutBox box,
                              Text tooltip);
    juce::ComboBox& box (Text id, Text paramID, LayoutBox box, Text tooltip,
                         const std::function<void (juce::ComboBox&)>& addItems);
    void place (Text id, juce::Component& component, LayoutBox box);
    // Shows, places and keeps a control the panel made; its link, if any, goes in the answer.
    Owned& keep (Text id, std::unique_ptr<juce::Component> component, LayoutBox box);

    std::vector<std::unique_ptr<Owned>> owned;
    std::vector<std::unique_ptr<QuietKnob>> singleKnobs;
    std::vector<std::unique_ptr<KnobGroup>> groups;
    std::vector<Placed> placed;
    std::vector<Mark> marks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasPanel)
};

} // namespace vesk
