/*
 * Checks the hand-over of the newest value from a writer to a reader through TripleBuffer, and its
 * use in SynthEngine. A value is published whole or filled in place and committed; takeNewest then
 * reports whether something new was there and moves current() to it. Until that call the reader
 * keeps its old value.
 */
#include "engine/runtime/DisplaySnapshot.h"
#include "engine/runtime/TripleBuffer.h"
#include "engine/SynthEngine.h"
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

TEST (TripleBuffer, NewestPublishWinsAndIsTakenOnce)
{
    vesk::TripleBuffer<int> buffer (7);
    EXPECT_FALSE (buffer.takeNewest());
    EXPECT_EQ (buffer.current(), 7);

    // The second publish replaces the first before it is taken, so the reader never sees 1.
    buffer.publish (1);
    buffer.publish (2);
    EXPECT_TRUE (buffer.takeNewest());
    EXPECT_EQ (buffer.current(), 2);
    EXPECT_FALSE (buffer.takeNewest());
    EXPECT_EQ (buffer.current(), 2);

    // Many rounds: the writer never hands the reader's slot back to itself.
    for (int i = 3; i < 50; ++i)
    {
        buffer.publish (i);
        if (i % 3 == 0)
        {
            EXPECT_TRUE (buffer.takeNewest());
            EXPECT_EQ (buffer.current(), i);
        }
        else
        {
            // Without a take the reader stays on the last multiple of three: at i = 5 it still
            // holds 3.
            EXPECT_EQ (buffer.current(), i - i % 3);
        }
    }
}

TEST (TripleBuffer, IndicesSitOnTheirOwnCacheLines)
{
    struct Probe
    {
        vesk::TripleBuffer<std::uint8_t> buffer;
    };
    // The payload is one byte, so this size comes from alignment and padding.
    EXPECT_GE (sizeof (Probe), 3u * 64u);
    EXPECT_EQ (alignof (Probe), 64u);
}

TEST (TripleBuffer, FilledInPlaceSlotIsPublishedWithTheFreshMark)
{
    vesk::TripleBuffer<vesk::DisplaySnapshot> display;
    EXPECT_EQ (display.current().laneStep, -1);
    EXPECT_EQ (display.current().lfo1Phase, 0.0f);

    auto& slot = display.writeSlot();
    slot.lfo1Phase = 0.25f;
    slot.laneStep = 3;
    // Fill the slot before this call, as committing hands it over to the reader's side.
    display.commitWriteSlot();

    ASSERT_TRUE (display.takeNewest());
    EXPECT_EQ (display.current().lfo1Phase, 0.25f);
    EXPECT_EQ (display.current().laneStep, 3);
}

TEST (TripleBuffer, EngineStartsWithItsOwnEqualTemperedTuningPublished)
{
    auto engine = std::make_unique<vesk::SynthEngine>();
    EXPECT_FALSE (engine->displayBuffer().takeNewest());
    EXPECT_EQ (engine->displayBuffer().current().laneStep, -1);

    // The first take-over finds the table published at construction, the second finds nothing new.
    ASSERT_TRUE (engine->takeOverTuning());
    const auto& table = engine->tuningState().active;
    EXPECT_DOUBLE_EQ (table.frequencies[0], 8.175798915643707);
    EXPECT_DOUBLE_EQ (table.frequencies[69], 440.0);
    EXPECT_DOUBLE_EQ (table.frequencies[127], 12543.853951415975);
    EXPECT_EQ (table.isStandard, 1);
    EXPECT_FALSE (engine->takeOverTuning());
}
