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

    std::unique_ptr<vesk::UpdateManager> checkedManager() const
    {
        auto m = makeManager (box, prefix);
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
        for (const auto& f : box.updateFolder().findChildFiles (juce::File::findFilesAndDirectories, true))
            names.add (f.getRelativePathFrom (box.updateFolder()));
        return names;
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
