/*
 * Builds a table of state texts, each with the answer a reader must give, and holds the check that
 * judges one of them. craftedStates derives its cases from a genuine saved text and from small
 * hand-written roots; chunkOfBytes wraps a text for the host's state call, and chunkText takes one
 * out of a chunk again. Once a case has run, expectOutcome compares the state before and after,
 * and for a case that restores it gets the state to match from the caller's referenceState. The
 * functions share no data, so cases can be run singly and in any order.
 */
#pragma once

// Damaged and crafted state texts, for the host's state call and the user preset reader alike.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesktest
{

// An aggregate that the table fills by position, with the last field left out in many rows. A new
// field therefore belongs at the end with a default value, or the existing rows change their
// meaning.
struct CraftedState
{
    // Borrowed, not owned: the table passes string literals, while a pointer into a temporary
    // string would dangle.
    const char* name;
    // Kept with its length because some cases hold NUL bytes. A literal converted on its own ends
    // at its first NUL, so the table appends std::string (1, '\0') or passes a count, as for the
    // six bytes FF FE 3C 00 56 00 of the UTF-16 case.
    std::string text; // the bytes of the state XML, as a chunk or a preset file holds them
    bool restores;    // false: refused, the state stays as it was
    // For a text that restores: a plain text the framework's own reader reads safely and that
    // restores the same state; empty when that is the text itself.
    std::string sameAs {};
};

// Gives an empty string for 0 times. A negative count is not allowed: cast to size_t it becomes
// huge, and reserve throws for any non-empty s.
inline std::string repeated (const std::string& s, int times)
{
    std::string out;
    // One allocation instead of repeated growth: 30000 copies of a nine-byte start tag need 270000
    // bytes.
    out.reserve (s.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// The state root nested `depth` deep in all, each inner level opened by `open`.
inline std::string nested (int depth, const std::string& open)
{
    // The root is the first level, hence depth - 1: depth 64 writes 63 inner elements, depth 1 the
    // bare root, and a smaller depth is not allowed. The end tags are fixed, so `open` must start
    // an element named a. Where the quotes in `open` do not pair up, a value runs on into the next
    // level's tag, and depth then counts the tags written, not the elements a reader would see.
    return "<VeskEngineState presetName=\"Crafted\">" + repeated (open, depth - 1) + repeated ("</a>", depth - 1)
         + "</VeskEngineState>";
}

// Each entity refers ten times to the one before it, so a9 stands for 10^9 copies of the two
// characters of a0: two billion characters out of a text of less than 1000 bytes. A reader that
// expands entities before it refuses them would run out of time or memory here.
inline std::string billionLaughs()
{
    std::string s = "<!DOCTYPE VeskEngineState [<!ENTITY a0 \"xx\">";
    // The bound goes with the reference in the root's attribute: the loop defines a1 to a9, and
    // the attribute names a9. For i = 1 the value is ten references to a0.
    for (int i = 1; i < 10; ++i)
        s += "<!ENTITY a" + std::to_string (i) + " \"" + repeated ("&a" + std::to_string (i - 1) + ";", 10) + "\">";
    return s + "]><VeskEngineState presetName=\"&a9;\"/>";
}

// A chunk in the framework's form around these bytes, as copyXmlToBinary writes one: the text's
// length does not count the NUL after it.
inline juce::MemoryBlock chunkOfBytes (const std::string& text)
{
    juce::MemoryBlock chunk;
    {
        // The stream may leave spare room in the block and trims it to the bytes written when it
        // is destroyed. The inner scope ends the stream first, so the block has its exact size
        // when it is returned.
        juce::MemoryOutputStream out (chunk, false);
        // writeInt stores the low byte first, so the chunk starts with the bytes 56 43 32 21. The
        // length after it has the same order, which chunkText relies on.
        out.writeInt (0x21324356);
        // size() also counts NULs inside the text, so such cases arrive whole. A text of six bytes
        // gives the length 6 and a chunk of 4 + 4 + 6 + 1 = 15 bytes.
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
    }
    return chunk;
}

// The XML text inside such a chunk.
inline std::string chunkText (const juce::MemoryBlock& chunk)
{
    const auto* bytes = static_cast<const char*> (chunk.getData());
    // Mirrors the layout of chunkOfBytes: the length at offset 4, the text from offset 8. The
    // block must hold at least 8 + length bytes. The closing NUL lies beyond the length and is
    // left out.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    return std::string (bytes + 8, length);
}

// The framework's own reading of a text that is safe for it, for comparison.
inline std::unique_ptr<juce::XmlElement> frameworkXml (const std::string& text)
{
    // The result is null when the text does not parse, so callers test it before use; otherwise
    // they own the element.
    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

// What a crafted state did: a refused one left the state as it was (before, after); one that
// restores gave the state that its plain form, as the framework reads it, gives from the same
// start (referenceState restores that XML into another instance and returns its saved state).
inline void expectOutcome (const CraftedState& c, const juce::MemoryBlock& before, const juce::MemoryBlock& after,
                           const std::function<juce::MemoryBlock (const juce::XmlElement&)>& referenceState)
{
    // A refusal has to be complete: a reader that applied some values before it met the damage
    // would change the saved state and fail here.
    if (! c.restores)
    {
        EXPECT_TRUE (after == before);
        return;
    }
    // Tells a real restore from a text that was ignored. The start state must therefore differ
    // from what the case restores, above all for the case that passes `saved` itself.
    EXPECT_FALSE (after == before);
    const auto same = frameworkXml (c.sameAs.empty() ? c.text : c.sameAs);
    // Guards the dereference below. ASSERT_NE returns from this function only, so the caller goes
    // on after a failure.
    ASSERT_NE (same, nullptr);
    // Compares the blocks byte for byte, so both instances must save equal states as equal bytes.
    EXPECT_TRUE (referenceState (*same) == after);
}

// `saved` is the text of a state this version saved (a chunk's text or a preset file).
inline std::vector<CraftedState> craftedStates (const std::string& saved)
{
    // The smallest root that restores. It is the sameAs text wherever the extra markup of a case
    // must have no effect.
    const std::string plain = "<VeskEngineState presetName=\"Crafted\"/>";
    // Complete and well formed, so whatever is appended to it is the sole reason for a refusal.
    // Set against the cases built on `plain`, this marks a border: stray ASCII after the root is
    // tolerated, an unfinished UTF-8 sequence is not, unless a NUL comes before it.
    const std::string withParam =
        "<VeskEngineState presetName=\"Crafted\"><PARAM id=\"decaySec\" value=\"9\"/></VeskEngineState>";
    // `saved` must contain both this attribute, within the root's start tag, and the root's end
    // tag. If a search found nothing, substr would return the whole text, and a case marked as
    // refused would hold a complete state.
    const auto rootTagEnd = saved.find ("lfo2Curve=");
    const auto rootEnd = saved.rfind ("</VeskEngineState>");

    // Neighbouring cases often mark the two sides of a rule, such as 64 levels against 65, so keep
    // them in step when a limit moves. Literals like "\x28" "fted" are split because a hex escape
    // takes in every hex digit that follows, and the f would become part of it. In the case with
    // the dropped quote, the value runs on to the next double quote, inside the first nested tag,
    // so from there on the quotes open and close the wrong way round.
    return {
        // Processing instructions.
        { "a processing instruction and text, six bytes", "<?x?>z", false },
        { "a processing instruction followed by text in the root",
          "<VeskEngineState presetName=\"Crafted\"><?x?>z</VeskEngineState>", true, plain },
        { "a processing instruction followed by a slash and '>' as text",
          "<VeskEngineState presetName=\"Crafted\"><?x?>/></VeskEngineState>", true, plain },
        { "a processing instruction inside the root's start tag", "<VeskEngineState <?x?> presetName=\"Crafted\"/>",
          false },
        { "a processing instruction before the slash of an empty-element tag",
          "<VeskEngineState presetName=\"Crafted\"><PARAM id=\"decaySec\" value=\"9\"<?x?>/></VeskEngineState>", false },
        { "an unterminated processing instruction", "<VeskEngineState presetName=\"Crafted\"><?x </VeskEngineState>",
          false },
        { "processing instructions before and after the root", "<?x?><VeskEngineState presetName=\"Crafted\"/><?y?>",
          true, plain },

        // Comments.
        { "comments before, between and after elements",
          "<!-- a --><VeskEngineState presetName=\"Crafted\"><!-- b --><PARAM id=\"decaySec\" value=\"9\"/><!-- c -->"
          "</VeskEngineState><!-- d -->",
          true },
        { "a comment inside a start tag", "<VeskEngineState presetName=\"Crafted\" <!-- note --> customSclText=\"x\"/>",
          false },
        { "a comment between an attribute's name and its value", "<VeskEngineState presetName=<!-- x -->\"Crafted\"/>",
          false },
        { "a comment inside an attribute value", "<VeskEngineState presetName=\"<!-- x -->\"/>", false },
        { "an unterminated comment", "<VeskEngineState presetName=\"Crafted\"><!-- </VeskEngineState>", false },
        { "a comment holding two hyphens", "<VeskEngineState presetName=\"Crafted\"><!-- a -- b --></VeskEngineState>",
          false },

        // Nesting.
        { "64 levels, quotes intact", nested (64, "<a b=\"1\">"), true },
        { "65 levels, quotes intact", nested (65, "<a b=\"1\">"), false },
        { "1000 levels, quotes intact", nested (1000, "<a b=\"1\">"), false },
        { "30000 levels, quotes intact", nested (30000, "<a b=\"1\">"), false },
        { "30000 levels after one dropped closing quote",
          "<VeskEngineState><PARAM id=\"decaySec\" value=\"0.0/>" + repeated ("<a b=\"1\">", 30000)
              + repeated ("</a>", 30000) + "</VeskEngineState>",
          false },
        { "30000 levels, double quotes inside single-quoted values", nested (30000, "<a b='\"' c=\"'\">"), false },
        { "30000 levels, quotes mixed up", nested (30000, "<a b='1\">"), false },

        // Encoding.
        { "a UTF-8 lead byte right before the terminator", withParam + "\xc3", false },
        { "the lead byte 0xFF right before the terminator", withParam + "\xff", false },
        { "a lead byte at the end of an element's content",
          "<VeskEngineState presetName=\"Crafted\"><PARAM/>\xf0", false },
        { "a lead byte before a NUL inside the text", withParam + "\xe2" + std::string (1, '\0') + "<x/>", false },
        { "invalid UTF-8 in an attribute", "<VeskEngineState presetName=\"Cr\xc3\x28" "fted\"/>", false },
        { "an overlong form in an attribute", "<VeskEngineState presetName=\"Cr\xc0\xaf" "fted\"/>", false },
        { "a surrogate in UTF-8", "<VeskEngineState presetName=\"Cr\xed\xa0\x80" "fted\"/>", false },
        { "Latin-1 text", "<VeskEngineState presetName=\"Gl\xe4nzend\"/>", false },
        { "UTF-16 with a byte order mark", std::string ("\xff\xfe<\0V\0", 6), false },
        { "a UTF-8 byte order mark and a declaration",
          "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><VeskEngineState presetName=\"Crafted\"/>", true,
          plain },
        { "another encoding declared, read as UTF-8",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><VeskEngineState presetName=\"Gl\xc3\xa4nzend\"/>", true },
        { "characters beyond ASCII as they stand and as references",
          "<VeskEngineState presetName=\"Gl&#228;nzend \xe2\x80\x94 \xf0\x9f\x94\x94\"/>", true },
        { "a raw control character in an attribute", "<VeskEngineState presetName=\"Cr\x01" "fted\"/>", false },

        // References.
        { "every reference the writer uses",
          "<VeskEngineState presetName=\"a&amp;b&lt;c&gt;d&quot;e&apos;f&#10;g&#13;h&#9;i&#228;&#xE4;\"/>", true },
        { "references to control characters and noncharacters, which the writer makes",
          "<VeskEngineState presetName=\"Crafted\" customSclText=\"! a.scl&#10;&#12;A&#26;&#1;&#31;&#xFFFE;&#65535;"
          "&#55296;&#xFDD0;\xef\xb7\x90&#x1FDD0;\"/>",
          true },
        { "a reference to U+0000", "<VeskEngineState presetName=\"Cr&#0;fted\"/>", false },
        { "a reference beyond U+10FFFF", "<VeskEngineState presetName=\"Cr&#x110000;fted\"/>", false },
        { "a named entity that XML does not define", "<VeskEngineState presetName=\"Cr&nbsp;fted\"/>", false },
        { "a predefined entity in capitals", "<VeskEngineState presetName=\"A &AMP; B\"/>", false },
        { "a reference without its semicolon", "<VeskEngineState presetName=\"A&#10 B\"/>", false },
        { "an ampersand standing alone", "<VeskEngineState presetName=\"A & B\"/>", false },

        // Document type declarations and entities.
        { "a document type declaration", "<!DOCTYPE VeskEngineState><VeskEngineState presetName=\"Crafted\"/>", false },
        { "a billion laughs", billionLaughs(), false },
        { "an external entity",
          "<!DOCTYPE VeskEngineState [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
          "<VeskEngineState presetName=\"&e;\"/>",
          false },
        { "a parameter entity", "<!DOCTYPE VeskEngineState [<!ENTITY % p \"\">%p;]><VeskEngineState/>", false },

        // Truncation.
        { "a saved state cut in half", saved.substr (0, saved.size() / 2), false },
        { "a saved state cut inside the root's start tag", saved.substr (0, rootTagEnd), false },
        { "a saved state cut before the root's end tag", saved.substr (0, rootEnd), false },
        { "only a declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false },
        { "only white space", " \r\n\t ", false },
        { "nothing", "", false },

        // Other markup.
        { "an end tag that does not match",
          "<VeskEngineState presetName=\"Crafted\"><PARAM id=\"decaySec\" value=\"9\"></VeskEngineState>", false },
        { "an attribute twice", "<VeskEngineState presetName=\"first\" presetName=\"second\"/>", false },
        { "an attribute without quotes", "<VeskEngineState presetName=Crafted/>", false },
        { "another root tag", "<AnotherSynthState presetName=\"Crafted\"/>", false },
        { "the root tag in other letter case", "<VESKENGINESTATE presetName=\"Crafted\"/>", true },
        { "single-quoted values holding double quotes", "<VeskEngineState presetName='say \"hi\"'/>", true },
        { "text and CDATA inside elements",
          "<VeskEngineState presetName=\"Crafted\"><![CDATA[<x>]]>text<PARAM id=\"decaySec\" value=\"9\">t</PARAM>"
          "</VeskEngineState>",
          true, withParam },
        { "line breaks and tabs as they stand in a value, which XML reads as spaces",
          "<VeskEngineState presetName=\"a\r\nb\tc\"/>", true, "<VeskEngineState presetName=\"a b c\"/>" },
        { "bytes after the root", plain + "<<garbage & ]]>", true, plain },
        { "a NUL after the root, then anything", plain + std::string (1, '\0') + "\xff\xfe<", true, plain },

        // States of this and older versions.
        { "a state of this version", saved, true },
        { "a 2.7.4 project with a quiet body: no schema, no custom data, no low body",
          "<VeskEngineState><PARAM id=\"bodyAir\" value=\"0.05\"/><PARAM id=\"shellMix\" value=\"0.08\"/>"
          "<PARAM id=\"decaySec\" value=\"9\"/></VeskEngineState>",
          true },
        { "a 2.7.4 project with a normal body",
          "<VeskEngineState><PARAM id=\"bodyAir\" value=\"0.3\"/><PARAM id=\"shellMix\" value=\"0.5\"/></VeskEngineState>",
          true },
    };
}

} // namespace vesktest
