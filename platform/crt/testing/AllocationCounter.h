#pragma once

// Counts calls of the global operator new made on the calling thread while armed. A test binary
// that links platform/crt/testing/AllocationCounter.cpp gets its one replacement of operator
// new; every test file of the binary shares this counter.
namespace gw_test {

// The calling thread's flag and count; only that thread's allocations are counted.
bool& CountAllocations() noexcept;
long& AllocationCount() noexcept;

// Arms the counter on this thread for its lifetime, starting from 0.
class AllocationScope {
public:
    AllocationScope() noexcept
    {
        AllocationCount() = 0;
        CountAllocations() = true;
    }
    ~AllocationScope() { CountAllocations() = false; }
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    long Count() const noexcept { return AllocationCount(); }
};

} // namespace gw_test
