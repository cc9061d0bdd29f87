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

// The temporary folder / "OrvanVeskUpdate".
juce::File getUpdateFolderLocation();

// The update folder as a real folder (not a link) owned by this user with mode 0700, created
// when missing; an empty File when it is anything else.
juce::File prepareUpdateFolder();

// The same check without creating it.
juce::File findValidUpdateFolder();

// Only an ELF 64-bit little-endian x86-64 shared object counts as a plug-in binary.
bool isElfX86_64SharedObject (const juce::File& file);

enum class CopyResult { Done, NameTaken, Failed };

// Copies a regular file into a new file created exclusively; a failed or stopped copy removes
// what it wrote.
CopyResult copyToNewFile (const juce::File& source, const juce::File& target, const StopCheck& shouldStop,
                          int mode = 0644);

// Moves a file into a folder under the name or, when that is taken, the first free
// "name (2).ext", "name (3).ext" ...; nothing there is replaced. The new file, or an empty File.
juce::File moveToFreshName (const juce::File& source, const juce::File& folder, const juce::String& fileName,
                            const StopCheck& shouldStop);

// Creates a new folder under the name or the first free "name (2)", ...; an empty File on failure.
juce::File createFreshFolder (const juce::File& parent, const juce::String& name);

// Copies a folder's files and sub-folders into another folder, replacing files of the same
// names; links in the source are skipped.
bool copyFolderInto (const juce::File& source, const juce::File& target, const StopCheck& shouldStop);

} // namespace vesk
