#include "presets/StateXmlReader.h"

#include "presets/RestrictedCharacterCarry.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

namespace vesk
{

namespace
{
// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF, no cut sequence.
bool isValidUtf8 (const char* text, std::size_t bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* const end = p + bytes;
    while (p < end)
    {
        const unsigned lead = *p;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned low = 0x80, high = 0xbf; // the range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
            extra = 2, low = 0xa0;
        else if (lead == 0xed)
            extra = 2, high = 0x9f;
        else if (lead >= 0xe1 && lead <= 0xef)
            extra = 2;
        else if (lead == 0xf0)
            extra = 3, low = 0x90;
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else if (lead == 0xf4)
            extra = 3, high = 0x8f;
        else
            return false;

        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= extra; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

bool isTuningTextName (const char* name) noexcept
{
    return std::strcmp (name, "customSclText") == 0 || std::strcmp (name, "customKbmText") == 0
        || std::strcmp (name, "customTunText") == 0;
}

// Builds the element tree from expat's events, and stops expat at the first thing it refuses and
// at the end of the root element. Neither expat nor this class recurses on nesting: the open
// elements stand on a stack on the heap.
class StateXmlReader
{
public:
    explicit StateXmlReader (bool textCarriesCharacters) : carried (textCarriesCharacters)
    {
        parser = XML_ParserCreate ("UTF-8"); // whatever the declaration says
        if (parser == nullptr)
            return;
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetEntityDeclHandler (parser, entityDeclaration);
    }

    ~StateXmlReader()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::unique_ptr<juce::XmlElement> read (const char* text, std::size_t bytes)
    {
        if (parser == nullptr)
            return {};
        XML_Parse (parser, text, (int) bytes, XML_TRUE);
        // Ending the root stops the parser, which then reports the stop as an error.
        if (refused)
            return {};
        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static void XMLCALL startElement (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<StateXmlReader*> (self)->open (name, attributes);
    }

    static void XMLCALL endElement (void* self, const XML_Char*) { static_cast<StateXmlReader*> (self)->close(); }

    static void XMLCALL startDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<StateXmlReader*> (self)->refuse();
    }

    static void XMLCALL entityDeclaration (void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<StateXmlReader*> (self)->refuse();
    }

    void open (const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;
        if ((int) stack.size() >= maxStateXmlDepth || ++elements > maxStateXmlElements)
            return refuse();
        int count = 0;
        while (attributes[2 * count] != nullptr)
            if (++count > maxStateXmlAttributes)
                return refuse();

        const bool isRoot = stack.empty();
        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (int i = 0; i < count; ++i)
        {
            const char* attributeName = attributes[2 * i];
            const char* raw = attributes[2 * i + 1];
            const auto rawBytes = std::strlen (raw);

            juce::String value;
            std::string moved;
            const char* text = raw;
            auto bytes = rawBytes;
            // Moving the carried characters back shortens a value to no less than a seventh.
            if (carried && rawBytes <= 7 * maxStateAttributeBytes)
            {
                moved = uncarryCharacters (raw, rawBytes);
                text = moved.data();
                bytes = moved.size();
            }
            if (bytes > maxStateAttributeBytes)
            {
                if (! (isRoot && isTuningTextName (attributeName)))
                    return refuse();
            }
            else
            {
                value = juce::String::fromUTF8 (text, (int) bytes);
            }
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributeName)), value);
        }
        stack.push_back ({ std::move (element), {} });
    }

    void close()
    {
        if (refused || stack.empty())
            return;
        auto closed = std::move (stack.back());
        stack.pop_back();
        // Prepended from the last, so that building a long list of children takes linear time.
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (! stack.empty())
        {
            stack.back().children.push_back (std::move (closed.element));
            return;
        }
        // What follows the root is not read, as the framework's own reader never read it.
        root = std::move (closed.element);
        XML_StopParser (parser, XML_FALSE);
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    XML_Parser parser = nullptr;
    const bool carried;
    std::vector<OpenElement> stack;
    std::unique_ptr<juce::XmlElement> root;
    int elements = 0;
    bool refused = false;

    JUCE_DECLARE_NON_COPYABLE (StateXmlReader)
};
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const char* text, std::size_t bytes)
{
    if (text == nullptr)
        return {};
    // The framework's strings end at a NUL, and so did every text that earlier versions read.
    if (const auto* nul = static_cast<const char*> (std::memchr (text, 0, bytes)))
        bytes = (std::size_t) (nul - text);
    if (bytes == 0 || bytes > maxStateTextBytes || ! isValidUtf8 (text, bytes))
        return {};

    std::string rewritten;
    const bool carried = carryRestrictedCharacters (text, bytes, rewritten);
    StateXmlReader reader (carried);
    return carried ? reader.read (rewritten.data(), rewritten.size()) : reader.read (text, bytes);
}

std::unique_ptr<juce::XmlElement> readStateChunkXml (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 xmlChunkMagic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagic)
        return {};
    // A chunk shorter than its length says has been cut short.
    const auto textLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength == 0 || textLength > (juce::uint32) (sizeInBytes - 8))
        return {};
    return readStateXml (static_cast<const char*> (data) + 8, textLength);
}

} // namespace vesk
