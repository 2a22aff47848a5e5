/*
 * Encodes tightly packed 8-bit RGBA pixels as a PNG byte stream. It writes the signature, an IHDR
 * chunk, one IDAT chunk and an empty IEND chunk. The IDAT chunk holds the zlib-compressed rows,
 * each row prefixed by filter type 0. Chunk writes every chunk the same way: the length, then the
 * type and data, then a CRC.
 */
#include "tools/artgen/TempPngWriter.h"

#include <zlib.h>

namespace {

// Big-endian, as PNG stores all integers.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length, as the PNG format requires.
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

} // namespace

std::vector<uint8_t> TempEncodePng(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods 0.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    // For example, a width of 3 gives a 12-byte stride and 13 bytes per row in raw once the filter
    // byte is added.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Filter type 0 (None) stores the row unchanged.
        raw.push_back(0);
        // rgba must hold at least width * height * 4 bytes; rows are read in order from the start.
        raw.insert(raw.end(), rgba.begin() + static_cast<long>(stride * y),
                   rgba.begin() + static_cast<long>(stride * (y + 1)));
    }
    // compressBound gives the worst-case output size, so one compress2 call fits; size then holds
    // the actual length and the buffer is trimmed to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}
