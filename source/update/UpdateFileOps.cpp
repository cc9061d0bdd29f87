#include "update/UpdateFileOps.h"

#include "update/ExclusiveFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace vesk
{

namespace
{
constexpr int maxFreshNameTries = 1000;
constexpr size_t copyChunkBytes = 1 << 20;

juce::String freshCandidate (const juce::String& fileName, int index, bool keepExtension)
{
    if (index == 1)
        return fileName;
    const auto dot = keepExtension ? fileName.lastIndexOfChar ('.') : -1;
    const auto stem = dot > 0 ? fileName.substring (0, dot) : fileName;
    const auto extension = dot > 0 ? fileName.substring (dot) : juce::String();
    return stem + " (" + juce::String (index) + ")" + extension;
}

bool lstatPath (const juce::File& file, struct stat& info)
{
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

bool isPrivateFolder (const juce::File& folder)
{
    struct stat info {};
    return lstatPath (folder, info) && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 07777) == 0700;
}

// Moves without replacing: the rename fails when the target name exists.
int renameNoReplace (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails on an existing name as well.
    if (::link (from, to) != 0)
        return errno;
    ::unlink (from);
    return 0;
}
} // namespace

bool isSafeReleaseFileName (const juce::String& name)
{
    if (name.isEmpty() || name.length() > 128 || name.startsWithChar ('.'))
        return false;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || c == '.' || c == '_' || c == ' ' || c == '+' || c == '-';
        if (! allowed)
            return false;
    }
    return juce::File::createLegalFileName (name) == name;
}

bool isSha256Text (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdefABCDEF");
}

juce::File getUpdateFolderLocation()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("OrvanVeskUpdate");
}

juce::File prepareUpdateFolder()
{
    const auto folder = getUpdateFolderLocation();
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700); // whatever the umask took away
    else if (errno != EEXIST)
        return {};
    return isPrivateFolder (folder) ? folder : juce::File();
}

juce::File findValidUpdateFolder()
{
    const auto folder = getUpdateFolderLocation();
    return isPrivateFolder (folder) ? folder : juce::File();
}

bool isElfX86_64SharedObject (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    unsigned char header[20] {};
    const auto got = ::read (fd, header, sizeof (header));
    ::close (fd);
    if (got != (ssize_t) sizeof (header))
        return false;

    const bool magic = header[0] == 0x7f && header[1] == 'E' && header[2] == 'L' && header[3] == 'F';
    const bool class64 = header[4] == 2;  // ELFCLASS64
    const bool little = header[5] == 1;   // ELFDATA2LSB
    const bool version = header[6] == 1;  // EV_CURRENT
    const int type = header[16] | (header[17] << 8);
    const int machine = header[18] | (header[19] << 8);
    return magic && class64 && little && version && type == 3 /* ET_DYN */ && machine == 62 /* EM_X86_64 */;
}

CopyResult copyToNewFile (const juce::File& source, const juce::File& target, const StopCheck& shouldStop, int mode)
{
    const int in = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return CopyResult::Failed;
    struct stat info {};
    if (::fstat (in, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (in);
        return CopyResult::Failed;
    }

    ExclusiveFileWriter out (target, mode);
    if (! out.isOpen())
    {
        ::close (in);
        return out.getOpenError() == EEXIST ? CopyResult::NameTaken : CopyResult::Failed;
    }

    std::vector<char> buffer (copyChunkBytes);
    bool ok = true;
    for (;;)
    {
        if (shouldStop != nullptr && shouldStop())
        {
            ok = false;
            break;
        }
        const auto got = ::read (in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        if (! out.write (buffer.data(), (size_t) got))
        {
            ok = false;
            break;
        }
    }
    ::close (in);
    if (! out.finish() || ! ok)
    {
        ::unlink (target.getFullPathName().toRawUTF8());
        return CopyResult::Failed;
    }
    return CopyResult::Done;
}

juce::File moveToFreshName (const juce::File& source, const juce::File& folder, const juce::String& fileName,
                            const StopCheck& shouldStop)
{
    for (int i = 1; i <= maxFreshNameTries; ++i)
    {
        const auto target = folder.getChildFile (freshCandidate (fileName, i, true));
        const int error = renameNoReplace (source, target);
        if (error == 0)
            return target;
        if (error == EEXIST)
            continue;
        if (error != EXDEV)
            return {};

        // Another file system: copy, then remove the source.
        const auto copied = copyToNewFile (source, target, shouldStop);
        if (copied == CopyResult::NameTaken)
            continue;
        if (copied == CopyResult::Failed)
            return {};
        source.deleteFile();
        return target;
    }
    return {};
}

juce::File createFreshFolder (const juce::File& parent, const juce::String& name)
{
    for (int i = 1; i <= maxFreshNameTries; ++i)
    {
        const auto folder = parent.getChildFile (freshCandidate (name, i, false));
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0755) == 0)
            return folder;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool copyFolderInto (const juce::File& source, const juce::File& target, const StopCheck& shouldStop)
{
    if (! target.isDirectory() && ! target.createDirectory())
        return false;
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
    {
        if (shouldStop != nullptr && shouldStop())
            return false;
        const auto& item = entry.getFile();
        struct stat info {};
        if (! lstatPath (item, info))
            return false;
        const auto destination = target.getChildFile (item.getFileName());
        if (S_ISDIR (info.st_mode))
        {
            if (! copyFolderInto (item, destination, shouldStop))
                return false;
        }
        else if (S_ISREG (info.st_mode))
        {
            ::unlink (destination.getFullPathName().toRawUTF8());
            if (copyToNewFile (item, destination, shouldStop) != CopyResult::Done)
                return false;
        }
    }
    return true;
}

} // namespace vesk
