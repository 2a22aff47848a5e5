#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define GW_HAVE_MXCSR 1
#endif

// Flush-to-zero and denormals-are-zero for the audio entry, conversions to the host's sample
// type included; restores the caller's floating-point state on the way out, so a host's own
// settings survive the call. Thread: the calling thread's state only.
class DenormalGuard {
public:
    DenormalGuard() noexcept
    {
#ifdef GW_HAVE_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u); // FTZ (bit 15) and DAZ (bit 6)
#endif
    }
    ~DenormalGuard()
    {
#ifdef GW_HAVE_MXCSR
        _mm_setcsr(saved);
#endif
    }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned saved = 0; // MXCSR on entry
};
