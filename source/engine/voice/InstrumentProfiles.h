#pragma once

#include <cstdint>

namespace vesk
{

constexpr int kNumInstrumentProfiles = 16;
constexpr int kNumModes = 24;

// The strike-point level curve over the modes.
enum class StrikeCurve : std::uint8_t
{
    RatioFalloff, // falls with the mode ratio, the faster the darker
    Steelpan,
    Handpan,
    TongueDrum,
    BronzeBell,
    SpaceDrum,
    RadiantSteel,
    SlitDrum,
    SingingBowl,
    Crotales,
    GoldenHelix
};

// What an instrument changes beyond its modes. The defaults are the rules of every profile
// without a trait of its own, and of a profile value outside the table.
struct ProfileTraits
{
    double radiationCentreHz = 950.0; // centre of the radiation curve over the mode frequencies
    StrikeCurve strikeCurve = StrikeCurve::RatioFalloff;
    bool steelpan = false;            // steelpan radiation, and the upper-register boost of the note modes
    bool quadBloom = false;           // the 1:2:2:4 bloom: upper modes forced by products of the lowest, lower
                                      // gating thresholds and taps independent of the mallet hardness
    double minimumAttackMs = 0.0;     // the strike never attacks faster
    double orbitDepth = 0.06;         // depth of the rotating orbit,
    double orbitDepthHumanize = 0.09; // plus this share of the humanize
    double bodySwirlHz = 0.0;         // the body's swirl, 0 = none
};

// One row of the constant profile table: the modes of one instrument and its traits.
struct InstrumentProfile
{
    const char* name;
    double ratio[kNumModes];     // frequency ratio to the note
    double gain[kNumModes];      // base output gain
    double decay[kNumModes];     // loss scale: 0.6 + 0.4 x decay (larger = shorter)
    std::int8_t sign[kNumModes]; // -1, 0, +1: side of a doublet member
    std::uint8_t group[kNumModes]; // 0 centre, 1 or 2 panned
    ProfileTraits traits;
};

// In the order of the profile choices.
extern const InstrumentProfile kInstrumentProfiles[kNumInstrumentProfiles];

// The row for a profile value, clamped to 0..15.
const InstrumentProfile& instrumentProfile (int index) noexcept;

// The traits of a profile value, unclamped: a value outside the table has the default traits.
const ProfileTraits& profileTraits (int profile) noexcept;

} // namespace vesk
