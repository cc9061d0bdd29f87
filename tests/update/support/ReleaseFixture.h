#pragma once

#include "UpdateRig.h"

#include <sys/stat.h>

namespace vesktest
{

inline bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock x, y;
    return a.loadFileAsData (x) && b.loadFileAsData (y) && x == y;
}

inline bool isExecutable (const juce::File& f)
{
    struct stat info {};
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

inline juce::var entry (const juce::String& name, const juce::File& source)
{
    return makeObject ({ { "name", name }, { "file", source.getFullPathName() } });
}

inline juce::var textEntry (const juce::String& name, const juce::String& text)
{
    return makeObject ({ { "name", name }, { "text", text } });
}

inline const juce::String bundledBinary = "Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so";

// The entries below a folder, sorted, as "path/" for folders, "path TAB -> target" for links and
// "path TAB size TAB fingerprint" for files, so that two trees compare as their contents.
inline juce::StringArray treeOf (const juce::File& folder)
{
    juce::StringArray lines;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto path = f.getRelativePathFrom (folder);
        if (f.isSymbolicLink())
            lines.add (path + "\t-> " + f.getLinkedTarget().getFullPathName());
        else if (f.isDirectory())
            lines.add (path + "/");
        else
        {
            juce::MemoryBlock data;
            f.loadFileAsData (data);
            juce::uint64 fnv = 14695981039346656037ull;
            for (size_t i = 0; i < data.getSize(); ++i)
                fnv = (fnv ^ (juce::uint8) data[i]) * 1099511628211ull;
            lines.add (path + "\t" + juce::String ((juce::int64) data.getSize()) + "\t" + juce::String::toHexString ((juce::int64) fnv));
        }
    }
    lines.sort (false);
    return lines;
}

// A hook that fails the step the nth time it is reached, as a full disk would.
inline vesk::UpdateStepHook failingAt (vesk::UpdateStep step, int nth = 1)
{
    auto count = std::make_shared<int> (0);
    return [=] (vesk::UpdateStep s) { return s != step || ++*count != nth; };
}

// A sandbox, a service of its own and the steps of offering and fetching a release.
class ReleaseFixture : public ::testing::Test
{
protected:
    UpdateSandbox box;
    UpdateServer& server = UpdateServer::get();
    juce::String prefix = UpdateServer::newPrefix();

    juce::String pathOf (const juce::String& fileName) const { return "files/" + fileName; }

    // A manifest naming the file already served under files/; the checksum is the file's own
    // unless one is given.
    void offer (const juce::String& fileName, const juce::String& sha = {}, juce::int64 fileSize = -1) const
    {
        const auto file = server.fileFor (prefix, pathOf (fileName));
        const auto url = server.url (prefix, "files/" + juce::URL::addEscapeChars (fileName, false));
        server.putManifest (prefix, makeManifest ("2.8.0", url, fileName, sha.isEmpty() ? sha256Of (file) : sha,
                                                  fileSize < 0 ? file.getSize() : fileSize));
    }

    void offerFile (const juce::String& fileName, const juce::File& source) const
    {
        server.putFile (prefix, pathOf (fileName), source);
        offer (fileName);
    }

    void offerZip (const juce::String& fileName, const juce::Array<juce::var>& entries) const
    {
        server.makeZip (server.fileFor (prefix, pathOf (fileName)), juce::var (entries));
        offer (fileName);
    }

    std::unique_ptr<vesk::UpdateManager> checkedManager (vesk::UpdateStepHook hook = {}) const
    {
        auto m = makeManager (box, prefix, "main", std::move (hook));
        m->checkForUpdates (true);
        EXPECT_TRUE (waitForJob (*m));
        EXPECT_EQ (m->getStatus().state, vesk::UpdateState::UpdateAvailable) << m->getStatus().statusText;
        return m;
    }

    static vesk::UpdateStatus download (vesk::UpdateManager& m)
    {
        m.startDownload();
        EXPECT_TRUE (waitForJob (m));
        return m.getStatus();
    }

    // What the job left in the update folder.
    juce::StringArray leftInUpdateFolder() const
    {
        juce::StringArray names;
        for (const auto& f : box.updateFolder().findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                                juce::File::FollowSymlinks::no))
            names.add (f.getRelativePathFrom (box.updateFolder()));
        return names;
    }

    // Release bundles with resources: the installed one (2.7.5) and the offered archive (2.8.0),
    // and the Resources folder each brings, for comparing the installed bundle with both.
    juce::var newBundleEntries() const
    {
        return juce::Array<juce::var> { textEntry ("Orvan Vesk.vst3/Contents/Resources/moduleinfo.json", "{\"Version\": \"2.8.0\"}"),
                                        textEntry ("Orvan Vesk.vst3/Contents/Resources/fonts/a.txt", "new a"),
                                        textEntry ("Orvan Vesk.vst3/Contents/Resources/fonts/b.txt", "new b"),
                                        entry (bundledBinary, newBinarySource()) };
    }

    juce::File installedResources() const
    {
        return box.installedBinary().getParentDirectory().getSiblingFile ("Resources");
    }

    static void writeOldResources (const juce::File& resources)
    {
        resources.getChildFile ("moduleinfo.json").create();
        resources.getChildFile ("moduleinfo.json").replaceWithText ("{\"Version\": \"2.7.5\"}");
        resources.getChildFile ("old-only.txt").replaceWithText ("only in 2.7.5");
    }

    void installBundleWithResources() const
    {
        box.installBundle (oldBinarySource());
        writeOldResources (installedResources());
    }

    juce::StringArray oldResourcesTree() const
    {
        const auto reference = box.root.getChildFile ("reference-old");
        if (! reference.isDirectory())
            writeOldResources (reference);
        return treeOf (reference);
    }

    juce::StringArray newResourcesTree() const
    {
        const auto reference = box.root.getChildFile ("reference-new");
        if (! reference.isDirectory())
        {
            reference.getChildFile ("fonts").createDirectory();
            reference.getChildFile ("moduleinfo.json").replaceWithText ("{\"Version\": \"2.8.0\"}");
            reference.getChildFile ("fonts/a.txt").replaceWithText ("new a");
            reference.getChildFile ("fonts/b.txt").replaceWithText ("new b");
        }
        return treeOf (reference);
    }

    // "old" or "new" for the installed binary and for the installed resources, "neither" for
    // anything else (a missing, cut or mixed copy).
    juce::String installedBinaryRelease() const
    {
        if (sameBytes (box.installedBinary(), oldBinarySource()))
            return "old";
        return sameBytes (box.installedBinary(), newBinarySource()) ? "new" : "neither";
    }

    juce::String installedResourcesRelease() const
    {
        const auto tree = treeOf (installedResources());
        if (tree == oldResourcesTree())
            return "old";
        return tree == newResourcesTree() ? "new" : "neither";
    }

    // Whatever the bundle holds besides its binary and its Resources folder.
    juce::StringArray bundleLeftovers() const
    {
        const auto bundle = box.installedBinary().getParentDirectory().getParentDirectory().getParentDirectory();
        juce::StringArray extra;
        for (const auto& line : treeOf (bundle))
        {
            const auto path = line.upToFirstOccurrenceOf ("\t", false, false);
            if (path != "Contents/" && path != "Contents/x86_64-linux/" && path != "Contents/x86_64-linux/Orvan Vesk.so"
                && ! path.startsWith ("Contents/Resources/"))
                extra.add (path);
        }
        return extra;
    }

    juce::StringArray inDownloads() const
    {
        juce::StringArray names;
        for (const auto& f : box.downloads().findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};
} // namespace vesktest
