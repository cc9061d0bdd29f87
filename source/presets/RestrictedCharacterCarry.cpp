#include "presets/RestrictedCharacterCarry.h"

#include <cstdint>
#include <cstring>

namespace vesk
{

namespace
{
constexpr std::uint32_t marker = 0xfdd0;
constexpr const char* markerUtf8 = "\xef\xb7\x90";
constexpr std::uint32_t carryOffset = 0x10000;

bool needsCarrying (std::uint32_t c) noexcept
{
    // A reference to U+0000 stays as written: the parser refuses it, as no text can hold it.
    return (c > 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xd800 && c <= 0xdfff)
        || c == 0xfffe || c == 0xffff || c == marker;
}

int digitValue (char c, bool hex) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character of a numeric reference whose digits start at s (after "&#"), in the forms XML
// allows ("x" in lower case only), and where the reference ends; false for anything else, and for
// a number beyond U+10FFFF, which the parser refuses.
bool readReference (const char* s, const char* end, std::uint32_t& code, const char*& after) noexcept
{
    const bool hex = s < end && *s == 'x';
    if (hex)
        ++s;
    code = 0;
    const char* const digits = s;
    for (; s < end && *s != ';'; ++s)
    {
        const int d = digitValue (*s, hex);
        if (d < 0)
            return false;
        code = code * (hex ? 16u : 10u) + (std::uint32_t) d;
        if (code > 0x10ffff)
            return false;
    }
    if (s == digits || s == end)
        return false;
    after = s + 1;
    return true;
}

// The framework stores every character, a surrogate too, in its plain UTF-8 form.
void appendUtf8 (std::string& out, std::uint32_t c)
{
    char bytes[8] {};
    juce::CharPointer_UTF8 writer (bytes);
    writer.write ((juce::juce_wchar) c);
    out.append (bytes, (std::size_t) (writer.getAddress() - bytes));
}

// As characters, not references: seven bytes for a reference of four or more.
void appendCarried (std::string& out, std::uint32_t c)
{
    out += markerUtf8;
    appendUtf8 (out, c + carryOffset);
}
} // namespace

bool carryRestrictedCharacters (const char* text, std::size_t bytes, std::string& rewritten)
{
    const char* const end = text + bytes;
    const char* copiedUpTo = text;
    bool carried = false;

    for (const char* p = text; p < end; ++p)
    {
        std::uint32_t code = 0;
        const char* after = nullptr;
        if (*p == '&' && end - p > 2 && p[1] == '#')
        {
            if (! readReference (p + 2, end, code, after) || ! needsCarrying (code))
                continue;
        }
        else if (*p == markerUtf8[0] && end - p >= 3 && std::memcmp (p, markerUtf8, 3) == 0)
        {
            code = marker;
            after = p + 3;
        }
        else
        {
            continue;
        }

        if (! carried)
        {
            rewritten.clear();
            // A reference of four bytes becomes seven.
            rewritten.reserve (bytes + bytes / 2 + bytes / 4 + 8);
            carried = true;
        }
        rewritten.append (copiedUpTo, p);
        appendCarried (rewritten, code);
        copiedUpTo = after;
        p = after - 1;
    }

    if (carried)
        rewritten.append (copiedUpTo, end);
    return carried;
}

std::string uncarryCharacters (const char* value, std::size_t bytes)
{
    std::string out;
    out.reserve (bytes);
    const auto* s = reinterpret_cast<const unsigned char*> (value);
    std::size_t i = 0;
    while (i < bytes)
    {
        // The marker, then a character of U+10000..U+1FFFF (four bytes: F0, 90..9F, two more).
        if (bytes - i >= 7 && std::memcmp (s + i, markerUtf8, 3) == 0 && s[i + 3] == 0xf0 && (s[i + 4] & 0xf0) == 0x90)
        {
            // The low four bits of the second byte and the two after it are the character less 0x10000.
            const auto c = ((std::uint32_t) (s[i + 4] & 0x0f) << 12) | ((std::uint32_t) (s[i + 5] & 0x3f) << 6)
                         | (std::uint32_t) (s[i + 6] & 0x3f);
            appendUtf8 (out, c);
            i += 7;
            continue;
        }
        out += (char) s[i++];
    }
    return out;
}

} // namespace vesk
