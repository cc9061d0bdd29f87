#include "update/BundleInstaller.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vesk
{

namespace
{
constexpr const char* resourcesName = "Resources";
constexpr const char* stagedResourcesName = ".Resources.new";
constexpr const char* oldResourcesName = ".Resources.old";
constexpr size_t copyChunkBytes = 65536;

constexpr const char* noFolderText = "No write permission to VST3 folder. Saved to Downloads.";
constexpr const char* noReplaceText = "No write permission to replace VST3. Saved to Downloads.";
constexpr const char* copyFailedText = "Could not copy updated VST3 into bundle. Saved to Downloads.";

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    // Closes now; false when the close reports an error.
    bool close()
    {
        const int result = ::close (fd);
        fd = -1;
        return result == 0;
    }
};

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto n = ::write (fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t) n;
    }
    return true;
}

// Copies one open file into another; beforeChunk (when given) is asked before each chunk is
// written, and false fails the copy.
bool copyAll (int in, int out, const std::function<bool()>& beforeChunk)
{
    std::vector<char> buffer (copyChunkBytes);
    for (;;)
    {
        const auto got = ::read (in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if ((beforeChunk != nullptr && ! beforeChunk()) || ! writeAll (out, buffer.data(), (size_t) got))
            return false;
    }
}

bool exists (const FolderHandle& folder, const juce::String& name)
{
    return folder.kindOf (name) != FolderHandle::Kind::Missing;
}

bool isCompleteBinary (const FolderHandle& folder, const juce::String& name)
{
    Descriptor d { folder.openForReading (name) };
    return d.fd >= 0 && isElfX86_64SharedObject (d.fd);
}

bool isPresent (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

BundleInstaller::Result failure (const juce::String& text)
{
    return { BundleInstaller::Outcome::Failed, text };
}
} // namespace

struct BundleInstaller::Bundle
{
    FolderHandle contents, binaries;
};

BundleInstaller::BundleInstaller (const juce::File& targetIn, UpdateStepHook hookIn, StopCheck shouldStopIn)
    : target (targetIn),
      binaryName (targetIn.getFileName()),
      backupName (targetIn.getFileName() + ".old"),
      stagedName ("." + targetIn.getFileName() + ".new"),
      hook (std::move (hookIn)),
      shouldStop (std::move (shouldStopIn))
{
}

bool BundleInstaller::step (UpdateStep s) const
{
    return hook == nullptr || hook (s);
}

bool BundleInstaller::stopped()
{
    if (! stopSeen && shouldStop != nullptr && shouldStop())
        stopSeen = true;
    return stopSeen;
}

BundleInstaller::Opening BundleInstaller::openBundle (Bundle& bundle, bool create) const
{
    const auto binaryFolder = target.getParentDirectory();
    const auto contentsFolder = binaryFolder.getParentDirectory();
    const auto bundleFolder = contentsFolder.getParentDirectory();
    if (create)
        bundleFolder.getParentDirectory().createDirectory();

    // Above the bundle the path is the user's own and may hold links; inside it none is followed.
    auto openLevel = [create] (const FolderHandle& parent, const juce::String& name, FolderHandle& into)
    {
        auto kind = parent.kindOf (name);
        if (kind == FolderHandle::Kind::Missing && create && parent.makeFolder (name))
            kind = parent.kindOf (name);
        if (kind == FolderHandle::Kind::Missing)
            return Opening::Missing;
        if (kind == FolderHandle::Kind::Link)
            return Opening::Link;
        into = parent.child (name);
        return into.isOpen() ? Opening::Ready : Opening::Blocked;
    };

    const auto above = FolderHandle::open (bundleFolder.getParentDirectory());
    if (! above.isOpen())
        return Opening::Missing;
    FolderHandle bundleRoot;
    auto opening = openLevel (above, bundleFolder.getFileName(), bundleRoot);
    if (opening == Opening::Ready)
        opening = openLevel (bundleRoot, contentsFolder.getFileName(), bundle.contents);
    if (opening == Opening::Ready)
        opening = openLevel (bundle.contents, binaryFolder.getFileName(), bundle.binaries);
    return opening;
}

bool BundleInstaller::hasLeftovers() const
{
    const auto binaryFolder = target.getParentDirectory();
    const auto contents = binaryFolder.getParentDirectory();
    return isPresent (binaryFolder.getChildFile (backupName)) || isPresent (binaryFolder.getChildFile (stagedName))
           || isPresent (contents.getChildFile (stagedResourcesName)) || isPresent (contents.getChildFile (oldResourcesName));
}

void BundleInstaller::recover()
{
    Bundle bundle;
    if (openBundle (bundle, false) == Opening::Ready)
        recoverIn (bundle);
}

void BundleInstaller::recoverIn (const Bundle& b)
{
    const auto& binaries = b.binaries;
    const auto& contents = b.contents;
    const bool hasBackup = binaries.kindOf (backupName) == FolderHandle::Kind::File;
    bool forward = ! exists (binaries, stagedName);

    // The binary: an unfinished installation goes back to the backup, and so does a binary that
    // is missing or incomplete (as an interrupted copy of an older version leaves it).
    if (hasBackup && (! forward || ! isCompleteBinary (binaries, binaryName)) && isCompleteBinary (binaries, backupName)
        && step (UpdateStep::RestoreBackup) && binaries.rename (backupName, binaryName))
    {
        binaries.sync();
        forward = false;
    }
    if (! isCompleteBinary (binaries, binaryName))
        forward = false;

    // The resources follow the binary.
    if (forward)
    {
        if (exists (contents, stagedResourcesName) && ! placeResources (b))
            return;
        contents.removeTree (oldResourcesName);
    }
    else
    {
        contents.removeTree (stagedResourcesName);
        if (exists (contents, oldResourcesName))
        {
            if (! step (UpdateStep::RestoreResources) || ! contents.removeTree (resourcesName)
                || ! contents.rename (oldResourcesName, resourcesName))
                return; // the staged binary stays as the mark of an unfinished installation
        }
    }
    contents.sync();

    // The mark goes last, once the resources are settled.
    binaries.removeFile (stagedName);
    if (binaries.kindOf (backupName) == FolderHandle::Kind::File && isCompleteBinary (binaries, binaryName))
        binaries.removeFile (backupName);
    binaries.sync();
}

bool BundleInstaller::stageBinary (const Bundle& b, const juce::File& newBinary)
{
    Descriptor in { ::open (newBinary.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) };
    if (in.fd < 0)
        return false;
    // Executable, as far as the user's umask allows.
    Descriptor out { b.binaries.createFile (stagedName, 0777) };
    if (out.fd < 0)
        return false;
    return copyAll (in.fd, out.fd, [this] { return ! stopped() && step (UpdateStep::CopyBinary); })
           && step (UpdateStep::SyncBinary) && ::fsync (out.fd) == 0 && out.close()
           && isCompleteBinary (b.binaries, stagedName);
}

bool BundleInstaller::makeBackup (const Bundle& b)
{
    if (exists (b.binaries, backupName) || ! step (UpdateStep::MakeBackup))
        return false;
    if (! b.binaries.link (binaryName, backupName))
    {
        // A file system without hard links: a flushed copy.
        Descriptor in { b.binaries.openForReading (binaryName) };
        Descriptor out { in.fd >= 0 ? b.binaries.createFile (backupName, 0777) : -1 };
        if (out.fd < 0)
            return false;
        if (! copyAll (in.fd, out.fd, nullptr) || ::fsync (out.fd) != 0 || ! out.close())
        {
            b.binaries.removeFile (backupName);
            return false;
        }
    }
    return b.binaries.sync();
}

bool BundleInstaller::copyTree (const FolderHandle& from, const FolderHandle& to)
{
    for (const auto& name : from.names())
    {
        if (stopped())
            return false;
        const auto kind = from.kindOf (name);
        if (kind == FolderHandle::Kind::Folder)
        {
            if (! to.makeFolder (name))
                return false;
            const auto source = from.child (name);
            const auto destination = to.child (name);
            if (! source.isOpen() || ! destination.isOpen() || ! copyTree (source, destination))
                return false;
        }
        else if (kind == FolderHandle::Kind::File)
        {
            if (! step (UpdateStep::CopyResources))
                return false;
            Descriptor in { from.openForReading (name) };
            Descriptor out { to.createFile (name, 0666) };
            if (in.fd < 0 || out.fd < 0 || ! copyAll (in.fd, out.fd, nullptr) || ::fsync (out.fd) != 0 || ! out.close())
                return false;
        }
        // The unpacked release holds no links; anything else is not copied.
    }
    return to.sync();
}

bool BundleInstaller::stageResources (const Bundle& b, const juce::File& newResources)
{
    const auto source = FolderHandle::open (newResources);
    if (! source.isOpen() || ! b.contents.makeFolder (stagedResourcesName))
        return false;
    const auto staged = b.contents.child (stagedResourcesName);
    return staged.isOpen() && copyTree (source, staged) && b.contents.sync();
}

bool BundleInstaller::placeResources (const Bundle& b)
{
    const auto& contents = b.contents;
    const bool hadOld = exists (contents, resourcesName);
    if (hadOld && (! step (UpdateStep::MoveOldResources) || ! contents.rename (resourcesName, oldResourcesName)))
        return false;
    if (! step (UpdateStep::PlaceResources) || ! contents.rename (stagedResourcesName, resourcesName))
    {
        if (hadOld)
            contents.rename (oldResourcesName, resourcesName);
        contents.sync();
        return false;
    }
    contents.sync();
    return true;
}

BundleInstaller::Result BundleInstaller::install (const juce::File& newBinary, const juce::File& newResources)
{
    Bundle b;
    switch (openBundle (b, true))
    {
        case Opening::Ready:   break;
        case Opening::Link:    return failure (linkRefusedText);
        case Opening::Missing:
        case Opening::Blocked: return failure (noFolderText);
    }
    recoverIn (b);

    const bool withResources = newResources != juce::File();
    const auto kind = b.binaries.kindOf (binaryName);
    if (kind == FolderHandle::Kind::Link || (withResources && b.contents.kindOf (resourcesName) == FolderHandle::Kind::Link))
        return failure (linkRefusedText);
    if (kind != FolderHandle::Kind::File && kind != FolderHandle::Kind::Missing)
        return failure (noReplaceText);
    // What recovery could not clear (or a folder the user keeps under the backup's name) stays.
    if (exists (b.binaries, stagedName) || exists (b.contents, stagedResourcesName) || exists (b.contents, oldResourcesName))
        return failure (copyFailedText);
    const bool hasOld = kind == FolderHandle::Kind::File;

    // 1. The backup.
    if (hasOld && ! makeBackup (b))
        return failure (noReplaceText);

    // Back to the old release before anything is in place: the staged resources go before the
    // staged binary, which marks the installation unfinished until then.
    auto undo = [&]
    {
        b.contents.removeTree (stagedResourcesName);
        b.contents.sync();
        b.binaries.removeFile (stagedName);
        if (hasOld)
            b.binaries.removeFile (backupName);
        b.binaries.sync();
    };

    // 2. and 3. The new binary and resources beside the old ones.
    if (! stageBinary (b, newBinary) || (withResources && ! stageResources (b, newResources)))
    {
        undo();
        if (stopSeen)
            return { Outcome::Stopped, {} };
        return failure (copyFailedText);
    }

    // 4. The new binary in place.
    if (! step (UpdateStep::ReplaceBinary) || ! b.binaries.rename (stagedName, binaryName))
    {
        undo();
        return failure (copyFailedText);
    }
    b.binaries.sync();

    // 5. Its resources.
    if (withResources && ! placeResources (b))
    {
        // The binary goes back as well. The staged name marks the installation unfinished again
        // first, so that a crash on the way back also ends in the old release.
        if (hasOld)
        {
            b.binaries.link (backupName, stagedName);
            b.binaries.sync();
            if (! b.binaries.rename (backupName, binaryName))
                return failure (copyFailedText); // the next start takes it back from the backup
        }
        else
        {
            b.binaries.removeFile (binaryName);
        }
        b.binaries.sync();
        undo();
        return failure (copyFailedText);
    }

    // 6. What is left of the old release; a remainder is removed at the next start.
    if (step (UpdateStep::RemoveOldResources))
    {
        b.contents.removeTree (oldResourcesName);
        b.contents.sync();
    }
    if (hasOld && step (UpdateStep::RemoveBackup))
    {
        b.binaries.removeFile (backupName);
        b.binaries.sync();
    }
    return { Outcome::Installed, {} };
}

} // namespace vesk
