/*
 * Takes two locks in a fixed order, a mutex within the process and then flock on a file, and gives
 * both back when the object dies. attempt() makes one try without waiting; acquire() repeats it
 * every 50 ms until it succeeds, fails or is stopped. The object must be destroyed on the thread
 * that got it, as a std::mutex may be unlocked only by its owner.
 */
#include "update/InstallLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

namespace vesk
{

namespace
{
std::mutex& processWideInstallMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

InstallLock::~InstallLock()
{
    if (fd >= 0)
        ::close (fd); // releases the file lock
}

std::unique_ptr<InstallLock> InstallLock::attempt (const juce::File& lockFile, bool& failed)
{
    // Separates a lock file that cannot be opened, which ends acquire(), from a lock held
    // elsewhere, which is retried; both return null.
    failed = false;
    std::unique_ptr<InstallLock> lock (new InstallLock());
    lock->processLock = std::unique_lock<std::mutex> (processWideInstallMutex(), std::try_to_lock);
    if (! lock->processLock.owns_lock())
        return nullptr;

    lockFile.getParentDirectory().createDirectory();
    const auto path = lockFile.getFullPathName();
    lock->fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock->fd < 0)
    {
        failed = true;
        return nullptr;
    }
    // Returning null destroys lock, which closes the file and frees the mutex, so neither is held
    // while acquire() sleeps.
    if (::flock (lock->fd, LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    return lock;
}

std::unique_ptr<InstallLock> InstallLock::acquire (const juce::File& lockFile, const StopCheck& shouldStop)
{
    for (;;)
    {
        bool failed = false;
        if (auto lock = attempt (lockFile, failed))
            return lock;
        if (failed || (shouldStop != nullptr && shouldStop()))
            return nullptr;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
}

std::unique_ptr<InstallLock> InstallLock::tryAcquire (const juce::File& lockFile)
{
    bool failed = false;
    return attempt (lockFile, failed);
}

} // namespace vesk
