/*
 * Drives one instrument instance through a long seeded random run of episodes. Each episode is a
 * reset to a drawn rate and block size, then blocks of notes, bends, controller messages,
 * parameter changes, preset recalls, state round trips, tempo and page changes, and finally a
 * release to silence. Run repeats episodes until the requested seconds of audio are rendered or a
 * check fails, and samples memory between episodes against a baseline taken after the warm-up.
 * Every action passes through Record into a ring of recent actions, so Fail can print the last
 * ones together with the seed and step needed to replay the run. Fail keeps only the first
 * failure, and report.passed ends every loop.
 */
#include "tests/soak/SoakRun.h"

#include "plugin/GroxWenlo.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace soak {

namespace {

// Rates that an episode or a mid-episode reset draws from, each equally likely; the first episode
// takes 96000 instead.
constexpr double kRates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0}; // Hz
// PickBlockSize never returns more than this.
constexpr int kMaxBlock = 4096;               // frames announced by a reset
// The output buffers hold this many frames, and a block drawn longer than the announced size is
// capped here.
constexpr int kMaxHostFrames = 2 * kMaxBlock; // a host call may exceed the announced block
constexpr int kKeys = 128;
constexpr double kMiB = 1024.0 * 1024.0;

// The kind stored with each recorded action; ActionName indexes its table by this value, so the
// two must stay in the same order.
enum ActionKind : int {
    kReset,
    kNoteOn,
    kNoteOff,
    kAllNotesOff,
    kBend,
    kControl,
    kHostParameter,
    kGuiParameter,
    kPreset,
    kStateRoundTrip,
    kTempo,
    kPage,
    kRender,
};

// Gives each kind's name along with what its recorded a and b fields hold; any value outside the
// table gives "?".
const char* ActionName(int kind)
{
    static const char* const kNames[] = {"reset (rate, block)",
                                         "note on (key, velocity)",
                                         "note off (key, offset)",
                                         "note off for every key",
                                         "pitch bend (14-bit value, offset)",
                                         "control change (controller, value)",
                                         "host parameter (id)",
                                         "editor parameter (id)",
                                         "preset recall (index)",
                                         "state save and load",
                                         "host tempo",
                                         "editor page",
                                         "render (frames)"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "?";
}

// Resident set size in MiB, from /proc/self/statm (pages).
double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long long sizePages = 0;
    long long residentPages = 0;
    // The first two fields of statm are the total and the resident size in pages; when the read
    // fails, 0 MiB is reported.
    if (!(statm >> sizePages >> residentPages))
        return 0.0;
    // For example, 25600 resident pages of 4096 bytes give 100 MiB.
    return static_cast<double>(residentPages) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / kMiB;
}

// Bytes handed out by malloc, in MiB: small blocks from the arenas plus mmapped ones.
double HeapInUseMiB()
{
    // uordblks counts the bytes in use in malloc's arenas, and hblkhd counts the bytes in blocks
    // that malloc mapped separately.
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / kMiB;
}

double PeakResidentMiB()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // This is the highest resident size the process has reached so far, not the current one.
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

} // namespace

// The buffers are allocated once at the largest host call, so no block ever resizes them; touched
// holds one coverage flag byte per parameter.
SoakRun::SoakRun(const SoakOptions& soakOptions)
    : options(soakOptions), random(soakOptions.seed), left(kMaxHostFrames), right(kMaxHostFrames),
      touched(GroxWenlo::kParamCount, 0)
{
    // A due frame of -1 means no note off is scheduled for that key.
    offAt.fill(-1);
}

SoakRun::~SoakRun() = default;

// Creates and activates a VST3 instance and runs episodes. Once enough audio has been rendered or
// a check fails, it fills in the final memory figures and the parameter coverage.
SoakReport SoakRun::Run()
{
    const auto start = std::chrono::steady_clock::now();
    plug = std::make_unique<GroxWenlo>(PlugFormat::kVst3);
    plug->ActivationChanged(true);

    // A progress line goes out after every 300 s of rendered audio.
    double nextProgress = 300.0;
    while (report.passed && report.audioSeconds < options.audioSeconds) {
        RunEpisode();
        if (!report.passed)
            break;
        // The baseline is taken only once, at the first sample after warm-up seconds of audio;
        // every later sample is compared against it.
        SampleMemory(!baselineTaken && report.audioSeconds >= options.warmUpSeconds);
        if (report.audioSeconds >= nextProgress) {
            std::fprintf(
                stderr, "soak: %.0f s of audio, %.0f s wall, %lld episodes, RSS %.1f MiB\n",
                report.audioSeconds,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                static_cast<long long>(report.episodes), ResidentMiB());
            nextProgress += 300.0;
        }
    }
    plug->ActivationChanged(false);

    report.finalRssMiB = ResidentMiB();
    report.finalHeapMiB = HeapInUseMiB();
    report.peakRssMiB = PeakResidentMiB();
    // Bit 1 marks any change, bit 2 a value of exactly 0 and bit 4 a value of exactly 1. A
    // parameter counts as reaching its edges only when both bit 2 and bit 4 are set.
    for (uint8_t flags : touched) {
        report.parametersTouched += (flags & 1) != 0 ? 1 : 0;
        report.parametersAtEdges += (flags & 6) == 6 ? 1 : 0;
    }
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    plug.reset();
    return report;
}

// One episode: a reset, an optional preset, tempo and full parameter pass, then blocks of drawn
// events with the parameter lanes ramping across them, and finally every key off and silent blocks
// until no voice is active or the release bound passes.
void SoakRun::RunEpisode()
{
    ++report.episodes;
    const bool first = report.episodes == 1;
    // The first episode runs at the largest rate and block, so the warm-up sees the largest
    // buffers the instrument will ever hold.
    double rate = first ? 96000.0 : kRates[random.Below(static_cast<int>(std::size(kRates)))];
    int block = first ? kMaxBlock : PickBlockSize();
    // Each action is recorded before it is applied, so a trace shows it even if applying it fails.
    Record(kReset, static_cast<int>(rate), block, 0.0);
    plug->Reset(rate, block);
    ++report.resets;

    if (random.Chance(0.6))
        RecallPreset(random.Below(GroxWenlo::kPresetCount));
    if (random.Chance(0.3)) {
        // One tempo draw in ten is an extreme of 1 or 999 BPM; the others are uniform between 40
        // and 240.
        const double bpm =
            random.Chance(0.1) ? (random.Chance(0.5) ? 1.0 : 999.0) : random.Uniform(40.0, 240.0);
        Record(kTempo, 0, 0, bpm);
        plug->SetHostTempo(bpm);
    }
    // The first episode always sets every parameter, 30 % of them through the editor path.
    if (first || random.Chance(0.4))
        for (int id = 0; id < GroxWenlo::kParamCount; ++id)
            SetParameter(id, PickNormalised(), random.Chance(0.3));

    // A lane moves one parameter linearly from `from` to `to` over the episode and is set once per
    // block through the host path.
    struct Lane {
        int id;
        double from;
        double to;
    };
    Lane lanes[4];
    // This draws 0 to 4 lanes, which never exceeds the size of lanes.
    const int laneCount = random.Below(5);
    for (int i = 0; i < laneCount; ++i)
        lanes[i] = {random.Below(GroxWenlo::kParamCount), PickNormalised(), PickNormalised()};

    // Each table is drawn from once per episode, so an episode keeps one density for each kind of
    // event. The two zeros in kResetRates leave half of the episodes with no mid-episode reset.
    constexpr double kNoteRates[] = {0.0, 1.0, 4.0, 12.0, 40.0, 200.0}; // per second
    constexpr double kNoteLengths[] = {0.01, 0.3, 2.0, 10.0};           // longest, seconds
    constexpr double kBendRates[] = {0.0, 2.0, 30.0, 400.0};            // per second
    constexpr double kParameterRates[] = {0.0, 3.0, 30.0, 300.0};       // per second
    constexpr double kPresetRates[] = {0.0, 0.1, 1.0};                  // per second
    constexpr double kStateRates[] = {0.0, 0.05, 0.5};                  // per second
    constexpr double kResetRates[] = {0.0, 0.0, 0.05, 0.5};             // per second
    // The bounds passed to Below must equal the sizes of the tables.
    const double noteRate = kNoteRates[random.Below(6)];
    const double noteLength = kNoteLengths[random.Below(4)];
    const double bendRate = kBendRates[random.Below(4)];
    const double parameterRate = kParameterRates[random.Below(4)];
    const double presetRate = kPresetRates[random.Below(3)];
    const double stateRate = kStateRates[random.Below(3)];
    const double resetRate = kResetRates[random.Below(4)];
    // The episode length is fixed in frames at the starting rate, 1 to 40 s; a later reset changes
    // the rate but not this count.
    const auto episodeFrames = static_cast<int64_t>(random.Uniform(1.0, 40.0) * rate);

    if (options.verbose)
        std::fprintf(stderr,
                     "episode %lld: %.0f Hz, block %d, %.1f s, notes %.0f/s up to %.2f s, bends "
                     "%.0f/s, parameters %.0f/s, %d lanes\n",
                     static_cast<long long>(report.episodes), rate, block,
                     static_cast<double>(episodeFrames) / rate, noteRate, noteLength, bendRate,
                     parameterRate, laneCount);

    episodeFrame = 0;
    while (episodeFrame < episodeFrames) {
        // 75 % of blocks are exactly the block size, 20 % are 1 to block frames, and 5 % are
        // longer, up to twice the block and capped at kMaxHostFrames.
        int n = block;
        const double shape = random.Uniform();
        if (shape < 0.2)
            n = random.Between(1, block);
        else if (shape < 0.25)
            n = std::min(kMaxHostFrames, random.Between(block + 1, 2 * block));
        // The block's duration turns per-second rates into expected counts. For example, 40 notes
        // per second over 512 frames at 44100 Hz expects 0.46 notes, so Count gives 1 with
        // probability 0.46 and otherwise 0.
        const double seconds = n / rate;

        const int ons = std::min(kKeys, random.Count(noteRate * seconds));
        // A key's offs all go out when its last drawn strike ends, but the strikes of one block
        // are drawn at random offsets, so an earlier draw may sit later in the block: the offs
        // wait for it, or one of them would come before the note on it pairs with, find the key
        // silent and be ignored, and that note would be held with nothing left to end it.
        std::array<int64_t, kKeys> lastStrike;
        lastStrike.fill(-1);
        for (int i = 0; i < ons; ++i) {
            // 80 % of keys fall in 24 to 108 and the rest anywhere in 0 to 127; the channel is
            // random.
            const int key = random.Chance(0.8) ? random.Between(24, 108) : random.Below(kKeys);
            const int velocity =
                random.Chance(0.1) ? (random.Chance(0.5) ? 1 : 127) : random.Between(1, 127);
            const int offset = PickOffset(n);
            SendMidi(offset, 0x90 | random.Below(16), key, velocity);
            // Counts note ons for this key that no note off has yet answered, so the off loop
            // sends one off per on.
            ++unmatchedOns[static_cast<size_t>(key)];
            Record(kNoteOn, key, velocity, offset);
            ++report.noteOns;
            // 5 % of notes have zero length, so their off falls on the frame of the latest strike.
            const double length = random.Chance(0.05) ? 0.0 : random.Uniform(0.0, noteLength);
            int64_t& struck = lastStrike[static_cast<size_t>(key)];
            struck = std::max(struck, episodeFrame + offset);
            // Each strike overwrites the key's single due frame, but never to a frame before the
            // latest strike in this block. All of the key's pending offs then go out together at
            // that frame.
            offAt[static_cast<size_t>(key)] =
                std::max(struck, episodeFrame + offset + static_cast<int64_t>(length * rate));
        }
        // Only offs due within this block go out; a due frame before the block's start is clamped
        // to offset 0.
        for (int key = 0; key < kKeys; ++key) {
            int64_t& due = offAt[static_cast<size_t>(key)];
            if (due < 0 || due >= episodeFrame + n)
                continue;
            const int offset = static_cast<int>(std::max<int64_t>(0, due - episodeFrame));
            int& unmatched = unmatchedOns[static_cast<size_t>(key)];
            // The do-while always sends at least one off, even when the count was zeroed by a
            // reset, and then one more for each remaining unmatched on.
            do {
                // A note on with velocity 0 is a note off too.
                if (random.Chance(0.2))
                    SendMidi(offset, 0x90 | random.Below(16), key, 0);
                else
                    SendMidi(offset, 0x80 | random.Below(16), key, random.Below(128));
                Record(kNoteOff, key, offset, 0.0);
                ++report.noteOffs;
            } while (--unmatched > 0);
            unmatched = 0;
            due = -1;
        }

        const int bends = std::min(64, random.Count(bendRate * seconds));
        for (int i = 0; i < bends; ++i) {
            const double pick = random.Uniform();
            // 15 % of bends go fully down, 15 % fully up and 10 % to the centre 0x2000; the rest
            // are uniform over the 14-bit range.
            const int value = pick < 0.15  ? 0
                              : pick < 0.3 ? 0x3FFF
                              : pick < 0.4 ? 0x2000
                                           : random.Below(0x4000);
            const int offset = PickOffset(n);
            // The 14-bit value is sent as its low 7 bits, then its high 7 bits; for example,
            // 0x2000 goes out as 0x00, 0x40.
            SendMidi(offset, 0xE0 | random.Below(16), value & 0x7F, value >> 7);
            Record(kBend, value, offset, 0.0);
            ++report.pitchBends;
        }
        // About one block in a hundred carries a mod wheel (1) or sustain (64) change on the first
        // channel.
        if (random.Chance(0.01)) {
            const int controller = random.Chance(0.5) ? 1 : 64;
            const int value = random.Below(128);
            SendMidi(PickOffset(n), 0xB0, controller, value);
            Record(kControl, controller, value, 0.0);
        }

        // Runs from 0 at the episode's first block to just under 1, so each lane approaches but
        // does not reach its `to` value.
        const double progress =
            static_cast<double>(episodeFrame) / static_cast<double>(episodeFrames);
        for (int i = 0; i < laneCount; ++i)
            SetParameter(lanes[i].id, lanes[i].from + (lanes[i].to - lanes[i].from) * progress,
                         false);
        const int changes = std::min(200, random.Count(parameterRate * seconds));
        for (int i = 0; i < changes; ++i)
            SetParameter(random.Below(GroxWenlo::kParamCount), PickNormalised(),
                         random.Chance(0.3));

        // A chance of presetRate times the block's seconds per block approximates that many
        // recalls per second.
        if (random.Chance(presetRate * seconds))
            // Now and then an index outside the list, which must be refused.
            RecallPreset(random.Chance(0.05) ? GroxWenlo::kPresetCount + random.Below(3)
                                             : random.Below(GroxWenlo::kPresetCount));
        if (random.Chance(stateRate * seconds))
            StateRoundTrip();
        // Page changes come about 0.1 times per second and tempo changes about 0.05 times per
        // second.
        if (random.Chance(0.1 * seconds)) {
            const int page = random.Below(3);
            Record(kPage, page, 0, 0.0);
            plug->SetCurrentPage(page);
        }
        if (random.Chance(0.05 * seconds)) {
            const double bpm = random.Uniform(40.0, 240.0);
            Record(kTempo, 0, 0, bpm);
            plug->SetHostTempo(bpm);
        }

        Render(n);
        // A failed check ends the episode at once, with no release phase.
        if (!report.passed)
            return;
        episodeFrame += n;

        // A host may change rate or block size while notes sound (a switch to offline
        // rendering, a new buffer size); the note offs already scheduled keep their frames.
        if (random.Chance(resetRate * seconds)) {
            rate = kRates[random.Below(static_cast<int>(std::size(kRates)))];
            block = PickBlockSize();
            Record(kReset, static_cast<int>(rate), block, 0.0);
            plug->Reset(rate, block); // held keys are forgotten
            // Unmatched counts are zeroed because the reset forgets held keys; offAt is kept, so
            // the scheduled offs still go out.
            unmatchedOns.fill(0);
            ++report.resets;
        }
    }

    // Every key off, then silence until the last voice has finished its release.
    Record(kAllNotesOff, 0, 0, 0.0);
    // Each key gets at least one plain note off on the first channel, plus one more for each
    // remaining unmatched on.
    for (int key = 0; key < kKeys; ++key) {
        int& unmatched = unmatchedOns[static_cast<size_t>(key)];
        do
            SendMidi(0, 0x80, key, 0);
        while (--unmatched > 0);
        unmatched = 0;
        offAt[static_cast<size_t>(key)] = -1;
    }
    // The bound is in frames at the episode's final rate.
    const auto bound = static_cast<int64_t>(options.releaseBoundSeconds * rate);
    int64_t releaseFrames = 0;
    // Silence is rendered in whole blocks and the voices are checked after each one, so the
    // measured release is a multiple of the block size.
    for (;;) {
        Render(block);
        if (!report.passed)
            return;
        releaseFrames += block;
        if (plug->Voices().ActiveVoiceCount() == 0)
            break;
        // When the bound passes, every active voice's key and envelope states go into the failure
        // text.
        if (releaseFrames >= bound) {
            std::string voices;
            for (int i = 0; i < VoiceManager::kVoiceCount; ++i) {
                const Vorelan::Note& v = plug->Voices().Voice(i);
                if (!v.IsActive())
                    continue;
                char text[160];
                std::snprintf(text, sizeof text,
                              "\n  voice %d: key %d, volume envelope stage %d level %g, filter "
                              "envelope stage %d level %g, release pending %d",
                              i, v.GetNoteNumber(), v.volumeEnvelope.GetStage(),
                              v.volumeEnvelope.GetLevel(), v.filterEnvelope.GetStage(),
                              v.filterEnvelope.GetLevel(), v.IsReleasePending() ? 1 : 0);
                voices += text;
            }
            char head[96];
            std::snprintf(head, sizeof head,
                          "voices still sounding (%d) %g s after every key was released:",
                          plug->Voices().ActiveVoiceCount(), options.releaseBoundSeconds);
            Fail(head + voices);
            return;
        }
    }
    // The longest release of the run is kept along with its episode number.
    const double releaseSeconds = static_cast<double>(releaseFrames) / rate;
    if (releaseSeconds > report.longestReleaseSeconds) {
        report.longestReleaseSeconds = releaseSeconds;
        report.longestReleaseEpisode = report.episodes;
    }
}

// One host call with no inputs into the member buffers. The audio time uses the instrument's own
// current sample rate, and then the block is checked.
void SoakRun::Render(int frames)
{
    Record(kRender, frames, 0, 0.0);
    double* outputs[2] = {left.data(), right.data()};
    plug->ProcessBlock(nullptr, outputs, frames);
    // step counts rendered blocks; every action recorded afterwards carries this count.
    ++step;
    ++report.blocks;
    report.audioSeconds += frames / plug->GetSampleRate();
    report.mostActiveVoices = std::max(report.mostActiveVoices, plug->Voices().ActiveVoiceCount());
    CheckBlock(frames);
}

// Fails at the first sample in either channel that is not finite or whose magnitude exceeds
// kOutputClip. A sample exactly at the clip passes but is counted as clipped.
bool SoakRun::CheckBlock(int frames)
{
    for (int i = 0; i < frames; ++i) {
        for (const double x : {left[static_cast<size_t>(i)], right[static_cast<size_t>(i)]}) {
            const double a = std::fabs(x);
            if (!std::isfinite(x) || a > GroxWenlo::kOutputClip) {
                char text[96];
                std::snprintf(text, sizeof text, "sample %d of the block is %g", i, x);
                Fail(text);
                return false;
            }
            report.peakOutput = std::max(report.peakOutput, a);
            report.clippedSamples += a >= GroxWenlo::kOutputClip ? 1 : 0;
        }
    }
    return true;
}

void SoakRun::SendMidi(int offset, int status, int d1, int d2)
{
    // The casts keep the low 8 bits of each byte; every caller passes status bytes and data of 0
    // to 127.
    plug->ProcessMidiMessage(IMidiEvent{offset, static_cast<uint8_t>(status),
                                        static_cast<uint8_t>(d1), static_cast<uint8_t>(d2)});
}

// Records the change, applies it through the editor or host path, then marks the coverage flags.
void SoakRun::SetParameter(int id, double normalised, bool fromGui)
{
    Record(fromGui ? kGuiParameter : kHostParameter, id, 0, normalised);
    if (fromGui)
        plug->SetParamFromGui(id, normalised);
    else
        plug->SetParamFromHost(id, normalised);
    ++report.parameterChanges;
    uint8_t& flags = touched[static_cast<size_t>(id)];
    flags |= 1;
    // Only exactly 0.0 and exactly 1.0 count as edges; PickNormalised returns each of them
    // directly 15 % of the time.
    flags |= normalised == 0.0 ? 2 : 0;
    flags |= normalised == 1.0 ? 4 : 0;
}

void SoakRun::RecallPreset(int index)
{
    Record(kPreset, index, 0, 0.0);
    const bool taken = plug->RecallPreset(index);
    ++report.presetRecalls;
    // Fails whenever acceptance disagrees with whether the index is in range: a valid index must
    // be taken and any other refused.
    if (taken != (index >= 0 && index < GroxWenlo::kPresetCount))
        Fail("preset " + std::to_string(index) + (taken ? " was taken" : " was refused"));
}

void SoakRun::StateRoundTrip()
{
    Record(kStateRoundTrip, 0, 0, 0.0);
    ++report.stateRoundTrips;
    IStateChunk saved;
    // The saved chunk must be exactly kStateBytes long, and reading it back must consume all of
    // it.
    if (!plug->WriteStateChunk(saved) || saved.Size() != GroxWenlo::kStateBytes) {
        Fail("state chunk of " + std::to_string(saved.Size()) + " bytes");
        return;
    }
    if (plug->ReadStateChunk(saved, 0) != saved.Size()) {
        Fail("the instrument refused its own state");
        return;
    }
    // Loading may settle values that automation left out of step with their links (an LFO
    // rate under tempo sync is recomputed from the tempo), so the first reload can change the
    // state; a second save and load of the settled state must give the same bytes.
    IStateChunk settled;
    plug->WriteStateChunk(settled);
    if (plug->ReadStateChunk(settled, 0) != settled.Size()) {
        Fail("the instrument refused its own settled state");
        return;
    }
    IStateChunk again;
    plug->WriteStateChunk(again);
    if (!(again == settled)) {
        int first = -1;
        // Stops at the first differing byte, which goes into the failure text.
        for (int i = 0; i < again.Size() && first < 0; ++i)
            first = again.Data()[i] != settled.Data()[i] ? i : -1;
        Fail("a settled state saves back to different bytes, first at byte " +
             std::to_string(first));
    }
}

// 15 % exactly 0, 15 % exactly 1, 8 % just above 0 and 8 % just below 1 (within 1e-12 to 1e-3 of
// the edge), 2 % exactly 0.5, and the rest uniform.
double SoakRun::PickNormalised()
{
    const double pick = random.Uniform();
    if (pick < 0.15)
        return 0.0;
    if (pick < 0.30)
        return 1.0;
    if (pick < 0.38)
        return std::pow(10.0, random.Uniform(-12.0, -3.0));
    if (pick < 0.46)
        return 1.0 - std::pow(10.0, random.Uniform(-12.0, -3.0));
    if (pick < 0.48)
        return 0.5;
    return random.Uniform();
}

// 15 % tiny blocks of 1 to 16 frames, 35 % a power of two from 32 to 4096, 10 % within 100 frames
// of the maximum, and 40 % uniform from 1 to 4096.
int SoakRun::PickBlockSize()
{
    const double pick = random.Uniform();
    if (pick < 0.15)
        return random.Between(1, 16);
    if (pick < 0.5)
        return 1 << random.Between(5, 12); // 32 .. 4096
    if (pick < 0.6)
        return random.Between(kMaxBlock - 100, kMaxBlock);
    return random.Between(1, kMaxBlock);
}

// 15 % the first frame, 15 % the last frame and the rest uniform; frames is at least 1 here.
int SoakRun::PickOffset(int frames)
{
    const double pick = random.Uniform();
    if (pick < 0.15)
        return 0;
    if (pick < 0.3)
        return frames - 1;
    return random.Below(frames);
}

void SoakRun::Record(int kind, int a, int b, double value)
{
    // The ring overwrites its oldest entry once actionCount passes its size.
    Action& action = recent[static_cast<size_t>(actionCount % static_cast<int64_t>(recent.size()))];
    action = Action{step, kind, a, b, value};
    ++actionCount;
    // When tracing is on, every action from the given step onward is printed as it happens.
    if (options.traceFromStep >= 0 && step >= options.traceFromStep)
        std::fprintf(stderr, "step %lld: %s %d %d %.17g\n", static_cast<long long>(step),
                     ActionName(kind), a, b, value);
}

std::string SoakRun::Where() const
{
    char text[200];
    // The replay trace starts four blocks before the failing step, but never below step 0.
    std::snprintf(text, sizeof text,
                  " (seed %llu, episode %lld, step %lld, %.0f Hz, block %d, %.3f s into the "
                  "episode; replay with --seed %llu --trace-from %lld)",
                  static_cast<unsigned long long>(options.seed),
                  static_cast<long long>(report.episodes), static_cast<long long>(step),
                  plug->GetSampleRate(), plug->GetBlockSize(),
                  static_cast<double>(episodeFrame) / plug->GetSampleRate(),
                  static_cast<unsigned long long>(options.seed),
                  static_cast<long long>(std::max<int64_t>(0, step - 4)));
    return text;
}

void SoakRun::Fail(const std::string& what)
{
    // Only the first failure is kept; later calls return at once.
    if (!report.passed)
        return;
    report.passed = false;
    report.failure = what + Where();
    const int64_t size = static_cast<int64_t>(recent.size());
    std::fprintf(stderr, "soak: the last actions before the failure:\n");
    // Prints up to the last 40 recorded actions, oldest first.
    for (int64_t i = std::max<int64_t>(0, actionCount - 40); i < actionCount; ++i) {
        const Action& a = recent[static_cast<size_t>(i % size)];
        std::fprintf(stderr, "  step %lld: %s %d %d %.17g\n", static_cast<long long>(a.step),
                     ActionName(a.kind), a.a, a.b, a.value);
    }
}

// The baseline call records the current sizes and returns. Calls before the baseline do nothing.
// Later calls track the largest sizes and fail when the resident size grows more than rssMarginMiB
// above the baseline; the heap is only tracked, not checked.
void SoakRun::SampleMemory(bool baseline)
{
    const double rss = ResidentMiB();
    const double heap = HeapInUseMiB();
    if (baseline) {
        baselineTaken = true;
        report.baselineRssMiB = rss;
        report.largestRssMiB = rss;
        report.baselineHeapMiB = heap;
        report.largestHeapMiB = heap;
        return;
    }
    if (!baselineTaken)
        return;
    report.largestRssMiB = std::max(report.largestRssMiB, rss);
    report.largestHeapMiB = std::max(report.largestHeapMiB, heap);
    if (rss - report.baselineRssMiB > options.rssMarginMiB) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "resident size grew from %.1f MiB to %.1f MiB after the warm-up",
                      report.baselineRssMiB, rss);
        Fail(text);
    }
}

} // namespace soak
