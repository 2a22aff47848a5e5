/*
 * Converts between LiceBitmap's 32-bit pixel words and PNG bytes through libpng's simplified
 * png_image API, always in BGRA format. Decoding checks the signature and header dimensions before
 * allocating. It empties the output first and fills it only when the whole image has been read.
 * File reading caps the byte count before decoding. Encoding runs libpng twice, once to learn the
 * size and once into a buffer of that size; file writing reports an error when encoding gives no
 * bytes.
 */
#include "platform/lice/PngCodec.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <memory>

// libpng's BGRA byte order is 0xAARRGGBB in a little-endian 32-bit word.
static_assert(std::endian::native == std::endian::little, "pixel words assume little-endian");

namespace {

// Frees libpng's internal state on every return path, success or failure.
struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

png_image MakeWriteImage(int width, int height)
{
    // Zero-initialised, with the version set, as the simplified API requires before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    return image;
}

// Rejects null pixels and sides outside 1..kMaxPngSide before libpng sees them.
bool SizeIsWritable(const uint32_t* argb, int width, int height)
{
    return argb != nullptr && width > 0 && height > 0 && width <= kMaxPngSide &&
           height <= kMaxPngSide;
}

} // namespace

bool DecodePng(const unsigned char* data, size_t size, LiceBitmap& out, std::string& error)
{
    // Emptied first, so a caller sees an empty bitmap after any failure.
    out.Resize(0, 0);
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG (bad signature)";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        error = std::string("corrupt PNG: ") + image.message;
        return false;
    }
    // The header's dimensions are checked before any pixel buffer is allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide ||
        image.height > kMaxPngSide) {
        error = "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels refused";
        return false;
    }
    // Requesting BGRA makes libpng convert whatever colour type the file holds into the 32-bit
    // word layout.
    image.format = PNG_FORMAT_BGRA;
    LiceBitmap decoded;
    if (!decoded.Resize(static_cast<int>(image.width), static_cast<int>(image.height))) {
        error = "PNG too large";
        return false;
    }
    // A row stride of 0 lets libpng use the minimal stride for the image width.
    if (png_image_finish_read(&image, nullptr, decoded.Pixels(), 0, nullptr) == 0) {
        error = std::string("corrupt PNG: ") + image.message;
        return false;
    }
    if (PNG_IMAGE_FAILED(image)) {
        error = std::string("corrupt PNG: ") + image.message;
        return false;
    }
    out = std::move(decoded);
    return true;
}

std::vector<unsigned char> EncodePng(const uint32_t* argb, int width, int height)
{
    std::vector<unsigned char> bytes;
    if (!SizeIsWritable(argb, width, height)) {
        return bytes;
    }
    png_image image = MakeWriteImage(width, height);
    ImageGuard guard{&image};
    png_alloc_size_t size = 0;
    // The first pass, with a null buffer, only reports the size needed.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, argb, 0, nullptr) == 0) {
        return bytes;
    }
    bytes.resize(size);
    // The second pass starts from a fresh png_image of the same size and format.
    image = MakeWriteImage(width, height);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, argb, 0, nullptr) == 0) {
        bytes.clear();
        return bytes;
    }
    // The second call stores the actual byte count in size, which trims the buffer.
    bytes.resize(size);
    return bytes;
}

std::vector<unsigned char> EncodePng(const LiceBitmap& bitmap)
{
    return EncodePng(bitmap.Pixels(), bitmap.Width(), bitmap.Height());
}

bool WritePngFile(const std::string& path, const uint32_t* argb, int width, int height,
                  std::string& error)
{
    const std::vector<unsigned char> bytes = EncodePng(argb, width, height);
    if (bytes.empty()) {
        error =
            "cannot encode a " + std::to_string(width) + " x " + std::to_string(height) + " image";
        return false;
    }
    // Truncation replaces any earlier contents of the file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checking the stream after close catches failures in opening, writing or flushing.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WritePngFile(const std::string& path, const LiceBitmap& bitmap, std::string& error)
{
    return WritePngFile(path, bitmap.Pixels(), bitmap.Width(), bitmap.Height(), error);
}

bool ReadPngFile(const std::string& path, LiceBitmap& out, std::string& error, size_t maxBytes)
{
    out.Resize(0, 0);
    // Opened at the end, so tellg gives the file length.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    const std::streamoff length = file.tellg();
    // A file over maxBytes, or of unknown length, is refused before anything is read.
    if (length < 0 || static_cast<uint64_t>(length) > maxBytes) {
        error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    if (!DecodePng(bytes.data(), bytes.size(), out, error)) {
        // The path is prefixed to DecodePng's message so the caller knows which file failed.
        error = path + ": " + error;
        return false;
    }
    return true;
}
