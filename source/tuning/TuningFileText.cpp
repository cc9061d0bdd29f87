#include "tuning/TuningFileText.h"

#include <sys/stat.h>

namespace vesk
{

bool readTuningFileText (const juce::File& file, juce::String& text)
{
    // A FIFO or device would block or never end, so only regular files are opened.
    struct stat info {};
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
        || (std::int64_t) info.st_size > maxTuningTextBytes)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // One byte more than allowed tells a file that grew since the check.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) maxTuningTextBytes + 1);
    if ((std::int64_t) data.getSize() > maxTuningTextBytes)
        return false;

    // The framework reads one byte past a text that is nothing but a UTF-8 byte-order mark.
    const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
    if (data.getSize() == 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        text = {};
        return true;
    }

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    // A Latin-1 file grows as UTF-8; one that would then pass the limit would not survive a restore.
    return (std::int64_t) text.getNumBytesAsUTF8() <= maxTuningTextBytes;
}

bool isUsableTuningText (const juce::String& text)
{
    return text.isNotEmpty() && (std::int64_t) text.getNumBytesAsUTF8() <= maxTuningTextBytes;
}

std::string usableTuningText (const juce::String& text)
{
    return isUsableTuningText (text) ? text.toStdString() : std::string();
}

} // namespace vesk
