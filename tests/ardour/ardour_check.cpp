// Helper for the Ardour end-to-end test: writes the test's notes as a standard MIDI file, puts
// a MIDI region that plays that file into a saved Ardour 7 session, and checks an exported WAV
// file: every note sounds from its own sample on, at its pitch, and is silent before.
//
//   ardour_check midi <out.mid>
//   ardour_check session <session.ardour> <name of the .mid in the session's midifiles>
//                        <the session's superclock ticks per second>
//   ardour_check wav <in.wav> [label]
//   ardour_check notes          (key:start:length in seconds, for groxwenlo-render --notes)
//
// Exit status: 0 passed, 1 a check failed, 2 bad arguments or unreadable input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Timeline of the test. Ardour's default tempo map is 120 beats per minute and its beat has
// 1920 ticks, so one tick is 1/3840 s: 12.5 samples at 48 kHz. The export renders in blocks of
// 1024 samples from sample 0, so a note whose tick times 12.5 is a multiple of 1024 starts a
// block exactly.
constexpr int kTicksPerBeat = 1920; // MIDI file division, the same as Ardour's beat ticks
constexpr double kSecondsPerTick = 0.5 / kTicksPerBeat; // 120 beats per minute
constexpr int kBlockSize = 1024;                        // samples per cycle of the export
constexpr int kNoteTicks = 1152; // every note lasts 0.3 s; notes start 0.5 s or more apart
constexpr int kVelocity = 100;
constexpr int kSessionEndTicks = 17280; // 4.5 s: the last note's release has died away
constexpr int kRegionTicks = 19200;     // 10 beats: holds every note and its release

struct TestNote {
    int ticks = 0; // start, in ticks from the session start
    int key = 0;   // MIDI key
};

// At 48 kHz, notes 1, 3 and 5 start blocks 25, 75 and 125; the others start 50, 25, 376 and
// 999 samples into a block.
constexpr TestNote kNotes[] = {
    {2048, 57}, {4100, 64}, {6144, 69}, {8194, 60}, {10240, 72}, {12400, 48}, {14334, 67},
};

// The instrument's standard note mode plays key 57 at 440 Hz (key 69 at 880 Hz).
double ExpectedFrequency(int key)
{
    return 440.0 * std::pow(2.0, (key - 57) / 12.0);
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// ---- standard MIDI file ----------------------------------------------------------------------

void PutBig(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void PutVarLen(std::string& out, uint32_t value)
{
    char bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<char>(value & 0x7Fu);
        value >>= 7;
    } while (value != 0 && count < 5);
    while (count > 1)
        out.push_back(static_cast<char>(bytes[--count] | 0x80));
    out.push_back(bytes[0]);
}

// Format 0, one track: the tempo, then the notes' on and off messages in time order.
std::string MidiFileBytes()
{
    struct Event {
        int ticks;
        uint8_t status, data1, data2;
    };
    std::vector<Event> events;
    for (const TestNote& note : kNotes) {
        events.push_back({note.ticks, 0x90, static_cast<uint8_t>(note.key), kVelocity});
        events.push_back({note.ticks + kNoteTicks, 0x80, static_cast<uint8_t>(note.key), 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.ticks < b.ticks || (a.ticks == b.ticks && a.status < b.status); // offs first
    });

    std::string track;
    PutVarLen(track, 0);
    track += "\xFF\x51\x03";
    PutBig(track, 500000, 3); // microseconds per beat: 120 beats per minute
    int now = 0;
    for (const Event& e : events) {
        PutVarLen(track, static_cast<uint32_t>(e.ticks - now));
        now = e.ticks;
        track.push_back(static_cast<char>(e.status));
        track.push_back(static_cast<char>(e.data1));
        track.push_back(static_cast<char>(e.data2));
    }
    PutVarLen(track, 0);
    track += std::string("\xFF\x2F\x00", 3);

    std::string file = "MThd";
    PutBig(file, 6, 4);
    PutBig(file, 0, 2); // format 0
    PutBig(file, 1, 2); // one track
    PutBig(file, kTicksPerBeat, 2);
    file += "MTrk";
    PutBig(file, static_cast<uint32_t>(track.size()), 4);
    return file + track;
}

// ---- Ardour session ------------------------------------------------------------------------

bool ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

// Adds, to a session saved fresh by Ardour 7 with one MIDI track, a source for the MIDI file,
// a region at the session start that plays it on that track's playlist, and the session range
// the export renders. Ardour keeps audio-time positions in superclock ticks ("a" and a count;
// 282240000 per second in Ardour 7) and beat-time ones in beat ticks ("b" and a count).
int PatchSession(const std::string& path, const std::string& midiName,
                 const std::string& superclockText)
{
    const long long superclockPerSecond = std::atoll(superclockText.c_str());
    if (superclockPerSecond < 1000 || superclockPerSecond > (1LL << 40)) {
        std::fprintf(stderr, "ardour_check: superclock rate %s out of range\n",
                     superclockText.c_str());
        return 2;
    }
    std::string xml;
    if (!ReadFile(path, xml)) {
        std::fprintf(stderr, "ardour_check: cannot read %s\n", path.c_str());
        return 2;
    }
    // New objects take ids above the session's counter, which then moves past them.
    const std::string counterKey = "id-counter=\"";
    const size_t counterAt = xml.find(counterKey);
    if (counterAt == std::string::npos) {
        std::fprintf(stderr, "ardour_check: %s has no id-counter\n", path.c_str());
        return 2;
    }
    const size_t valueAt = counterAt + counterKey.size();
    const size_t valueEnd = xml.find('"', valueAt);
    const long long counter = std::atoll(xml.substr(valueAt, valueEnd - valueAt).c_str());
    if (valueEnd == std::string::npos || counter <= 0) {
        std::fprintf(stderr, "ardour_check: %s has an unreadable id-counter\n", path.c_str());
        return 2;
    }
    const long long sourceId = counter + 1, wholeRegionId = counter + 2, regionId = counter + 3,
                    rangeId = counter + 4;
    xml.replace(valueAt, valueEnd - valueAt, std::to_string(counter + 10));

    std::string regionName = midiName.substr(0, midiName.rfind('.'));
    const std::string length = "b" + std::to_string(kRegionTicks) + "@a0";
    auto region = [&](long long id, bool wholeFile) {
        std::ostringstream r;
        r << "<Region name=\"" << regionName << "\" muted=\"0\" opaque=\"1\" locked=\"0\""
          << " video-locked=\"0\" automatic=\"0\" whole-file=\"" << (wholeFile ? 1 : 0) << "\""
          << " import=\"1\" external=\"0\" sync-marked=\"0\" left-of-split=\"0\""
          << " right-of-split=\"0\" hidden=\"0\" position-locked=\"0\" valid-transients=\"0\""
          << " start=\"b0\" length=\"" << length << "\" sync-position=\"b0\""
          << " ancestral-start=\"b0\" ancestral-length=\"" << length << "\" stretch=\"1\""
          << " shift=\"1\" layering-index=\"0\" tags=\"\" contents=\"0\" id=\"" << id << "\""
          << " type=\"midi\" first-edit=\"nothing\" source-0=\"" << sourceId << "\""
          << " master-source-0=\"" << sourceId << "\"/>";
        return r.str();
    };

    const std::string source = "<Sources>\n    <Source name=\"" + midiName +
                               "\" type=\"midi\" id=\"" + std::to_string(sourceId) +
                               "\" take-id=\"\"/>\n  </Sources>";
    const int64_t endSuperclock =
        std::llround(kSessionEndTicks * kSecondsPerTick * superclockPerSecond);
    const std::string range = "<Locations>\n    <Location id=\"" + std::to_string(rangeId) +
                              "\" name=\"session\" start=\"a0\" end=\"a" +
                              std::to_string(endSuperclock) +
                              "\" flags=\"IsSessionRange\" locked=\"0\" timestamp=\"0\""
                              " cue=\"0\"/>\n  </Locations>";
    if (!ReplaceOnce(xml, "<Sources/>", source) ||
        !ReplaceOnce(xml, "<Regions/>",
                     "<Regions>\n    " + region(wholeRegionId, true) + "\n  </Regions>") ||
        !ReplaceOnce(xml, "<Locations/>", range)) {
        std::fprintf(stderr,
                     "ardour_check: %s is not a fresh session (sources, regions or locations "
                     "already there)\n",
                     path.c_str());
        return 2;
    }
    // The MIDI track's playlist is saved empty, as one element.
    const size_t playlistAt = xml.find("<Playlist ");
    const size_t playlistEnd =
        playlistAt == std::string::npos ? playlistAt : xml.find('>', playlistAt);
    if (playlistEnd == std::string::npos || xml[playlistEnd - 1] != '/' ||
        xml.substr(playlistAt, playlistEnd - playlistAt).find("type=\"midi\"") ==
            std::string::npos) {
        std::fprintf(stderr, "ardour_check: %s has no empty MIDI playlist first\n", path.c_str());
        return 2;
    }
    xml.replace(playlistEnd - 1, 2, ">\n      " + region(regionId, false) + "\n    </Playlist>");

    if (!WriteFile(path, xml)) {
        std::fprintf(stderr, "ardour_check: cannot write %s\n", path.c_str());
        return 2;
    }
    return 0;
}

// ---- WAV reading ---------------------------------------------------------------------------

struct Audio {
    int sampleRate = 0;
    std::vector<std::vector<double>> channels;
};

uint32_t Little(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// PCM of 16, 24 or 32 bits or 32-bit float, plain or extensible; other chunks are skipped.
// Chunk sizes are checked against the file, so a cut or damaged file is refused.
bool ParseWav(const std::string& bytes, Audio& audio, std::string& error)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string tag = bytes.substr(at, 4);
        const size_t size = Little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            error = "chunk '" + tag + "' runs past the end of the file";
            return false;
        }
        if (tag == "fmt ") {
            if (size < 16) {
                error = "short fmt chunk";
                return false;
            }
            format = static_cast<int>(Little(bytes, body, 2));
            channels = static_cast<int>(Little(bytes, body + 2, 2));
            audio.sampleRate = static_cast<int>(Little(bytes, body + 4, 4));
            bits = static_cast<int>(Little(bytes, body + 14, 2));
            if (format == 0xFFFE && size >= 26)
                format = static_cast<int>(Little(bytes, body + 24, 2));
        } else if (tag == "data") {
            const bool pcm = format == 1 && (bits == 16 || bits == 24 || bits == 32);
            const bool flt = format == 3 && bits == 32;
            if (!(pcm || flt) || channels < 1 || channels > 64 || audio.sampleRate <= 0) {
                error = "unsupported sample format";
                return false;
            }
            const size_t width = static_cast<size_t>(bits / 8);
            const size_t frames = size / (width * channels);
            audio.channels.assign(channels, std::vector<double>(frames));
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c) {
                    const size_t p = body + (f * channels + c) * width;
                    const uint32_t raw = Little(bytes, p, static_cast<int>(width));
                    double v;
                    if (flt) {
                        float x;
                        std::memcpy(&x, &raw, sizeof x);
                        v = x;
                    } else {
                        const int shift = 32 - bits;
                        const int32_t s = static_cast<int32_t>(raw << shift) >> shift;
                        v = s / std::ldexp(1.0, bits - 1);
                    }
                    audio.channels[c][f] = std::isfinite(v) ? v : 1e9; // fails every check
                }
            return true;
        }
        at = body + size + (size & 1u);
    }
    error = "no data chunk";
    return false;
}

// ---- analysis ------------------------------------------------------------------------------

// Frequency from the upward zero crossings in [from, to), each placed between its two samples.
double ZeroCrossingFrequency(const std::vector<double>& x, size_t from, size_t to, int rate)
{
    double first = -1.0, last = -1.0;
    int periods = -1;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < x.size(); ++i) {
        if (x[i - 1] < 0.0 && x[i] >= 0.0) {
            const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++periods;
        }
    }
    return periods > 0 ? periods * rate / (last - first) : 0.0;
}

double Rms(const std::vector<double>& x, size_t from, size_t to)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from; i < to && i < x.size(); ++i, ++n)
        sum += x[i] * x[i];
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

double Peak(const std::vector<double>& x, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

constexpr double kSilence = 1e-4;          // -80 dB: the stretch before a note must stay below
constexpr double kOnsetLevel = 1e-3;       // -60 dB: where a note is taken to start
constexpr int kOnsetToleranceSamples = 48; // 1 ms at 48 kHz: the attack's rise, not a block
constexpr double kMinimumRms = 0.01;       // a note that sounds
constexpr double kCentsTolerance = 5.0;

// Exit status of `wav`: 0 passed, 1 failed, 2 unreadable, 3 failed only because every note
// came early, pitch and level right and the early lags no further apart than the onset
// tolerance: the signature of an export shifted as a whole rather than of an instrument fault.
constexpr int kShiftedExport = 3;

int CheckWav(const std::string& path, const std::string& label)
{
    std::string bytes, error;
    Audio audio;
    if (!ReadFile(path, bytes) || !ParseWav(bytes, audio, error)) {
        std::fprintf(stderr, "ardour_check: %s: %s\n", path.c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 2;
    }
    const int rate = audio.sampleRate;
    const size_t frames = audio.channels[0].size();
    std::printf("%s: %s, %d Hz, %zu channels, %zu frames (%.3f s)\n", label.c_str(), path.c_str(),
                rate, audio.channels.size(), frames, static_cast<double>(frames) / rate);
    int failures = 0;
    int checked = 0;
    int earlyOnly = 0;      // failures where only the onset came too early
    long long earliest = 0; // their lags' range
    long long latest = 0;
    const size_t quietSpan = static_cast<size_t>(rate / 100); // 10 ms before each note
    for (const TestNote& note : kNotes) {
        const double exact = note.ticks * kSecondsPerTick * rate;
        const size_t expected = static_cast<size_t>(std::floor(exact));
        if (expected < quietSpan)
            return 2; // the notes start well after the session start
        // The held part of the note, clear of the attack and of the release.
        const size_t from = expected + static_cast<size_t>(0.08 * rate);
        const size_t to = expected + static_cast<size_t>(0.28 * rate);
        const double want = ExpectedFrequency(note.key);
        for (size_t c = 0; c < audio.channels.size() && c < 2; ++c) {
            const std::vector<double>& x = audio.channels[c];
            const double before = Peak(x, expected - quietSpan, expected);
            size_t onset = expected - quietSpan;
            while (onset < to && onset < x.size() && std::fabs(x[onset]) < kOnsetLevel)
                ++onset;
            const long long lag = static_cast<long long>(onset) - static_cast<long long>(expected);
            const double rms = Rms(x, from, to);
            const double got = ZeroCrossingFrequency(x, from, to, rate);
            const double cents = got > 0.0 ? 1200.0 * std::log2(got / want) : 1e9;
            const bool soundRight =
                to <= frames && rms >= kMinimumRms && std::fabs(cents) <= kCentsTolerance;
            const bool ok =
                soundRight && before < kSilence && lag >= 0 && lag <= kOnsetToleranceSamples;
            ++checked;
            // Early (within the quiet span searched), with everything else right.
            if (!ok && soundRight && lag < 0) {
                earliest = earlyOnly == 0 ? lag : std::min(earliest, lag);
                latest = earlyOnly == 0 ? lag : std::max(latest, lag);
                ++earlyOnly;
            }
            std::printf("  %s key %d at sample %.1f (block offset %zu), channel %zu: silent "
                        "before %.1e, "
                        "onset %+lld samples, rms %.4f, %.2f Hz (want %.2f, %+.2f cents)%s\n",
                        ok ? "ok  " : "FAIL", note.key, exact, expected % kBlockSize, c, before,
                        lag, rms, got, want, std::fabs(cents) < 1e8 ? cents : 0.0,
                        ok ? "" : "  <--");
            if (!ok)
                ++failures;
        }
    }
    if (audio.channels.size() < 2) {
        std::printf("  FAIL: %zu channel(s), want stereo\n", audio.channels.size());
        ++failures;
    }
    std::printf("%s: %s\n", label.c_str(), failures == 0 ? "passed" : "FAILED");
    if (failures > 0 && failures == checked && earlyOnly == failures &&
        latest - earliest <= kOnsetToleranceSamples) {
        std::printf("%s: every note %lld to %lld samples early, all else right: the whole export "
                    "is shifted\n",
                    label.c_str(), -latest, -earliest);
        return kShiftedExport;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "midi" && argc == 3) {
        if (!WriteFile(argv[2], MidiFileBytes())) {
            std::fprintf(stderr, "ardour_check: cannot write %s\n", argv[2]);
            return 2;
        }
        return 0;
    }
    if (command == "session" && argc == 5)
        return PatchSession(argv[2], argv[3], argv[4]);
    if (command == "wav" && (argc == 3 || argc == 4))
        return CheckWav(argv[2], argc == 4 ? argv[3] : "wav");
    if (command == "notes" && argc == 2) {
        for (size_t i = 0; i < std::size(kNotes); ++i)
            std::printf("%s%d:%.9g:%.9g", i ? "," : "", kNotes[i].key,
                        kNotes[i].ticks * kSecondsPerTick, kNoteTicks * kSecondsPerTick);
        std::printf("\n");
        return 0;
    }
    std::fprintf(stderr, "usage: ardour_check midi OUT.mid | session SESSION.ardour NAME.mid "
                         "SUPERCLOCK | wav IN.wav [LABEL] | notes\n");
    return 2;
}
