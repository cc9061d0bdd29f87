#pragma once

#include "engine/patch/PatchParameters.h"
#include "engine/patch/PatchValues.h"

namespace vesk::patchfields
{

// Each visitor calls f (a.field, b.field) for every field of its record and stops at the first
// call that returns false; arrays are passed whole. A and B may differ in constness. The fields
// come from the parameter list, followed by those no parameter fills directly.

// The fields of the parameters of one group, in list order; a and b are that group's records.
template <PatchGroup group, typename A, typename B, typename F>
bool forEachListedField (A& a, B& b, F& f)
{
    bool same = true;
#define VESK_VISIT_FIELD(fieldGroup, id, field, ...) \
    if constexpr (PatchGroup::fieldGroup == group)   \
        same = same && f (a.field, b.field);
#define VESK_NO_FIELD(...)
    VESK_PATCH_PARAMETERS (VESK_VISIT_FIELD, VESK_NO_FIELD)
#undef VESK_VISIT_FIELD
#undef VESK_NO_FIELD
    return same;
}

template <typename A, typename B, typename F>
bool forEachVoiceField (A& a, B& b, F&& f)
{
    return forEachListedField<PatchGroup::voice> (a, b, f) && f (a.pitchOffsetSemis, b.pitchOffsetSemis)
        && f (a.additiveLevels, b.additiveLevels);
}

// The two LFOs have the same fields; the list names them in LFO 1's rows.
template <typename A, typename B, typename F>
bool forEachLfoField (A& a, B& b, F&& f)
{
    return forEachListedField<PatchGroup::lfo1> (a, b, f) && f (a.curve, b.curve);
}

template <typename A, typename B, typename F>
bool forEachArpField (A& a, B& b, F&& f)
{
    return forEachListedField<PatchGroup::arp> (a, b, f) && f (a.stepVelocities, b.stepVelocities)
        && f (a.stepRatchets, b.stepRatchets);
}

template <typename A, typename B, typename F>
bool forEachPatchField (A& a, B& b, F&& f)
{
    return forEachVoiceField (a, b, f) && forEachListedField<PatchGroup::patch> (a, b, f)
        && f (a.mpeBendRange, b.mpeBendRange) && forEachLfoField (a.lfo1, b.lfo1, f)
        && forEachLfoField (a.lfo2, b.lfo2, f) && forEachArpField (a.arp, b.arp, f);
}

} // namespace vesk::patchfields
