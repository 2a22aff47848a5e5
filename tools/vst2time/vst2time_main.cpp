// Times the process calls of one or two VST 2.4 modules holding the same chord, and prints
// seconds of CPU per second of audio. Two modules are timed round by round (A, B, A, B...) in
// one process, so that noise from the rest of the machine falls on both alike; their ratio is the
// median of the per-round ratios.
#include "tests/hosts/Vst2Host.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The defaults hold 64 notes on the 64 keys 36..99, settle 1 s, then time 2 s per module in each
// of 7 rounds.
struct Options {
    std::vector<std::string> modules;
    int programs[2] = {-1, -1}; // -1: leave the module's own first program
    double rateHz = 48000;
    int blockFrames = 128;
    int notes = 64;
    int lowestKey = 36;
    int highestKey = 99;
    int velocity = 100;
    double settleSeconds = 1.0; // rendered untimed after the note-ons, past the attacks
    double roundSeconds = 2.0;  // audio timed per module per round
    int rounds = 7;
    bool useDouble = false; // processDoubleReplacing where the module offers it
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: vst2time [options] MODULE.so [MODULE_B.so]\n"
                 "  --rate HZ        sample rate (default 48000)\n"
                 "  --block N        frames per process call (default 128)\n"
                 "  --notes N        held notes, spread evenly over the key range (default 64)\n"
                 "  --keys LOW:HIGH  key range of the notes (default 36:99)\n"
                 "  --velocity V     note-on velocity 1..127 (default 100)\n"
                 "  --program N      program of the first module (effSetProgram)\n"
                 "  --program-b N    program of the second module\n"
                 "  --settle S       seconds rendered untimed after the note-ons (default 1)\n"
                 "  --seconds S      seconds of audio timed per module per round (default 2)\n"
                 "  --rounds N       rounds (default 7)\n"
                 "  --double         processDoubleReplacing where a module offers it\n");
}

// Accepts only text that is wholly a finite number. Trailing characters, an empty string and
// out-of-range values (errno set, as for 1e-400 or 1e400) are all rejected.
std::optional<double> ParseNumber(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rejects fractions, so 2.5 fails while 3.0 gives 3, and values outside lowest..highest fail.
std::optional<int> ParseWhole(const char* text, int lowest, int highest)
{
    auto value = ParseNumber(text);
    if (!value || *value != std::floor(*value) || *value < lowest || *value > highest)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Returns false (after saying why) on anything it does not understand.
bool ParseOptions(int argc, char** argv, Options& options)
{
    // --double takes no value, and any argument not starting with -- is a module path. Every other
    // option consumes the next argument as its value, even one that starts with --.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--double") {
            options.useDouble = true;
            continue;
        }
        if (name.rfind("--", 0) != 0) {
            options.modules.push_back(name);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vst2time: %s needs a value\n", name.c_str());
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        auto whole = [&](int& into, int lowest, int highest) {
            auto parsed = ParseWhole(value, lowest, highest);
            ok = parsed.has_value();
            if (ok)
                into = *parsed;
        };
        auto number = [&](double& into, double lowest, double highest) {
            auto parsed = ParseNumber(value);
            ok = parsed && *parsed >= lowest && *parsed <= highest;
            if (ok)
                into = *parsed;
        };
        if (name == "--rate") {
            number(options.rateHz, 1000, 768000);
        } else if (name == "--block") {
            whole(options.blockFrames, 1, 8192);
        } else if (name == "--notes") {
            whole(options.notes, 0, 128);
        } else if (name == "--keys") {
            const std::string range = value;
            const auto colon = range.find(':');
            // Both ends must be whole keys 0..127 with low at most high; text without a colon
            // leaves high empty and fails.
            auto low = ParseWhole(range.substr(0, colon).c_str(), 0, 127);
            auto high = colon == std::string::npos
                            ? std::nullopt
                            : ParseWhole(range.substr(colon + 1).c_str(), 0, 127);
            ok = low && high && *low <= *high;
            if (ok) {
                options.lowestKey = *low;
                options.highestKey = *high;
            }
        } else if (name == "--velocity") {
            whole(options.velocity, 1, 127);
        } else if (name == "--program") {
            whole(options.programs[0], 0, 100000);
        } else if (name == "--program-b") {
            whole(options.programs[1], 0, 100000);
        } else if (name == "--settle") {
            number(options.settleSeconds, 0, 3600);
        } else if (name == "--seconds") {
            number(options.roundSeconds, 0.001, 3600);
        } else if (name == "--rounds") {
            whole(options.rounds, 1, 10000);
        } else {
            std::fprintf(stderr, "vst2time: unknown option %s\n", name.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "vst2time: %s %s is out of range or not a number\n", name.c_str(),
                         value);
            return false;
        }
    }
    // Exactly one or two module paths are required.
    if (options.modules.empty() || options.modules.size() > 2) {
        std::fprintf(stderr, "vst2time: give one or two modules\n");
        return false;
    }
    // The keys must be distinct; for example, the default 64 notes fill 36..99 exactly.
    if (options.notes > options.highestKey - options.lowestKey + 1) {
        std::fprintf(stderr, "vst2time: %d notes do not fit on distinct keys %d..%d\n",
                     options.notes, options.lowestKey, options.highestKey);
        return false;
    }
    return true;
}

// Distinct keys spread evenly from the lowest to the highest.
std::vector<int> ChordKeys(const Options& options)
{
    std::vector<int> keys;
    const int span = options.highestKey - options.lowestKey;
    for (int i = 0; i < options.notes; ++i) {
        // Each step is i * span / (notes - 1) rounded, with halves going up. For example, 3 notes
        // on 36..99 (span 63) give steps 0, 32 and 63, so keys 36, 68 and 99. A single note sits
        // on the lowest key, and 0 notes give no keys.
        const int step =
            options.notes > 1 ? (i * span + (options.notes - 1) / 2) / (options.notes - 1) : 0;
        keys.push_back(options.lowestKey + step);
    }
    return keys;
}

// CPU time of the calling thread only, so time the thread spends waiting or descheduled is not
// counted.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One module's instance with its buffers, rendering in blocks of a fixed size.
class TimedInstance {
public:
    // Throws std::runtime_error when the module has no entry point, gives no VST effect, or offers
    // no usable process call; main catches it. The legacy entry is used only when the module has
    // no VSTPluginMain.
    TimedInstance(const std::string& path, int program, const Options& options)
        : label(path), module(path)
    {
        if (module.entry == nullptr && module.legacy == nullptr)
            throw std::runtime_error(path + " exports neither VSTPluginMain nor main");
        instance = std::make_unique<vst2host::Instance>(module, options.rateHz, options.blockFrames,
                                                        module.entry == nullptr, program);
        VstAbi::Effect* effect = instance->effect;
        if (effect->magic != VstAbi::kEffectMagic)
            throw std::runtime_error(path + " gave an effect without the VST magic number");
        // The double path is taken only when it was asked for and the effect sets its flag;
        // otherwise the float processReplacing call must exist.
        useDouble = options.useDouble && (effect->flags & VstAbi::kFlagCanDoubleReplacing) != 0;
        if (!useDouble && ((effect->flags & VstAbi::kFlagCanReplacing) == 0 ||
                           effect->processReplacing == nullptr))
            throw std::runtime_error(path + " offers no replacing process call");
        if (program >= 0)
            label += " program " + std::to_string(program);
        label += useDouble ? " (double)" : " (float)";

        const auto frames = static_cast<size_t>(options.blockFrames);
        // One buffer of blockFrames per input and output channel, with negative counts treated as
        // 0. The pointer arrays point into these inner vectors, so the vectors must not be resized
        // after this.
        const int channels = std::max(effect->numInputs, 0) + std::max(effect->numOutputs, 0);
        floats.assign(static_cast<size_t>(channels), std::vector<float>(frames));
        doubles.assign(static_cast<size_t>(channels), std::vector<double>(frames));
        for (int c = 0; c < channels; ++c) {
            floatPointers.push_back(floats[static_cast<size_t>(c)].data());
            doublePointers.push_back(doubles[static_cast<size_t>(c)].data());
        }
        inputs = static_cast<size_t>(std::max(effect->numInputs, 0));
    }

    void HoldNotes(const std::vector<int>& keys, int velocity)
    {
        std::vector<std::array<int, 4>> messages;
        messages.reserve(keys.size());
        // Every key gets a note on at offset 0 with the same velocity, all sent in one SendMidi
        // call; no notes sends nothing.
        for (int key : keys)
            messages.push_back({0, 0x90, key, velocity});
        if (!messages.empty())
            instance->SendMidi(messages);
    }

    // Renders the frames in whole blocks; returns the thread's CPU seconds spent in process calls.
    double Render(long frames)
    {
        double cpuSeconds = 0;
        sumOfSquares = 0;
        renderedSamples = 0;
        for (long done = 0; done < frames; done += instance->blockSize) {
            const double start = ThreadCpuSeconds();
            ProcessBlock();
            cpuSeconds += ThreadCpuSeconds() - start;
            MeasureOutput();
        }
        return cpuSeconds;
    }

    double OutputRmsDb() const
    {
        if (renderedSamples == 0 || sumOfSquares <= 0)
            return -std::numeric_limits<double>::infinity();
        // Mean square in decibels, equal to the RMS level relative to 1.0; for example, a mean
        // square of 0.01 gives -20 dB. A silent output gives minus infinity.
        return 10.0 * std::log10(sumOfSquares / static_cast<double>(renderedSamples));
    }

    bool outputFinite = true;
    std::string label;

private:
    void ProcessBlock()
    {
        VstAbi::Effect* effect = instance->effect;
        const int32_t frames = instance->blockSize;
        // The first inputs pointers are the input buffers and the rest are the outputs; only the
        // chosen path's buffers are used.
        if (useDouble)
            effect->processDoubleReplacing(effect, doublePointers.data(),
                                           doublePointers.data() + inputs, frames);
        else
            effect->processReplacing(effect, floatPointers.data(), floatPointers.data() + inputs,
                                     frames);
    }

    void MeasureOutput()
    {
        // Only the output channels, from inputs on, are measured, read from the buffer type of the
        // path in use.
        for (size_t c = inputs; c < floats.size(); ++c) {
            for (size_t i = 0; i < floats[c].size(); ++i) {
                const double sample = useDouble ? doubles[c][i] : floats[c][i];
                outputFinite = outputFinite && std::isfinite(sample);
                sumOfSquares += sample * sample;
            }
            renderedSamples += floats[c].size();
        }
    }

    vst2host::Module module;
    std::unique_ptr<vst2host::Instance> instance;
    bool useDouble = false;
    size_t inputs = 0; // input channels ahead of the outputs in the buffers below
    std::vector<std::vector<float>> floats;
    std::vector<std::vector<double>> doubles;
    std::vector<float*> floatPointers;
    std::vector<double*> doublePointers;
    double sumOfSquares = 0;
    size_t renderedSamples = 0;
};

struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

// Takes a copy and sorts it. The vector must not be empty, which holds in main: rounds is at least
// 1, and ratios is checked first.
Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count takes the mean of the middle pair; for example, 3, 1, 2, 4 gives 2.5.
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // --help is recognised only as the sole argument.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        Usage();
        return 0;
    }
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    const std::vector<int> keys = ChordKeys(options);
    std::vector<std::unique_ptr<TimedInstance>> timed;
    try {
        for (size_t m = 0; m < options.modules.size(); ++m)
            timed.push_back(
                std::make_unique<TimedInstance>(options.modules[m], options.programs[m], options));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vst2time: %s\n", error.what());
        return 1;
    }

    const auto framesOf = [&](double seconds) {
        return static_cast<long>(std::ceil(seconds * options.rateHz));
    };
    // Every module gets its notes and an untimed settle of ceil(settle * rate) frames before any
    // round is timed.
    for (auto& instance : timed) {
        instance->HoldNotes(keys, options.velocity);
        instance->Render(framesOf(options.settleSeconds));
    }

    // Seconds of audio actually rendered per round: whole blocks.
    const long blocks =
        (framesOf(options.roundSeconds) + options.blockFrames - 1) / options.blockFrames;
    const double audioSeconds = static_cast<double>(blocks * options.blockFrames) / options.rateHz;
    std::vector<std::vector<double>> cost(timed.size());
    std::vector<double> ratios;
    for (int round = 0; round < options.rounds; ++round) {
        for (size_t m = 0; m < timed.size(); ++m)
            cost[m].push_back(timed[m]->Render(blocks * options.blockFrames) / audioSeconds);
        // A round adds a ratio only when B's cost is above 0, so there may be fewer ratios than
        // rounds.
        if (timed.size() == 2 && cost[1].back() > 0)
            ratios.push_back(cost[0].back() / cost[1].back());
    }

    std::printf("%.0f Hz, block %d, %d notes on keys %d..%d at velocity %d, %d rounds of %.3g s\n",
                options.rateHz, options.blockFrames, options.notes, options.lowestKey,
                options.highestKey, options.velocity, options.rounds, audioSeconds);
    bool allFinite = true;
    for (size_t m = 0; m < timed.size(); ++m) {
        const Spread spread = SpreadOf(cost[m]);
        std::printf("%c: %s\n   %.5f s/s median (%.5f..%.5f), output %.1f dB RMS%s\n",
                    static_cast<char>('A' + m), timed[m]->label.c_str(), spread.median,
                    spread.lowest, spread.highest, timed[m]->OutputRmsDb(),
                    timed[m]->outputFinite ? "" : ", NOT FINITE");
        allFinite = allFinite && timed[m]->outputFinite;
    }
    if (!ratios.empty()) {
        const Spread spread = SpreadOf(ratios);
        std::printf("A/B: %.3f median of %zu per-round ratios (%.3f..%.3f)\n", spread.median,
                    ratios.size(), spread.lowest, spread.highest);
    }
    // Exit status 1 when any module's output was ever non-finite.
    return allFinite ? 0 : 1;
}
