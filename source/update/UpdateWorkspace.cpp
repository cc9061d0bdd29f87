/*
 * Prepares the private update folder for one job and empties it again when the job ends. The
 * constructor clears leftovers first, then makes two of the three sub-folders, and records the
 * folder last, so that readiness, the paths and the destructor's clean-up all hang on that one
 * field.
 */
#include "update/UpdateWorkspace.h"

#include "update/FolderHandle.h"
#include "update/UpdateFileOps.h"

#include <sys/stat.h>

namespace vesk
{

namespace
{
constexpr const char* partialName = "partial";
constexpr const char* verifiedName = "verified";
constexpr const char* unpackedName = "unpacked";
} // namespace

UpdateWorkspace::UpdateWorkspace (const juce::File& updateFolder)
{
    const auto prepared = prepareUpdateFolder (updateFolder);
    if (prepared == juce::File())
        return;
    removeLeftovers (prepared);
    for (const auto* name : { partialName, verifiedName })
        if (::mkdir (prepared.getChildFile (name).getFullPathName().toRawUTF8(), 0700) != 0)
            return;
    // Reached only after both mkdir calls succeed. An early return leaves the field empty, so
    // isReady() is false and the destructor removes nothing.
    folder = prepared;
}

UpdateWorkspace::~UpdateWorkspace()
{
    if (isReady())
        removeLeftovers (folder);
}

juce::File UpdateWorkspace::partFile (const juce::String& fileName) const
{
    return folder.getChildFile (partialName).getChildFile (fileName + ".part");
}

juce::File UpdateWorkspace::verifiedFile (const juce::String& fileName) const
{
    return folder.getChildFile (verifiedName).getChildFile (fileName);
}

// Gives a path only; the constructor does not create this sub-folder.
juce::File UpdateWorkspace::unpackedFolder() const
{
    return folder.getChildFile (unpackedName);
}

bool UpdateWorkspace::hasLeftovers (const juce::File& updateFolder)
{
    return isPrivateFolder (updateFolder) && ! FolderHandle::open (updateFolder).names().isEmpty();
}

void UpdateWorkspace::removeLeftovers (const juce::File& updateFolder)
{
    if (! isPrivateFolder (updateFolder))
        return;
    const auto handle = FolderHandle::open (updateFolder);
    for (const auto& name : handle.names())
        handle.removeTree (name);
}

} // namespace vesk
