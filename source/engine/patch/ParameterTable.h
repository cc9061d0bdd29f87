#pragma once

#include "engine/patch/PatchParameters.h"

#include <array>
#include <cstdint>

namespace vesk
{

enum class ParameterKind : std::uint8_t
{
    continuous,
    choice,
    toggle
};

// One parameter as the host sees it, from its row in the parameter list.
struct ParameterInfo
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float start;
    float end;
    float interval;
    float skew;
    float defaultValue;
    const char* const* choices;
    int numChoices;
};

#define VESK_COUNT_PARAMETER(...) +1
constexpr int numParameters = 0 VESK_PATCH_PARAMETERS (VESK_COUNT_PARAMETER, VESK_COUNT_PARAMETER);
#undef VESK_COUNT_PARAMETER

// Positions in the layout order; the same order as the read pointers and the host list.
namespace ParamIndex
{
enum : int
{
#define VESK_FIELD_INDEX(group, id, ...) id,
#define VESK_OTHER_INDEX(id, ...) id,
    VESK_PATCH_PARAMETERS (VESK_FIELD_INDEX, VESK_OTHER_INDEX)
#undef VESK_FIELD_INDEX
#undef VESK_OTHER_INDEX
};
} // namespace ParamIndex

// Every parameter in layout order.
const std::array<ParameterInfo, numParameters>& parameterTable() noexcept;

} // namespace vesk
