/*
 * Implements the chunk's appends and bounds-checked reads, storing each integer or double with its
 * lowest byte first whatever the machine's byte order. Every typed Put goes through PutBytes and
 * every fixed-size Get through GetBytes, so one bounds check guards them all. GetString adds its
 * own check on the length it reads.
 */
#include "platform/iplug/IStateChunk.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

template <typename Unsigned> void StoreLittleEndian(Unsigned value, uint8_t* out) noexcept
{
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <typename Unsigned> Unsigned LoadLittleEndian(const uint8_t* in) noexcept
{
    Unsigned value = 0;
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        value |= static_cast<Unsigned>(static_cast<Unsigned>(in[i]) << (8 * i));
    return value;
}

} // namespace

int IStateChunk::PutBytes(const void* data, int size)
{
    // A non-positive size or null data appends nothing; the unchanged size is still returned.
    if (size > 0 && data != nullptr) {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    }
    return Size();
}

int IStateChunk::PutInt32(int32_t value)
{
    uint8_t raw[4];
    StoreLittleEndian(static_cast<uint32_t>(value), raw);
    return PutBytes(raw, 4);
}

int IStateChunk::PutDouble(double value)
{
    uint8_t raw[8];
    StoreLittleEndian(std::bit_cast<uint64_t>(value), raw);
    return PutBytes(raw, 8);
}

int IStateChunk::PutString(std::string_view text)
{
    // Text longer than int32_t can count is cut to that many bytes, so the stored length always
    // matches the bytes that follow.
    auto length =
        static_cast<int32_t>(text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())
                                 ? std::numeric_limits<int32_t>::max()
                                 : text.size());
    PutInt32(length);
    return PutBytes(text.data(), length);
}

int IStateChunk::PutChunk(const IStateChunk& other)
{
    // Appending a vector's own range to itself can read storage that its growth has already freed,
    // so the bytes are copied first.
    if (&other == this) {
        std::vector<uint8_t> copy = bytes;
        return PutBytes(copy.data(), static_cast<int>(copy.size()));
    }
    return PutBytes(other.Data(), other.Size());
}

int IStateChunk::BytesFrom(int pos) const noexcept
{
    if (pos < 0 || pos > Size())
        return 0;
    return Size() - pos;
}

int IStateChunk::GetBytes(void* data, int size, int pos) const
{
    // Comparing size with BytesFrom(pos), instead of adding pos + size, keeps a huge size from
    // overflowing the sum.
    if (pos < 0 || pos > Size() || size < 0 || size > BytesFrom(pos))
        return -1;
    if (size > 0)
        std::memcpy(data, bytes.data() + pos, static_cast<size_t>(size));
    return pos + size;
}

int IStateChunk::GetInt32(int32_t& value, int pos) const
{
    uint8_t raw[4];
    int next = GetBytes(raw, 4, pos);
    if (next >= 0)
        value = static_cast<int32_t>(LoadLittleEndian<uint32_t>(raw));
    return next;
}

int IStateChunk::GetDouble(double& value, int pos) const
{
    uint8_t raw[8];
    int next = GetBytes(raw, 8, pos);
    if (next >= 0)
        value = std::bit_cast<double>(LoadLittleEndian<uint64_t>(raw));
    return next;
}

int IStateChunk::GetString(std::string& text, int pos, int maxLength) const
{
    int32_t length = 0;
    int next = GetInt32(length, pos);
    // The length is checked against the bytes after the length field, so a length claiming more
    // than the buffer holds is refused before any copy.
    if (next < 0 || length < 0 || length > maxLength || length > BytesFrom(next))
        return -1;
    text.assign(reinterpret_cast<const char*>(bytes.data()) + next, static_cast<size_t>(length));
    return next + length;
}
