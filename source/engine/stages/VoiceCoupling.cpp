/*
 * Feeds each sounding voice a weighted share of the motion of voices at related intervals. compute
 * gathers motion and drive for the active voices, calls rebuildPairs if the cached mask, notes or
 * amount no longer match, then adds each pair's share to inputs.
 */
#include "engine/stages/VoiceCoupling.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

namespace
{
// Coupling weight of two voices by their distance in semitones: octaves, fifths, fourths and
// near-unisons; 0 skips the pair.
struct CouplingWeights
{
    double weight[128] {};

    constexpr CouplingWeights()
    {
        weight[12] = weight[24] = 0.038;
        weight[7] = weight[19] = 0.026;
        weight[5] = 0.02;
        weight[0] = weight[1] = weight[2] = 0.01;
    }
};
constexpr CouplingWeights couplingWeights;
} // namespace

void VoiceCoupling::clear() noexcept
{
    std::fill (std::begin (inputs), std::end (inputs), 0.0);
}

void VoiceCoupling::rebuildPairs (const ModalVoice* voices, std::uint32_t mask, double amount) noexcept
{
    // The cache keys are stored before the early return, so a lone voice does not cause a rebuild
    // on every frame.
    activeMask = mask;
    sympathy = amount;
    count = 0;

    int list[numVoices];
    int n = 0;
    for (int v = 0; v < numVoices; ++v)
    {
        notes[v] = voices[v].note;
        if ((mask >> v) & 1u)
            list[n++] = v;
    }
    if (n < 2)
        return;

    // Above six voices the scale shrinks to limit the total: 8 voices give 1.65, and from 15 on it
    // stays at 0.924.
    const double scale = n > 6 ? 2.2 * std::max (6.0 / n, 0.42) : 2.2;
    // Each pair is visited once, so 16 voices give at most 16 * 15 / 2 = 120 entries, the size of
    // the pair arrays.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const int a = voices[list[i]].note, b = voices[list[j]].note;
            const unsigned d = (unsigned) std::abs (a - b);
            const double w = d < 128u ? couplingWeights.weight[d] : 0.0;
            if (w == 0.0)
                continue;

            const double h = dsp::clamp ((std::max (a, b) - 55) / 29.0, 0.0, 1.0);
            double c = (0.8 + 0.55 * h) * amount * w;
            // The cap meets the slope at 2.5 * 0.168 = 0.42. Notes 60 and 72 at amount 1 give
            // 0.0427, then 0.107, and a stored weight of 0.235.
            c = c < 0.168 ? 2.5 * c : 0.42;
            first[count] = (std::uint8_t) list[i];
            second[count] = (std::uint8_t) list[j];
            weight[count] = c * scale;
            ++count;
        }
}

void VoiceCoupling::compute (const ModalVoice* voices, double amount) noexcept
{
    clear();
    if (amount <= 1e-4)
        return;

    // Entries of inactive voices stay unset. The pair list must therefore match the current mask
    // before the last loop reads them.
    double motion[numVoices], drive[numVoices];
    std::uint32_t mask = 0;
    bool notesMoved = false;
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[v];
        if (! voice.active)
            continue;
        mask |= 1u << v;
        notesMoved = notesMoved || voice.note != notes[v];
        const double m = voice.couplingMotion();
        motion[v] = m;
        drive[v] = dsp::softClip (0.45 * m);
    }
    if (notesMoved || mask != activeMask || amount != sympathy)
        rebuildPairs (voices, mask, amount);

    for (int k = 0; k < count; ++k)
    {
        const int i = first[k], j = second[k];
        if (std::abs (motion[i]) < 1e-6)
            continue;
        const double c = weight[k];
        inputs[j] += c * drive[i];
        inputs[i] += c * drive[j];
    }
}

} // namespace vesk
