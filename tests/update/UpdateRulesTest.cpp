// The pure rules of the update manager: versions, release file names and archive entry names.
#include "update/ReleaseArchive.h"
#include "update/UpdateFileOps.h"
#include "update/UpdateManager.h"

#include <gtest/gtest.h>

using vesk::UpdateManager;

TEST (UpdateVersions, ParseTable)
{
    struct Case
    {
        const char* text;
        bool valid;
        int major, minor, patch;
    };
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
        EXPECT_EQ (v.valid, c.valid) << c.text;
        EXPECT_EQ (v.major, c.major) << c.text;
        EXPECT_EQ (v.minor, c.minor) << c.text;
        EXPECT_EQ (v.patch, c.patch) << c.text;
    }
}

TEST (UpdateVersions, NewerIsStrictlyGreater)
{
    auto newer = [] (const char* a, const char* b)
    { return UpdateManager::isNewer (UpdateManager::parseVersion (a), UpdateManager::parseVersion (b)); };
    EXPECT_TRUE (newer ("2.10.0", "2.9.9"));
    EXPECT_TRUE (newer ("3.0", "2.99.99"));
    EXPECT_FALSE (newer ("2.7.5", "2.7.5"));
    EXPECT_FALSE (newer ("2.7.4", "2.7.5"));
    EXPECT_FALSE (newer ("banana", "2.7.5"));
    EXPECT_FALSE (newer ("2.8.0", "banana"));
    EXPECT_EQ (UpdateManager::getCurrentVersion(), "2.7.5");
}

TEST (UpdateNames, ReleaseFileNames)
{
    for (auto* good : { "Orvan Vesk 2.8.0.zip", "orvan-vesk_2.8.0+linux.vst3", "a", "Setup.EXE" })
        EXPECT_TRUE (vesk::isSafeReleaseFileName (good)) << good;
    const juce::String tooLong = juce::String::repeatedString ("a", 125) + ".zip";
    for (const auto& bad : { juce::String ("../evil.zip"), juce::String (".hidden.zip"), juce::String ("a/b.zip"),
                             juce::String ("a\\b.zip"), juce::String ("a:b.zip"), juce::String ("a;b.zip"),
                             juce::String ("a$(x).zip"), juce::String ("tab\there.zip"), juce::String ("nl\nx.zip"),
                             juce::String(), tooLong, juce::String::fromUTF8 ("caf\xc3\xa9.zip") })
        EXPECT_FALSE (vesk::isSafeReleaseFileName (bad)) << bad;
    EXPECT_TRUE (vesk::isSafeReleaseFileName (juce::String::repeatedString ("a", 124) + ".zip"));
}

TEST (UpdateNames, ArchiveEntryNames)
{
    for (auto* good : { "Orvan Vesk.vst3/Contents/x86_64-linux/Orvan Vesk.so", "README.txt", "dir/", "a.b/c" })
        EXPECT_TRUE (vesk::ReleaseArchive::isEntryNameSafe (good)) << good;
    for (auto* bad : { "../x", "a/../../x", "a/..", "/etc/passwd", "\\x", "C:x", "a:b", "~/x", "~user", "" })
        EXPECT_FALSE (vesk::ReleaseArchive::isEntryNameSafe (bad)) << bad;
    EXPECT_FALSE (vesk::ReleaseArchive::isEntryNameSafe ("a\x01" "b"));
    EXPECT_FALSE (vesk::ReleaseArchive::isEntryNameSafe ("a\x7f"));
}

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
    EXPECT_TRUE (built.baseUrl.isEmpty() || built.hasService());
}

TEST (UpdateService, AddressesUnderTheBaseUrl)
{
    vesk::UpdateServiceConfig config;
    config.baseUrl = "https://updates.example/svc/";
    struct Case
    {
        const char* url;
        bool covered;
    };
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
