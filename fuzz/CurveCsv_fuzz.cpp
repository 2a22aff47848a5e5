// A curve CSV file imported into the instrument's two distortion stages through the file path
// the editor's "Import Curve from CSV" uses.
//
// Holds: a refused file leaves both stages' curves unchanged; an accepted one puts the same
// finite points into both; the curve exported again and imported again comes back to its ten
// decimals, and a second round changes nothing.

#include "engine/distortion/CurveTextParser.h"
#include "engine/distortion/TransferCurve.h"
#include "fuzz/GroxWenloSupport.h"
#include "programs/CurveCsvFile.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Fixture {
    std::unique_ptr<GroxWenlo> plug = fuzz::MakeInstrument();
    std::string folder;
    std::string input;  // the file each input is written to
    std::string output; // where the curve is exported

    Fixture()
    {
        char pattern[] = "/tmp/gw-fuzz-csv-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern) != nullptr);
        folder = pattern;
        input = folder + "/input.csv";
        output = folder + "/output.csv";
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

std::vector<double> CurveOf(const GroxWenlo& plug, int stage)
{
    const Vorelan::TransferCurve* curve = plug.Stage(stage).distortion.CurrentCurve();
    return std::vector<double>(curve->base.data, curve->base.data + curve->count);
}

void WriteSeeds(const std::filesystem::path& dir)
{
    std::vector<double> points(GroxWenlo::kCurvePoints);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = std::tanh(3.0 * (static_cast<double>(i) - 255.5) / 255.5);
    const std::string drawn = Vorelan::FormatCurveText(points.data(), GroxWenlo::kCurvePoints);
    fuzz::WriteSeed(dir, "drawn", drawn);
    fuzz::WriteSeed(dir, "one-short", drawn.substr(0, drawn.rfind(',')));
    fuzz::WriteSeed(dir, "one-more", drawn + ",0.5");
    fuzz::WriteSeed(dir, "lines-and-junk", "1e308,nan,inf,-1e999, 0.5\r\n,abc," + drawn);
    fuzz::WriteSeed(dir, "empty", "");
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
    {
        std::ofstream file(f.input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(file.good());
    }
    const std::vector<double> before = CurveOf(plug, 0);
    FUZZ_CHECK(CurveOf(plug, 1) == before);

    const crt::FileResult result = plug.LoadCurveCsv(f.input);
    const std::vector<double> loaded = CurveOf(plug, 0);
    FUZZ_CHECK(CurveOf(plug, 1) == loaded);
    if (!result) {
        FUZZ_CHECK(!result.reason.empty());
        FUZZ_CHECK(loaded == before);
        return 0;
    }
    std::vector<double> expected(GroxWenlo::kCurvePoints);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(Vorelan::CurveCsvFile::Parse(text, expected.data(), GroxWenlo::kCurvePoints));
    FUZZ_CHECK(loaded == expected);
    for (double v : loaded)
        FUZZ_CHECK(std::isfinite(v));

    FUZZ_CHECK(plug.SaveCurveCsv(f.output));
    FUZZ_CHECK(plug.LoadCurveCsv(f.output));
    const std::vector<double> reread = CurveOf(plug, 0);
    for (size_t i = 0; i < loaded.size(); ++i)
        FUZZ_CHECK(std::fabs(reread[i] - loaded[i]) <= 5.1e-11 + 1e-15 * std::fabs(loaded[i]));
    FUZZ_CHECK(plug.SaveCurveCsv(f.output));
    FUZZ_CHECK(plug.LoadCurveCsv(f.output));
    FUZZ_CHECK(CurveOf(plug, 0) == reread);
    return 0;
}
