#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// One channel message of a standard MIDI file, at its time in seconds.
struct TimedMidiMessage {
    double seconds = 0.0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// Reads the channel messages of a standard MIDI file (formats 0 and 1, tempo changes honoured,
// tracks merged by time). Returns false with a reason for a file that is missing, not a MIDI
// file, or damaged; never reads past the file's bytes.
bool ReadMidiFile(const std::string& path, std::vector<TimedMidiMessage>& messages,
                  std::string& error);

// The same from bytes already in memory.
bool ParseMidiFile(const std::vector<uint8_t>& bytes, std::vector<TimedMidiMessage>& messages,
                   std::string& error);

} // namespace tools
