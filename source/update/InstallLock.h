#pragma once

#include "update/UpdateFileOps.h"

#include <memory>
#include <mutex>

namespace vesk
{

// Keeps the file work of one download (the update folder, unpacking, the bundle's backup and
// staged copies) apart from that of every other plug-in instance of the user: a lock shared by
// the instances in this process and a lock file for those in other processes. The lock file
// lives with the user's settings, so processes with different temporary folders meet it too.
class InstallLock
{
public:
    ~InstallLock();

    InstallLock (const InstallLock&) = delete;
    InstallLock& operator= (const InstallLock&) = delete;

    // Waits while another instance holds the lock; empty when a stop is asked or the lock file
    // cannot be opened (its folder is created when missing).
    static std::unique_ptr<InstallLock> acquire (const juce::File& lockFile, const StopCheck& shouldStop);

    // Does not wait.
    static std::unique_ptr<InstallLock> tryAcquire (const juce::File& lockFile);

private:
    InstallLock() = default;

    static std::unique_ptr<InstallLock> attempt (const juce::File& lockFile, bool& failed);

    std::unique_lock<std::mutex> processLock;
    int fd = -1;
};

} // namespace vesk
