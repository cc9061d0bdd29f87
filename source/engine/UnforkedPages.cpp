#include "engine/UnforkedPages.h"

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
    return (bytes + page - 1) / page * page;
}
} // namespace

void* allocateUnforkedPages (std::size_t bytes)
{
    const std::size_t size = wholePages (bytes);
    void* pages = ::operator new (size, std::align_val_t (pageSize()));
    // Only these pages: the allocation is page-aligned and a whole number of pages long, so the
    // allocator's own bookkeeping lies outside them and a child's allocator never needs them.
    madvise (pages, size, MADV_DONTFORK);
    return pages;
}

void releaseUnforkedPages (void* pages, std::size_t bytes) noexcept
{
    const std::size_t size = wholePages (bytes);
    // Back to ordinary memory before the allocator hands it out for anything else.
    madvise (pages, size, MADV_DOFORK);
    ::operator delete (pages, size, std::align_val_t (pageSize()));
}

} // namespace vesk
