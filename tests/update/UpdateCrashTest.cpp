// The vesk-update tool killed (SIGKILL) at every step of a download and installation, then a new
// manager starting; processes with other temporary folders and a second user at the same time.
#include "ReleaseFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace vesktest;

namespace
{
// A program left running while the test goes on.
class BackgroundRun
{
public:
    explicit BackgroundRun (const juce::StringArray& args) { started = process.start (args, juce::ChildProcess::wantStdOut); }

    bool isRunning() { return process.isRunning(); }

    ProgramRun finish (int timeoutMs = 120000)
    {
        ProgramRun run;
        if (! started)
            return run;
        run.output = process.readAllProcessOutput();
        if (process.waitForProcessToFinish (timeoutMs))
            run.exitCode = (int) process.getExitCode();
        return run;
    }

private:
    juce::ChildProcess process;
    bool started = false;
};

juce::var lastStatus (const ProgramRun& run)
{
    juce::StringArray lines;
    lines.addLines (run.output.trim());
    return juce::JSON::parse (lines[lines.size() - 1]);
}

bool waitForFile (const juce::File& file, int timeoutMs)
{
    for (int waited = 0; ! file.exists(); waited += 10)
    {
        if (waited > timeoutMs)
            return false;
        juce::Thread::sleep (10);
    }
    return true;
}

class UpdateCrash : public ReleaseFixture
{
protected:
    void SetUp() override
    {
        server.makeZip (server.fileFor (prefix, pathOf ("r.zip")), newBundleEntries());
        offer ("r.zip");
        // The references are made before anything looks at the sandbox.
        oldResourcesTree();
        newResourcesTree();
    }

    juce::StringArray cli (const juce::StringArray& commandArgs) const
    {
        juce::StringArray args { VESK_UPDATE_CLI_PATH, "--base-url", server.baseUrl (prefix), "--ca-file",
                                 server.caFile().getFullPathName() };
        args.addArray (commandArgs);
        return args;
    }

    ProgramRun run (const juce::StringArray& commandArgs) const
    {
        return runWithEnvironment (box.environment(), cli (commandArgs));
    }

    // The sandbox's environment with another temporary folder.
    juce::StringArray environmentWithTmp (const juce::File& tmp) const
    {
        auto env = box.environment();
        env.set (env.indexOf ("TMPDIR=" + box.tmp.getFullPathName()), "TMPDIR=" + tmp.getFullPathName());
        return env;
    }

    static juce::StringArray withEnvironment (const juce::StringArray& environment, const juce::StringArray& args)
    {
        juce::StringArray all { "/usr/bin/env", "-i" };
        all.addArray (environment);
        all.addArray (args);
        return all;
    }

    // The sandbox's files outside the bundle, the update folder and the settings folder.
    juce::StringArray outsideTheUpdate() const
    {
        juce::StringArray lines;
        for (const auto& line : treeOf (box.root))
        {
            const auto path = line.upToFirstOccurrenceOf ("\t", false, false);
            const bool ours = path.startsWith ("home/.vst3/Orvan Vesk.vst3/") || path == "home/.cache/"
                              || path.startsWith ("home/.cache/OrvanVeskUpdate/") || path == "home/.config/"
                              || path == "home/.config/ORVAN/" || path.startsWith ("home/.config/ORVAN/orvan-vesk/");
            if (! ours)
                lines.add (line);
        }
        return lines;
    }
};
} // namespace

// The fault table: each row kills the download at a step (and some kill the next start again
// while it recovers); then a new manager starts. Every time the binary is the old or the new
// release, the resources wholly the old or the new, the two of one release, nothing of the job is
// left, nothing outside the bundle and the update folder changed, and a fresh download installs.
TEST_F (UpdateCrash, KilledAtEveryStepTheNextStartFindsOneWholeRelease)
{
    struct Case
    {
        const char* killAt;
        const char* killRecoveryAt; // null: the next start runs to its end
        const char* release;
    };
    const Case cases[] = {
        { "WritePart:2", nullptr, "old" },          // mid-download
        { "MoveVerified", nullptr, "old" },         // verified, not yet named
        { "Unpack:2", nullptr, "old" },             // mid-unpacking
        { "MakeBackup", nullptr, "old" },           // before the backup
        { "CopyBinary", nullptr, "old" },           // the backup made, the copy begun
        { "CopyBinary:5", nullptr, "old" },         // mid-copy
        { "SyncBinary", nullptr, "old" },           // after the copy, before it is on disk
        { "CopyResources:2", nullptr, "old" },      // mid-resources
        { "ReplaceBinary", nullptr, "old" },        // all staged, nothing in place
        { "MoveOldResources", nullptr, "new" },     // the new binary in place
        { "PlaceResources", nullptr, "new" },       // the old resources aside, none in place
        { "RemoveOldResources", nullptr, "new" },   // both in place
        { "RemoveBackup", nullptr, "new" },         // before the backup is removed
        { "ReplaceBinary", "RestoreBackup", "old" },
        { "PlaceResources", "PlaceResources", "new" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.killAt) + (c.killRecoveryAt != nullptr ? juce::String (", then ") + c.killRecoveryAt : ""));
        box.home.deleteRecursively();
        box.home.createDirectory();
        installBundleWithResources();
        const auto before = outsideTheUpdate();

        const auto killed = run ({ "--kill-at", c.killAt, "download" });
        ASSERT_TRUE (killed.output.contains ("killed at " + juce::String (c.killAt).upToFirstOccurrenceOf (":", false, false)))
            << killed.output;
        if (c.killRecoveryAt != nullptr)
        {
            const auto again = run ({ "--kill-at", c.killRecoveryAt, "status" });
            ASSERT_TRUE (again.output.contains ("killed at " + juce::String (c.killRecoveryAt))) << again.output;
        }

        const auto next = run ({ "status" });
        EXPECT_EQ (next.exitCode, 0) << next.output;
        EXPECT_EQ (installedBinaryRelease(), c.release);
        EXPECT_EQ (installedResourcesRelease(), c.release);
        EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
        EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
        EXPECT_EQ (outsideTheUpdate(), before);

        const auto fresh = run ({ "download" });
        EXPECT_EQ (lastStatus (fresh)["state"].toString(), "Installed") << fresh.output;
        EXPECT_EQ (installedBinaryRelease(), "new");
        EXPECT_EQ (installedResourcesRelease(), "new");
        EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
    }
}

// Two processes of the user with different temporary folders meet the same lock: while one is
// in the middle of its installation, another's start leaves its files alone and another's
// download waits for it.
TEST_F (UpdateCrash, ProcessesWithOtherTemporaryFoldersShareTheLock)
{
    installBundleWithResources();
    box.tmp.getChildFile ("a").createDirectory();
    box.tmp.getChildFile ("b").createDirectory();
    const auto first = environmentWithTmp (box.tmp.getChildFile ("a"));
    const auto second = environmentWithTmp (box.tmp.getChildFile ("b"));
    const auto go = box.root.getChildFile ("go");

    BackgroundRun installing (withEnvironment (first, cli ({ "--pause-at", "ReplaceBinary", "--until", go.getFullPathName(), "download" })));
    ASSERT_TRUE (waitForFile (go.getSiblingFile ("go.reached"), 30000)) << installing.finish().output;
    const auto bundle = box.installedBinary().getParentDirectory().getParentDirectory().getParentDirectory();
    const auto midway = treeOf (bundle);
    EXPECT_TRUE (midway.joinIntoString ("\n").contains ("Orvan Vesk.so.old")) << midway.joinIntoString ("\n");

    const auto started = runWithEnvironment (second, cli ({ "status" }));
    EXPECT_EQ (started.exitCode, 0) << started.output;
    EXPECT_EQ (treeOf (bundle), midway) << "a start leaves a running installation alone";

    BackgroundRun waiting (withEnvironment (second, cli ({ "download" })));
    juce::Thread::sleep (1500);
    EXPECT_TRUE (waiting.isRunning());
    EXPECT_EQ (treeOf (bundle), midway) << "a second download waits for the lock";

    go.create();
    const auto one = installing.finish();
    const auto two = waiting.finish();
    EXPECT_EQ (lastStatus (one)["state"].toString(), "Installed") << one.output;
    EXPECT_EQ (lastStatus (two)["state"].toString(), "Installed") << two.output;
    EXPECT_EQ (installedBinaryRelease(), "new");
    EXPECT_EQ (installedResourcesRelease(), "new");
    EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
    EXPECT_TRUE (leftInUpdateFolder().isEmpty()) << leftInUpdateFolder().joinIntoString (", ");
    EXPECT_EQ (box.tmp.getChildFile ("a").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (box.tmp.getChildFile ("b").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A second user, run as another uid without an account (nothing on the system is changed), with
// the same temporary folder, in which that user's files sit where the update folder used to be.
TEST_F (UpdateCrash, TwoUsersUpdateAtOnceAndNeitherBlocksTheOther)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "skipped: needs root to run the tool as a second uid";
    if (! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "skipped: no setpriv to run the tool as a second uid";
    constexpr int otherUid = 43210;
    const juce::String asOther[] = { "/usr/bin/setpriv", "--reuid=" + juce::String (otherUid), "--regid=" + juce::String (otherUid),
                                     "--clear-groups" };
    juce::StringArray probe (asOther, 4);
    probe.addArray ({ "/usr/bin/test", "-x", VESK_UPDATE_CLI_PATH });
    if (runWithEnvironment ({}, probe).exitCode != 0)
        GTEST_SKIP() << "skipped: the tool is not reachable for another uid from here";

    auto chownAll = [] (const juce::File& root)
    {
        ::chown (root.getFullPathName().toRawUTF8(), otherUid, otherUid);
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            ::lchown (f.getFullPathName().toRawUTF8(), otherUid, otherUid);
    };

    // One temporary folder for both, holding the other user's folder under the old name.
    const auto sharedTmp = box.root.getChildFile ("shared-tmp");
    sharedTmp.createDirectory();
    ::chmod (sharedTmp.getFullPathName().toRawUTF8(), 01777);
    sharedTmp.getChildFile ("OrvanVeskUpdate/install.lock").create();
    chownAll (sharedTmp.getChildFile ("OrvanVeskUpdate"));
    ::chmod (sharedTmp.getChildFile ("OrvanVeskUpdate").getFullPathName().toRawUTF8(), 0700);
    const auto sharedBefore = treeOf (sharedTmp);

    const auto otherRoot = makeTempFolder ("vesk-update-user2");
    const auto otherHome = otherRoot.getChildFile ("home");
    const auto otherBinary = otherHome.getChildFile (".vst3/Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so");
    otherBinary.getParentDirectory().createDirectory();
    ASSERT_TRUE (oldBinarySource().copyFileTo (otherBinary));
    const auto otherCa = otherRoot.getChildFile ("ca.pem");
    ASSERT_TRUE (server.caFile().copyFileTo (otherCa));
    chownAll (otherRoot);

    server.rule (prefix, pathOf ("r.zip"), makeObject ({ { "pace", 0.01 } }));
    installBundleWithResources();
    const auto mine = environmentWithTmp (sharedTmp);

    juce::StringArray theirs (asOther, 4);
    theirs.addArray (withEnvironment ({ "HOME=" + otherHome.getFullPathName(), "TMPDIR=" + sharedTmp.getFullPathName(),
                                        "PATH=/usr/bin:/bin" },
                                      { VESK_UPDATE_CLI_PATH, "--base-url", server.baseUrl (prefix), "--ca-file",
                                        otherCa.getFullPathName(), "download" }));
    BackgroundRun other (theirs);
    BackgroundRun own (withEnvironment (mine, cli ({ "download" })));
    const auto theirRun = other.finish();
    const auto ownRun = own.finish();

    EXPECT_EQ (lastStatus (theirRun)["state"].toString(), "Installed") << theirRun.output;
    EXPECT_EQ (lastStatus (ownRun)["state"].toString(), "Installed") << ownRun.output;
    EXPECT_EQ (installedBinaryRelease(), "new");
    EXPECT_EQ (installedResourcesRelease(), "new");
    EXPECT_TRUE (sameBytes (otherBinary, newBinarySource()));
    struct stat info {};
    ASSERT_EQ (::stat (otherBinary.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ ((int) info.st_uid, otherUid) << "the other user's bundle stays theirs";
    EXPECT_EQ (treeOf (sharedTmp), sharedBefore) << "the shared temporary folder is not touched";
    EXPECT_TRUE (bundleLeftovers().isEmpty()) << bundleLeftovers().joinIntoString (", ");
    otherRoot.deleteRecursively();
}
