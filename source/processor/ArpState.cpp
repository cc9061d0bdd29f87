#include "processor/ArpState.h"

namespace vesk
{

void ArpState::clear() noexcept
{
}

} // namespace vesk
