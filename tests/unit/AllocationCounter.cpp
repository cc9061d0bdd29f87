// Replaces the global allocation functions of the unit-test program so that a test can count
// (or refuse) the allocations made on its own thread. Outside a scope they behave as usual.
// Anonymous mappings count as allocations too: the engine takes its lines' pages that way.

#include "AllocationCounter.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
// Running total for this thread, not reset between scopes: a CountAllocations remembers the total
// at its start and reports the difference.
thread_local long allocations = 0;
// Depths rather than flags, so that leaving an inner scope does not end the outer one.
thread_local int countingDepth = 0;
thread_local int failingDepth = 0;

void* allocate (std::size_t size, std::size_t alignment, bool nothrow)
{
    // Counted before the refusal below, so a request that fails under FailAllocations still counts
    // when both scopes are open.
    if (countingDepth > 0)
        ++allocations;

    void* p = nullptr;
    if (failingDepth == 0)
    {
        // malloc (0) may return null, which the check below would take for a failure.
        if (size == 0)
            size = 1;
        // The plain operators pass 0 and so use malloc, whose result already suits max_align_t.
        // Larger alignments need posix_memalign, which reports failure by its return value, hence
        // the reset of p to null.
        if (alignment <= alignof (std::max_align_t))
            p = std::malloc (size);
        else if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;
    }

    if (p == nullptr && ! nothrow)
        throw std::bad_alloc();
    return p;
}
} // namespace

namespace vesktest
{
CountAllocations::CountAllocations() noexcept : start (allocations) { ++countingDepth; }
CountAllocations::~CountAllocations() { --countingDepth; }
long CountAllocations::count() const noexcept { return allocations - start; }

FailAllocations::FailAllocations() noexcept { ++failingDepth; }
FailAllocations::~FailAllocations() { --failingDepth; }
} // namespace vesktest

void* operator new (std::size_t size) { return allocate (size, 0, false); }
void* operator new[] (std::size_t size) { return allocate (size, 0, false); }
// A throw out of a noexcept function would terminate the program, so the nothrow forms pass true
// and return null instead.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0, true); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0, true); }
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a, false); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a, false); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, (std::size_t) a, true);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, (std::size_t) a, true);
}

// free takes blocks from both malloc and posix_memalign, so the forms below can ignore the size
// and the alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

extern "C" void* mmap (void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    if ((flags & MAP_ANONYMOUS) != 0)
    {
        if (countingDepth > 0)
            ++allocations;
        if (failingDepth > 0)
        {
            errno = ENOMEM;
            return MAP_FAILED;
        }
    }
    // Goes straight to the kernel, as calling mmap here would come back to this function. On
    // failure syscall sets errno and returns -1, which is the value of MAP_FAILED.
    return reinterpret_cast<void*> (syscall (SYS_mmap, address, length, protection, flags, fd, offset));
}
