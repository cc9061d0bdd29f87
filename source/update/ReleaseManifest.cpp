/*
 * Turns the text of a release manifest into a verdict and, when it offers a usable newer build,
 * the details of that release. readReleaseManifest() sets the verdict for a check before making
 * it, so each early return already carries its reason. The release is marked available only after
 * the last check has passed.
 */
#include "update/ReleaseManifest.h"

#include "update/BoundedJson.h"
#include "update/UpdateFileOps.h"
#include "update/UpdateManager.h"

namespace vesk
{

namespace
{
juce::String textOf (const juce::var& value)
{
    return value.toString().trim();
}

juce::String changeNotesOf (const juce::var& changelog)
{
    // An object holds one text per language. English is preferred, else the first text that is not
    // blank: a blank en with de set to Neu gives Neu. A plain string is used as it is, and other
    // values give no notes.
    if (auto* notes = changelog.getDynamicObject())
    {
        const auto english = textOf (notes->getProperty ("en"));
        if (english.isNotEmpty())
            return english;
        for (const auto& property : notes->getProperties())
        {
            const auto text = textOf (property.value);
            if (text.isNotEmpty())
                return text;
        }
        return {};
    }
    return changelog.isString() ? textOf (changelog) : juce::String();
}
} // namespace

ManifestReading readReleaseManifest (const juce::String& text, const UpdateServiceConfig& service,
                                     const juce::String& runningVersion)
{
    using Verdict = ManifestReading::Verdict;
    ManifestReading reading;
    const auto root = parseJsonObject (text);
    if (! isJsonObject (root))
        return reading;

    const auto latest = textOf (root["version"]);
    reading.verdict = Verdict::NotNewer;
    if (! UpdateManager::isNewer (UpdateManager::parseVersion (latest), UpdateManager::parseVersion (runningVersion)))
        return reading;

    const auto platforms = root["platforms"];
    reading.verdict = Verdict::NoPlatforms;
    if (! isJsonObject (platforms))
        return reading;
    auto entry = platforms[releasePlatformKey];
    // A platform entry that is absent or not an object falls back to the universal build; an
    // object with unusable fields does not, and is rejected below.
    if (! isJsonObject (entry))
        entry = platforms["universal"];
    reading.verdict = Verdict::NoBuild;
    if (! isJsonObject (entry))
        return reading;

    auto& release = reading.release;
    release.url = textOf (entry["url"]);
    release.fileName = textOf (entry["fileName"]);
    // Lower case is the form computeFileSha256() returns.
    release.sha256 = textOf (entry["sha256"]).toLowerCase();
    reading.verdict = Verdict::Rejected;
    if (! service.covers (release.url) || ! isSafeReleaseFileName (release.fileName) || ! isSha256Text (release.sha256))
    {
        // Clears the fields filled in above, so a rejected reading carries no address, file name
        // or digest.
        release = {};
        return reading;
    }

    release.slug = textOf (root["slug"]);
    release.version = latest;
    release.releasedAt = textOf (root["releasedAt"]);
    release.changelog = changeNotesOf (root["changelog"]);
    release.fileName = juce::File::createLegalFileName (release.fileName);
    release.signature = textOf (entry["signature"]);
    // A negative size becomes 0.
    release.fileSize = juce::jmax ((juce::int64) 0, jsonToInt64 (entry["fileSize"]));
    release.available = true;
    reading.verdict = Verdict::Release;
    return reading;
}

} // namespace vesk
