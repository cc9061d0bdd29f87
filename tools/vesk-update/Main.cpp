// vesk-update: drives the plug-in's update manager against a given service, for the integration
// tests and for anyone trying a service. The user's environment decides where the settings, the
// update folder, Downloads and the ~/.vst3 fallback target are, exactly as in the plug-in.
#include "update/UpdateManager.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <map>

namespace
{
void printUsage()
{
    std::cerr << "usage:\n"
                 "  vesk-update --base-url URL [--ca-file FILE] check [--manual]\n"
                 "  vesk-update --base-url URL [--ca-file FILE] download\n"
                 "  vesk-update --base-url URL [--ca-file FILE] status\n"
                 "URL begins with https:// and ends with /. The last line printed is the final status as JSON.\n"
                 "For crash tests, at the Nth time (default 1) a step of the job is reached:\n"
                 "  --kill-at STEP[:N]               the process kills itself (SIGKILL)\n"
                 "  --fail-at STEP[:N]               the step fails as on a full disk\n"
                 "  --pause-at STEP[:N] --until FILE creates FILE.reached, then waits until FILE exists\n"
                 "STEP: WritePart, MoveVerified, Unpack, MakeBackup, CopyBinary, SyncBinary, CopyResources,\n"
                 "ReplaceBinary, MoveOldResources, PlaceResources, RemoveOldResources, RemoveBackup,\n"
                 "RestoreBackup, RestoreResources.\n";
}

// A step and the how-manieth time it is reached.
struct StepMark
{
    vesk::UpdateStep step {};
    int count = 0; // 0: never
};

bool parseStepMark (const juce::String& text, StepMark& mark)
{
    mark.count = text.containsChar (':') ? text.fromLastOccurrenceOf (":", false, false).getIntValue() : 1;
    return mark.count > 0 && vesk::findUpdateStep (text.upToLastOccurrenceOf (":", false, false), mark.step);
}

// Counts the steps of the job and acts at the marked ones.
class StepActions
{
public:
    StepMark killAt, failAt, pauseAt;
    juce::File until;

    bool operator() (vesk::UpdateStep step)
    {
        const int count = ++reached[step];
        const auto at = [&] (const StepMark& m) { return m.count == count && m.step == step; };
        const auto name = vesk::getUpdateStepName (step) + ":" + juce::String (count);
        if (at (killAt))
        {
            std::cout << "killed at " << name << std::endl;
            ::kill (::getpid(), SIGKILL);
        }
        if (at (pauseAt))
        {
            until.getSiblingFile (until.getFileName() + ".reached").create();
            while (! until.exists())
                juce::Thread::sleep (10);
        }
        return ! at (failAt);
    }

private:
    std::map<vesk::UpdateStep, int> reached;
};

juce::var toJson (const vesk::ReleaseInfo& r)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("slug", r.slug);
    o->setProperty ("version", r.version);
    o->setProperty ("releasedAt", r.releasedAt);
    o->setProperty ("changelog", r.changelog);
    o->setProperty ("url", r.url);
    o->setProperty ("fileName", r.fileName);
    o->setProperty ("sha256", r.sha256);
    o->setProperty ("signature", r.signature);
    o->setProperty ("fileSize", r.fileSize);
    o->setProperty ("available", r.available);
    return juce::var (o);
}

juce::String pathOf (const juce::File& f)
{
    return f == juce::File() ? juce::String() : f.getFullPathName();
}

juce::var toJson (const vesk::UpdateStatus& s)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("state", vesk::getUpdateStateName (s.state));
    o->setProperty ("release", toJson (s.release));
    o->setProperty ("statusText", s.statusText);
    o->setProperty ("downloadedBytes", s.downloadedBytes);
    o->setProperty ("totalBytes", s.totalBytes);
    o->setProperty ("showPrompt", s.showPrompt);
    o->setProperty ("latestIsDismissed", s.latestIsDismissed);
    o->setProperty ("manualCheck", s.manualCheck);
    o->setProperty ("canRunInstaller", s.canRunInstaller);
    o->setProperty ("savedFile", pathOf (s.savedFile));
    o->setProperty ("unpackedFolder", pathOf (s.unpackedFolder));
    o->setProperty ("installedBinary", pathOf (s.installedBinary));
    return juce::var (o);
}

// Waits for the job, printing each new state or status text on its own line.
void waitForJob (vesk::UpdateManager& manager, vesk::UpdateStatus& last)
{
    for (;;)
    {
        const bool working = manager.isWorking();
        const auto now = manager.getStatus();
        if (now.state != last.state || now.statusText != last.statusText)
        {
            std::cout << vesk::getUpdateStateName (now.state) << ": " << now.statusText << std::endl;
            last = now;
        }
        if (! working)
            return;
        juce::Thread::sleep (20);
    }
}
} // namespace

int main (int argc, char* argv[])
{
    vesk::UpdateServiceConfig config;
    juce::String command;
    bool manual = false;
    auto actions = std::make_shared<StepActions>();
    bool marksValid = true;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (juce::CharPointer_UTF8 (argv[i]));
        const bool hasValue = i + 1 < argc;
        if (a == "--kill-at" && hasValue)
            marksValid = parseStepMark (juce::String (juce::CharPointer_UTF8 (argv[++i])), actions->killAt) && marksValid;
        else if (a == "--fail-at" && hasValue)
            marksValid = parseStepMark (juce::String (juce::CharPointer_UTF8 (argv[++i])), actions->failAt) && marksValid;
        else if (a == "--pause-at" && hasValue)
            marksValid = parseStepMark (juce::String (juce::CharPointer_UTF8 (argv[++i])), actions->pauseAt) && marksValid;
        else if (a == "--until" && hasValue)
            actions->until = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[++i])));
        else if (a == "--base-url" && hasValue)
            config.baseUrl = juce::String (juce::CharPointer_UTF8 (argv[++i]));
        else if (a == "--ca-file" && hasValue)
            config.caFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[++i])));
        else if (a == "--manual")
            manual = true;
        else if (command.isEmpty() && (a == "check" || a == "download" || a == "status"))
            command = a;
        else
        {
            std::cerr << "vesk-update: unexpected argument " << a << std::endl;
            printUsage();
            return 2;
        }
    }
    if (command.isEmpty() || ! config.hasService() || (manual && command != "check") || ! marksValid
        || ((actions->pauseAt.count > 0) != (actions->until != juce::File())))
    {
        printUsage();
        return 2;
    }
    if (config.caFile != juce::File() && ! config.caFile.existsAsFile())
    {
        std::cerr << "vesk-update: no such file " << config.caFile.getFullPathName() << std::endl;
        return 2;
    }

    vesk::UpdateManager manager (config, vesk::UpdateFolders::fromEnvironment(),
                                 [actions] (vesk::UpdateStep step) { return (*actions) (step); });
    auto last = manager.getStatus();
    if (command == "check" || command == "download")
    {
        manager.checkForUpdates (command == "download" || manual);
        waitForJob (manager, last);
    }
    if (command == "download" && manager.getStatus().state == vesk::UpdateState::UpdateAvailable)
    {
        manager.startDownload();
        waitForJob (manager, last);
    }

    const auto status = manager.getStatus();
    std::cout << juce::JSON::toString (toJson (status), true).toStdString() << std::endl;
    return status.state == vesk::UpdateState::Error ? 1 : 0;
}
