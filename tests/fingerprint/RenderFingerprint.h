#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vesktest
{

// What the equivalence test keeps of a render in place of its audio. A change that only reorders
// floating-point work (vectorising, fused multiply-add) moves a render by rounding; these values
// tell that apart from a change of the sound, with no reference audio in the tree:
// - blockHashes: the sample bits of each quarter second, so a render that kept every bit shows as
//   identical, and one that did not shows where it first departs;
// - energy and projections: over the first two seconds, the sum of squares and the inner products
//   of the signal with fixed pseudo-random +-1 sequences r_k. A difference d between two renders
//   moves product k by <d, r_k>, and the mean of those squares is an unbiased estimate of d's
//   energy (relative spread sqrt (2 / projectionCount) = 0.25), so the level of the difference
//   below the signal is measured from numbers alone;
// - bandLevels: the whole render's power in 1/12-octave bands (Welch average of overlapping Hann
//   windows of about a third of a second), in dB.
struct RenderFingerprint
{
    static constexpr int projectionCount = 32;
    static constexpr double comparedSeconds = 2.0;

    std::string label; // what the render is, for a reader of the file
    double sampleRate = 0.0;
    int channels = 0;
    std::int64_t frames = 0;
    double energy = 0.0;
    std::vector<double> projections;
    std::vector<double> bandLevels;
    std::vector<std::uint64_t> blockHashes;
};

// Builds the fingerprint of a render fed in one frame (all channels) at a time.
class FingerprintBuilder
{
public:
    FingerprintBuilder (double sampleRate, int channels);

    void frame (const double* values);
    void frame (const float* values); // hashed as floats: the bits the plug-in wrote

    RenderFingerprint finish (std::string label) const;
    const std::vector<std::vector<double>>& channelSamples() const noexcept { return samples; }

private:
    template <typename Sample>
    void add (const Sample* values);
    void addToSums (double x, int channel);

    double rate;
    int channelCount;
    std::int64_t framesSeen = 0;
    std::int64_t comparedFrames;
    std::int64_t hashBlockFrames;
    double energy = 0.0;
    std::vector<double> projections;
    std::vector<std::uint64_t> hashes;
    std::vector<std::vector<double>> samples;
};

// How a render compares with its reference fingerprint.
struct FingerprintMatch
{
    std::string shapeMismatch;    // empty when rate, channels, length and table sizes agree
    int identicalBlocks = 0;      // leading quarter seconds that kept every bit
    bool identical = false;
    double differenceDb = 0.0;    // level of the difference over the first two seconds re the signal
    double largestBandChangeDb = 0.0;
    int comparedBands = 0;

    static constexpr double differenceLimitDb = -100.0;
    static constexpr double bandChangeLimitDb = 0.1;
    // Bands quieter than this below the whole render take no part: there a rounding-level
    // difference is no longer small against the band.
    static constexpr double bandFloorDb = 70.0;

    bool withinRounding() const noexcept
    {
        return shapeMismatch.empty() && differenceDb <= differenceLimitDb && largestBandChangeDb <= bandChangeLimitDb;
    }
    std::string describe() const;
};

FingerprintMatch compareFingerprints (const RenderFingerprint& reference, const RenderFingerprint& now);

// The reference file: fingerprints by name, in a line-based text form.
using FingerprintFile = std::map<std::string, RenderFingerprint>;
bool readFingerprintFile (const std::string& path, FingerprintFile& entries, std::string& error);
bool writeFingerprintFile (const std::string& path, const FingerprintFile& entries, const std::string& heading);

} // namespace vesktest
