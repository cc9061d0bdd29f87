#pragma once

#include <cstddef>

namespace vesk
{

// Whole pages of their own, left out of any child the process forks. After a fork, every page the
// child shares is copy-on-write and the audio thread's first write to each one faults; these it
// never shares. allocate throws std::bad_alloc; bytes are rounded up to whole pages.
void* allocateUnforkedPages (std::size_t bytes);
void releaseUnforkedPages (void* pages, std::size_t bytes) noexcept;

} // namespace vesk
