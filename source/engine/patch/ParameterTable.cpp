/*
 * Expands the parameter list into a constant table of host-facing descriptions, one entry per row
 * in list order, so a ParamIndex value is also a position in it.
 */
#include "engine/patch/ParameterTable.h"

#include "engine/patch/Enumerations.h"

namespace vesk
{

namespace
{
// The range ends on the last index, so an end of 15 means 16 choices; a row without texts has
// none.
constexpr int choiceCount (const char* const* texts, float end) noexcept
{
    return texts != nullptr ? (int) end + 1 : 0;
}

// The id is turned into a string here, so renaming it in the list also changes the ID the host
// sees.
#define VESK_OTHER_INFO(id, name, kind, start, end, interval, skew, defaultValue, choices) \
    { #id, name, ParameterKind::kind, start, end, interval, skew, defaultValue, choices, choiceCount (choices, end) },
// Drops the group and the field, which leaves the same columns as an N row.
#define VESK_FIELD_INFO(group, id, field, ...) VESK_OTHER_INFO (id, __VA_ARGS__)
const std::array<ParameterInfo, numParameters> table = { { VESK_PATCH_PARAMETERS (VESK_FIELD_INFO, VESK_OTHER_INFO) } };
#undef VESK_FIELD_INFO
#undef VESK_OTHER_INFO
} // namespace

const std::array<ParameterInfo, numParameters>& parameterTable() noexcept
{
    return table;
}

} // namespace vesk
