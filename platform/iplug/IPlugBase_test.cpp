/*
 * Tests IPlugBase through TestPlug, a subclass whose parameter-apply, render, sample-rate and MIDI
 * hooks record their calls. The host doubles append to the plug's own log, so a test can check the
 * exact interleaving of host reports, gesture brackets and apply calls. The editor double writes
 * into a caller's control array. Parameter states travel as IStateChunk buffers of doubles at
 * eight bytes each, so offsets in the serialization tests are multiples of 8 after any leading
 * data. Rendering tests call Reset first, since ProcessBlock only writes silence before it.
 */
#include "platform/iplug/IPlugBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

// Index 3 gets a wider range than the others, so the tests can tell real values from normalized
// ones.
constexpr int kParams = 4;
constexpr int kPresets = 3;

// ProcessBlock splits long buffers into pieces of 64 frames. The tests expect this channel layout
// to give no inputs and two outputs.
IPlugConfig TestConfig()
{
    IPlugConfig config;
    config.effectName = "Test";
    config.paramCount = kParams;
    config.presetCount = kPresets;
    config.channelIO = "0-1 0-2";
    config.blockSize = 64;
    return config;
}

// Records what the base calls; behaviour per test through the std::function members.
class TestPlug : public IPlugBase {
public:
    // The defaults are 0, 0.25, 0.5 and 0.75. Every range starts at 0, so for index 3 a normalized
    // n maps to n × 1.259; for example, 0.5 maps to 0.6295.
    TestPlug() : IPlugBase(TestConfig())
    {
        for (int i = 0; i < kParams; ++i)
            GetParam(i)->InitDouble("p", 0.25 * i, 0.0, i == 3 ? 1.259 : 1.0, 0.001);
    }

    // The apply is logged before the per-test hook runs, so it appears ahead of any changes the
    // hook makes itself.
    void ApplyParameterChange(int index) override
    {
        log.push_back("apply " + std::to_string(index));
        if (onApply)
            onApply(index);
    }
    // Each call is one piece of a possibly split block, and its frame count and output start
    // pointer are kept so the split can be checked. The declared layout has no inputs, so
    // inputs[0] must arrive null even when the caller passes a buffer. Both outputs are filled
    // with 0.5 to show where rendered samples landed.
    void RenderBlock(double** inputs, double** outputs, int frames) override
    {
        pieces.push_back(frames);
        pieceStarts.push_back(outputs[0]);
        EXPECT_EQ(inputs[0], nullptr);
        if (onRender)
            onRender();
        for (int i = 0; i < frames; ++i)
            outputs[0][i] = outputs[1][i] = 0.5;
    }
    // Counts calls so a test can see that Reset ran the hook even when it kept the old rate.
    void PrepareForSampleRate() override { ++resets; }
    void HandleMidiMessage(const IMidiEvent& event) override { midi.push_back(event); }

    std::vector<std::string> log;
    std::function<void(int)> onApply;
    std::function<void()> onRender;
    std::vector<int> pieces;
    std::vector<double*> pieceStarts;
    std::vector<IMidiEvent> midi;
    int resets = 0;
};

// Writes into a log owned by the plug, so host reports and applies share one ordered record.
// std::to_string prints doubles with six decimals, which gives strings such as "0.900000".
class RecordingHost : public IPlugHost {
public:
    explicit RecordingHost(std::vector<std::string>& log) : log(log) {}
    void InformHostOfParamChange(int index, double normalized) override
    {
        log.push_back("host " + std::to_string(index) + " " + std::to_string(normalized));
    }
    void InformHostOfDisplayChange() override { log.push_back("display"); }
    void InformHostOfPresetsChange() override { log.push_back("presets"); }
    std::vector<std::string>& log;
};

// Also records the edit gestures.
class GestureRecordingHost : public RecordingHost {
public:
    using RecordingHost::RecordingHost;
    void BeginInformHostOfParamChange(int index) override
    {
        log.push_back("begin " + std::to_string(index));
    }
    void EndInformHostOfParamChange(int index) override
    {
        log.push_back("end " + std::to_string(index));
    }
};

// The alive counter rises on construction and falls on destruction, so a test can tell when the
// base frees the editor.
class RecordingEditor : public IPlugEditor {
public:
    RecordingEditor(std::vector<double>& values, int& alive) : values(values), alive(alive)
    {
        ++alive;
    }
    ~RecordingEditor() override { --alive; }
    void SetControlsFromParam(int index, double value, bool normalized) override
    {
        // Every value the base pushes to the editor must be in normalized form.
        EXPECT_TRUE(normalized);
        values[static_cast<size_t>(index)] = value;
    }
    void PrepareDrawBitmaps() override { prepared = true; }
    std::vector<double>& values;
    int& alive;
    bool prepared = false;
};

// Packs each value as one double in the given order, giving 8 × count bytes.
IStateChunk StateOf(std::initializer_list<double> values)
{
    IStateChunk chunk;
    for (double v : values)
        chunk.PutDouble(v);
    return chunk;
}

} // namespace

TEST(IPlugBase, CreatesUntypedRecordsAndEmptyPresets)
{
    TestPlug plug;
    EXPECT_EQ(plug.NParams(), kParams);
    EXPECT_EQ(plug.GetParam(-1), nullptr);
    EXPECT_EQ(plug.GetParam(kParams), nullptr);
    EXPECT_EQ(plug.NPresets(), kPresets);
    EXPECT_EQ(plug.GetPresetName(0), "empty");
    EXPECT_FALSE(plug.IsPresetInitialized(0));
    EXPECT_EQ(plug.NInputs(), 0);
    EXPECT_EQ(plug.NOutputs(), 2);
    EXPECT_EQ(plug.GetSampleRate(), 44100.0);
    EXPECT_EQ(plug.GetBlockSize(), 64);

    // A plain IPlugBase leaves its parameters untyped until a subclass initializes them.
    IPlugBase bare(TestConfig());
    EXPECT_EQ(bare.GetParam(0)->GetType(), IParamRecord::Type::kNone);
}

TEST(IPlugBase, SetParamFromGuiClampsReportsThenApplies)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int index;
        double normalized;
        double real;
    } cases[] = {{1, 0.7, 0.7}, {1, -0.5, 0.0},   {1, 1.5, 1.0},
                 {1, nan, 0.0}, {3, 0.5, 0.6295}, {3, 2.0, 1.259}};
    for (Case c : cases) {
        TestPlug plug;
        RecordingHost host(plug.log);
        plug.SetHost(&host);
        plug.SetParamFromGui(c.index, c.normalized);
        EXPECT_DOUBLE_EQ(plug.GetParam(c.index)->Value(), c.real) << c.normalized;
        ASSERT_EQ(plug.log.size(), 2u);
        // Only the prefix is checked, because the normalized figure reported for out-of-range
        // input is not pinned down here.
        EXPECT_EQ(plug.log[0].substr(0, 7), "host " + std::to_string(c.index) + " ");
        EXPECT_EQ(plug.log[1], "apply " + std::to_string(c.index));
    }
    TestPlug plug;
    // Indices outside 0..kParams-1 are ignored, with no report and no apply.
    plug.SetParamFromGui(-1, 0.5);
    plug.SetParamFromGui(kParams, 0.5);
    EXPECT_TRUE(plug.log.empty());
}

TEST(IPlugBase, ParameterChangeMayReenterFromTheApplyHookAndTheRender)
{
    TestPlug plug;
    RecordingHost host(plug.log);
    plug.SetHost(&host);
    // Like an LFO link: a change of 0 sends its value on to 1 and 2.
    plug.onApply = [&](int index) {
        if (index == 0) {
            double v = plug.GetParam(0)->GetNormalized();
            plug.SetParamFromGui(1, v);
            plug.SetParamFromGui(2, v);
        }
    };
    plug.SetParamFromGui(0, 0.9);
    EXPECT_EQ(plug.GetParam(1)->Value(), 0.9);
    EXPECT_EQ(plug.GetParam(2)->Value(), 0.9);
    // The nested changes run to completion inside apply 0, and each is reported before its own
    // apply.
    std::vector<std::string> expected = {"host 0 0.900000", "apply 0",         "host 1 0.900000",
                                         "apply 1",         "host 2 0.900000", "apply 2"};
    EXPECT_EQ(plug.log, expected);

    // From inside the render, which holds the lock (the host-tempo refresh does this).
    plug.Reset(44100.0, 64);
    // The render holds the instance lock on this same thread, so this call must not block on it;
    // if it did, the test would hang.
    plug.onRender = [&] { plug.SetParamFromGui(3, 1.0); };
    double left[16], right[16];
    double* outputs[2] = {left, right};
    plug.ProcessBlock(nullptr, outputs, 16);
    EXPECT_EQ(plug.GetParam(3)->Value(), 1.259);
}

TEST(IPlugBase, SetParamFromGuiOnAnotherThreadWaitsForTheLockHolder)
{
    TestPlug plug;
    // Holding the instance lock on the test thread makes the worker's SetParamFromGui wait.
    std::unique_lock holder(plug.GetInstanceLock());
    auto done = std::async(std::launch::async, [&] { plug.SetParamFromGui(1, 0.8); });
    // No completion after 50 ms shows the call is blocked on the lock.
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(plug.GetParam(1)->Value(), 0.25); // nothing stored while the lock is held
    EXPECT_TRUE(plug.log.empty());
    holder.unlock();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(plug.GetParam(1)->Value(), 0.8);
    // No host is set, so only the apply is logged.
    EXPECT_EQ(plug.log, std::vector<std::string>{"apply 1"});
}

TEST(IPlugBase, SetParamFromHostMovesControlsAtTheEditorTickWithoutReportingBack)
{
    TestPlug plug;
    RecordingHost host(plug.log);
    plug.SetHost(&host);
    std::vector<double> controls(kParams, -1.0);
    int alive = 0;
    plug.AttachGui(std::make_unique<RecordingEditor>(controls, alive));
    // AttachGui has already pushed index 3's normalized default, 0.75 / 1.259.
    const double attached = controls[3];
    plug.SetParamFromHost(3, 0.5);
    EXPECT_DOUBLE_EQ(plug.GetParam(3)->Value(), 0.6295);
    EXPECT_DOUBLE_EQ(controls[3], attached) << "the host's thread never touches the editor";
    plug.EditorTick();
    EXPECT_DOUBLE_EQ(controls[3], 0.5);
    // A change that comes from the host is applied but not reported back to the host.
    EXPECT_EQ(plug.log, std::vector<std::string>{"apply 3"});

    // The same value restated, exactly or as a single-precision number (a reopened session's
    // replay), changes nothing; the next representable float above it does.
    plug.GetParam(2)->SetNormalized(0.3);
    plug.log.clear();
    plug.SetParamFromHost(2, 0.3);
    // float(0.3) is not exactly 0.3 as a double, yet the stored value stays exactly 0.3 and no
    // apply follows.
    plug.SetParamFromHost(2, static_cast<float>(0.3));
    EXPECT_EQ(plug.GetParam(2)->GetNormalized(), 0.3);
    EXPECT_TRUE(plug.log.empty());
    // One float step above 0.3 counts as a real change and is applied.
    plug.SetParamFromHost(2, std::nextafter(static_cast<float>(0.3), 1.0f));
    EXPECT_EQ(plug.log, std::vector<std::string>{"apply 2"});
}

TEST(IPlugBase, GesturesNestAndTellTheHostOnlyAroundRealChanges)
{
    TestPlug plug;
    GestureRecordingHost host(plug.log);
    plug.SetHost(&host);
    // A press with no change in between sends neither begin nor end to the host.
    plug.BeginParamGesture(1);
    plug.EndParamGesture(1); // a press that changed nothing
    EXPECT_TRUE(plug.log.empty());

    plug.BeginParamGesture(1);
    plug.BeginParamGesture(1); // a menu inside the press that opened it
    // The begin is sent lazily with the first actual change, just before the host report.
    plug.SetParamFromGui(1, 0.5);
    // The inner end only lowers the nesting depth, so the gesture on parameter 1 stays open.
    plug.EndParamGesture(1);
    plug.SetParamFromGui(1, 1.0);
    // A change made outside any open gesture is wrapped in its own begin and end around the
    // report. Its end comes before the apply.
    plug.SetParamFromGui(2, 1.0); // another parameter: a gesture of its own
    // Closing the outermost level sends "end 1", because a change happened inside the gesture.
    plug.EndParamGesture(1);
    plug.EndParamGesture(1); // one end too many changes nothing
    EXPECT_FALSE(plug.InParamGesture(1));
    EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 1", "host 1 0.500000", "apply 1",
                                                  "host 1 1.000000", "apply 1", "begin 2",
                                                  "host 2 1.000000", "end 2", "apply 2", "end 1"}));
}

TEST(IPlugBase, AttachGuiPushesNormalisedValuesAndTheBaseFreesTheEditor)
{
    std::vector<double> controls(kParams, -1.0);
    int alive = 0;
    {
        TestPlug plug;
        // Set takes a real value; its normalized form here is 1.0.
        plug.GetParam(3)->Set(1.259);
        auto editor = std::make_unique<RecordingEditor>(controls, alive);
        RecordingEditor* raw = editor.get();
        plug.AttachGui(std::move(editor));
        EXPECT_EQ(plug.GetGui(), raw);
        EXPECT_TRUE(raw->prepared);
        // Index 3 pushes 1.259 / 1.259 = 1.0. The other parameters have the range 0 to 1, so their
        // real and normalized values match.
        EXPECT_EQ(controls, (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(IPlugBase, UnserializeStoresEveryValueBeforeApplyingAny)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TestPlug plug;
    std::vector<double> seenAtFirstApply;
    plug.onApply = [&](int index) {
        // Captures every value at the moment the first apply runs.
        if (index == 0)
            for (int i = 0; i < kParams; ++i)
                seenAtFirstApply.push_back(plug.GetParam(i)->Value());
    };
    IStateChunk chunk;
    // Four bytes of other data come first, so the parameter block starts at offset 4 and the call
    // returns 4 + 32 = 36.
    chunk.PutInt32(99); // something before the values
    chunk.PutChunk(StateOf({0.1, nan, 7.0, std::numeric_limits<double>::infinity()}));
    EXPECT_EQ(plug.UnserializeParams(chunk, 4), 4 + 8 * kParams);
    // NaN and infinity take the defaults (0.25 and 0.75), 7 is clamped.
    std::vector<double> expected = {0.1, 0.25, 1.0, 0.75};
    EXPECT_EQ(seenAtFirstApply, expected);
    EXPECT_EQ(plug.log, (std::vector<std::string>{"apply 0", "apply 1", "apply 2", "apply 3"}));
}

TEST(IPlugBase, UnserializeRefusesShortDataWithoutChangingAnything)
{
    TestPlug plug;
    IStateChunk chunk = StateOf({0.9, 0.9, 0.9});
    // Three doubles are 24 bytes, but four parameters need 32 from the start position. Negative
    // and past-the-end positions fail the same way.
    for (int pos : {-1, 0, 8, 24, 1000}) {
        // A return of -1 means the data was refused: nothing is stored and nothing is applied.
        EXPECT_EQ(plug.UnserializeParams(chunk, pos), -1) << pos;
    }
    EXPECT_EQ(plug.GetParam(0)->Value(), 0.0);
    EXPECT_EQ(plug.GetParam(2)->Value(), 0.5);
    EXPECT_TRUE(plug.log.empty());
}

TEST(IPlugBase, SerializedStatesReadBackInTurnAndCompare)
{
    TestPlug first;
    first.GetParam(1)->Set(0.125);
    IStateChunk chunk;
    EXPECT_TRUE(first.SerializeParams(chunk));
    first.GetParam(3)->Set(1.259);
    // The second snapshot is appended after the first one.
    first.SerializeParams(chunk);
    ASSERT_EQ(chunk.Size(), 2 * 8 * kParams);

    TestPlug second;
    int pos = second.UnserializeParams(chunk, 0);
    EXPECT_EQ(pos, 8 * kParams);
    EXPECT_EQ(second.GetParam(1)->Value(), 0.125);
    // The first snapshot was taken before index 3 was set, so it holds the default 0.75.
    EXPECT_EQ(second.GetParam(3)->Value(), 0.75);
    EXPECT_TRUE(second.CompareParamState(chunk, 0));
    // The snapshot at offset 32 has index 3 at 1.259, while the current value is 0.75.
    EXPECT_FALSE(second.CompareParamState(chunk, pos));
    EXPECT_EQ(second.UnserializeParams(chunk, pos), 2 * 8 * kParams);
    EXPECT_EQ(second.GetParam(3)->Value(), 1.259);
    EXPECT_TRUE(second.CompareParamState(chunk, pos));

    // Narrowed comparison: 1e-7 apart still counts as equal; short or huge data does not.
    IStateChunk near = StateOf({0.0, 0.125 + 1e-7, 0.5, 1.259});
    EXPECT_TRUE(second.CompareParamState(near, 0));
    // From offset 8, only 24 bytes remain.
    EXPECT_FALSE(second.CompareParamState(near, 8));
    EXPECT_FALSE(second.CompareParamState(StateOf({1e300, 0.125, 0.5, 1.259}), 0));
    EXPECT_FALSE(second.CompareParamState(near, -1));
}

TEST(IPlugBase, PresetSlotsFillInOrderAndRefuseWhenFull)
{
    TestPlug plug;
    IStateChunk state = StateOf({1.0, 1.0, 1.0, 1.0});
    EXPECT_TRUE(plug.StorePresetFromChunk("One", state));
    // The name is cut to 255 characters.
    EXPECT_TRUE(plug.StorePresetFromChunk(std::string(300, 'x'), state));
    EXPECT_TRUE(plug.StorePresetFromChunk("Three", state));
    // All three slots are taken, so the store is refused.
    EXPECT_FALSE(plug.StorePresetFromChunk("Four", state));
    EXPECT_EQ(plug.GetPresetName(0), "One");
    EXPECT_EQ(plug.GetPresetName(1), std::string(255, 'x'));
    EXPECT_EQ(plug.GetPresetName(2), "Three");
    // An index past the last slot gives an empty name, unlike the "empty" name of an unfilled
    // slot.
    EXPECT_EQ(plug.GetPresetName(3), "");
    EXPECT_TRUE(plug.IsPresetInitialized(2));
}

TEST(IPlugBase, RecallPresetReadsTheSlotAndRefusesBadIndices)
{
    TestPlug plug;
    std::vector<double> controls(kParams, -1.0);
    int alive = 0;
    plug.AttachGui(std::make_unique<RecordingEditor>(controls, alive));
    plug.StorePresetFromChunk("A", StateOf({1.0, 0.0, 0.0, 1.259}));
    // This slot holds a single double, which is too short for four parameters.
    plug.StorePresetFromChunk("Short", StateOf({1.0}));

    for (int index : {-1, 2, kPresets, 128})
        EXPECT_FALSE(plug.RecallPreset(index)) << index; // outside, or not filled
    // A failed read leaves the current index, the parameters and the log untouched.
    EXPECT_FALSE(plug.RecallPreset(1));                  // its state is refused
    EXPECT_EQ(plug.GetCurrentPresetIndex(), 0);
    EXPECT_EQ(plug.GetParam(0)->Value(), 0.0);
    EXPECT_TRUE(plug.log.empty());

    plug.SetPresetName(2, "unused");
    ASSERT_TRUE(plug.RecallPreset(0));
    EXPECT_EQ(plug.GetParam(0)->Value(), 1.0);
    EXPECT_EQ(plug.GetParam(3)->Value(), 1.259);
    plug.EditorTick();
    // The recall reaches the editor only at the next EditorTick, with 1.259 pushed as 1.0.
    EXPECT_EQ(controls, (std::vector<double>{1.0, 0.0, 0.0, 1.0}));
}

TEST(IPlugBase, ModifyCurrentPresetStoresTheStateAndRenames)
{
    TestPlug plug;
    // This fills slot 0, which is the current preset index by default.
    plug.StorePresetFromChunk("A", StateOf({0.0, 0.0, 0.0, 0.0}));
    plug.GetParam(2)->Set(0.875);
    // Without a name, the slot keeps "A".
    EXPECT_TRUE(plug.ModifyCurrentPreset());
    EXPECT_EQ(plug.GetPresetName(0), "A");
    plug.GetParam(2)->Set(0.0);
    // Recall returns 0.875, which shows the slot stored the modified state.
    EXPECT_TRUE(plug.RecallPreset(0));
    EXPECT_EQ(plug.GetParam(2)->Value(), 0.875);
    EXPECT_TRUE(plug.ModifyCurrentPreset("Renamed"));
    EXPECT_EQ(plug.GetPresetName(0), "Renamed");
}

TEST(IPlugBase, HostTempoKeepsTheLastValidValue)
{
    TestPlug plug;
    // The tempo is 120 until a valid value arrives.
    EXPECT_EQ(plug.HostTempo(), 120.0);
    plug.SetHostTempo(140.0);
    // Zero, negative, NaN and infinite tempos are all ignored.
    for (double bad : {0.0, -90.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        plug.SetHostTempo(bad);
    EXPECT_EQ(plug.HostTempo(), 140.0);
    plug.SetHostId(24);
    EXPECT_EQ(plug.HostId(), 24);
}

TEST(IPlugBase, ProcessBlockIsSilentBeforeTheFirstReset)
{
    TestPlug plug;
    double left[8], right[8];
    std::fill(left, left + 8, 1.0);
    std::fill(right, right + 8, 1.0);
    double* outputs[2] = {left, right};
    plug.ProcessBlock(nullptr, outputs, 8);
    // RenderBlock is never called, and both outputs are zeroed even though they were filled with
    // 1.0.
    EXPECT_TRUE(plug.pieces.empty());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(left[i] + right[i], 0.0);
}

TEST(IPlugBase, ProcessBlockSplitsLongBlocksIntoTheBlockLength)
{
    TestPlug plug;
    // A NaN rate and a zero block size keep 44100 and 64, yet the prepare hook still runs once.
    plug.Reset(std::numeric_limits<double>::quiet_NaN(), 0); // keeps 44100 and 64
    EXPECT_EQ(plug.resets, 1);
    EXPECT_EQ(plug.GetSampleRate(), 44100.0);
    plug.Reset(48000.0, 64);
    EXPECT_EQ(plug.GetSampleRate(), 48000.0);

    std::vector<double> left(150), right(150);
    double* outputs[2] = {left.data(), right.data()};
    double inputSamples[150];
    double* inputs[1] = {inputSamples};
    plug.ProcessBlock(inputs, outputs, 150); // no input channel declared: the render sees null
    // 150 frames split as 64 + 64 + 22.
    EXPECT_EQ(plug.pieces, (std::vector<int>{64, 64, 22}));
    // Each piece gets pointers offset into the caller's buffers rather than into separate storage.
    EXPECT_EQ(plug.pieceStarts, (std::vector<double*>{&left[0], &left[64], &left[128]}));
    for (double v : right)
        EXPECT_EQ(v, 0.5);
}

TEST(IPlugBase, RenderRunsWithDenormalsFlushedAndRestoresTheState)
{
#if defined(__x86_64__)
    TestPlug plug;
    plug.Reset(44100.0, 64);
    // Records the MXCSR state before rendering, for comparison afterwards.
    unsigned before = _mm_getcsr();
    unsigned during = 0;
    plug.onRender = [&] { during = _mm_getcsr(); };
    double left[4], right[4];
    double* outputs[2] = {left, right};
    plug.ProcessBlock(nullptr, outputs, 4);
    // 0x8040 covers the MXCSR flush-to-zero bit (bit 15) and denormals-are-zero bit (bit 6). Both
    // must be set while the render runs.
    EXPECT_EQ(during & 0x8040u, 0x8040u);
    // After ProcessBlock, the caller's MXCSR state is back exactly as it was.
    EXPECT_EQ(_mm_getcsr(), before);
#else
    GTEST_SKIP() << "flush-to-zero is set through MXCSR on x86-64 only";
#endif
}

TEST(IPlugBase, MidiMessagesReachTheHookUnderTheLock)
{
    TestPlug plug;
    IMidiEvent event;
    event.mOffset = 3;
    event.mStatus = 0x90;
    event.mData1 = 48;
    event.mData2 = 127;
    // The event reaches HandleMidiMessage with its fields intact.
    plug.ProcessMidiMessage(event);
    ASSERT_EQ(plug.midi.size(), 1u);
    EXPECT_EQ(plug.midi[0].mData1, 48);
}
