/*
 * Builds the updater's set of paths from the user's home, the XDG_CACHE_HOME variable and the
 * module that is running. The helpers only put paths together and create nothing, so a folder in
 * the result may not exist yet. fromEnvironment gathers them into one value and leaves the choice
 * of the binary to replace to findInstalledBinary.
 */
#include "update/UpdateFolders.h"

#include <cstdlib>

namespace vesk
{

namespace
{
constexpr const char* updateFolderName = "OrvanVeskUpdate";

juce::File bundleBinaryIn (const juce::File& pluginFolder)
{
    return pluginFolder.getChildFile ("Orvan Vesk.vst3")
        .getChildFile ("Contents")
        .getChildFile ("x86_64-linux")
        .getChildFile ("Orvan Vesk.so");
}

juce::File settingsFolderIn (const juce::File& applicationData)
{
    return applicationData.getChildFile ("ORVAN").getChildFile ("orvan-vesk");
}

juce::File documentsUpdatesIn (const juce::File& documents)
{
    return documents.getChildFile ("Orvan Studio").getChildFile ("Updates");
}
} // namespace

UpdateFolders UpdateFolders::fromEnvironment()
{
    using Location = juce::File::SpecialLocationType;
    const auto home = juce::File::getSpecialLocation (Location::userHomeDirectory);

    auto cache = home.getChildFile (".cache");
    // An unset, empty or relative value leaves ~/.cache in place, since juce::File needs an
    // absolute path.
    if (const char* xdgCache = std::getenv ("XDG_CACHE_HOME"); xdgCache != nullptr && xdgCache[0] == '/')
        cache = juce::File (juce::CharPointer_UTF8 (xdgCache));

    UpdateFolders folders;
    folders.settingsFolder = settingsFolderIn (juce::File::getSpecialLocation (Location::userApplicationDataDirectory));
    folders.updateFolder = cache.getChildFile (updateFolderName);
    folders.downloads = home.getChildFile ("Downloads");
    folders.downloadsFallback = documentsUpdatesIn (juce::File::getSpecialLocation (Location::userDocumentsDirectory));
    folders.installedBinary = findInstalledBinary();
    return folders;
}

juce::File UpdateFolders::findInstalledBinary()
{
    const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // Three steps up from "X.vst3/Contents/x86_64-linux/X.so" is "X.vst3". A program that is no
    // ".so" inside such a bundle, such as a command-line tool, fails the test below and gets the
    // path under ~/.vst3.
    const auto bundle = module.getParentDirectory().getParentDirectory().getParentDirectory();
    if (module.existsAsFile() && module.getFileExtension().equalsIgnoreCase (".so")
        && bundle.getFileExtension().equalsIgnoreCase (".vst3"))
        return module;
    return bundleBinaryIn (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3"));
}

} // namespace vesk
