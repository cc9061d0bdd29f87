/*
 * File primitives for the updater: checks of names, folders and ELF files, and moves or copies
 * that do not overwrite. Fresh names are found by trying to create or move and reading the error,
 * not by looking first, so a file that appears in between is not replaced. moveToFreshName tries a
 * rename and falls back to copyToNewFile across file systems. Failure is told by a false, an empty
 * File or a CopyResult.
 */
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

// The second try for "Vesk.zip" is "Vesk (2).zip". Folders keep their dots in the stem: "Vesk 1.5"
// becomes "Vesk 1.5 (2)" and not "Vesk 1 (2).5". A dot in first place does not start an extension.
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

// Assembles little-endian bytes, whatever the byte order of the machine: 0x3e 0x00 gives 62.
juce::uint64 read16 (const unsigned char* p)
{
    return (juce::uint64) p[0] | ((juce::uint64) p[1] << 8);
}

juce::uint64 read64 (const unsigned char* p)
{
    juce::uint64 value = 0;
    // Starts at the highest byte, which little-endian order stores last.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// Moves without replacing: the rename fails when the target name exists.
int renameNoReplace (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors say that the call or its flag is not supported. Others, such as EEXIST
    // and EXDEV, go back to moveToFreshName, which chooses its next step by them.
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
    // The name becomes part of paths, so a leading dot is refused, which rules out ".." and hidden
    // files; the list of characters below leaves out slashes.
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
    // Both letter cases pass, so callers lower the text before they compare it with a computed
    // hash.
    return text.length() == 64 && text.containsOnly ("0123456789abcdefABCDEF");
}

juce::File prepareUpdateFolder (const juce::File& folder)
{
    const auto parent = folder.getParentDirectory();
    if (! parent.isDirectory())
    {
        parent.getParentDirectory().createDirectory();
        ::mkdir (parent.getFullPathName().toRawUTF8(), 0700);
    }
    // Only a folder made here gets its mode set. An existing one is not repaired: it has to pass
    // isPrivateFolder as it is, or the result is an empty File.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700); // whatever the umask took away
    else if (errno != EEXIST)
        return {};
    return isPrivateFolder (folder) ? folder : juce::File();
}

bool isPrivateFolder (const juce::File& folder)
{
    // lstat makes a link to a folder fail. The mask includes the setuid, setgid and sticky bits,
    // so 0755 and 02700 are both refused.
    struct stat info {};
    return lstatPath (folder, info) && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 07777) == 0700;
}

bool isElfX86_64SharedObject (const juce::File& file)
{
    // A link in the last part of the path is not followed, so the open fails.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool result = isElfX86_64SharedObject (fd);
    ::close (fd);
    return result;
}

bool isElfX86_64SharedObject (int fd)
{
    struct stat info {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return false;
    const auto size = (juce::uint64) info.st_size;

    unsigned char header[64] {};
    // A file shorter than the 64-byte ELF header gives a short read and is refused.
    if (::pread (fd, header, sizeof (header), 0) != (ssize_t) sizeof (header))
        return false;
    const bool magic = header[0] == 0x7f && header[1] == 'E' && header[2] == 'L' && header[3] == 'F';
    const bool class64 = header[4] == 2;  // ELFCLASS64
    const bool little = header[5] == 1;   // ELFDATA2LSB
    const bool version = header[6] == 1;  // EV_CURRENT
    if (! magic || ! class64 || ! little || ! version || read16 (header + 16) != 3 /* ET_DYN */
        || read16 (header + 18) != 62 /* EM_X86_64 */)
        return false;

    // True when count entries of entrySize bytes from offset lie inside the file.
    auto fits = [size] (juce::uint64 offset, juce::uint64 count, juce::uint64 entrySize)
    { return offset <= size && (entrySize == 0 || count <= (size - offset) / entrySize); };

    const auto programOffset = read64 (header + 32);
    const auto sectionOffset = read64 (header + 40);
    const auto programEntry = read16 (header + 54);
    const auto programCount = read16 (header + 56);
    const auto sectionEntry = read16 (header + 58);
    const auto sectionCount = read16 (header + 60);
    // 56 and 64 are the sizes of a 64-bit program and section header. A table with no entries is
    // not checked, as its offset has no meaning.
    if ((programCount > 0 && (programEntry < 56 || ! fits (programOffset, programCount, programEntry)))
        || (sectionCount > 0 && (sectionEntry < 64 || ! fits (sectionOffset, sectionCount, sectionEntry))))
        return false;

    // Checks that each segment's bytes lie in the file, which catches a truncated library: offset
    // 4096 with 8192 bytes does not fit into 10000.
    for (juce::uint64 i = 0; i < programCount; ++i)
    {
        unsigned char entry[56] {};
        const auto at = (off_t) (programOffset + i * programEntry);
        if (::pread (fd, entry, sizeof (entry), at) != (ssize_t) sizeof (entry)
            || ! fits (read64 (entry + 8), 1, read64 (entry + 32))) // p_offset, p_filesz
            return false;
    }
    return true;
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
        // NameTaken lets the caller try another name. The file that holds the name is not ours and
        // is left untouched.
        return out.getOpenError() == EEXIST ? CopyResult::NameTaken : CopyResult::Failed;
    }

    std::vector<char> buffer (copyChunkBytes);
    bool ok = true;
    for (;;)
    {
        // Asked once per chunk of 1 MiB, so a stop takes effect within one read and write.
        if (shouldStop != nullptr && shouldStop())
        {
            ok = false;
            break;
        }
        const auto got = ::read (in, buffer.data(), buffer.size());
        // A read interrupted by a signal has moved no data and is simply repeated.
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
    // finish comes first so that the file is closed even after an error or a stop; then the
    // incomplete target is removed.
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
        // The name was taken between or before the tries, so the next number follows, up to
        // "(1000)".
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
        // Removed only after the copy is complete, so a failed copy leaves the source in place.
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
        // mkdir fails on an existing name, so success proves that the folder is new. The umask
        // narrows the mode, as for an ordinary user folder.
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
            return folder;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace vesk
