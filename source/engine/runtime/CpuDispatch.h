#pragma once

// Run-time dispatch of the hot loops: a function marked VESK_HOT_CLONES is built three times, for
// the baseline x86-64, for x86-64-v3 (AVX2 and FMA) and for x86-64-v4 (AVX-512), and the loader
// picks the widest version the CPU runs. The engine is built without fused multiply-adds, so every
// version computes the same bits, the wider ones on more vector lanes. Define VESK_BASELINE_ONLY
// to build the baseline alone, or VESK_DISPATCH_UP_TO_V3 to leave out the x86-64-v4 version (the
// tests of the narrower versions do). ThreadSanitizer builds get the baseline alone too: their
// instrumented dispatch would run before the sanitizer has started.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(VESK_BASELINE_ONLY) \
    && ! defined(__SANITIZE_THREAD__)
    #if defined(VESK_DISPATCH_UP_TO_V3)
        #define VESK_HOT_CLONES __attribute__ ((target_clones ("default", "arch=x86-64-v3")))
    #else
        #define VESK_HOT_CLONES __attribute__ ((target_clones ("default", "arch=x86-64-v3", "arch=x86-64-v4")))
    #endif
#else
    #define VESK_HOT_CLONES
#endif

// A helper of a VESK_HOT_CLONES function that must be built into each of its versions, not called
// as a separate baseline function.
#if defined(__GNUC__)
    #define VESK_HOT_INLINE inline __attribute__ ((always_inline))
#else
    #define VESK_HOT_INLINE inline
#endif
