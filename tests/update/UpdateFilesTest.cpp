// The file helpers of the update manager on real files in a sandbox.
#include "UpdateRig.h"

#include "update/FileSha256.h"
#include "update/InstallLock.h"
#include "update/ReleaseArchive.h"
#include "update/UpdateFileOps.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace vesktest;

namespace
{
// Missing parent folders are made first, since a write into a folder that does not exist fails.
// The file is handed back so that a call can stand directly inside an expectation.
juce::File writeBytes (const juce::File& f, const void* data, size_t size)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithData (data, size);
    return f;
}

// lstat describes a link itself, not what it points to. The mask drops the file type bits, so a
// folder whose raw mode is 040700 gives 0700. If lstat fails, the zeroed struct makes the result
// 0, which matches none of the modes expected below.
mode_t modeOf (const juce::File& f)
{
    struct stat info {};
    ::lstat (f.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 07777;
}
} // namespace

// Two real binaries show what must be accepted. After them, hand-made files start from one
// acceptable 64-byte ELF header and differ from it in one respect at a time, so a failing
// expectation points to the header field that was not checked.
TEST (UpdateFiles, OnlyX86_64SharedObjectsCountAsBinaries)
{
    UpdateSandbox box;
    EXPECT_TRUE (vesk::isElfX86_64SharedObject (oldBinarySource()));
    EXPECT_TRUE (vesk::isElfX86_64SharedObject (newBinarySource()));

    // 64 bytes is the whole length of a 64-bit ELF header. All bytes after the identification stay
    // zero, so the header declares no program or section table, and a file of only these bytes can
    // still pass.
    unsigned char header[64] {};
    const unsigned char elf[] = { 0x7f, 'E', 'L', 'F', 2, 1, 1 };
    std::memcpy (header, elf, sizeof (elf));
    // The requested byte is written last so that it can also override the type and machine set
    // here. Offset 16 with value 2 turns the shared object into an executable, while offset -1
    // leaves the header as it is. Both fields are two bytes, little-endian, and their high bytes
    // remain zero.
    auto variant = [&] (const char* name, int offset, unsigned char value)
    {
        unsigned char copy[64];
        std::memcpy (copy, header, sizeof (copy));
        copy[16] = 3;  // ET_DYN
        copy[18] = 62; // EM_X86_64
        if (offset >= 0)
            copy[offset] = value;
        return writeBytes (box.tmp.getChildFile (name), copy, sizeof (copy));
    };
    EXPECT_TRUE (vesk::isElfX86_64SharedObject (variant ("good.so", -1, 0)));
    // Offsets 4 and 5 are the identification bytes for word size and byte order: 1 means 32-bit in
    // the first, and 2 means big-endian in the second.
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (variant ("class32.so", 4, 1)));
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (variant ("bigendian.so", 5, 2)));
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (variant ("executable.so", 16, 2)));
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (variant ("arm64.so", 18, 183)));
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (variant ("magic.so", 1, 'X')));
    const auto text = box.tmp.getChildFile ("text.so");
    text.replaceWithText ("#!/bin/sh\necho not a plug-in\n");
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (text));
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (box.tmp.getChildFile ("missing.so")));

    // Tables that point past the end of the file.
    auto withTable = [&] (const char* name, int offsetField, int countField, int entryField, int entrySize)
    {
        unsigned char copy[64];
        std::memcpy (copy, header, sizeof (copy));
        copy[16] = 3;
        copy[18] = 62;
        // The table starts at byte 64, exactly where the file ends. With one program entry of 56
        // bytes it would reach byte 120 of a 64-byte file. Everything else in the header is
        // acceptable, so only a comparison with the real file size can refuse it.
        copy[offsetField] = 64;
        copy[countField] = 1;
        copy[entryField] = (unsigned char) entrySize;
        return writeBytes (box.tmp.getChildFile (name), copy, sizeof (copy));
    };
    // Offsets 32, 56 and 54 hold the position, count and entry size of the program table; 40, 60
    // and 58 hold the same for the section table. Each table is broken alone, so checking only one
    // of them is not enough.
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (withTable ("programs-past-end.so", 32, 56, 54, 56)));
    EXPECT_FALSE (vesk::isElfX86_64SharedObject (withTable ("sections-past-end.so", 40, 60, 58, 64)));
}

// A binary cut short anywhere, as a copy killed midway leaves it, is no binary.
TEST (UpdateFiles, ACutBinaryIsNoBinary)
{
    UpdateSandbox box;
    juce::MemoryBlock data;
    ASSERT_TRUE (newBinarySource().loadFileAsData (data));
    const auto size = (juce::int64) data.getSize();
    // The first two lengths are too short for a header, and 64 holds a header whose tables are
    // gone. At size - 1 nearly everything is present, so a check of the header alone would accept
    // it. The full size comes last and is the one length that must pass.
    for (const auto length : { (juce::int64) 0, (juce::int64) 63, (juce::int64) 64, (juce::int64) 4096, size / 2, size * 37 / 100,
                               size - 1, size })
    {
        const auto cut = box.tmp.getChildFile ("cut.so");
        cut.replaceWithData (data.getData(), (size_t) length);
        EXPECT_EQ (vesk::isElfX86_64SharedObject (cut), length == size) << length << " of " << size;
    }
}

TEST (UpdateFiles, Sha256OfWholeFilesOnly)
{
    UpdateSandbox box;
    const auto f = box.tmp.getChildFile ("data.bin");
    // The 17 extra bytes make 3145745 in all, which is not a multiple of SHA-256's 64-byte block,
    // so the end of the file is hashed as a partial block.
    std::vector<char> data (3 * 1024 * 1024 + 17);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (char) (i * 7);
    f.replaceWithData (data.data(), data.size());
    const auto size = (juce::int64) data.size();

    EXPECT_EQ (vesk::computeFileSha256 (f, size, nullptr), sha256Of (f));
    // An expected size of -1 accepts a file of any length. Any other value must match exactly, and
    // one byte of difference gives an empty string instead of a digest.
    EXPECT_EQ (vesk::computeFileSha256 (f, -1, nullptr), sha256Of (f));
    EXPECT_EQ (vesk::computeFileSha256 (f, size - 1, nullptr), "");
    // The callback asks whether to stop. Answering true gives the same empty result as a failure,
    // so a caller cannot mistake a partly hashed file for a finished one.
    EXPECT_EQ (vesk::computeFileSha256 (f, size, [] { return true; }), "");
    EXPECT_EQ (vesk::computeFileSha256 (box.tmp.getChildFile ("missing"), -1, nullptr), "");
    EXPECT_EQ (vesk::computeFileSha256 (box.tmp, -1, nullptr), "");

    const auto empty = box.tmp.getChildFile ("empty");
    empty.create();
    // Zero is a real expected size, unlike -1. An empty file therefore has a digest, the
    // well-known SHA-256 of no input, and does not count as a failure.
    EXPECT_EQ (vesk::computeFileSha256 (empty, 0, nullptr),
               "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    const auto link = box.tmp.getChildFile ("link");
    ASSERT_EQ (::symlink (f.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // The link leads to the file that was hashed successfully above, so the refusal is due to the
    // link alone.
    EXPECT_EQ (vesk::computeFileSha256 (link, -1, nullptr), "");
}

// Success returns the folder itself and refusal an empty juce::File. Each case clears the name
// before the next one puts something else there, so the order of the steps matters.
TEST (UpdateFiles, UpdateFolderMustBePrivate)
{
    UpdateSandbox box;
    const auto folder = box.updateFolder();
    EXPECT_FALSE (vesk::isPrivateFolder (folder));
    EXPECT_EQ (vesk::prepareUpdateFolder (folder), folder);
    EXPECT_EQ (modeOf (folder), 0700u);
    EXPECT_EQ (modeOf (folder.getParentDirectory()), 0700u) << "a cache folder made for it is the user's alone";
    EXPECT_TRUE (vesk::isPrivateFolder (folder));

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // A folder that already exists with wider permissions is turned down; it is not tightened and
    // then accepted.
    EXPECT_EQ (vesk::prepareUpdateFolder (folder), juce::File());
    folder.deleteRecursively();

    // A link planted in its place, even to a private folder of the user's own.
    const auto elsewhere = box.root.getChildFile ("elsewhere");
    ::mkdir (elsewhere.getFullPathName().toRawUTF8(), 0700);
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (vesk::prepareUpdateFolder (folder), juce::File());
    ::unlink (folder.getFullPathName().toRawUTF8());

    folder.replaceWithText ("a file");
    EXPECT_EQ (vesk::prepareUpdateFolder (folder), juce::File());
    folder.deleteFile();

    // Only root can give a folder to another user, so this case is left out for ordinary accounts.
    // The mode is 0700 here, which leaves the owner as the only reason to refuse.
    if (::geteuid() == 0)
    {
        ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        EXPECT_EQ (vesk::prepareUpdateFolder (folder), juce::File()) << "a folder owned by someone else";
    }
}

TEST (UpdateFiles, FreshNamesNeverReplace)
{
    UpdateSandbox box;
    const auto downloads = box.downloads();
    downloads.createDirectory();
    downloads.getChildFile ("Release.zip").replaceWithText ("the user's own");
    downloads.getChildFile ("Release (2).zip").replaceWithText ("also the user's");

    const auto source = box.tmp.getChildFile ("Release.zip");
    source.replaceWithText ("new");
    const auto moved = vesk::moveToFreshName (source, downloads, "Release.zip", nullptr);
    // The plain name and number 2 are occupied, so 3 is the first free one. The number goes before
    // the extension.
    EXPECT_EQ (moved, downloads.getChildFile ("Release (3).zip"));
    EXPECT_EQ (moved.loadFileAsString(), "new");
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (downloads.getChildFile ("Release.zip").loadFileAsString(), "the user's own");
    EXPECT_EQ (downloads.getChildFile ("Release (2).zip").loadFileAsString(), "also the user's");

    // A dangling link under the name is taken as taken, and nothing is written through it.
    const auto target = box.root.getChildFile ("not-yours");
    ::symlink (target.getFullPathName().toRawUTF8(), downloads.getChildFile ("Other.bin").getFullPathName().toRawUTF8());
    // The first move took the source away, so it has to be written again.
    source.replaceWithText ("second");
    // The link's target does not exist, so an existence test that follows links would call this
    // name free. The name must count as occupied by the link itself.
    EXPECT_EQ (vesk::moveToFreshName (source, downloads, "Other.bin", nullptr), downloads.getChildFile ("Other (2).bin"));
    EXPECT_FALSE (target.exists());

    downloads.getChildFile ("Release").createDirectory();
    // Names are compared whole: "Release (2).zip" from above does not occupy "Release (2)".
    EXPECT_EQ (vesk::createFreshFolder (downloads, "Release"), downloads.getChildFile ("Release (2)"));
}

TEST (UpdateFiles, CopyToNewFileRefusesExistingNamesAndLinks)
{
    UpdateSandbox box;
    const auto source = box.tmp.getChildFile ("source");
    source.replaceWithText ("payload");
    const auto existing = box.tmp.getChildFile ("existing");
    existing.replaceWithText ("keep");
    // An occupied name has its own result, apart from Failed, so a caller can tell it from a copy
    // that broke off.
    EXPECT_EQ (vesk::copyToNewFile (source, existing, nullptr), vesk::CopyResult::NameTaken);
    EXPECT_EQ (existing.loadFileAsString(), "keep");

    const auto fresh = box.tmp.getChildFile ("fresh");
    // The stopped copy must also give the name back, because the next copy goes to the same path
    // and would otherwise get NameTaken.
    EXPECT_EQ (vesk::copyToNewFile (source, fresh, [] { return true; }), vesk::CopyResult::Failed);
    EXPECT_FALSE (fresh.exists()) << "a stopped copy leaves nothing";
    EXPECT_EQ (vesk::copyToNewFile (source, fresh, nullptr, 0755), vesk::CopyResult::Done);
    EXPECT_EQ (fresh.loadFileAsString(), "payload");
}

TEST (UpdateFiles, InstallLockKeepsInstancesApart)
{
    UpdateSandbox box;
    const auto lockFile = box.folders().lockFile();
    auto first = vesk::InstallLock::tryAcquire (lockFile);
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (lockFile.existsAsFile()) << "its folder is made for it";
    EXPECT_EQ (vesk::InstallLock::tryAcquire (lockFile), nullptr);
    // A different lock file is refused as well, so within one process a single lock can be held at
    // a time, whatever its path.
    EXPECT_EQ (vesk::InstallLock::tryAcquire (box.tmp.getChildFile ("other.lock")), nullptr) << "the process-wide part alone";
    // acquire waits where tryAcquire gives up at once. The callback is its way out while the first
    // lock is still held.
    EXPECT_EQ (vesk::InstallLock::acquire (lockFile, [] { return true; }), nullptr) << "a stop ends the wait";
    // Destroying the object releases the lock, and the attempt after it shows that both the file
    // part and the process-wide part are free again.
    first.reset();
    EXPECT_NE (vesk::InstallLock::tryAcquire (lockFile), nullptr);
}

// Archives against the unpacking rules; each refused archive leaves the folder empty.
TEST (UpdateArchives, UnpackOrRefuseWhole)
{
    UpdateSandbox box;
    auto& server = UpdateServer::get();
    const auto binary = newBinarySource().getFullPathName();
    auto file = [] (const char* name, const char* text) { return makeObject ({ { "name", name }, { "text", text } }); };

    struct Case
    {
        const char* label;
        juce::Array<juce::var> entries;
        bool unpacks;
    };
    // This harmless entry comes first in nearly all refused archives. An unpacker that wrote
    // entries as it met them would leave it behind, and the empty-folder check below would notice.
    const juce::var good = file ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json", "{}");
    // Names are refused for their form, sizes for what they declare or really hold. The declared
    // bomb claims 1100 MiB for one byte of text, so its entry in the archive already gives it
    // away. The lying size claims 1000 bytes for 200000, which appears only when the data is read.
    const Case cases[] = {
        { "plain bundle", { makeObject ({ { "name", "Orvan Vesk.vst3/" } }), good,
                            makeObject ({ { "name", "Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so" }, { "file", binary } }) },
          true },
        { "traversal", { good, file ("../escaped.txt", "x") }, false },
        { "nested traversal", { good, file ("a/../../escaped.txt", "x") }, false },
        { "absolute", { good, file ("/tmp/escaped.txt", "x") }, false },
        { "backslash", { good, file ("\\escaped.txt", "x") }, false },
        { "colon", { good, file ("C:escaped.txt", "x") }, false },
        { "tilde", { good, file ("~/escaped.txt", "x") }, false },
        { "control character", { good, file ("bad\x1b.txt", "x") }, false },
        { "symbolic link", { good, makeObject ({ { "name", "link" }, { "symlink", "/etc" } }) }, false },
        { "declared bomb", { good, makeObject ({ { "name", "big.bin" }, { "text", "x" },
                                                 { "declaredSize", (juce::int64) 1100 * 1024 * 1024 } }) }, false },
        { "size that lies", { good, makeObject ({ { "name", "lie.bin" }, { "text", juce::String::repeatedString ("z", 200000) },
                                                  { "declaredSize", 1000 } }) }, false },
        { "too many entries", { makeObject ({ { "name", "many/{i}.txt" }, { "text", "x" }, { "repeat", 10001 } }) }, false },
    };

    // Archives are kept in the order of the cases, because the loop below pairs them by index.
    // File names come from the labels, so "nested traversal" becomes "nested-traversal.zip".
    std::vector<std::pair<juce::File, juce::var>> archives;
    for (const auto& c : cases)
        archives.emplace_back (box.tmp.getChildFile (juce::String (c.label).replaceCharacter (' ', '-') + ".zip"),
                               juce::var (c.entries));
    server.makeZips (archives);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.label);
        const auto archive = archives[i].first;
        const auto destination = box.tmp.getChildFile ("out");
        // The folder is emptied for each case; otherwise files of the plain bundle would count
        // against the refused archives that follow.
        destination.deleteRecursively();
        destination.createDirectory();

        EXPECT_EQ (vesk::ReleaseArchive::unpack (archive, destination, nullptr), c.unpacks);
        EXPECT_FALSE (box.root.getChildFile ("escaped.txt").exists());
        EXPECT_FALSE (juce::File ("/tmp/escaped.txt").exists());
        if (c.unpacks)
        {
            const auto so = destination.getChildFile ("Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so");
            EXPECT_EQ (so.getSize(), newBinarySource().getSize());
            EXPECT_EQ (destination.getChildFile ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json").loadFileAsString(), "{}");
        }
        else if (juce::String (c.label) != "size that lies")
        {
            EXPECT_EQ (destination.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
                << "nothing is written before the whole archive is checked";
        }
    }

    const auto notZip = box.tmp.getChildFile ("not.zip");
    notZip.replaceWithText ("plain text");
    EXPECT_FALSE (vesk::ReleaseArchive::unpack (notZip, box.tmp, nullptr));
}
