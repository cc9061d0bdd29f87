#pragma once

#include "update/BundleInstaller.h"
#include "update/UpdateFolders.h"
#include "update/UpdateServiceConfig.h"
#include "update/UpdateStatus.h"
#include "update/UpdateStep.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace vesk
{

struct ManifestReading;
class UpdateWorkspace;

// Keeps the plug-in up to date: asks the update service for a newer release, downloads it when
// the user agrees, verifies its SHA-256 and installs it into the plug-in's bundle or saves it to
// Downloads. All network and file work runs as one job at a time on a worker thread; the editor
// reads copies of the status when the change counter moves.
class UpdateManager
{
public:
    // The service this build was configured with, and the user's own folders.
    UpdateManager();
    // Another service, such as a local test server with its own certificate authority.
    explicit UpdateManager (const UpdateServiceConfig& config);
    // Other folders as well, and a hook asked at every step of a download (tests only).
    UpdateManager (const UpdateServiceConfig& config, const UpdateFolders& folders, UpdateStepHook stepHook = {});
    ~UpdateManager();

    UpdateManager (const UpdateManager&) = delete;
    UpdateManager& operator= (const UpdateManager&) = delete;

    // Operations for the message thread; a request made while a job runs is dropped.
    void checkForUpdates (bool manual);
    void startDownload();
    void cancelDownload();
    void dismissUpdate();
    void hidePrompt();
    void openDownloadFolder();
    void runInstaller();

    // Safe from any thread.
    UpdateStatus getStatus() const;
    int getChangeCounter() const noexcept { return changeCounter.load(); }
    bool isWorking() const;

    // The host part of the service's address, for user texts (empty without a service).
    juce::String getServiceHost() const { return service.getHost(); }

    static juce::String getCurrentVersion();

    struct ParsedVersion
    {
        int major = 0;
        int minor = 0;
        int patch = 0;
        bool valid = false;
    };

    static ParsedVersion parseVersion (const juce::String& text);
    // Strictly greater; false when either is not valid.
    static bool isNewer (const ParsedVersion& candidate, const ParsedVersion& reference);

    // The settings file and its lock, shared by every manager in the process.
    struct Settings
    {
        juce::int64 lastCheckedTimestamp = 0;
        juce::String dismissedVersion;
    };

    juce::File getSettingsFile() const { return folders.settingsFile(); }
    static juce::CriticalSection& getSettingsLock();
    static Settings loadSettings (const juce::File& settingsFile); // holding the settings lock
    static void saveSettings (const juce::File& settingsFile, juce::int64 lastCheckedTimestamp,
                              const juce::String& dismissedVersion); // likewise

    // The Downloads folder, else documents / "Orvan Studio" / "Updates" (created when missing).
    juce::File getDownloadsFolder() const;

    // How long a download of that many bytes may take at most: the floor, and one second for
    // every 32 KiB (of the size limit when the size is not known).
    static juce::int64 getDownloadTimeLimitMs (juce::int64 expectedBytes, juce::int64 floorMs);

    static constexpr juce::int64 downloadSizeLimit = 536870912;
    static constexpr size_t manifestSizeLimit = 1 << 20;

private:
    class WorkerThread;
    class DownloadSink;
    struct JobEnd;

    template <typename Change>
    void publish (Change&& change)
    {
        {
            const juce::ScopedLock sl (lock);
            change (current);
        }
        ++changeCounter;
    }

    void startJob (UpdateJob job, juce::Thread::Priority priority);
    void runPendingJob();
    bool shouldStop() const;
    juce::String getManifestUrl() const;

    // At start: ends an installation that a crash interrupted and removes what killed downloads
    // left in the update folder, unless another instance's job holds the install lock.
    void removeStaleBackup();

    // The check job and its steps.
    void runCheck (bool manual);
    juce::String rememberCheck (juce::int64 nowSeconds);
    void publishCheckFailure (bool manual, UpdateState manualState, const juce::String& manualText);
    void publishCheckResult (const ManifestReading& reading, const juce::String& dismissedVersion, bool manual);
    void clearDismissedVersion();

    // The download job and its steps.
    void runDownload();
    JobEnd downloadRelease (const ReleaseInfo& release);
    JobEnd fetchRelease (const ReleaseInfo& release, const UpdateWorkspace& work, juce::int64& written);
    JobEnd verifyRelease (const ReleaseInfo& release, const UpdateWorkspace& work, juce::int64 written);
    JobEnd deliverRelease (const ReleaseInfo& release, const UpdateWorkspace& work);
    void publishCancelled (const juce::String& version);
    void finishWithSavedFile (const juce::File& file, const ReleaseInfo& release, bool isInstaller,
                              bool unpackArchive, const juce::String& text, bool afterFailedInstall = false);
    bool extractZipSafely (const juce::File& archive, const juce::File& destination);
    BundleInstaller::Result installBinary (const juce::File& newBinary, const juce::File& target,
                                           const juce::File& newResources);
    static juce::File findBinaryInFolder (const juce::File& folder);
    bool step (UpdateStep s) const { return stepHook == nullptr || stepHook (s); }

    void runOpenInstaller();
    void openWithDesktop (const juce::File& fileOrFolder, std::unique_ptr<juce::ChildProcess>& process);

    const UpdateServiceConfig service;
    const UpdateFolders folders;
    const UpdateStepHook stepHook;
    juce::CriticalSection lock;
    UpdateStatus current;
    UpdateJob pendingJob = UpdateJob::None;
    std::atomic<bool> cancelRequested { false };
    std::atomic<int> changeCounter { 1 };
    std::unique_ptr<WorkerThread> worker;
    std::unique_ptr<juce::ChildProcess> folderViewer;    // message thread
    std::unique_ptr<juce::ChildProcess> installerOpener; // worker thread
};

} // namespace vesk
