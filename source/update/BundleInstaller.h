#pragma once

#include "update/FolderHandle.h"
#include "update/UpdateFileOps.h"
#include "update/UpdateStep.h"

namespace vesk
{

// Replaces the plug-in binary of an installed bundle and, for a release bundle, its Resources
// folder, so that a crash at any moment leaves the old release, or the new binary in place with
// the rest finished by the next start:
//   1. a backup of the binary beside it, "NAME.old" (a hard link, else a copy);
//   2. the new binary copied beside it as ".NAME.new", flushed to disk with its mode;
//   3. the new Resources copied beside the old ones as "Contents/.Resources.new", flushed;
//   4. ".NAME.new" renamed over the binary: from here on the new release stands;
//   5. "Resources" renamed to ".Resources.old", then ".Resources.new" to "Resources";
//   6. ".Resources.old" and the backup removed.
// While ".NAME.new" exists the installation is unfinished and recovery goes back to the old
// release; once it is gone recovery finishes steps 5 and 6. A backup is put back over a binary
// that is missing or incomplete, and removed only when the binary is complete. Inside the bundle
// no link is ever followed: a link there refuses the installation. The caller holds the install
// lock for both operations.
class BundleInstaller
{
public:
    BundleInstaller (const juce::File& target, UpdateStepHook hook, StopCheck shouldStop);

    enum class Outcome { Installed, Failed, Stopped };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        juce::String error; // for Failed
    };

    // newResources: the release's "Resources" folder, or an empty File when it brings none.
    Result install (const juce::File& newBinary, const juce::File& newResources);

    // True when an earlier installation left something behind (a cheap look, no lock needed).
    bool hasLeftovers() const;

    // Brings an interrupted installation to its end, back or forward.
    void recover();

    static constexpr const char* linkRefusedText = "Refused a symbolic link in the VST3 bundle. Saved to Downloads.";

private:
    struct Bundle;
    enum class Opening { Ready, Missing, Link, Blocked };

    Opening openBundle (Bundle& bundle, bool create) const;
    void recoverIn (const Bundle& bundle);
    bool makeBackup (const Bundle& bundle);
    bool stageBinary (const Bundle& bundle, const juce::File& newBinary);
    bool stageResources (const Bundle& bundle, const juce::File& newResources);
    bool placeResources (const Bundle& bundle);
    bool copyTree (const FolderHandle& from, const FolderHandle& to);
    bool step (UpdateStep s) const;
    bool stopped();

    const juce::File target;
    const juce::String binaryName, backupName, stagedName;
    const UpdateStepHook hook;
    const StopCheck shouldStop;
    bool stopSeen = false;
};

} // namespace vesk
