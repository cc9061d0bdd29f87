#pragma once

#include <atomic>
#include <cstdint>

namespace vesk
{

// Lock-free hand-over of one record from one writer thread to one reader thread.
// The three indices are always a permutation of 0, 1, 2; the middle one carries the
// fresh mark (128) in the same atomic byte.
template <typename T>
class TripleBuffer
{
public:
    static constexpr std::uint8_t freshMark = 128;

    explicit TripleBuffer (const T& initial = T {}) noexcept
    {
        for (auto& s : slots)
            s = initial;
    }

    // Writer thread only.
    void publish (const T& value) noexcept
    {
        slots[writeIndex.value] = value;
        commitWriteSlot();
    }

    // Writer thread only: the slot to fill in place before commitWriteSlot().
    T& writeSlot() noexcept { return slots[writeIndex.value]; }

    void commitWriteSlot() noexcept
    {
        writeIndex.value = (std::uint8_t) (middle.value.exchange ((std::uint8_t) (writeIndex.value + freshMark)) & 3);
    }

    // Reader thread only: takes the newest published record if there is one.
    bool takeNewest() noexcept
    {
        if ((middle.value.load (std::memory_order_acquire) & freshMark) == 0)
            return false;
        readIndex.value = (std::uint8_t) (middle.value.exchange (readIndex.value) & 3);
        return true;
    }

    // Reader thread only.
    const T& current() const noexcept { return slots[readIndex.value]; }

private:
    struct alignas (64) WriterIndex { std::uint8_t value = 0; };
    struct alignas (64) MiddleIndex { std::atomic<std::uint8_t> value { 1 }; };
    struct alignas (64) ReaderIndex { std::uint8_t value = 2; };

    T slots[3];
    WriterIndex writeIndex;
    MiddleIndex middle;
    ReaderIndex readIndex;
};

} // namespace vesk
