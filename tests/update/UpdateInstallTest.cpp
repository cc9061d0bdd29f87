// Installation into the bundle: a failure at every step, recovery at start from every state a
// crash can leave, links and folders that are not the installation's own, and the update
// folder's names and leftovers.
#include "ReleaseFixture.h"

#include "update/BundleInstaller.h"
#include "update/InstallLock.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace vesktest;
using vesk::UpdateState;
using vesk::UpdateStep;

namespace
{
// These are compared with the status text word for word. The first covers failures while copying
// or putting files in place, the second a backup that could not be made.
const juce::String copyFailed = "Could not copy updated VST3 into bundle. Saved to Downloads.";
const juce::String noReplace = "No write permission to replace VST3. Saved to Downloads.";
const juce::String installedText = "Updated to v2.8.0 - restart DAW";

// Imitates a copy that was cut off by keeping only the first bytes. The length is capped at the
// source's size, so asking for too much gives a whole copy and never reads past the data.
void copyPrefix (const juce::File& source, const juce::File& target, juce::int64 bytes)
{
    juce::MemoryBlock data;
    source.loadFileAsData (data);
    target.getParentDirectory().createDirectory();
    target.replaceWithData (data.getData(), (size_t) juce::jmin (bytes, (juce::int64) data.getSize()));
}

// Paths are all derived from the installed binary, so the tests follow wherever the sandbox puts
// it. Each test must call freshBundle or installBundleWithResources before it relies on them.
class UpdateInstall : public ReleaseFixture
{
protected:
    // Three steps up from the binary: the architecture folder, then Contents, then the bundle.
    juce::File bundle() const { return box.installedBinary().getParentDirectory().getParentDirectory().getParentDirectory(); }
    juce::File binaryFolder() const { return box.installedBinary().getParentDirectory(); }
    // Backup and staged binary sit in the same folder as the installed one, so hard links and
    // renames among the three names stay on one file system.
    juce::File backup() const { return box.installedBinary().getSiblingFile ("Orvan Vesk.so.old"); }
    juce::File staged() const { return box.installedBinary().getSiblingFile (".Orvan Vesk.so.new"); }
    juce::File contents() const { return bundle().getChildFile ("Contents"); }

    // The archive has to be on the server before it is offered. It is not used up by a download,
    // so one call serves all rounds of a loop.
    void offerBundleZip()
    {
        server.makeZip (server.fileFor (prefix, pathOf ("r.zip")), newBundleEntries());
        offer ("r.zip");
    }

    // Passing false keeps the deletion from following links out of the bundle. Downloads is
    // cleared too, so a saved release gets its plain name, not a numbered one.
    void freshBundle()
    {
        bundle().deleteRecursively (false);
        box.downloads().deleteRecursively();
        installBundleWithResources();
    }

    static void writeNewResources (const juce::File& resources)
    {
        // Making the inner folder first also makes its parent, so this works for a staging folder
        // that does not exist yet as well as for the installed one.
        resources.getChildFile ("fonts").createDirectory();
        resources.getChildFile ("moduleinfo.json").replaceWithText ("{\"Version\": \"2.8.0\"}");
        resources.getChildFile ("fonts/a.txt").replaceWithText ("new a");
        resources.getChildFile ("fonts/b.txt").replaceWithText ("new b");
    }
};
} // namespace

// The job fails at each step in turn (the hook fails it as a full disk would): before the new
// binary is in place everything stays the old release and the release is saved to Downloads;
// after it, the installation stands and the next start removes what the failed removal left.
TEST_F (UpdateInstall, AFailureAtAnyStepLeavesOneWholeRelease)
{
    // The failure hits the given step on its nth occurrence, so CopyBinary with 3 lets two pass
    // and fails the third, partway through. The release applies to the binary and the resources
    // alike: a mixture of the two is never a valid result.
    struct Case
    {
        UpdateStep step;
        int nth;
        UpdateState state;
        juce::String text;
        const char* release;
    };
    // The first two fail before a verified file is ready, so they end in Error. From Unpack on
    // there is a verified release to save. MoveOldResources and PlaceResources fail when the new
    // binary is already in, and still expect "old", so the installer must also put the old binary
    // back. The last two only tidy up, so their failure does not undo the installation.
    const Case cases[] = {
        { UpdateStep::WritePart, 2, UpdateState::Error, "Disk write failed while downloading update", "old" },
        { UpdateStep::MoveVerified, 1, UpdateState::Error, "Could not finalize verified update file", "old" },
        { UpdateStep::Unpack, 2, UpdateState::SavedToDownloads, "SHA-256 verified", "old" },
        { UpdateStep::MakeBackup, 1, UpdateState::SavedToDownloads, noReplace, "old" },
        { UpdateStep::CopyBinary, 1, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::CopyBinary, 3, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::SyncBinary, 1, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::CopyResources, 1, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::CopyResources, 3, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::ReplaceBinary, 1, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::MoveOldResources, 1, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::PlaceResources, 1, UpdateState::SavedToDownloads, copyFailed, "old" },
        { UpdateStep::RemoveOldResources, 1, UpdateState::Installed, installedText, "new" },
        { UpdateStep::RemoveBackup, 1, UpdateState::Installed, installedText, "new" },
    };
    offerBundleZip();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (vesk::getUpdateStepName (c.step) + ":" + juce::String (c.nth));
        // Each round needs an untouched old bundle, since the two cleanup cases leave the new
        // release installed.
        freshBundle();
        auto manager = checkedManager (failingAt (c.step, c.nth));
        const auto s = download (*manager);
        EXPECT_EQ (s.state, c.state);
        EXPECT_EQ (s.statusText, c.text);
        EXPECT_EQ (installedBinaryRelease(), c.release);
        EXPECT_EQ (installedResourcesRelease(), c.release);
        // The update folder must be empty after every outcome, including the two errors that never
        // reach the bundle.
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
        if (c.state == UpdateState::SavedToDownloads)
        {
            // What is saved is the archive as it was downloaded, byte for byte, not the files
            // unpacked from it.
            EXPECT_TRUE (sameBytes (s.savedFile, server.fileFor (prefix, pathOf ("r.zip"))));
            // Checked at once only for the saved cases. After a failed removal the bundle still
            // holds an old file, which is allowed until the next start.
            EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
        }
        // The first manager has to be gone before another is made, so that the second one stands
        // for a new start of the program.
        manager.reset();

        // Creating the manager is enough to trigger the recovery; no download is started. For the
        // cases that were already tidy, this shows that recovery changes nothing.
        const auto next = makeManager (box, prefix);
        EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
        EXPECT_EQ (installedBinaryRelease(), c.release);
        EXPECT_EQ (installedResourcesRelease(), c.release);
    }
}

// Every state in which a crash can leave the bundle, as a new manager finds it at start. An
// unfinished installation goes back to the old release; one whose new binary is in goes on to
// the new; a binary cut short or missing gets its backup back.
TEST_F (UpdateInstall, RecoveryAtStartEndsInOneWholeRelease)
{
    // The arrange step runs on a fresh old bundle and turns it into the state a crash would leave.
    // Binary and resources have separate expectations, so a mixed result shows which half is
    // wrong.
    struct Case
    {
        const char* label;
        std::function<void()> arrange;
        const char* binary;
        const char* resources;
    };
    const auto newSize = newBinarySource().getSize();
    // A hard link makes the backup a second name for the installed binary's data, so the old
    // release never disappears from its own place. The assertion leaves only this lambda, not the
    // test around it.
    auto linkBackup = [this] { ASSERT_EQ (::link (box.installedBinary().getFullPathName().toRawUTF8(), backup().getFullPathName().toRawUTF8()), 0); };
    auto newBinaryWithOldBackup = [this]
    {
        // Writing zero bytes makes JUCE delete the file, so the new binary is created afresh and
        // not written into the old one.
        box.installedBinary().replaceWithData (nullptr, 0);
        newBinarySource().copyFileTo (box.installedBinary());
        oldBinarySource().copyFileTo (backup());
    };
    auto resources = [this] (const char* name) { return contents().getChildFile (name); };
    auto moveResources = [&] (const char* from, const char* to) { ASSERT_TRUE (resources (from).moveFileTo (resources (to))); };

    // The cases follow one pattern. If the installed binary is damaged or absent, the backup
    // returns. If it is whole but a staged binary lies beside it, the installation was unfinished
    // or being undone, and the old release wins. If it is whole with no staged binary, the new
    // release is completed, wherever its resources have got to.
    const std::vector<Case> cases = {
        { "a cut binary beside its backup, as a copy killed midway leaves it",
          [&] { copyPrefix (newBinarySource(), box.installedBinary(), newSize * 37 / 100); oldBinarySource().copyFileTo (backup()); },
          "old", "old" },
        { "a cut binary whose header is whole", [&] { copyPrefix (newBinarySource(), box.installedBinary(), newSize - 1); oldBinarySource().copyFileTo (backup()); },
          "old", "old" },
        { "no binary, its backup beside", [&] { box.installedBinary().moveFileTo (backup()); }, "old", "old" },
        { "a text in place of the binary", [&] { box.installedBinary().moveFileTo (backup()); box.installedBinary().replaceWithText ("#!/bin/sh\n"); },
          "old", "old" },
        { "a binary of another machine",
          [&]
          {
              box.installedBinary().moveFileTo (backup());
              juce::MemoryBlock data;
              newBinarySource().loadFileAsData (data);
              // The file keeps its full length and all its other bytes, so nothing but the machine
              // field can give it away. A check of size or completeness alone would keep it.
              static_cast<char*> (data.getData())[18] = (char) 183; // EM_AARCH64
              box.installedBinary().replaceWithData (data.getData(), data.getSize());
          },
          "old", "old" },
        { "a whole new binary and the backup not yet removed",
          [&] { newBinaryWithOldBackup(); installedResources().deleteRecursively(); writeNewResources (installedResources()); },
          "new", "new" },
        { "a staged binary cut short", [&] { linkBackup(); copyPrefix (newBinarySource(), staged(), 100000); }, "old", "old" },
        { "staged resources cut short",
          [&]
          {
              linkBackup();
              newBinarySource().copyFileTo (staged());
              resources (".Resources.new").getChildFile ("moduleinfo.json").replaceWithText ("{\"Version\": \"2.8.0\"}");
          },
          "old", "old" },
        { "the new binary in, its resources staged",
          [&] { newBinaryWithOldBackup(); writeNewResources (resources (".Resources.new")); }, "new", "new" },
        { "the old resources aside, the new ones staged",
          [&] { newBinaryWithOldBackup(); moveResources ("Resources", ".Resources.old"); writeNewResources (resources (".Resources.new")); },
          "new", "new" },
        { "the new resources in, the old ones aside",
          [&] { newBinaryWithOldBackup(); moveResources ("Resources", ".Resources.old"); writeNewResources (installedResources()); },
          "new", "new" },
        { "on the way back from resources that could not be placed",
          [&]
          {
              // The binary is new and whole, and so are the resources in place, so at first sight
              // this looks like a finished installation. The staged name, linked to the old
              // binary, is what tells that the way back had begun. Recovery must then undo both
              // the binary and the resources.
              newBinaryWithOldBackup();
              ASSERT_EQ (::link (backup().getFullPathName().toRawUTF8(), staged().getFullPathName().toRawUTF8()), 0);
              moveResources ("Resources", ".Resources.old");
              writeNewResources (installedResources());
          },
          "old", "old" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        freshBundle();
        c.arrange();
        const auto manager = makeManager (box, prefix);
        EXPECT_EQ (installedBinaryRelease(), c.binary);
        EXPECT_EQ (installedResourcesRelease(), c.resources);
        // A correct release is not enough: backup, staged files and folders set aside must be gone
        // as well.
        EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
    }

    SCOPED_TRACE ("a backup is never removed while the binary is incomplete");
    freshBundle();
    // Both files are cut to 100000 bytes, so there is no whole binary to choose. Recovery must
    // then leave both alone: the backup stays, and the damaged binary keeps its size.
    copyPrefix (newBinarySource(), box.installedBinary(), 100000);
    copyPrefix (oldBinarySource(), backup(), 100000);
    const auto manager = makeManager (box, prefix);
    EXPECT_TRUE (backup().existsAsFile());
    EXPECT_EQ (box.installedBinary().getSize(), 100000);
}

TEST_F (UpdateInstall, NothingIsRecoveredWhileAnotherJobHoldsTheLock)
{
    freshBundle();
    // With the binary missing and its backup beside it, recovery would normally act at once, so
    // any inaction below is due to the lock.
    box.installedBinary().moveFileTo (backup());
    {
        // The block limits how long the lock is held. It is released at the closing brace, before
        // the last manager is made.
        const auto held = vesk::InstallLock::tryAcquire (box.folders().lockFile());
        ASSERT_NE (held, nullptr);
        const auto during = makeManager (box, prefix);
        EXPECT_TRUE (backup().existsAsFile());
        EXPECT_FALSE (box.installedBinary().exists());
    }
    // The same bundle is now repaired, which shows that the earlier start only put the recovery
    // off.
    const auto after = makeManager (box, prefix);
    EXPECT_EQ (installedBinaryRelease(), "old");
    EXPECT_FALSE (backup().exists());
}

TEST_F (UpdateInstall, AFolderAtTheBackupsNameIsNeverDeleted)
{
    freshBundle();
    // The folder takes the name that the backup needs, while the installed binary is still good.
    // The installer cannot make its backup, so it has to stop before it changes anything.
    backup().createDirectory();
    backup().getChildFile ("notes.txt").replaceWithText ("the user's own");
    offerBundleZip();
    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
    EXPECT_EQ (s.statusText, noReplace);
    EXPECT_EQ (installedBinaryRelease(), "old");
    EXPECT_EQ (installedResourcesRelease(), "old");
    manager.reset();
    // The cleanup at start also looks for a backup by this name, and must not take the user's
    // folder for one.
    const auto next = makeManager (box, prefix);
    EXPECT_EQ (backup().getChildFile ("notes.txt").loadFileAsString(), "the user's own");
}

// A link anywhere inside the bundle refuses the installation: nothing is written through it,
// and the release is saved to Downloads.
TEST_F (UpdateInstall, ALinkInTheBundleIsRefused)
{
    const auto outside = box.root.getChildFile ("outside");
    // The link comes first and its target second, the reverse of the order symlink expects.
    auto linkTo = [] (const juce::File& link, const juce::File& target)
    { ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0); };
    struct Case
    {
        const char* label;
        std::function<void()> arrange;
    };
    // Each case moves a real part of the bundle outside and links to it from the old place. Every
    // path still leads to a complete bundle, so an installer that did not look for links would
    // succeed and write outside.
    const Case cases[] = {
        { "Contents/Resources", [&] { installedResources().moveFileTo (outside.getChildFile ("Resources")); linkTo (installedResources(), outside.getChildFile ("Resources")); } },
        { "Contents/x86_64-linux", [&] { binaryFolder().moveFileTo (outside.getChildFile ("bin")); linkTo (binaryFolder(), outside.getChildFile ("bin")); } },
        { "the bundle", [&] { bundle().moveFileTo (outside.getChildFile ("b.vst3")); linkTo (bundle(), outside.getChildFile ("b.vst3")); } },
        { "the binary", [&] { box.installedBinary().moveFileTo (outside.getChildFile ("o.so")); linkTo (box.installedBinary(), outside.getChildFile ("o.so")); } },
    };
    offerBundleZip();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        outside.deleteRecursively();
        outside.createDirectory();
        // After the case that links the bundle itself, this path is a link whose target has just
        // been deleted. The unlink that follows removes it so a real bundle can be built here; on
        // a missing path it merely fails, and the result is ignored.
        bundle().deleteRecursively (false);
        ::unlink (bundle().getFullPathName().toRawUTF8());
        box.downloads().deleteRecursively();
        installBundleWithResources();
        c.arrange();
        // Taken after the case is arranged, so the files moved outside belong to the expected
        // state and only later changes count.
        const auto before = treeOf (outside);

        auto manager = checkedManager();
        const auto s = download (*manager);
        EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
        // The refusal has its own text, so the user can tell it from a missing permission or a
        // failed copy.
        EXPECT_EQ (s.statusText, vesk::BundleInstaller::linkRefusedText);
        EXPECT_EQ (treeOf (outside), before) << "nothing written through the link";
        EXPECT_TRUE (sameBytes (s.savedFile, server.fileFor (prefix, pathOf ("r.zip"))));
    }
}

TEST_F (UpdateInstall, WhatKilledDownloadsLeftIsRemoved)
{
    freshBundle();
    // Leaves something at each stage of a download: partial, verified and unpacked, along with a
    // file directly in the folder and a link. The folder is prepared through the real function so
    // that it has the private mode the update code insists on.
    auto plant = [this]
    {
        vesk::prepareUpdateFolder (box.updateFolder());
        box.updateFolder().getChildFile ("partial/r.vst3.part").create();
        box.updateFolder().getChildFile ("partial/r.vst3.part").replaceWithText (juce::String::repeatedString ("x", 1 << 20));
        box.updateFolder().getChildFile ("verified/r.vst3").replaceWithText ("verified");
        box.updateFolder().getChildFile ("unpacked/Orvan Vesk.vst3/Contents/a.txt").create();
        box.updateFolder().getChildFile ("Old Name.zip.part").replaceWithText ("an older layout");
        ::symlink (box.root.getFullPathName().toRawUTF8(), box.updateFolder().getChildFile ("link").getFullPathName().toRawUTF8());
    };
    plant();
    {
        // While the lock is held, these files could belong to a running download, so a manager
        // starting now must not touch them.
        const auto held = vesk::InstallLock::tryAcquire (box.folders().lockFile());
        const auto during = makeManager (box, prefix);
        EXPECT_TRUE (box.updateFolder().getChildFile ("partial/r.vst3.part").existsAsFile()) << "another job's files stay while it runs";
        EXPECT_TRUE (box.updateFolder().getChildFile ("unpacked/Orvan Vesk.vst3/Contents/a.txt").existsAsFile());
    }
    const auto atStart = makeManager (box, prefix);
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
    // The planted link points to the sandbox root. Had the cleanup followed it, the home folder
    // inside would be gone.
    EXPECT_TRUE (box.root.getChildFile ("home").isDirectory()) << "a link is removed, never followed";

    // The leftovers are planted again and carry the name of the release offered next, so the new
    // download must neither trip over them nor take their contents for its own.
    plant();
    offerFile ("r.vst3", newBinarySource());
    auto manager = checkedManager();
    EXPECT_EQ (download (*manager).state, UpdateState::Installed);
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
}

// Release file names that were, or could be, the job's own names: each is only a release file.
TEST_F (UpdateInstall, AReleaseFileNameMeetsNothingOfTheJob)
{
    // One bundle serves all the names, because none of these files can be installed and the binary
    // is expected to remain old throughout.
    freshBundle();
    const auto lockFile = box.folders().lockFile();
    for (const auto* name : { "install.lock", "unpacked", "partial", "verified", "r.vst3.part", "settings.json" })
    {
        SCOPED_TRACE (name);
        box.downloads().deleteRecursively();
        // The contents include the name, so the check on the saved file also shows that it is this
        // round's release and not something of the job's.
        server.put (prefix, pathOf (name), juce::String ("release bytes of ") + name);
        offer (name);
        auto manager = checkedManager();
        const auto s = download (*manager);
        EXPECT_EQ (s.state, UpdateState::SavedToDownloads) << s.statusText;
        // The plain name is expected without a number, which depends on Downloads having been
        // cleared at the top of the round.
        EXPECT_EQ (s.savedFile, box.downloads().getChildFile (name));
        EXPECT_EQ (s.savedFile.loadFileAsString(), juce::String ("release bytes of ") + name);
        EXPECT_TRUE (lockFile.existsAsFile());
        // A release called "install.lock" would show up here if it were ever stored at the lock's
        // path, since the lock file is always empty.
        EXPECT_EQ (lockFile.getSize(), 0) << "the lock is never written, moved or removed";
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
        EXPECT_EQ (installedBinaryRelease(), "old");
    }
}
