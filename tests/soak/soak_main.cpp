// Soak run of the whole instrument: gw_soak [options]
//   --seed N            generator seed (default 1); "random" picks one from the clock
//   --seconds S         audio to render in all (default 3600)
//   --release-bound S   every voice idle within S seconds after the last note off (default 60)
//   --warm-up S         audio before the memory baseline (default 120)
//   --rss-margin MIB    resident growth allowed after the warm-up (default 8; 512 under
//                       AddressSanitizer, whose quarantine grows by itself)
//   --trace-from STEP   print every action from block STEP on (to replay a failure)
//   --verbose           one line per episode
// Exit status 0 when every check held. The user data folder is an empty temporary folder, so no
// file of the machine's user takes part.
#include "tests/soak/SoakRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool ParseNumber(const char* text, double& out)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0.0) || v > 1e9)
        return false;
    out = v;
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: gw_soak [--seed N|random] [--seconds S] [--release-bound S] "
                         "[--warm-up S] [--rss-margin MIB] [--trace-from STEP] [--verbose]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    soak::SoakOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double value = 0.0;
        if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--seed" && hasValue) {
            const std::string seed = argv[++i];
            if (seed == "random") {
                options.seed = static_cast<uint64_t>(
                    std::chrono::steady_clock::now().time_since_epoch().count());
            } else {
                char* end = nullptr;
                options.seed = std::strtoull(seed.c_str(), &end, 10);
                if (seed.empty() || *end != '\0')
                    return Usage();
            }
        } else if (hasValue && ParseNumber(argv[i + 1], value)) {
            ++i;
            if (arg == "--seconds")
                options.audioSeconds = value;
            else if (arg == "--release-bound")
                options.releaseBoundSeconds = value;
            else if (arg == "--warm-up")
                options.warmUpSeconds = value;
            else if (arg == "--rss-margin")
                options.rssMarginMiB = value;
            else if (arg == "--trace-from")
                options.traceFromStep = static_cast<int64_t>(value);
            else
                return Usage();
        } else {
            return Usage();
        }
    }

    char folder[] = "/tmp/gw-soak-data-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::perror("gw_soak: mkdtemp");
        return 2;
    }
    ::setenv("XDG_DATA_HOME", folder, 1);

    std::printf("soak: seed %llu, %.0f s of audio\n", static_cast<unsigned long long>(options.seed),
                options.audioSeconds);
    std::fflush(stdout);
    const soak::SoakReport r = soak::SoakRun(options).Run();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    std::printf("soak: %s\n", r.passed ? "passed" : "FAILED");
    if (!r.passed)
        std::printf("  failure: %s\n", r.failure.c_str());
    std::printf("  seed                  %llu\n", static_cast<unsigned long long>(options.seed));
    std::printf("  audio                 %.1f s (%.2f h)\n", r.audioSeconds, r.audioSeconds / 3600);
    std::printf("  wall                  %.1f s (%.1fx real time)\n", r.wallSeconds,
                r.wallSeconds > 0 ? r.audioSeconds / r.wallSeconds : 0.0);
    std::printf("  episodes / resets     %lld / %lld\n", static_cast<long long>(r.episodes),
                static_cast<long long>(r.resets));
    std::printf("  blocks                %lld\n", static_cast<long long>(r.blocks));
    std::printf("  note ons / offs       %lld / %lld\n", static_cast<long long>(r.noteOns),
                static_cast<long long>(r.noteOffs));
    std::printf("  pitch bends           %lld\n", static_cast<long long>(r.pitchBends));
    std::printf("  parameter changes     %lld (%d of 159 parameters, %d at both 0 and 1)\n",
                static_cast<long long>(r.parameterChanges), r.parametersTouched,
                r.parametersAtEdges);
    std::printf("  preset recalls        %lld\n", static_cast<long long>(r.presetRecalls));
    std::printf("  state round trips     %lld\n", static_cast<long long>(r.stateRoundTrips));
    std::printf("  most active voices    %d\n", r.mostActiveVoices);
    std::printf("  output peak           %.6f (%lld samples at the clip level)\n", r.peakOutput,
                static_cast<long long>(r.clippedSamples));
    std::printf("  longest release       %.3f s (episode %lld)\n", r.longestReleaseSeconds,
                static_cast<long long>(r.longestReleaseEpisode));
    std::printf("  resident size         baseline %.1f MiB, largest %.1f MiB, final %.1f MiB, "
                "growth %.2f MiB, peak %.1f MiB\n",
                r.baselineRssMiB, r.largestRssMiB, r.finalRssMiB,
                r.largestRssMiB - r.baselineRssMiB, r.peakRssMiB);
    if (r.finalHeapMiB > 0.0) // mallinfo2 sees nothing under a sanitizer's allocator
        std::printf("  heap in use           baseline %.2f MiB, largest %.2f MiB, final %.2f MiB\n",
                    r.baselineHeapMiB, r.largestHeapMiB, r.finalHeapMiB);
    return r.passed ? 0 : 1;
}
