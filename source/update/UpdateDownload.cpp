#include "update/UpdateManager.h"

#include "update/ExclusiveFileWriter.h"
#include "update/FileSha256.h"
#include "update/HttpsGet.h"
#include "update/InstallLock.h"
#include "update/ReleaseArchive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace vesk
{

namespace
{
constexpr juce::int64 progressStepBytes = 65535;
constexpr juce::int64 minimumBundledBinaryBytes = 65536;

enum class ReleaseKind { Installer, Archive, Binary, Other };

ReleaseKind kindOf (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    const auto extension = dot >= 0 ? fileName.substring (dot).toLowerCase() : juce::String();
    if (extension == ".exe" || extension == ".msi" || extension == ".dmg" || extension == ".pkg")
        return ReleaseKind::Installer;
    if (extension == ".zip")
        return ReleaseKind::Archive;
    if (extension == ".vst3")
        return ReleaseKind::Binary;
    return ReleaseKind::Other;
}

bool hasExtension (const juce::File& file, const char* extension)
{
    return file.getFileExtension().equalsIgnoreCase (extension);
}

// Removes a file or folder of ours without following links.
void removePath (const juce::File& path)
{
    struct stat info {};
    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return;
    if (S_ISDIR (info.st_mode))
        path.deleteRecursively (false);
    else
        ::unlink (path.getFullPathName().toRawUTF8());
}

// True when the binary lies in a "*.vst3" folder below the unpacked root.
bool liesInReleaseBundle (const juce::File& binary, const juce::File& unpackedRoot)
{
    for (auto folder = binary.getParentDirectory(); folder.isAChildOf (unpackedRoot);
         folder = folder.getParentDirectory())
        if (hasExtension (folder, ".vst3"))
            return true;
    return false;
}
} // namespace

// Streams the release into the part file; the first bytes of a good answer open it.
class UpdateManager::DownloadSink : public HttpsBodySink
{
public:
    DownloadSink (UpdateManager& ownerIn, const ReleaseInfo& releaseIn) : owner (ownerIn), release (releaseIn) {}

    ~DownloadSink() override { discard(); }

    bool begin (int status, juce::int64 contentLength) override
    {
        if (status != 200)
            return refuse ("Download failed (could not connect to server)");
        expected = contentLength > 0 ? contentLength : release.fileSize;
        if (expected > downloadSizeLimit)
            return refuse ("Download rejected (file exceeds safety limit)");

        folder = prepareUpdateFolder();
        if (folder == juce::File())
            return refuse ("Cannot write to temporary folder");
        installLock = InstallLock::acquire (folder, [this] { return owner.shouldStop(); });
        if (installLock == nullptr)
            return owner.shouldStop() ? false : refuse ("Cannot write to temporary folder");

        part = folder.getChildFile (release.fileName + ".part");
        removePath (part);
        writer = std::make_unique<ExclusiveFileWriter> (part, 0600);
        if (! writer->isOpen())
        {
            writer.reset();
            part = juce::File();
            return refuse ("Cannot write to temporary folder");
        }
        return true;
    }

    bool write (const char* data, size_t size) override
    {
        if (written + (juce::int64) size > downloadSizeLimit)
            return refuse ("Download exceeded safety limit");
        if (! writer->write (data, size))
            return refuse ("Disk write failed while downloading update");
        written += (juce::int64) size;
        if (written - lastPublished > progressStepBytes)
            publishProgress();
        return true;
    }

    void publishProgress()
    {
        lastPublished = written;
        const auto total = juce::jmax (expected, written);
        owner.publish ([&] (UpdateStatus& s)
                       {
                           s.downloadedBytes = written;
                           s.totalBytes = total;
                           s.statusText = "Downloading v" + release.version + "...";
                       });
    }

    // Closes the part file; false when the last writes failed.
    bool finish()
    {
        publishProgress();
        const bool ok = writer != nullptr && writer->finish();
        writer.reset();
        return ok;
    }

    void discard()
    {
        writer.reset();
        if (part != juce::File())
            ::unlink (part.getFullPathName().toRawUTF8());
        part = juce::File();
    }

    juce::File takePart()
    {
        auto file = part;
        part = juce::File();
        return file;
    }

    UpdateManager& owner;
    const ReleaseInfo release;
    juce::String failure;
    juce::File folder, part;
    juce::int64 expected = 0, written = 0, lastPublished = 0;
    std::unique_ptr<ExclusiveFileWriter> writer;
    std::unique_ptr<InstallLock> installLock; // held until the job's file work is done

private:
    bool refuse (const juce::String& text)
    {
        failure = text;
        return false;
    }
};

void UpdateManager::publishCancelled (const juce::String& version)
{
    publish ([&] (UpdateStatus& s)
             {
                 s.state = UpdateState::UpdateAvailable;
                 s.downloadedBytes = 0;
                 s.statusText = "Update v" + version + " available";
             });
}

void UpdateManager::runDownload()
{
    ReleaseInfo release;
    {
        const juce::ScopedLock sl (lock);
        release = current.release;
    }
    auto fail = [this] (const juce::String& text)
    {
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::Error;
                     s.statusText = text;
                 });
    };

    if (! service.hasService() || ! release.available || ! service.covers (release.url)
        || ! isSha256Text (release.sha256) || ! isSafeReleaseFileName (release.fileName))
    {
        fail ("Invalid download parameters");
        return;
    }

    DownloadSink sink (*this, release);
    HttpsGetRequest request;
    request.url = release.url;
    request.caFile = service.caFile;
    request.connectTimeoutMs = 10000;
    request.shouldStop = [this] { return shouldStop(); };
    const auto result = httpsGet (request, sink);

    if (result.outcome == HttpsOutcome::Stopped || shouldStop())
    {
        sink.discard();
        publishCancelled (release.version);
        return;
    }
    if (result.outcome == HttpsOutcome::NoResponse)
    {
        fail ("Download failed (could not connect to server)");
        return;
    }
    if (result.outcome == HttpsOutcome::Refused)
    {
        sink.discard();
        fail (sink.failure);
        return;
    }

    // Complete, or broken off: what arrived is verified, and a short file fails the checksum.
    const auto written = sink.written;
    if (! sink.finish())
    {
        sink.discard();
        fail ("Disk write failed while downloading update");
        return;
    }
    publish ([] (UpdateStatus& s)
             {
                 s.state = UpdateState::Verifying;
                 s.statusText = "Verifying SHA-256 checksum...";
             });

    const auto part = sink.takePart();
    const auto hash = computeFileSha256 (part, written, [this] { return shouldStop(); });
    if (shouldStop())
    {
        ::unlink (part.getFullPathName().toRawUTF8());
        publishCancelled (release.version);
        return;
    }
    if (hash.isEmpty() || hash != release.sha256.toLowerCase())
    {
        ::unlink (part.getFullPathName().toRawUTF8());
        fail ("SHA-256 verification failed. File deleted for safety.");
        return;
    }

    const auto downloaded = sink.folder.getChildFile (release.fileName);
    removePath (downloaded);
    if (! part.moveFileTo (downloaded))
    {
        ::unlink (part.getFullPathName().toRawUTF8());
        fail ("Could not finalize verified update file");
        return;
    }

    const auto kind = kindOf (release.fileName);
    const auto unpacked = sink.folder.getChildFile ("unpacked");
    auto cleanUp = [&]
    {
        removePath (unpacked);
        removePath (downloaded);
    };

    if (kind == ReleaseKind::Installer)
    {
        finishWithSavedFile (downloaded, release, true, false, "SHA-256 verified");
        cleanUp();
        return;
    }

    juce::File newBinary;
    if (kind == ReleaseKind::Archive)
    {
        if (extractZipSafely (downloaded, unpacked))
            newBinary = findBinaryInFolder (unpacked);
    }
    else if (kind == ReleaseKind::Binary && isElfX86_64SharedObject (downloaded))
    {
        newBinary = downloaded;
    }
    if (shouldStop())
    {
        cleanUp();
        publishCancelled (release.version);
        return;
    }

    const auto target = findInstalledBinary();
    if (newBinary == juce::File() || ! newBinary.existsAsFile() || target == juce::File())
    {
        finishWithSavedFile (downloaded, release, false, false, "SHA-256 verified");
        cleanUp();
        return;
    }

    publish ([&] (UpdateStatus& s)
             {
                 s.state = UpdateState::Installing;
                 s.statusText = "Installing Orvan Vesk v" + release.version + "...";
             });
    juce::String error;
    const bool bringsResources = kind == ReleaseKind::Archive && liesInReleaseBundle (newBinary, unpacked);
    if (installBinary (newBinary, target, bringsResources, error))
    {
        cleanUp();
        clearDismissedVersion();
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::Installed;
                     s.installedBinary = target;
                     s.statusText = "Updated to v" + release.version + " - restart DAW";
                     s.showPrompt = true;
                     s.latestIsDismissed = false;
                 });
        return;
    }
    if (shouldStop())
    {
        cleanUp();
        publishCancelled (release.version);
        return;
    }
    finishWithSavedFile (downloaded, release, false, kind == ReleaseKind::Archive,
                         error.isEmpty() ? juce::String ("Saved to Downloads") : error);
    cleanUp();
}

// Moves the verified file into Downloads under a fresh name and, when asked, unpacks the archive
// beside it into a fresh folder.
void UpdateManager::finishWithSavedFile (const juce::File& file, const ReleaseInfo& release, bool isInstaller,
                                         bool unpackArchive, const juce::String& text)
{
    const auto stop = [this] { return shouldStop(); };
    const auto downloads = getDownloadsFolder();
    const auto saved = moveToFreshName (file, downloads, release.fileName, stop);
    if (saved == juce::File())
    {
        if (shouldStop())
            publishCancelled (release.version);
        else
            publish ([] (UpdateStatus& s)
                     {
                         s.state = UpdateState::Error;
                         s.statusText = "Could not save the update to the Downloads folder";
                     });
        return;
    }

    auto shown = saved;
    if (unpackArchive)
    {
        const auto folder = createFreshFolder (downloads, saved.getFileNameWithoutExtension());
        if (folder != juce::File())
        {
            if (ReleaseArchive::unpack (saved, folder, stop))
                shown = folder;
            else
                folder.deleteRecursively (false);
        }
    }

    clearDismissedVersion();
    publish ([&] (UpdateStatus& s)
             {
                 s.state = UpdateState::SavedToDownloads;
                 s.savedFile = saved;
                 s.unpackedFolder = shown;
                 s.canRunInstaller = isInstaller;
                 s.statusText = text;
                 s.showPrompt = true;
                 s.latestIsDismissed = false;
             });
}

bool UpdateManager::extractZipSafely (const juce::File& archive, const juce::File& destination)
{
    removePath (destination);
    if (! destination.createDirectory())
        return false;
    if (ReleaseArchive::unpack (archive, destination, [this] { return shouldStop(); }))
        return true;
    destination.deleteRecursively (false);
    return false;
}

juce::File UpdateManager::findBinaryInFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};
    auto firstBinaryIn = [] (const juce::File& root) -> juce::File
    {
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*.so"))
            if (file.existsAsFile() && file.getSize() > minimumBundledBinaryBytes && isElfX86_64SharedObject (file))
                return file;
        return {};
    };
    for (const auto& bundle : folder.findChildFiles (juce::File::findDirectories, true, "*.vst3"))
        if (const auto binary = firstBinaryIn (bundle); binary != juce::File())
            return binary;
    return firstBinaryIn (folder);
}

bool UpdateManager::installBinary (const juce::File& newBinary, const juce::File& targetIn, bool bringsResources,
                                   juce::String& error)
{
    if (! newBinary.existsAsFile() || targetIn == juce::File())
    {
        error = "Missing target VST3 path";
        return false;
    }
    auto target = targetIn;
    if (target.isDirectory() && hasExtension (target, ".vst3"))
        target = target.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile ("Orvan Vesk.so");

    const auto stop = [this] { return shouldStop(); };
    const auto binaryFolder = target.getParentDirectory();
    if (! binaryFolder.isDirectory() && ! binaryFolder.createDirectory())
    {
        error = "No write permission to VST3 folder. Saved to Downloads.";
        return false;
    }

    if (bringsResources)
    {
        const auto resources = newBinary.getParentDirectory().getParentDirectory().getChildFile ("Resources");
        if (resources.isDirectory())
            copyFolderInto (resources, binaryFolder.getParentDirectory().getChildFile ("Resources"), stop);
    }

    const auto backup = target.getSiblingFile (target.getFileName() + ".old");
    removePath (backup);
    if (target.existsAsFile() && std::rename (target.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) != 0)
    {
        error = "No write permission to replace VST3. Saved to Downloads.";
        return false;
    }

    if (copyToNewFile (newBinary, target, stop, 0755) == CopyResult::Done)
    {
        target.setExecutePermission (true);
        ::unlink (backup.getFullPathName().toRawUTF8());
        return true;
    }
    if (backup.existsAsFile())
        std::rename (backup.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8());
    error = "Could not copy updated VST3 into bundle. Saved to Downloads.";
    return false;
}

void UpdateManager::runOpenInstaller()
{
    juce::File saved;
    juce::String expected;
    {
        const juce::ScopedLock sl (lock);
        saved = current.savedFile;
        expected = current.release.sha256;
    }
    // The file sat in Downloads since it was verified: it is opened only while it still matches.
    const auto hash = computeFileSha256 (saved, -1, [this] { return shouldStop(); });
    if (shouldStop())
        return;
    if (hash.isEmpty() || hash != expected.toLowerCase())
    {
        publish ([] (UpdateStatus& s)
                 {
                     s.state = UpdateState::Error;
                     s.canRunInstaller = false;
                     s.statusText = "SHA-256 verification failed. Installer not started.";
                 });
        return;
    }
    openWithDesktop (saved, installerOpener);
}

juce::File UpdateManager::findInstalledBinary()
{
    const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    if (module.existsAsFile() && hasExtension (module, ".so")
        && hasExtension (module.getParentDirectory().getParentDirectory().getParentDirectory(), ".vst3"))
        return module;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".vst3")
        .getChildFile ("Orvan Vesk.vst3")
        .getChildFile ("Contents")
        .getChildFile ("x86_64-linux")
        .getChildFile ("Orvan Vesk.so");
}

juce::File UpdateManager::getDownloadsFolder()
{
    const auto downloads = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
    if (downloads.isDirectory() || downloads.createDirectory().wasOk())
        return downloads;
    const auto updates = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                             .getChildFile ("Orvan Studio")
                             .getChildFile ("Updates");
    updates.createDirectory();
    return updates;
}

void UpdateManager::removeStaleBackup()
{
    const auto target = findInstalledBinary();
    if (target == juce::File())
        return;
    const auto backup = target.getSiblingFile (target.getFileName() + ".old");
    if (! backup.existsAsFile())
        return;
    // An installation running in another instance still needs its backup.
    if (const auto lock = InstallLock::tryAcquire (findValidUpdateFolder()))
        backup.deleteFile();
}

} // namespace vesk
