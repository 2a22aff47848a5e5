// The instrument's state chunk, as a host hands it back from a saved session: a 32-bit value
// count, 512 curve points and 159 parameter values. Input: one byte giving the start position
// ((signed byte) / 16, so -8..7), then the chunk's bytes.
//
// Holds: a refused chunk changes nothing (the state saved before and after is the same); an
// accepted chunk saves back to its own bytes, curve points clamped to -1..1 and values to their
// parameter's range (rates and links as their propagation leaves them); that saved state
// loads back to itself, byte for byte (a state the instrument saved is never changed by
// loading it).

#include "fuzz/GroxWenloSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct Fixture {
    std::unique_ptr<GroxWenlo> plug = fuzz::MakeInstrument();
    IStateChunk baseline; // program 0 as constructed
    Fixture() { FUZZ_CHECK(plug->WriteStateChunk(baseline)); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

std::vector<uint8_t> Bytes(const IStateChunk& chunk)
{
    return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Size());
}

// Values that loading may overwrite by rule: the LFO rates and link switches (a linked rate is
// copied to the other LFOs, a second link switch turns the first off) and the LFO and phaser
// rates under tempo sync (set from the host tempo). A state whose rates disagree with its own
// links or sync settings saves back with them agreeing.
bool IsPropagated(int id)
{
    constexpr int kPhaserRate = 127;
    for (int oscillator = 0; oscillator < 3; ++oscillator)
        if (id == 13 + 21 * oscillator || id == 14 + 21 * oscillator)
            return true;
    return id == kPhaserRate;
}

double DoubleAt(const IStateChunk& chunk, int pos)
{
    double v = 0.0;
    FUZZ_CHECK(chunk.GetDouble(v, pos) > 0);
    return v;
}

void WriteSeeds(const std::filesystem::path& dir)
{
    Fixture& f = Shared();
    auto seed = [&](const char* name, int8_t posByte, std::vector<uint8_t> chunk) {
        fuzz::ByteWriter w;
        w.U8(static_cast<uint8_t>(posByte));
        w.bytes.insert(w.bytes.end(), chunk.begin(), chunk.end());
        fuzz::WriteSeed(dir, name, w.bytes);
    };
    for (int preset : {0, 5, 40, 77, 127}) {
        FUZZ_CHECK(f.plug->RecallPreset(preset));
        IStateChunk state;
        f.plug->WriteStateChunk(state);
        seed(("preset-" + std::to_string(preset)).c_str(), 0, Bytes(state));
    }
    std::vector<uint8_t> state = Bytes(f.baseline);
    std::vector<uint8_t> shifted(2, 0xEE);
    shifted.insert(shifted.end(), state.begin(), state.end());
    seed("at-2", 2 * 16, shifted);
    seed("one-short", 0, std::vector<uint8_t>(state.begin(), state.end() - 1));
    std::vector<uint8_t> miscounted = state;
    miscounted[0] ^= 1;
    seed("miscounted", 0, miscounted);
    std::vector<uint8_t> outside = state; // curve and values beyond their ranges, a NaN last
    for (int i = 0; i < GroxWenlo::kStateValueCount; ++i) {
        const double v = i + 1 == GroxWenlo::kStateValueCount
                             ? std::numeric_limits<double>::quiet_NaN()
                             : (i % 3 == 0 ? -2.5 : 1e6 * (i % 2 ? 1 : -1));
        std::memcpy(&outside[4 + 8 * static_cast<size_t>(i)], &v, sizeof v);
    }
    seed("nan-last", 0, outside);
    const double big = 7.5;
    std::memcpy(&outside[outside.size() - 8], &big, sizeof big);
    seed("outside", 0, outside);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::WriteSeedsIfAsked(argc, argv, WriteSeeds);
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Shared();
    GroxWenlo& plug = *f.plug;
    FUZZ_CHECK(plug.ReadStateChunk(f.baseline, 0) == GroxWenlo::kStateBytes);

    fuzz::ByteReader in(data, size);
    const int pos = static_cast<int8_t>(in.U8()) / 16;
    const std::string_view rest = in.Rest();
    IStateChunk chunk;
    chunk.PutBytes(rest.data(), static_cast<int>(rest.size()));

    IStateChunk before;
    FUZZ_CHECK(plug.WriteStateChunk(before));
    const int end = plug.ReadStateChunk(chunk, pos);
    IStateChunk after;
    FUZZ_CHECK(plug.WriteStateChunk(after));
    if (end < 0) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(pos >= 0 && end == pos + GroxWenlo::kStateBytes);
    FUZZ_CHECK(after.Size() == GroxWenlo::kStateBytes);
    FUZZ_CHECK(std::memcmp(after.Data(), chunk.Data() + pos, 4) == 0);

    // Saved back: the chunk's own values, clamped.
    IStateChunk expected;
    expected.PutInt32(GroxWenlo::kStateValueCount);
    for (int i = 0; i < GroxWenlo::kCurvePoints; ++i)
        expected.PutDouble(std::clamp(DoubleAt(chunk, pos + 4 + 8 * i), -1.0, 1.0));
    for (int id = 0; id < GroxWenlo::kParamCount; ++id) {
        const double stored = DoubleAt(chunk, pos + 4 + 8 * (GroxWenlo::kCurvePoints + id));
        const double value = plug.GetParam(id)->Value();
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(value >= plug.GetParam(id)->GetMin() && value <= plug.GetParam(id)->GetMax());
        expected.PutDouble(plug.GetParam(id)->Clamp(stored));
    }
    for (int i = 0; i < GroxWenlo::kStateValueCount; ++i) {
        const int id = i - GroxWenlo::kCurvePoints;
        if (IsPropagated(id))
            continue;
        const double saved = DoubleAt(after, 4 + 8 * i);
        const double loaded = DoubleAt(expected, 4 + 8 * i);
        if (std::memcmp(&saved, &loaded, sizeof saved) != 0) {
            std::fprintf(stderr, "value %d loaded as %.17g, saved as %.17g\n", i, loaded, saved);
            FUZZ_CHECK(false);
        }
    }
    FUZZ_CHECK(plug.CompareStateChunk(after, 0));

    // The saved state loads back to itself.
    FUZZ_CHECK(plug.ReadStateChunk(after, 0) == GroxWenlo::kStateBytes);
    IStateChunk again;
    FUZZ_CHECK(plug.WriteStateChunk(again));
    for (int i = 0; i < GroxWenlo::kStateValueCount; ++i) {
        const double first = DoubleAt(after, 4 + 8 * i);
        const double second = DoubleAt(again, 4 + 8 * i);
        if (std::memcmp(&first, &second, sizeof first) != 0) {
            std::fprintf(stderr, "value %d saved as %.17g, after reloading as %.17g\n", i, first,
                         second);
            FUZZ_CHECK(false);
        }
    }
    return 0;
}
