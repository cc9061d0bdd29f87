#include "presets/StateMigration.h"

#include "engine/patch/ParameterTable.h"
#include "presets/CustomDataLists.h"

#include <cmath>

namespace vesk
{

namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// A stored parameter value, or the parameter's default when the tree has none.
double childValue (const juce::ValueTree& tree, int index)
{
    const auto& info = parameterTable()[(std::size_t) index];
    const auto child = tree.getChildWithProperty (idProperty, info.id);
    return child.isValid() && child.hasProperty (valueProperty) ? stateNumber (child.getProperty (valueProperty))
                                                                 : (double) info.defaultValue;
}
} // namespace

juce::ValueTree migrateStateTree (const juce::ValueTree& loaded, const juce::AudioProcessor& processor)
{
    auto tree = loaded.createCopy();

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            auto child = tree.getChildWithProperty (idProperty, ranged->getParameterID());
            if (! child.isValid() || ! child.hasProperty (valueProperty))
                continue;
            // Stored back as a number, so that the framework never reads the text itself. It takes
            // the value as a float: a finite double can still overflow that.
            const double value = stateNumber (child.getProperty (valueProperty));
            child.setProperty (valueProperty,
                               std::isfinite ((float) value) ? value : ranged->convertFrom0to1 (ranged->getDefaultValue()),
                               nullptr);
        }

    const bool hadSubBody = tree.getChildWithProperty (idProperty, "subBody").isValid();
    const double bodyAir = childValue (tree, ParamIndex::bodyAir);
    const double shellMix = childValue (tree, ParamIndex::shellMix);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        if (tree.getChildWithProperty (idProperty, id).isValid())
            continue;

        double value = ranged->convertFrom0to1 (ranged->getDefaultValue());
        // Trees from before the low body voiced a body-less sound with little air and shell.
        if (id == "subBody" && ! hadSubBody && bodyAir < 0.08 && shellMix < 0.1)
            value = 1.0;

        juce::ValueTree child ("PARAM");
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::ValueTree stateTreeFromXml (const juce::XmlElement& xml, const juce::Identifier& stateType)
{
    if (! xml.getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);
    if (! tree.isValid() || tree.getType() == stateType)
        return tree;

    // Restored under the canonical type, so that later saves write the right tag.
    juce::ValueTree canonical (stateType);
    canonical.copyPropertiesAndChildrenFrom (tree, nullptr);
    return canonical;
}

} // namespace vesk
