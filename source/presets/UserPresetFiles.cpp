/*
 * Turns a typed name into a file name, writes a state tree under it into the user's preset folder,
 * and reads preset files back as XML. Writing reports failure as an empty File and reading as a
 * null pointer. Reading checks kind and size before the file is opened and leaves the checks on
 * the XML itself to readStateXml.
 */
#include "presets/UserPresetFiles.h"

#include "presets/LiveParameterValues.h"
#include "presets/StateProperties.h"
#include "presets/StateXmlReader.h"

#include <sys/stat.h>

namespace vesk
{

namespace
{
constexpr int maxNameBytes = 200;

bool isControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

bool isDroppedAtStart (juce::juce_wchar c) noexcept
{
    return c == '.' || juce::CharacterFunctions::isWhitespace (c);
}

// The longest prefix of at most maxNameBytes UTF-8 bytes that ends on a character boundary.
juce::String cutToBytes (const juce::String& s)
{
    juce::String out;
    size_t bytes = 0;
    for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (c);
        // Tested before the character is added: with 199 bytes kept, a two-byte character would
        // make 201, so the result stays at 199.
        if (bytes > (size_t) maxNameBytes)
            break;
        out += juce::String::charToString (c);
    }
    return out;
}

bool isRegularFileWithin (const juce::File& file, juce::int64 maxBytes)
{
    struct stat info {};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxBytes;
}
} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Orvan Studio")
        .getChildFile ("Orvan Vesk")
        .getChildFile ("Presets");
}

juce::String safePresetName (const juce::String& typedName)
{
    const auto legal = juce::File::createLegalFileName (typedName.trim());
    juce::String kept;
    for (auto p = legal.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isControlCharacter (*p))
            kept += juce::String::charToString (*p);

    // Control characters have to be gone by now, or a dot behind one would not count as leading.
    auto start = kept.getCharPointer();
    while (! start.isEmpty() && isDroppedAtStart (*start))
        ++start;

    // Trimmed after the cut, because the cut may fall just behind a space.
    const auto name = cutToBytes (juce::String (start)).trimEnd();
    return name.isEmpty() ? juce::String ("Untitled") : name;
}

juce::File writeUserPresetTree (const juce::String& name, juce::ValueTree tree)
{
    const auto folder = userPresetFolder();
    if (folder.exists() && ! folder.isDirectory())
        return {};
    if (! folder.exists() && ! folder.createDirectory())
        return {};

    const auto fileName = safePresetName (name);
    // Joined by hand: getChildFile would take a name that starts with "~" for a home folder.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName
                           + userPresetExtension);

    // A ValueTree passed by value still refers to the same data, so both properties also appear in
    // the caller's tree. The name stored is the safe form, equal to the file name without its
    // extension.
    tree.setProperty ("presetName", fileName, nullptr);
    tree.setProperty ("schemaVersion", stateSchemaVersion, nullptr);
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return {};

    // The framework writes a temporary file and moves it over the old one only on success.
    return xml->writeTo (file) ? file : juce::File();
}

juce::File writeUserPresetFile (const juce::String& name, juce::AudioProcessorValueTreeState& state)
{
    return writeUserPresetTree (name, copyWithLiveValues (state));
}

std::unique_ptr<juce::XmlElement> readUserPresetXml (const juce::File& file)
{
    // A FIFO or device would block or never end; a huge file is no preset.
    if (! isRegularFileWithin (file, maxUserPresetBytes))
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::MemoryBlock data;
    // Asks for one byte more than allowed, so a file that grew since the size check is refused
    // instead of being read cut short.
    in.readIntoMemoryBlock (data, (ssize_t) maxUserPresetBytes + 1);
    if ((juce::int64) data.getSize() > maxUserPresetBytes)
        return {};

    return readStateXml (static_cast<const char*> (data.getData()), data.getSize());
}

} // namespace vesk
