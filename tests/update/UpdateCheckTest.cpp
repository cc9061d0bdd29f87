// The release check against the local HTTPS service: outcomes, the manifest's rules, the
// settings file, the throttle and the dismissal.
#include "UpdateRig.h"

using namespace vesktest;
using vesk::UpdateState;

namespace
{
const juce::String manifestPath = "api/plugins/orvan-vesk/latest.json";
// 64 hexadecimal digits, the length of a SHA-256 checksum, in lower case so that the normalising
// test can compare against it.
const juce::String goodSha = juce::String::repeatedString ("ab", 32);

// Each test gets its own sandbox folders and its own prefix on the shared server, so request
// counts, rules and settings of one test do not reach another.
class UpdateCheck : public ::testing::Test
{
protected:
    UpdateSandbox box;
    UpdateServer& server = UpdateServer::get();
    juce::String prefix = UpdateServer::newPrefix();

    juce::var manifest (const juce::String& version = "2.8.0") const
    {
        return makeManifest (version, server.url (prefix, "files/Orvan Vesk 2.8.0.zip"), "Orvan Vesk 2.8.0.zip",
                             goodSha, 1234);
    }

    // Runs one check to its end and returns the resulting status. The wait uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    static vesk::UpdateStatus check (vesk::UpdateManager& m, bool manual)
    {
        m.checkForUpdates (manual);
        EXPECT_TRUE (waitForJob (m));
        return m.getStatus();
    }
};

// Sets one field of the linux entry. Copying a juce::var shares the object it holds, so the
// caller's manifest changes too; the callers here pass freshly built ones.
juce::var withEntry (juce::var m, const char* key, const juce::var& value)
{
    m["platforms"]["linux"].getDynamicObject()->setProperty (key, value);
    return m;
}
} // namespace

TEST_F (UpdateCheck, FindsANewerReleaseAndRemembersTheCheck)
{
    auto m = manifest ("v2.8.0");
    m.getDynamicObject()->setProperty ("changelog", "  New bells.  ");
    server.putManifest (prefix, m);
    auto manager = makeManager (box, prefix);
    // Read before the check, so that both the start of the job and its result are counted.
    const auto before = manager->getChangeCounter();

    // An automatic check goes out here because the new sandbox holds no time of an earlier one.
    const auto s = check (*manager, false);
    EXPECT_EQ (s.state, UpdateState::UpdateAvailable);
    EXPECT_EQ (s.statusText, "Update vv2.8.0 available");
    EXPECT_TRUE (s.showPrompt);
    EXPECT_FALSE (s.latestIsDismissed);
    EXPECT_FALSE (s.manualCheck);
    EXPECT_EQ (s.release.version, "v2.8.0");
    EXPECT_EQ (s.release.slug, "orvan-vesk");
    EXPECT_EQ (s.release.releasedAt, "2025-01-02");
    // The blanks around the published text are trimmed.
    EXPECT_EQ (s.release.changelog, "New bells.");
    EXPECT_EQ (s.release.url, server.url (prefix, "files/Orvan Vesk 2.8.0.zip"));
    EXPECT_EQ (s.release.fileName, "Orvan Vesk 2.8.0.zip");
    EXPECT_EQ (s.release.sha256, goodSha);
    EXPECT_EQ (s.release.signature, "sig");
    EXPECT_EQ (s.release.fileSize, 1234);
    EXPECT_TRUE (s.release.available);
    EXPECT_GE (manager->getChangeCounter(), before + 2) << "the start and the result";

    const auto requests = server.requests (prefix);
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0], "main GET /" + prefix + "/" + manifestPath + " application/json");

    const auto settings = box.settingsFile();
    const auto text = settings.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once each CRLF pair is removed no line feed may be left, so every line of the file ends in
    // CRLF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_LT (text.indexOf ("lastCheckedTimestamp"), text.indexOf ("dismissedVersion"));
    // loadSettings is called with the settings lock held, as everywhere else in these tests.
    const juce::ScopedLock sl (vesk::UpdateManager::getSettingsLock());
    EXPECT_NEAR ((double) vesk::UpdateManager::loadSettings (box.settingsFile()).lastCheckedTimestamp, (double) nowSeconds(), 5.0);
}

// Each answer of the service, as a manual check reports it and as an automatic one keeps quiet.
TEST_F (UpdateCheck, OutcomesOfManualAndAutomaticChecks)
{
    const juce::String unreachable = "Unable to reach 127.0.0.1";
    const juce::String invalid = "Invalid update response";
    const juce::String rejected = "Rejected unsafe or incomplete release manifest";
    const juce::String upToDate = "Up to date (v2.7.5)";

    // A row sets up the server's answer under a given prefix and names the result of a manual and
    // of an automatic check. Text is given once, for the manual check; the loop below derives the
    // automatic one.
    struct Case
    {
        const char* label;
        std::function<void (const juce::String& p)> serve;
        UpdateState manualState;
        juce::String manualText;
        UpdateState autoState;
        // The rows for the other listeners serve a manifest that main would accept, so only the
        // certificate can cause the failure.
        const char* listener = "main";
    };

    auto putText = [this] (const juce::String& p, const juce::String& text) { server.put (p, manifestPath, text); };
    auto manifestFor = [this] (const juce::String& p, const juce::String& version)
    {
        return makeManifest (version, server.url (p, "files/r.zip"), "r.zip", goodSha, 10);
    };
    auto putManifest = [this, manifestFor] (const juce::String& p, const juce::String& version)
    { server.putManifest (p, manifestFor (p, version)); };
    // Appends spaces, which JSON permits after a value, until the text has exactly the given
    // number of bytes. The content stays valid, so the size alone decides the outcome.
    auto padded = [manifestFor] (const juce::String& p, size_t total)
    {
        auto text = juce::JSON::toString (manifestFor (p, "2.8.0"), true);
        return text + juce::String::repeatedString (" ", (int) (total - (size_t) text.getNumBytesAsUTF8()));
    };
    auto entryWith = [this, manifestFor] (const char* key, juce::var value)
    {
        // Everything is captured by value because the returned function runs after entryWith has
        // returned; key points to a literal, which lasts as long as the program.
        return [this, manifestFor, key, value] (const juce::String& p)
        { server.putManifest (p, withEntry (manifestFor (p, "2.8.0"), key, value)); };
    };
    // Addresses that begin with the service's but climb out of it once resolved or decoded.
    auto urlUnder = [this, manifestFor] (const juce::String& rest)
    {
        // In files/../../other the first pair of dots cancels files and the second leaves the
        // prefix. %2e and %2F are the encoded forms of the dot and the slash.
        return [this, manifestFor, rest] (const juce::String& p)
        { server.putManifest (p, withEntry (manifestFor (p, "2.8.0"), "url", server.url (p, rest))); };
    };
    auto redirectUnder = [this, manifestFor] (const juce::String& climb)
    {
        return [this, manifestFor, climb] (const juce::String& p)
        {
            // The address starts inside the prefix, climbs one level and enters the neighbour
            // named p plus x. A good manifest waits there, so following the redirect would show up
            // as an available update.
            server.rule (p, manifestPath, makeObject ({ { "redirect", server.url (p, climb + p + "x/m.json") } }));
            server.put (p + "x", "m.json", juce::JSON::toString (manifestFor (p, "2.8.0")));
        };
    };

    // A manual check reports each failure with its text, while an automatic one returns to Idle. A
    // readable JSON object without a newer usable release gives UpToDate both ways; a 404 does so
    // only for a manual check.
    const std::vector<Case> cases = {
        { "404", [&] (auto p) { server.rule (p, manifestPath, makeObject ({ { "status", 404 } })); },
          UpdateState::UpToDate, "Up to date (no newer release published)", UpdateState::Idle },
        { "500", [&] (auto p) { server.rule (p, manifestPath, makeObject ({ { "status", 500 } })); },
          UpdateState::Error, unreachable, UpdateState::Idle },
        { "not JSON", [&] (auto p) { putText (p, "<html>maintenance</html>"); }, UpdateState::Error, invalid, UpdateState::Idle },
        { "a JSON array", [&] (auto p) { putText (p, "[{\"version\": \"9.0.0\"}]"); }, UpdateState::Error, invalid, UpdateState::Idle },
        { "deep nesting", [&] (auto p) { putText (p, "{\"a\":" + juce::String::repeatedString ("[", 200000) + "}"); },
          UpdateState::Error, invalid, UpdateState::Idle },
        { "exactly the size limit", [&] (auto p) { putText (p, padded (p, vesk::UpdateManager::manifestSizeLimit)); },
          UpdateState::UpdateAvailable, "Update v2.8.0 available", UpdateState::UpdateAvailable },
        { "one byte over the size limit", [&] (auto p) { putText (p, padded (p, vesk::UpdateManager::manifestSizeLimit + 1)); },
          UpdateState::Error, invalid, UpdateState::Idle },
        { "over the limit without a length",
          [&] (auto p)
          {
              putText (p, padded (p, vesk::UpdateManager::manifestSizeLimit + 1));
              // A chunked answer announces no total length, so the limit has to be applied to the
              // bytes as they arrive.
              server.rule (p, manifestPath, makeObject ({ { "chunked", true } }));
          },
          UpdateState::Error, invalid, UpdateState::Idle },
        { "chunked",
          [&] (auto p)
          {
              putManifest (p, "2.8.0");
              // The same transfer with a small manifest must succeed: a missing length is no
              // reason to refuse an answer.
              server.rule (p, manifestPath, makeObject ({ { "chunked", true } }));
          },
          UpdateState::UpdateAvailable, "Update v2.8.0 available", UpdateState::UpdateAvailable },
        { "cut short",
          [&] (auto p)
          {
              putManifest (p, "2.8.0");
              // The answer breaks off inside the manifest and must be refused, not read in part.
              server.rule (p, manifestPath, makeObject ({ { "send", 40 } }));
          },
          UpdateState::Error, invalid, UpdateState::Idle },
        { "same version", [&] (auto p) { putManifest (p, "2.7.5"); }, UpdateState::UpToDate, upToDate, UpdateState::UpToDate },
        { "older version", [&] (auto p) { putManifest (p, "2.7.4"); }, UpdateState::UpToDate, upToDate, UpdateState::UpToDate },
        { "no version", [&] (auto p) { putText (p, "{\"platforms\": {}}"); }, UpdateState::UpToDate, upToDate, UpdateState::UpToDate },
        { "no platforms", [&] (auto p) { putText (p, "{\"version\": \"2.8.0\"}"); }, UpdateState::UpToDate, upToDate,
          UpdateState::UpToDate },
        { "no build for linux",
          [&] (auto p)
          {
              auto m = manifestFor (p, "2.8.0");
              // Replaces the whole platforms object, with the linux entry filed under windows. The
              // release is newer, but without a build for this system it counts as up to date,
              // with a text of its own.
              m.getDynamicObject()->setProperty ("platforms", makeObject ({ { "windows", m["platforms"]["linux"] } }));
              server.putManifest (p, m);
          },
          UpdateState::UpToDate, "No build available for linux", UpdateState::UpToDate },
        { "universal entry",
          [&] (auto p)
          {
              auto m = manifestFor (p, "2.8.0");
              // The linux entry is an array and not an object, so it is passed over and the
              // universal entry is used.
              m.getDynamicObject()->setProperty ("platforms", makeObject ({ { "linux", juce::Array<juce::var> { 1 } },
                                                                             { "universal", m["platforms"]["linux"] } }));
              server.putManifest (p, m);
          },
          UpdateState::UpdateAvailable, "Update v2.8.0 available", UpdateState::UpdateAvailable },
        { "url on another host", entryWith ("url", "https://elsewhere.example/r.zip"), UpdateState::Error, rejected, UpdateState::Idle },
        { "url under another path", [&] (auto p) { server.putManifest (p, withEntry (manifestFor (p, "2.8.0"), "url", server.url ("other", "r.zip"))); },
          UpdateState::Error, rejected, UpdateState::Idle },
        { "url climbing out of the service", urlUnder ("files/../../other/r.zip"), UpdateState::Error, rejected, UpdateState::Idle },
        { "url climbing out with encoded dots", urlUnder ("%2e%2e/other/r.zip"), UpdateState::Error, rejected, UpdateState::Idle },
        { "url climbing out with an encoded slash", urlUnder ("files/..%2F..%2Fother/r.zip"), UpdateState::Error, rejected,
          UpdateState::Idle },
        { "short checksum", entryWith ("sha256", goodSha.substring (1)), UpdateState::Error, rejected, UpdateState::Idle },
        { "blank file name", entryWith ("fileName", "   "), UpdateState::Error, rejected, UpdateState::Idle },
        { "file name with a path", entryWith ("fileName", "../../.vst3/evil.so"), UpdateState::Error, rejected, UpdateState::Idle },
        { "file name with a shell character", entryWith ("fileName", "r$(id).zip"), UpdateState::Error, rejected, UpdateState::Idle },
        { "redirect to http",
          [&] (auto p)
          {
              // The target is on the plain listener and holds a good manifest, so the refusal must
              // come from the change of scheme.
              server.rule (p, manifestPath, makeObject ({ { "redirect", server.url (p, "plain.json", "plain") } }));
              server.put (p, "plain.json", juce::JSON::toString (manifestFor (p, "2.8.0")));
          },
          UpdateState::Error, unreachable, UpdateState::Idle },
        { "redirect within the service",
          [&] (auto p)
          {
              // A redirect that stays under the service's own path is followed.
              server.rule (p, manifestPath, makeObject ({ { "redirect", server.url (p, "moved.json") }, { "code", 301 } }));
              server.put (p, "moved.json", juce::JSON::toString (manifestFor (p, "2.8.0")));
          },
          UpdateState::UpdateAvailable, "Update v2.8.0 available", UpdateState::UpdateAvailable },
        { "redirect out of the service",
          [&] (auto p)
          {
              // The neighbour's address begins with the same characters as the service's. A
              // comparison that ignores the slash after the prefix would accept it.
              server.rule (p, manifestPath, makeObject ({ { "redirect", server.url (p + "x", "m.json") } }));
              server.put (p + "x", "m.json", juce::JSON::toString (manifestFor (p, "2.8.0")));
          },
          UpdateState::Error, unreachable, UpdateState::Idle },
        { "redirect climbing out of the service", redirectUnder ("../"), UpdateState::Error, unreachable, UpdateState::Idle },
        { "redirect climbing out with encoded dots", redirectUnder ("%2E%2E/"), UpdateState::Error, unreachable,
          UpdateState::Idle },
        { "four redirects",
          [&] (auto p)
          {
              server.rule (p, manifestPath, makeObject ({ { "redirect", server.url (p, "r1") } }));
              // Links r1 to r2, r2 to r3 and r3 to r4. With the first hop that makes four
              // redirects, one more than is followed, so the good manifest at r4 stays out of
              // reach.
              for (int i = 1; i <= 3; ++i)
                  server.rule (p, "r" + juce::String (i), makeObject ({ { "redirect", server.url (p, "r" + juce::String (i + 1)) } }));
              server.put (p, "r4", juce::JSON::toString (manifestFor (p, "2.8.0")));
          },
          UpdateState::Error, unreachable, UpdateState::Idle },
        { "three redirects",
          [&] (auto p)
          {
              server.rule (p, manifestPath, makeObject ({ { "redirect", server.url (p, "r1") } }));
              // Only r1 and r2 redirect here, so the manifest at r3 is reached after exactly three
              // hops, the most allowed.
              for (int i = 1; i <= 2; ++i)
                  server.rule (p, "r" + juce::String (i), makeObject ({ { "redirect", server.url (p, "r" + juce::String (i + 1)) } }));
              server.put (p, "r3", juce::JSON::toString (manifestFor (p, "2.8.0")));
          },
          UpdateState::UpdateAvailable, "Update v2.8.0 available", UpdateState::UpdateAvailable },
        { "untrusted certificate", [&] (auto p) { putManifest (p, "2.8.0"); }, UpdateState::Error, unreachable,
          UpdateState::Idle, "untrusted" },
        { "certificate for another host", [&] (auto p) { putManifest (p, "2.8.0"); }, UpdateState::Error, unreachable,
          UpdateState::Idle, "otherhost" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        for (const bool manual : { true, false })
        {
            SCOPED_TRACE (manual ? "manual" : "automatic");
            // A new prefix for each run keeps the rules and files of one row from answering the
            // next.
            const auto p = UpdateServer::newPrefix();
            c.serve (p);
            // Without this the time saved by an earlier run would throttle the automatic check,
            // and it would send no request.
            box.settingsFile().deleteFile();
            auto manager = makeManager (box, p, c.listener);
            const auto s = check (*manager, manual);
            EXPECT_EQ (s.state, manual ? c.manualState : c.autoState);
            // An automatic check leaves the text empty unless it found an update; then it shows
            // the same text as a manual one.
            EXPECT_EQ (s.statusText, manual ? c.manualText
                                            : (s.state == UpdateState::UpdateAvailable ? c.manualText : juce::String()));
            EXPECT_EQ (s.manualCheck, manual);
            // The manual state serves for both kinds of check, because a row that offers an update
            // does so either way.
            EXPECT_EQ (s.release.available, c.manualState == UpdateState::UpdateAvailable);
            EXPECT_EQ (s.showPrompt, c.manualState == UpdateState::UpdateAvailable);
        }
    }
    // Log lines begin with the name of the listener, so a request that reached the plain one can
    // be told by its first word.
    for (const auto& line : server.requests (""))
        EXPECT_FALSE (line.startsWith ("plain ")) << "nothing may follow a redirect to plain http: " << line;
}

TEST_F (UpdateCheck, ManifestValuesAreNormalised)
{
    // The checksum goes out in upper case and must come back in lower case; a negative size is
    // read as 0.
    auto m = withEntry (withEntry (manifest(), "sha256", goodSha.toUpperCase()), "fileSize", -5);
    // The changelog may be an object with one text per language. The English text is blank and the
    // German one empty, so the French one is taken and trimmed.
    m.getDynamicObject()->setProperty ("changelog", makeObject ({ { "en", "  " }, { "de", "" }, { "fr", " Cloches. " } }));
    server.putManifest (prefix, m);
    auto manager = makeManager (box, prefix);
    auto s = check (*manager, true);
    EXPECT_EQ (s.state, UpdateState::UpdateAvailable);
    EXPECT_EQ (s.release.sha256, goodSha);
    EXPECT_EQ (s.release.fileSize, 0);
    EXPECT_EQ (s.release.changelog, "Cloches.");

    // English is preferred when it has text, even though it is listed after French.
    m.getDynamicObject()->setProperty ("changelog", makeObject ({ { "fr", "Cloches" }, { "en", "Bells" } }));
    m.getDynamicObject()->setProperty ("version", 3.1);
    // The size is written straight into the JSON text, far beyond what a 64-bit integer holds. It
    // must end up above the download limit and not wrap to a small or negative number.
    server.put (prefix, manifestPath, juce::JSON::toString (m).replace ("-5", "1e300"));
    s = check (*manager, true);
    EXPECT_EQ (s.release.changelog, "Bells");
    EXPECT_EQ (s.release.version, "3.1") << "a number is read as its text";
    EXPECT_GT (s.release.fileSize, vesk::UpdateManager::downloadSizeLimit);
}

TEST_F (UpdateCheck, AutomaticChecksAreThrottledToOneIn300Seconds)
{
    server.putManifest (prefix, manifest());
    auto manager = makeManager (box, prefix);

    struct Case
    {
        juce::int64 secondsAgo;
        bool requests;
    };
    // The wait ends at 300 seconds exactly. A time 600 seconds in the future, as after the clock
    // was set back, does not hold a check up.
    for (const auto c : { Case { 100, false }, Case { 299, false }, Case { 300, true }, Case { -600, true }, Case { 0, false } })
    {
        SCOPED_TRACE (c.secondsAgo);
        // The manager stays the same for all rows, so it has to read the time from the file at
        // each check.
        writeSettings (box, nowSeconds() - c.secondsAgo, {});
        const auto before = server.requests (prefix).size();
        const auto counter = manager->getChangeCounter();
        manager->checkForUpdates (false);
        // Whether a job starts is settled before checkForUpdates returns, so this needs no wait.
        EXPECT_EQ (manager->isWorking(), c.requests);
        ASSERT_TRUE (waitForJob (*manager));
        EXPECT_EQ (server.requests (prefix).size() - before, c.requests ? 1 : 0);
        if (! c.requests)
        {
            // A skipped check that changes nothing must not announce a change.
            EXPECT_EQ (manager->getChangeCounter(), counter);
        }
    }

    // A manual check is never throttled.
    writeSettings (box, nowSeconds(), {});
    // The prefix already holds requests from the rows above, so only the difference counts.
    const auto before = server.requests (prefix).size();
    EXPECT_EQ (check (*manager, true).state, UpdateState::UpdateAvailable);
    EXPECT_EQ (server.requests (prefix).size(), before + 1);
}

TEST_F (UpdateCheck, OnlyJsonObjectAnswersAreRememberedAsChecks)
{
    auto manager = makeManager (box, prefix);
    server.rule (prefix, manifestPath, makeObject ({ { "status", 404 } }));
    check (*manager, true);
    // A 404 leaves no time behind, so it does not throttle the next automatic check.
    EXPECT_FALSE (box.settingsFile().exists());

    // An empty rule takes the place of the 404, and the manifest is served again.
    server.rule (prefix, manifestPath, makeObject ({}));
    server.putManifest (prefix, manifest ("2.7.5"));
    EXPECT_EQ (check (*manager, true).state, UpdateState::UpToDate);
    EXPECT_TRUE (box.settingsFile().existsAsFile());
}

TEST_F (UpdateCheck, UnreadableSettingsReadAsNoCheckYet)
{
    server.putManifest (prefix, manifest());
    auto manager = makeManager (box, prefix);
    const auto settings = box.settingsFile();
    for (const auto& broken : { juce::String ("{not json"), juce::String ("[1, 2]"),
                                juce::String ("{\"lastCheckedTimestamp\": \"soon\"}") })
    {
        // The folder may not exist yet, since nothing has been saved before the first pass.
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText (broken);
        // The check is automatic on purpose: had a recent time been read from the broken file, no
        // request would go out. A successful check saves the file, so each pass breaks it anew.
        EXPECT_EQ (check (*manager, false).state, UpdateState::UpdateAvailable) << broken;
    }
    settings.deleteFile();
    settings.createDirectory(); // a folder where the file belongs: neither readable nor writable
    // The time of this check cannot be saved, and the result must not suffer from that.
    EXPECT_EQ (check (*manager, false).state, UpdateState::UpdateAvailable);
}

TEST_F (UpdateCheck, DismissedReleaseStaysQuietUntilAManualCheck)
{
    server.putManifest (prefix, manifest());
    auto manager = makeManager (box, prefix);
    ASSERT_EQ (check (*manager, false).state, UpdateState::UpdateAvailable);

    const auto counter = manager->getChangeCounter();
    manager->dismissUpdate();
    auto s = manager->getStatus();
    EXPECT_FALSE (s.showPrompt);
    EXPECT_TRUE (s.latestIsDismissed);
    EXPECT_EQ (manager->getChangeCounter(), counter + 1);
    {
        // The inner block gives the lock back before the next checks start their jobs on another
        // thread.
        const juce::ScopedLock sl (vesk::UpdateManager::getSettingsLock());
        const auto stored = vesk::UpdateManager::loadSettings (box.settingsFile());
        EXPECT_EQ (stored.dismissedVersion, "2.8.0");
        EXPECT_NEAR ((double) stored.lastCheckedTimestamp, (double) nowSeconds(), 5.0) << "the check's time is kept";
    }

    // 1000 seconds is past the throttle, so the automatic check below really asks the server.
    writeSettings (box, nowSeconds() - 1000, "2.8.0");
    s = check (*manager, false);
    EXPECT_EQ (s.state, UpdateState::UpdateAvailable);
    // The release is still reported as available; the dismissal takes away only the prompt.
    EXPECT_TRUE (s.latestIsDismissed);
    EXPECT_FALSE (s.showPrompt);

    s = check (*manager, true);
    // A manual check shows the prompt again but does not withdraw the dismissal.
    EXPECT_TRUE (s.latestIsDismissed);
    EXPECT_TRUE (s.showPrompt);
}

TEST_F (UpdateCheck, ASkippedCheckTakesOverAnotherInstancesDismissal)
{
    server.putManifest (prefix, manifest());
    // Both managers use the same sandbox and so the same settings file, like two instances of the
    // plugin on one machine.
    auto first = makeManager (box, prefix);
    auto second = makeManager (box, prefix);
    ASSERT_TRUE (check (*first, false).showPrompt);
    // This check is manual because the first manager has just saved its time, and an automatic one
    // would be skipped.
    ASSERT_TRUE (check (*second, true).showPrompt);

    second->dismissUpdate();
    const auto counter = first->getChangeCounter();
    first->checkForUpdates (false); // skipped: the last check is recent
    EXPECT_FALSE (first->isWorking());
    auto s = first->getStatus();
    EXPECT_TRUE (s.latestIsDismissed);
    EXPECT_FALSE (s.showPrompt);
    // The skipped check sends no request but still rereads the file, and the dismissal it finds
    // there counts as a change.
    EXPECT_EQ (first->getChangeCounter(), counter + 1);

    first->checkForUpdates (false);
    EXPECT_EQ (first->getChangeCounter(), counter + 1) << "nothing changed the second time";

    // Clears the stored dismissal but keeps the time recent, so the next automatic check is
    // skipped as well.
    writeSettings (box, nowSeconds(), "");
    first->checkForUpdates (false);
    EXPECT_FALSE (first->getStatus().latestIsDismissed);
    EXPECT_FALSE (first->getStatus().showPrompt) << "the prompt is not brought back by a skipped check";
}

TEST_F (UpdateCheck, DismissalOfTheRunningVersionOrOlderIsForgotten)
{
    server.putManifest (prefix, manifest ("2.7.5"));
    auto manager = makeManager (box, prefix);
    // The running version is 2.7.5, so these are the same version, an older one and one that
    // cannot be read as a version.
    for (const auto* dismissed : { "2.7.5", "2.1", "nonsense" })
    {
        writeSettings (box, 0, dismissed);
        // The check itself does the clearing, even though it finds nothing newer.
        check (*manager, true);
        const juce::ScopedLock sl (vesk::UpdateManager::getSettingsLock());
        EXPECT_EQ (vesk::UpdateManager::loadSettings (box.settingsFile()).dismissedVersion, "") << dismissed;
    }
    // Newer than the running version and than the published one, so this dismissal has to be kept.
    writeSettings (box, 0, "9.0.0");
    check (*manager, true);
    const juce::ScopedLock sl (vesk::UpdateManager::getSettingsLock());
    EXPECT_EQ (vesk::UpdateManager::loadSettings (box.settingsFile()).dismissedVersion, "9.0.0");
}

TEST_F (UpdateCheck, WithoutAServiceNothingIsEverRequested)
{
    // Built directly with an empty service configuration, so the manager has no address to ask.
    vesk::UpdateManager manager (vesk::UpdateServiceConfig {}, box.folders());
    const auto counter = manager.getChangeCounter();
    manager.checkForUpdates (false);
    EXPECT_FALSE (manager.isWorking());
    EXPECT_EQ (manager.getStatus().state, UpdateState::Idle);
    // The automatic check must pass without a trace, while the manual one below tells the user why
    // nothing happens.
    EXPECT_EQ (manager.getChangeCounter(), counter);

    manager.checkForUpdates (true);
    EXPECT_FALSE (manager.isWorking());
    const auto s = manager.getStatus();
    EXPECT_EQ (s.state, UpdateState::Error);
    EXPECT_EQ (s.statusText, "No update service is set for this build");
    EXPECT_FALSE (s.showPrompt);

    // No release was found, so there is nothing to download and no job may start.
    manager.startDownload();
    EXPECT_FALSE (manager.isWorking());
    EXPECT_FALSE (box.settingsFile().exists());
    EXPECT_EQ (box.listAll().joinIntoString (" "), "bin bin/xdg-open home tmp") << "nothing was written";
}

TEST_F (UpdateCheck, RequestsWhileAJobRunsAreDropped)
{
    server.putManifest (prefix, manifest());
    // A slow answer keeps the job running while the calls below are made.
    server.rule (prefix, manifestPath, makeObject ({ { "trickle", 0.2 } }));
    auto manager = makeManager (box, prefix);
    manager->checkForUpdates (true);
    ASSERT_TRUE (manager->isWorking());
    // Read after the start, which has already counted as a change of its own.
    const auto counter = manager->getChangeCounter();
    const auto before = manager->getStatus();
    manager->checkForUpdates (true);
    manager->checkForUpdates (false);
    // Downloads and installs are dropped as well, not only further checks; none of them is queued
    // or alters the status.
    manager->startDownload();
    manager->runInstaller();
    EXPECT_EQ (manager->getChangeCounter(), counter);
    EXPECT_EQ (manager->getStatus().state, before.state);
    EXPECT_EQ (manager->getStatus().statusText, "Checking for updates...");
}

// The destructor signals the worker and waits: every wait of a check ends on that signal.
TEST_F (UpdateCheck, DestructionEndsAHangingOrTricklingCheckPromptly)
{
    server.putManifest (prefix, manifest());
    server.rule (prefix, manifestPath, makeObject ({ { "trickle", 1.0 } }));
    // One listener leaves the worker waiting for an answer, the other lets it read a slow one, so
    // both kinds of wait are interrupted.
    for (const auto* listener : { "hanging", "main" })
    {
        SCOPED_TRACE (listener);
        auto manager = makeManager (box, prefix, listener);
        manager->checkForUpdates (true);
        // Gives the worker time to reach the network wait; otherwise the test might only see a job
        // that had barely begun.
        juce::Thread::sleep (300);
        ASSERT_TRUE (manager->isWorking());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Runs the destructor on this thread, so the time measured includes the wait for the
        // worker to end.
        manager.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3500.0);
    }
}
