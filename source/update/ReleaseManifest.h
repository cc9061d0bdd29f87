#pragma once

#include "update/UpdateServiceConfig.h"
#include "update/UpdateStatus.h"

namespace vesk
{

// The platform whose entry the manifest is asked for.
inline constexpr const char* releasePlatformKey = "linux";

// What a release manifest says to this plug-in: the latest release for this platform, or why
// there is none to offer.
struct ManifestReading
{
    enum class Verdict
    {
        NotAnObject, // the text is no JSON object
        NotNewer,    // the version is missing, not valid, or not newer than the running one
        NoPlatforms, // "platforms" is missing or no object
        NoBuild,     // neither a "linux" nor a "universal" entry
        Rejected,    // the entry's address, file name or checksum is refused
        Release      // a newer release for this platform, in release
    };

    Verdict verdict = Verdict::NotAnObject;
    ReleaseInfo release;
};

// Reads the manifest's text; no network or file work, so it can be checked with any text.
ManifestReading readReleaseManifest (const juce::String& text, const UpdateServiceConfig& service,
                                     const juce::String& runningVersion);

} // namespace vesk
