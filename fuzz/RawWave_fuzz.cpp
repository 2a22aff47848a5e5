// A user wave file ("userNN.raw": headerless little-endian doubles) as the waveform provider
// reads it. The input is the file's contents, written to a temporary folder; the single-byte
// inputs "D" and "F" read that folder and a FIFO instead.
//
// Holds: a refused file leaves the table untouched; an accepted file gives 4096 finite values,
// the first 4096 samples of a long file, or the samples stretched over the table (each value
// between its two neighbouring samples, give or take rounding) of a short one.

#include "engine/oscillators/WaveformProvider.h"
#include "fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Vorelan;

namespace {

constexpr int kTableLength = 4096; // values per wave table

struct Fixture {
    WaveformProvider provider{std::string()}; // no user folder: nothing read at construction
    std::string folder;                       // private temporary folder
    std::string file;                         // the wave file the input is written to
    std::string fifo;                         // a FIFO that nothing ever writes

    Fixture()
    {
        char pattern[] = "/tmp/gw-fuzz-rawwave-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern) != nullptr);
        folder = pattern;
        file = folder + "/user01.raw";
        fifo = folder + "/fifo.raw";
        FUZZ_CHECK(::mkfifo(fifo.c_str(), 0600) == 0);
    }
    ~Fixture()
    {
        ::unlink(file.c_str());
        ::unlink(fifo.c_str());
        ::rmdir(folder.c_str());
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && ok;
}

void WriteSeeds(const std::filesystem::path& dir)
{
    auto wave = [](int n, double scale) {
        fuzz::ByteWriter w;
        for (int i = 0; i < n; ++i)
            w.F64(scale * std::sin(2.0 * 3.141592653589793 * i / n));
        return w.bytes;
    };
    fuzz::WriteSeed(dir, "one-sample", fuzz::ByteWriter().F64(0.5).bytes);
    fuzz::WriteSeed(dir, "short-sine", wave(64, 1.0));
    fuzz::WriteSeed(dir, "odd-length", [&] {
        auto bytes = wave(100, 3.0);
        bytes.resize(bytes.size() + 5, 0xAB); // a partial sample at the end is ignored
        return bytes;
    }());
    fuzz::WriteSeed(dir, "full-cycle", wave(kTableLength, 0.9));
    fuzz::WriteSeed(dir, "nan-inside",
                    fuzz::ByteWriter().F64(0.1).F64(std::nan("")).F64(0.2).bytes);
    fuzz::WriteSeed(dir, "huge-values", fuzz::ByteWriter().F64(1.7e308).F64(-1.7e308).bytes);
    fuzz::WriteSeed(dir, "too-short", std::string_view("1234567"));
    fuzz::WriteSeed(dir, "folder", std::string_view("D"));
    fuzz::WriteSeed(dir, "fifo", std::string_view("F"));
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
    std::string path = f.file;
    if (size == 1 && data[0] == 'D')
        path = f.folder;
    else if (size == 1 && data[0] == 'F')
        path = f.fifo;
    else
        FUZZ_CHECK(WriteFile(f.file, data, size));

    // A table filled with a pattern that no file can produce by accident: 4096 distinct values.
    std::vector<double> table(kTableLength);
    for (int i = 0; i < kTableLength; ++i)
        table[i] = 1000.0 + i;
    const std::vector<double> before = table;

    const bool accepted = f.provider.LoadRawWave(path, table.data());
    if (!accepted) {
        FUZZ_CHECK(table == before);
        return 0;
    }
    FUZZ_CHECK(path == f.file);
    const size_t n = std::min<size_t>(size / 8, kTableLength);
    FUZZ_CHECK(n >= 1);
    std::vector<double> samples(n);
    std::memcpy(samples.data(), data, n * 8); // little-endian host
    for (int i = 0; i < kTableLength; ++i) {
        FUZZ_CHECK(std::isfinite(table[i]));
        if (n == kTableLength) {
            FUZZ_CHECK(table[i] == samples[i]);
        } else {
            // Between the two samples it is stretched from.
            const size_t j = std::min<size_t>(static_cast<size_t>(i) * n / kTableLength, n - 1);
            const size_t k = std::min(j + 1, n - 1);
            const double lo = std::min(samples[j], samples[k]);
            const double hi = std::max(samples[j], samples[k]);
            const double rounding = 1e-15 * std::max(std::fabs(lo), std::fabs(hi)) + 1e-300;
            FUZZ_CHECK(table[i] >= lo - rounding && table[i] <= hi + rounding);
        }
    }
    return 0;
}
