#pragma once

namespace vesktest
{

// Counts the calls of any form of operator new made on this thread while it lives.
class CountAllocations
{
public:
    CountAllocations() noexcept;
    ~CountAllocations();
    long count() const noexcept;

private:
    long start;
};

// Every operator new on this thread throws std::bad_alloc while it lives.
class FailAllocations
{
public:
    FailAllocations() noexcept;
    ~FailAllocations();
};

} // namespace vesktest
