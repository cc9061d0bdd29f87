// Installation failures made real: a bundle folder that cannot be written and a disk that fills
// up (during the download, the binary's copy and the resources' copy). As root (as in CI) permissions do not stop anything, so these tests run again, alone, in a
// private mount namespace, where a read-only bind mount or a small tmpfs does the job; without
// that they say plainly why they were skipped.
#include "ReleaseFixture.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vesktest;
using vesk::UpdateState;

namespace
{
// Environment variable that tells a test process it was started by rerunInPrivateMounts() and is
// already inside the namespace.
constexpr const char* insideMarker = "VESK_UPDATE_PRIVATE_MOUNTS";

// Without this question the child, which also runs as root, would start a child of its own, and so
// on without end.
bool insidePrivateMounts()
{
    return ::getenv (insideMarker) != nullptr;
}

// Runs the current test again in a private mount namespace and checks that it passed there.
// Returns the reason when no such namespace can be had.
juce::String rerunInPrivateMounts()
{
    // Tries the namespace with the harmless command "true" first. A missing unshare, a hang and a
    // refusal all count as not permitted, so the caller can skip the test and not report a
    // failure.
    juce::ChildProcess probe;
    if (! probe.start (juce::StringArray { "unshare", "--mount", "--propagation", "private", "true" }, 0)
        || ! probe.waitForProcessToFinish (10000) || probe.getExitCode() != 0)
        return "unshare --mount is not permitted here";

    // The filter is the full name of the running test, such as
    // UpdateFailureInjection.AFullDiskDuringTheDownloadDeletesThePartFile, so the child runs this
    // one and no other.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String (info->test_suite_name()) + "." + info->name();
    ::setenv (insideMarker, "1", 1);
    juce::ChildProcess child;
    // The child inherits the environment at its start, so the marker is set just before and
    // removed just after. Left in place, it would make later tests in this process believe they
    // are inside a namespace.
    const bool started = child.start (juce::StringArray { "unshare", "--mount", "--propagation", "private",
                                                          juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_filter=" + filter },
                                      juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    ::unsetenv (insideMarker);
    EXPECT_TRUE (started);
    // The output is read to its end before waiting. The other way round, a child that fills the
    // pipe would block and never finish.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    // The exit code is also 0 when the child skipped its test or the filter matched none, so the
    // line reporting one passed test is required too.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    return {};
}

// Unmounts on the way out, so that the sandbox can be removed.
struct MountGuard
{
    // Stays an empty File until a mount has succeeded, and then there is something to undo.
    juce::File point;
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open. The
    // tests declare the guard before the manager, so the manager is destroyed first.
    ~MountGuard()
    {
        if (point != juce::File())
            ::umount2 (point.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
};

// Puts a small file system over the folder, for instance one of 256 KB. Whatever the folder held
// before is hidden by it, so callers must mount first and fill the folder afterwards.
bool mountTmpfs (const juce::File& folder, const char* size, MountGuard& guard)
{
    folder.createDirectory();
    const auto options = juce::String ("size=") + size + ",mode=0755";
    if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) != 0)
        return false;
    guard.point = folder;
    return true;
}

// For an ordinary user removing the write permission is enough. Root ignores it, so the folder is
// bind-mounted onto itself, which gives it mount flags of its own.
bool makeReadOnly (const juce::File& folder, MountGuard& guard)
{
    const auto path = folder.getFullPathName().toRawUTF8();
    if (::geteuid() != 0)
        return ::chmod (path, 0555) == 0;
    if (::mount (path, path, nullptr, MS_BIND, nullptr) != 0)
        return false;
    // The guard is set before the second mount call, so the bind mount is undone even if making it
    // read-only fails.
    guard.point = folder;
    // The read-only flag needs this second step, because Linux ignores it in the call that creates
    // a bind mount.
    return ::mount (nullptr, path, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

using UpdateFailureInjection = ReleaseFixture;
} // namespace

// A macro and not a function, because the skip and the return must leave the test itself. Root
// outside the namespace hands the test to a child and returns; the child, finding the marker, goes
// on with the body. An ordinary user goes on directly unless a tmpfs is needed. It has to come
// first in a test, before anything is set up.
#define VESK_NEEDS_PRIVATE_MOUNTS(needsRootAlways)                                                       \
    if (::geteuid() != 0 && (needsRootAlways))                                                         \
        GTEST_SKIP() << "skipped: needs root for a private mount namespace (a tmpfs of limited size)";  \
    if (::geteuid() == 0 && ! insidePrivateMounts())                                                   \
    {                                                                                                  \
        const auto reason = rerunInPrivateMounts();                                                    \
        if (reason.isNotEmpty())                                                                       \
            GTEST_SKIP() << "skipped: " << reason;                                                     \
        return;                                                                                        \
    }

// When a verified archive cannot be installed for lack of permission, Downloads receives both the
// archive and its unpacked folder, so the user can copy the bundle by hand.
TEST_F (UpdateFailureInjection, AReadOnlyBundleFolderSavesTheUnpackedRelease)
{
    VESK_NEEDS_PRIVATE_MOUNTS (false)
    box.installBundle (oldBinarySource());
    offerZip ("Orvan Vesk 2.8.0.zip", { textEntry ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json", "{}"),
                                        entry (bundledBinary, newBinarySource()) });
    MountGuard guard;
    // Comes after installBundle(), which still has to write into this folder.
    ASSERT_TRUE (makeReadOnly (box.installedBinary().getParentDirectory(), guard));

    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
    EXPECT_EQ (s.statusText, "No write permission to replace VST3. Saved to Downloads.");
    EXPECT_FALSE (s.canRunInstaller);
    EXPECT_EQ (s.savedFile, box.downloads().getChildFile ("Orvan Vesk 2.8.0.zip"));
    EXPECT_EQ (s.unpackedFolder, box.downloads().getChildFile ("Orvan Vesk 2.8.0"));
    EXPECT_TRUE (sameBytes (s.unpackedFolder.getChildFile (bundledBinary), newBinarySource()));
    EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");

    // With an unpacked release the button opens that folder and not Downloads itself.
    manager->openDownloadFolder();
    ASSERT_TRUE (waitForStatus (*manager, [&] (const auto&) { return box.opened().size() == 1; }, 5000));
    EXPECT_EQ (box.opened()[0], s.unpackedFolder.getFullPathName());
}

TEST_F (UpdateFailureInjection, AFullDiskDuringTheCopyBringsTheOldBinaryBack)
{
    VESK_NEEDS_PRIVATE_MOUNTS (true)
    MountGuard guard;
    const auto binaryFolder = box.installedBinary().getParentDirectory();
    // Mounted before the bundle is installed; otherwise the mount would cover the old binary.
    ASSERT_TRUE (mountTmpfs (binaryFolder, "256k", guard));
    box.installBundle (oldBinarySource());
    // 256 * 1024 is 262,144 bytes, the whole volume. A smaller new binary might fit and the copy
    // would succeed, so the test checks its own assumption.
    ASSERT_GT (newBinarySource().getSize(), 256 * 1024) << "the new binary must not fit";
    offerFile ("r.vst3", newBinarySource());

    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
    EXPECT_EQ (s.statusText, "Could not copy updated VST3 into bundle. Saved to Downloads.");
    EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
    EXPECT_FALSE (box.installedBinary().getSiblingFile ("Orvan Vesk.so.old").exists());
    // The one remaining item is the old binary, which excludes both a backup and a partly written
    // copy.
    EXPECT_EQ (binaryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (sameBytes (s.savedFile, newBinarySource()));
}

TEST_F (UpdateFailureInjection, AFullDiskDuringTheDownloadDeletesThePartFile)
{
    VESK_NEEDS_PRIVATE_MOUNTS (true)
    MountGuard guard;
    // The limit applies to the place of the download, not to the bundle. No complete file was ever
    // verified, so the result is an error and nothing goes to Downloads.
    ASSERT_TRUE (mountTmpfs (box.updateFolder().getParentDirectory(), "256k", guard));
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());

    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::Error);
    EXPECT_EQ (s.statusText, "Disk write failed while downloading update");
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
    EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
}

// The disk fills up while the new Resources folder is copied beside the old one, after the new
// binary was copied: the old release stays whole and nothing staged is left.
TEST_F (UpdateFailureInjection, AFullDiskDuringTheResourcesCopyKeepsTheOldRelease)
{
    VESK_NEEDS_PRIVATE_MOUNTS (true)
    MountGuard guard;
    // Two levels above the binary is Contents, so the binary and the Resources share one limited
    // volume.
    const auto contents = box.installedBinary().getParentDirectory().getParentDirectory();
    ASSERT_TRUE (mountTmpfs (contents, "1536k", guard));
    installBundleWithResources();
    const auto oldTree = treeOf (installedResources());
    // The volume has 1,572,864 bytes. Both binaries must fit at once, or the failure would already
    // come with the binary's copy and this test would repeat an earlier one.
    ASSERT_LT (oldBinarySource().getSize() + newBinarySource().getSize(), 1536 * 1024) << "both binaries must fit";

    auto entries = newBundleEntries();
    // 2 << 20 is 2,097,152 bytes, more than the entire volume, so the copy of the resources must
    // fail however little else is stored.
    entries.getArray()->add (textEntry ("Orvan Vesk.vst3/Contents/Resources/big.bin", juce::String::repeatedString ("x", 2 << 20)));
    server.makeZip (server.fileFor (prefix, pathOf ("r.zip")), entries);
    offer ("r.zip");

    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
    EXPECT_EQ (s.statusText, "Could not copy updated VST3 into bundle. Saved to Downloads.");
    EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
    // Compares the whole tree with the one recorded before the download, so a lost, added or
    // half-replaced resource would show.
    EXPECT_EQ (treeOf (installedResources()), oldTree);
    EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
    EXPECT_TRUE (sameBytes (s.savedFile, server.fileFor (prefix, pathOf ("r.zip"))));
}
