#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// The download job's own files in the private update folder, each kind in a sub-folder of its
// own: "partial" for the file being downloaded, "verified" for it once its checksum matched and
// "unpacked" for a release archive's contents, so that no release file name can meet another
// kind of file. Opening it removes whatever an earlier job left (the caller holds the install
// lock); whatever this job leaves is removed when it ends, on every path.
class UpdateWorkspace
{
public:
    explicit UpdateWorkspace (const juce::File& updateFolder);
    ~UpdateWorkspace();

    UpdateWorkspace (const UpdateWorkspace&) = delete;
    UpdateWorkspace& operator= (const UpdateWorkspace&) = delete;

    // False when the update folder is not the user's private folder or cannot be made.
    bool isReady() const noexcept { return folder != juce::File(); }

    juce::File partFile (const juce::String& fileName) const;
    juce::File verifiedFile (const juce::String& fileName) const;
    juce::File unpackedFolder() const;

    // True when the update folder holds anything (a cheap look, no lock needed).
    static bool hasLeftovers (const juce::File& updateFolder);
    // Empties the update folder when it is the user's private folder; links are removed, never
    // followed.
    static void removeLeftovers (const juce::File& updateFolder);

private:
    juce::File folder;
};

} // namespace vesk
