#pragma once

#include "engine/runtime/UnforkedPages.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vesk
{

// A ring of samples, its length a power of two, written one position after another, in pages that
// a fork of the host leaves out of the child. A clear takes no time whatever the length: the
// positions written since (from the one the clear named on) hold their samples and every other
// one reads as zero, until a whole turn has been written.
template <typename T>
class SampleLine
{
public:
    SampleLine() = default;
    ~SampleLine() { release(); }

    SampleLine (const SampleLine&) = delete;
    SampleLine& operator= (const SampleLine&) = delete;

    SampleLine (SampleLine&& other) noexcept { swap (other); }
    SampleLine& operator= (SampleLine&& other) noexcept
    {
        SampleLine gone (std::move (other));
        swap (gone);
        return *this;
    }

    // Sizes the line (allocating only when its length changes) and zero-fills every position.
    void assign (std::size_t newLength)
    {
        if (newLength != length)
        {
            T* fresh = newLength > 0 ? static_cast<T*> (allocateUnforkedPages (newLength * sizeof (T))) : nullptr;
            release();
            samples = fresh;
            length = (std::uint32_t) newLength;
            mask = length > 0 ? length - 1 : 0;
        }
        for (std::uint32_t i = 0; i < length; ++i)
            samples[i] = T (0);
        start = 0;
        count = length;
    }

    std::size_t size() const noexcept { return length; }
    bool empty() const noexcept { return length == 0; }

    // From here on every position reads as zero until written; the next write goes to `at`.
    void clear (std::uint32_t at) noexcept
    {
        start = at & mask;
        count = 0;
    }

    // The sample at a position (taken modulo the length): zero where it is older than the clear.
    T read (std::uint32_t index) const noexcept
    {
        const std::uint32_t i = index & mask;
        return ((i - start) & mask) < count ? samples[i] : T (0);
    }

    // Writes the next position: the one after the last written, or the one the clear named.
    void write (std::uint32_t index, T value) noexcept
    {
        samples[index & mask] = value;
        count += count < length ? 1u : 0u;
    }

    // True while nothing has been written since the clear: every position reads as zero, and a
    // zero written to it would change nothing but where the writes begin.
    bool blank() const noexcept { return count == 0; }

    // True once a whole turn has been written since the clear.
    bool whole() const noexcept { return count >= length; }

    // The stored samples as they lie, those older than the clear too.
    T* data() noexcept { return samples; }
    const T* data() const noexcept { return samples; }

private:
    void release() noexcept
    {
        if (samples != nullptr)
            releaseUnforkedPages (samples, (std::size_t) length * sizeof (T));
        samples = nullptr;
        length = mask = start = count = 0;
    }

    void swap (SampleLine& other) noexcept
    {
        std::swap (samples, other.samples);
        std::swap (length, other.length);
        std::swap (mask, other.mask);
        std::swap (start, other.start);
        std::swap (count, other.count);
    }

    T* samples = nullptr;
    std::uint32_t length = 0;
    std::uint32_t mask = 0;
    std::uint32_t start = 0; // where the writes since the clear began
    std::uint32_t count = 0; // how many there were, up to the length
};

} // namespace vesk
