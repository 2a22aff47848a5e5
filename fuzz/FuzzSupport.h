#pragma once

// Small helpers shared by the libFuzzer targets of this folder: a byte reader that the targets
// decode their input with, a check that stops the run with a message, and the seed-writing mode.
//
// Seed mode: every target binary accepts "-write_seeds=DIR" (first argument) and then writes its
// own small seed files into DIR and exits, so the committed corpora are made by the same code
// that reads them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Reads little-endian integers from the fuzz input; past the end every read gives 0 and
// Empty() turns true, so a decoder loop always ends.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) noexcept : data(data), size(size) {}

    bool Empty() const noexcept { return pos >= size; }
    size_t Remaining() const noexcept { return pos < size ? size - pos : 0; }

    uint8_t U8() noexcept { return pos < size ? data[pos++] : 0; }
    uint16_t U16() noexcept
    {
        const uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() noexcept
    {
        const uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    int16_t I16() noexcept { return static_cast<int16_t>(U16()); }
    int32_t I32() noexcept { return static_cast<int32_t>(U32()); }
    // Any 64-bit pattern, NaN and infinities included.
    double F64() noexcept
    {
        const uint64_t lo = U32();
        const uint64_t bits = lo | (static_cast<uint64_t>(U32()) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The rest of the input.
    std::string_view Rest() noexcept
    {
        std::string_view rest(reinterpret_cast<const char*>(data) + pos, Remaining());
        pos = size;
        return rest;
    }

private:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// Builds seed inputs in the reader's format.
class ByteWriter {
public:
    ByteWriter& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    ByteWriter& U16(uint16_t v)
    {
        return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8));
    }
    ByteWriter& U32(uint32_t v)
    {
        return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
    }
    ByteWriter& F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    ByteWriter& Text(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    std::vector<uint8_t> bytes; // the seed so far
};

// Stops the run (libFuzzer saves the input as a crash) when a property does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Writes one seed file; aborts when the file cannot be written.
inline void WriteSeed(const std::filesystem::path& dir, const std::string& name,
                      const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(static_cast<bool>(file));
}

inline void WriteSeed(const std::filesystem::path& dir, const std::string& name,
                      std::string_view text)
{
    WriteSeed(dir, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Call from LLVMFuzzerInitialize: with "-write_seeds=DIR" as an argument, runs write(DIR) and
// ends the process.
template <typename Writer> void WriteSeedsIfAsked(int* argc, char*** argv, Writer write)
{
    constexpr std::string_view kFlag = "-write_seeds=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view arg = (*argv)[i];
        if (arg.substr(0, kFlag.size()) == kFlag) {
            const std::filesystem::path dir(std::string(arg.substr(kFlag.size())));
            write(dir);
            std::printf("seeds written to %s\n", dir.c_str());
            std::exit(0);
        }
    }
}

} // namespace fuzz
