/*
 * Wraps one directory descriptor and uses the system calls that take it, so names are looked up in
 * the folder that was opened even if its path is renamed or replaced later. open() gives the
 * starting handle and child() steps down a level; each handle owns its descriptor and closes it. A
 * closed handle (fd -1) makes no system calls and reports entries as missing. removeTree()
 * combines kindOf(), child() and the listing to empty a folder from the bottom up.
 */
#include "update/FolderHandle.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vesk
{

namespace
{
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

juce::StringArray entriesOf (int fd)
{
    juce::StringArray names;
    // closedir also closes the descriptor under the stream, so the stream gets a duplicate and the
    // caller's fd stays open. The duplicate shares its read position with fd, hence the rewinddir:
    // without it a second listing would start where the first one ended.
    const int copy = ::dup (fd);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir (copy);
    if (dir == nullptr)
    {
        ::close (copy);
        return names;
    }
    ::rewinddir (dir);
    while (auto* e = ::readdir (dir))
    {
        const juce::String name = juce::String::fromUTF8 (e->d_name);
        if (name != "." && name != "..")
            names.add (name);
    }
    ::closedir (dir);
    return names;
}
} // namespace

FolderHandle::~FolderHandle()
{
    if (fd >= 0)
        ::close (fd);
}

FolderHandle::FolderHandle (FolderHandle&& other) noexcept : fd (other.fd)
{
    // The source must forget the descriptor, or both destructors would close it.
    other.fd = -1;
}

FolderHandle& FolderHandle::operator= (FolderHandle&& other) noexcept
{
    if (this != &other)
    {
        if (fd >= 0)
            ::close (fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

FolderHandle FolderHandle::open (const juce::File& folder)
{
    return FolderHandle (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FolderHandle FolderHandle::child (const juce::String& name) const
{
    if (fd < 0)
        return {};
    return FolderHandle (::openat (fd, name.toRawUTF8(), folderFlags));
}

FolderHandle::Kind FolderHandle::kindOf (const juce::String& name, struct stat* info) const
{
    struct stat own {};
    auto& s = info != nullptr ? *info : own;
    // AT_SYMLINK_NOFOLLOW describes the link itself; without it the S_ISLNK test below could not
    // match.
    if (fd < 0 || ::fstatat (fd, name.toRawUTF8(), &s, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Missing;
    if (S_ISREG (s.st_mode))
        return Kind::File;
    if (S_ISDIR (s.st_mode))
        return Kind::Folder;
    if (S_ISLNK (s.st_mode))
        return Kind::Link;
    return Kind::Other;
}

bool FolderHandle::makeFolder (const juce::String& name) const
{
    return fd >= 0 && ::mkdirat (fd, name.toRawUTF8(), 0777) == 0;
}

bool FolderHandle::rename (const juce::String& from, const juce::String& to) const
{
    return fd >= 0 && ::renameat (fd, from.toRawUTF8(), fd, to.toRawUTF8()) == 0;
}

bool FolderHandle::link (const juce::String& existing, const juce::String& newName) const
{
    // With flags 0, a symbolic link given as existing is itself linked, not its target.
    return fd >= 0 && ::linkat (fd, existing.toRawUTF8(), fd, newName.toRawUTF8(), 0) == 0;
}

bool FolderHandle::removeFile (const juce::String& name) const
{
    // A name that is already gone counts as removed.
    return fd >= 0 && (::unlinkat (fd, name.toRawUTF8(), 0) == 0 || errno == ENOENT);
}

bool FolderHandle::removeTree (const juce::String& name) const
{
    switch (kindOf (name))
    {
        case Kind::Missing: return true;
        case Kind::Folder:  break;
        case Kind::File:
        case Kind::Link:
        case Kind::Other:   return removeFile (name);
    }
    {
        // child() does not open a link, so if the folder was swapped for one after kindOf(), this
        // fails instead of entering it. The block closes the handle before the folder itself is
        // removed; during recursion one descriptor is open per level.
        const auto folder = child (name);
        if (! folder.isOpen())
            return false;
        for (const auto& entry : entriesOf (folder.get()))
            if (! folder.removeTree (entry))
                return false;
    }
    // This removes only an empty folder, so an entry added since the listing makes it fail.
    return ::unlinkat (fd, name.toRawUTF8(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

juce::StringArray FolderHandle::names() const
{
    return fd >= 0 ? entriesOf (fd) : juce::StringArray();
}

bool FolderHandle::sync() const
{
    return fd >= 0 && ::fsync (fd) == 0;
}

int FolderHandle::openForReading (const juce::String& name) const
{
    if (fd < 0)
        return -1;
    return ::openat (fd, name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

int FolderHandle::createFile (const juce::String& name, int mode) const
{
    if (fd < 0)
        return -1;
    return ::openat (fd, name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode_t) mode);
}

} // namespace vesk
