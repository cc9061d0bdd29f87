/*
 * Turns requests into jobs for one worker thread. checkForUpdates, startDownload and runInstaller
 * return at once while the worker runs; otherwise they test or change the status under the lock
 * and hand one job to startJob, and the thread picks it up in runPendingJob. The lock guards the
 * status and the pending job, while the stop request and the change counter are atomic. The
 * version functions at the end are independent of this state.
 */
#include "update/UpdateManager.h"

#include "update/InstallLock.h"
#include "update/UpdateWorkspace.h"

#include <limits>

namespace vesk
{

// Runs one job and ends, so startJob starts the thread anew for the next. It holds a reference to
// its owner, which therefore has to join the thread before its own members go away.
class UpdateManager::WorkerThread : public juce::Thread
{
public:
    explicit WorkerThread (UpdateManager& ownerIn) : juce::Thread ("OrvanVeskUpdater"), owner (ownerIn) {}

    void run() override { owner.runPendingJob(); }

private:
    UpdateManager& owner;
};

UpdateManager::UpdateManager() : UpdateManager (UpdateServiceConfig::builtIn()) {}

UpdateManager::UpdateManager (const UpdateServiceConfig& config)
    : UpdateManager (config, UpdateFolders::fromEnvironment())
{
}

UpdateManager::UpdateManager (const UpdateServiceConfig& config, const UpdateFolders& foldersIn,
                              UpdateStepHook stepHookIn)
    : service (config), folders (foldersIn), stepHook (std::move (stepHookIn))
{
    // The thread object exists from here on but starts only with the first job, so the cleanup
    // that follows cannot overlap a job of this manager.
    worker = std::make_unique<WorkerThread> (*this);
    removeStaleBackup();
}

void UpdateManager::removeStaleBackup()
{
    BundleInstaller installer (folders.installedBinary, stepHook, nullptr);
    const bool bundleLeftovers = folders.installedBinary != juce::File() && installer.hasLeftovers();
    // With nothing left behind, the install lock is not touched at all.
    if (! bundleLeftovers && ! UpdateWorkspace::hasLeftovers (folders.updateFolder))
        return;
    // A job running in another instance still needs what it left.
    if (const auto held = InstallLock::tryAcquire (folders.lockFile()))
    {
        // The lock is held to the end of this block, so both cleanups run under it. When it cannot
        // be had, the leftovers stay for a later start.
        if (bundleLeftovers)
            installer.recover();
        UpdateWorkspace::removeLeftovers (folders.updateFolder);
    }
}

UpdateManager::~UpdateManager()
{
    // Has to finish the thread before any member is destroyed: installerOpener is declared after
    // worker, so it would go first while a job might still use it.
    cancelRequested.store (true);
    if (worker != nullptr)
    {
        worker->signalThreadShouldExit();
        // Never killed: it may hold a lock of ours, of the HTTP client or of the heap. Every wait
        // of a job ends on the stop request, so the first wait returns well within its time.
        if (! worker->waitForThreadToExit (3500))
            worker->waitForThreadToExit (-1);
        worker.reset();
    }
}

bool UpdateManager::isWorking() const
{
    return worker != nullptr && worker->isThreadRunning();
}

bool UpdateManager::shouldStop() const
{
    return cancelRequested.load() || (worker != nullptr && worker->threadShouldExit());
}

// Expects an idle worker, which the callers check. The job is stored before the thread starts so
// that runPendingJob finds it, and the stop flag is cleared first so that an old cancel does not
// end the new job. Raising the counter also announces the status changes that checkForUpdates and
// startDownload made under the lock without counting them.
void UpdateManager::startJob (UpdateJob job, juce::Thread::Priority priority)
{
    {
        const juce::ScopedLock sl (lock);
        pendingJob = job;
    }
    cancelRequested.store (false);
    ++changeCounter;
    worker->startThread (priority);
}

void UpdateManager::runPendingJob()
{
    UpdateJob job;
    {
        // Held only to take the job out: a job may run for minutes, and getStatus needs the same
        // lock. Leaving None behind means that a job is run once.
        const juce::ScopedLock sl (lock);
        job = pendingJob;
        pendingJob = UpdateJob::None;
    }
    switch (job)
    {
        case UpdateJob::AutoCheck:     runCheck (false); break;
        case UpdateJob::ManualCheck:   runCheck (true); break;
        case UpdateJob::Download:      runDownload(); break;
        case UpdateJob::OpenInstaller: runOpenInstaller(); break;
        case UpdateJob::None:          break;
    }
}

void UpdateManager::checkForUpdates (bool manual)
{
    if (worker == nullptr || worker->isThreadRunning())
        return;
    {
        const juce::ScopedLock sl (lock);
        const auto s = current.state;
        if (s == UpdateState::Downloading || s == UpdateState::Verifying || s == UpdateState::Installing)
            return;
        // An automatic check must not replace the result of a finished update on screen; a check
        // by the user may.
        if (! manual && (s == UpdateState::Installed || s == UpdateState::SavedToDownloads))
            return;
    }

    if (! service.hasService())
    {
        // Without a service nothing is ever requested; only the user's own check says why.
        if (manual)
            publish ([] (UpdateStatus& s)
                     {
                         s.manualCheck = true;
                         s.state = UpdateState::Error;
                         s.statusText = "No update service is set for this build";
                     });
        return;
    }

    if (manual)
    {
        {
            // Set before the thread starts, so that the editor can show the check without waiting
            // for the worker.
            const juce::ScopedLock sl (lock);
            current.manualCheck = true;
            current.state = UpdateState::Checking;
            current.statusText = "Checking for updates...";
        }
        startJob (UpdateJob::ManualCheck, juce::Thread::Priority::low);
        return;
    }

    Settings settings;
    {
        // The settings lock is released before the status lock is taken below, so the two are
        // never nested here.
        const juce::ScopedLock sl (getSettingsLock());
        settings = loadSettings (getSettingsFile());
    }
    const juce::int64 now = juce::Time::currentTimeMillis() / 1000;
    const auto last = settings.lastCheckedTimestamp;
    // Skips an automatic check within 299 seconds of the last one: with last = 1000, now = 1299
    // returns here and now = 1300 starts a job. A time of 0 or one in the future, as after the
    // clock was set back, does not count as recent.
    if (last > 0 && last <= now && now - last <= 299)
    {
        bool changed = false;
        {
            const juce::ScopedLock sl (lock);
            if (current.state == UpdateState::UpdateAvailable && current.release.version.isNotEmpty())
            {
                // Even without a request the status follows the settings file, where another
                // instance may have recorded a dismissal since.
                const bool dismissed = settings.dismissedVersion.isNotEmpty()
                                       && settings.dismissedVersion == current.release.version;
                if (dismissed)
                {
                    // Only a real difference raises the counter, so repeated calls do not make the
                    // editor read the status again.
                    changed = ! current.latestIsDismissed || current.showPrompt;
                    current.latestIsDismissed = true;
                    current.showPrompt = false;
                }
                else
                {
                    changed = current.latestIsDismissed;
                    // The prompt is left as it is: lifting a dismissal does not open it.
                    current.latestIsDismissed = false;
                }
            }
        }
        if (changed)
            ++changeCounter;
        return;
    }

    {
        const juce::ScopedLock sl (lock);
        current.manualCheck = false;
    }
    startJob (UpdateJob::AutoCheck, juce::Thread::Priority::low);
}

void UpdateManager::startDownload()
{
    if (worker == nullptr || worker->isThreadRunning())
        return;
    {
        const juce::ScopedLock sl (lock);
        // Needs a release that a check found available and that has an address; otherwise the
        // status stays untouched.
        if (! current.release.available || current.release.url.isEmpty())
            return;
        current.state = UpdateState::Downloading;
        current.downloadedBytes = 0;
        current.totalBytes = current.release.fileSize;
        current.statusText = "Connecting to " + service.getHost() + "...";
        current.showPrompt = true;
    }
    startJob (UpdateJob::Download, juce::Thread::Priority::normal);
}

// Only raises the flag; a running job learns of it through shouldStop, so the status does not
// change here. Without a running job it has no effect, as startJob clears the flag.
void UpdateManager::cancelDownload()
{
    cancelRequested.store (true);
}

void UpdateManager::dismissUpdate()
{
    juce::String version;
    {
        const juce::ScopedLock sl (lock);
        current.showPrompt = false;
        current.latestIsDismissed = true;
        // Copied out so that the settings file is read and written without holding the status
        // lock.
        version = current.release.version;
    }
    if (version.isNotEmpty())
    {
        const juce::ScopedLock sl (getSettingsLock());
        const auto settings = loadSettings (getSettingsFile());
        // saveSettings takes both values, so the stored check time is passed through unchanged.
        // When none is stored the current time is used, which also holds back automatic checks for
        // the next 299 seconds.
        const auto timestamp = settings.lastCheckedTimestamp >= 1 ? settings.lastCheckedTimestamp
                                                                  : juce::Time::currentTimeMillis() / 1000;
        saveSettings (getSettingsFile(), timestamp, version);
    }
    ++changeCounter;
}

// Unlike dismissUpdate, this neither marks the release as dismissed nor writes the settings, so
// the prompt may be shown again.
void UpdateManager::hidePrompt()
{
    publish ([] (UpdateStatus& s) { s.showPrompt = false; });
}

void UpdateManager::openDownloadFolder()
{
    juce::File folder, saved;
    {
        const juce::ScopedLock sl (lock);
        folder = current.unpackedFolder;
        saved = current.savedFile;
    }
    // An unpacked folder that has since been removed gives way to the saved file. Before anything
    // is saved both are empty and nothing opens.
    const auto chosen = folder.exists() ? folder : saved;
    if (chosen.isDirectory())
        openWithDesktop (chosen, folderViewer);
    else if (chosen.existsAsFile())
        openWithDesktop (chosen.getParentDirectory(), folderViewer);
}

void UpdateManager::runInstaller()
{
    if (worker == nullptr || worker->isThreadRunning())
        return;
    bool allowed = false;
    juce::File saved;
    {
        const juce::ScopedLock sl (lock);
        allowed = current.canRunInstaller;
        saved = current.savedFile;
    }
    // The file is checked again and opened on the worker: hashing it is no work for this thread.
    if (allowed && saved.existsAsFile())
        startJob (UpdateJob::OpenInstaller, juce::Thread::Priority::normal);
}

void UpdateManager::openWithDesktop (const juce::File& fileOrFolder, std::unique_ptr<juce::ChildProcess>& process)
{
    if (process != nullptr)
        process->isRunning(); // reaps a finished opener
    // An argument list, never a shell: the path is one argument whatever it holds.
    process = std::make_unique<juce::ChildProcess>();
    // Flags of 0 ask for none of the opener's output, so there is no pipe to drain. Replacing the
    // ChildProcess object of an earlier opener does not end that program.
    process->start (juce::StringArray { folders.opener, fileOrFolder.getFullPathName() }, 0);
}

juce::File UpdateManager::getDownloadsFolder() const
{
    if (folders.downloads.isDirectory() || folders.downloads.createDirectory().wasOk())
        return folders.downloads;
    folders.downloadsFallback.createDirectory();
    return folders.downloadsFallback;
}

juce::int64 UpdateManager::getDownloadTimeLimitMs (juce::int64 expectedBytes, juce::int64 floorMs)
{
    constexpr juce::int64 leastBytesPerSecond = 32768;
    // 100 MiB is 104857600 bytes and adds 3200000 ms to the floor; an unknown size counts as 512
    // MiB and adds 16384000 ms. The cap also keeps the product with 1000 far inside 64 bits.
    const auto bytes = expectedBytes > 0 ? juce::jmin (expectedBytes, downloadSizeLimit) : downloadSizeLimit;
    return floorMs + bytes * 1000 / leastBytesPerSecond;
}

UpdateStatus UpdateManager::getStatus() const
{
    const juce::ScopedLock sl (lock);
    return current;
}

juce::String UpdateManager::getCurrentVersion()
{
    return VESK_VERSION; // the project's version, which the build hands to this file
}

UpdateManager::ParsedVersion UpdateManager::parseVersion (const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithIgnoreCase ("v"))
        t = t.substring (1);
    // A suffix is dropped, not compared, so "2.1.0-beta" and "2.1.0" count as the same version.
    t = t.upToFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("+", false, false);

    juce::StringArray parts; // empty parts kept: "2..1" has three
    for (int start = 0; t.isNotEmpty();)
    {
        const int dot = t.indexOfChar (start, '.');
        parts.add (t.substring (start, dot < 0 ? t.length() : dot));
        if (dot < 0)
            break;
        // After a trailing dot the next round adds an empty part, so "2.1." is refused below.
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        return {};

    int numbers[3] {};
    for (int i = 0; i < parts.size(); ++i)
    {
        const auto& part = parts[i];
        if (part.isEmpty() || ! part.containsOnly ("0123456789"))
            return {};
        const auto value = part.getLargeIntValue();
        // 2147483647, the largest int, has ten digits. The length test refuses longer runs, which
        // may not even fit 64 bits; the value test refuses ten-digit numbers such as 4294967296.
        if (part.length() > 10 || value > std::numeric_limits<int>::max())
            return {};
        numbers[i] = (int) value;
    }
    return { numbers[0], numbers[1], numbers[2], true };
}

bool UpdateManager::isNewer (const ParsedVersion& candidate, const ParsedVersion& reference)
{
    if (! candidate.valid || ! reference.valid)
        return false;
    // The first field that differs decides, compared as a number: 2.10.0 is newer than 2.9.5
    // because 10 > 9. Equal versions give false.
    if (candidate.major != reference.major)
        return candidate.major > reference.major;
    if (candidate.minor != reference.minor)
        return candidate.minor > reference.minor;
    return candidate.patch > reference.patch;
}

} // namespace vesk
