#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
#include "Tests/Runtime/Serialize/ByteCacher.h"
#include "Tests/Runtime/Serialize/SwappingWriteTransfer.h"

// Writing, reading and describing test values with the real back ends.

// The bytes an object's transfer writes.
template <class Writer, class T>
std::vector<uint8_t> WriteWith(Writer& transfer, T& value)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    transfer.GetCachedWriter().InitWrite(blocks);
    value.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(blocks.GetFileLength());
    MemoryCacherReadBlocks reader(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

template <class T>
std::vector<uint8_t> Write(T& value, int32_t transferFlags = kTransferNoFlags)
{
    StreamWriteTransfer transfer(transferFlags);
    return WriteWith(transfer, value);
}

// As a machine of the other byte order writes it.
template <class T>
std::vector<uint8_t> WriteSwapped(T& value, int32_t transferFlags = kTransferNoFlags)
{
    SwappingWriteTransfer transfer(transferFlags);
    return WriteWith(transfer, value);
}

// Reads value from bytes[position, position + size) and answers the bytes consumed.
template <class Reader, class T>
size_t ReadWith(const std::vector<uint8_t>& bytes, T& value, size_t blockSize = 16, size_t position = 0, size_t size = SIZE_MAX,
                int32_t transferFlags = kTransferNoFlags)
{
    ByteCacher cacher(bytes, blockSize);
    Reader transfer(transferFlags, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cacher, position, size == SIZE_MAX ? bytes.size() - position : size);
    value.Transfer(transfer);
    return transfer.GetCachedReader().End() - position;
}

// The tree of a value's current layout, its root named "Base" and typed typeName.
template <class T>
void BuildTypeTree(TypeTree& tree, T& value, const char* typeName, int32_t transferFlags = kTransferNoFlags)
{
    TypeTreeBuildTransfer build(tree, transferFlags, &value, static_cast<int32_t>(sizeof(T)));
    build.TransferRoot(value, typeName);
}

// Reads value from bytes laid out as the stored tree describes; answers the
// position the reader reached.
template <class T>
size_t ReadByTypeTree(TypeTree& stored, const std::vector<uint8_t>& bytes, T& value, int32_t transferFlags = kTransferNoFlags,
                      size_t blockSize = 16, const char* typeName = "Test")
{
    ByteCacher cacher(bytes, blockSize);
    TypeTreeReadTransfer transfer;
    transfer.Begin(stored.Root(), 0, bytes.size(), transferFlags, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.TransferRoot(value, typeName);
    return transfer.GetCachedReader().End();
}

// Writes stored with its own layout (in the other byte order when swapped)
// and reads it into read through the type tree of that layout.
template <class Stored, class Read>
void ReadUnderStoredLayout(Stored& stored, Read& read, bool swapped = false, int32_t transferFlags = kTransferNoFlags)
{
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test", transferFlags);
    const std::vector<uint8_t> bytes = swapped ? WriteSwapped(stored, transferFlags) : Write(stored, transferFlags);
    ReadByTypeTree(tree, bytes, read, transferFlags | (swapped ? kTransferSwapEndianness : 0));
}
