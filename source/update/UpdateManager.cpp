#include "update/UpdateManager.h"

namespace vesk
{

class UpdateManager::Worker : public juce::Thread
{
public:
    explicit Worker (UpdateManager& ownerIn) : juce::Thread ("OrvanVeskUpdater"), owner (ownerIn) {}

    void run() override
    {
        while (! threadShouldExit() && ! owner.cancelRequested.load())
            wait (100);
    }

private:
    UpdateManager& owner;
};

UpdateManager::UpdateManager()
{
    worker = std::make_unique<Worker> (*this);
    removeStaleBackup();
}

UpdateManager::~UpdateManager()
{
    cancelRequested.store (true);
    if (worker != nullptr)
    {
        worker->signalThreadShouldExit();
        worker->notify();
        worker->stopThread (3500);
        worker.reset();
    }
}

void UpdateManager::removeStaleBackup()
{
    const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto backup = module.getSiblingFile (module.getFileName() + ".old");
    if (module.getFileExtension() == ".so" && backup.existsAsFile())
        backup.deleteFile();
}

} // namespace vesk
