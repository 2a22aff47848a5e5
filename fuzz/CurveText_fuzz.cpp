// Curve text from the clipboard, a program file or a curve file into the waveshaper's current
// curve. Input: one byte choosing the distortion type (byte % 42) and its shaping mode
// (byte / 42 % 3), then the text.
//
// Holds: a refused text leaves the points unchanged; an accepted one leaves every point finite;
// the text written back reads again to the same points (to its 10 decimals, exactly on a second
// round); shaping a full-scale block through the new curve gives finite samples within +-2.

#include "engine/distortion/Distortion.h"
#include "engine/distortion/DistortionDataProvider.h"
#include "engine/distortion/TransferCurve.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Vorelan;

namespace {

constexpr int kFrames = 256; // test block, frames

struct Fixture {
    DistortionDataProvider provider;
    Distortion distortion{provider};
    std::vector<std::vector<double>> original; // points of every type's curve after preparing
    StereoBuffer block{kFrames};

    Fixture()
    {
        distortion.PrepareCurves();
        distortion.SetBlockSize(kFrames);
        for (int id = 0; id < kDistortionTypeCount; ++id) {
            const TransferCurve* curve = distortion.CurveOfType(id);
            original.emplace_back(curve->base.data, curve->base.data + curve->count);
        }
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

std::vector<double> Points(const Distortion& d)
{
    const TransferCurve* curve = d.CurrentCurve();
    return std::vector<double>(curve->base.data, curve->base.data + curve->count);
}

void WriteSeeds(const std::filesystem::path& dir)
{
    DistortionDataProvider provider;
    Distortion d(provider);
    d.PrepareCurves();
    const std::string identity = d.CurveToText();
    d.SelectType(19.0 / 41.0);
    const std::string fuzzDrive = d.CurveToText();

    auto seed = [&](const char* name, uint8_t selector, std::string_view text) {
        fuzz::WriteSeed(dir, name, fuzz::ByteWriter().U8(selector).Text(text).bytes);
    };
    seed("identity", 0, identity);
    seed("type19-mode2", 19 + 2 * 42, fuzzDrive);
    seed("short", 3, "0.5,-0.5,1.0000000000");
    std::string words;  // tokens without numbers read as zeros
    std::string spaced; // white space, signs, exponents and a line end inside tokens
    for (int i = 0; i < 512; ++i) {
        words += i == 0 ? "abc" : ",abc";
        spaced += (i == 0 ? " +" : ", -") + std::to_string(i % 7) + "e-1" + (i % 50 ? "" : "\n");
    }
    seed("words", 1, words);
    seed("spaced", 42 + 5, spaced);
    seed("outside", 7, "1e308,-1e308,nan,inf,2.5," + identity);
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
    Distortion& d = f.distortion;
    fuzz::ByteReader in(data, size);
    const int selector = in.U8();
    const int typeId = selector % kDistortionTypeCount;
    d.SelectType(typeId / 41.0);
    FUZZ_CHECK(d.typeId == typeId);
    // Every input starts from the prepared curve (types 12 and 41 share one).
    std::copy(f.original[typeId].begin(), f.original[typeId].end(), d.CurrentCurve()->base.data);

    const std::vector<double> before = Points(d);
    const bool accepted = d.CurveFromText(in.Rest());
    const std::vector<double> after = Points(d);
    if (!accepted) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    for (double v : after)
        FUZZ_CHECK(std::isfinite(v));

    // Written back and read again: the points move by at most the text's rounding, and a second
    // round changes nothing at all.
    const std::string text = d.CurveToText();
    FUZZ_CHECK(d.CurveFromText(text));
    const std::vector<double> reread = Points(d);
    for (size_t i = 0; i < after.size(); ++i)
        FUZZ_CHECK(std::fabs(reread[i] - after[i]) <= 5.1e-11 + 1e-15 * std::fabs(after[i]));
    FUZZ_CHECK(d.CurveToText() == text);
    FUZZ_CHECK(d.CurveFromText(text));
    FUZZ_CHECK(Points(d) == reread);

    // Shape a full-scale sweep at full amount.
    d.mode = selector / kDistortionTypeCount % 3;
    d.amount = 1.0;
    d.bypass = false;
    for (int i = 0; i < kFrames; ++i) {
        f.block.left[i] = -1.0 + 2.0 * i / (kFrames - 1);
        f.block.right[i] = std::sin(i * 0.3);
    }
    d.ProcessBlock(f.block, nullptr, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        FUZZ_CHECK(std::isfinite(f.block.left[i]) && std::fabs(f.block.left[i]) <= 2.0);
        FUZZ_CHECK(std::isfinite(f.block.right[i]) && std::fabs(f.block.right[i]) <= 2.0);
    }
    return 0;
}
