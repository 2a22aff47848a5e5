/*
 * Decodes a standard MIDI file into channel messages timed in seconds. Reader is a bounded cursor
 * whose reads return false instead of passing the end of its bytes. ParseMidiFile checks the
 * header, then walks the chunks and hands each track chunk to ReadTrack. ReadTrack turns its
 * events into TickEvents with absolute ticks and a file-wide order counter. All events are
 * stable-sorted by tick, then converted to seconds by walking the tempo changes in order.
 * ReadMidiFile only loads the bytes, with a size cap, and calls ParseMidiFile.
 */
#include "tools/render/MidiFile.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace tools {

namespace {

// 64 MiB; ReadMidiFile refuses larger files.
constexpr size_t kMaxFileBytes = 64u << 20;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool AtEnd() const { return pos >= size; }
    size_t Position() const { return pos; }
    bool Byte(uint8_t& out)
    {
        if (pos >= size)
            return false;
        out = data[pos++];
        return true;
    }
    bool Peek(uint8_t& out) const
    {
        if (pos >= size)
            return false;
        out = data[pos];
        return true;
    }
    // Big-endian over the given byte count; for example, bytes 0x01 0xE0 with bytes 2 give 480.
    bool Big(uint32_t& out, int bytes)
    {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    // Seven bits per byte, with the high bit meaning more bytes follow; for example, 0x81 0x00
    // gives 128.
    bool VarLen(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0)
                return true;
        }
        return false; // longer than four bytes: not a MIDI number
    }
    bool Skip(size_t n)
    {
        // Compared against the remaining count rather than pos + n, so a huge n cannot overflow;
        // pos never exceeds size.
        if (n > size - pos)
            return false;
        pos += n;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

struct TickEvent {
    uint64_t tick = 0;
    int order = 0; // file order, for equal ticks
    bool isTempo = false;
    // 500000 microseconds per beat is 120 beats per minute; only tempo events use this field.
    uint32_t microsPerBeat = 500000;
    uint8_t status = 0, data1 = 0, data2 = 0;
};

// Appends one TickEvent per channel message and tempo change. tick accumulates the delta times
// from the track start, and running holds the last channel status for running-status data.
bool ReadTrack(Reader& track, int& order, std::vector<TickEvent>& events, std::string& error)
{
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!track.AtEnd()) {
        uint32_t delta;
        if (!track.VarLen(delta)) {
            error = "damaged delta time";
            return false;
        }
        tick += delta;
        uint8_t first;
        if (!track.Peek(first)) {
            error = "track ends inside an event";
            return false;
        }
        // A first byte without its high bit is data that reuses the running status, and is left
        // unread for the data-byte step.
        uint8_t status = running;
        if (first & 0x80u) {
            track.Byte(status);
        } else if (running == 0) {
            error = "data byte without a status";
            return false;
        }
        // Meta and system exclusive events are handled before running is set, so they leave the
        // running status unchanged.
        if (status == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!track.Byte(type) || !track.VarLen(length)) {
                error = "damaged meta event";
                return false;
            }
            // Only a three-byte tempo becomes an event; a tempo with any other length is skipped
            // like other meta events.
            if (type == 0x51 && length == 3) {
                uint32_t micros;
                if (!track.Big(micros, 3)) {
                    error = "damaged tempo";
                    return false;
                }
                TickEvent e;
                e.tick = tick;
                e.order = order++;
                e.isTempo = true;
                // A tempo of zero is raised to 1 microsecond per beat.
                e.microsPerBeat = std::max<uint32_t>(micros, 1);
                events.push_back(e);
            } else if (type == 0x2F) {
                // End of track: reading of this track stops here, and any bytes after it are
                // ignored.
                return track.Skip(length);
            } else if (!track.Skip(length)) {
                error = "meta event runs past the track";
                return false;
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!track.VarLen(length) || !track.Skip(length)) {
                error = "damaged system exclusive";
                return false;
            }
            continue;
        }
        running = status;
        const uint8_t kind = status >> 4;
        // Program change (0xC) and channel pressure (0xD) carry one data byte; every other status
        // takes two.
        const int dataBytes = (kind == 0xC || kind == 0xD) ? 1 : 2;
        uint8_t d1 = 0, d2 = 0;
        if (!track.Byte(d1) || (dataBytes == 2 && !track.Byte(d2))) {
            error = "track ends inside a message";
            return false;
        }
        TickEvent e;
        e.tick = tick;
        e.order = order++;
        e.status = status;
        e.data1 = d1;
        e.data2 = d2;
        events.push_back(e);
    }
    return true;
}

} // namespace

// messages is cleared first and filled only after every track has been read, so on any failure it
// is left empty.
bool ParseMidiFile(const std::vector<uint8_t>& bytes, std::vector<TimedMidiMessage>& messages,
                   std::string& error)
{
    messages.clear();
    Reader file(bytes.data(), bytes.size());
    uint32_t magic, headerLength, format, trackCount, division;
    // Checks the header chunk identifier and a length of at least 6; header bytes beyond the six
    // read are skipped.
    if (!file.Big(magic, 4) || magic != 0x4D546864u || !file.Big(headerLength, 4) ||
        headerLength < 6 || !file.Big(format, 2) || !file.Big(trackCount, 2) ||
        !file.Big(division, 2) || !file.Skip(headerLength - 6)) {
        error = "not a standard MIDI file";
        return false;
    }
    if (format > 1) {
        error = "only MIDI file formats 0 and 1 are read";
        return false;
    }
    // A set top bit means time-code division; a zero division would make the seconds per tick
    // infinite below.
    if (division & 0x8000u || division == 0) {
        error = "time-code divisions are not read";
        return false;
    }

    std::vector<TickEvent> events;
    int order = 0;
    // Stops at the declared track count or at the end of the file, whichever comes first, so a
    // file with fewer tracks than declared is still read.
    for (uint32_t t = 0; t < trackCount && !file.AtEnd(); ++t) {
        uint32_t chunkType, length;
        if (!file.Big(chunkType, 4) || !file.Big(length, 4)) {
            error = "damaged track header";
            return false;
        }
        const size_t start = file.Position();
        // Compared against the remaining bytes, so a track chunk cannot reach past the file.
        if (length > bytes.size() - start) {
            error = "track runs past the end of the file";
            return false;
        }
        // Only track chunks are decoded; any other chunk type is skipped whole.
        if (chunkType == 0x4D54726Bu) {
            Reader track(bytes.data() + start, length);
            if (!ReadTrack(track, order, events, error))
                return false;
        }
        // Cannot fail, because the length was checked above.
        file.Skip(length);
    }

    // The stable sort keeps file order for equal ticks, so earlier tracks come first, and within a
    // track the original order holds.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    double seconds = 0.0;
    uint64_t lastTick = 0;
    // The default tempo of 120 beats per minute is 0.5 s per beat; for example, division 480 gives
    // 1/960 s per tick.
    double secondsPerTick = 0.5 / division;
    for (const TickEvent& e : events) {
        // The gap is timed at the rate in force before this event, so a tempo change applies from
        // its own tick on. For example, with division 480 and a tempo of 1000000 at tick 480, tick
        // 480 is at 0.5 s and tick 960 is at 1.5 s.
        seconds += static_cast<double>(e.tick - lastTick) * secondsPerTick;
        lastTick = e.tick;
        if (e.isTempo) {
            secondsPerTick = e.microsPerBeat / 1e6 / division;
            continue;
        }
        messages.push_back({seconds, e.status, e.data1, e.data2});
    }
    return true;
}

bool ReadMidiFile(const std::string& path, std::vector<TimedMidiMessage>& messages,
                  std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        // The size is checked after each 64 KiB read, so a file is refused once the bytes read
        // pass 64 MiB.
        if (bytes.size() > kMaxFileBytes) {
            std::fclose(file);
            error = path + " is too large for a MIDI file";
            return false;
        }
    }
    std::fclose(file);
    return ParseMidiFile(bytes, messages, error);
}

} // namespace tools
