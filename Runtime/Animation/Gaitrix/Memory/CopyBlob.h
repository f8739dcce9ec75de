#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/BlobWriteTransfer.h"

namespace gaitrix
{
// The target platform whose blobs hold 8-byte offsets, as the records do in memory.
constexpr int32_t kBlobTargetPlatform = -2;

// Packs a record and everything it reaches into one block of the allocator
// (the written size, alignment 16), laid out depth first in field order with
// no shared copies. Null, with size 0, when the allocator has no room: the
// caller frees its old block, allocates one of the new size and packs again.
template <class T>
T* CopyBlob(const T& root, memory::Allocator& allocator, size_t& size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriteTransfer transfer(bytes, 0, kBlobTargetPlatform);
    transfer.SetShareCopies(false);
    transfer.Transfer(const_cast<T&>(root), "Base");
    size = 0;
    void* block = allocator.Allocate(bytes.size(), 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    size = bytes.size();
    return static_cast<T*>(block);
}
} // namespace gaitrix
