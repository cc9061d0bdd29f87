#include "StateChunk.h"
#include "presets/StateMigration.h"
#include "processor/VeskEngineProcessor.h"
#include "tuning/TuningFileText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}
} // namespace

TEST (TuningTextAttributes, TheRootsTuningTextsReadAsTheParserWouldReadThem)
{
    const struct
    {
        const char* name;
        std::string xml;
        const char* attribute;
        std::string expected;
    } cases[] = {
        { "every reference the writer uses, and the named ones in any case",
          "<VeskEngineState customSclText=\"a&amp;b&lt;c&gt;d&quot;e&apos;f&#10;g&#13;h&#x9;i&#228;&#xE4;&AMP;\"/>",
          "customSclText", "a&b<c>d\"e'f\ng\rh\ti\xc3\xa4\xc3\xa4&" },
        { "single quotes", "<VeskEngineState customKbmText='say \"hi\"'/>", "customKbmText", "say \"hi\"" },
        { "references that are not whole stand as written",
          "<VeskEngineState customTunText=\"&nbsp; &#; &#x; &#12a; & end\"/>", "customTunText",
          "&nbsp; &#; &#x; &#12a; & end" },
        { "the first of two", "<VeskEngineState customSclText=\"first\" customSclText=\"second\"/>", "customSclText",
          "first" },
        { "a declaration, comments and line breaks around and inside the tag",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved -->\r\n<VeskEngineState\r\n   presetName=\"P\" "
          "<!-- note --> customSclText=\"x&#10;y\"\r\n   customKbmText=\"k\"></VeskEngineState>",
          "customSclText", "x\ny" },
        { "other attributes keep their values", "<VeskEngineState presetName=\"A &amp; B\" customSclText=\"s\"/>",
          "presetName", "A & B" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto xml = vesk::parseStateXml (utf8 (c.xml));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute (c.attribute), utf8 (c.expected));
    }
}

TEST (TuningTextAttributes, AttributeOrderAndChildrenStayAsTheyAre)
{
    const auto xml = vesk::parseStateXml ("<VeskEngineState a=\"1\" customSclText=\"s&#10;\" b=\"2\">"
                                          "<PARAM id=\"x\" customSclText=\"c&#10;d\"/></VeskEngineState>");
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (1), juce::String ("customSclText"));
    EXPECT_EQ (xml->getAttributeValue (1), juce::String ("s\n"));
    ASSERT_NE (xml->getFirstChildElement(), nullptr);
    EXPECT_EQ (xml->getFirstChildElement()->getStringAttribute ("customSclText"), juce::String ("c\nd"));
}

TEST (TuningTextAttributes, ATextBeyondTheLimitIsDroppedAndTheRestRestores)
{
    juce::ScopedJuceInitialiser_GUI init;
    vesk::VeskEngineProcessor p;
    const auto limit = (size_t) vesk::maxTuningTextBytes;
    const struct
    {
        const char* name;
        std::string raw;  // as it stands in the XML
        size_t keptBytes; // 0: dropped
    } cases[] = {
        { "exactly the limit", std::string (limit, 'a'), limit },
        { "one byte over the limit", std::string (limit + 1, 'a'), 0 },
        { "the limit in line breaks, five times as long in the XML", [&] {
             std::string s;
             for (size_t i = 0; i < limit; ++i)
                 s += "&#10;";
             return s;
         }(),
          limit },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.customSclText = "old";
        const auto text = "<VeskEngineState presetName=\"Long\" customSclText=\"" + c.raw
                          + "\"><PARAM id=\"decaySec\" value=\"7\"/></VeskEngineState>";
        const auto chunk = vesktest::chunkOfText (utf8 (text));
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_EQ ((size_t) p.customSclText.getNumBytesAsUTF8(), c.keptBytes);
        EXPECT_EQ (p.presetName, juce::String ("Long"));
        EXPECT_NEAR (vesktest::liveValue (p, "decaySec"), 7.0f, 1e-5);
    }
}
