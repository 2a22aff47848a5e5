#pragma once

#include <string>
#include <vector>

namespace tools {

// Writes interleaved stereo as a 32-bit float WAV file. Returns false when the file cannot be
// written.
bool WriteStereoWav(const std::string& path, const std::vector<double>& left,
                    const std::vector<double>& right, int sampleRate);

} // namespace tools
