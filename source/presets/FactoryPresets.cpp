#include "presets/FactoryPresets.h"

namespace vesk
{

namespace
{
struct BankRow
{
    const char* name;
    int category;
    int scale;
    int profile;
};

constexpr BankRow bankRows[numFactoryPresets] = {
    { "Steel Drum (Classic)", 0, 0, 0 },
    { "Steel Drum (Bright)", 0, 0, 0 },
    { "Steel Drum (Super Resonant)", 0, 0, 0 },
    { "Steelpan Double Second", 0, 0, 1 },
    { "Tank Drum (Rubber)", 0, 0, 3 },
    { "Space Drum", 0, 0, 10 },
    { "Tibetan Singing Bowl", 0, 0, 13 },
    { "Gamelan Gender Barung", 0, 10, 6 },
    { "Tam-Tam Gong", 1, 0, 4 },
    { "Cathedral Bronze Bell", 1, 0, 8 },
    { "Tubular Church Bells", 1, 0, 5 },
    { "Balinese Gamelan Bronze", 1, 0, 6 },
    { "Circular Chladni Plate", 1, 0, 7 },
    { "African Mbira Buzz", 2, 0, 3 },
    { "Sitar Jawari Classic", 2, 2, 11 },
    { "Kora Poly-Harp", 2, 2, 12 },
    { "Prepared Piano Cage", 2, 0, 7 },
    { "Harpsichord Brass Choir", 2, 0, 11 },
    { "Santoor Hammered Wire", 2, 0, 0 },
    { "Steel Harp Celeste", 2, 0, 9 },
    { "Cristal Baschet Glass", 2, 0, 9 },
    { "Cyber Kalimba", 3, 0, 3 },
    { "Buchla Bongo", 3, 0, 3 },
    { "DX7 Crystal E-Piano", 3, 0, 2 },
    { "Glass Harpsichord", 3, 0, 9 },
    { "Crotale Laser Harp", 3, 0, 14 },
    { "Slit Pluck Marimba", 3, 0, 12 },
    { "Koto Overdrive Pluck", 3, 0, 11 },
    { "Elastic Rubber Pluck", 3, 0, 2 },
    { "Micro-Click Telemetry", 3, 0, 7 },
    { "Bowed Tibetan Nebula", 4, 0, 13 },
    { "Radiant Choir Swell", 4, 0, 11 },
    { "Golden Ratio Aurora", 4, 0, 15 },
    { "Velvet Steel Pad", 4, 0, 2 },
    { "Vocal Formant Choir", 4, 0, 10 },
    { "Bowed Glass Cathedral", 4, 0, 9 },
    { "Solar Wind Drone", 4, 0, 10 },
    { "Hollow Flute Cloud", 4, 0, 12 },
    { "Liquid Wavefold Pad", 4, 0, 3 },
    { "Reverse Angel Harp", 5, 0, 9 },
    { "Grain-Injected Bowl", 5, 0, 13 },
    { "Tape Inertia Echoes", 5, 0, 11 },
    { "Reverse Tape Shimmer", 5, 0, 15 },
    { "Shattered Fifths", 5, 0, 0 },
    { "Percussive Grain Rain", 5, 0, 14 },
    { "Abyssal Sub Delay", 5, 0, 8 },
    { "Swirling Matrix Dub", 5, 0, 12 },
    { "Fractal Orbit Cloud", 5, 0, 10 },
    { "Frozen Mist Tail", 5, 0, 0 },
    { "Flux Transformer Sub", 6, 0, 13 },
    { "Dynamic Tube Bass", 6, 0, 12 },
    { "Buchla Liquid Bass", 6, 0, 3 },
    { "Sub-Abyss Folded Braaam", 6, 0, 8 },
    { "Radiant FM Overdrive", 6, 0, 11 },
    { "Acid Spectral Lead", 6, 0, 0 },
    { "Clangorous Plate Bell", 6, 0, 7 },
    { "Metal Sub-Reese", 6, 0, 3 },
    { "Hyper-Harmonic FM Lead", 6, 0, 11 },
    { "FM Slit Punch", 6, 0, 12 },
    { "Glitch Step Matrix", 7, 0, 0 },
    { "Fibonacci Chaos Engine", 7, 0, 15 },
    { "Industrial Anvil Crush", 7, 0, 4 },
    { "Rusty Factory Pistons", 7, 0, 7 },
    { "Tremolo Metal Slicer", 7, 0, 0 },
    { "Random Crotale Storm", 7, 0, 14 },
    { "Spectral Comb Stepper", 7, 0, 11 },
    { "Pelog Gamelan [Pelog]", 7, 9, 6 },
    { "Alien Helix [Bohlen-Pierce]", 7, 11, 15 },
    { "Clavinet Funk Wire", 3, 0, 11 },
    { "Clavichord Tangent Spark", 3, 0, 2 },
    { "Toy Music Box Steel", 3, 0, 14 },
    { "Pizzicato Metal Ensemble", 3, 0, 2 },
    { "Choked Hit -> String Bloom", 3, 0, 8 },
    { "Symphonic Bowed Strings", 4, 0, 1 },
    { "Cathedral Harp Nebula", 4, 0, 9 },
    { "E-Bow Infinite Sitar", 4, 0, 11 },
    { "Bowed Sitar Shimmer Pad", 4, 0, 15 },
    { "Taraf Cathedral Cloud", 5, 0, 15 },
    { "Koto Reverse Rain", 5, 0, 3 },
    { "Dub Plate Steel Chord", 5, 0, 0 },
    { "Prepared Piano Tape Cloud", 5, 0, 7 },
    { "Sub Wire Reese Bass", 6, 0, 3 },
    { "Jawari Glitch Raga [Makam]", 7, 8, 15 },
    { "Cyber Harp Matrix", 7, 0, 3 },
    { "Trinidad Pan Roll Cascader", 8, 0, 0 },
    { "Handpan Hypnotic Arp [Just]", 8, 2, 2 },
    { "Sitar Jhala Strummer", 8, 2, 11 },
    { "Koto Cyber Sequencer", 8, 0, 2 },
    { "Crystal Harp Staircase", 8, 0, 9 },
    { "Fibonacci Golden Arpeggiator", 8, 0, 15 },
    { "Kalimba Polyrhythm Arp", 3, 0, 3 },
    { "Clavinet Funk Arpeggiator", 3, 0, 11 },
    { "Slow Nebula Bloom Arp", 4, 0, 13 },
    { "Cathedral Glass Waves [Arp]", 4, 0, 9 },
    { "Grain Cloud Cascade Arp", 5, 0, 10 },
    { "Tape Shimmer Echo Arp", 5, 0, 15 },
    { "Acid Steel Sequencer", 6, 0, 0 },
    { "Sub Reese Pulse Arp", 6, 0, 3 },
    { "Ratchet Glitch Machine", 7, 0, 7 },
    { "Pelog Chaos Sequencer [Pelog]", 7, 9, 6 },
};

struct Bank
{
    FactoryPreset presets[numFactoryPresets];

    Bank()
    {
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            auto& p = presets[i];
            const auto& row = bankRows[i];
            p.name = row.name;
            p.category = (PresetCategory) row.category;
            p.patch = defaultPatch;
            p.patch.profile = row.profile;
            p.tuningScale = row.scale;
            p.tuningRefHz = 440.0;
            p.tuningRoot = 0;
        }
    }
};
} // namespace

const FactoryPreset* factoryPresetBank() noexcept
{
    static const Bank bank;
    return bank.presets;
}

} // namespace vesk
