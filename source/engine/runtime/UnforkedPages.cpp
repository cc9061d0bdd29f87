#include "engine/runtime/UnforkedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace vesk
{

namespace
{
std::size_t pageSize() noexcept
{
    static const std::size_t size = [] {
        const long s = sysconf (_SC_PAGESIZE);
        return s > 0 ? (std::size_t) s : (std::size_t) 4096;
    }();
    return size;
}

std::size_t wholePages (std::size_t bytes) noexcept
{
    const std::size_t page = pageSize();
    return bytes == 0 ? page : (bytes + page - 1) / page * page;
}
} // namespace

void* allocateUnforkedPages (std::size_t bytes)
{
    // A mapping of their own, not the allocator's heap: page-aligned blocks carved from the heap
    // leave holes that other allocations fill, so the pages of an instance that goes cannot go
    // back to the system, and a host that keeps replacing instances beside others kept growing.
    // Populated here, so that the audio thread's first write to a page does not fault.
    const std::size_t size = wholePages (bytes);
    void* pages = mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    madvise (pages, size, MADV_DONTFORK);
    return pages;
}

void releaseUnforkedPages (void* pages, std::size_t bytes) noexcept
{
    if (pages != nullptr)
        munmap (pages, wholePages (bytes));
}

} // namespace vesk
