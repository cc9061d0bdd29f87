#include "FingerprintCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace vesktest
{

namespace
{
struct Run
{
    std::string path;
    bool updating = false;
    bool loaded = false;
    std::string readError;
    FingerprintFile reference;
    FingerprintFile recorded;
};

Run& run()
{
    static Run r;
    return r;
}
} // namespace

void checkFingerprint (const std::string& name, const RenderFingerprint& now)
{
    auto& r = run();
    if (r.updating)
    {
        r.recorded[name] = now;
        return;
    }

    if (! r.loaded)
    {
        r.loaded = true;
        readFingerprintFile (r.path, r.reference, r.readError);
    }
    ASSERT_TRUE (r.readError.empty()) << r.readError;
    const auto found = r.reference.find (name);
    ASSERT_NE (found, r.reference.end()) << "no reference fingerprint for \"" << name << "\" in " << r.path;

    const auto match = compareFingerprints (found->second, now);
    std::printf ("%s: %s\n", name.c_str(), match.describe().c_str());
    EXPECT_TRUE (match.withinRounding()) << name << " (" << found->second.label << "): " << match.describe();
}

int runFingerprintTests (int argc, char** argv, const std::string& path, const std::string& heading)
{
    auto& r = run();
    r.path = path;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--update-fingerprints") == 0)
            r.updating = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (! r.updating || result != 0)
        return result;

    FingerprintFile entries;
    if (::testing::GTEST_FLAG (filter) != "*")
    {
        std::string ignored;
        readFingerprintFile (path, entries, ignored);
    }
    for (const auto& [name, f] : r.recorded)
        entries[name] = f;
    if (! writeFingerprintFile (path, entries, heading))
    {
        std::fprintf (stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf ("wrote %zu fingerprints (%zu from this run) to %s\n", entries.size(), r.recorded.size(), path.c_str());
    return 0;
}

} // namespace vesktest
