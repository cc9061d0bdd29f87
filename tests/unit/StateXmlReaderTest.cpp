/*
 * Checks which state texts readStateXml accepts and that what it returns matches the XML JUCE
 * wrote. Small builders make texts with a chosen nesting depth, element count, attribute count or
 * value length, and a table of cases reads them at a limit and just past it, where a null result
 * means refused. The later tests write elements with JUCE, read them back and compare values,
 * children and attribute order. The last one takes its text from a processor's saved state chunk.
 */
#include "StateChunk.h"
#include "presets/StateXmlReader.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::unique_ptr<juce::XmlElement> read (const std::string& text)
{
    return vesk::readStateXml (text.data(), text.size());
}

std::string repeated (const std::string& s, size_t times)
{
    std::string out;
    // The final length is known, and the longest case repeats a six-byte string over half a
    // million times, so one allocation replaces repeated growth.
    out.reserve (s.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += s;
    return out;
}

// The root here is an element named a, so the depth cases also need the reader to take a root
// other than VeskEngineState.
std::string nestedTo (int depth)
{
    return repeated ("<a>", (size_t) depth) + repeated ("</a>", (size_t) depth);
}

// The root counts as an element too, so 1024 gives the root and 1023 PARAM children. The count
// must be at least 1, because 0 would wrap around in size_t.
std::string withChildren (int count)
{
    return "<VeskEngineState>" + repeated ("<PARAM id=\"x\"/>", (size_t) count - 1) + "</VeskEngineState>";
}

// The index in each name (a0, a1, ...) keeps the names distinct, as XML forbids a repeated
// attribute in one element.
std::string withAttributes (int count)
{
    std::string s = "<VeskEngineState";
    for (int i = 0; i < count; ++i)
        s += " a" + std::to_string (i) + "=\"1\"";
    return s + "/>";
}

std::string withValueOf (const char* attribute, size_t bytes)
{
    return std::string ("<VeskEngineState ") + attribute + "=\"" + std::string (bytes, 'v') + "\"/>";
}
} // namespace

TEST (StateXmlReader, EachLimitTakesItsEdgeAndRefusesOneMore)
{
    const auto plain = std::string ("<VeskEngineState/>");
    const size_t maxText = vesk::maxStateTextBytes;
    // The limit on a value counts decoded bytes. Reference 228 is an a umlaut, six bytes in the
    // text but two in UTF-8, so 524288 of them take 3 MiB of text and still just reach 1 MiB. One
    // more reference goes two bytes over and is refused.
    const struct
    {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        { "elements nested 64 deep", nestedTo (vesk::maxStateXmlDepth), true },
        { "elements nested 65 deep", nestedTo (vesk::maxStateXmlDepth + 1), false },
        { "1024 elements", withChildren (vesk::maxStateXmlElements), true },
        { "1025 elements", withChildren (vesk::maxStateXmlElements + 1), false },
        { "64 attributes", withAttributes (vesk::maxStateXmlAttributes), true },
        { "65 attributes", withAttributes (vesk::maxStateXmlAttributes + 1), false },
        { "an attribute of 1 MiB", withValueOf ("presetName", vesk::maxStateAttributeBytes), true },
        { "an attribute of 1 MiB and a byte", withValueOf ("presetName", vesk::maxStateAttributeBytes + 1), false },
        { "an attribute of 1 MiB in references", "<VeskEngineState presetName=\"" + repeated ("&#228;", vesk::maxStateAttributeBytes / 2) + "\"/>", true },
        { "an attribute of 1 MiB and two bytes in references", "<VeskEngineState presetName=\"" + repeated ("&#228;", vesk::maxStateAttributeBytes / 2 + 1) + "\"/>", false },
        { "a tuning text beyond 1 MiB", withValueOf ("customKbmText", vesk::maxStateAttributeBytes + 1), true },
        { "a text at the size limit", plain + std::string (maxText - plain.size(), ' '), true },
        { "a text a byte over the size limit", plain + std::string (maxText + 1 - plain.size(), ' '), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (read (c.text) != nullptr, c.read);
    }

    // An oversized tuning text doesn't fail the whole read: the attribute stays, but with an empty
    // value.
    const auto dropped = read (withValueOf ("customKbmText", vesk::maxStateAttributeBytes + 1));
    ASSERT_NE (dropped, nullptr);
    EXPECT_TRUE (dropped->hasAttribute ("customKbmText"));
    EXPECT_TRUE (dropped->getStringAttribute ("customKbmText").isEmpty());
}

TEST (StateXmlReader, EveryCharacterTheWriterEscapesComesBackAsTheFrameworkHoldsIt)
{
    // Each beside a character the carrying must not take along: U+10000 right after the moved
    // character's range, and U+1FDD0, which a carried marker turns into.
    std::vector<juce::juce_wchar> characters;
    // Starts at 1 because a null character would end the juce::String.
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        characters.push_back (c);
    for (juce::juce_wchar c : { 0x7f, 0xa0, 0xe4, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xfdd0, 0xfdef, 0xfffd, 0xfffe,
                                0xffff, 0x10000, 0x1fdd0, 0x10ffff })
        characters.push_back (c);

    for (const auto c : characters)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c).toStdString());
        // The character stands once alone and twice in a row, among markup characters that the
        // writer must escape as well.
        juce::String value ("<");
        value << juce::String::charToString (c) << juce::String::charToString (0x10000) << "&"
              << juce::String::charToString (c) << juce::String::charToString (c) << juce::String::charToString (0x1fdd0)
              << "\"";
        juce::XmlElement written ("VeskEngineState");
        // The same value goes on the root and on a child, so both levels are checked.
        written.setAttribute ("customSclText", value);
        written.createNewChildElement ("PARAM")->setAttribute ("id", value);
        const auto text = written.toString().toStdString();

        const auto back = read (text);
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (back->getStringAttribute ("customSclText"), value);
        ASSERT_NE (back->getFirstChildElement(), nullptr);
        EXPECT_EQ (back->getFirstChildElement()->getStringAttribute ("id"), value);
    }
}

TEST (StateXmlReader, AttributeOrderChildrenAndTextsStayAsTheFrameworkReadsThem)
{
    // Declared before the processor so that it is destroyed after it.
    juce::ScopedJuceInitialiser_GUI init;
    vesk::VeskEngineProcessor p;
    p.getCustomData().sclText.set ("! s.scl\n\"s\" & <t>\n 1\n!\n 2/1\n");
    p.setPresetName (juce::String::fromUTF8 ("Gl\xc3\xa4nzend & \"Klar\""));
    const auto saved = vesktest::savedStateXml (p);
    ASSERT_NE (saved, nullptr);
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    const auto back = vesk::readStateChunkXml (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (back, nullptr);
    // The false makes attribute order count in the comparison. The loop below repeats the order
    // check by name, so a failure shows which attribute moved.
    EXPECT_TRUE (back->isEquivalentTo (saved.get(), false));
    ASSERT_EQ (back->getNumAttributes(), saved->getNumAttributes());
    for (int i = 0; i < saved->getNumAttributes(); ++i)
        EXPECT_EQ (back->getAttributeName (i), saved->getAttributeName (i));
}
