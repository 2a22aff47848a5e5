#pragma once

#include "tests/soak/SoakRandom.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GroxWenlo;

namespace soak {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory in quarantine (256 MiB by default), so the resident size
// of a sanitizer build grows for reasons of its own; only a Release build measures the
// instrument.
inline constexpr double kDefaultRssMarginMiB = 512.0;
#else
inline constexpr double kDefaultRssMarginMiB = 8.0;
#endif

struct SoakOptions {
    uint64_t seed = 1;
    double audioSeconds = 3600.0;      // audio to render in all, summed over every rate
    double releaseBoundSeconds = 60.0; // all voices idle within this after the last note off
    double warmUpSeconds = 120.0;      // audio before the memory baseline is taken
    double rssMarginMiB = kDefaultRssMarginMiB; // resident growth allowed after the baseline
    int64_t traceFromStep = -1;                 // print every action from this block on; -1 = never
    bool verbose = false;                       // one line per episode
};

struct SoakReport {
    bool passed = true;
    std::string failure; // the first failure, with seed, episode and step

    double audioSeconds = 0.0; // rendered, release phases included
    double wallSeconds = 0.0;
    int64_t blocks = 0;
    int64_t episodes = 0;
    int64_t resets = 0;
    int64_t noteOns = 0;
    int64_t noteOffs = 0;
    int64_t pitchBends = 0;
    int64_t parameterChanges = 0;
    int64_t presetRecalls = 0;
    int64_t stateRoundTrips = 0;
    int parametersTouched = 0;  // distinct parameters set at least once
    int parametersAtEdges = 0;  // distinct parameters set to both 0 and 1
    int mostActiveVoices = 0;   // largest ActiveVoiceCount seen after a block
    double peakOutput = 0.0;    // largest absolute sample
    int64_t clippedSamples = 0; // samples at the output clip level

    double longestReleaseSeconds = 0.0; // last note off until every voice is idle
    int64_t longestReleaseEpisode = -1;

    double baselineRssMiB = 0.0; // resident size after the warm-up
    double finalRssMiB = 0.0;
    double largestRssMiB = 0.0;   // largest resident size sampled after the warm-up
    double peakRssMiB = 0.0;      // the process's high-water mark (ru_maxrss)
    double baselineHeapMiB = 0.0; // heap in use after the warm-up (mallinfo2)
    double largestHeapMiB = 0.0;
    double finalHeapMiB = 0.0;
};

// Drives one instrument as a host would, for a long time, from a seeded generator: episodes at a
// random sample rate and block size (a Reset each), each with a preset recall or not, a sweep
// of every parameter or not, a random density of notes (offsets anywhere in the block, on its
// edges too), pitch bends, parameter automation (single changes and ramping lanes), preset
// recalls, state round trips, tempo and editor page changes; then note offs for every key and
// silence until every voice is idle. Every block's output must be finite and within the output
// clip; the resident size must stay within a margin of its value after the warm-up.
class SoakRun {
public:
    explicit SoakRun(const SoakOptions& options);
    ~SoakRun();

    SoakReport Run();

private:
    struct Action {
        int64_t step = 0;
        int kind = 0; // ActionKind
        int a = 0;    // key, parameter id, preset, sample rate ...
        int b = 0;    // velocity, block size, offset ...
        double value = 0.0;
    };

    void RunEpisode();
    void Render(int frames);
    bool CheckBlock(int frames);
    void SendMidi(int offset, int status, int d1, int d2);
    void SetParameter(int id, double normalised, bool fromGui);
    void RecallPreset(int index);
    void StateRoundTrip();
    double PickNormalised();
    int PickBlockSize();
    int PickOffset(int frames);
    void Record(int kind, int a, int b, double value);
    void Fail(const std::string& what);
    void SampleMemory(bool baseline);
    std::string Where() const;

    SoakOptions options;
    SoakRandom random;
    SoakReport report;
    std::unique_ptr<GroxWenlo> plug;
    std::vector<double> left; // output buffers, the largest host block
    std::vector<double> right;
    int64_t step = 0;                 // blocks rendered so far; a failure names it
    std::array<int64_t, 128> offAt{}; // frame of a key's scheduled note off, -1 for none
    // Note ons per key not yet followed by a note off: the instrument pairs each note off with a
    // note on, so a key struck again before its off needs one off per strike, as hosts send.
    std::array<int, 128> unmatchedOns{};
    int64_t episodeFrame = 0;         // frames rendered in the current episode
    std::vector<uint8_t> touched;     // per parameter: bit 0 set, bit 1 set to 0, bit 2 to 1
    std::array<Action, 256> recent{}; // the last actions, for a failure report
    int64_t actionCount = 0;
    bool baselineTaken = false;
};

} // namespace soak
