/*
 * Fetches a release, checks its SHA-256, and then installs it over the present binary or puts it
 * in the Downloads folder. runDownload copies the release from the status and runs fetch, verify
 * and deliver in that order; each step returns a JobEnd that lets the next one start or ends the
 * job. Files of the job live in a workspace until they are delivered, and nothing is unpacked or
 * installed before its checksum matched. A stop request is looked for between the stages and leads
 * back to the available update. A saved installer is hashed again before it is opened.
 */
#include "update/UpdateManager.h"

#include "update/ExclusiveFileWriter.h"
#include "update/FileSha256.h"
#include "update/HttpsGet.h"
#include "update/InstallLock.h"
#include "update/ReleaseArchive.h"
#include "update/UpdateWorkspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vesk
{

namespace
{
// The unpublished bytes must exceed this: with chunks of 16384 bytes, the fourth brings them to
// 65536 and publishes.
constexpr juce::int64 progressStepBytes = 65535;
// A library of exactly this size is still passed over. The bound applies to the search through an
// unpacked archive, not to a release that is itself a single binary.
constexpr juce::int64 minimumBundledBinaryBytes = 65536;

constexpr const char* downloadFailedText = "Download failed (could not connect to server)";
constexpr const char* noTemporaryFolderText = "Cannot write to temporary folder";
constexpr const char* savedNote = "Saved to Downloads.";
constexpr const char* notSavedText = "Could not save the update to the Downloads folder";

enum class ReleaseKind { Installer, Archive, Binary, Other };

// Decides by the last extension alone, in any letter case: "Vesk.1.5.ZIP" is an Archive, and a
// name without a dot is Other. Other is neither unpacked nor installed, only saved.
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
    // lstat describes a link itself and not what it points to, so a link to a folder takes the
    // unlink branch and its target is left alone.
    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return;
    if (S_ISDIR (info.st_mode))
        path.deleteRecursively (false);
    else
        ::unlink (path.getFullPathName().toRawUTF8());
}

// An installation's failure text without its note of the saved copy.
juce::String installCauseOf (const juce::String& text)
{
    // "Copy failed. Saved to Downloads." becomes "Copy failed.", while the bare "Saved to
    // Downloads" names no cause and gives an empty text.
    if (text.endsWith (savedNote))
        return text.dropLastCharacters ((int) std::strlen (savedNote)).trim();
    return text == "Saved to Downloads" ? juce::String() : text;
}

// True when the binary lies in a "*.vst3" folder below the unpacked root.
bool liesInReleaseBundle (const juce::File& binary, const juce::File& unpackedRoot)
{
    // Climbs from the binary's folder and ends at the root, which is not a child of itself, so the
    // root's own name does not count.
    for (auto folder = binary.getParentDirectory(); folder.isAChildOf (unpackedRoot);
         folder = folder.getParentDirectory())
        if (hasExtension (folder, ".vst3"))
            return true;
    return false;
}
} // namespace

// How a step of the download job ended: on to the next step, or the job's end.
struct UpdateManager::JobEnd
{
    enum class Kind
    {
        Next,      // the next step follows
        Published, // the step published the job's result itself
        Failed,    // an Error with the text
        Cancelled  // back to UpdateAvailable
    };

    Kind kind = Kind::Next;
    juce::String text;

    // An empty initializer is enough, as the kind defaults to Next.
    static JobEnd next() { return {}; }
    static JobEnd published() { return { Kind::Published, {} }; }
    static JobEnd failed (const juce::String& text) { return { Kind::Failed, text }; }
    static JobEnd cancelled() { return { Kind::Cancelled, {} }; }
    bool goesOn() const { return kind == Kind::Next; }
};

// Streams the release into the part file; the first bytes of a good answer open it.
class UpdateManager::DownloadSink : public HttpsBodySink
{
public:
    DownloadSink (UpdateManager& ownerIn, const ReleaseInfo& releaseIn, const juce::File& partIn)
        : owner (ownerIn), release (releaseIn), part (partIn)
    {
    }

    bool begin (int status, juce::int64 contentLength) override
    {
        if (status != 200)
            return refuse (downloadFailedText);
        // The server's length wins over the manifest's; either is only an estimate for the
        // progress display and this early limit check.
        expected = contentLength > 0 ? contentLength : release.fileSize;
        if (expected > downloadSizeLimit)
            return refuse ("Download rejected (file exceeds safety limit)");
        // Created only after status and size passed, so an error answer leaves no part file
        // behind.
        writer = std::make_unique<ExclusiveFileWriter> (part);
        if (! writer->isOpen())
        {
            writer.reset();
            return refuse (noTemporaryFolderText);
        }
        return true;
    }

    bool write (const char* data, size_t size) override
    {
        // Checked before the chunk reaches the disk, because the announced length may be absent or
        // too small.
        if (written + (juce::int64) size > downloadSizeLimit)
            return refuse ("Download exceeded safety limit");
        if (! owner.step (UpdateStep::WritePart) || ! writer->write (data, size))
            return refuse ("Disk write failed while downloading update");
        written += (juce::int64) size;
        // Publishing for each chunk would update the status far more often than a display needs.
        if (written - lastPublished > progressStepBytes)
            publishProgress();
        return true;
    }

    // Closes the part file; false when the last writes failed.
    bool finish()
    {
        // Shows the last bytes, which may not have filled a whole progress step.
        publishProgress();
        // The writer is absent when begin never opened it, and that counts as a failure too.
        const bool ok = writer != nullptr && writer->finish();
        writer.reset();
        return ok;
    }

    juce::String failure;
    juce::int64 written = 0;

private:
    void publishProgress()
    {
        lastPublished = written;
        // Keeps the total from falling below the bytes received: with 1000 expected and 1200
        // written, 1200 of 1200 is shown.
        const auto total = juce::jmax (expected, written);
        owner.publish ([&] (UpdateStatus& s)
                       {
                           s.downloadedBytes = written;
                           s.totalBytes = total;
                           s.statusText = "Downloading v" + release.version + "...";
                       });
    }

    // Returns false so that begin and write can record the reason and end the transfer in one
    // statement.
    bool refuse (const juce::String& text)
    {
        failure = text;
        return false;
    }

    UpdateManager& owner;
    // A copy, as is the part path, so the sink does not depend on the lifetime of what it was
    // built from.
    const ReleaseInfo release;
    const juce::File part;
    juce::int64 expected = 0, lastPublished = 0;
    std::unique_ptr<ExclusiveFileWriter> writer;
};

void UpdateManager::publishCancelled (const juce::String& version)
{
    publish ([&] (UpdateStatus& s)
             {
                 // Returns to the offer, with the release itself still in the status, so the
                 // download can be started again.
                 s.state = UpdateState::UpdateAvailable;
                 s.downloadedBytes = 0;
                 s.statusText = "Update v" + version + " available";
             });
}

void UpdateManager::runDownload()
{
    ReleaseInfo release;
    {
        // The copy is taken under the lock and used for the whole job, so address, checksum and
        // file name belong to the same release even if the status changes meanwhile.
        const juce::ScopedLock sl (lock);
        release = current.release;
    }
    const auto end = downloadRelease (release);
    if (end.kind == JobEnd::Kind::Cancelled)
        publishCancelled (release.version);
    else if (end.kind == JobEnd::Kind::Failed)
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::Error;
                     s.statusText = end.text;
                 });
}

UpdateManager::JobEnd UpdateManager::downloadRelease (const ReleaseInfo& release)
{
    // Checked again here because the values come from the shared status. The file name becomes
    // part of paths below, and a malformed checksum could never match.
    if (! service.hasService() || ! release.available || ! service.covers (release.url)
        || ! isSha256Text (release.sha256) || ! isSafeReleaseFileName (release.fileName))
        return JobEnd::failed ("Invalid download parameters");

    // The whole job holds the install lock, and its workspace takes every file of the job away
    // when it ends, whichever way.
    const auto installLock = InstallLock::acquire (folders.lockFile(), [this] { return shouldStop(); });
    // A null lock means either a stop while waiting or a failure to take it; only the stop goes
    // back to the offer.
    if (installLock == nullptr)
        return shouldStop() ? JobEnd::cancelled() : JobEnd::failed (noTemporaryFolderText);
    // Declared after the lock and so destroyed before it: the clean-up still runs while the lock
    // is held.
    const UpdateWorkspace work (folders.updateFolder);
    if (! work.isReady())
        return JobEnd::failed (noTemporaryFolderText);

    // Set by fetchRelease and passed to verifyRelease, which hashes the part file against this
    // byte count.
    juce::int64 written = 0;
    auto end = fetchRelease (release, work, written);
    if (end.goesOn())
        end = verifyRelease (release, work, written);
    if (end.goesOn())
        end = deliverRelease (release, work);
    return end;
}

UpdateManager::JobEnd UpdateManager::fetchRelease (const ReleaseInfo& release, const UpdateWorkspace& work,
                                                   juce::int64& written)
{
    DownloadSink sink (*this, release, work.partFile (release.fileName));
    HttpsGetRequest request;
    request.url = release.url;
    request.caFile = service.caFile;
    request.connectTimeoutMs = 10000;
    // The time allowed depends on the size in the manifest, with the service's floor passed along.
    request.totalTimeoutMs = getDownloadTimeLimitMs (release.fileSize, service.downloadTimeFloorMs);
    // Every hop stays under the service's address, as the manifest's own address must.
    request.acceptAddress = [this] (const juce::String& address) { return service.covers (address); };
    request.shouldStop = [this] { return shouldStop(); };
    const auto result = httpsGet (request, sink);

    // Asked first, since a stopped transfer is also an incomplete one and would otherwise be shown
    // as a failed download.
    if (result.outcome == HttpsOutcome::Stopped || shouldStop())
        return JobEnd::cancelled();
    // The sink's own reason says more than the general failure text, for example that the file
    // exceeds the limit.
    if (result.outcome == HttpsOutcome::Refused)
        return JobEnd::failed (sink.failure);
    // Broken off, stalled or out of time: a failed download, whatever part of it arrived.
    if (result.outcome != HttpsOutcome::Complete)
        return JobEnd::failed (downloadFailedText);
    written = sink.written;
    // Buffered or delayed writes can still fail on closing, so the part counts as complete only
    // after this.
    if (! sink.finish())
        return JobEnd::failed ("Disk write failed while downloading update");
    return JobEnd::next();
}

UpdateManager::JobEnd UpdateManager::verifyRelease (const ReleaseInfo& release, const UpdateWorkspace& work,
                                                    juce::int64 written)
{
    publish ([] (UpdateStatus& s)
             {
                 s.state = UpdateState::Verifying;
                 s.statusText = "Verifying SHA-256 checksum...";
             });
    const auto part = work.partFile (release.fileName);
    const auto hash = computeFileSha256 (part, written, [this] { return shouldStop(); });
    // A stop during hashing must be seen before the hash is judged, or it would be reported as a
    // failed checksum.
    if (shouldStop())
        return JobEnd::cancelled();
    // An empty hash means the file could not be hashed and is treated like a mismatch. The
    // manifest may write its checksum in capitals, so it is lowered before the comparison.
    if (hash.isEmpty() || hash != release.sha256.toLowerCase())
        return JobEnd::failed ("SHA-256 verification failed. File deleted for safety.");
    // The new name marks the step: deliverRelease reads only the verified file, which exists only
    // once the checksum matched.
    if (! step (UpdateStep::MoveVerified) || ! part.moveFileTo (work.verifiedFile (release.fileName)))
        return JobEnd::failed ("Could not finalize verified update file");
    return JobEnd::next();
}

UpdateManager::JobEnd UpdateManager::deliverRelease (const ReleaseInfo& release, const UpdateWorkspace& work)
{
    const auto downloaded = work.verifiedFile (release.fileName);
    const auto kind = kindOf (release.fileName);
    // Installers are not run here. They are saved with canRunInstaller set, and runOpenInstaller
    // starts one on request.
    if (kind == ReleaseKind::Installer)
    {
        finishWithSavedFile (downloaded, release, true, false, "SHA-256 verified");
        return JobEnd::published();
    }

    juce::File newBinary;
    const auto unpacked = work.unpackedFolder();
    if (kind == ReleaseKind::Archive)
    {
        // A failed unpacking leaves newBinary empty, and the archive is then saved to Downloads
        // instead of ending the job with an error.
        if (extractZipSafely (downloaded, unpacked))
            newBinary = findBinaryInFolder (unpacked);
    }
    else if (kind == ReleaseKind::Binary && isElfX86_64SharedObject (downloaded))
    {
        newBinary = downloaded;
    }
    // A stopped unpacking also leaves newBinary empty, so without this check it would pass for an
    // archive with no usable binary and be saved.
    if (shouldStop())
        return JobEnd::cancelled();

    const auto target = folders.installedBinary;
    // Without a usable binary or a known place to install it, the verified download is still worth
    // keeping, so it goes to Downloads.
    if (newBinary == juce::File() || ! newBinary.existsAsFile() || target == juce::File())
    {
        finishWithSavedFile (downloaded, release, false, false, "SHA-256 verified");
        return JobEnd::published();
    }

    publish ([&] (UpdateStatus& s)
             {
                 s.state = UpdateState::Installing;
                 s.statusText = "Installing Orvan Vesk v" + release.version + "...";
             });
    juce::File resources;
    // Resources are taken only from a real bundle: for "X.vst3/Contents/x86_64-linux/X.so" the two
    // parents lead to "Contents" and so to "Contents/Resources". A library lying elsewhere is
    // installed without them.
    if (kind == ReleaseKind::Archive && liesInReleaseBundle (newBinary, unpacked))
        if (const auto r = newBinary.getParentDirectory().getParentDirectory().getChildFile ("Resources"); r.isDirectory())
            resources = r;

    const auto installed = installBinary (newBinary, target, resources);
    switch (installed.outcome)
    {
        case BundleInstaller::Outcome::Installed:
            // The dismissal has served its purpose once an update is installed.
            clearDismissedVersion();
            publish ([&] (UpdateStatus& s)
                     {
                         s.state = UpdateState::Installed;
                         s.installedBinary = target;
                         s.statusText = "Updated to v" + release.version + " - restart DAW";
                         s.showPrompt = true;
                         s.latestIsDismissed = false;
                     });
            return JobEnd::published();
        case BundleInstaller::Outcome::Stopped:
            return JobEnd::cancelled();
        case BundleInstaller::Outcome::Failed:
            break;
    }
    // A failed installation still ends as SavedToDownloads, with the installer's error as its
    // text. Only an archive is unpacked there, to spare the user that step in a manual
    // installation.
    finishWithSavedFile (downloaded, release, false, kind == ReleaseKind::Archive,
                         installed.error.isEmpty() ? juce::String ("Saved to Downloads") : installed.error, true);
    return JobEnd::published();
}

// Moves the verified file into Downloads under a fresh name and, when asked, unpacks the archive
// beside it into a fresh folder.
void UpdateManager::finishWithSavedFile (const juce::File& file, const ReleaseInfo& release, bool isInstaller,
                                         bool unpackArchive, const juce::String& text, bool afterFailedInstall)
{
    const auto stop = [this] { return shouldStop(); };
    const auto downloads = getDownloadsFolder();
    // Moves the file out of the workspace, which would otherwise take it away when the job ends.
    const auto saved = moveToFreshName (file, downloads, release.fileName, stop);
    if (saved == juce::File())
    {
        // moveToFreshName returns an empty file for a stop as well as for a failure, so the stop
        // has to be told apart here.
        if (shouldStop())
        {
            publishCancelled (release.version);
            return;
        }
        // The installation's own cause stays in front, without its promise of a saved copy.
        const auto cause = afterFailedInstall ? installCauseOf (text) : juce::String();
        // "Copy failed. Saved to Downloads." thus becomes "Copy failed. Could not save the update
        // to the Downloads folder".
        const auto errorText = cause.isEmpty() ? juce::String (notSavedText) : cause + " " + notSavedText;
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::Error;
                     s.statusText = errorText;
                 });
        return;
    }

    // Stays the saved file itself unless unpacking succeeds, so unpackedFolder in the status is
    // set either way.
    auto shown = saved;
    if (unpackArchive)
    {
        // Named after the saved file and not the release, so "Vesk (2).zip" is unpacked into "Vesk
        // (2)" when that name is free.
        const auto folder = createFreshFolder (downloads, saved.getFileNameWithoutExtension());
        if (folder != juce::File())
        {
            // A failure here is not an error of the job, since the archive is already saved; only
            // the half-filled folder is removed.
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
    // Clears whatever holds the name, so that old files cannot mix with the unpacked ones and be
    // found as the new binary.
    removePath (destination);
    if (! destination.createDirectory())
        return false;
    if (ReleaseArchive::unpack (archive, destination, [this] { return shouldStop(); },
                                [this] { return step (UpdateStep::Unpack); }))
        return true;
    // Leaves no partly unpacked tree for a later search to pick from.
    destination.deleteRecursively (false);
    return false;
}

juce::File UpdateManager::findBinaryInFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};
    // Returns the first match in the order the search lists the files. Size and ELF header are
    // both checked, so small or foreign libraries with the same extension are passed over.
    auto firstBinaryIn = [] (const juce::File& root) -> juce::File
    {
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*.so"))
            if (file.existsAsFile() && file.getSize() > minimumBundledBinaryBytes && isElfX86_64SharedObject (file))
                return file;
        return {};
    };
    // Bundles come first, so a helper library beside the bundle is not chosen over the plug-in
    // inside it. The whole tree is searched only when no bundle holds a match.
    for (const auto& bundle : folder.findChildFiles (juce::File::findDirectories, true, "*.vst3"))
        if (const auto binary = firstBinaryIn (bundle); binary != juce::File())
            return binary;
    return firstBinaryIn (folder);
}

BundleInstaller::Result UpdateManager::installBinary (const juce::File& newBinary, const juce::File& targetIn,
                                                      const juce::File& newResources)
{
    if (! newBinary.existsAsFile() || targetIn == juce::File())
        return { BundleInstaller::Outcome::Failed, "Missing target VST3 path" };
    auto target = targetIn;
    // The target may be the bundle folder or the binary itself; a folder is resolved to the binary
    // within it, and any other path is used as given.
    if (target.isDirectory() && hasExtension (target, ".vst3"))
        target = target.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile ("Orvan Vesk.so");
    BundleInstaller installer (target, stepHook, [this] { return shouldStop(); });
    return installer.install (newBinary, newResources);
}

void UpdateManager::runOpenInstaller()
{
    juce::File saved;
    juce::String expected;
    {
        // Both values are read under one lock, so the checksum belongs to the file that is about
        // to be opened.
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
                     // Withdraws the offer to run the file, because its content no longer matches
                     // the release or cannot be read.
                     s.canRunInstaller = false;
                     s.statusText = "SHA-256 verification failed. Installer not started.";
                 });
        return;
    }
    openWithDesktop (saved, installerOpener);
}

} // namespace vesk
