#include "update/UpdateManager.h"

#include "update/BoundedJson.h"
#include "update/HttpsGet.h"
#include "update/UpdateFileOps.h"

namespace vesk
{

namespace
{
constexpr const char* productSlug = "orvan-vesk";
constexpr const char* platformKey = "linux";

// Keeps the body of a 200 answer up to the manifest limit.
class ManifestSink : public HttpsBodySink
{
public:
    bool begin (int statusIn, juce::int64 contentLength) override
    {
        status = statusIn;
        if (status != 200)
            return false;
        tooLarge = contentLength > (juce::int64) UpdateManager::manifestSizeLimit;
        return ! tooLarge;
    }

    bool write (const char* data, size_t size) override
    {
        if (body.getSize() + size > UpdateManager::manifestSizeLimit)
        {
            tooLarge = true;
            return false;
        }
        body.append (data, size);
        return true;
    }

    int status = 0;
    bool tooLarge = false;
    juce::MemoryBlock body;
};

juce::String textOf (const juce::var& value)
{
    return value.toString().trim();
}

juce::String changeNotesOf (const juce::var& changelog)
{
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

juce::String UpdateManager::getManifestUrl() const
{
    return service.baseUrl + "api/plugins/" + productSlug + "/latest.json";
}

void UpdateManager::runCheck (bool manual)
{
    ManifestSink sink;
    HttpsGetRequest request;
    request.url = getManifestUrl();
    request.caFile = service.caFile;
    request.headers.add ("Accept: application/json");
    request.connectTimeoutMs = 5000;
    request.totalTimeoutMs = 30000;
    request.acceptAddress = [this] (const juce::String& address) { return service.covers (address); };
    request.shouldStop = [this] { return shouldStop(); };
    const auto result = httpsGet (request, sink);

    if (result.outcome == HttpsOutcome::Stopped || shouldStop())
        return;
    const juce::int64 nowMs = juce::Time::currentTimeMillis();
    const auto runningVersion = getCurrentVersion();

    // An automatic check keeps its failures to itself.
    auto fail = [this, manual] (UpdateState manualState, const juce::String& manualText)
    {
        publish ([&] (UpdateStatus& s)
                 {
                     if (manual)
                     {
                         s.state = manualState;
                         s.statusText = manualText;
                     }
                     else if (s.state == UpdateState::Checking)
                     {
                         s.state = UpdateState::Idle;
                         s.statusText = {};
                     }
                 });
    };

    if (result.outcome == HttpsOutcome::NoResponse || sink.status != 200)
    {
        if (sink.status == 404)
            fail (UpdateState::UpToDate, "Up to date (no newer release published)");
        else
            fail (UpdateState::Error, "Unable to reach " + service.getHost());
        return;
    }

    const auto root = result.outcome == HttpsOutcome::Complete
                          ? parseJsonObject (juce::String::fromUTF8 (static_cast<const char*> (sink.body.getData()),
                                                                     (int) sink.body.getSize()))
                          : juce::var();
    if (! isJsonObject (root))
    {
        fail (UpdateState::Error, "Invalid update response");
        return;
    }

    juce::String dismissed;
    {
        const juce::ScopedLock sl (getSettingsLock());
        dismissed = loadSettings().dismissedVersion;
        if (dismissed.isNotEmpty() && ! isNewer (parseVersion (dismissed), parseVersion (runningVersion)))
            dismissed = {};
        saveSettings (nowMs / 1000, dismissed);
    }

    const auto upToDateText = manual ? "Up to date (v" + runningVersion + ")" : juce::String();
    const auto latest = textOf (root["version"]);
    if (! isNewer (parseVersion (latest), parseVersion (runningVersion)))
    {
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::UpToDate;
                     s.release = {};
                     s.showPrompt = false;
                     s.latestIsDismissed = false;
                     s.statusText = upToDateText;
                 });
        return;
    }

    auto nothingForUs = [&] (const juce::String& text)
    {
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::UpToDate;
                     s.showPrompt = false;
                     s.latestIsDismissed = false;
                     s.statusText = text;
                 });
    };

    const auto platforms = root["platforms"];
    if (! isJsonObject (platforms))
    {
        nothingForUs (upToDateText);
        return;
    }
    juce::var entry = platforms[platformKey];
    if (! isJsonObject (entry))
        entry = platforms["universal"];
    if (! isJsonObject (entry))
    {
        nothingForUs (manual ? "No build available for " + juce::String (platformKey) : juce::String());
        return;
    }

    ReleaseInfo release;
    release.url = textOf (entry["url"]);
    release.fileName = textOf (entry["fileName"]);
    release.sha256 = textOf (entry["sha256"]).toLowerCase();
    const bool accepted = service.covers (release.url) && isSafeReleaseFileName (release.fileName)
                          && isSha256Text (release.sha256);
    if (! accepted)
    {
        publish ([&] (UpdateStatus& s)
                 {
                     if (manual)
                     {
                         s.state = UpdateState::Error;
                         s.statusText = "Rejected unsafe or incomplete release manifest";
                     }
                 });
        return;
    }

    release.slug = textOf (root["slug"]);
    release.version = latest;
    release.releasedAt = textOf (root["releasedAt"]);
    release.changelog = changeNotesOf (root["changelog"]);
    release.fileName = juce::File::createLegalFileName (release.fileName);
    release.signature = textOf (entry["signature"]);
    release.fileSize = juce::jmax ((juce::int64) 0, jsonToInt64 (entry["fileSize"]));
    release.available = true;

    const bool isDismissed = dismissed.isNotEmpty() && dismissed == latest;
    publish ([&] (UpdateStatus& s)
             {
                 s.release = release;
                 s.state = UpdateState::UpdateAvailable;
                 s.statusText = "Update v" + latest + " available";
                 s.latestIsDismissed = isDismissed;
                 s.showPrompt = isDismissed ? manual : true;
             });
}

juce::File UpdateManager::getSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("ORVAN")
        .getChildFile ("orvan-vesk")
        .getChildFile ("settings.json");
}

juce::CriticalSection& UpdateManager::getSettingsLock()
{
    static juce::CriticalSection settingsLock;
    return settingsLock;
}

UpdateManager::Settings UpdateManager::loadSettings()
{
    Settings settings;
    const auto file = getSettingsFile();
    if (! file.existsAsFile())
        return settings;
    const auto root = parseJsonObject (file.loadFileAsString());
    if (auto* object = root.getDynamicObject())
    {
        if (object->hasProperty ("lastCheckedTimestamp"))
            settings.lastCheckedTimestamp = jsonToInt64 (object->getProperty ("lastCheckedTimestamp"));
        if (object->hasProperty ("dismissedVersion"))
            settings.dismissedVersion = textOf (object->getProperty ("dismissedVersion"));
    }
    return settings;
}

void UpdateManager::saveSettings (juce::int64 lastCheckedTimestamp, const juce::String& dismissedVersion)
{
    const auto file = getSettingsFile();
    file.getParentDirectory().createDirectory();
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("lastCheckedTimestamp", lastCheckedTimestamp);
    object->setProperty ("dismissedVersion", dismissedVersion);
    const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);
    file.replaceWithText (text, false, false, "\r\n");
}

void UpdateManager::clearDismissedVersion()
{
    const juce::ScopedLock sl (getSettingsLock());
    const auto settings = loadSettings();
    if (settings.dismissedVersion.isNotEmpty())
        saveSettings (settings.lastCheckedTimestamp, {});
}

} // namespace vesk
