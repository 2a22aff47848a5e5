/*
 * Writes stereo audio as a 32-bit float WAV file. The whole file is built in memory first: a RIFF
 * header, a 16-byte fmt chunk with format 3 (IEEE float), two channels and 32 bits per sample,
 * then a data chunk of interleaved little-endian samples. The buffer is then written in one fwrite
 * call.
 */
#include "tools/render/WavFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tools {

namespace {

// Little-endian, as RIFF stores integers.
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool WriteStereoWav(const std::string& path, const std::vector<double>& left,
                    const std::vector<double>& right, int sampleRate)
{
    // Only frames present in both channels are written; the longer channel's extra samples are
    // dropped.
    const size_t frames = std::min(left.size(), right.size());
    // Eight bytes per frame; for example, 44100 frames give 352800 data bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 2 * sizeof(float));
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own eight bytes: the 36 header bytes still to come
    // plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 3); // IEEE float
    Put16(out, 2);
    Put32(out, static_cast<uint32_t>(sampleRate));
    // Byte rate; 44100 Hz gives 352800.
    Put32(out, static_cast<uint32_t>(sampleRate) * 2 * sizeof(float));
    // Block align: one 8-byte frame of two floats.
    Put16(out, 2 * sizeof(float));
    Put16(out, 32);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (size_t i = 0; i < frames; ++i)
        for (double v : {left[i], right[i]}) {
            float f = static_cast<float>(v);
            uint32_t bits;
            // The float's bit pattern is copied as an integer, so Put32 writes its four bytes
            // little-endian.
            std::memcpy(&bits, &f, sizeof bits);
            Put32(out, bits);
        }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose is checked as well, since buffered data can still fail to write when the file is
    // closed.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

} // namespace tools
