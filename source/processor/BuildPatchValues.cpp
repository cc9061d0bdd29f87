#include "engine/patch/Enumerations.h"
#include "processor/VeskEngineProcessor.h"

#include <cmath>
#include <type_traits>

namespace vesk
{

namespace
{
using RawValues = std::atomic<float>* const*;

// A host can hand over NaN or infinity; such a value reads as the parameter's default.
inline float readFloat (RawValues raw, int index) noexcept
{
    const auto* p = raw[index];
    const float v = p != nullptr ? p->load (std::memory_order_relaxed) : parameterTable()[(size_t) index].defaultValue;
    return std::isfinite (v) ? v : parameterTable()[(size_t) index].defaultValue;
}

inline double readDouble (RawValues raw, int index) noexcept
{
    return (double) readFloat (raw, index);
}

// Nearest integer, halves away from zero, computed in single precision.
inline int nearestInt (float v) noexcept
{
    return (int) (v + (v < 0.0f ? -0.49999997f : 0.49999997f));
}

inline int readIntInRange (RawValues raw, int index, int lo, int hi) noexcept
{
    const float v = readFloat (raw, index);
    if (! (v > (float) lo - 1.0f))
        return lo;
    if (! (v < (float) hi + 1.0f))
        return hi;
    const int n = nearestInt (v);
    return n < lo ? lo : (n > hi ? hi : n);
}

inline int readChoice (RawValues raw, int index, int maxIndex) noexcept
{
    return readIntInRange (raw, index, 0, maxIndex);
}

inline std::uint8_t readFlag (RawValues raw, int index) noexcept
{
    return readFloat (raw, index) > 0.5f ? 1 : 0;
}

inline double mpeBendRangeSemitones (int choice) noexcept
{
    return choice == 0 ? 12.0 : (choice == 1 ? 24.0 : 48.0);
}
} // namespace

PatchValues VeskEngineProcessor::buildPatchValues() noexcept
{
    PatchValues p = defaultPatch;
    const RawValues raw = rawParameterValues;

    // Each parameter into its field by the field's type: ints and choice enumerations are the
    // nearest integer inside the parameter's range, flags are on above 0.5, and the mod wheel
    // follows its override.
    const auto read = [this, raw] (int index, auto& field) noexcept {
        using Field = std::decay_t<decltype (field)>;
        if constexpr (std::is_same_v<Field, double>)
            field = index == ParamIndex::modWheel ? editorInput.resolveWheel (readFloat (raw, index)) : readDouble (raw, index);
        else if constexpr (std::is_same_v<Field, std::uint8_t>)
            field = readFlag (raw, index);
        else
            field = static_cast<Field> (readIntInRange (raw, index, (int) parameterTable()[(size_t) index].start,
                                                        (int) parameterTable()[(size_t) index].end));
    };
#define VESK_READ_FIELD(group, id, field, ...) read (ParamIndex::id, patchGroup<PatchGroup::group> (p).field);
#define VESK_NO_FIELD(...)
    VESK_PATCH_PARAMETERS (VESK_READ_FIELD, VESK_NO_FIELD)
#undef VESK_READ_FIELD
#undef VESK_NO_FIELD
    p.mpeBendRange = mpeBendRangeSemitones (readChoice (raw, ParamIndex::mpePitchRange, numMpeBendRanges - 1));

    customData.additiveLevels.copyTo (p.additiveLevels);
    customData.lfo1Curve.copyTo (p.lfo1.curve);
    customData.lfo2Curve.copyTo (p.lfo2.curve);
    customData.arpStepVelocities.copyTo (p.arp.stepVelocities);
    customData.arpStepRatchets.copyTo (p.arp.stepRatchets);

    return p;
}

} // namespace vesk
