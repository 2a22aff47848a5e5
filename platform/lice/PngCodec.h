#pragma once

#include "platform/lice/LiceBitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// PNG through libpng. Decoded pixels are 0xAARRGGBB with straight alpha, whatever the file's
// colour type and bit depth. Images wider or taller than kMaxPngSide pixels are refused.
inline constexpr int kMaxPngSide = 16384;

// Decodes a PNG held in memory into out. On any fault (short, corrupt, too large) out is left
// empty, error says why and the result is false.
bool DecodePng(const unsigned char* data, size_t size, LiceBitmap& out, std::string& error);

// Encodes width x height pixels (0xAARRGGBB straight alpha, row-major, no padding) as a PNG;
// empty on failure or for an empty image.
std::vector<unsigned char> EncodePng(const uint32_t* argb, int width, int height);
std::vector<unsigned char> EncodePng(const LiceBitmap& bitmap);

// Writes the pixels to a PNG file (replacing it); false, with error set, when writing fails.
bool WritePngFile(const std::string& path, const uint32_t* argb, int width, int height,
                  std::string& error);
bool WritePngFile(const std::string& path, const LiceBitmap& bitmap, std::string& error);

// Reads a PNG file of at most maxBytes bytes; false, out empty and error set, on any fault.
bool ReadPngFile(const std::string& path, LiceBitmap& out, std::string& error,
                 size_t maxBytes = size_t{64} << 20);
