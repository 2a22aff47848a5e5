// The framework's parameter state (what a host hands back from a saved session or preset) read
// into a base instance with the instrument's 159 parameter records. Input: one byte giving the
// start position ((signed byte) / 16, so -8..7), then the chunk's bytes.
//
// Holds: a refused state changes no value; an accepted one leaves every value finite and in its
// range, equal to the stored double clamped (or the default for a non-finite one), serialises
// back to exactly those bytes and compares equal to what it serialised.

#include "engine/core/ProgramValues.h"
#include "fuzz/FuzzSupport.h"
#include "platform/iplug/IPlugBase.h"
#include "plugin/ParameterTable.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

IPlugConfig InstrumentConfig()
{
    IPlugConfig config;
    config.paramCount = ParameterTable::kCount;
    config.presetCount = 4;
    config.channelIO = "0-1 0-2";
    return config;
}

struct Fixture {
    IPlugBase plug{InstrumentConfig()};
    Fixture() { ParameterTable::DeclareAll(plug, Vorelan::ProgramValues()); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void WriteSeeds(const std::filesystem::path& dir)
{
    Fixture f;
    IStateChunk defaults;
    f.plug.SerializeParams(defaults);
    const std::vector<uint8_t> bytes(defaults.Data(), defaults.Data() + defaults.Size());

    auto seed = [&](const char* name, int8_t posByte, const std::vector<uint8_t>& chunk) {
        fuzz::ByteWriter w;
        w.U8(static_cast<uint8_t>(posByte));
        w.bytes.insert(w.bytes.end(), chunk.begin(), chunk.end());
        fuzz::WriteSeed(dir, name, w.bytes);
    };
    seed("defaults", 0, bytes);
    std::vector<uint8_t> shifted(3, 0x55);
    shifted.insert(shifted.end(), bytes.begin(), bytes.end());
    seed("at-3", 3 * 16, shifted);
    seed("one-short", 0, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    seed("negative-pos", -16, bytes);

    fuzz::ByteWriter odd; // out of range, non-finite and negative zero
    const double specials[] = {-1.0,
                               2.0,
                               1e300,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -0.0,
                               0.5,
                               1.259,
                               1.3};
    for (int i = 0; i < ParameterTable::kCount; ++i)
        odd.F64(specials[i % 9]);
    seed("odd-values", 0, odd.bytes);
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
    IPlugBase& plug = Shared().plug;
    const int n = plug.NParams();
    for (int i = 0; i < n; ++i)
        plug.GetParam(i)->SetToDefault();

    fuzz::ByteReader in(data, size);
    const int pos = static_cast<int8_t>(in.U8()) / 16;
    const std::string_view rest = in.Rest();
    IStateChunk chunk;
    chunk.PutBytes(rest.data(), static_cast<int>(rest.size()));

    IStateChunk before;
    FUZZ_CHECK(plug.SerializeParams(before));
    const int end = plug.UnserializeParams(chunk, pos);
    IStateChunk after;
    FUZZ_CHECK(plug.SerializeParams(after));
    if (end < 0) {
        FUZZ_CHECK(pos < 0 || static_cast<int>(rest.size()) - pos < 8 * n);
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(pos >= 0 && end == pos + 8 * n && end <= chunk.Size());

    IStateChunk expected;
    for (int i = 0; i < n; ++i) {
        const IParamRecord& param = *plug.GetParam(i);
        double stored;
        std::memcpy(&stored, rest.data() + pos + 8 * i, sizeof stored);
        const double value = param.Value();
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(value >= param.GetMin() && value <= param.GetMax());
        expected.PutDouble(std::isfinite(stored) ? param.Clamp(stored) : param.GetDefault());
    }
    FUZZ_CHECK(after == expected);
    FUZZ_CHECK(plug.CompareParamState(after, 0));
    return 0;
}
