/*
 * Gives the update tests a local HTTPS service and a throwaway home folder, so that real
 * UpdateManager objects can check, download and install without touching the user's files. One
 * service process is started for the whole test program, and tests keep apart by putting their
 * files, rules and manifests under a prefix of their own. A sandbox supplies the folders and a
 * recording xdg-open, and makeManager() joins the two into a manager. Jobs run in the background,
 * so tests wait for them by polling before they look at files. Real shared libraries serve as the
 * old and the new plug-in binary.
 */
#include "UpdateRig.h"

#include <curl/curl.h>
#include <zlib.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <thread>

namespace vesktest
{

namespace
{
// Asks the dynamic loader which file holds the symbol, and follows a link such as a versioned
// library name to its target, so that callers get the file with the bytes. Returns an empty File
// when the loader does not know the address.
juce::File sharedObjectOf (const void* symbol)
{
    Dl_info info {};
    if (::dladdr (symbol, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const juce::File f (juce::String::fromUTF8 (info.dli_fname));
    return f.isSymbolicLink() ? f.getLinkedTarget() : f;
}

// Returns an empty string if the program cannot be started; the exit code is not reported.
juce::String runAndRead (const juce::StringArray& args)
{
    juce::ChildProcess p;
    if (! p.start (args, juce::ChildProcess::wantStdOut))
        return {};
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads it and
    // would not finish.
    auto out = p.readAllProcessOutput();
    p.waitForProcessToFinish (30000);
    return out;
}

// The variables that would send the tests' requests elsewhere or move their folders.
void clearForeignEnvironment()
{
    for (auto* name : { "XDG_CONFIG_HOME", "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                        "no_proxy", "NO_PROXY", "CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR" })
        ::unsetenv (name);
}

// GoogleTest runs SetUp() before the first test. The variables go first because the service
// process inherits the environment as it is when it starts.
class ServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        clearForeignEnvironment();
        UpdateServer::get();
    }
};

// Registered during static initialisation, before main() runs the tests. GoogleTest owns the
// object and deletes it, so nothing here may; the variable exists just for its initialiser.
[[maybe_unused]] auto* const serverEnvironment = ::testing::AddGlobalTestEnvironment (new ServerEnvironment());
} // namespace

// The local static is built on the first call, even if several threads arrive together, and torn
// down at program exit.
UpdateServer& UpdateServer::get()
{
    static UpdateServer server;
    return server;
}

UpdateServer::UpdateServer()
{
    work = makeTempFolder ("vesk-update-service");
    service = std::make_unique<UpdateServiceProcess> (getScript(), work);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // start is recorded as a non-fatal failure.
    if (service->getStartError().isNotEmpty())
        ADD_FAILURE() << service->getStartError();
}

UpdateServer::~UpdateServer()
{
    // Ends the service before its folder is deleted; left to the member's own destructor, that
    // would happen only after this body.
    service.reset();
    work.deleteRecursively();
}

juce::File UpdateServer::getScript() const
{
    return juce::File (VESK_UPDATE_SERVER_SCRIPT);
}

// Yields "t1", "t2" and so on, unique within this process; the atomic counter allows calls from
// several threads.
juce::String UpdateServer::newPrefix()
{
    static std::atomic<int> counter { 0 };
    return "t" + juce::String (++counter);
}

int UpdateServer::port (const juce::String& listener) const
{
    return service->port (listener);
}

// The closing slash matters: UpdateServiceConfig::hasService() is false for a base URL without
// one.
juce::String UpdateServer::baseUrl (const juce::String& prefix, const juce::String& listener) const
{
    return service->origin (listener) + prefix + "/";
}

// The path is appended as it stands, so the caller must already have escaped spaces and the like.
juce::String UpdateServer::url (const juce::String& prefix, const juce::String& path, const juce::String& listener) const
{
    return baseUrl (prefix, listener) + path;
}

juce::File UpdateServer::caFile() const
{
    return service->caFile();
}

// Maps a prefix and an unescaped path to the file on disk; it creates nothing, so writers make the
// parent folder first.
juce::File UpdateServer::fileFor (const juce::String& prefix, const juce::String& path) const
{
    return service->root().getChildFile (prefix).getChildFile (path);
}

void UpdateServer::put (const juce::String& prefix, const juce::String& path, const juce::String& text) const
{
    const auto f = fileFor (prefix, path);
    f.getParentDirectory().createDirectory();
    // Written as UTF-8 without a byte order mark and with line endings left alone, so the served
    // bytes are exactly those of the text.
    f.replaceWithText (text, false, false, nullptr);
}

void UpdateServer::putFile (const juce::String& prefix, const juce::String& path, const juce::File& source) const
{
    const auto f = fileFor (prefix, path);
    f.getParentDirectory().createDirectory();
    source.copyFileTo (f);
}

// The rule lies beside the file it concerns: for files/r.vst3 it is files/r.vst3.rule.json under
// the same prefix.
void UpdateServer::rule (const juce::String& prefix, const juce::String& path, const juce::var& ruleValue) const
{
    put (prefix, path + ".rule.json", juce::JSON::toString (ruleValue, true));
}

// There is one manifest per prefix, so a later call replaces the earlier one.
void UpdateServer::putManifest (const juce::String& prefix, const juce::var& manifest) const
{
    put (prefix, "api/plugins/orvan-vesk/latest.json", juce::JSON::toString (manifest));
}

juce::StringArray UpdateServer::requests (const juce::String& prefix) const
{
    juce::StringArray lines, matching;
    service->requestLog().readLines (lines);
    // The space and the slashes around the prefix keep "t1" from matching requests for "t10". An
    // empty prefix returns the whole log.
    for (const auto& l : lines)
        if (prefix.isEmpty() || l.contains (" /" + prefix + "/"))
            matching.add (l);
    return matching;
}

// Packs all archives in one run of the Python script, driven by a JSON object from each archive's
// full path to its entries. A failed ASSERT returns from this function alone; the calling test
// carries on.
void UpdateServer::makeZips (const std::vector<std::pair<juce::File, juce::var>>& archives) const
{
    auto* all = new juce::DynamicObject();
    for (const auto& a : archives)
    {
        a.first.getParentDirectory().createDirectory();
        all->setProperty (a.first.getFullPathName(), a.second);
    }
    // The temporary file is deleted with this object, so it has to live until the script has
    // finished.
    juce::TemporaryFile specFile (".json");
    const auto spec = specFile.getFile();
    spec.replaceWithText (juce::JSON::toString (juce::var (all), true));
    juce::ChildProcess p;
    ASSERT_TRUE (p.start (juce::StringArray { "python3", getScript().getFullPathName(), "make-zip",
                                              spec.getFullPathName() }));
    ASSERT_TRUE (p.waitForProcessToFinish (60000));
    ASSERT_EQ (p.getExitCode(), 0u);
}

UpdateSandbox::UpdateSandbox()
{
    root = makeTempFolder ("vesk-update-sandbox");
    home = root.getChildFile ("home");
    tmp = root.getChildFile ("tmp");
    bin = root.getChildFile ("bin");
    home.createDirectory();
    tmp.createDirectory();
    bin.createDirectory();

    const auto opener = bin.getChildFile ("xdg-open");
    // The script appends each argument as a line of its own to opened.log instead of opening
    // anything; the quotes keep an argument with spaces on one line.
    opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \""
                            + root.getChildFile ("opened.log").getFullPathName() + "\"; done\n",
                            false, false, nullptr);
    opener.setExecutePermission (true);
}

UpdateSandbox::~UpdateSandbox()
{
    // Folders a test made read-only must become writable again to be removed.
    for (const auto& f : root.findChildFiles (juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no))
        f.setReadOnly (false);
    root.deleteRecursively();
}

vesk::UpdateFolders UpdateSandbox::folders() const
{
    vesk::UpdateFolders f;
    f.settingsFolder = home.getChildFile (".config/ORVAN/orvan-vesk");
    f.updateFolder = updateFolder();
    f.downloads = downloads();
    f.downloadsFallback = home.getChildFile ("Documents/Orvan Studio/Updates");
    f.installedBinary = installedBinary();
    // Given as a full path, so a manager in this process runs the recording script without a
    // change to PATH.
    f.opener = bin.getChildFile ("xdg-open").getFullPathName();
    return f;
}

// Meant for a child started with an empty environment. The sandbox's bin folder leads PATH, so its
// xdg-open is found before the system's.
juce::StringArray UpdateSandbox::environment() const
{
    juce::StringArray env { "HOME=" + home.getFullPathName(), "TMPDIR=" + tmp.getFullPathName(),
                            "PATH=" + bin.getFullPathName() + ":/usr/bin:/bin" };
    // A sanitizer build's settings reach the tool as well.
    for (auto* name : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS" })
        if (const char* value = ::getenv (name))
            env.add (juce::String (name) + "=" + value);
    return env;
}

// ReleaseFixture finds the bundle by going up three folders from here and Resources beside the
// binary's folder, so the depth must stay the same.
juce::File UpdateSandbox::installedBinary() const
{
    return home.getChildFile (".vst3/Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so");
}

void UpdateSandbox::installBundle (const juce::File& binary) const
{
    const auto target = installedBinary();
    target.getParentDirectory().createDirectory();
    // On failure this returns to the test, which goes on without an installed bundle.
    ASSERT_TRUE (binary.copyFileTo (target));
}

// Gives an empty list when nothing has been opened; empty arguments are dropped.
juce::StringArray UpdateSandbox::opened() const
{
    juce::StringArray lines;
    root.getChildFile ("opened.log").readLines (lines);
    lines.removeEmptyStrings();
    return lines;
}

// Links are listed but not entered, and the paths are sorted because a folder scan has no fixed
// order.
juce::StringArray UpdateSandbox::listAll() const
{
    juce::StringArray paths;
    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                              juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (root));
    paths.sort (false);
    return paths;
}

// The library that holds zlibVersion acts as the installed release and the one with curl_version
// as the new one. Both must be linked dynamically: in a static build either symbol would lead to
// the test program itself, and old and new would be the same file.
juce::File oldBinarySource()
{
    return sharedObjectOf (reinterpret_cast<const void*> (&zlibVersion));
}

juce::File newBinarySource()
{
    return sharedObjectOf (reinterpret_cast<const void*> (&curl_version));
}

juce::String sha256Of (const juce::File& file)
{
    // The tool prints the 64 hex digits first and the file name after them, so the cut keeps the
    // digits. If it cannot be started the result is empty.
    return runAndRead ({ "sha256sum", "--", file.getFullPathName() }).substring (0, 64);
}

// The text goes through a file without a byte order mark or changed line endings, so the checksum
// covers just its UTF-8 bytes.
juce::String sha256Of (const juce::String& text)
{
    juce::TemporaryFile temp;
    temp.getFile().replaceWithText (text, false, false, nullptr);
    return sha256Of (temp.getFile());
}

// The returned var owns the object by reference count. A name given twice keeps its last value.
juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& p : properties)
        o->setProperty (p.first, p.second);
    return juce::var (o);
}

// The values are not checked against each other, so a test can pass a wrong checksum or size on
// purpose. The single build is for linux.
juce::var makeManifest (const juce::String& version, const juce::String& url, const juce::String& fileName,
                        const juce::String& sha256, juce::int64 fileSize)
{
    const auto entry = makeObject ({ { "url", url }, { "fileName", fileName }, { "sha256", sha256 },
                                     { "fileSize", fileSize }, { "signature", "sig" } });
    return makeObject ({ { "version", version },
                         { "slug", "orvan-vesk" },
                         { "releasedAt", "2025-01-02" },
                         { "changelog", "Fixes and a new bell." },
                         { "platforms", makeObject ({ { "linux", entry } }) } });
}

// Returns true once the job has ended and false on a timeout, which does not stop the job.
bool waitForJob (vesk::UpdateManager& manager, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (manager.isWorking())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

// Asks for a fresh status about every 5 ms, so the condition should describe something that lasts;
// a state that comes and goes between two polls can be missed.
bool waitForStatus (vesk::UpdateManager& manager, const std::function<bool (const vesk::UpdateStatus&)>& condition,
                    int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition (manager.getStatus()))
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

// Managers made with the same box and prefix share their folders and their release, which is how
// the lock tests set several instances against each other.
std::unique_ptr<vesk::UpdateManager> makeManager (const UpdateSandbox& box, const juce::String& prefix,
                                                  const juce::String& listener, vesk::UpdateStepHook hook)
{
    vesk::UpdateServiceConfig config;
    config.baseUrl = UpdateServer::get().baseUrl (prefix, listener);
    config.caFile = UpdateServer::get().caFile();
    return std::make_unique<vesk::UpdateManager> (config, box.folders(), std::move (hook));
}

void writeSettings (const UpdateSandbox& box, juce::int64 lastCheckedTimestamp, const juce::String& dismissedVersion)
{
    // The file is written here without a manager, so the lock is taken by hand and held until
    // saveSettings() is done.
    const juce::ScopedLock sl (vesk::UpdateManager::getSettingsLock());
    vesk::UpdateManager::saveSettings (box.settingsFile(), lastCheckedTimestamp, dismissedVersion);
}

// Runs a program with nothing but the given variables: env -i starts from an empty environment,
// and the NAME=value items must precede the program. The timeout starts only once the output has
// been read to its end. After a failed start or a timeout, exitCode keeps its default.
ProgramRun runWithEnvironment (const juce::StringArray& environment, const juce::StringArray& args, int timeoutMs)
{
    juce::StringArray all { "/usr/bin/env", "-i" };
    all.addArray (environment);
    all.addArray (args);
    ProgramRun run;
    juce::ChildProcess p;
    if (! p.start (all, juce::ChildProcess::wantStdOut))
        return run;
    run.output = p.readAllProcessOutput();
    if (! p.waitForProcessToFinish (timeoutMs))
    {
        p.kill();
        return run;
    }
    // A process ended by a signal reports no exit code of its own.
    run.exitCode = run.output.contains ("killed at ") ? -1 : (int) p.getExitCode();
    return run;
}

// Whole seconds, rounded down: 1999 ms gives 1.
juce::int64 nowSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}

} // namespace vesktest
