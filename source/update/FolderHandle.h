#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace vesk
{

// An open folder whose entries are reached relative to it and never through a link: a link put
// in place of a sub-folder or file is seen as a link, never followed.
class FolderHandle
{
public:
    enum class Kind { Missing, File, Folder, Link, Other };

    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle (FolderHandle&& other) noexcept;
    FolderHandle& operator= (FolderHandle&& other) noexcept;
    FolderHandle (const FolderHandle&) = delete;
    FolderHandle& operator= (const FolderHandle&) = delete;

    // The folder at the path; links on the way to it are followed (they are the user's own).
    static FolderHandle open (const juce::File& folder);

    bool isOpen() const noexcept { return fd >= 0; }
    int get() const noexcept { return fd; }

    // A sub-folder; not open when the entry is missing, a link or no folder.
    FolderHandle child (const juce::String& name) const;

    // What the entry is, without following a link; info is filled for an existing entry.
    Kind kindOf (const juce::String& name, struct stat* info = nullptr) const;

    bool makeFolder (const juce::String& name) const; // mode 0777 less the umask
    bool rename (const juce::String& from, const juce::String& to) const;
    bool link (const juce::String& existing, const juce::String& newName) const;
    bool removeFile (const juce::String& name) const;
    // A file, link or folder with everything in it, links removed and never followed; true
    // when nothing is left under the name.
    bool removeTree (const juce::String& name) const;
    // The names in the folder, without "." and "..".
    juce::StringArray names() const;
    // Flushes the folder's entries (renames, new and removed names) to disk.
    bool sync() const;

    // Descriptors of files in the folder, never through a link: -1 on failure (errno set).
    int openForReading (const juce::String& name) const;
    int createFile (const juce::String& name, int mode) const; // fails when the name exists

private:
    explicit FolderHandle (int fdIn) : fd (fdIn) {}

    int fd = -1;
};

} // namespace vesk
