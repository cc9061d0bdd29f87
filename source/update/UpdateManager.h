#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace vesk
{

// Release check, download and installation, run as jobs on one worker thread.
class UpdateManager
{
public:
    UpdateManager();
    ~UpdateManager();

    UpdateManager (const UpdateManager&) = delete;
    UpdateManager& operator= (const UpdateManager&) = delete;

    // Deletes a ".old" copy of the plug-in's shared object left by an earlier installation.
    static void removeStaleBackup();

    int getChangeCounter() const noexcept { return changeCounter.load(); }

private:
    class Worker;

    juce::CriticalSection lock;
    int state = 0; // Idle
    bool jobPending = false;
    std::atomic<int> changeCounter { 1 };
    std::atomic<bool> cancelRequested { false };
    std::unique_ptr<Worker> worker;
};

} // namespace vesk
