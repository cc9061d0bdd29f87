#pragma once

// The entry points of LLVM's RealtimeSanitizer runtime (libclang_rt.rtsan), linked whole into the
// real-time-safety test program. Inside a real-time context any allocation, free, lock, sleep or
// blocking call on that thread, from whatever library, prints a stack trace and ends the program
// with exit code 1.
extern "C"
{
void __rtsan_init();
void __rtsan_realtime_enter();
void __rtsan_realtime_exit();
void __rtsan_off();
void __rtsan_on();
}
