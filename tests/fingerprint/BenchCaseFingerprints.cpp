// The benchmark's cases rendered for 2.5 s each and held against today's fingerprints.

#include "BenchCases.h"
#include "FingerprintCheck.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
constexpr double renderSeconds = 2.5;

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

TEST_P (BenchCaseRender, MatchesItsReferenceWithinRounding)
{
    const auto& c = veskbench::benchCases()[(size_t) GetParam()];
    vesktest::FingerprintBuilder builder (c.sampleRate, c.channels);
    FingerprintSink sink (builder);
    veskbench::renderCase (c, renderSeconds, sink);
    vesktest::checkFingerprint (c.name, builder.finish (c.name));
}

std::string testName (const ::testing::TestParamInfo<int>& info)
{
    std::string name;
    for (const char* p = veskbench::benchCases()[(size_t) info.param].name; *p != 0; ++p)
        name += std::isalnum ((unsigned char) *p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (Bench, BenchCaseRender, ::testing::Range (0, (int) veskbench::benchCases().size()), testName);
} // namespace

int main (int argc, char** argv)
{
    return vesktest::runFingerprintTests (
        argc, argv, VESK_FINGERPRINT_DIR "/bench-cases.txt",
        "# Fingerprints of the benchmark cases (bench/), 2.5 s each, as the Release build renders them.\n"
        "# The fingerprint test holds every render to these within rounding; see tests/fingerprint/RenderFingerprint.h.\n"
        "# Rewritten by scripts/update-fingerprints.sh, only when the sound is meant to change.\n");
}
