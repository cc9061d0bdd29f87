// Damaged and crafted states through the host's state call of the built bundle, on the host's
// own thread and on a worker thread with a small stack, and byte-identical round trips of the
// states the plug-in saves.

#include "CraftedStates.h"
#include "HostFixture.h"
#include "HostedState.h"
#include "MessagePump.h"

#include <functional>
#include <string>
#include <utility>

using vesktest::pluginChunk;

namespace
{
constexpr size_t smallStack = 512 * 1024;

// A state of a program other than the baseline's, with custom data and a tuning text.
juce::MemoryBlock savedOtherState()
{
    auto source = vesktest::loadPlugin();
    source->setCurrentProgram (7);
    auto xml = vesktest::pluginStateXml (*source);
    xml->setAttribute ("customSclText", "! crafted.scl\n\"Crafted\" & <more>\n 2\n!\n 3/2\n 2/1\n");
    xml->setAttribute ("customScaleName", "crafted");
    xml->setAttribute ("additiveBars", "0.500,2.000,1.250");
    vesktest::restorePluginXml (*source, *xml);
    return pluginChunk (*source);
}

// An attribute as the framework's writer writes it: a space, the name, "=" and the quoted value.
std::string writtenAttribute (const char* name, const juce::String& value)
{
    juce::XmlElement element ("e");
    element.setAttribute (name, value);
    const auto text = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    return text.substr (2, text.size() - 4); // without "<e" and "/>"
}

void runCraftedStates (const std::function<void (const std::function<void()>&)>& runRestore)
{
    auto target = vesktest::loadPlugin();
    auto reference = vesktest::loadPlugin();
    ASSERT_NE (target, nullptr);
    ASSERT_NE (reference, nullptr);
    target->setCurrentProgram (36);
    const auto baseline = pluginChunk (*target);

    for (const auto& c : vesktest::craftedStates (vesktest::chunkText (savedOtherState())))
    {
        SCOPED_TRACE (c.name);
        vesktest::restorePluginChunk (*target, baseline);
        const auto before = pluginChunk (*target);
        const auto chunk = vesktest::chunkOfBytes (c.text);
        runRestore ([&] { vesktest::restorePluginChunk (*target, chunk); });
        vesktest::expectOutcome (c, before, pluginChunk (*target), [&] (const juce::XmlElement& same) {
            vesktest::restorePluginChunk (*reference, baseline);
            vesktest::restorePluginXml (*reference, same);
            return pluginChunk (*reference);
        });
    }
}
} // namespace

TEST (HostStateChunk, CraftedStatesRestoreTheSameValuesOrChangeNothing)
{
    runCraftedStates ([] (const std::function<void()>& restore) { restore(); });
}

TEST (HostStateChunk, CraftedStatesOnAWorkerThreadWithA512KBStack)
{
    runCraftedStates ([] (const std::function<void()>& restore) {
        vesktest::runBesideMessageLoop (restore, smallStack, 60000);
    });
}

TEST (HostStateChunk, EveryProgramAndStatesWithTuningTextsSaveLoadSaveTheSameBytes)
{
    auto source = vesktest::loadPlugin();
    auto target = vesktest::loadPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);
    const auto reload = [&] (const juce::MemoryBlock& saved) {
        vesktest::restorePluginChunk (*target, saved);
        return pluginChunk (*target);
    };
    const auto roundTrip = [&] (const juce::MemoryBlock& saved) { EXPECT_TRUE (reload (saved) == saved); };

    // A factory preset may carry a ratchet count of 4, which a restore reads as 3; such a state
    // saves as it loads from then on.
    int withFourRatchets = 0;
    for (int program = 0; program < 100; ++program)
    {
        SCOPED_TRACE (program);
        source->setCurrentProgram (program);
        const auto saved = pluginChunk (*source);
        auto expected = vesktest::chunkXml (saved);
        ASSERT_NE (expected, nullptr);
        const auto ratchets = expected->getStringAttribute ("arpStepRatchet");
        if (! ratchets.contains ("4"))
        {
            roundTrip (saved);
            continue;
        }
        ++withFourRatchets;
        expected->setAttribute ("arpStepRatchet", ratchets.replace ("4", "3"));
        const auto once = reload (saved);
        const auto onceXml = vesktest::chunkXml (once);
        ASSERT_NE (onceXml, nullptr);
        EXPECT_TRUE (onceXml->isEquivalentTo (expected.get(), false));
        roundTrip (once);
    }
    EXPECT_EQ (withFourRatchets, 1);

    // Tuning texts with every kind of character the writer escapes, control characters included
    // (a form feed, an old end-of-file mark), and a Scala text of 400,000 lines.
    const auto fromUtf8 = [] (const char* s) { return juce::String::fromUTF8 (s); };
    const juce::String longScala = "! long.scl\nLong\n 2\n!\n 3/2\n 2/1\n" + juce::String::repeatedString ("!\n", 400000);
    const struct
    {
        const char* name;
        juce::String scl, kbm, tun, scaleName, presetName;
    } states[] = {
        { "quotes, markup and line ends", "! q.scl\r\n\"Q\" & 'a' <b>\r\n 1\r\n!\r\n 2/1\r\n", "! k.kbm\n0\n", "",
          "q", "A \"quoted\" & <marked> name" },
        { "characters beyond ASCII", fromUtf8 ("! \xc3\xa4.scl\n\xe2\x80\x94 \xf0\x9f\x94\x94\n 1\n!\n 2/1\n"), "",
          fromUtf8 ("; \xc3\xa9\n[Tuning]\nnote 0=0\n"), fromUtf8 ("\xc3\xa4"), fromUtf8 ("Gl\xc3\xa4nzend") },
        { "control characters", "! c.scl\n\f\tTabbed\n 1\n!\n 2/1\n\x1a", juce::String::charToString (1), "\x1b[0m",
          "c", "C" },
        { "a 400,000-line Scala text", longScala, "", "", "long", "Long" },
    };
    source->setCurrentProgram (12);
    const auto base = vesktest::pluginStateXml (*source);
    for (const auto& s : states)
    {
        SCOPED_TRACE (s.name);
        juce::XmlElement xml (*base);
        xml.setAttribute ("customSclText", s.scl);
        xml.setAttribute ("customKbmText", s.kbm);
        xml.setAttribute ("customTunText", s.tun);
        xml.setAttribute ("customScaleName", s.scaleName);
        xml.setAttribute ("presetName", s.presetName);
        xml.setAttribute ("lfo1Curve", "0.125,0.250,0.375,0.500,0.625,0.750,0.875,1.000,0.000,0.100,0.200,0.300,"
                                       "0.400,0.500,0.600,0.700");
        xml.setAttribute ("arpStepRatchet", "1,2,3,1,2,3,1,2,3,1,2,3,1,2,3,1");
        vesktest::restorePluginXml (*source, xml);
        const auto saved = pluginChunk (*source);
        // Looked for as the writer writes them: the framework's reader takes time that grows with
        // the square of an attribute's character references.
        const auto savedText = vesktest::chunkText (saved);
        for (const auto& [name, value] : { std::pair ("customSclText", s.scl), std::pair ("customKbmText", s.kbm),
                                           std::pair ("customTunText", s.tun), std::pair ("presetName", s.presetName) })
            EXPECT_NE (savedText.find (writtenAttribute (name, value)), std::string::npos) << name;
        roundTrip (saved);
    }
}
