#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// A block source under a CachedStreamReader. Blocks all have GetBlockSize()
// bytes (the last may be shorter) and start at multiples of it. Used by one
// thread at a time.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes from the absolute position, bypassing the blocks.
    // False when they could not all be read; the destination is then zero.
    virtual bool ReadDirect(void* destination, size_t position, size_t size) = 0;
    // Makes the block available: [begin, end) are its valid bytes. False when
    // its bytes could not be read; the block then holds zeros, never stale data.
    virtual bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t blockIndex) = 0;
    virtual size_t GetBlockSize() const = 0;
    // A name for messages.
    virtual core::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The data when it lies contiguously in memory; the default reports an error.
    virtual const void* GetAddressOfMemory() const;
};
