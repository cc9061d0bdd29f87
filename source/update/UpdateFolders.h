#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// Where the update manager reads and writes. The plug-in takes them from the user's environment
// in fromEnvironment alone; tests and the command-line tool may hand in folders of their own.
struct UpdateFolders
{
    juce::File settingsFolder;         // settings.json and the install lock
    juce::File updateFolder;           // the download's working files, private to the user
    juce::File downloads;              // home / "Downloads"
    juce::File downloadsFallback;      // documents / "Orvan Studio" / "Updates"
    juce::File installedBinary;        // the plug-in binary that an installation replaces
    juce::String opener { "xdg-open" }; // shows a file or folder on the desktop

    // The settings under the application-data folder, the update folder under XDG_CACHE_HOME
    // (else ~/.cache), Downloads under the home folder, and the running plug-in's own binary
    // (else the one in ~/.vst3).
    static UpdateFolders fromEnvironment();

    juce::File settingsFile() const { return settingsFolder.getChildFile ("settings.json"); }
    // Keyed to the user's settings, so that every process of the user meets the same lock
    // whatever its temporary folder.
    juce::File lockFile() const { return settingsFolder.getChildFile ("install.lock"); }

    // The running module when it is the binary of a ".vst3" bundle, else the binary of
    // ~/.vst3/Orvan Vesk.vst3, whether or not it exists.
    static juce::File findInstalledBinary();
};

} // namespace vesk
