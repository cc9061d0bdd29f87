#include "engine/dsp/SampleLine.h"
#include "engine/SynthEngine.h"

#include "AllocationCounter.h"
#include "LineReads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using vesk::SampleLine;

namespace
{
// The flags of the mapping that holds an address, as /proc/self/smaps lists them ("" if none).
std::string mappingFlagsAt (const void* address)
{
    std::ifstream smaps ("/proc/self/smaps");
    const auto at = (std::uintptr_t) address;
    bool inside = false;
    std::string line;
    while (std::getline (smaps, line))
    {
        unsigned long from = 0, to = 0;
        if (std::sscanf (line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find (':') > line.find ('-'))
            inside = at >= from && at < to;
        else if (inside && line.rfind ("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

bool keptOutOfForks (const void* address)
{
    return mappingFlagsAt (address).find (" dc") != std::string::npos;
}
} // namespace

// A clear is checked against a ring that really is zero-filled at the clear and then given the
// same writes, at every position, after every write.
TEST (SampleLine, ReadsAsAZeroFilledRingAfterAClear)
{
    struct Case
    {
        std::uint32_t length, clearAt, writes;
    };
    const Case cases[] = {
        { 8, 0, 5 },   // part of a turn from the start
        { 8, 5, 6 },   // across the end of the ring
        { 8, 6, 19 },  // more than two turns
        { 16, 15, 1 }, // one sample at the last position
        { 16, 3, 0 },  // nothing written since
    };
    for (const auto& c : cases)
    {
        SampleLine<float> line;
        line.assign (c.length);
        for (std::uint32_t i = 0; i < 3 * c.length; ++i) // stale samples in every position
            line.write (i, -1.0f - (float) i);

        line.clear (c.clearAt);
        std::vector<float> model (c.length, 0.0f);
        for (std::uint32_t k = 0; k <= c.writes; ++k)
        {
            for (std::uint32_t i = 0; i < 2 * c.length; ++i)
                ASSERT_EQ (line.read (i), model[i % c.length]) << c.length << " " << c.clearAt << " " << k << " " << i;
            EXPECT_EQ (line.whole(), k >= c.length);
            if (k < c.writes)
            {
                const std::uint32_t at = c.clearAt + k;
                line.write (at, 1.0f + (float) k);
                model[at % c.length] = 1.0f + (float) k;
            }
        }
    }
}

TEST (SampleLine, ClearsWithoutAllocatingAndSizesOnlyOnANewLength)
{
    SampleLine<double> line;
    line.assign (4096);
    const double* storage = line.data();
    line.write (0, 0.5);
    {
        vesktest::CountAllocations count;
        line.clear (1);
        line.assign (4096);
        EXPECT_EQ (count.count(), 0);
    }
    EXPECT_EQ (line.data(), storage);
    EXPECT_TRUE (vesktest::readsAsSilence (line));
    EXPECT_TRUE (line.whole()); // zero-filled in full: nothing is stale

    line.assign (8192);
    EXPECT_EQ (line.size(), 8192u);
    EXPECT_TRUE (vesktest::readsAsSilence (line));
}

// A fork of the host must leave every line out of the child, so that the audio thread's next
// writes into them never fault on pages shared copy-on-write.
TEST (SampleLine, EveryLineOfAPreparedEngineIsKeptOutOfForkedChildren)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    engine->prepare (48000.0);
    int lines = 0;
    vesktest::forEachLine (*engine, [&] (const auto& line) {
        ++lines;
        EXPECT_TRUE (keptOutOfForks (line.data())) << mappingFlagsAt (line.data());
        EXPECT_TRUE (keptOutOfForks (line.data() + line.size() - 1));
    });
    EXPECT_EQ (lines, 16 * 3 + 12 + 2 + 2 + 32 + 4);

    // Given back, the pages are ordinary memory again (or no memory at all): whatever the
    // allocator puts there next, a child has it too.
    SampleLine<float> probe;
    probe.assign (1 << 12); // small enough to come from the heap, not a mapping of its own
    const float* storage = probe.data();
    ASSERT_TRUE (keptOutOfForks (storage));
    probe = SampleLine<float> {};
    EXPECT_FALSE (keptOutOfForks (storage));
}
