#pragma once

#include "update/UpdateFileOps.h"

namespace vesk
{

// Unpacks a release .zip. The whole archive is checked before the first byte is written, and
// refused whole when an entry could land outside the folder, is a link, or when it holds too
// many entries or bytes; entries become plain files and folders only.
class ReleaseArchive
{
public:
    static constexpr int maxEntries = 10000;
    static constexpr juce::int64 maxUnpackedBytes = juce::int64 (1) << 30;

    // An entry name that stays inside the folder it is unpacked into.
    static bool isEntryNameSafe (const juce::String& name);

    // Unpacks into an existing, empty folder. False when the archive has no entries, is refused,
    // does not unpack to exactly the sizes it declares, a write fails, beforeEntry (asked before
    // each entry, when given) answers false or a stop is asked.
    static bool unpack (const juce::File& archive, const juce::File& destination, const StopCheck& shouldStop,
                        const std::function<bool()>& beforeEntry = nullptr);
};

} // namespace vesk
