/*
 * Runs a fingerprint program as a test, as an update of the reference fingerprints, or as one of
 * three steps that sort the cases. runFingerprintTests() picks the mode and puts the files into
 * one Run shared by the process, which checkCase() reads from inside the GoogleTest run. Sorting
 * goes through a directory: writeRenders() fills it from the perturbed build, updateClasses()
 * compares the unchanged build with those renders and leaves one part per shard, and
 * mergeClasses() joins the parts. The steps must run in that order.
 */
#include "FingerprintCheck.h"

#include "CaseClassFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vesktest
{

namespace
{
// The references are read when the first case is checked. loaded is set even if that fails, and
// readError then fails every later case with the same message instead of reading again. recorded
// fills only while updating.
struct Run
{
    FingerprintFiles files;
    bool updating = false;
    bool loaded = false;
    std::string readError;
    FingerprintFile reference;
    CaseClassFile classes;
    FingerprintFile recorded;
};

Run& run()
{
    static Run r;
    return r;
}

int environmentNumber (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    // Text that does not start with a number counts as 0, not as the fallback.
    return text != nullptr ? std::atoi (text) : fallback;
}

bool inShard (size_t index)
{
    // Cases are dealt out in turn: with 4 shards and 10 cases, shard 1 takes cases 1, 5 and 9. The
    // lower limit of 1 keeps the remainder below from dividing by zero.
    const int shards = std::max (1, environmentNumber ("GTEST_TOTAL_SHARDS", 1));
    return (int) (index % (size_t) shards) == environmentNumber ("GTEST_SHARD_INDEX", 0);
}

std::string fileNameOf (const std::string& name)
{
    // writeRenders() and updateClasses() both name a render's file through this, so they have to
    // agree on it, and case names must still differ once punctuation has become underscores.
    std::string text;
    for (char c : name)
        text += std::isalnum ((unsigned char) c) ? c : '_';
    return text;
}

bool writeRender (const std::string& path, const std::vector<std::vector<double>>& channels)
{
    std::ofstream file (path, std::ios::binary);
    // The header holds the channel count and the frames per channel; the channels follow one after
    // another, not interleaved. The length comes from the first channel alone, so all must be
    // equally long. Samples are written as raw doubles to keep every bit: two channels of 384000
    // frames make 16 + 2 * 384000 * 8 = 6144016 bytes.
    const std::int64_t shape[2] = { (std::int64_t) channels.size(), channels.empty() ? 0 : (std::int64_t) channels[0].size() };
    file.write ((const char*) shape, sizeof shape);
    for (const auto& x : channels)
        file.write ((const char*) x.data(), (std::streamsize) (x.size() * sizeof (double)));
    return static_cast<bool> (file);
}

bool readRender (const std::string& path, std::vector<std::vector<double>>& channels)
{
    std::ifstream file (path, std::ios::binary);
    std::int64_t shape[2] = {};
    // The header is checked before it sizes the vectors. At least one channel is required, which
    // lets updateClasses() index the first one.
    if (! file.read ((char*) shape, sizeof shape) || shape[0] <= 0 || shape[0] > 64 || shape[1] < 0)
        return false;
    channels.assign ((size_t) shape[0], std::vector<double> ((size_t) shape[1]));
    for (auto& x : channels)
        file.read ((char*) x.data(), (std::streamsize) (x.size() * sizeof (double)));
    // A file shorter than its header promises leaves the stream failed, so a cut-off render is
    // refused.
    return static_cast<bool> (file);
}

std::string partPath (const std::string& dir)
{
    // One part for each shard, so that shards running side by side do not overwrite each other.
    // mergeClasses() finds the parts by the start of this name.
    return dir + "/classes-" + std::to_string (environmentNumber ("GTEST_SHARD_INDEX", 0)) + ".txt";
}

int writeRenders (const std::string& dir, const std::vector<FingerprintCase>& cases)
{
#ifndef VESK_PERTURBED_ROUNDING
    std::fprintf (stderr, "--write-renders is for a build configured with -DVESK_PERTURBED_ROUNDING=ON\n");
    return 2;
#endif
    std::filesystem::create_directories (dir);
    for (size_t i = 0; i < cases.size(); ++i)
        if (inShard (i))
        {
            std::string label, error;
            const auto builder = cases[i].render ({ CaseClass::sortingSeconds }, label, error);
            // The error is tested first, so a failed render never leaves a file behind.
            if (! error.empty() || ! writeRender (dir + "/" + fileNameOf (cases[i].name) + ".raw", builder.channelSamples()))
            {
                std::fprintf (stderr, "%s: %s\n", cases[i].name.c_str(), error.empty() ? "cannot write its render" : error.c_str());
                return 1;
            }
            std::printf ("%s: written\n", cases[i].name.c_str());
        }
    return 0;
}

int updateClasses (const std::string& dir, const FingerprintFiles& files, const std::vector<FingerprintCase>& cases)
{
#ifdef VESK_PERTURBED_ROUNDING
    std::fprintf (stderr, "--update-classes is for the unchanged build, not one with VESK_PERTURBED_ROUNDING\n");
    return 2;
#endif
    CaseClassFile entries;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        if (! inShard (i))
            continue;
        const auto& c = cases[i];
        std::string label, error;
        const auto builder = c.render ({ CaseClass::sortingSeconds }, label, error);
        std::vector<std::vector<double>> perturbed;
        // Each check runs only while error is still empty, so the first failure is the one
        // reported.
        if (error.empty() && ! readRender (dir + "/" + fileNameOf (c.name) + ".raw", perturbed))
            error = "no perturbed render in " + dir + " (run --write-renders there from the perturbed build)";
        // Channel counts are compared before the lengths; once they match, both sides have a first
        // channel to index.
        if (error.empty() && (perturbed.size() != builder.channelSamples().size() || perturbed[0].size() != builder.channelSamples()[0].size()))
            error = "the perturbed render's shape differs";
        if (! error.empty())
        {
            std::fprintf (stderr, "%s: %s\n", c.name.c_str(), error.c_str());
            return 1;
        }

        CaseClass& entry = entries[c.name];
        // finish() is called here only for the sample rate.
        const double rate = builder.finish ("").sampleRate;
        entry.growthDb = perturbationGrowthDb (builder.channelSamples(), perturbed, rate);
        // Written as a negation so that a growth that is not a number counts as chaotic. Exactly
        // -100 dB is chaotic too, while -140 dB is stable.
        entry.chaotic = ! (entry.growthDb < CaseClass::stableLimitDb);
        if (entry.chaotic && ! c.shiftable)
        {
            std::fprintf (stderr, "%s: chaotic (%.1f dB), but its score cannot be shifted\n", c.name.c_str(), entry.growthDb);
            return 1;
        }
        // Nine renders, shifts 0 to 8, each widen the spread. A stable case skips the loop and
        // keeps an empty spread, which readCaseClassFile() insists on.
        for (int shift = 0; entry.chaotic && shift <= CaseClass::largestShift; ++shift)
        {
            const int phrases = files.chaoticPhrases;
            // Length and phrases must match what checkCase() renders for a chaotic case, or the
            // shapes could not be compared: a test length of 2.5 s with 4 phrases gives 10 s.
            const auto shifted = c.render ({ files.testSeconds * phrases, shift, phrases }, label, error);
            if (! error.empty())
            {
                std::fprintf (stderr, "%s shifted by %d: %s\n", c.name.c_str(), shift, error.c_str());
                return 1;
            }
            entry.spread.include (shapeOf (shifted.channelSamples(), rate, shifted.finish ("").bandLevels, phrases));
        }
        std::printf ("%s: %s, growth %.1f dB\n", c.name.c_str(), entry.chaotic ? "chaotic" : "stable", entry.growthDb);
        std::fflush (stdout);
    }
    return writeCaseClassFile (partPath (dir), entries, "") ? 0 : 1;
}

int mergeClasses (const std::string& dir, const FingerprintFiles& files, const std::vector<FingerprintCase>& cases)
{
    CaseClassFile entries;
    // The entries of all parts gather in one map, so the order in which the directory lists them
    // does not matter as long as each case is in one part.
    for (const auto& item : std::filesystem::directory_iterator (dir))
        if (item.path().filename().string().rfind ("classes-", 0) == 0)
        {
            std::string error;
            if (! readCaseClassFile (item.path().string(), entries, error))
            {
                std::fprintf (stderr, "%s\n", error.c_str());
                return 1;
            }
        }
    // If a shard has not run or has failed, its cases are absent here, and the classes file is
    // left as it was.
    for (const auto& c : cases)
        if (entries.count (c.name) == 0)
        {
            std::fprintf (stderr, "no class for %s in %s\n", c.name.c_str(), dir.c_str());
            return 1;
        }
    if (! writeCaseClassFile (files.classes, entries, files.classHeading))
        return 1;
    int chaotic = 0;
    for (const auto& [name, c] : entries)
        chaotic += c.chaotic ? 1 : 0;
    std::printf ("wrote %zu classes (%d chaotic) to %s\n", entries.size(), chaotic, files.classes.c_str());
    return 0;
}
} // namespace

void checkCase (const FingerprintCase& c)
{
    auto& r = run();
    std::string label, error;
    if (r.updating)
    {
        const auto builder = c.render ({ r.files.testSeconds }, label, error);
        // A fatal assertion returns from the function, so nothing is recorded for a render that
        // failed. It also requires checkCase() to return void.
        ASSERT_TRUE (error.empty()) << error;
        r.recorded[c.name] = builder.finish (label);
        return;
    }

    if (! r.loaded)
    {
        r.loaded = true;
        if (readFingerprintFile (r.files.fingerprints, r.reference, r.readError))
            readCaseClassFile (r.files.classes, r.classes, r.readError);
    }
    ASSERT_TRUE (r.readError.empty()) << r.readError;
    const auto found = r.reference.find (c.name);
    ASSERT_NE (found, r.reference.end()) << "no reference fingerprint for \"" << c.name << "\" in " << r.files.fingerprints;
    const auto sorted = r.classes.find (c.name);
    ASSERT_NE (sorted, r.classes.end()) << "no class for \"" << c.name << "\" in " << r.files.classes;

    if (! sorted->second.chaotic)
    {
        const auto builder = c.render ({ r.files.testSeconds }, label, error);
        ASSERT_TRUE (error.empty()) << error;
        const auto match = compareFingerprints (found->second, builder.finish (label));
        // Printed for passing cases too, so the log shows how near each one is to its limit.
        std::printf ("%s: %s\n", c.name.c_str(), match.describe().c_str());
        EXPECT_TRUE (match.withinRounding()) << c.name << " (" << label << "), stable: " << match.describe();
        return;
    }
    const int phrases = r.files.chaoticPhrases;
    // Shift 0 is one of the renders the spread was built from.
    const auto builder = c.render ({ r.files.testSeconds * phrases, 0, phrases }, label, error);
    ASSERT_TRUE (error.empty()) << error;
    const auto now = builder.finish (label);
    const auto shape = compareToSpread (sorted->second.spread, shapeOf (builder.channelSamples(), now.sampleRate, now.bandLevels, phrases));
    std::printf ("%s: chaotic; %s\n", c.name.c_str(), shape.describe().c_str());
    EXPECT_TRUE (shape.withinSpread()) << c.name << " (" << label << "), chaotic: " << shape.describe();
}

int runFingerprintTests (int argc, char** argv, const FingerprintFiles& files, const std::vector<FingerprintCase>& cases)
{
    auto& r = run();
    r.files = files;
    // Arguments that are not taken here move down over those that are, and argv[0] stays. kept
    // never passes i, so no unread argument is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        // The flag counts only with another argument after it, which is the directory. These modes
        // return at once, before GoogleTest starts.
        const auto mode = [&] (const char* flag) { return std::strcmp (argv[i], flag) == 0 && i + 1 < argc; };
        if (mode ("--write-renders"))
            return writeRenders (argv[i + 1], cases);
        if (mode ("--update-classes"))
            return updateClasses (argv[i + 1], files, cases);
        if (mode ("--merge-classes"))
            return mergeClasses (argv[i + 1], files, cases);
        if (std::strcmp (argv[i], "--update-fingerprints") == 0)
            r.updating = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    // One failed test is enough to leave the reference file untouched.
    if (! r.updating || result != 0)
        return result;

    FingerprintFile entries;
    // An unfiltered update starts from nothing, so entries of cases that no longer exist
    // disappear. A filtered one starts from the file: with 40 entries there and 3 cases rendered,
    // 40 are written and 3 of them are new.
    if (::testing::GTEST_FLAG (filter) != "*")
    {
        std::string ignored;
        readFingerprintFile (files.fingerprints, entries, ignored);
    }
    for (const auto& [name, f] : r.recorded)
        entries[name] = f;
    if (! writeFingerprintFile (files.fingerprints, entries, files.fingerprintHeading))
    {
        std::fprintf (stderr, "cannot write %s\n", files.fingerprints.c_str());
        return 1;
    }
    std::printf ("wrote %zu fingerprints (%zu from this run) to %s\n", entries.size(), r.recorded.size(), files.fingerprints.c_str());
    return 0;
}

} // namespace vesktest
