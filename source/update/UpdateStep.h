#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vesk
{

// The steps of a download and installation at which a test may stop or fail the job, in the
// order a job takes them. Each is reported just before it is taken; the steps that repeat are
// reported once per chunk, entry or file.
enum class UpdateStep
{
    WritePart,          // a chunk of the download into the part file
    MoveVerified,       // the verified download to its name
    Unpack,             // an entry of a release archive
    MakeBackup,         // the backup of the installed binary
    CopyBinary,         // a chunk of the new binary into the bundle
    SyncBinary,         // the copied binary to disk, with its mode
    CopyResources,      // a file of the new Resources folder into the bundle
    ReplaceBinary,      // the new binary over the installed one
    MoveOldResources,   // the old Resources folder aside
    PlaceResources,     // the new Resources folder to its name
    RemoveOldResources, // the old Resources folder away
    RemoveBackup,       // the backup away
    RestoreBackup,      // at start: a backup back over a damaged binary
    RestoreResources    // at start: the old Resources folder back
};

// Asked before each step; false makes the step fail as a full disk would. Only tests and the
// command-line tool set one.
using UpdateStepHook = std::function<bool (UpdateStep)>;

// "WritePart", "MoveVerified", ...
juce::String getUpdateStepName (UpdateStep step);
// False for a name that is none of them.
bool findUpdateStep (const juce::String& name, UpdateStep& step);

} // namespace vesk
