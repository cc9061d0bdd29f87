/*
 * Drives a plug-in instance from a thread of its own, as a host would, and measures each block.
 * The loop in run() honours a hold request, drains the queued notes into the block's MIDI, times
 * processBlock, publishes the record and then, if paced, sleeps until the next deadline. The other
 * methods belong to the controlling thread and talk to the loop through atomics. For a marked
 * block the order is hold(), releaseMarked(), waitForMarked().
 */
#include "HostAudioThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace veskbench
{

namespace
{
double threadSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

long faultsSoFar() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void sleepUntil (const timespec& deadline) noexcept
{
    // A signal can end the sleep early with a nonzero result; since the deadline is absolute,
    // sleeping again does not lengthen the wait.
    while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0)
    {
    }
}

void advance (timespec& t, long nanoseconds) noexcept
{
    t.tv_nsec += nanoseconds;
    // Carries whole seconds: 999000000 + 2666667 ns becomes one second more and 1666667 ns.
    while (t.tv_nsec >= 1000000000L)
    {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}
} // namespace

HostAudioThread::HostAudioThread (juce::AudioPluginInstance& instance, double sampleRate, int size, bool paced,
                                  juce::AudioPluginInstance* reference)
    : plugin (instance), idlePlugin (reference), rate (sampleRate), blockSize (size), realTimePace (paced)
{
    // Started in the constructor's body, when every member the loop reads has been initialised.
    thread = std::thread ([this] { run(); });
}

HostAudioThread::~HostAudioThread()
{
    quit = true;
    holdState = 0;
    thread.join();
}

void HostAudioThread::queueNote (int key, int velocity)
{
    const unsigned w = queueWrite.load (std::memory_order_relaxed);
    // Key 60 at velocity 108 is stored as 60 * 256 + 108 = 15468. The index runs freely and is
    // reduced only here; 64 divides the range of unsigned, so wrapping keeps the slots in order.
    queued[w % queueLength] = (std::uint32_t) (key << 8 | velocity);
    // The release store pairs with the acquire load in run(), so the reader sees the note before
    // it sees the new index.
    queueWrite.store (w + 1, std::memory_order_release);
}

void HostAudioThread::hold()
{
    holdState = 1;
    while (holdState.load() != 2)
        std::this_thread::sleep_for (std::chrono::microseconds (50));
}

void HostAudioThread::releaseMarked()
{
    // Both flags are set before the hold ends; otherwise the next block could run without being
    // marked.
    markedDone = false;
    markNext = true;
    holdState = 0;
}

BlockRecord HostAudioThread::waitForMarked()
{
    while (! markedDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return marked;
}

void HostAudioThread::playFor (double seconds)
{
    if (realTimePace)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (std::chrono::steady_clock::now() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return;
    }
    // Rounds up to whole blocks: 0.1 s at 48 kHz in blocks of 128 is 37.5, so it waits for 38.
    const auto target = blocks.load() + (std::int64_t) std::ceil (seconds * rate / blockSize);
    while (blocks.load() < target)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

void HostAudioThread::startLog (std::size_t capacity)
{
    logging = false;
    log.assign (capacity, {});
    logged = 0;
    logging = true;
}

std::vector<BlockRecord> HostAudioThread::takeLog()
{
    logging = false;
    hold(); // the audio thread is between two blocks: the log is ours
    std::vector<BlockRecord> out (log.begin(), log.begin() + (std::ptrdiff_t) logged.load());
    holdState = 0;
    return out;
}

void HostAudioThread::run()
{
    sched_param param {};
    // Ten below the top priority, but at least 1. If the system refuses, the thread carries on at
    // its ordinary priority and fifo stays false.
    param.sched_priority = std::max (1, sched_get_priority_max (SCHED_FIFO) - 10);
    fifo = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;

    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (std::max (2, channels), blockSize);
    juce::AudioBuffer<float> idleBuffer (std::max (2, channels), blockSize);
    juce::MidiBuffer midi, noMidi;
    midi.ensureSize (4096);
    bool referenceFirst = false;
    const auto runReference = [&]
    {
        idleBuffer.clear();
        noMidi.clear();
        const auto t0 = std::chrono::steady_clock::now();
        idlePlugin->processBlock (idleBuffer, noMidi);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
    };

    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    // 128 samples at 48 kHz make a period of 2666667 ns.
    const long period = (long) std::llround (1.0e9 * blockSize / rate);

    while (! quit.load())
    {
        if (holdState.load() == 1)
        {
            holdState = 2;
            while (holdState.load() == 2 && ! quit.load())
                std::this_thread::sleep_for (std::chrono::microseconds (20));
            // The time spent held must not count as lateness, or the paced loop would rush through
            // blocks to catch up.
            clock_gettime (CLOCK_MONOTONIC, &deadline);
        }

        midi.clear();
        // Reads the write index once: notes queued after this point wait for the next block.
        const unsigned end = queueWrite.load (std::memory_order_acquire);
        for (unsigned r = queueRead.load (std::memory_order_relaxed); r != end; ++r)
        {
            const std::uint32_t n = queued[r % queueLength];
            const int key = (int) (n >> 8), velocity = (int) (n & 0xff);
            midi.addEvent (velocity > 0 ? juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity)
                                        : juce::MidiMessage::noteOff (1, key),
                           0);
        }
        queueRead.store (end, std::memory_order_relaxed);
        buffer.clear();

        BlockRecord record;
        // Flips before its first use, so the reference goes first in block one, second in block
        // two and so on, which evens out cache effects between the two.
        referenceFirst = ! referenceFirst;
        if (idlePlugin != nullptr && referenceFirst)
            record.referenceSeconds = runReference();

        // The wall clock is read innermost, so the thread-time and fault queries stay outside the
        // wall time.
        const long faultsBefore = faultsSoFar();
        const double cpu0 = threadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        plugin.processBlock (buffer, midi);
        const auto t1 = std::chrono::steady_clock::now();
        record.cpuSeconds = threadSeconds() - cpu0;
        record.pageFaults = faultsSoFar() - faultsBefore;
        record.seconds = std::chrono::duration<double> (t1 - t0).count();

        if (idlePlugin != nullptr && ! referenceFirst)
            record.referenceSeconds = runReference();
        for (int ch = 0; ch < std::min (2, buffer.getNumChannels()); ++ch)
            record.peak = std::max (record.peak, buffer.getMagnitude (ch, 0, blockSize));

        if (markNext.exchange (false))
        {
            // The record is complete before markedDone is raised, because the waiting thread
            // copies it as soon as it sees the flag.
            marked = record;
            markedDone = true;
        }
        if (logging.load())
        {
            const auto at = logged.load();
            if (at < log.size())
            {
                log[at] = record;
                logged = at + 1;
            }
        }
        blocks.fetch_add (1);

        if (realTimePace)
        {
            advance (deadline, period);
            timespec now {};
            clock_gettime (CLOCK_MONOTONIC, &now);
            // A smaller lag is kept: the deadlines are then in the past, the sleeps return at once
            // and blocks run back to back until caught up.
            if (now.tv_sec > deadline.tv_sec + 1)
                deadline = now; // far behind: start again from now rather than rush
            else
                sleepUntil (deadline);
        }
    }
}

} // namespace veskbench
