#pragma once

#include "update/UpdateServiceConfig.h"
#include "update/UpdateStatus.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace vesk
{

// Keeps the plug-in up to date: asks the update service for a newer release, downloads it when
// the user agrees, verifies its SHA-256 and installs it into the plug-in's bundle or saves it to
// Downloads. All network and file work runs as one job at a time on a worker thread; the editor
// reads copies of the status when the change counter moves.
class UpdateManager
{
public:
    // The service this build was configured with.
    UpdateManager();
    // Another service, such as a local test server with its own certificate authority.
    explicit UpdateManager (const UpdateServiceConfig& config);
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

    static juce::File getSettingsFile();
    static juce::CriticalSection& getSettingsLock();
    static Settings loadSettings();                                                   // holding the settings lock
    static void saveSettings (juce::int64 lastCheckedTimestamp, const juce::String& dismissedVersion); // likewise

    static juce::File findInstalledBinary();
    static juce::File getDownloadsFolder();
    // Deletes a ".old" copy of the plug-in binary left by an earlier installation, unless an
    // installation is running now.
    static void removeStaleBackup();

    static constexpr juce::int64 downloadSizeLimit = 536870912;
    static constexpr size_t manifestSizeLimit = 1 << 20;

private:
    class WorkerThread;
    class DownloadSink;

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

    // Worker side.
    void runCheck (bool manual);
    void clearDismissedVersion();
    void runDownload();
    void runOpenInstaller();
    void publishCancelled (const juce::String& version);
    void finishWithSavedFile (const juce::File& file, const ReleaseInfo& release, bool isInstaller,
                              bool unpackArchive, const juce::String& text);
    bool extractZipSafely (const juce::File& archive, const juce::File& destination);
    bool installBinary (const juce::File& newBinary, const juce::File& target, bool bringsResources,
                        juce::String& error);
    static juce::File findBinaryInFolder (const juce::File& folder);

    void openWithDesktop (const juce::File& fileOrFolder, std::unique_ptr<juce::ChildProcess>& process);

    const UpdateServiceConfig service;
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
