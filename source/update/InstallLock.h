#pragma once

#include "update/UpdateFileOps.h"

#include <memory>
#include <mutex>

namespace vesk
{

// Keeps the file work of one download (part file, unpacking, the bundle's backup) apart from that
// of every other plug-in instance: a lock shared by the instances in this process and a lock file
// in the update folder for those in other processes.
class InstallLock
{
public:
    ~InstallLock();

    InstallLock (const InstallLock&) = delete;
    InstallLock& operator= (const InstallLock&) = delete;

    // Waits while another instance holds the lock; empty when a stop is asked or the lock file
    // cannot be opened.
    static std::unique_ptr<InstallLock> acquire (const juce::File& updateFolder, const StopCheck& shouldStop);

    // Does not wait. Without an update folder only the process-wide lock is taken, since no
    // instance can then hold the lock file.
    static std::unique_ptr<InstallLock> tryAcquire (const juce::File& updateFolder);

private:
    InstallLock() = default;

    static std::unique_ptr<InstallLock> attempt (const juce::File& updateFolder, bool& failed);

    std::unique_lock<std::mutex> processLock;
    int fd = -1;
};

} // namespace vesk
