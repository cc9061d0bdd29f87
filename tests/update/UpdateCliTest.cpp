// The vesk-update tool, run as a user runs it, against the local service: the user's environment
// alone decides where its files go.
#include "ReleaseFixture.h"

#include <sys/stat.h>
#include <stdlib.h>

#include <iostream>

using namespace vesktest;

namespace
{
// Runs the command line tool as a separate process against the fixture's local server and judges
// it by its exit code, the JSON on its last output line and the files it leaves. Each test sets up
// the sandbox and the server's offer first, then starts the tool through run or runIn, which build
// the argument list and parse the result. Since every run is a new process, anything one run knows
// of an earlier one has to come from the sandbox's files.
struct CliRun
{
    int exitCode = -1;
    juce::String output;
    juce::var status; // the last line, parsed
};

class UpdateCli : public ReleaseFixture
{
protected:
    // The empty umask makes runIn start the tool directly, without a shell, so it inherits the
    // test's own umask.
    CliRun run (const juce::StringArray& commandArgs, bool withService = true) const
    {
        return runIn (box.environment(), {}, commandArgs, withService);
    }

    // In the environment, under a shell that sets the umask first when one is given.
    CliRun runIn (const juce::StringArray& environment, const juce::String& umask, const juce::StringArray& commandArgs,
                  bool withService = true) const
    {
        juce::StringArray args;
        // A umask is inherited across exec, so the shell sets it and then becomes the tool, whose
        // exit code is therefore the one reported. The last "sh" fills $0; without it the tool's
        // path would be taken as $0 and drop out of "$@". The quotes keep arguments with spaces
        // whole.
        if (umask.isNotEmpty())
            args.addArray ({ "/bin/sh", "-c", "umask " + umask + " && exec \"$@\"", "sh" });
        args.add (VESK_UPDATE_CLI_PATH);
        // Without the service, commandArgs has to bring any base URL itself, which lets a test
        // pass a bad one or none.
        if (withService)
            args.addArray ({ "--base-url", server.baseUrl (prefix), "--ca-file", server.caFile().getFullPathName() });
        args.addArray (commandArgs);
        const auto ran = runWithEnvironment (environment, args, 60000);
        CliRun result;
        result.exitCode = ran.exitCode;
        result.output = ran.output;
        juce::StringArray lines;
        // Trimmed first, because a line break at the end would add an empty last line and the
        // status would be parsed from that.
        lines.addLines (result.output.trim());
        // With no output the index is out of range, for which StringArray gives an empty string;
        // the status is then void and the expectations fail with the output shown.
        result.status = juce::JSON::parse (lines[lines.size() - 1]);
        return result;
    }
};
} // namespace

TEST_F (UpdateCli, ChecksDownloadsAndReportsTheFinalStatus)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());

    auto r = run ({ "check", "--manual" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.status["state"].toString(), "UpdateAvailable");
    EXPECT_EQ (r.status["statusText"].toString(), "Update v2.8.0 available");
    EXPECT_EQ (r.status["release"]["version"].toString(), "2.8.0");
    EXPECT_EQ (r.status["release"]["fileName"].toString(), "r.vst3");
    EXPECT_EQ ((juce::int64) r.status["release"]["fileSize"], newBinarySource().getSize());
    EXPECT_TRUE ((bool) r.status["release"]["available"]);
    EXPECT_TRUE ((bool) r.status["manualCheck"]);
    EXPECT_TRUE ((bool) r.status["showPrompt"]);

    r = run ({ "download" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.status["state"].toString(), "Installed") << r.output;
    EXPECT_EQ (r.status["installedBinary"].toString(), box.installedBinary().getFullPathName());
    EXPECT_EQ ((juce::int64) r.status["downloadedBytes"], newBinarySource().getSize());
    EXPECT_TRUE (sameBytes (box.installedBinary(), newBinarySource()));

    // A third process: the Installed state belonged to the run before, so a new start reports
    // Idle.
    r = run ({ "status" });
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.status["state"].toString(), "Idle");
    EXPECT_EQ (r.status["savedFile"].toString(), "");

    // Where the environment put its files: the settings and the lock under ~/.config, the update
    // folder under ~/.cache, nothing in the temporary folder.
    EXPECT_TRUE (box.home.getChildFile (".config/ORVAN/orvan-vesk/settings.json").existsAsFile());
    EXPECT_TRUE (box.home.getChildFile (".config/ORVAN/orvan-vesk/install.lock").existsAsFile());
    EXPECT_TRUE (vesk::isPrivateFolder (box.home.getChildFile (".cache/OrvanVeskUpdate")));
    EXPECT_EQ (box.tmp.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (UpdateCli, TheUpdateFolderFollowsXdgCacheHome)
{
    box.installBundle (oldBinarySource());
    offerFile ("r.vst3", newBinarySource());
    // Beside the home folder and not created here, so the run has to make it.
    const auto cache = box.root.getChildFile ("cache");
    auto env = box.environment();
    env.add ("XDG_CACHE_HOME=" + cache.getFullPathName());
    const auto r = runIn (env, {}, { "download" });
    EXPECT_EQ (r.status["state"].toString(), "Installed") << r.output;
    EXPECT_TRUE (vesk::isPrivateFolder (cache.getChildFile ("OrvanVeskUpdate")));
    EXPECT_FALSE (box.home.getChildFile (".cache").exists());
}

// The saved release and its unpacked files get the user's umask whether the file is renamed into
// Downloads or copied there from another file system.
TEST_F (UpdateCli, SavedFilesTakeTheUsersUmask)
{
    auto modeOf = [] (const juce::File& f)
    {
        // Zeroed, so a failed lstat gives mode 0, which matches none of the expected modes. The
        // mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
        struct stat info {};
        ::lstat (f.getFullPathName().toRawUTF8(), &info);
        return (int) (info.st_mode & 07777);
    };
    auto deviceOf = [] (const juce::File& f)
    {
        struct stat info {};
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::int64) info.st_dev : (juce::int64) -1;
    };
    offerZip ("r.zip", { textEntry ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json", "{}"),
                         entry (bundledBinary, newBinarySource()) });
    // No bundle folder can be made, so the archive is saved and unpacked into Downloads.
    box.home.getChildFile (".vst3").replaceWithText ("a file where the folder belongs");

    const juce::File shm ("/dev/shm");
    // A rename cannot cross file systems, so a cache on another device than the home folder forces
    // the copy.
    const bool otherFileSystem = shm.isDirectory() && deviceOf (shm) != deviceOf (box.home);
    if (! otherFileSystem)
        std::cout << "note: /dev/shm is no other file system here; only the rename is tested" << std::endl;
    for (const bool across : { false, true })
    {
        if (across && ! otherFileSystem)
            continue;
        SCOPED_TRACE (across ? "copied from another file system" : "renamed");
        // Clears the first pass's files, so the second is judged by its own.
        box.downloads().deleteRecursively();
        auto env = box.environment();
        // mkdtemp writes the real name over the X's, so this must be a writable array, made afresh
        // on each pass.
        char pattern[] = "/dev/shm/vesk-update-cache-XXXXXX";
        const auto cache = across && ::mkdtemp (pattern) != nullptr ? juce::File (pattern) : juce::File();
        if (across)
            env.add ("XDG_CACHE_HOME=" + cache.getFullPathName());
        // Umask 027 takes write from the group and everything from others: files 0666 become 0640,
        // folders 0777 become 0750.
        const auto r = runIn (env, "027", { "download" });
        EXPECT_EQ (r.status["state"].toString(), "SavedToDownloads") << r.output;
        const juce::File saved (r.status["savedFile"].toString());
        const juce::File unpacked (r.status["unpackedFolder"].toString());
        EXPECT_EQ (modeOf (saved), 0640);
        EXPECT_EQ (modeOf (unpacked), 0750);
        EXPECT_EQ (modeOf (unpacked.getChildFile ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json")), 0640);
        EXPECT_EQ (modeOf (unpacked.getChildFile (bundledBinary)), 0640) << "a saved binary is never made executable";
        // On the rename pass this is the empty File and nothing is deleted; on the other it
        // removes the folder made in /dev/shm.
        cache.deleteRecursively();
    }
}

TEST_F (UpdateCli, AutomaticChecksAreThrottledAcrossRuns)
{
    offerFile ("r.vst3", newBinarySource());
    EXPECT_EQ (run ({ "check" }).status["state"].toString(), "UpdateAvailable");
    // Counted after the first check, so any further request must come from the second.
    const auto requests = server.requests (prefix).size();
    const auto second = run ({ "check" });
    EXPECT_EQ (second.status["state"].toString(), "Idle");
    EXPECT_EQ (server.requests (prefix).size(), requests) << "the second check within 300 s asks nothing";
}

TEST_F (UpdateCli, FailuresAndMisuse)
{
    // The server does answer, but a 500 is reported in the same words as an unreachable host, with
    // exit code 1.
    server.rule (prefix, "api/plugins/orvan-vesk/latest.json", makeObject ({ { "status", 500 } }));
    const auto failed = run ({ "check", "--manual" });
    EXPECT_EQ (failed.exitCode, 1);
    EXPECT_EQ (failed.status["state"].toString(), "Error");
    EXPECT_EQ (failed.status["statusText"].toString(), "Unable to reach 127.0.0.1");

    // Exit code 2 marks misuse, as opposed to a check that failed. The rows are a missing base
    // URL, plain http, a base URL without its final slash, and an unknown command.
    for (const auto& args : { juce::StringArray { "check" },
                              juce::StringArray { "--base-url", "http://127.0.0.1/", "check" },
                              juce::StringArray { "--base-url", "https://127.0.0.1", "status" },
                              juce::StringArray { "--base-url", "https://127.0.0.1/", "fetch" } })
        EXPECT_EQ (run (args, false).exitCode, 2) << args.joinIntoString (" ");
    // The one request is the failed check's: it was not retried, and the misused calls sent none
    // here.
    EXPECT_TRUE (server.requests (prefix).size() == 1);
}
