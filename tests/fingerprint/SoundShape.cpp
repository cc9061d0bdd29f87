/*
 * Describes a render coarsely, by third-octave levels, a level envelope over the phrase and a
 * decay time, and tells how far a render falls outside the range that several others span. shapeOf
 * makes the description, ShapeSpread::include widens a low and a high bound with each one, and
 * compareToSpread reports only what lies beyond those bounds. perturbationGrowthDb stands apart
 * and measures how strongly two renders of the same length drift from each other.
 */
#include "SoundShape.h"

#include "KeyedLines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace vesktest
{

namespace
{
double decibels (double power)
{
    return 10.0 * std::log10 (std::max (power, 1e-300));
}

double loudest (const std::vector<double>& levels)
{
    double top = -std::numeric_limits<double>::infinity();
    for (double l : levels)
        top = std::max (top, l);
    return top;
}

// The largest distance of now beyond [low, high], every value first raised to the floor.
double excess (const std::vector<double>& low, const std::vector<double>& high, const std::vector<double>& now,
               double floor, int& worst, int& compared)
{
    double largest = 0.0;
    for (size_t i = 0; i < now.size(); ++i)
    {
        // Raising all three to the floor makes changes below it count as none. low and high need
        // at least as many values as now.
        const double l = std::max (low[i], floor), h = std::max (high[i], floor), n = std::max (now[i], floor);
        if (std::max (h, n) <= floor)
            continue;
        ++compared;
        // Negative inside the range, so largest stays 0 there. With a range of -30 to -28 dB, a
        // level of -25 is 3 dB beyond and one of -32 is 2 dB beyond.
        const double beyond = std::max (l - n, n - h);
        if (beyond > largest)
        {
            largest = beyond;
            worst = (int) i;
        }
    }
    return largest;
}

} // namespace

SoundShape shapeOf (const std::vector<std::vector<double>>& channels, double rate,
                    const std::vector<double>& twelfthBandLevels, int phrases)
{
    SoundShape s;
    // The band below 50 Hz stands alone and the rest go in fours, starting at 1, 5, 9 and so on.
    // 108 bands give 28 values, the last from only three bands.
    for (size_t b = 0; b < twelfthBandLevels.size(); b += (b == 0 ? 1 : 4))
    {
        const size_t end = b == 0 ? 1 : std::min (b + 4, twelfthBandLevels.size());
        double power = 0.0;
        for (size_t k = b; k < end; ++k)
            power += std::pow (10.0, twelfthBandLevels[k] / 10.0);
        s.thirds.push_back (decibels (power));
    }

    // Mean square per frame of a phrase, summed over the phrases.
    const size_t frames = channels.empty() ? 0 : channels[0].size();
    const auto frameLength = (size_t) std::lround (SoundShape::envelopeSeconds * rate);
    // Whole frames only; a remainder is left out. Slots line up between repeats when a phrase is a
    // whole number of envelope frames long.
    const size_t perPhrase = frames / (size_t) std::max (1, phrases) / frameLength;
    std::vector<double> power (perPhrase, 0.0);
    for (size_t f = 0; f < perPhrase * (size_t) std::max (1, phrases); ++f)
    {
        double sum = 0.0;
        for (const auto& x : channels)
            for (size_t i = f * frameLength; i < (f + 1) * frameLength; ++i)
                sum += x[i] * x[i];
        // With 10 frames per phrase, frame 23 adds to slot 3. Dividing by the phrases as well
        // makes the slot a mean over the repeats.
        power[f % perPhrase] += sum / (double) (frameLength * channels.size() * (size_t) std::max (1, phrases));
    }
    double total = 0.0;
    for (double p : power)
    {
        s.envelope.push_back (decibels (p));
        total += p;
    }

    double remaining = 0.0;
    size_t at = perPhrase;
    // Walks back from the end while the tail holds less than the given share of the total; at is
    // then the number of frames before that tail.
    while (at > 0 && remaining + power[at - 1] < SoundShape::decayRemainder * total)
        remaining += power[--at];
    // Finds the point inside the last kept frame. With powers 6, 3, 1 and a share of 0.2, the tail
    // may hold 2: the last frame gives 1, a third of the middle one the rest, so the decay ends at
    // 1.67 frames.
    const double within = at > 0 && power[at - 1] > 0.0 ? (SoundShape::decayRemainder * total - remaining) / power[at - 1] : 0.0;
    s.decaySeconds = ((double) at - within) * (double) frameLength / rate;
    return s;
}

void ShapeSpread::include (const SoundShape& s)
{
    if (empty())
    {
        // The first shape is both bounds. Later ones widen them value by value, so low and high
        // need not match any single render.
        low = high = s;
        return;
    }
    const auto widen = [] (std::vector<double>& lo, std::vector<double>& hi, const std::vector<double>& v) {
        for (size_t i = 0; i < std::min (v.size(), lo.size()); ++i)
        {
            lo[i] = std::min (lo[i], v[i]);
            hi[i] = std::max (hi[i], v[i]);
        }
    };
    widen (low.thirds, high.thirds, s.thirds);
    widen (low.envelope, high.envelope, s.envelope);
    low.decaySeconds = std::min (low.decaySeconds, s.decaySeconds);
    high.decaySeconds = std::max (high.decaySeconds, s.decaySeconds);
}

ShapeMatch compareToSpread (const ShapeSpread& spread, const SoundShape& now)
{
    ShapeMatch m;
    if (spread.empty() || now.thirds.size() != spread.low.thirds.size() || now.envelope.size() != spread.low.envelope.size())
    {
        m.shapeMismatch = "no spread, or the render's band or frame count differs from the spread's";
        return m;
    }
    m.bandExcessDb = excess (spread.low.thirds, spread.high.thirds, now.thirds, loudest (spread.high.thirds) - ShapeMatch::floorDb,
                             m.worstBand, m.comparedBands);
    m.envelopeExcessDb = excess (spread.low.envelope, spread.high.envelope, now.envelope,
                                 loudest (spread.high.envelope) - ShapeMatch::floorDb, m.worstFrame, m.comparedFrames);
    // Relative to the bound that was passed: for a spread of 1.0 to 1.2 s, 1.5 s gives 0.25 and
    // 0.8 s gives 0.2. The 1e-9 avoids dividing by zero.
    if (now.decaySeconds < spread.low.decaySeconds)
        m.decayExcess = (spread.low.decaySeconds - now.decaySeconds) / std::max (spread.low.decaySeconds, 1e-9);
    else if (now.decaySeconds > spread.high.decaySeconds)
        m.decayExcess = (now.decaySeconds - spread.high.decaySeconds) / std::max (spread.high.decaySeconds, 1e-9);
    return m;
}

std::string ShapeMatch::describe() const
{
    if (! shapeMismatch.empty())
        return shapeMismatch;
    std::ostringstream text;
    text << "beyond the shifted renders' spread: bands " << fixedText (bandExcessDb, 2) << " dB (third " << worstBand << " of "
         << comparedBands << ", margin " << bandMarginDb << "), envelope " << fixedText (envelopeExcessDb, 2) << " dB (frame "
         << worstFrame << " of " << comparedFrames << ", margin " << envelopeMarginDb << "), decay time "
         << fixedText (100.0 * decayExcess, 1) << " % (margin " << 100.0 * decayMargin << ")";
    return text.str();
}

double perturbationGrowthDb (const std::vector<std::vector<double>>& reference,
                             const std::vector<std::vector<double>>& perturbed, double rate)
{
    const auto second = (size_t) rate;
    const size_t frames = reference.empty() ? 0 : reference[0].size();
    double signal = 0.0;
    // The extra slot takes a last part of a second and keeps the vector from being empty, which
    // max_element's result relies on. perturbed must have at least the channels and frames of
    // reference.
    std::vector<double> difference (frames / second + 1, 0.0);
    for (size_t ch = 0; ch < reference.size(); ++ch)
        for (size_t i = 0; i < frames; ++i)
        {
            const double x = reference[ch][i], d = perturbed[ch][i] - x;
            signal += x * x;
            difference[i / second] += d * d;
        }
    const double largest = *std::max_element (difference.begin(), difference.end());
    if (largest == 0.0)
        return -std::numeric_limits<double>::infinity();
    // The worst second against the signal's mean energy per second: a signal sum of 8 over two
    // seconds is 4 per second, so a largest difference of 0.0004 gives -40 dB.
    return decibels (largest / (signal * (double) second / (double) std::max<size_t> (frames, 1)));
}

} // namespace vesktest
