#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace juce
{
// The framework's own step of its Linux message loop: dispatches one pending message, or waits
// for one unless told to return at once. The plug-in code is built without modal loops, so the
// tests drive the loop through this.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vesktest
{

// Runs the message loop (timers, repaints, window events) for about the given time.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message loop until the condition holds or the time is up; returns the condition.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

// Runs work on a thread of its own while this thread, the message thread, goes on dispatching
// messages as a host's message loop does: the plug-in keeps the message thread out while another
// thread touches its state, so a message thread that only waited would never let it in.
inline void runBesideMessageLoop (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread other ([&] {
        work();
        done = true;
    });
    pumpUntil ([&] { return done.load(); }, 600000);
    other.join();
}

// The same on a thread with a stack of the given size, as a host's worker thread may have. Work
// that has not returned within the time ends the program: its thread cannot be stopped.
inline void runBesideMessageLoop (const std::function<void()>& work, size_t stackBytes, int timeoutMilliseconds)
{
    struct Worker : juce::Thread
    {
        Worker (const std::function<void()>& w, size_t stack) : juce::Thread ("small stack", stack), work (w) {}
        void run() override
        {
            work();
            done = true;
        }
        const std::function<void()>& work;
        std::atomic<bool> done { false };
    };
    Worker worker (work, stackBytes);
    if (! worker.startThread())
    {
        std::fprintf (stderr, "cannot start a thread with a stack of %zu bytes\n", stackBytes);
        std::abort();
    }
    if (! pumpUntil ([&] { return worker.done.load(); }, timeoutMilliseconds))
    {
        std::fprintf (stderr, "work on a thread with a stack of %zu bytes did not return within %d ms\n", stackBytes,
                      timeoutMilliseconds);
        std::abort();
    }
    worker.waitForThreadToExit (-1);
}

} // namespace vesktest
