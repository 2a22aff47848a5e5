/*
 * Tests MidiReceiver only through its public calls. Events go in with Receive, and a block is
 * rendered by advancing sample by sample or by runs and then flushing. A Recorder registered for
 * every kind of listener logs each callback together with the sample counter at the moment it
 * fired, so each expected log shows both the order of delivery and the sample each event lands in.
 * Most tests share the fixture's receiver and recorder. The note pairing cases build a fresh
 * receiver for each case, so key counts and logs do not carry over from one case to the next.
 */
#include "plugin/MidiReceiver.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records every callback as text together with the sample in which it arrived.
struct Recorder {
    // Must point at the receiver before any event is delivered, because Add reads its sample
    // counter; left null, the first callback would dereference null.
    MidiReceiver* receiver = nullptr;
    std::vector<std::string> log;

    void Add(const std::string& what)
    {
        // Callbacks fire before the advance moves the counter on, so the number is the sample the
        // event was delivered in: "@10" for an event queued at offset 10.
        std::string line = "@";
        line += std::to_string(receiver->SampleCounter());
        line += ' ';
        line += what;
        log.push_back(line);
    }

    static void NoteOn(void* context, int32_t key, int32_t velocity, int32_t offset)
    {
        static_cast<Recorder*>(context)->Add("on " + std::to_string(key) + " " +
                                             std::to_string(velocity) + " +" +
                                             std::to_string(offset));
    }
    // The release velocity is left out of the line; the tests check only which key ends and in
    // which sample.
    static void NoteOff(void* context, int32_t key, int32_t /*velocity*/)
    {
        static_cast<Recorder*>(context)->Add("off " + std::to_string(key));
    }
    static void PitchBend(void* context, int32_t offset, double bend)
    {
        auto* self = static_cast<Recorder*>(context);
        self->bends.push_back(bend);
        self->Add("bend +" + std::to_string(offset));
    }
    // std::to_string prints a double with six decimals, so controller value 127 / 127 logs as
    // 1.000000.
    static void ControlChange(void* context, int32_t offset, int32_t controller, double value)
    {
        static_cast<Recorder*>(context)->Add("cc " + std::to_string(controller) + " " +
                                             std::to_string(value) + " +" + std::to_string(offset));
    }
    // Bend values are kept apart from the text log so that PitchBendScaling can compare them
    // exactly rather than as rounded text.
    std::vector<double> bends;
};

class MidiReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Linked before the listeners are registered, so even the first callback has a counter to
        // read.
        recorder.receiver = &receiver;
        receiver.AddNoteOnListener(&recorder, &Recorder::NoteOn);
        receiver.AddNoteOffListener(&recorder, &Recorder::NoteOff);
        receiver.AddPitchBendListener(&recorder, &Recorder::PitchBend);
        receiver.AddControlChangeListener(&recorder, &Recorder::ControlChange);
    }

    // Returns what Receive returned, so tests can check whether intake kept or dropped the
    // message.
    bool Send(int32_t offset, uint8_t status, uint8_t d1, uint8_t d2)
    {
        IMidiEvent e;
        e.mOffset = offset;
        e.mStatus = status;
        e.mData1 = d1;
        e.mData2 = d2;
        return receiver.Receive(e);
    }

    // Does what a plug-in block does: one advance per frame, then Flush(frames), which sets the
    // counter back to 0 and moves the offsets of later events back by frames.
    void RenderBlock(int frames)
    {
        for (int i = 0; i < frames; ++i)
            receiver.AdvanceOneSample();
        receiver.Flush(frames);
    }

    MidiReceiver receiver;
    Recorder recorder;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(MidiReceiverTest, DeliversEachEventInTheSampleOfItsOffset)
{
    Send(10, 0x90, 60, 100);
    Send(-3, 0x91, 62, 90); // negative offsets are due in the first sample, reported as 0
    Send(10, 0x80, 62, 0);  // same offset as the note on, queued after it: a sounding key's note
                            // off still goes first
    Send(63, 0xB0, 1, 127);
    RenderBlock(64);
    EXPECT_EQ(recorder.log,
              (Log{"@0 on 62 90 +0", "@10 off 62", "@10 on 60 100 +10", "@63 cc 1 1.000000 +63"}));
    // Flush after the 64th sample set the counter back to 0.
    EXPECT_EQ(receiver.SampleCounter(), 0);
}

// Runs end where the next event comes due, or at the limit; each run delivers what is due at
// its first sample, in the same sample as the per-sample advance would.
TEST_F(MidiReceiverTest, RunsEndWhereTheNextEventIsDue)
{
    Send(10, 0x90, 60, 100);
    Send(10, 0x80, 60, 0);
    Send(11, 0xB0, 1, 127);
    Send(40, 0x90, 61, 100);
    Send(70, 0x90, 62, 100); // beyond the block
    // A limit below 1 returns 0, delivers nothing and leaves the counter where it was.
    EXPECT_EQ(receiver.AdvanceRun(0), 0);
    std::vector<int> runs;
    // With runs capped at 25: from 0 the run stops at the pair due at 10 (10); the pair is
    // delivered and the run stops at 11, where the control change is due (1); from 11 nothing is
    // due before 40, so the cap gives 25; 36 to 40 gives 4; at 40 the note on fires and the last
    // 24 samples reach 64, since the event at 70 lies beyond.
    for (int i = 0; i < 64;) {
        const int run = receiver.AdvanceRun(std::min(64 - i, 25));
        runs.push_back(run);
        i += run;
    }
    EXPECT_EQ(runs, (std::vector<int>{10, 1, 25, 4, 24}));
    // The note off at 10 finds key 60 silent when the sample begins, so it is not moved ahead; the
    // note on plays first and the note off ends it in the same sample.
    EXPECT_EQ(recorder.log, (Log{"@10 on 60 100 +10", "@10 off 60", "@11 cc 1 1.000000 +11",
                                 "@40 on 61 100 +40"}));
    EXPECT_EQ(receiver.SampleCounter(), 64);
    // Flush moves the event at 70 to 6, so the next block's first run stops there and the second
    // run covers the remaining 58 samples.
    receiver.Flush(64);
    EXPECT_EQ(receiver.AdvanceRun(64), 6);
    EXPECT_EQ(receiver.AdvanceRun(58), 58);
    EXPECT_EQ(recorder.log.back(), "@6 on 62 100 +6");
}

TEST_F(MidiReceiverTest, AnEventBeyondTheBlockArrivesInTheNextBlock)
{
    // Offset 100 lies past the first 64-sample block; Flush shifts it to 36 for the second block.
    Send(100, 0x90, 60, 100);
    RenderBlock(64);
    EXPECT_TRUE(recorder.log.empty());
    RenderBlock(64);
    EXPECT_EQ(recorder.log, (Log{"@36 on 60 100 +36"}));
}

// Each note off matches one note on: a key ends with the note off of its last note on, every
// note on reaches the listeners, and within one sample a sounding key's note off goes first.
TEST_F(MidiReceiverTest, NoteOffsPairWithNoteOns)
{
    struct Case {
        const char* name;
        std::vector<std::array<int, 4>> events; // offset, status, key, velocity
        Log expected;
        bool heldAfter;
    };
    // In the first case the count of key 60 rises to 2 at sample 4, so the note off at 6 only
    // lowers it to 1, and only the note off at 9 reaches the listeners.
    const Case cases[] = {
        {"overlapping notes: the first note off does not end the second",
         {{0, 0x90, 60, 100}, {4, 0x90, 60, 90}, {6, 0x80, 60, 0}, {9, 0x80, 60, 0}},
         {"@0 on 60 100 +0", "@4 on 60 90 +4", "@9 off 60"},
         false},
        {"note off and next note on at one offset, on queued first",
         {{0, 0x90, 60, 100}, {5, 0x90, 60, 90}, {5, 0x80, 60, 0}},
         {"@0 on 60 100 +0", "@5 off 60", "@5 on 60 90 +5"},
         true},
        {"note off and next note on at one offset, off queued first",
         {{0, 0x90, 60, 100}, {5, 0x80, 60, 0}, {5, 0x90, 60, 90}},
         {"@0 on 60 100 +0", "@5 off 60", "@5 on 60 90 +5"},
         true},
        {"a note on and off at one offset on a silent key plays and ends",
         {{3, 0x90, 60, 100}, {3, 0x80, 60, 0}},
         {"@3 on 60 100 +3", "@3 off 60"},
         false},
        {"velocity 0 releases; strays and any channel",
         {{0, 0x90, 60, 100},
          {2, 0x80, 61, 0},
          {3, 0x90, 60, 0},
          {4, 0x80, 60, 64},
          {5, 0x9F, 60, 70}},
         {"@0 on 60 100 +0", "@3 off 60", "@5 on 60 70 +5"},
         true},
    };
    // Only note listeners are registered, because every case sends notes only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiReceiver fresh;
        Recorder caseRecorder;
        caseRecorder.receiver = &fresh;
        fresh.AddNoteOnListener(&caseRecorder, &Recorder::NoteOn);
        fresh.AddNoteOffListener(&caseRecorder, &Recorder::NoteOff);
        // In the last case, the stray note off for key 61 and the second note off for key 60 each
        // find a count of 0 and are dropped; the velocity-0 note on releases key 60, and the note
        // on with status 0x9F, on another channel, plays it again.
        for (const auto& e : c.events)
            fresh.Receive(IMidiEvent{e[0], static_cast<uint8_t>(e[1]), static_cast<uint8_t>(e[2]),
                                     static_cast<uint8_t>(e[3])});
        // Sixteen samples cover every offset used, the largest being 9.
        for (int i = 0; i < 16; ++i)
            fresh.AdvanceOneSample();
        fresh.Flush(16);
        EXPECT_EQ(caseRecorder.log, c.expected);
        // The key is still held only when a note on was left without a matching note off.
        EXPECT_EQ(fresh.IsKeyHeld(60), c.heldAfter);
    }
}

TEST_F(MidiReceiverTest, ClearKeysForgetsHeldNotes)
{
    Send(0, 0x90, 60, 100);
    Send(1, 0x90, 60, 100);
    RenderBlock(8);
    // Without this the count of key 60 would go from 2 to 3 with the next note on, and the single
    // note off below would leave the key held and send no note off.
    receiver.ClearKeys();
    EXPECT_FALSE(receiver.IsKeyHeld(60));
    Send(0, 0x90, 60, 100);
    Send(2, 0x80, 60, 0); // one note off now ends the key
    RenderBlock(8);
    EXPECT_EQ(recorder.log.back(), "@2 off 60");
}

TEST_F(MidiReceiverTest, PitchBendScaling)
{
    // Bend is (data1 + 128 * data2 - 8192) / 8192. The bytes 0 and 0 give -1; 0 and 0x40 give
    // 8192, so 0; 0x7F and 0x7F give 16383, so 8191/8192; 1 and 0 give -8191/8192.
    Send(0, 0xE0, 0x00, 0x00);
    Send(0, 0xE0, 0x00, 0x40);
    Send(0, 0xE0, 0x7F, 0x7F);
    Send(0, 0xE0, 0x01, 0x00);
    RenderBlock(1);
    ASSERT_EQ(recorder.bends.size(), 4u);
    // Each of these quotients is exact in a double, so the test can compare with plain equality.
    EXPECT_EQ(recorder.bends[0], -1.0);
    EXPECT_EQ(recorder.bends[1], 0.0);
    EXPECT_EQ(recorder.bends[2], 8191.0 / 8192.0);
    EXPECT_EQ(recorder.bends[3], -8191.0 / 8192.0);
    EXPECT_FALSE(receiver.IsKeyHeld(0)); // no key is read from a bend
}

TEST_F(MidiReceiverTest, IntakeKeepsOnlyNotesControllersAndBendsWithSevenBitData)
{
    struct Case {
        uint8_t status, d1, d2;
        bool kept;
    };
    // The kept rows are note off, note on, control change and pitch bend on several channels, with
    // both data bytes below 128. Every other row has another status or a data byte of 128 or more.
    const Case cases[] = {
        {0x80, 60, 0, true},     {0x9A, 60, 1, true},    {0xB5, 7, 100, true},
        {0xEF, 0, 64, true},     {0xA0, 60, 10, false},  {0xC0, 5, 0, false},
        {0xD0, 90, 0, false},    {0xF8, 0, 0, false},    {0x00, 60, 100, false},
        {0x90, 128, 100, false}, {0x90, 60, 200, false}, {0xE0, 0, 255, false},
        {0x80, 255, 0, false},
    };
    int kept = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Send(0, c.status, c.d1, c.d2), c.kept) << std::hex << int(c.status);
        kept += c.kept;
    }
    // Nothing has been delivered yet, so the queue holds exactly the kept messages.
    EXPECT_EQ(receiver.Queue().ToDo(), kept);
}

TEST_F(MidiReceiverTest, ListenerSetsHoldNoDuplicatesAndCallEveryMember)
{
    Recorder second;
    second.receiver = &receiver;
    receiver.AddNoteOnListener(&recorder, &Recorder::NoteOn); // duplicate pair: ignored
    receiver.AddNoteOnListener(&second, &Recorder::NoteOn);
    Send(0, 0x90, 40, 50);
    RenderBlock(1);
    // The second Add of the same pair did not double the line, and the second recorder was called
    // as well.
    EXPECT_EQ(recorder.log, (Log{"@0 on 40 50 +0"}));
    EXPECT_EQ(second.log, (Log{"@0 on 40 50 +0"}));
}

TEST_F(MidiReceiverTest, AFullQueueDropsTheNewestUnlessItIsDueEarlier)
{
    // Filling every slot with control changes at offset 1 leaves the queue full with nothing due
    // later than offset 1.
    const int room = receiver.Queue().Capacity();
    for (int i = 0; i < room; ++i)
        ASSERT_TRUE(Send(1, 0xB0, 1, 0));
    // A note on at offset 1 is due no earlier than anything queued, so the full queue refuses it.
    EXPECT_FALSE(Send(1, 0x90, 61, 100));
    EXPECT_TRUE(Send(0, 0x90, 60, 100)); // one control change at offset 1 gives way
    // The earlier note on took the place of one control change, so the count stays at capacity.
    EXPECT_EQ(receiver.Queue().ToDo(), room);
    // Two samples reach offsets 0 and 1, so everything queued is delivered.
    RenderBlock(2);
    EXPECT_TRUE(receiver.Queue().Empty());
    EXPECT_TRUE(receiver.IsKeyHeld(60));
    EXPECT_FALSE(receiver.IsKeyHeld(61));
}
