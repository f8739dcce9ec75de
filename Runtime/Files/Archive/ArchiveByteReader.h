#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

class FileAccessor;

// Reads big-endian fields of an archive through positioned reads of an open
// file, up to a known end. Every read must be whole; a failed one leaves the
// position where it was.
class ArchiveByteReader
{
public:
    ArchiveByteReader(FileAccessor& file, uint64_t position, uint64_t end) : file(file), position(position), end(end) {}

    bool Bytes(void* destination, uint64_t count);
    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool U64(uint64_t& value);
    // Up to its zero byte, which must come before the end.
    bool String(core::string& text);

    // False when the position lies beyond the end.
    bool Seek(uint64_t target);
    uint64_t Position() const { return position; }
    uint64_t Remaining() const { return position < end ? end - position : 0; }
    // Whether count records of at least recordSize bytes each can still follow.
    bool CanHold(uint64_t count, uint64_t recordSize) const { return count <= Remaining() / recordSize; }

private:
    bool Unsigned(uint64_t& value, int size);

    FileAccessor& file;
    uint64_t position;
    uint64_t end;
};
