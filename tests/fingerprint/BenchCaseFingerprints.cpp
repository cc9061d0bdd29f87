// The benchmark's cases rendered for 2.5 s each and held against today's fingerprints. Built
// again with VESK_VOICE_CASES_ONLY over the voice cases alone, linked with the builds of the
// engine that stop at the baseline and at x86-64-v3: the paths that narrower CPUs run.

#include "BenchCases.h"
#include "FingerprintCheck.h"

#ifdef VESK_VOICE_CASES_ONLY
    #include "VoiceBench.h"
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
constexpr double renderSeconds = 2.5;

// In the voice-only build the list sits in a static, since fingerprintCases() keeps references to
// its elements for the whole run.
const std::vector<veskbench::BenchCase>& cases()
{
#ifdef VESK_VOICE_CASES_ONLY
    static const std::vector<veskbench::BenchCase> voices = veskbench::voiceCases();
    return voices;
#else
    return veskbench::benchCases();
#endif
}

// Passes frames of either sample type on to the builder. It holds only a reference, so the builder
// has to outlive the sink, as it does in renderBench().
class FingerprintSink : public veskbench::RenderSink
{
public:
    explicit FingerprintSink (vesktest::FingerprintBuilder& target) : builder (target) {}
    void frame (const double* values) noexcept override { builder.frame (values); }
    void frame (const float* values) noexcept override { builder.frame (values); }

private:
    vesktest::FingerprintBuilder& builder;
};

class BenchCaseRender : public ::testing::TestWithParam<int>
{
};

vesktest::FingerprintBuilder renderBench (const veskbench::BenchCase& c, const vesktest::RenderRequest& request,
                                          std::string& label, std::string& error)
{
    vesktest::FingerprintBuilder builder (c.sampleRate, c.channels);
    label = c.name;
    // A request with a shift of 3 or with 4 phrases ends here with an error and a builder that has
    // been given no frames, so callers must look at error before using the result. The table marks
    // its cases as not shiftable for the same reason.
    if (request.shift != 0 || request.phrases != 1)
    {
        error = "a bench case's score cannot be moved or repeated";
        return builder;
    }
    FingerprintSink sink (builder);
    veskbench::renderCase (c, request.seconds, sink);
    return builder;
}

const std::vector<vesktest::FingerprintCase>& fingerprintCases()
{
    // Built on the first call. Each lambda captures an element of cases(), not of t, so t may grow
    // and move its entries without leaving a reference dangling.
    static const auto table = [] {
        std::vector<vesktest::FingerprintCase> t;
        for (const auto& c : cases())
            t.push_back ({ c.name, false, [&c] (const vesktest::RenderRequest& request, std::string& label, std::string& error) {
                              return renderBench (c, request, label, error);
                          } });
        return t;
    }();
    return table;
}

TEST_P (BenchCaseRender, MatchesItsReference)
{
    // The parameter is an index. fingerprintCases() keeps the order of cases(), so testName()
    // finds the same case's name at that index.
    vesktest::checkCase (fingerprintCases()[(size_t) GetParam()]);
}

std::string testName (const ::testing::TestParamInfo<int>& info)
{
    // GoogleTest takes only letters, digits and underscores in these names, so "a b-c" becomes
    // "a_b_c". Two cases whose names differ only in punctuation would end up with the same test
    // name, which it refuses.
    std::string name;
    for (const char* p = cases()[(size_t) info.param].name; *p != 0; ++p)
        name += std::isalnum ((unsigned char) *p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (Bench, BenchCaseRender, ::testing::Range (0, (int) cases().size()), testName);
} // namespace

int main (int argc, char** argv)
{
#ifdef VESK_VOICE_CASES_ONLY
    // Its renders are a subset of the file's: rewriting the file from them would drop the others.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--update-", 9) == 0 || std::strcmp (argv[i], "--write-renders") == 0
            || std::strcmp (argv[i], "--merge-classes") == 0)
        {
            // The nine-character prefix catches both --update-fingerprints and --update-classes.
            // The program stops before runFingerprintTests() sees the arguments.
            std::fprintf (stderr, "the references are written by vesk_bench_fingerprints\n");
            return 2;
        }
#endif
    vesktest::FingerprintFiles files;
    files.fingerprints = VESK_FINGERPRINT_DIR "/bench-cases.txt";
    files.fingerprintHeading =
        "# Fingerprints of the benchmark cases (bench/), 2.5 s each, as the Release build renders them.\n"
        "# The fingerprint test holds every render to these within rounding; see tests/fingerprint/RenderFingerprint.h.\n"
        "# Rewritten by scripts/update-fingerprints.sh, only when the sound is meant to change.\n";
    files.classes = VESK_FINGERPRINT_DIR "/bench-case-classes.txt";
    files.classHeading =
        "# The benchmark cases sorted by how a one-ulp change of each strike's level grows over 8 s; see\n"
        "# tests/fingerprint/CaseClassFile.h. Rewritten by CLASSES=1 scripts/update-fingerprints.sh.\n";
    files.testSeconds = renderSeconds;
    return vesktest::runFingerprintTests (argc, argv, files, fingerprintCases());
}
