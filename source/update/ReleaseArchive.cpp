/*
 * Unpacks a zip in two passes over its entries: scan() checks names, link flags and declared
 * sizes, then unpack() writes entry by entry. unpackFile() holds each stream to the size that
 * scan() added up, so the total limit also bounds the bytes written. A stop, refusal or error
 * midway returns false and leaves what was already written in the destination.
 */
#include "update/ReleaseArchive.h"

#include "update/ExclusiveFileWriter.h"

#include <unistd.h>

#include <memory>
#include <vector>

namespace vesk
{

namespace
{
constexpr int chunkBytes = 65536;

bool scan (const juce::ZipFile& zip, const juce::File& destination)
{
    const int count = zip.getNumEntries();
    if (count <= 0 || count > ReleaseArchive::maxEntries)
        return false;

    juce::int64 total = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr)
            continue;
        if (entry->isSymbolicLink || ! ReleaseArchive::isEntryNameSafe (entry->filename))
            return false;
        // Checks the resolved path too, in case a name that passed the text test still leads
        // outside the folder.
        const auto target = destination.getChildFile (entry->filename);
        if (target != destination && ! target.isAChildOf (destination))
            return false;
        total += entry->uncompressedSize;
        // Tested after each addition, so the scan ends at the first entry that takes the sum past
        // 1 GiB (1 << 30 = 1073741824 bytes).
        if (entry->uncompressedSize < 0 || total > ReleaseArchive::maxUnpackedBytes)
            return false;
    }
    return true;
}

bool unpackFile (juce::ZipFile& zip, int index, const juce::ZipFile::ZipEntry& entry, const juce::File& target,
                 const StopCheck& shouldStop)
{
    if (! target.getParentDirectory().createDirectory())
        return false;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;

    // A name given twice replaces the earlier file; the folder holds nothing else of anyone's.
    ::unlink (target.getFullPathName().toRawUTF8());
    // Opening fails while the name is taken, so the unlink has to come first.
    ExclusiveFileWriter out (target);
    if (! out.isOpen())
        return false;

    std::vector<char> buffer (chunkBytes);
    juce::int64 written = 0;
    for (;;)
    {
        if (shouldStop != nullptr && shouldStop())
            return false;
        const int got = in->read (buffer.data(), chunkBytes);
        if (got <= 0)
            break;
        // Counted before writing: for a declared 100000 bytes, chunks of 65536 and 34464 pass, and
        // one byte more returns false without being written.
        written += got;
        if (written > entry.uncompressedSize || ! out.write (buffer.data(), (size_t) got))
            return false;
    }
    // The loop ends on any read of 0 or less, so this comparison is what finds a stream that broke
    // off early.
    return out.finish() && written == entry.uncompressedSize;
}
} // namespace

bool ReleaseArchive::isEntryNameSafe (const juce::String& name)
{
    // Two dots are refused anywhere in the name, so a..b is turned down as well as ../a.
    if (name.isEmpty() || name.startsWithChar ('/') || name.startsWithChar ('\\') || name.startsWithChar ('~')
        || name.contains ("..") || name.containsChar (':'))
        return false;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

bool ReleaseArchive::unpack (const juce::File& archive, const juce::File& destination, const StopCheck& shouldStop,
                             const std::function<bool()>& beforeEntry)
{
    juce::ZipFile zip (archive);
    if (! destination.isDirectory() || ! scan (zip, destination))
        return false;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        if (shouldStop != nullptr && shouldStop())
            return false;
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr)
            continue;
        if (beforeEntry != nullptr && ! beforeEntry())
            return false;
        const auto target = destination.getChildFile (entry->filename);
        // A trailing slash marks a folder entry. Files do not depend on one, since unpackFile()
        // creates missing parent folders.
        if (entry->filename.endsWithChar ('/'))
        {
            if (! target.createDirectory())
                return false;
        }
        else if (! unpackFile (zip, i, *entry, target, shouldStop))
        {
            return false;
        }
    }
    return true;
}

} // namespace vesk
