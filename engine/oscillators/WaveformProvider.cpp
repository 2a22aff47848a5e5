/*
 * Names the waveforms, maps names and parameter values to waveform numbers, fills the built-in
 * tables and the user slot tables, and builds one band-limited oscillator per waveform. Init fills
 * the built-in tables, writes every user slot's default wave, overlays any raw files found under
 * the base folder and scales the tables to their peaks. BuildOscillators then turns those tables,
 * or the stored shapes, into the oscillators. WaveformToText and RenderPreview read those
 * oscillators, or use a PolyBLEP for waveforms 0-5, and share one noise generator that noiseMutex
 * guards.
 */
#include "engine/oscillators/WaveformProvider.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/core/Fft4096.h"
#include "engine/core/NormalizeToPeak.h"
#include "engine/core/Phase.h"
#include "engine/oscillators/BuiltInWaveTables.h"
#include "engine/oscillators/DefaultUserWave.h"
#include "engine/oscillators/PolyBLEP.h"
#include "platform/crt/NumberText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Vorelan {

namespace {

// Indexed by waveform number, so entry w is the name WaveformName returns and
// WaveformIndexFromName matches.
constexpr const char* kNames[kWaveformCount] = {
    "Sine",          "Sawtooth",      "Pulse",      "QuadPulse",   "OctPulse",  "Triangle",
    "Trapez",        "X-Trapez",      "WhiteNoize", "PinkNoize",   "Noize",     "Low-Q Noise 1",
    "Low-Q Noise 2", "Low-Q Noise 3", "Wave-Scape", "Wave-Garden", "Wave-Vibe", "S-Receptor",
    "D-Receptor",    "Pyrokinesis",   "Shikoku",    "KIC 8462852", "Synapsis",  "Brick-Breaker",
    "Geo-Chirp",     "User1",         "User2",      "User3",       "User4",     "User5",
    "User6",         "User7",         "User8",      "User9",       "User10",    "User11",
    "User12",        "User13",        "User14",     "User15",      "User16",
};

// Names of old program files.
constexpr std::pair<const char*, int> kAliases[] = {
    {"LQ Noize 1", 11},
    {"LQ Noize 2", 12},
    {"LQ Noize 3", 13},
    {"Wavescape", 14},
};

constexpr int kWhiteNoize = 8;
constexpr int kPinkNoize = 9;
// WaveformToText and RenderPreview draw these through VoiceShape instead of an oscillator table.
constexpr int kLastShapeWaveform = 5; // 0-5 are played by a PolyBLEP in the voice

constexpr double kBuiltInPeak = 0.98777; // peak of the normalised built-in tables
constexpr double kUserPeak = 0.998777;   // peak of user slots 1-13
// Slots 14-16 are left unscaled whatever they hold, including a wave loaded from a file.
constexpr int kNormalisedUserSlots = 13; // slots 14-16 play their default waves unscaled
// Init scales only these built-in tables; the rest keep the values BuiltInWaveTables fills.
constexpr int kBuiltInNormalised[] = {10, 11, 12, 13, 15, 17, 18, 19, 20, 21, 22, 24};

// Files longer than this are read only up to their first kFftSize samples.
constexpr int64_t kFullFileBytes = kFftSize * 8; // 4096 doubles

// The PolyBLEP settings the voice plays waveforms 0-5 with.
PolyBLEP VoiceShape(int w) noexcept
{
    // Width 0.5 and offset 0 are the defaults that cases 3 and 4 override; any w outside 0-4 plays
    // as a triangle.
    PolyBLEP shape;
    shape.amplitude = 1.0;
    shape.width = 0.5;
    shape.offset = 0.0;
    switch (w) {
    case 0:
        shape.type = PolyBLEP::kSine;
        break;
    case 1:
        shape.type = PolyBLEP::kSawtooth;
        break;
    case 2:
        shape.type = PolyBLEP::kRectangle;
        break;
    case 3:
        shape.type = PolyBLEP::kRectangle;
        shape.width = 0.25;
        shape.offset = -0.5;
        break;
    case 4:
        shape.type = PolyBLEP::kRectangle;
        shape.width = 0.125;
        shape.offset = -0.75;
        break;
    default:
        shape.type = PolyBLEP::kTriangle;
        break;
    }
    return shape;
}

// The shapes of waveforms 2, 3, 5, 6 and 7, which have no synthesised table.
void StoredShape(int w, double* out) noexcept
{
    for (int i = 0; i < kFftSize; ++i) {
        // The triangle is read at (i + 1) / kFftSize, one step ahead of the index.
        const double tri = BuiltInWaveTables::Tri(static_cast<double>(i + 1) / kFftSize);
        double v = 0.0;
        switch (w) {
        case 2: // Pulse
            // Zero at 0, 2047 and 4095, +1 on 1..2046 and -1 on 2048..4094.
            v = (i == 0 || i == 2047 || i == 4095) ? 0.0 : (i < 2047 ? 1.0 : -1.0);
            break;
        case 3: // QuadPulse
            // Only the first quarter is high: +1 on 1..1022, then -1 from 1024 to the end.
            v = (i == 0 || i == 1023) ? 0.0 : (i < 1023 ? 1.0 : -1.0);
            break;
        case 5: // Triangle
            v = tri;
            break;
        case 6: // Trapez
            // The doubled triangle clipped to ±1, so it is flat wherever the triangle's magnitude
            // reaches 0.5.
            v = std::clamp(2.0 * tri, -1.0, 1.0);
            break;
        case 7: // X-Trapez: the flat tops replaced by ramps over 512 samples
            // The first ramp climbs from -0.5 at 767 to -0.5 + 512 * 1.5 / 512 = 1.0 at 1279; the
            // second falls from 0.5 at 2815 to -1.0 at 3327.
            if (i >= 767 && i <= 1279)
                v = -0.5 + (i - 767) * 1.5 / 512.0;
            else if (i >= 2815 && i <= 3327)
                v = 0.5 - (i - 2815) * 1.5 / 512.0;
            else
                v = std::clamp(2.0 * tri, -1.0, 1.0);
            break;
        default:
            break;
        }
        out[i] = v;
    }
}

// Reads up to `bytes` bytes; false on an error or an early end of file.
bool ReadWhole(int fd, unsigned char* data, size_t bytes) noexcept
{
    size_t done = 0;
    while (done < bytes) {
        // Succeeds only once every byte is in. A retry follows only EINTR; any other error,
        // including EAGAIN on the non-blocking descriptor, and an end of file (0) return false.
        const ssize_t got = ::read(fd, data + done, bytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace

const char* WaveformName(int w) noexcept
{
    // An out-of-range number falls back to the first name, "Sine".
    return (w >= 0 && w < kWaveformCount) ? kNames[w] : kNames[0];
}

int WaveformIndexFromName(std::string_view name) noexcept
{
    // Matches exactly and case-sensitively, current names before aliases; an unknown name gives 0.
    for (int w = 0; w < kWaveformCount; ++w)
        if (name == kNames[w])
            return w;
    for (const auto& [alias, w] : kAliases)
        if (name == alias)
            return w;
    return 0;
}

WaveformProvider::WaveformProvider() : WaveformProvider(DefaultBaseFolder()) {}

// readBuffer is the scratch space LoadRawWave reads every file into before copying it to a slot.
WaveformProvider::WaveformProvider(std::string baseFolder_)
    : baseFolder(std::move(baseFolder_)), builtIn(std::make_unique<BuiltInWaveTables>()),
      userTables(std::make_unique<double[]>(kUserSlotCount * kFftSize)),
      readBuffer(std::make_unique<double[]>(kFftSize))
{
}

WaveformProvider::~WaveformProvider() = default;

std::string WaveformProvider::DefaultBaseFolder()
{
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // When neither variable gives a folder the result is empty, and LoadUserWaves then reads no
    // files.
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/GroxWenlo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share/GroxWenlo";
    return {};
}

int WaveformProvider::WaveformFromValue(double v) noexcept
{
    return ChoiceIndex(v, kWaveformCount - 1);
}

void WaveformProvider::Init()
{
    builtIn->Fill();
    // Defaults go in first, so a slot whose file is missing or rejected keeps its default wave.
    for (int slot = 1; slot <= kUserSlotCount; ++slot)
        DefaultUserWave(slot, &userTables[(slot - 1) * kFftSize]);
    LoadUserWaves();
    for (int w : kBuiltInNormalised)
        NormalizeToPeak(builtIn->ForWaveform(w), kFftSize, kBuiltInPeak);
}

void WaveformProvider::LoadUserWaves()
{
    // With no base folder the file reads are skipped, but slots 1-13 are still scaled.
    if (!baseFolder.empty()) {
        const std::string folder = baseFolder + "/" + folderName + "/";
        for (int k = 1; k <= kUserFileCount; ++k) {
            char name[16];
            // Gives user01.raw, user02.raw and so on, which fit the 16-byte buffer.
            std::snprintf(name, sizeof name, "user%02d.raw", k);
            // LoadRawWave writes the slot only on success, so a failed load leaves the default in
            // place.
            LoadRawWave(folder + name, &userTables[(k - 1) * kFftSize]);
        }
    }
    for (int slot = 1; slot <= kNormalisedUserSlots; ++slot)
        NormalizeToPeak(&userTables[(slot - 1) * kFftSize], kFftSize, kUserPeak);
}

bool WaveformProvider::LoadRawWave(const std::string& path, double* table)
{
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // FIFOs, directories and other non-regular files count as 0 bytes and are rejected below.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const int64_t bytes = regular ? static_cast<int64_t>(info.st_size) : 0;
    // Under 8 bytes not even one sample is present.
    if (bytes < 8 || bytes > kMaxRawWaveBytes) {
        ::close(fd);
        return false;
    }

    // For example 100 bytes give 12 samples with the last 4 bytes ignored, and 40000 bytes are
    // capped at 4096 samples.
    const int n = static_cast<int>(std::min(bytes, kFullFileBytes) / 8); // whole samples, 1..4096
    double* buffer = readBuffer.get();
    std::fill(buffer, buffer + kFftSize, 0.0);
    // A file that shrinks between fstat and this read fails on the early end of file.
    const bool read = ReadWhole(fd, reinterpret_cast<unsigned char*>(buffer), n * sizeof(double));
    ::close(fd);
    if (!read)
        return false;

    // Files hold little-endian doubles, so a big-endian host swaps each one's bytes.
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < n; ++i) {
            uint64_t bits;
            std::memcpy(&bits, &buffer[i], sizeof bits);
            bits = __builtin_bswap64(bits);
            std::memcpy(&buffer[i], &bits, sizeof bits);
        }
    }
    // One NaN or infinity rejects the whole file before the table is touched.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(buffer[i]))
            return false;

    if (n == kFftSize) {
        std::copy(buffer, buffer + kFftSize, table);
        return true;
    }
    // Stretch n samples over the cycle, holding the last one.
    for (int i = 0; i < kFftSize; ++i) {
        // With n = 2, i = 0..2047 ramps from buffer[0] towards buffer[1], and from i = 2048 on j
        // and k are both 1, so the second half holds buffer[1]; with n = 1 the cycle is constant.
        const double p = static_cast<double>(i) / kFftSize * n;
        const int j = std::min(static_cast<int>(p), n - 1);
        const double f = p - j;
        const int k = std::min(j + 1, n - 1);
        table[i] = (1.0 - f) * buffer[j] + f * buffer[k];
    }
    return true;
}

const double* WaveformProvider::SourceTable(int w) const noexcept
{
    // User waveforms map to slots in order; anything else goes to the built-in tables, which may
    // return null (checked by the caller).
    if (w >= kFirstUserWaveform && w < kWaveformCount)
        return &userTables[(w - kFirstUserWaveform) * kFftSize];
    return builtIn->ForWaveform(w);
}

void WaveformProvider::BuildOscillators()
{
    std::vector<double> shape(kFftSize);
    for (int w = 0; w < kWaveformCount; ++w) {
        BandLimitedOscillator& osc = oscillators[w];
        // Clearing first leaves a waveform with no table at count 0, which the readers below treat
        // as silence.
        osc.Clear();
        switch (w) {
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
            StoredShape(w, shape.data());
            osc.BuildFromWaveform(shape.data());
            break;
        default:
            if (const double* table = SourceTable(w))
                osc.BuildFromWaveform(table);
            break; // Sawtooth, OctPulse and the two noises stay without tables
        }
    }
}

const BandLimitedOscillator* WaveformProvider::Oscillator(int w) const noexcept
{
    // Clamping lets any int be passed in; out-of-range numbers give the first or last oscillator.
    return &oscillators[std::clamp(w, 0, kWaveformCount - 1)];
}

std::string WaveformProvider::WaveformToText(double v) const
{
    constexpr int kCount = kFftSize;
    const int w = WaveformFromValue(v);
    std::vector<double> values(kCount, 0.0);

    // One cycle over kCount points: a sample rate of kCount with an increment of 1 / kCount steps
    // the phase once per point from 0.
    if (w <= kLastShapeWaveform) {
        PolyBLEP shape = VoiceShape(w);
        shape.sampleRate = kCount;
        shape.increment = 1.0 / kCount;
        shape.phase = 0.0;
        for (int i = 0; i < kCount; ++i) {
            // The offset is added back here, so QuadPulse and OctPulse come out shifted by -0.5
            // and -0.75.
            values[i] = shape.CurrentSample() + shape.offset;
            shape.phase = WrapPhase(shape.phase + shape.increment);
        }
    } else if (w == kWhiteNoize) {
        // The shared generator is locked, since WaveformToText and RenderPreview both draw from
        // it.
        std::lock_guard<std::mutex> lock(noiseMutex);
        for (int i = 0; i < kCount; ++i)
            values[i] = (noiseRandom.Next() % 17000 - 8500) / 8500.0;
    } else {
        const BandLimitedOscillator& osc = oscillators[w];
        // Reads the first table by nearest lower index with no interpolation; with no tables (pink
        // noise, for example) the text is all zeros.
        if (osc.count > 0) {
            const BandLimitedTable& table = osc.tables[0];
            for (int i = 0; i < kCount; ++i) {
                const int index = static_cast<int>(static_cast<double>(i) / kCount * table.length);
                values[i] = table.samples[std::min(index, table.length - 1)];
            }
        }
    }

    std::string text;
    text.reserve(kCount * 14);
    for (int i = 0; i < kCount; ++i) {
        if (i > 0)
            text += ',';
        // Comma-separated values with 10 decimals and no trailing comma.
        text += crt::FormatFixed(values[i], 10);
    }
    return text;
}

void WaveformProvider::RenderPreview(double v, double phaseOffset, double* out) const
{
    // out must hold kPreviewLength values.
    constexpr int kCount = kPreviewLength;
    const int w = WaveformFromValue(v);

    if (w <= kLastShapeWaveform) {
        PolyBLEP shape = VoiceShape(w);
        shape.sampleRate = kCount;
        shape.increment = 1.0 / kCount;
        shape.phase = WrapPhase(phaseOffset);
        for (int i = 0; i < kCount; ++i) {
            out[i] = shape.CurrentSample() + shape.offset;
            shape.phase = WrapPhase(shape.phase + shape.increment);
        }
        return;
    }
    if (w == kWhiteNoize || w == kPinkNoize) {
        // Pink noise is previewed as white noise at half gain, not filtered.
        const double gain = w == kWhiteNoize ? 1.0 : 0.5;
        std::lock_guard<std::mutex> lock(noiseMutex);
        for (int i = 0; i < kCount; ++i)
            out[i] = crt::WhiteNoise(noiseRandom) * gain;
        return;
    }
    const BandLimitedOscillator& osc = oscillators[w];
    if (osc.count == 0) {
        std::fill(out, out + kCount, 0.0);
        return;
    }
    const BandLimitedTable& table = osc.tables[0];
    for (int i = 0; i < kCount; ++i) {
        // The offset shifts every point's phase, wrapped to one cycle.
        const double t = WrapPhase(static_cast<double>(i) / kCount + phaseOffset);
        const int index = static_cast<int>(table.length * t);
        out[i] = table.samples[std::min(index, table.length - 1)];
    }
}

} // namespace Vorelan
