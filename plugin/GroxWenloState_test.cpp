#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/distortion/TransferCurve.h"
#include "plugin/testing/InstrumentPair.h"
#include "plugin/testing/InstrumentRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using gw_test::SetReal;
using gw_test::Value;

namespace {

IStateChunk StateOf(GroxWenlo& plug)
{
    IStateChunk chunk;
    EXPECT_TRUE(plug.WriteStateChunk(chunk));
    return chunk;
}

std::vector<double> CurveOf(const GroxWenlo& plug, int stage)
{
    const Vorelan::TransferCurve* curve = plug.Stage(stage).distortion.CurrentCurve();
    return std::vector<double>(curve->base.data, curve->base.data + curve->count);
}

double DoubleAt(const IStateChunk& chunk, int pos)
{
    double v = 0.0;
    std::memcpy(&v, chunk.Data() + pos, sizeof v);
    return v;
}

void PutDoubleAt(IStateChunk& chunk, int pos, double v)
{
    std::memcpy(chunk.Data() + pos, &v, sizeof v);
}

using GroxWenloState = gw_test::InstrumentPair;

TEST_F(GroxWenloState, ChunkLayoutOfProgramZeroByteByByte)
{
    const IStateChunk chunk = StateOf(*source);
    ASSERT_EQ(chunk.Size(), 5372);
    const uint8_t count[4] = {0x9F, 0x02, 0x00, 0x00}; // 671, little-endian
    EXPECT_EQ(std::memcmp(chunk.Data(), count, 4), 0);
    const std::vector<double> curve = CurveOf(*source, 0);
    ASSERT_EQ(curve.size(), 512u);
    for (int i = 0; i < 512; ++i) {
        uint8_t expected[8];
        std::memcpy(expected, &curve[static_cast<size_t>(i)], 8); // the host is little-endian
        ASSERT_EQ(std::memcmp(chunk.Data() + 4 + 8 * i, expected, 8), 0) << "point " << i;
    }
    for (int id = 0; id < 159; ++id)
        ASSERT_EQ(DoubleAt(chunk, 4100 + 8 * id), Value(*source, id)) << "id " << id;
    // Id 80 is stored as its real value, which may exceed 1.
    SetReal(*source, ParamId::kBassLayerAmount, 1.259);
    EXPECT_EQ(DoubleAt(StateOf(*source), 4100 + 8 * 80), 1.259);
}

TEST_F(GroxWenloState, EveryFactoryPresetSurvivesSaveLoadAndCompare)
{
    for (int k = 0; k < 128; ++k) {
        SCOPED_TRACE(source->GetPresetName(k));
        ASSERT_TRUE(source->RecallPreset(k));
        const IStateChunk saved = StateOf(*source);
        ASSERT_EQ(saved.Size(), 5372);
        EXPECT_TRUE(source->CompareStateChunk(saved, 0));
        ASSERT_EQ(target->ReadStateChunk(saved, 0), 5372);
        EXPECT_TRUE(target->CompareStateChunk(saved, 0));
        const IStateChunk again = StateOf(*target);
        ASSERT_TRUE(again == saved);
        EXPECT_EQ(CurveOf(*target, 1), CurveOf(*source, 0));
        EXPECT_EQ(std::memcmp(target->CurrentProgram().data(), source->CurrentProgram().data(),
                              sizeof(Vorelan::ProgramValues)),
                  0);
    }
    // A different state does not compare equal.
    ASSERT_TRUE(source->RecallPreset(3));
    EXPECT_FALSE(target->CompareStateChunk(StateOf(*source), 0));
}

// A curve drawn over the table of one distortion type comes back in both stages, also into an
// instrument whose current type differs: the stored curve replaces the table the load selects.
TEST_F(GroxWenloState, DrawnCurveSurvivesARoundTrip)
{
    SetReal(*source, ParamId::kDistortionType, 7.0 / 41.0);
    SetReal(*target, ParamId::kDistortionType, 2.0 / 41.0);
    std::vector<double> drawn(512);
    for (int i = 0; i < 512; ++i)
        drawn[static_cast<size_t>(i)] = 0.9 * std::sin(0.05 * i);
    {
        std::lock_guard guard(source->GetInstanceLock());
        for (int stage = 0; stage < 2; ++stage)
            std::copy(drawn.begin(), drawn.end(),
                      source->Stage(stage).distortion.CurrentCurve()->base.data);
    }
    const IStateChunk saved = StateOf(*source);
    ASSERT_EQ(target->ReadStateChunk(saved, 0), 5372);
    EXPECT_EQ(target->Stage(0).distortion.typeId, 7);
    EXPECT_EQ(CurveOf(*target, 0), drawn);
    EXPECT_EQ(CurveOf(*target, 1), drawn);
    EXPECT_TRUE(StateOf(*target) == saved);
    // The drawn curve sounds: the stage's lookups read it from the next block on.
    target->Reset(44100.0, 256);
    SetReal(*target, ParamId::kDistortion, 0.5);
    gw_test::HostDriver host(*target, 256);
    host.Render(256);
    const Vorelan::TransferCurve* heard = target->Stage(1).distortion.CurrentCurve();
    EXPECT_EQ(std::memcmp(heard->active.data, drawn.data(), 512 * sizeof(double)), 0);
}

struct BadChunk {
    const char* what;
    std::function<void(IStateChunk&)> spoil;
    int pos;
};

// A refused chunk changes nothing: the state written afterwards is the state written before.
TEST_F(GroxWenloState, RefusedChunksLeaveTheStateUntouched)
{
    ASSERT_TRUE(source->RecallPreset(40));
    const IStateChunk good = StateOf(*source);
    ASSERT_TRUE(target->RecallPreset(7));
    std::vector<double> drawn(512, -0.25);
    {
        std::lock_guard guard(target->GetInstanceLock());
        for (int stage = 0; stage < 2; ++stage)
            std::copy(drawn.begin(), drawn.end(),
                      target->Stage(stage).distortion.CurrentCurve()->base.data);
    }
    const IStateChunk before = StateOf(*target);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const BadChunk cases[] = {
        {"one byte short", [](IStateChunk& c) { c.Resize(5371); }, 0},
        {"only the count", [](IStateChunk& c) { c.Resize(4); }, 0},
        {"empty", [](IStateChunk& c) { c.Resize(0); }, 0},
        {"count 670", [](IStateChunk& c) { c.Data()[0] = 0x9E; }, 0},
        {"count 0", [](IStateChunk& c) { std::memset(c.Data(), 0, 4); }, 0},
        {"NaN curve point", [nan](IStateChunk& c) { PutDoubleAt(c, 4 + 8 * 100, nan); }, 0},
        {"NaN parameter", [nan](IStateChunk& c) { PutDoubleAt(c, 4100 + 8 * 137, nan); }, 0},
        {"infinite parameter", [inf](IStateChunk& c) { PutDoubleAt(c, 4100 + 8 * 3, inf); }, 0},
        {"infinite last parameter", [inf](IStateChunk& c) { PutDoubleAt(c, 4100 + 8 * 158, -inf); },
         0},
        {"negative position", [](IStateChunk&) {}, -1},
        {"position past the end", [](IStateChunk&) {}, 5372},
        {"position one in", [](IStateChunk&) {}, 1},
    };
    for (const BadChunk& bad : cases) {
        SCOPED_TRACE(bad.what);
        IStateChunk chunk = good;
        bad.spoil(chunk);
        EXPECT_EQ(target->ReadStateChunk(chunk, bad.pos), -1);
        EXPECT_TRUE(StateOf(*target) == before);
        EXPECT_EQ(CurveOf(*target, 1), drawn);
    }
    // The unspoilt chunk loads.
    EXPECT_EQ(target->ReadStateChunk(good, 0), 5372);
    EXPECT_TRUE(StateOf(*target) == good);
}

// Loading a state whose LFOs are not linked into an instrument whose LFO 1 is linked keeps the
// loaded rates: the loaded links are in place before the rates are applied.
TEST_F(GroxWenloState, LoadAfterLinkedLfosKeepsTheLoadedRates)
{
    const double rates[3] = {0.1, 0.3, 0.5};
    for (int k = 0; k < 3; ++k) {
        SetReal(*source, 15 + 21 * k, 0.0); // no tempo sync
        SetReal(*source, 14 + 21 * k, 0.0); // no link
        SetReal(*source, 13 + 21 * k, rates[k]);
    }
    const IStateChunk unlinked = StateOf(*source);

    for (int k = 0; k < 3; ++k)
        SetReal(*target, 15 + 21 * k, 0.0);
    SetReal(*target, ParamId::kOsc1LfoLinkAll, 1.0);
    SetReal(*target, ParamId::kOscModFrequency1, 0.9);
    ASSERT_EQ(Value(*target, ParamId::kOscModFrequency3), 0.9);

    ASSERT_EQ(target->ReadStateChunk(unlinked, 0), 5372);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Value(*target, 13 + 21 * k), rates[k]);
        EXPECT_EQ(target->Voices().Voice(0).lfo[k].ratio, rates[k]);
    }
    EXPECT_EQ(Value(*target, ParamId::kOsc1LfoLinkAll), 0.0);
    EXPECT_TRUE(StateOf(*target) == unlinked);

    // The same through a preset recall: program 0 unlinked after a linked program.
    SetReal(*target, ParamId::kOsc1LfoLinkAll, 1.0);
    SetReal(*target, ParamId::kOsc2LfoTempoSync, 0.0);
    SetReal(*target, ParamId::kOscModFrequency1, 0.9);
    ASSERT_TRUE(target->RecallPreset(0));
    ASSERT_TRUE(source->RecallPreset(0));
    EXPECT_TRUE(StateOf(*target) == StateOf(*source));
}

// Two states one after the other in one chunk (as a bank holds them), behind a header, read in
// turn from the positions the reader returns.
TEST_F(GroxWenloState, TwoStatesInOneChunkReadInTurn)
{
    IStateChunk bank;
    bank.PutInt32(0x43636E4B); // a header the reader is given the position after
    ASSERT_TRUE(source->RecallPreset(20));
    const IStateChunk first = StateOf(*source);
    bank.PutChunk(first);
    ASSERT_TRUE(source->RecallPreset(90));
    const IStateChunk second = StateOf(*source);
    bank.PutChunk(second);

    const int next = target->ReadStateChunk(bank, 4);
    ASSERT_EQ(next, 4 + 5372);
    EXPECT_TRUE(StateOf(*target) == first);
    EXPECT_TRUE(target->CompareStateChunk(bank, 4));
    EXPECT_EQ(target->ReadStateChunk(bank, next), next + 5372);
    EXPECT_TRUE(StateOf(*target) == second);
    EXPECT_TRUE(target->CompareStateChunk(bank, next));
    EXPECT_FALSE(target->CompareStateChunk(bank, next + 1));
}

} // namespace
