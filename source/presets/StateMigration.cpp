#include "presets/StateMigration.h"

#include "presets/CustomDataLists.h"
#include "presets/TuningTextAttributes.h"
#include "processor/ParameterLayout.h"

#include <cmath>

namespace vesk
{

namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// Counts start tags against end tags, skipping quoted attribute values. Markup inside comments
// or CDATA counts as well, which can only refuse an odd text.
bool nestsWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    auto p = text.getCharPointer();
    while (! p.isEmpty())
    {
        if (p.getAndAdvance() != '<')
            continue;
        const auto first = *p;
        if (first == '/')
        {
            --depth;
            continue;
        }
        if (first == '!' || first == '?')
            continue;

        juce::juce_wchar quote = 0, last = 0;
        for (; ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
            last = c;
        }
        if (last != '/' && ++depth > maxDepth)
            return false;
    }
    return true;
}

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

// A chunk shorter than its length says is refused: the parser accepts a text that ends inside the
// root's start tag, so a chunk cut there would restore a tree of defaults.
juce::String chunkXmlText (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 xmlChunkMagic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagic)
        return {};
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0 || textLength > sizeInBytes - 8)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (data) + 8, textLength);
}

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || ! nestsWithin (text, maxStateXmlDepth))
        return {};
    std::vector<TuningTextAttribute> tuningTexts;
    auto xml = juce::parseXML (withoutTuningTexts (text, tuningTexts));
    if (xml != nullptr)
        for (const auto& t : tuningTexts)
            xml->setAttribute (t.name, t.value);
    return xml;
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
