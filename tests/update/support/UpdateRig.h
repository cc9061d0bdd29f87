#pragma once

#include "UpdateServiceProcess.h"

#include "update/UpdateManager.h"

#include <gtest/gtest.h>

namespace vesktest
{

// The local HTTPS update service (update_server.py), started once for the whole test run.
class UpdateServer
{
public:
    static UpdateServer& get();

    // A fresh path prefix, so that each test has its own service under the one server.
    static juce::String newPrefix();

    juce::String baseUrl (const juce::String& prefix, const juce::String& listener = "main") const;
    juce::String url (const juce::String& prefix, const juce::String& path, const juce::String& listener = "main") const;
    int port (const juce::String& listener) const;
    juce::File caFile() const;

    juce::File fileFor (const juce::String& prefix, const juce::String& path) const;
    void put (const juce::String& prefix, const juce::String& path, const juce::String& text) const;
    void putFile (const juce::String& prefix, const juce::String& path, const juce::File& source) const;
    void rule (const juce::String& prefix, const juce::String& path, const juce::var& rule) const;
    void putManifest (const juce::String& prefix, const juce::var& manifest) const;

    // "LISTENER GET /path ACCEPT" lines of the requests whose path begins with "/" + prefix (all
    // requests for an empty prefix).
    juce::StringArray requests (const juce::String& prefix) const;

    // Zip archives, each from a list of entries (see update_server.py make-zip).
    void makeZips (const std::vector<std::pair<juce::File, juce::var>>& archives) const;
    void makeZip (const juce::File& out, const juce::var& entries) const { makeZips ({ { out, entries } }); }

    juce::File getScript() const;
    ~UpdateServer();

private:
    UpdateServer();

    juce::File work;
    std::unique_ptr<UpdateServiceProcess> service;
};

// A fresh home folder for one test, with the folders of the update manager laid out in it as a
// user's environment gives them, and a stand-in xdg-open that records its arguments. Nothing of
// the test process's own environment is changed: managers get the folders handed in, and the
// command-line tool gets the environment of its run.
class UpdateSandbox
{
public:
    UpdateSandbox();
    ~UpdateSandbox();

    juce::File root, home, tmp, bin;

    vesk::UpdateFolders folders() const;
    juce::File installedBinary() const;
    juce::File downloads() const { return home.getChildFile ("Downloads"); }
    juce::File updateFolder() const { return home.getChildFile (".cache/OrvanVeskUpdate"); }
    juce::File settingsFile() const { return folders().settingsFile(); }
    // Places a copy of the file as the plug-in binary of a bundle in ~/.vst3.
    void installBundle (const juce::File& binary) const;
    // One line per argument that xdg-open was given.
    juce::StringArray opened() const;
    // Every file below the sandbox's root, as paths relative to it.
    juce::StringArray listAll() const;
    // "NAME=VALUE" lines of a command-line run in the sandbox: HOME, TMPDIR, and PATH with the
    // stand-in xdg-open first.
    juce::StringArray environment() const;
};
// Real ELF x86-64 shared objects of this system: the old and the new plug-in binary of the tests.
juce::File oldBinarySource();
juce::File newBinarySource();

juce::String sha256Of (const juce::File& file);
juce::String sha256Of (const juce::String& text);

// A manifest with one "linux" entry.
juce::var makeManifest (const juce::String& version, const juce::String& url, const juce::String& fileName,
                        const juce::String& sha256, juce::int64 fileSize);
juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties);

// Waits until the manager's job has ended; false after the time-out.
bool waitForJob (vesk::UpdateManager& manager, int timeoutMs = 20000);

// Waits until the status satisfies the condition; false after the time-out.
bool waitForStatus (vesk::UpdateManager& manager, const std::function<bool (const vesk::UpdateStatus&)>& condition,
                    int timeoutMs = 20000);

// A manager for the local service under the prefix, with the sandbox's folders.
std::unique_ptr<vesk::UpdateManager> makeManager (const UpdateSandbox& box, const juce::String& prefix,
                                                  const juce::String& listener = "main", vesk::UpdateStepHook hook = {});

// Writes the sandbox's settings file.
void writeSettings (const UpdateSandbox& box, juce::int64 lastCheckedTimestamp, const juce::String& dismissedVersion);

// Runs a program with exactly the given environment; its output, and its exit code (-1 when it
// did not end normally, as after SIGKILL).
struct ProgramRun
{
    int exitCode = -1;
    juce::String output;
};
ProgramRun runWithEnvironment (const juce::StringArray& environment, const juce::StringArray& args,
                               int timeoutMs = 120000);

juce::int64 nowSeconds();

} // namespace vesktest
