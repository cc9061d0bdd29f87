#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vesk
{

using StopCheck = std::function<bool()>;

// A release file name as the manifest may give it: letters, digits and "._ +-", not starting with
// a dot, at most 128 characters, unchanged by the framework's legal-name form.
bool isSafeReleaseFileName (const juce::String& name);

// 64 hexadecimal digits.
bool isSha256Text (const juce::String& text);

// The update folder as a real folder (not a link) owned by this user with mode 0700, created
// when missing (and its parent, mode 0700, as a cache folder is made); an empty File when it is
// anything else.
juce::File prepareUpdateFolder (const juce::File& folder);

// A real folder owned by this user with mode 0700.
bool isPrivateFolder (const juce::File& folder);

// Only a complete ELF 64-bit little-endian x86-64 shared object counts as a plug-in binary: its
// header, its program and section header tables and every segment lie inside the file, so that
// a file cut short counts as none.
bool isElfX86_64SharedObject (const juce::File& file);
bool isElfX86_64SharedObject (int fd);

enum class CopyResult { Done, NameTaken, Failed };

// Copies a regular file into a new file created exclusively (mode 0666 less the umask unless
// given); a failed or stopped copy removes what it wrote.
CopyResult copyToNewFile (const juce::File& source, const juce::File& target, const StopCheck& shouldStop,
                          int mode = 0666);

// Moves a file into a folder under the name or, when that is taken, the first free
// "name (2).ext", "name (3).ext" ...; nothing there is replaced. The new file, or an empty File.
juce::File moveToFreshName (const juce::File& source, const juce::File& folder, const juce::String& fileName,
                            const StopCheck& shouldStop);

// Creates a new folder under the name or the first free "name (2)", ...; an empty File on failure.
juce::File createFreshFolder (const juce::File& parent, const juce::String& name);

} // namespace vesk
