/*
 * Scans the root start tag of a state XML text by hand and cuts out the values of three tuning
 * attributes. The scan goes name, equals sign, quoted value, with skipSpace between the pieces,
 * and ends at the first piece that does not fit. Text between the cuts is copied as raw bytes,
 * still encoded; only a value that is cut gets decoded, and only at its first occurrence. With
 * nothing cut, the same string goes back.
 */
#include "presets/TuningTextAttributes.h"

#include "tuning/TuningFileText.h"

#include <cstring>
#include <string>

namespace vesk
{

namespace
{
using Cursor = juce::String::CharPointerType;

// The index into this table also indexes the seen flags in withoutTuningTexts. Its length, the
// size of seen and the loop bound in tuningTextIndex must stay equal.
constexpr const char* tuningTextNames[] = { "customSclText", "customKbmText", "customTunText" };

// The framework's parser skips white space, comments and processing instructions between
// pieces of markup, inside a start tag as well. False at the end of the text.
bool skipSpace (Cursor& p)
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();
        if (p.isEmpty())
            return false;
        if (*p != '<')
            return true;

        // Each test stops at the first mismatch, so a text that ends after "<" or "<!" is not read
        // beyond its NUL.
        const bool comment = p[1] == '!' && p[2] == '-' && p[3] == '-';
        if (! comment && p[1] != '?')
            return true;
        // The opening is stepped over before the search, so "<!-->" does not close itself.
        p += comment ? 4 : 2;
        const auto close = comment ? juce::CharPointer_ASCII ("-->") : juce::CharPointer_ASCII ("?>");
        const int at = p.indexOf (close);
        if (at < 0)
            return false;
        // indexOf counts characters and the pointer also moves by characters, so a comment with
        // multi-byte characters is skipped correctly.
        p += at + (int) close.length();
    }
}

bool isNameChar (juce::juce_wchar c) noexcept
{
    if (c < 160)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == ':' || c == '.';
    return juce::CharacterFunctions::isLetterOrDigit (c);
}

Cursor endOfName (Cursor p) noexcept
{
    // NUL is no name character, which ends the loop at the end of the text.
    while (isNameChar (*p))
        ++p;
    return p;
}

int tuningTextIndex (const char* start, const char* end) noexcept
{
    const auto length = (size_t) (end - start);
    for (int i = 0; i < 3; ++i)
        if (std::strlen (tuningTextNames[i]) == length && std::memcmp (tuningTextNames[i], start, length) == 0)
            return i;
    return -1;
}

void appendCodePoint (std::string& out, juce::int64 code)
{
    // "&#0;" adds nothing, so no reference can put a NUL into the decoded value.
    if (code == 0)
        return;
    // Surrogates and codes beyond Unicode have no valid UTF-8 form and become U+FFFD.
    if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        code = 0xfffd;
    char bytes[8] {};
    juce::CharPointer_UTF8 writer (bytes);
    writer.write ((juce::juce_wchar) code);
    out.append (bytes, (size_t) (writer.getAddress() - bytes));
}

bool startsWithIgnoringCase (const char* s, const char* end, const char* word) noexcept
{
    const auto length = std::strlen (word);
    return (size_t) (end - s) >= length && juce::CharacterFunctions::compareIgnoreCaseUpTo (
                                               juce::CharPointer_ASCII (s), juce::CharPointer_ASCII (word), (int) length)
                                               == 0;
}

// Reads the reference after an ampersand; returns where reading goes on. A reference that is
// none of the five named ones and no complete numeric one stands as written.
const char* readReference (const char* s, const char* end, std::string& out)
{
    // The semicolon is part of each name, so "&amp" without one is not taken as a reference.
    static constexpr struct
    {
        const char* text;
        char character;
    } named[] = { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' } };
    for (const auto& n : named)
        if (startsWithIgnoringCase (s, end, n.text))
        {
            out += n.character;
            return s + std::strlen (n.text);
        }

    if (s < end && *s == '#')
    {
        const bool hex = s + 1 < end && (s[1] == 'x' || s[1] == 'X');
        const char* p = s + (hex ? 2 : 1);
        juce::int64 code = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p, ++digits)
        {
            const int d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                              : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            // Breaking off here leaves p short of the semicolon, so an overlong number is refused
            // below. Twelve decimal digits still fit the 64-bit code.
            if (d < 0 || digits >= (hex ? 8 : 12))
                break;
            code = code * (hex ? 16 : 10) + d;
        }
        if (digits > 0 && p < end && *p == ';')
        {
            appendCodePoint (out, code);
            return p + 1;
        }
    }

    out += '&';
    return s;
}

// Decodes a raw attribute value; false as soon as the result would pass maxBytes.
bool decodeValue (const char* s, const char* end, std::string& out, size_t maxBytes)
{
    out.clear();
    // Decoding never lengthens a text: a reference takes at least four bytes and no code point
    // needs more than four.
    out.reserve (std::min ((size_t) (end - s), maxBytes + 1));
    while (s < end)
    {
        if (*s == '&')
        {
            s = readReference (s + 1, end, out);
        }
        else
        {
            const auto* amp = static_cast<const char*> (std::memchr (s, '&', (size_t) (end - s)));
            const char* stop = amp != nullptr ? amp : end;
            out.append (s, (size_t) (stop - s));
            s = stop;
        }
        if (out.size() > maxBytes)
            return false;
    }
    return true;
}
} // namespace

juce::String withoutTuningTexts (const juce::String& xmlText, std::vector<TuningTextAttribute>& taken)
{
    taken.clear();
    const char* const base = xmlText.toRawUTF8();
    auto p = xmlText.getCharPointer();

    // The root start tag, read as the parser reads it.
    if (! skipSpace (p) || *p != '<')
        return xmlText;
    ++p;
    if (! isNameChar (*p) && ! skipSpace (p))
        return xmlText;
    if (endOfName (p) == p)
        return xmlText;
    p = endOfName (p);

    // rest holds everything before copiedUpTo, less the values cut so far.
    std::string rest;
    const char* copiedUpTo = base;
    bool seen[3] {};
    std::string decoded;

    for (;;)
    {
        if (! skipSpace (p) || ! isNameChar (*p))
            break;
        const char* nameStart = p.getAddress();
        p = endOfName (p);
        const char* nameEnd = p.getAddress();
        if (! skipSpace (p) || *p != '=')
            break;
        ++p;
        if (! skipSpace (p) || (*p != '"' && *p != '\''))
            break;
        const char quote = (char) *p;
        const char* valueStart = p.getAddress() + 1;
        // Only the same kind of quote closes the value, so a double-quoted one may hold
        // apostrophes.
        const auto* close = static_cast<const char*> (std::strchr (valueStart, quote));
        if (close == nullptr)
            break;
        p = Cursor (close + 1);

        const int which = tuningTextIndex (nameStart, nameEnd);
        if (which < 0)
            continue;
        // A repeated attribute is emptied too but not given, even if the first one was empty or
        // too long.
        if (! seen[which])
        {
            seen[which] = true;
            if (decodeValue (valueStart, close, decoded, (size_t) maxTuningTextBytes) && ! decoded.empty())
                taken.push_back ({ tuningTextNames[which], juce::String::fromUTF8 (decoded.data(), (int) decoded.size()) });
        }
        if (rest.empty())
            rest.reserve (std::strlen (base));
        // Copies through the opening quote and resumes at the closing one, so customSclText="abc"
        // becomes customSclText="".
        rest.append (copiedUpTo, (size_t) (valueStart - copiedUpTo));
        copiedUpTo = close;
    }

    if (copiedUpTo == base)
        return xmlText;
    rest.append (copiedUpTo);
    return juce::String::fromUTF8 (rest.data(), (int) rest.size());
}

} // namespace vesk
