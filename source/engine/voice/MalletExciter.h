#pragma once

#include <cstdint>

namespace vesk
{

// The voice's mallet: contact model, click, bounce and noise.
struct MalletExciter
{
    double rate = 96000.0;
    double period = 1.0 / 96000.0;
    std::uint32_t exciterSeed = 0x2468ace1u;
};

} // namespace vesk
