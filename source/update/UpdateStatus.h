#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// What the editor switches on; the values are fixed.
enum class UpdateState : int
{
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    Downloading = 4,
    Verifying = 5,
    Installing = 6,
    Installed = 7,
    SavedToDownloads = 8,
    Error = 9
};

enum class UpdateJob : int
{
    None = 0,
    AutoCheck = 1,
    ManualCheck = 2,
    Download = 3,
    // Checks the saved installer again and opens it; started only by RUN INSTALLER.
    OpenInstaller = 4
};

// The latest known release as its manifest gave it.
struct ReleaseInfo
{
    juce::String slug, version, releasedAt, changelog, url, fileName, sha256, signature;
    juce::int64 fileSize = 0;
    bool available = false;
};

// A copy of the manager's state, taken whole under its lock.
struct UpdateStatus
{
    UpdateState state = UpdateState::Idle;
    ReleaseInfo release;
    juce::String statusText;
    juce::int64 downloadedBytes = 0;
    juce::int64 totalBytes = 0;
    bool showPrompt = false;
    bool latestIsDismissed = false;
    bool manualCheck = false;
    bool canRunInstaller = false;
    juce::File savedFile;
    juce::File unpackedFolder;
    juce::File installedBinary;
};

// "Idle", "Checking", ... "Error".
juce::String getUpdateStateName (UpdateState state);

} // namespace vesk
