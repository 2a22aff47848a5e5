#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A growable byte buffer holding raw little-endian values: the instrument's saved state, each
// preset's data, and the wrappers' program and bank chunks.
//
// Writers append; readers take a start position and get back the position after the value, or
// -1 when the value does not lie wholly inside the buffer (a negative start position reads
// nothing and gives -1). Reading never touches bytes outside the buffer, whatever the position.
// Multi-byte values are copied byte by byte, so positions need no alignment.
//
// Thread: not synchronised; the owner (IPlugBase) guards shared chunks.
class IStateChunk {
public:
    IStateChunk() = default;

    // Appends and returns the new size in bytes.
    int PutBytes(const void* data, int size);
    int PutInt32(int32_t value);
    int PutDouble(double value);
    // A 32-bit length followed by that many bytes, no terminator.
    int PutString(std::string_view text);
    int PutChunk(const IStateChunk& other);

    // Reads at pos; returns pos + the value's size, or -1 (the output is then left unchanged).
    int GetBytes(void* data, int size, int pos) const;
    int GetInt32(int32_t& value, int pos) const;
    int GetDouble(double& value, int pos) const;
    // A string written by PutString; refused (-1) when its length is negative, above maxLength or
    // beyond the end of the buffer.
    int GetString(std::string& text, int pos, int maxLength = 65536) const;

    // Bytes from pos to the end; 0 for a position outside the buffer.
    int BytesFrom(int pos) const noexcept;

    int Size() const noexcept { return static_cast<int>(bytes.size()); }
    const uint8_t* Data() const noexcept { return bytes.data(); }
    uint8_t* Data() noexcept { return bytes.data(); }
    void Resize(int size) { bytes.resize(size > 0 ? static_cast<size_t>(size) : 0); }
    void Clear() noexcept { bytes.clear(); }

    bool operator==(const IStateChunk& other) const { return bytes == other.bytes; }

private:
    std::vector<uint8_t> bytes; // the chunk's contents, little-endian values
};

// The name the wrappers know the chunk by.
using ByteChunk = IStateChunk;
