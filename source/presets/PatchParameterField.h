#pragma once

#include "engine/patch/ParameterTable.h"
#include "engine/patch/PatchValues.h"

namespace vesk
{

// Calls f with the patch field that holds the parameter at layout position `index` (a double,
// an int or a byte) and returns true. Returns false, without calling f, for the parameters a
// patch holds in another form or not at all: tuningScale, tuningRefHz and mpePitchRange.
template <typename Patch, typename F>
bool withPatchField (Patch& p, int index, F&& f)
{
    switch (index)
    {
#define VESK_FIELD_CASE(group, id, field, ...) \
    case ParamIndex::id: f (patchGroup<PatchGroup::group> (p).field); return true;
#define VESK_NO_FIELD(...)
        VESK_PATCH_PARAMETERS (VESK_FIELD_CASE, VESK_NO_FIELD)
#undef VESK_FIELD_CASE
#undef VESK_NO_FIELD
        default: return false;
    }
}

} // namespace vesk
