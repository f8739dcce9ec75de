#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// A block sink under a CachedStreamWriter. Used by one thread at a time.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Writing has ended at this total size.
    virtual bool CompleteWriting(size_t size) = 0;
    // Makes the block writable, creating it when it does not exist yet.
    virtual void LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t blockIndex) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual core::string GetPathName() const = 0;
    // The default reports an error and answers null.
    virtual void* GetAddressOfMemory();
    // The size recorded by CompleteWriting.
    virtual size_t GetFileLength() const = 0;
};
