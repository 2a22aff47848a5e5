#pragma once

#include <cstdint>
#include <vector>

// Stand-in PNG writer (8-bit RGBA, zlib) until the drawing layer's encoder is merged.
std::vector<uint8_t> TempEncodePng(const std::vector<uint8_t>& rgba, int width, int height);
