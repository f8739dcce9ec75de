/*
 * Reads big-endian integers and zero-terminated strings at a position that moves only on success.
 * The integer readers go through Unsigned to Bytes, which checks the bounds, while String fetches
 * chunks on its own.
 */
#include "Runtime/Files/Archive/ArchiveByteReader.h"

#include <cstring>

#include "Runtime/Files/FileAccessor.h"

namespace
{
// Bytes a string read asks for at once.
constexpr uint64_t kStringChunkSize = 64;
}

bool ArchiveByteReader::Bytes(void* destination, uint64_t count)
{
    // Comparing with the remainder, not adding to the position, keeps a huge count from wrapping
    // around.
    if (count > Remaining())
        return false;
    uint64_t read = 0;
    if (count != 0 && (!file.ReadAt(position, count, destination, &read) || read != count))
        return false;
    position += count;
    return true;
}

bool ArchiveByteReader::Unsigned(uint64_t& value, int size)
{
    uint8_t bytes[8];
    if (!Bytes(bytes, static_cast<uint64_t>(size)))
        return false;
    // Most significant byte first: 0x01, 0x02 gives 0x0102, or 258. The size must not exceed the
    // 8-byte buffer.
    value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return true;
}

bool ArchiveByteReader::U16(uint16_t& value)
{
    uint64_t wide;
    if (!Unsigned(wide, 2))
        return false;
    value = static_cast<uint16_t>(wide);
    return true;
}

bool ArchiveByteReader::U32(uint32_t& value)
{
    uint64_t wide;
    if (!Unsigned(wide, 4))
        return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

bool ArchiveByteReader::U64(uint64_t& value)
{
    return Unsigned(value, 8);
}

bool ArchiveByteReader::String(core::string& text)
{
    // Gathered aside so that a failed read leaves the caller's text alone.
    core::string gathered(text.get_memory_label());
    uint64_t at = position;
    char chunk[kStringChunkSize];
    while (at < end)
    {
        const uint64_t wanted = end - at < kStringChunkSize ? end - at : kStringChunkSize;
        uint64_t read = 0;
        // A short read is fine here, as the loop goes on behind it; an empty one must fail or the
        // loop would never end.
        if (!file.ReadAt(at, wanted, chunk, &read) || read == 0)
            return false;
        const void* zero = std::memchr(chunk, '\0', read);
        if (zero != nullptr)
        {
            const uint64_t length = static_cast<uint64_t>(static_cast<const char*>(zero) - chunk);
            gathered.append(chunk, length);
            text = gathered;
            // Steps over the zero: a chunk read at 100 with its zero at offset 5 leaves the
            // position at 106.
            position = at + length + 1;
            return true;
        }
        gathered.append(chunk, read);
        at += read;
    }
    return false;
}

bool ArchiveByteReader::Seek(uint64_t target)
{
    if (target > end)
        return false;
    position = target;
    return true;
}
