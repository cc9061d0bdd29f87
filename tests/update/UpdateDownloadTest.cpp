// Download, verification and installation against the local HTTPS service, into a bundle in a
// sandboxed HOME.
#include "ReleaseFixture.h"

#include "update/InstallLock.h"
#include "update/UpdateFileOps.h"

#include <unistd.h>

using namespace vesktest;
using vesk::UpdateState;

namespace
{
using UpdateDownload = ReleaseFixture;
} // namespace

// The service answers at a set pace here so that the status can be read at three moments: right
// after the start, with part of the bytes in, and after the job has ended. Without the pace the
// partial count might never be seen.
TEST_F (UpdateDownload, InstallsABinaryIntoTheBundleWithProgress)
{
    box.installBundle (oldBinarySource());
    offerFile ("Orvan Vesk 2.8.0.vst3", newBinarySource());
    server.rule (prefix, pathOf ("Orvan Vesk 2.8.0.vst3"), makeObject ({ { "pace", 0.02 } }));
    // Writes 2.8.0 into the settings before the manager exists. The last check of the test wants
    // dismissedVersion empty, and that proves something only because a version was stored here
    // first.
    writeSettings (box, 0, "2.8.0");
    auto manager = checkedManager();

    manager->startDownload();
    // No wait comes between startDownload() and this read, so the state, the connecting text, the
    // total and the prompt must be set by the call itself and not by the job later on.
    auto s = manager->getStatus();
    EXPECT_EQ (s.state, UpdateState::Downloading);
    EXPECT_EQ (s.statusText, "Connecting to 127.0.0.1...");
    EXPECT_EQ (s.totalBytes, newBinarySource().getSize());
    EXPECT_TRUE (s.showPrompt);
    // The first byte is what turns the text from connecting to downloading. The strict comparison
    // below shows that progress is published while bytes still arrive, and not once at the end.
    EXPECT_TRUE (waitForStatus (*manager, [] (const auto& x) { return x.downloadedBytes > 0; }));
    s = manager->getStatus();
    EXPECT_EQ (s.statusText, "Downloading v2.8.0...");
    EXPECT_LT (s.downloadedBytes, s.totalBytes);
    ASSERT_TRUE (waitForJob (*manager));

    s = manager->getStatus();
    EXPECT_EQ (s.state, UpdateState::Installed);
    EXPECT_EQ (s.statusText, "Updated to v2.8.0 - restart DAW");
    EXPECT_EQ (s.installedBinary, box.installedBinary());
    EXPECT_EQ (s.downloadedBytes, newBinarySource().getSize());
    EXPECT_TRUE (s.showPrompt);
    EXPECT_FALSE (s.latestIsDismissed);
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));
    EXPECT_TRUE (isExecutable (box.installedBinary()));
    // The .old sibling is the backup of the replaced binary. It must not outlive a successful
    // installation.
    EXPECT_FALSE (box.installedBinary().getSiblingFile ("Orvan Vesk.so.old").exists());
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
    EXPECT_TRUE (inDownloads().isEmpty());
    // The settings are read under the manager's own settings lock, held until the test ends.
    const juce::ScopedLock sl (vesk::UpdateManager::getSettingsLock());
    EXPECT_EQ (vesk::UpdateManager::loadSettings (box.settingsFile()).dismissedVersion, "");
}

// Once a release is installed, an automatic check must do nothing at all, while a check the user
// asks for starts as usual.
TEST_F (UpdateDownload, InstalledOrSavedStopsAutomaticChecksButNotManualOnes)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());
    auto manager = checkedManager();
    ASSERT_EQ (download (*manager).state, UpdateState::Installed);

    // With the settings file gone, nothing stored in it can be what holds the automatic check
    // back, which leaves the Installed state as the cause.
    box.settingsFile().deleteFile();
    // An unchanged counter is the stricter test: besides starting no job, the refused check must
    // not publish a status change either.
    const auto counter = manager->getChangeCounter();
    manager->checkForUpdates (false);
    EXPECT_FALSE (manager->isWorking());
    EXPECT_EQ (manager->getChangeCounter(), counter);
    // A manual check leaves the Installed state at once. The manifest still names the same
    // release, so it is offered again.
    manager->checkForUpdates (true);
    EXPECT_EQ (manager->getStatus().state, UpdateState::Checking);
    ASSERT_TRUE (waitForJob (*manager));
    EXPECT_EQ (manager->getStatus().state, UpdateState::UpdateAvailable);
}

// From an archive the manager has to pick the right binary among several entries and then exchange
// the Resources folder as a whole.
TEST_F (UpdateDownload, InstallsAZipBundleWithItsResources)
{
    box.installBundle (oldBinarySource());
    // The binary lies in Contents/x86_64-linux, so the sibling of its parent folder is
    // Contents/Resources.
    const auto installedResources = box.installedBinary().getParentDirectory().getSiblingFile ("Resources");
    // This file is in the old bundle but not in the release. Merging the new resources into the
    // old folder would keep it; only a full exchange makes it disappear. create() also makes the
    // folder.
    installedResources.getChildFile ("keep.txt").create();
    // small.so stands before the real binary and in the same folder, so taking the first .so found
    // would install the wrong one.
    offerZip ("Orvan Vesk 2.8.0.zip",
              { textEntry ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json", "{\"Version\": \"2.8.0\"}"),
                textEntry ("Orvan Vesk.vst3/Contents/Resources/fonts/readme.txt", "fonts"),
                textEntry ("Orvan Vesk.vst3/Contents/x86_64-linux/small.so", "too small to be the plug-in"),
                entry (bundledBinary, newBinarySource()) });
    auto manager = checkedManager();
    const auto s = download (*manager);

    EXPECT_EQ (s.state, UpdateState::Installed) << s.statusText;
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));
    EXPECT_EQ (installedResources.getChildFile ("moduleinfo.json").loadFileAsString(), "{\"Version\": \"2.8.0\"}");
    EXPECT_EQ (installedResources.getChildFile ("fonts/readme.txt").loadFileAsString(), "fonts");
    EXPECT_FALSE (installedResources.getChildFile ("keep.txt").exists()) << "the resources are wholly the release's";
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
}

// Here the archive has a Contents folder but no .vst3 folder around it. The binary is still found
// and installed, yet the Resources beside it are not taken as belonging to a bundle.
TEST_F (UpdateDownload, ABinaryOutsideABundleBringsNoResources)
{
    box.installBundle (oldBinarySource());
    offerZip ("r.zip", { textEntry ("Contents/Resources/moduleinfo.json", "{}"),
                         entry ("Contents/x86_64-linux/Orvan Vesk.so", newBinarySource()) });
    auto manager = checkedManager();
    EXPECT_EQ (download (*manager).state, UpdateState::Installed);
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));
    EXPECT_FALSE (box.installedBinary().getParentDirectory().getSiblingFile ("Resources").exists());
}

// Releases that hold nothing to install: the verified file goes to Downloads as it is, and the
// installed bundle is left alone.
TEST_F (UpdateDownload, ReleasesWithoutAnInstallableBinaryAreSaved)
{
    // Ten characters repeated 10,000 times make 100,000 bytes, more than the 65,536 of the
    // small-binary case. What sets this text apart is that it begins with a shell line and not
    // with the ELF signature.
    const auto notElf = box.root.getChildFile ("not-elf.so");
    notElf.replaceWithText (juce::String::repeatedString ("#!/bin/sh\n", 10000));
    // The folder is never created by the test. If it exists after a case, the absolute entry or
    // the symbolic link has let something be written outside the place for unpacking.
    const auto elsewhere = box.root.getChildFile ("elsewhere");
    struct Case
    {
        const char* label;
        juce::String fileName;
        juce::Array<juce::var> zipEntries; // empty: the file is the not-ELF text
    };
    // The first four cases hold no acceptable binary. The other five do contain the good new
    // binary, each with one entry that must not be unpacked, so a single bad entry has to rule out
    // the whole archive. The bomb, for example, holds one character but declares 2,000,000,000
    // bytes.
    const Case cases[] = {
        { "text named .vst3", "r.vst3", {} },
        { "unknown kind", "r.tar.gz", {} },
        { "only a small binary", "r.zip", { textEntry (bundledBinary, juce::String::repeatedString ("x", 65536)) } },
        { "a binary that is no ELF object", "r.zip", { entry (bundledBinary, notElf) } },
        { "traversal", "r.zip", { entry (bundledBinary, newBinarySource()), textEntry ("../../home/.bashrc", "evil") } },
        { "absolute", "r.zip", { entry (bundledBinary, newBinarySource()),
                                 textEntry (elsewhere.getChildFile ("a.txt").getFullPathName(), "evil") } },
        { "symbolic link", "r.zip", { makeObject ({ { "name", "Orvan Vesk.vst3/Contents/x86_64-linux" },
                                                    { "symlink", elsewhere.getFullPathName() } }),
                                      entry (bundledBinary, newBinarySource()) } },
        { "bomb", "r.zip", { entry (bundledBinary, newBinarySource()),
                             makeObject ({ { "name", "big" }, { "text", "x" }, { "declaredSize", (juce::int64) 2000000000 } }) } },
        { "colon", "r.zip", { entry (bundledBinary, newBinarySource()), textEntry ("c:evil.txt", "evil") } },
    };

    // One service per case, the archives made in one go.
    std::vector<juce::String> prefixes;
    // Pairs of the place where the service looks for an archive and the entries to put into it.
    std::vector<std::pair<juce::File, juce::var>> archives;
    for (const auto& c : cases)
    {
        // Seven of the cases are called r.zip, so under one shared prefix each archive would
        // overwrite the one before.
        prefixes.push_back (UpdateServer::newPrefix());
        if (c.zipEntries.isEmpty())
            server.putFile (prefixes.back(), pathOf (c.fileName), notElf);
        else
            archives.emplace_back (server.fileFor (prefixes.back(), pathOf (c.fileName)), juce::var (c.zipEntries));
    }
    // The archives must be on disk before the loop below calls offer(): it is given only a name,
    // and the manifest still has to carry a checksum that matches the file.
    server.makeZips (archives);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.label);
        // offer() and checkedManager() work with the fixture's prefix, so changing it points them
        // at this case's service.
        prefix = prefixes[i];
        offer (c.fileName);
        // The sandbox is shared by all cases. A leftover r.zip would make the next save choose a
        // numbered name, and the exact comparisons below would fail.
        box.downloads().deleteRecursively();
        box.installBundle (oldBinarySource());

        auto manager = checkedManager();
        const auto s = download (*manager);
        EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
        EXPECT_EQ (s.statusText, "SHA-256 verified");
        EXPECT_FALSE (s.canRunInstaller);
        EXPECT_EQ (s.savedFile, box.downloads().getChildFile (c.fileName));
        // Nothing was unpacked for the user, so unpackedFolder names the saved file itself. It
        // differs from savedFile only when a folder was saved beside the archive.
        EXPECT_EQ (s.unpackedFolder, s.savedFile);
        EXPECT_TRUE (sameBytes (s.savedFile, server.fileFor (prefix, pathOf (c.fileName))));
        EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
        // Exactly one item may be in Downloads, which also excludes a partly unpacked folder next
        // to the file.
        EXPECT_EQ (inDownloads(), juce::StringArray (c.fileName));
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
        EXPECT_FALSE (elsewhere.exists());
        EXPECT_FALSE (box.home.getChildFile (".bashrc").exists());
    }
}

// The installer goes through its whole life here: saved under a free name, opened on request, and
// checked again before each start, because the file lies where others can change it after the
// download.
TEST_F (UpdateDownload, AnInstallerIsSavedAndOpenedOnlyWhileItStillMatches)
{
    box.downloads().createDirectory();
    // Takes the release's own file name beforehand, which forces the save to evade to "Setup 2.8.0
    // (2).exe" and not to overwrite.
    box.downloads().getChildFile ("Setup 2.8.0.exe").replaceWithText ("the user's own file");
    server.put (prefix, pathOf ("Setup 2.8.0.exe"), "MZ installer bytes");
    offer ("Setup 2.8.0.exe");
    auto manager = checkedManager();
    // Before the download there is no saved installer, so the call must return without starting a
    // job.
    manager->runInstaller();
    EXPECT_FALSE (manager->isWorking()) << "nothing to run yet";

    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
    EXPECT_EQ (s.statusText, "SHA-256 verified");
    EXPECT_TRUE (s.canRunInstaller);
    const auto saved = box.downloads().getChildFile ("Setup 2.8.0 (2).exe");
    EXPECT_EQ (s.savedFile, saved);
    EXPECT_EQ (s.unpackedFolder, saved);
    EXPECT_EQ (saved.loadFileAsString(), "MZ installer bytes");
    EXPECT_EQ (box.downloads().getChildFile ("Setup 2.8.0.exe").loadFileAsString(), "the user's own file");
    EXPECT_FALSE (isExecutable (saved)) << "opened by the desktop, never made executable";

    EXPECT_TRUE (box.opened().isEmpty()) << "nothing is opened before the click";
    manager->runInstaller();
    ASSERT_TRUE (waitForJob (*manager));
    // The desktop's opener may act after the job has ended, hence the polling for up to five
    // seconds. The predicate ignores the status and looks at the sandbox's list of opened paths.
    ASSERT_TRUE (waitForStatus (*manager, [&] (const auto&) { return box.opened().size() == 1; }, 5000));
    EXPECT_EQ (box.opened()[0], saved.getFullPathName());

    manager->openDownloadFolder();
    ASSERT_TRUE (waitForStatus (*manager, [&] (const auto&) { return box.opened().size() == 2; }, 5000));
    EXPECT_EQ (box.opened()[1], box.downloads().getFullPathName());

    // Changing the saved file after it was verified shows that runInstaller() computes the
    // checksum anew and does not rely on the earlier result.
    saved.replaceWithText ("MZ installer bytes, changed");
    manager->runInstaller();
    ASSERT_TRUE (waitForJob (*manager));
    const auto after = manager->getStatus();
    EXPECT_EQ (after.state, UpdateState::Error);
    EXPECT_EQ (after.statusText, "SHA-256 verification failed. Installer not started.");
    // A start that should not happen has no event to wait for, so the test gives it 200 ms to show
    // up. The count stays at two: the installer once and the folder once.
    juce::Thread::sleep (200);
    EXPECT_EQ (box.opened().size(), 2) << "a changed installer is not opened";
}

// A file that does not match must reach neither the bundle nor Downloads, unlike a verified file
// that merely cannot be installed.
TEST_F (UpdateDownload, AWrongChecksumDeletesTheFile)
{
    box.installBundle (oldBinarySource());
    server.putFile (prefix, pathOf ("r.vst3"), newBinarySource());
    // The checksum has the proper length of 64 digits but is not that of the served file, so the
    // failure comes from the comparison after the download.
    offer ("r.vst3", juce::String::repeatedString ("0", 64));
    auto manager = checkedManager();
    auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::Error);
    EXPECT_EQ (s.statusText, "SHA-256 verification failed. File deleted for safety.");
    EXPECT_TRUE (s.showPrompt) << "the prompt shows the failure";
    EXPECT_TRUE (s.release.available) << "RETRY can start again";
    EXPECT_TRUE (leftInUpdateFolder().isEmpty());
    EXPECT_TRUE (inDownloads().isEmpty());
    EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));

    // The same bytes are now offered with their own checksum. A new manager is made because the
    // manifest has to be read again.
    offer ("r.vst3");
    manager = checkedManager();
    EXPECT_EQ (download (*manager).state, UpdateState::Installed);
}

// How the service's answer to the release request ends the job.
TEST_F (UpdateDownload, AnswersToTheFileRequest)
{
    const auto limit = vesk::UpdateManager::downloadSizeLimit;
    const juce::String failed = "Download failed (could not connect to server)";
    struct Case
    {
        const char* label;
        // What the service is told to do when r.vst3 is requested.
        juce::var rule;
        juce::int64 manifestSize; // -1: the file's size
        UpdateState state;
        juce::String text;
    };
    // Two cases go one byte over the limit by different ways. In the first the answer's length
    // says so; in the second the answer is chunked and has no length, so the manifest's size is
    // the only thing that can lead to the rejection.
    const Case cases[] = {
        { "404", makeObject ({ { "status", 404 } }), -1, UpdateState::Error, failed },
        { "500", makeObject ({ { "status", 500 } }), -1, UpdateState::Error, failed },
        { "redirect to http", makeObject ({ { "redirect", "http://127.0.0.1:" + juce::String (server.port ("plain")) + "/x" } }),
          -1, UpdateState::Error, failed },
        { "announced one byte over the limit", makeObject ({ { "generate", 1000 }, { "length", limit + 1 }, { "send", 1000 } }),
          -1, UpdateState::Error, "Download rejected (file exceeds safety limit)" },
        { "manifest size over the limit, no length", makeObject ({ { "chunked", true } }), limit + 1, UpdateState::Error,
          "Download rejected (file exceeds safety limit)" },
        { "cut short", makeObject ({ { "send", 100000 } }), -1, UpdateState::Error, failed },
        { "chunked with no size known", makeObject ({ { "chunked", true } }), 0, UpdateState::Installed,
          "Updated to v2.8.0 - restart DAW" },
        { "redirect within https", makeObject ({ { "redirect", "moved.vst3" }, { "code", 307 } }), -1,
          UpdateState::Installed, "Updated to v2.8.0 - restart DAW" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        prefix = UpdateServer::newPrefix();
        box.installBundle (oldBinarySource());
        server.putFile (prefix, pathOf ("r.vst3"), newBinarySource());
        // The target of the redirect within https. The relative location "moved.vst3" resolves to
        // the folder of r.vst3, so the file must be served there.
        server.putFile (prefix, pathOf ("moved.vst3"), newBinarySource());
        offer ("r.vst3", {}, c.manifestSize);
        server.rule (prefix, pathOf ("r.vst3"), c.rule);
        auto manager = checkedManager();
        const auto s = download (*manager);
        EXPECT_EQ (s.state, c.state);
        EXPECT_EQ (s.statusText, c.text);
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
        if (c.state == UpdateState::Installed)
        {
            // In the chunked case the manifest gives 0 and the answer no length, so the total is
            // unknown until the end and must then equal the bytes received.
            EXPECT_EQ (s.totalBytes, s.downloadedBytes) << "the total follows what arrived";
            EXPECT_EQ (s.downloadedBytes, newBinarySource().getSize());
        }
    }
    // The empty prefix asks for the requests of every case. A line starting with "plain " would
    // come from the unencrypted port, which means the redirect to http was followed.
    for (const auto& line : server.requests (""))
        EXPECT_FALSE (line.startsWith ("plain ")) << line;
}

// Counterpart of the cases one byte over the limit: an answer of exactly the limit must start to
// download. It is cancelled after the first bytes, since receiving it all would prove nothing
// more.
TEST_F (UpdateDownload, ExactlyTheSizeLimitIsAccepted)
{
    const auto limit = vesk::UpdateManager::downloadSizeLimit;
    server.rule (prefix, pathOf ("big.vst3"), makeObject ({ { "generate", limit }, { "pace", 0.05 } }));
    // The body is generated, so there is no file to take a size or checksum from and the manifest
    // is written by hand. Its size of 0 leaves the answer's length as the source of the total
    // checked below. The checksum is never compared because of the cancel.
    server.putManifest (prefix, makeManifest ("2.8.0", server.url (prefix, pathOf ("big.vst3")), "big.vst3",
                                              juce::String::repeatedString ("1", 64), 0));
    auto manager = checkedManager();
    manager->startDownload();
    ASSERT_TRUE (waitForStatus (*manager, [] (const auto& s) { return s.downloadedBytes > 0; }));
    EXPECT_EQ (manager->getStatus().totalBytes, limit);
    manager->cancelDownload();
    ASSERT_TRUE (waitForJob (*manager));
    EXPECT_EQ (manager->getStatus().state, UpdateState::UpdateAvailable);
}

// A cancel must remove the partial file and return to the offer with the release still known, so
// that the same manager can download again without another check.
TEST_F (UpdateDownload, CancelLeavesNothingAndAFreshDownloadWorks)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());
    // One byte a second: by the label of a later case, a value of 1/64 gives 64 bytes a second.
    // The download would take far longer than the two seconds allowed for the cancel.
    server.rule (prefix, pathOf ("r.vst3"), makeObject ({ { "trickle", 1.0 } }));
    auto manager = checkedManager();
    manager->startDownload();
    // Cancelling before the part file exists would leave nothing to clean up, and the check for an
    // empty folder would pass without meaning.
    ASSERT_TRUE (waitForStatus (*manager, [&] (const auto&) { return box.updateFolder().getChildFile ("partial/r.vst3.part").exists(); }));
    manager->cancelDownload();
    ASSERT_TRUE (waitForJob (*manager, 2000)) << "a cancel ends even a trickling read at once";

    auto s = manager->getStatus();
    EXPECT_EQ (s.state, UpdateState::UpdateAvailable);
    EXPECT_EQ (s.statusText, "Update v2.8.0 available");
    EXPECT_EQ (s.downloadedBytes, 0);
    EXPECT_TRUE (s.showPrompt);
    EXPECT_TRUE (leftInUpdateFolder().isEmpty());

    // An empty rule replaces the trickle, so the service now answers normally.
    server.rule (prefix, pathOf ("r.vst3"), makeObject ({}));
    EXPECT_EQ (download (*manager).state, UpdateState::Installed);
}

// The destructor has to end the running job itself, even when the job waits for a service that
// sends nothing or almost nothing.
TEST_F (UpdateDownload, DestructionEndsAStalledOrTricklingDownloadPromptly)
{
    offerFile ("r.vst3", newBinarySource());
    for (const auto* behaviour : { "stall", "trickle" })
    {
        SCOPED_TRACE (behaviour);
        server.rule (prefix, pathOf ("r.vst3"), makeObject ({ { behaviour, 30.0 } }));
        auto manager = checkedManager();
        manager->startDownload();
        // Gives the job time to send its request, so that the destructor meets it in the middle of
        // waiting for the answer.
        juce::Thread::sleep (300);
        ASSERT_TRUE (manager->isWorking());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Runs the destructor on this thread. It may take 3.5 seconds, far less than the 30 the
        // service holds back, so it cannot simply be waiting for the next byte.
        manager.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3500.0);
        EXPECT_TRUE (leftInUpdateFolder().isEmpty());
    }
}

TEST_F (UpdateDownload, ALinkInPlaceOfTheUpdateFolderIsRefused)
{
    offerFile ("r.vst3", newBinarySource());
    // The target is an existing folder that only its owner can enter, so neither its absence nor
    // its permissions explain the refusal. The link itself must be the reason.
    const auto target = box.root.getChildFile ("attacker");
    target.createDirectory();
    ::chmod (target.getFullPathName().toRawUTF8(), 0700);
    // symlink() does not create parent folders, so the one that will hold the link has to exist.
    box.updateFolder().getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), box.updateFolder().getFullPathName().toRawUTF8()), 0);
    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::Error);
    EXPECT_EQ (s.statusText, "Cannot write to temporary folder");
    // The error alone is not enough: nothing may have been written through the link before it was
    // noticed.
    EXPECT_EQ (target.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (UpdateDownload, AMissingBundleFolderThatCannotBeMadeSavesToDownloads)
{
    // A plain file in the way stops the folder from being created even for root, whom permissions
    // would not stop.
    box.home.getChildFile (".vst3").replaceWithText ("a file where the folder belongs");
    offerFile ("r.vst3", newBinarySource());
    auto manager = checkedManager();
    const auto s = download (*manager);
    EXPECT_EQ (s.state, UpdateState::SavedToDownloads);
    EXPECT_EQ (s.statusText, "No write permission to VST3 folder. Saved to Downloads.");
    EXPECT_EQ (s.savedFile, box.downloads().getChildFile ("r.vst3"));
    EXPECT_TRUE (sameBytes (s.savedFile, newBinarySource()));

    // When the save fails as well, the installation's cause stays in the message.
    box.downloads().deleteRecursively();
    box.downloads().replaceWithText ("a file where Downloads belongs");
    // Documents is blocked along with Downloads, so that neither of the two can take the file.
    box.home.getChildFile ("Documents").replaceWithText ("a file where Documents belongs");
    manager = checkedManager();
    const auto failed = download (*manager);
    EXPECT_EQ (failed.state, UpdateState::Error);
    EXPECT_EQ (failed.statusText, "No write permission to VST3 folder. Could not save the update to the Downloads folder");
    EXPECT_TRUE (leftInUpdateFolder().isEmpty());
}

// A backup may be a crash's leftover or part of an installation that is still running in another
// instance. The installation lock tells the two apart.
TEST_F (UpdateDownload, StaleBackupIsRemovedAtStartUnlessAnInstallationRuns)
{
    box.installBundle (oldBinarySource());
    const auto backup = box.installedBinary().getSiblingFile ("Orvan Vesk.so.old");
    backup.replaceWithText ("left over");
    {
        // Stands in for the other instance. The lock is held until the end of this block, longer
        // than the manager declared after it.
        const auto held = vesk::InstallLock::tryAcquire (box.folders().lockFile());
        ASSERT_NE (held, nullptr);
        vesk::UpdateManager during (vesk::UpdateServiceConfig {}, box.folders());
        EXPECT_TRUE (backup.exists()) << "another instance's installation still needs it";
    }
    // The lock is free again, so this manager may clean up. The backup is checked right after
    // construction, without waiting for a job, and the installed binary must stay as it was.
    vesk::UpdateManager after (vesk::UpdateServiceConfig {}, box.folders());
    EXPECT_FALSE (backup.exists());
    EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
}

// makeManager() is used here without a check afterwards, so no release is known. startDownload()
// must then change nothing and send no request, not even for the manifest.
TEST_F (UpdateDownload, StartDownloadNeedsAKnownRelease)
{
    auto manager = makeManager (box, prefix);
    const auto counter = manager->getChangeCounter();
    manager->startDownload();
    EXPECT_FALSE (manager->isWorking());
    EXPECT_EQ (manager->getChangeCounter(), counter);
    EXPECT_EQ (manager->getStatus().state, UpdateState::Idle);
    EXPECT_TRUE (server.requests (prefix).isEmpty());
}

// Every hop of the download stays under the service's address: a redirect anywhere else is not
// followed, whatever it would bring.
TEST_F (UpdateDownload, RedirectsOffTheServiceAreRefused)
{
    // The other prefix serves a perfectly good binary with the right checksum. If a redirect to it
    // were followed, the installation would succeed and the test would notice.
    const auto elsewhere = UpdateServer::newPrefix();
    server.putFile (elsewhere, "r.vst3", newBinarySource());
    // The file is requested at /prefix/files/r.vst3. From there the first ".." leads to /prefix/
    // and the second to the root, so "../../" plus the other prefix lands outside the service's
    // address. The encoded form must be recognised as the same climb.
    const juce::String cases[] = {
        server.url (elsewhere, "r.vst3"),                       // another path on the same host
        "../../" + elsewhere + "/r.vst3",                        // a relative path climbing out
        "%2E%2E/%2E%2E/" + elsewhere + "/r.vst3",                // the same with encoded dots
        "https://127.0.0.1:" + juce::String (server.port ("untrusted")) + "/" + prefix + "/files/r.vst3", // another port
    };
    for (const auto& location : cases)
    {
        SCOPED_TRACE (location);
        prefix = UpdateServer::newPrefix();
        box.installBundle (oldBinarySource());
        offerFile ("r.vst3", newBinarySource());
        server.rule (prefix, pathOf ("r.vst3"), makeObject ({ { "redirect", location } }));
        auto manager = checkedManager();
        const auto s = download (*manager);
        EXPECT_EQ (s.state, UpdateState::Error);
        EXPECT_EQ (s.statusText, "Download failed (could not connect to server)");
        EXPECT_TRUE (sameBytes (box.installedBinary(), oldBinarySource()));
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
    }
    // The final proof that no redirect was followed: the other prefix never saw a request, not
    // even one whose answer was thrown away.
    EXPECT_TRUE (server.requests (elsewhere).isEmpty()) << server.requests (elsewhere).joinIntoString ("\n");
}

// A download has a time limit (a floor, shortened here, and time for its size): a trickle, a
// stall midway or before the answer ends as the failed download it is, not as a checksum failure.
TEST_F (UpdateDownload, ASlowOrStalledDownloadFailsWithinItsTime)
{
    struct Case
    {
        const char* label;
        juce::var rule;
        juce::int64 manifestSize;
    };
    // Left alone, each case would last much longer than the eight seconds allowed: 2000 bytes at
    // 64 a second take about 31 seconds, and the two stalls last 60. The stall midway sends
    // 100,000 of its 200,000 bytes first.
    const Case cases[] = {
        { "64 bytes a second", makeObject ({ { "trickle", 1.0 / 64 } }), -1 },
        { "a stall midway", makeObject ({ { "generate", 200000 }, { "send", 100000 }, { "hold", 60 } }), 1000 },
        { "a stall before the answer", makeObject ({ { "stall", 60 } }), -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        prefix = UpdateServer::newPrefix();
        server.put (prefix, pathOf ("r.vst3"), juce::String::repeatedString ("z", 2000));
        offer ("r.vst3", {}, c.manifestSize);
        server.rule (prefix, pathOf ("r.vst3"), c.rule);

        // The configuration is put together by hand to shorten the time floor to 1.5 seconds. It
        // needs the service's address and its CA file as well, since the test service is reached
        // by HTTPS.
        vesk::UpdateServiceConfig config;
        config.baseUrl = server.baseUrl (prefix);
        config.caFile = server.caFile();
        config.downloadTimeFloorMs = 1500;
        vesk::UpdateManager manager (config, box.folders());
        // The check has to finish first, because startDownload() does nothing without a known
        // release.
        manager.checkForUpdates (true);
        ASSERT_TRUE (waitForJob (manager));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto s = download (manager);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 8000.0);
        EXPECT_EQ (s.state, UpdateState::Error);
        EXPECT_EQ (s.statusText, "Download failed (could not connect to server)");
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
    }
}

// The redirect's body arrives one byte a second. The manager has to move on as soon as it knows
// the new location; reading the body to its end would use up the five seconds allowed.
TEST_F (UpdateDownload, ARedirectsBodyIsNotWaitedFor)
{
    box.installBundle (oldBinarySource());
    server.putFile (prefix, pathOf ("moved.vst3"), newBinarySource());
    offerFile ("r.vst3", newBinarySource());
    server.rule (prefix, pathOf ("r.vst3"), makeObject ({ { "redirect", "moved.vst3" }, { "trickleBody", 1.0 } }));
    auto manager = checkedManager();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (download (*manager).state, UpdateState::Installed);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));
}
