// The pure rules of the update manager: versions, release file names, archive entry names, the
// manifest reader and the download time limit.
#include "update/ReleaseArchive.h"
#include "update/ReleaseManifest.h"
#include "update/UpdateFileOps.h"
#include "update/UpdateManager.h"

#include <gtest/gtest.h>

using vesk::UpdateManager;

// Two or three numbers make a version, and a missing third counts as 0. Surrounding blanks, one
// leading v in either case and a suffix from '-' or '+' on are accepted, so "2.8.0-beta+3" reads
// as 2.8.0.
TEST (UpdateVersions, ParseTable)
{
    struct Case
    {
        const char* text;
        bool valid;
        int major, minor, patch;
    };
    // The refused rows cover one or four numbers, an empty or non-numeric part and a doubled v. In
    // "2.99999999999" the second number does not fit a 32-bit int and must be refused, not
    // wrapped.
    const Case cases[] = {
        { "  v2.7.5 \t", true, 2, 7, 5 },
        { "V3.0", true, 3, 0, 0 },
        { "2.8.0-beta+3", true, 2, 8, 0 },
        { "2.8.0+build-5", true, 2, 8, 0 },
        { "10.20.30", true, 10, 20, 30 },
        { "2.8.0.1", false, 0, 0, 0 },
        { "2..1", false, 0, 0, 0 },
        { "2", false, 0, 0, 0 },
        { "2.x", false, 0, 0, 0 },
        { "", false, 0, 0, 0 },
        { "2.", false, 0, 0, 0 },
        { "vv2.8", false, 0, 0, 0 },
        { "2.-8", false, 0, 0, 0 },
        { "2.99999999999", false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto v = UpdateManager::parseVersion (c.text);
        // The numbers are compared for refused texts too, so an invalid result has to carry 0, 0,
        // 0 and no half-read values such as the 2 of "2.x".
        EXPECT_EQ (v.valid, c.valid) << c.text;
        EXPECT_EQ (v.major, c.major) << c.text;
        EXPECT_EQ (v.minor, c.minor) << c.text;
        EXPECT_EQ (v.patch, c.patch) << c.text;
    }
}

// A release is offered only when it is strictly greater, so an equal version does not count as
// newer.
TEST (UpdateVersions, NewerIsStrictlyGreater)
{
    auto newer = [] (const char* a, const char* b)
    { return UpdateManager::isNewer (UpdateManager::parseVersion (a), UpdateManager::parseVersion (b)); };
    // Parts compare as numbers: 10 is above 9, although as text "2.10.0" sorts before "2.9.9".
    EXPECT_TRUE (newer ("2.10.0", "2.9.9"));
    // The first differing part decides, so 3.0 wins over 2.99.99 whatever follows.
    EXPECT_TRUE (newer ("3.0", "2.99.99"));
    EXPECT_FALSE (newer ("2.7.5", "2.7.5"));
    EXPECT_FALSE (newer ("2.7.4", "2.7.5"));
    // An unreadable version on either side gives false. In the second case 2.8.0 would beat the
    // 0.0.0 of a failed parse, so the valid flag has to be looked at as well as the numbers.
    EXPECT_FALSE (newer ("banana", "2.7.5"));
    EXPECT_FALSE (newer ("2.8.0", "banana"));
    // The manifest tests below and the fixture's old bundle use 2.7.5 too, so raising the version
    // means changing them together.
    EXPECT_EQ (UpdateManager::getCurrentVersion(), "2.7.5");
}

// Accepted names are plain ASCII without path separators, shell characters, control characters or
// a leading dot. Spaces, '+', '-', '_' and inner dots are allowed, and the extension is not judged
// here: "a" passes.
TEST (UpdateNames, ReleaseFileNames)
{
    for (auto* good : { "Orvan Vesk 2.8.0.zip", "orvan-vesk_2.8.0+linux.vst3", "a", "Setup.EXE" })
        EXPECT_TRUE (vesk::isSafeReleaseFileName (good)) << good;
    // 125 letters and the four of ".zip" make 129 characters, one too many; the last check of this
    // test takes 124 + 4 = 128, the longest name allowed.
    const juce::String tooLong = juce::String::repeatedString ("a", 125) + ".zip";
    for (const auto& bad : { juce::String ("../evil.zip"), juce::String (".hidden.zip"), juce::String ("a/b.zip"),
                             juce::String ("a\\b.zip"), juce::String ("a:b.zip"), juce::String ("a;b.zip"),
                             juce::String ("a$(x).zip"), juce::String ("tab\there.zip"), juce::String ("nl\nx.zip"),
                             juce::String(), tooLong, juce::String::fromUTF8 ("caf\xc3\xa9.zip") })
        EXPECT_FALSE (vesk::isSafeReleaseFileName (bad)) << bad;
    EXPECT_TRUE (vesk::isSafeReleaseFileName (juce::String::repeatedString ("a", 124) + ".zip"));
}

// Entry names may have folders, unlike release file names, but must stay below the folder they are
// unpacked into.
TEST (UpdateNames, ArchiveEntryNames)
{
    for (auto* good : { "Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so", "README.txt", "dir/", "a.b/c" })
        EXPECT_TRUE (vesk::ReleaseArchive::isEntryNameSafe (good)) << good;
    // A ".." part is refused wherever it stands, as are absolute paths, backslashes, colons, a
    // leading '~' and the empty name.
    for (auto* bad : { "../x", "a/../../x", "a/..", "/etc/passwd", "\\x", "C:x", "a:b", "~/x", "~user", "" })
        EXPECT_FALSE (vesk::ReleaseArchive::isEntryNameSafe (bad)) << bad;
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // "\x01b" would be the single character 0x1b, not 0x01 and then b.
    EXPECT_FALSE (vesk::ReleaseArchive::isEntryNameSafe ("a\x01" "b"));
    EXPECT_FALSE (vesk::ReleaseArchive::isEntryNameSafe ("a\x7f"));
}

// A checksum is exactly 64 hex digits in either case: "aF09" sixteen times passes, while 63 or 65
// digits, or 64 letters g, do not.
TEST (UpdateNames, ChecksumText)
{
    EXPECT_TRUE (vesk::isSha256Text (juce::String::repeatedString ("aF09", 16)));
    EXPECT_FALSE (vesk::isSha256Text (juce::String::repeatedString ("a", 63)));
    EXPECT_FALSE (vesk::isSha256Text (juce::String::repeatedString ("a", 65)));
    EXPECT_FALSE (vesk::isSha256Text (juce::String::repeatedString ("g", 64)));
}

TEST (UpdateService, BaseUrlAndHost)
{
    struct Case
    {
        const char* url;
        bool usable;
        const char* host;
    };
    const Case cases[] = {
        { "https://updates.example/", true, "updates.example" },
        { "https://127.0.0.1:8443/svc/", true, "127.0.0.1" },
        { "https://updates.example", false, "updates.example" },
        { "http://updates.example/", false, "" },
        { "", false, "" },
    };
    for (const auto& c : cases)
    {
        vesk::UpdateServiceConfig config;
        config.baseUrl = c.url;
        EXPECT_EQ (config.hasService(), c.usable) << c.url;
        EXPECT_EQ (config.getHost(), juce::String (c.host)) << c.url;
    }
    const auto built = vesk::UpdateServiceConfig::builtIn();
    // A build may have no service address, but one that is set must meet the same rules as the
    // table.
    EXPECT_TRUE (built.baseUrl.isEmpty() || built.hasService());
}

// An address is covered when it lies under the base URL after its path has been judged part by
// part, not merely when its text begins alike.
TEST (UpdateService, AddressesUnderTheBaseUrl)
{
    vesk::UpdateServiceConfig config;
    config.baseUrl = "https://updates.example/svc/";
    struct Case
    {
        const char* url;
        bool covered;
    };
    // Only a whole ".." part climbs, so "a..b.zip" passes, as do a "." part and dots in the query.
    // Escapes count as what they decode to: "%2E%2e" is "..", and "%2f" in "..%2fother" ends a
    // part. The slash that closes the base keeps "svcx" out.
    const Case cases[] = {
        { "https://updates.example/svc/files/Orvan%20Vesk%202.8.0.zip", true },
        { "https://updates.example/svc/files/a..b.zip", true },
        { "https://updates.example/svc/files/r.zip?from=../x", true },
        { "https://updates.example/svc/", true },
        { "https://updates.example/svcx/r.zip", false },
        { "https://updates.example.evil/svc/r.zip", false },
        { "https://updates.example/svc/../other/r.zip", false },
        { "https://updates.example/svc/files/./r.zip", true },
        { "https://updates.example/svc/%2E%2e/other/r.zip", false },
        { "https://updates.example/svc/..%2fother/r.zip", false },
        { "https://updates.example/svc/files/..", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (config.covers (c.url), c.covered) << c.url;
    EXPECT_FALSE (vesk::UpdateServiceConfig {}.covers ("https://updates.example/svc/r.zip")) << "no service covers nothing";
}

// The manifest reader on its own: every verdict and the values it keeps, from text alone.
TEST (UpdateManifest, ReadTable)
{
    using Verdict = vesk::ManifestReading::Verdict;
    vesk::UpdateServiceConfig service;
    service.baseUrl = "https://updates.example/svc/";
    const juce::String sha = juce::String::repeatedString ("ab", 32);
    // The version is pasted in as raw JSON, so a row brings its own quotes and can also pass a
    // bare number. The slug is padded with blanks to show that the reader trims it.
    auto manifest = [&] (const juce::String& version, const juce::String& entry, const juce::String& extra = {})
    {
        return "{\"version\": " + version + ", \"slug\": \" orvan-vesk \", \"releasedAt\": \"2025-01-02\"" + extra
               + ", \"platforms\": {" + entry + "}}";
    };
    // The size is raw JSON as well, which lets a row give -5; the signature is padded like the
    // slug.
    auto entry = [&] (const juce::String& key, const juce::String& url, const juce::String& fileName,
                      const juce::String& checksum, const juce::String& size = "1234")
    {
        return "\"" + key + "\": {\"url\": \"" + url + "\", \"fileName\": \"" + fileName + "\", \"sha256\": \"" + checksum
               + "\", \"fileSize\": " + size + ", \"signature\": \" sig \"}";
    };
    const auto good = entry ("linux", "https://updates.example/svc/files/r.zip", "r.zip", sha);

    // The defaults let a row that ends without a release give just its label, text and verdict.
    struct Case
    {
        const char* label;
        juce::String text;
        Verdict verdict;
        const char* version = "";
        const char* changelog = "";
        juce::int64 fileSize = 0;
    };
    // The version is judged before the platforms: the row without a version has a good linux entry
    // and still gives NotNewer. A linux value of 1 is no usable entry, so "universal" is taken. In
    // the last row the number 3.1 becomes "3.1", the notes come from "fr" because "en" and "de"
    // are blank, and the size -5 becomes 0.
    const Case cases[] = {
        { "not JSON", "<html>", Verdict::NotAnObject },
        { "an array", "[{\"version\": \"9.0.0\"}]", Verdict::NotAnObject },
        { "too deep", "{\"a\":" + juce::String::repeatedString ("[", 100) + "}", Verdict::NotAnObject },
        { "same version", manifest ("\"2.7.5\"", good), Verdict::NotNewer },
        { "older", manifest ("\"2.7.4\"", good), Verdict::NotNewer },
        { "no version", "{\"platforms\": {" + good + "}}", Verdict::NotNewer },
        { "not a version", manifest ("\"2.x\"", good), Verdict::NotNewer },
        { "no platforms", "{\"version\": \"2.8.0\"}", Verdict::NoPlatforms },
        { "platforms as an array", "{\"version\": \"2.8.0\", \"platforms\": []}", Verdict::NoPlatforms },
        { "no build for linux", manifest ("\"2.8.0\"", entry ("windows", "https://updates.example/svc/r.zip", "r.zip", sha)),
          Verdict::NoBuild },
        { "universal", manifest ("\"2.8.0\"", "\"linux\": 1, " + entry ("universal", "https://updates.example/svc/u.zip", "u.zip", sha)),
          Verdict::Release, "2.8.0", "", 1234 },
        { "another host", manifest ("\"2.8.0\"", entry ("linux", "https://elsewhere.example/svc/r.zip", "r.zip", sha)),
          Verdict::Rejected },
        { "climbing out", manifest ("\"2.8.0\"", entry ("linux", "https://updates.example/svc/%2e%2e/x/r.zip", "r.zip", sha)),
          Verdict::Rejected },
        { "short checksum", manifest ("\"2.8.0\"", entry ("linux", "https://updates.example/svc/r.zip", "r.zip", sha.substring (1))),
          Verdict::Rejected },
        { "blank file name", manifest ("\"2.8.0\"", entry ("linux", "https://updates.example/svc/r.zip", "  ", sha)),
          Verdict::Rejected },
        { "file name with a path", manifest ("\"2.8.0\"", entry ("linux", "https://updates.example/svc/r.zip", "../r.zip", sha)),
          Verdict::Rejected },
        { "a newer release", manifest ("\" v2.8.0 \"", good, ", \"changelog\": \"  New bells. \""), Verdict::Release,
          "v2.8.0", "New bells.", 1234 },
        { "a number as the version, notes by language, a negative size",
          manifest ("3.1", entry ("linux", "https://updates.example/svc/r.zip", "r.zip", sha.toUpperCase(), "-5"),
                    ", \"changelog\": {\"en\": \" \", \"de\": \"\", \"fr\": \" Cloches. \"}"),
          Verdict::Release, "3.1", "Cloches.", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto reading = vesk::readReleaseManifest (c.text, service, "2.7.5");
        EXPECT_EQ (reading.verdict, c.verdict);
        const auto& r = reading.release;
        // The available flag must agree with the verdict in every row, so callers can rely on
        // either.
        EXPECT_EQ (r.available, c.verdict == Verdict::Release);
        // The kept values are specified for a release alone; other verdicts promise only that
        // available is false.
        if (c.verdict != Verdict::Release)
            continue;
        EXPECT_EQ (r.version, c.version);
        EXPECT_EQ (r.changelog, c.changelog);
        EXPECT_EQ (r.fileSize, c.fileSize);
        // The last row passes this checksum in upper case, so equality here shows that the reader
        // lowers it.
        EXPECT_EQ (r.sha256, sha) << "lower-cased";
        EXPECT_EQ (r.slug, "orvan-vesk");
        EXPECT_EQ (r.releasedAt, "2025-01-02");
        EXPECT_EQ (r.signature, "sig");
        EXPECT_TRUE (r.url.startsWith (service.baseUrl));
    }
}

// The limit is the given floor plus one second for every 32768 bytes, with the size capped at
// downloadSizeLimit.
TEST (UpdateService, DownloadTimeLimitGrowsWithTheSize)
{
    using vesk::UpdateManager;
    const juce::int64 floor = 120000;
    struct Case
    {
        juce::int64 bytes, limitMs;
    };
    // 1000 bytes add 1000 * 1000 / 32768 = 30.5 ms, cut to 30; 30 MiB is 960 times 32768 bytes and
    // adds 960 s. The cap of 16384 s matches 512 MiB at that rate. Zero and negative sizes get the
    // cap, not the bare floor, so an unknown size is not cut short.
    const Case cases[] = {
        { 0, floor + 16384000 },                          // unknown: as for the size limit
        { -1, floor + 16384000 },
        { 1000, floor + 30 },
        { 32768, floor + 1000 },
        { 30 * 1048576, floor + 960000 },                 // 30 MiB: 16 minutes more
        { UpdateManager::downloadSizeLimit, floor + 16384000 },
        { UpdateManager::downloadSizeLimit * 4, floor + 16384000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UpdateManager::getDownloadTimeLimitMs (c.bytes, floor), c.limitMs) << c.bytes;
}
