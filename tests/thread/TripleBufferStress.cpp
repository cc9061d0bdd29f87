// Two threads hand records over through TripleBuffer; run under ThreadSanitizer as well.

#include "engine/runtime/TripleBuffer.h"
#include "engine/runtime/TuningState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// A record whose every word is derived from its sequence number, so a torn copy shows.
struct Record
{
    std::uint64_t sequence = 0;
    // Together with sequence this makes 256 bytes, too much for one atomic copy, so an overlap of
    // reading and writing can show.
    std::uint64_t words[31] {};

    // The product may wrap, which is well defined for unsigned types, and intact() repeats the
    // same arithmetic. For n = 1 the words run 2654435761, 2654435762 and so on.
    static Record make (std::uint64_t n)
    {
        Record r;
        r.sequence = n;
        for (int i = 0; i < 31; ++i)
            r.words[i] = n * 2654435761u + (std::uint64_t) i;
        return r;
    }

    // Words from two records disagree with the one sequence number. A default record fails too, as
    // sequence 0 expects words[1] to be 1, so a slot read before it was ever published counts as
    // torn.
    bool intact() const
    {
        for (int i = 0; i < 31; ++i)
            if (words[i] != sequence * 2654435761u + (std::uint64_t) i)
                return false;
        return true;
    }
};

constexpr std::uint64_t publishes = 200000;

// Every so often a writer waits until the reader has taken something, so the two threads really
// interleave even on a loaded machine.
void waitForReader (const std::atomic<std::uint64_t>& takes, std::uint64_t& seen)
{
    // Passes at once if the reader has taken anything since the previous call. The reader must
    // keep polling while a writer can be in here, or the writer would wait forever.
    while (takes.load() == seen)
        std::this_thread::yield();
    seen = takes.load();
}
} // namespace

TEST (TripleBufferThreads, ReaderSeesWholeRecordsThatNeverGoBack)
{
    vesk::TripleBuffer<Record> buffer;
    std::atomic<bool> writerDone { false };
    std::atomic<std::uint64_t> readerTakes { 0 };

    std::thread writer ([&] {
        std::uint64_t seen = 0;
        for (std::uint64_t n = 1; n <= publishes; ++n)
        {
            buffer.publish (Record::make (n));
            // Comes after the publish, so there is a record to take while the writer waits. With
            // 200000 publishes this happens 48 times.
            if (n % 4096 == 0)
                waitForReader (readerTakes, seen);
        }
        writerDone.store (true);
    });

    std::uint64_t last = 0;
    std::uint64_t taken = 0;
    bool torn = false;
    bool wentBack = false;
    while (! writerDone.load())
    {
        if (! buffer.takeNewest())
            continue;
        const auto& r = buffer.current();
        torn = torn || ! r.intact();
        // Sequences start at 1 and last at 0, so the first take passes. An equal number fails as
        // well: the same record must not be handed out as new twice.
        wentBack = wentBack || r.sequence <= last;
        last = r.sequence;
        ++taken;
        // Counted only after the checks, so the writer's wait ends once the record has been looked
        // at.
        readerTakes.fetch_add (1);
    }
    writer.join();

    // Whatever the reader missed, the newest record is still waiting for it.
    if (buffer.takeNewest())
        last = buffer.current().sequence;

    EXPECT_FALSE (torn);
    EXPECT_FALSE (wentBack);
    EXPECT_GT (taken, 0u);
    EXPECT_EQ (last, publishes);
    // The newest record has been consumed and the writer has ended, so nothing new may be
    // reported.
    EXPECT_FALSE (buffer.takeNewest());
}

TEST (TripleBufferThreads, TwoTuningWritersAreSerialisedAgainstEachOther)
{
    vesk::TuningState tuning;
    std::atomic<int> writersDone { 0 };
    std::atomic<std::uint64_t> readerTakes { 0 };

    auto writer = [&] (double base) {
        std::uint64_t seen = 0;
        vesk::PublishedTuning next;
        for (int n = 0; n < 20000; ++n)
        {
            // Either writer may be released by a take of the other's table, since both watch the
            // same counter.
            if (n % 2048 == 2047)
                waitForReader (readerTakes, seen);
            for (auto& f : next.table.frequencies)
                f = base + n;
            // Derived from the same number as the frequencies, so a table mixed from two
            // publications also shows here.
            next.table.stepsPerPeriod = (std::int32_t) (base + n);
            tuning.published.publish (next);
        }
        writersDone.fetch_add (1);
    };

    // The value ranges, 1000 to 20999 and 100000 to 119999, do not overlap, so a mix of the two
    // writers' tables cannot look whole.
    std::thread a (writer, 1000.0);
    std::thread b (writer, 100000.0);

    bool torn = false;
    int taken = 0;
    while (writersDone.load() < 2)
    {
        if (! tuning.published.takeNewest())
            continue;
        // The whole table is copied out before it is checked, so a write that overlapped the copy
        // would leave unequal entries.
        tuning.active = tuning.published.current().table;
        for (double f : tuning.active.frequencies)
            torn = torn || f != tuning.active.frequencies[0];
        torn = torn || tuning.active.stepsPerPeriod != (std::int32_t) tuning.active.frequencies[0];
        ++taken;
        readerTakes.fetch_add (1);
    }
    a.join();
    b.join();

    EXPECT_FALSE (torn);
    EXPECT_GT (taken, 0);
}
