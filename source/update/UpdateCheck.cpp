/*
 * Asks the service for its latest release manifest and turns the answer into the published status.
 * A check runs in one line: fetch into a bounded sink, read the text, save the time of the check,
 * then publish. The manual flag travels the whole way, because an automatic check must not show
 * its failures while a manual one must explain them. The settings file holds the check time and
 * the dismissed version, and each load followed by a save happens under one lock.
 */
#include "update/UpdateManager.h"

#include "update/BoundedJson.h"
#include "update/HttpsGet.h"
#include "update/ReleaseManifest.h"

namespace vesk
{

namespace
{
constexpr const char* productSlug = "orvan-vesk";

// Keeps the body of a 200 answer up to the manifest limit.
class ManifestSink : public HttpsBodySink
{
public:
    // The status is kept even when the answer is refused, since runCheck tells a 404 from other
    // failures by it. An announced length above the limit ends the transfer before any body is
    // stored; a length below zero passes here and is bounded by write.
    bool begin (int statusIn, juce::int64 contentLength) override
    {
        status = statusIn;
        if (status != 200)
            return false;
        return contentLength <= (juce::int64) UpdateManager::manifestSizeLimit;
    }

    bool write (const char* data, size_t size) override
    {
        // Counts the bytes held plus this chunk, so the limit holds whatever length was announced.
        // A body of exactly the limit is still accepted.
        if (body.getSize() + size > UpdateManager::manifestSizeLimit)
            return false;
        body.append (data, size);
        return true;
    }

    // The whole body as text; empty when it did not arrive whole.
    juce::String text (HttpsOutcome outcome) const
    {
        // A body cut short could still hold readable text, so nothing of it is handed on.
        if (outcome != HttpsOutcome::Complete)
            return {};
        return juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize());
    }

    int status = 0;
    juce::MemoryBlock body;
};
} // namespace

juce::String UpdateManager::getManifestUrl() const
{
    // No slash is put between the parts, so baseUrl has to end with one.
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

    // A stopped check publishes nothing and leaves the settings alone.
    if (result.outcome == HttpsOutcome::Stopped || shouldStop())
        return;
    const juce::int64 nowMs = juce::Time::currentTimeMillis();

    // The sink's status is 0 until an answer begins, so a connection that never got that far also
    // lands here. A 404 means the service answered but has no manifest, which a manual check
    // reports as up to date and not as an error.
    if (result.outcome == HttpsOutcome::NoResponse || sink.status != 200)
    {
        if (sink.status == 404)
            publishCheckFailure (manual, UpdateState::UpToDate, "Up to date (no newer release published)");
        else
            publishCheckFailure (manual, UpdateState::Error, "Unable to reach " + service.getHost());
        return;
    }

    // A 200 answer whose body did not arrive whole gives empty text here and ends as an invalid
    // response.
    const auto reading = readReleaseManifest (sink.text (result.outcome), service, getCurrentVersion());
    if (reading.verdict == ManifestReading::Verdict::NotAnObject)
    {
        publishCheckFailure (manual, UpdateState::Error, "Invalid update response");
        return;
    }
    // Saved in whole seconds: 1700000000123 ms becomes 1700000000. The failures above return
    // first, so they do not move the time of the last check.
    const auto dismissed = rememberCheck (nowMs / 1000);
    publishCheckResult (reading, dismissed, manual);
}

// Every answer that is a JSON object counts as a check; a dismissal is kept only while it names a
// valid version newer than the running one. Gives the dismissed version kept.
juce::String UpdateManager::rememberCheck (juce::int64 nowSeconds)
{
    // Held over load and save together; otherwise a dismissal written between the two would be
    // lost.
    const juce::ScopedLock sl (getSettingsLock());
    auto dismissed = loadSettings (getSettingsFile()).dismissedVersion;
    // With 1.4.0 running, a dismissed 1.4.0 is dropped and a dismissed 1.5.0 is kept.
    if (dismissed.isNotEmpty() && ! isNewer (parseVersion (dismissed), parseVersion (getCurrentVersion())))
        dismissed = {};
    saveSettings (getSettingsFile(), nowSeconds, dismissed);
    return dismissed;
}

// An automatic check keeps its failures to itself.
void UpdateManager::publishCheckFailure (bool manual, UpdateState manualState, const juce::String& manualText)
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
                     // Only a state still at Checking goes back to Idle, so any other state is
                     // left as it stands.
                     s.state = UpdateState::Idle;
                     s.statusText = {};
                 }
             });
}

void UpdateManager::publishCheckResult (const ManifestReading& reading, const juce::String& dismissedVersion, bool manual)
{
    using Verdict = ManifestReading::Verdict;
    const auto upToDateText = manual ? "Up to date (v" + getCurrentVersion() + ")" : juce::String();
    // Ends a check that offers nothing. With clearRelease false, the release already in the status
    // stays there.
    auto nothingForUs = [&] (bool clearRelease, const juce::String& text)
    {
        publish ([&] (UpdateStatus& s)
                 {
                     s.state = UpdateState::UpToDate;
                     if (clearRelease)
                         s.release = {};
                     s.showPrompt = false;
                     s.latestIsDismissed = false;
                     s.statusText = text;
                 });
    };

    switch (reading.verdict)
    {
        case Verdict::NotAnObject:
        case Verdict::NotNewer:
            nothingForUs (true, upToDateText);
            return;
        case Verdict::NoPlatforms:
            nothingForUs (false, upToDateText);
            return;
        case Verdict::NoBuild:
            nothingForUs (false, manual ? "No build available for " + juce::String (releasePlatformKey) : juce::String());
            return;
        case Verdict::Rejected:
            publish ([&] (UpdateStatus& s)
                     {
                         if (manual)
                         {
                             s.state = UpdateState::Error;
                             s.statusText = "Rejected unsafe or incomplete release manifest";
                         }
                     });
            return;
        case Verdict::Release:
            break;
    }

    const auto& release = reading.release;
    // Compares the exact text: a dismissed 1.5.0 does not silence 1.6.0.
    const bool isDismissed = dismissedVersion.isNotEmpty() && dismissedVersion == release.version;
    publish ([&] (UpdateStatus& s)
             {
                 s.release = release;
                 s.state = UpdateState::UpdateAvailable;
                 s.statusText = "Update v" + release.version + " available";
                 s.latestIsDismissed = isDismissed;
                 // A dismissed release prompts again only when the user asked for the check; any
                 // other release prompts either way.
                 s.showPrompt = isDismissed ? manual : true;
             });
}

juce::CriticalSection& UpdateManager::getSettingsLock()
{
    // Static, so all managers in the process share it. loadSettings and saveSettings do not take
    // it themselves; their callers hold it.
    static juce::CriticalSection settingsLock;
    return settingsLock;
}

UpdateManager::Settings UpdateManager::loadSettings (const juce::File& settingsFile)
{
    // A file that is absent or holds no JSON object gives the default settings, and each key is
    // optional on its own.
    Settings settings;
    if (! settingsFile.existsAsFile())
        return settings;
    const auto root = parseJsonObject (settingsFile.loadFileAsString());
    if (auto* object = root.getDynamicObject())
    {
        if (object->hasProperty ("lastCheckedTimestamp"))
            settings.lastCheckedTimestamp = jsonToInt64 (object->getProperty ("lastCheckedTimestamp"));
        if (object->hasProperty ("dismissedVersion"))
            settings.dismissedVersion = object->getProperty ("dismissedVersion").toString().trim();
    }
    return settings;
}

void UpdateManager::saveSettings (const juce::File& settingsFile, juce::int64 lastCheckedTimestamp,
                                  const juce::String& dismissedVersion)
{
    settingsFile.getParentDirectory().createDirectory();
    // Builds the object anew with these two keys, so any other key in the old file is dropped. The
    // var takes over the released pointer.
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("lastCheckedTimestamp", lastCheckedTimestamp);
    object->setProperty ("dismissedVersion", dismissedVersion);
    const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);
    settingsFile.replaceWithText (text, false, false, "\r\n");
}

void UpdateManager::clearDismissedVersion()
{
    const juce::ScopedLock sl (getSettingsLock());
    const auto settings = loadSettings (getSettingsFile());
    // Writes only when there is something to clear, and carries the time of the last check over
    // unchanged.
    if (settings.dismissedVersion.isNotEmpty())
        saveSettings (getSettingsFile(), settings.lastCheckedTimestamp, {});
}

} // namespace vesk
