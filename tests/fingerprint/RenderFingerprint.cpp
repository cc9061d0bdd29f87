/*
 * Reduces a render to a few numbers, compares two such sets and keeps them in a text file. The
 * builder takes one frame at a time and updates the block hashes, energy and projections as it
 * goes, but stores the samples too, because the band levels are only worked out in finish. The
 * comparison first requires equal shapes, then measures the difference from the projections and
 * the spectrum change from the bands. Reader and writer share one line form, so a change to either
 * needs the other changed as well.
 */
#include "RenderFingerprint.h"

#include "KeyedLines.h"
#include "OutputHash.h"
#include "SpectrumPeak.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace vesktest
{

namespace
{
constexpr double lowestBandHz = 50.0; // the first band holds everything below
constexpr int bandsPerOctave = 12;

// The signs of the projections at one sample: the bits of a fixed mix of its position.
std::uint64_t signBits (std::uint64_t position) noexcept
{
    // The + 1 keeps position 0 from mixing to zero, which would give that sample the same sign in
    // every projection. Changing a constant here changes the sequences, and projections already
    // stored could no longer be compared.
    std::uint64_t z = (position + 1) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int welchWindow (double rate)
{
    // The power of two nearest to a third of a second on a log scale: at 48 kHz, log2 (16000) =
    // 13.97 rounds to 14, a window of 16384 samples or 0.34 s.
    return 1 << (int) std::lround (std::log2 (rate / 3.0));
}

int bandCount (double rate)
{
    // One band below 50 Hz plus the twelfths up to half the rate: at 48 kHz, 12 * log2 (480) =
    // 106.9 rounds up to 107, so 108 bands.
    return 1 + (int) std::ceil (bandsPerOctave * std::log2 (0.5 * rate / lowestBandHz));
}

int bandOf (double hz, int count)
{
    if (hz < lowestBandHz)
        return 0;
    // 50 Hz falls in band 1 and 100 Hz in band 13. The min matters when half the rate is a whole
    // number of steps above 50 Hz: at 51200 Hz the top bin would get index 109 of 109 bands.
    return std::min (count - 1, 1 + (int) std::floor (bandsPerOctave * std::log2 (hz / lowestBandHz)));
}

// Power per band over the whole render: Hann windows at half-window hops, the signal padded with
// half a window of silence at both ends so that every sample weighs the same.
std::vector<double> bandLevels (const std::vector<std::vector<double>>& channels, std::int64_t frames, double rate)
{
    const int window = welchWindow (rate);
    const int hop = window / 2;
    const int count = bandCount (rate);
    std::vector<double> power ((size_t) count, 0.0);
    std::vector<double> segment ((size_t) window);
    for (const auto& x : channels)
        for (std::int64_t start = -hop; start < frames; start += hop)
        {
            for (int i = 0; i < window; ++i)
            {
                const std::int64_t at = start + i;
                segment[(size_t) i] = at >= 0 && at < frames ? x[(size_t) at] : 0.0;
            }
            const auto magnitude = vesk::test::magnitudeSpectrum (segment);
            for (size_t k = 0; k < magnitude.size(); ++k)
                power[(size_t) bandOf ((double) k * rate / window, count)] += magnitude[k] * magnitude[k];
        }

    // The limit gives a silent band -3000 dB, a finite number that can be written and subtracted.
    // The sums are not divided by the number of windows, so levels compare only between renders of
    // equal length.
    for (auto& p : power)
        p = 10.0 * std::log10 (std::max (p, 1e-300));
    return power;
}

double totalLevel (const std::vector<double>& levels)
{
    double sum = 0.0;
    // Levels add as power, not as dB: two bands at -10 dB give 0.2, or -7 dB.
    for (double l : levels)
        sum += std::pow (10.0, l / 10.0);
    return 10.0 * std::log10 (std::max (sum, 1e-300));
}

std::string number (double value)
{
    char text[40];
    // Reading this text back gives the same double, so energy and projections lose nothing in the
    // file.
    const auto end = std::to_chars (text, text + sizeof text, value).ptr; // shortest exact form
    return std::string (text, end);
}

} // namespace

//==================================================================================================
FingerprintBuilder::FingerprintBuilder (double sampleRate, int channels)
    : rate (sampleRate),
      channelCount (channels),
      comparedFrames ((std::int64_t) (RenderFingerprint::comparedSeconds * sampleRate)),
      hashBlockFrames ((std::int64_t) (sampleRate / 4.0)),
      projections ((size_t) RenderFingerprint::projectionCount, 0.0),
      samples ((size_t) channels)
{
}

void FingerprintBuilder::frame (const double* values)
{
    add (values);
}

void FingerprintBuilder::frame (const float* values)
{
    add (values);
}

template <typename Sample>
void FingerprintBuilder::add (const Sample* values)
{
    // A new hash starts every quarter second, 12000 frames at 48 kHz, and a shorter last block
    // gets its own. This comes first because the code below continues hashes.back().
    if (framesSeen % hashBlockFrames == 0)
        hashes.push_back (OutputHash {}.value);
    OutputHash hash;
    hash.value = hashes.back();
    for (int ch = 0; ch < channelCount; ++ch)
    {
        hash.add (values[ch]);
        addToSums (values[ch], ch);
    }
    hashes.back() = hash.value;
    // Raised only after the last channel, since addToSums takes the sample's position from it.
    ++framesSeen;
}

void FingerprintBuilder::addToSums (double x, int channel)
{
    // Kept for the whole render, as the band levels need it; the sums below stop after
    // comparedFrames, 96000 at 48 kHz.
    samples[(size_t) channel].push_back (x);
    if (framesSeen >= comparedFrames)
        return;
    energy += x * x;
    // Each channel of each frame has its own position: frame 10, channel 1 of 2 is 21. With signs
    // shared between channels, a difference of opposite sign in left and right would cancel in
    // every projection.
    const std::uint64_t signs = signBits ((std::uint64_t) (framesSeen * channelCount + channel));
    double* p = projections.data();
    // Bit k gives sequence k its sign, 1 for +1 and 0 for -1, so the 64 bits allow at most 64
    // projections.
    for (int k = 0; k < RenderFingerprint::projectionCount; ++k)
        p[k] += x * ((double) ((signs >> k) & 1u) * 2.0 - 1.0); // exact: a product with +-1
}

RenderFingerprint FingerprintBuilder::finish (std::string label) const
{
    RenderFingerprint f;
    f.label = std::move (label);
    f.sampleRate = rate;
    f.channels = channelCount;
    f.frames = framesSeen;
    f.energy = energy;
    f.projections = projections;
    f.bandLevels = bandLevels (samples, framesSeen, rate);
    f.blockHashes = hashes;
    return f;
}

//==================================================================================================
FingerprintMatch compareFingerprints (const RenderFingerprint& reference, const RenderFingerprint& now)
{
    FingerprintMatch m;
    // The loops below index both fingerprints by the sizes of now, so unequal tables must end
    // here.
    if (reference.sampleRate != now.sampleRate || reference.channels != now.channels || reference.frames != now.frames
        || reference.projections.size() != now.projections.size() || reference.bandLevels.size() != now.bandLevels.size()
        || reference.blockHashes.size() != now.blockHashes.size())
    {
        m.shapeMismatch = "the render's rate, channels, length or table sizes differ from the reference's";
        return m;
    }

    // Counts up to the first block that differs; equal blocks after it do not count, since the
    // number tells where the renders part.
    while (m.identicalBlocks < (int) now.blockHashes.size()
           && now.blockHashes[(size_t) m.identicalBlocks] == reference.blockHashes[(size_t) m.identicalBlocks])
        ++m.identicalBlocks;
    m.identical = m.identicalBlocks == (int) now.blockHashes.size();

    double squares = 0.0;
    for (size_t k = 0; k < now.projections.size(); ++k)
    {
        const double d = now.projections[k] - reference.projections[k];
        squares += d * d;
    }
    // The mean square estimates the difference's energy: 1e-8 against a reference energy of 100 is
    // -100 dB, just at the limit.
    const double differenceEnergy = squares / (double) std::max<size_t> (1, now.projections.size());
    // No measured difference gives minus infinity, which passes the limit; a difference against a
    // silent reference gives plus infinity, which fails it.
    if (differenceEnergy == 0.0)
        m.differenceDb = -std::numeric_limits<double>::infinity();
    else if (reference.energy > 0.0)
        m.differenceDb = 10.0 * std::log10 (differenceEnergy / reference.energy);
    else
        m.differenceDb = std::numeric_limits<double>::infinity();

    // A band counts if either render reaches the floor, so one that rises out of the quiet or
    // drops into it is still compared. With a total of -20 dB the floor is -90 dB.
    const double floor = totalLevel (reference.bandLevels) - FingerprintMatch::bandFloorDb;
    for (size_t b = 0; b < now.bandLevels.size(); ++b)
        if (std::max (reference.bandLevels[b], now.bandLevels[b]) >= floor)
        {
            ++m.comparedBands;
            m.largestBandChangeDb = std::max (m.largestBandChangeDb, std::abs (now.bandLevels[b] - reference.bandLevels[b]));
        }
    return m;
}

std::string FingerprintMatch::describe() const
{
    if (! shapeMismatch.empty())
        return shapeMismatch;
    if (identical)
        return "bit-identical";
    std::ostringstream text;
    text << "bit-identical for the first " << identicalBlocks << " quarter seconds; difference "
         << fixedText (differenceDb, 1) << " dB re the signal over the first two seconds (limit " << differenceLimitDb
         << "); largest band change " << fixedText (largestBandChangeDb, 4) << " dB over " << comparedBands
         << " bands (limit " << bandChangeLimitDb << ")";
    return text.str();
}

//==================================================================================================
// One entry:
//   render <name>
//   label <text>
//   shape <rate> <channels> <frames>
//   energy <value>
//   projections <value> ...
//   bands <dB> ...
//   hashes <hex> ...
//   end
bool readFingerprintFile (const std::string& path, FingerprintFile& entries, std::string& error)
{
    // These two carry an entry from line to line: "render" starts it afresh, the keys after it
    // fill it, and only "end" stores it.
    std::string name;
    RenderFingerprint current;
    return readKeyedLines (
        path,
        [&] (const std::string& key, const std::string& rest) {
            std::istringstream in (rest);
            if (key == "render")
            {
                name = rest;
                current = RenderFingerprint {};
            }
            else if (key == "label")
                current.label = rest;
            else if (key == "shape")
                return static_cast<bool> (in >> current.sampleRate >> current.channels >> current.frames);
            else if (key == "energy")
                return parseNumber (rest, current.energy);
            else if (key == "projections")
                return parseList (rest, current.projections, parseNumber);
            else if (key == "bands")
                return parseList (rest, current.bandLevels, parseNumber);
            else if (key == "hashes")
                return parseList (rest, current.blockHashes, [] (const std::string& token, std::uint64_t& value) {
                    // Base 16 takes bare digits with no 0x in front, the form the writer gives.
                    const auto r = std::from_chars (token.data(), token.data() + token.size(), value, 16);
                    return r.ec == std::errc() && r.ptr == token.data() + token.size();
                });
            else if (key == "end" && ! name.empty())
            {
                // A later entry of the same name replaces the earlier one. Clearing the name makes
                // a second "end" without a "render" an error.
                entries[name] = current;
                name.clear();
            }
            else
                return false;
            return true;
        },
        error);
}

bool writeFingerprintFile (const std::string& path, const FingerprintFile& entries, const std::string& heading)
{
    std::ofstream file (path);
    file << heading;
    // The map goes by name, so the order in the file does not depend on the order in which renders
    // were made.
    for (const auto& [name, f] : entries)
    {
        file << "render " << name << "\nlabel " << f.label << "\nshape " << number (f.sampleRate) << ' ' << f.channels
             << ' ' << f.frames << "\nenergy " << number (f.energy) << "\nprojections";
        for (double p : f.projections)
            file << ' ' << number (p);
        file << "\nbands";
        // Four decimals move a level by at most 0.00005 dB, far below the 0.1 dB a band may
        // change.
        for (double b : f.bandLevels)
            file << ' ' << fixedText (b, 4);
        file << "\nhashes";
        for (auto h : f.blockHashes)
        {
            // Sixteen hex digits and the terminating zero.
            char text[17];
            std::snprintf (text, sizeof text, "%016llx", (unsigned long long) h);
            file << ' ' << text;
        }
        file << "\nend\n";
    }
    return static_cast<bool> (file);
}

} // namespace vesktest
