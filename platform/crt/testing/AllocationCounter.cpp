// The one replacement of the global operator new in a test binary that links this file: it
// counts calls on a thread that armed gw_test::CountAllocations, and takes its memory from malloc.
#include "platform/crt/testing/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool countAllocations = false;
thread_local long allocationCount = 0;
} // namespace

bool& gw_test::CountAllocations() noexcept
{
    return countAllocations;
}

long& gw_test::AllocationCount() noexcept
{
    return allocationCount;
}

void* operator new(std::size_t size)
{
    if (countAllocations)
        ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
