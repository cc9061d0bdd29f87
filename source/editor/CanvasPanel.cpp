/*
 * Builds a page of controls from calls that each describe one row, then lays them out and draws
 * texts and rules over them. Each row method creates its control, shows it and records it: single
 * controls go into the placed list with a fixed rectangle, while grouped knobs stay in their group
 * and get theirs from the group's layout. Nothing has bounds until resized() runs, so rows belong
 * before the first layout, or need another one after them. Marks are stored the same way and
 * replayed at each paint. Parameter links are kept beside the controls they serve.
 */
#include "editor/CanvasPanel.h"

#include "editor/MarkStyles.h"
#include "editor/Palette.h"
#include "editor/widgets/ButtonLink.h"
#include "editor/widgets/ComboBoxLink.h"

namespace vesk
{

// A control the panel made; its link to a parameter goes before it.
struct CanvasPanel::Owned
{
    // The order of these two members matters: they are destroyed last to first, so the link is
    // gone while the control it refers to still exists.
    std::unique_ptr<juce::Component> component;
    std::unique_ptr<ControlLink> link;
};

// One stored drawing step. Texts use the text and the box as a rectangle; rules use alpha and
// treat the box as four plain numbers.
struct CanvasPanel::Mark
{
    enum class Kind
    {
        title,
        label,
        hRule,
        vRule
    };

    Kind kind;
    juce::String text;
    LayoutBox box;      // texts
    float alpha = 0.0f; // rules: along at box.x (vertical) or box.y (horizontal), from box.w to box.h
};

CanvasPanel::CanvasPanel (juce::AudioProcessorValueTreeState& state) : parameterState (state)
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (false, true);
}

// Defined here because Owned and Mark are complete only in this file, and destroying the vectors
// that hold them needs the full types.
CanvasPanel::~CanvasPanel() = default;

// Rectangles are applied as recorded, without regard to the panel's current size.
void CanvasPanel::resized()
{
    for (const auto& p : placed)
        p.component->setBounds (p.box.toRectangle());
    for (const auto& g : groups)
    {
        const auto bounds = layoutKnobGroup (g->layout, (int) g->knobs.size());
        // The loop follows the rectangles, so the layout must not give more of them than the knob
        // count it was passed.
        for (size_t i = 0; i < bounds.size(); ++i)
            g->knobs[i]->setBounds (bounds[i]);
    }
}

void CanvasPanel::paintOverChildren (juce::Graphics& g)
{
    for (const auto& group : groups)
    {
        if (! group->captioned)
            continue;
        const auto& a = group->layout.area;
        marks::titleStyle (g);
        // The caption takes a strip 14 high, 4 below the top of the area: an area at y 100 has it
        // from 104 to 118.
        marks::text (g, group->title, { a.x, a.y + 4, a.w, 14 }, juce::Justification::centred);
    }

    for (const auto& m : marks)
    {
        switch (m.kind)
        {
            case Mark::Kind::title:
                marks::titleStyle (g);
                marks::text (g, m.text, m.box.toRectangle());
                break;
            case Mark::Kind::label:
                marks::labelStyle (g);
                marks::text (g, m.text, m.box.toRectangle());
                break;
            case Mark::Kind::hRule: marks::hRule (g, m.alpha, m.box.y, m.box.w, m.box.h); break;
            case Mark::Kind::vRule: marks::vRule (g, m.alpha, m.box.x, m.box.w, m.box.h); break;
        }
    }

    paintOwnMarks (g);
}

// Knobs of a group are not in the placed list and so are not found here; getKnobs() reaches them.
// If two controls share a name, the first one placed is returned.
juce::Component* CanvasPanel::findControl (const juce::String& id) const
{
    for (const auto& p : placed)
        if (p.id == id)
            return p.component;
    return nullptr;
}

// Grouped knobs come first, then single ones, whatever order the rows were called in. The panel
// keeps ownership of the knobs.
std::vector<QuietKnob*> CanvasPanel::getKnobs() const
{
    std::vector<QuietKnob*> knobs;
    for (const auto& g : groups)
        for (const auto& k : g->knobs)
            knobs.push_back (k.get());
    for (const auto& k : singleKnobs)
        knobs.push_back (k.get());
    return knobs;
}

// Only records the control; the caller has to add it as a child, and resized() sets its bounds.
void CanvasPanel::place (Text id, juce::Component& component, LayoutBox box)
{
    placed.push_back ({ id, &component, box });
}

//==============================================================================
// Rows

std::unique_ptr<QuietKnob> CanvasPanel::makeKnob (const KnobRow& row)
{
    auto k = std::make_unique<QuietKnob> (parameterState, row.paramID, row.label, colourOf (row.tint), row.bipolar,
                                          row.bypassZero);
    // Decoded explicitly, since a plain juce::String made from a char pointer expects ASCII.
    const auto tooltip = juce::String::fromUTF8 (row.tooltip);
    if (tooltip.isNotEmpty())
        k->setTooltip (tooltip);
    addAndMakeVisible (*k);
    return k;
}

QuietKnob& CanvasPanel::knob (Text id, const KnobRow& row, LayoutBox box, bool compact)
{
    auto k = makeKnob (row);
    if (compact)
        k->setCompact (true);
    place (id, *k, box);
    singleKnobs.push_back (std::move (k));
    // The knob lives on the heap, so this reference stays valid when the vector grows.
    return *singleKnobs.back();
}

KnobGroup& CanvasPanel::group (Text title, const KnobGroupLayout& layout, const KnobRow* rows, int count, int style)
{
    auto g = std::make_unique<KnobGroup>();
    g->title = title;
    g->layout = layout;
    // The style is a set of bits: compactKnobs with uncaptioned is 1 + 4 = 5, and 5 & 4 is not
    // zero, so the title is left out.
    g->captioned = (style & uncaptioned) == 0;
    for (int i = 0; i < count; ++i)
        g->knobs.push_back (makeKnob (rows[i]));
    if ((style & heroKnob) != 0 && ! g->knobs.empty())
    {
        auto& slider = g->knobs.front()->getSlider();
        slider.getProperties().set ("hero", true);
        // The property is set after the slider was made, and setting it does not redraw by itself.
        slider.repaint();
    }
    if ((style & compactKnobs) != 0)
        for (auto& k : g->knobs)
            k->setCompact (true);
    groups.push_back (std::move (g));
    return *groups.back();
}

// Both ledToggle() forms end here; they differ only in whether a colour is given. The link is made
// last, once the button is kept, and goes into the same Owned entry.
juce::TextButton& CanvasPanel::toggle (Text id, Text text, Text paramID, std::optional<juce::Colour> onColour,
                                       LayoutBox box, Text tooltip)
{
    auto b = std::make_unique<juce::TextButton> (text);
    b->setWantsKeyboardFocus (false);
    b->setClickingTogglesState (true);
    if (onColour.has_value())
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::textColourOffId, Palette::textMid);
        b->setColour (juce::TextButton::textColourOnId, *onColour);
    }
    b->getProperties().set ("ledToggle", true);
    b->setTooltip (tooltip);
    // Taken before the move below, which leaves b empty.
    auto& result = *b;
    auto& kept = keep (id, std::move (b), box);
    // With an unknown parameter ID the button is still shown and clickable, but drives nothing.
    if (auto* parameter = parameterState.getParameter (paramID))
        kept.link = std::make_unique<ButtonLink> (*parameter, result);
    return result;
}

juce::TextButton& CanvasPanel::ledToggle (Text id, Text text, Text paramID, juce::Colour onColour, LayoutBox box,
                                          Text tooltip)
{
    return toggle (id, text, paramID, onColour, box, tooltip);
}

juce::TextButton& CanvasPanel::ledToggle (Text id, Text text, Text paramID, LayoutBox box, Text tooltip)
{
    return toggle (id, text, paramID, std::nullopt, box, tooltip);
}

juce::TextButton& CanvasPanel::button (Text id, Text text, LayoutBox box)
{
    auto b = std::make_unique<juce::TextButton> (text);
    b->setWantsKeyboardFocus (false);
    auto& result = *b;
    adopt (id, std::move (b), box);
    return result;
}

// The button holds the action until the panel is destroyed, so whatever the action captures must
// live as long.
juce::TextButton& CanvasPanel::actionButton (Text id, Text text, LayoutBox box, Text tooltip,
                                             std::function<void()> action)
{
    auto& b = button (id, text, box);
    b.setClickingTogglesState (false);
    b.setTooltip (tooltip);
    b.getProperties().set ("actionUnderline", true);
    b.onClick = std::move (action);
    return b;
}

juce::TextButton& CanvasPanel::fileButton (Text id, Text text, LayoutBox box, Text tooltip,
                                           std::function<void()> action)
{
    auto& b = button (id, text, box);
    b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    b.setColour (juce::TextButton::textColourOffId, Palette::textMid.brighter (0.1f));
    b.setColour (juce::TextButton::textColourOnId, Palette::textBright);
    b.getProperties().set ("actionUnderline", true);
    b.setTooltip (tooltip);
    b.onClick = std::move (action);
    return b;
}

juce::ComboBox& CanvasPanel::box (Text id, Text paramID, LayoutBox bounds, Text tooltip,
                                  const std::function<void (juce::ComboBox&)>& addItems)
{
    auto b = std::make_unique<juce::ComboBox>();
    b->setWantsKeyboardFocus (false);
    // The items go in before the link is made, so the link never starts on an empty box.
    addItems (*b);
    b->setTooltip (tooltip);
    auto& result = *b;
    auto& kept = keep (id, std::move (b), bounds);
    if (auto* parameter = parameterState.getParameter (paramID))
        kept.link = std::make_unique<ComboBoxLink> (*parameter, result);
    return result;
}

juce::ComboBox& CanvasPanel::choiceBox (Text id, Text paramID, LayoutBox bounds, Text tooltip)
{
    return box (id, paramID, bounds, tooltip,
                [this, paramID] (juce::ComboBox& b)
                {
                    // A missing parameter, or one that is not a choice, leaves the box without
                    // items.
                    auto* parameter = parameterState.getParameter (paramID);
                    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
                        for (int i = 0; i < choice->choices.size(); ++i)
                            b.addItem (choice->choices[i], i + 1);
                });
}

juce::ComboBox& CanvasPanel::choiceBox (Text id, Text paramID, const juce::StringArray& items, LayoutBox bounds,
                                        Text tooltip)
{
    // Capturing the items by reference is sound because box() calls the function before it returns
    // and does not store it.
    return box (id, paramID, bounds, tooltip,
                [&items] (juce::ComboBox& b)
                {
                    for (int i = 0; i < items.size(); ++i)
                        b.addItem (items[i], i + 1);
                });
}

// The panel keeps only a pointer here, so the component must stay alive for as long as the panel
// is laid out or searched.
void CanvasPanel::widget (Text id, juce::Component& component, LayoutBox box)
{
    component.setWantsKeyboardFocus (false);
    addAndMakeVisible (component);
    place (id, component, box);
}

juce::Component& CanvasPanel::adopt (Text id, std::unique_ptr<juce::Component> component, LayoutBox box)
{
    return *keep (id, std::move (component), box).component;
}

// Entries are held by pointer so that the returned reference survives later growth of the vector;
// toggle() and box() store their link through it. The component is shown and placed before it is
// moved into the entry.
CanvasPanel::Owned& CanvasPanel::keep (Text id, std::unique_ptr<juce::Component> component, LayoutBox box)
{
    addAndMakeVisible (*component);
    place (id, *component, box);
    auto o = std::make_unique<Owned>();
    o->component = std::move (component);
    owned.push_back (std::move (o));
    return *owned.back();
}

//==============================================================================
// Marks
void CanvasPanel::title (Text text, LayoutBox box)
{
    marks.push_back ({ Mark::Kind::title, text, box });
}

void CanvasPanel::label (Text text, LayoutBox box)
{
    marks.push_back ({ Mark::Kind::label, text, box });
}

void CanvasPanel::hRule (float alpha, int y, int left, int right)
{
    // The box carries the ends in place of a size: y 40 from 16 to 300 is stored as { 0, 40, 16,
    // 300 }.
    marks.push_back ({ Mark::Kind::hRule, {}, { 0, y, left, right }, alpha });
}

void CanvasPanel::vRule (float alpha, int x, int top, int bottom)
{
    marks.push_back ({ Mark::Kind::vRule, {}, { x, 0, top, bottom }, alpha });
}

} // namespace vesk
