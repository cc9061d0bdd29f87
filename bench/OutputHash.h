#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

// A 64-bit hash of rendered samples, bit for bit: a change of the sound in its last bit shows as
// a different hash. Each step is a bijection of the running value, so no single changed sample
// can go unnoticed.
struct OutputHash
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    void add (double x) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        mix (bits);
    }

    void add (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        mix (bits);
    }

    void mix (std::uint64_t bits) noexcept { value = (value ^ bits) * 0x100000001b3ull; }

    // 16 hex digits, for a column of the benchmark table.
    const char* text() const noexcept
    {
        std::snprintf (buffer, sizeof buffer, "%016llx", (unsigned long long) value);
        return buffer;
    }

private:
    mutable char buffer[17] {};
};
