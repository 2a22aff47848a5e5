/*
 * Checks EventFromMessage against a table of raw messages and channel filters. It tests which
 * messages pass, and that those passing keep their status and data bytes, with missing bytes 0 and
 * offset 0.
 */
#include "platform/standalone/StandaloneMidi.h"

#include <gtest/gtest.h>
#include <vector>

TEST(StandaloneMidi, ChannelMessagesPassTheChannelFilter)
{
    // Each case holds the raw bytes, the filter (1 to 16, or 0 for all), whether an event comes
    // back, and the expected offset, status and data bytes.
    const struct {
        std::vector<unsigned char> bytes;
        unsigned inputChannel;
        bool passes;
        IMidiEvent expected;
    } cases[] = {
        {{0x90, 60, 100}, 0, true, {0, 0x90, 60, 100}},
        {{0x93, 60, 100}, 4, true, {0, 0x93, 60, 100}}, // channel 4 is status nibble 3
        {{0x93, 60, 100}, 1, false, {}},
        {{0xE0, 0x00, 0x7F}, 0, true, {0, 0xE0, 0x00, 0x7F}},
        {{0xC5, 7}, 0, true, {0, 0xC5, 7, 0}}, // two bytes: the last is 0
        {{0x90}, 0, true, {0, 0x90, 0, 0}},
        {{0x3C, 100}, 0, false, {}},              // running status is not a status byte
        {{0xF8}, 0, false, {}},                   // clock and other system messages
        {{0xF0, 0x7E, 0x7F, 0xF7}, 0, false, {}}, // system exclusive
        {{0x90, 60, 100, 0}, 0, false, {}},       // too long
        {{}, 0, false, {}},
    };
    for (const auto& c : cases) {
        // Labels any failing assertion with the case's bytes.
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const std::optional<IMidiEvent> event =
            StandaloneMidi::EventFromMessage(c.bytes.data(), c.bytes.size(), c.inputChannel);
        // ASSERT stops the test on a wrong pass or fail, so the field checks below never read an
        // empty optional.
        ASSERT_EQ(event.has_value(), c.passes);
        if (!event)
            continue;
        EXPECT_EQ(event->mOffset, 0);
        EXPECT_EQ(event->mStatus, c.expected.mStatus);
        EXPECT_EQ(event->mData1, c.expected.mData1);
        EXPECT_EQ(event->mData2, c.expected.mData2);
    }
}
