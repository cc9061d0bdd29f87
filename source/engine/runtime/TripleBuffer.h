#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

namespace vesk
{

// For instances with a single writer thread: taking it costs nothing.
struct NoWriterLock
{
    void lock() noexcept {}
    void unlock() noexcept {}
};

// Lock-free hand-over of one record from a writer to one reader thread.
// The three indices are always a permutation of 0, 1, 2; the middle one carries the
// fresh mark (128) in the same atomic byte. WriterLock serialises several writer threads
// among themselves; the reader never takes it.
template <typename T, typename WriterLock = NoWriterLock>
class TripleBuffer
{
public:
    static constexpr std::uint8_t freshMark = 128;

    explicit TripleBuffer (const T& initial = T {}) noexcept (std::is_nothrow_copy_assignable_v<T>)
    {
        for (auto& s : slots)
            s = initial;
    }

    TripleBuffer (const TripleBuffer&) = delete;
    TripleBuffer& operator= (const TripleBuffer&) = delete;

    // Writer side. A record that owns storage may allocate here, on the writer's thread; a copy
    // that throws publishes nothing.
    void publish (const T& value) noexcept (std::is_nothrow_copy_assignable_v<T>)
    {
        const std::lock_guard<WriterLock> guard (writerLock);
        slots[writeIndex.value] = value;
        exchangeWriteSlot();
    }

    // Single-writer instances only: fill the write slot in place, then commit it.
    T& writeSlot() noexcept
    {
        static_assert (std::is_same_v<WriterLock, NoWriterLock>, "a locked buffer is written through publish");
        return slots[writeIndex.value];
    }

    void commitWriteSlot() noexcept
    {
        static_assert (std::is_same_v<WriterLock, NoWriterLock>, "a locked buffer is written through publish");
        exchangeWriteSlot();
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
    void exchangeWriteSlot() noexcept
    {
        writeIndex.value = (std::uint8_t) (middle.value.exchange ((std::uint8_t) (writeIndex.value + freshMark)) & 3);
    }

    struct alignas (64) WriterIndex { std::uint8_t value = 0; };
    struct alignas (64) MiddleIndex { std::atomic<std::uint8_t> value { 1 }; };
    struct alignas (64) ReaderIndex { std::uint8_t value = 2; };

    T slots[3];
    WriterIndex writeIndex;
    MiddleIndex middle;
    ReaderIndex readIndex;
    WriterLock writerLock;
};

} // namespace vesk
