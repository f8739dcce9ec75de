#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
#include "Tests/Support/Serialize/ByteCacher.h"
#include "Tests/Support/Serialize/SwappingWriteTransfer.h"

// Writing, reading and describing test values with the real back ends.

// The bytes visit(transfer) writes.
template <class Writer, class Visit>
std::vector<uint8_t> WriteThrough(Writer& transfer, Visit visit)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    transfer.GetCachedWriter().InitWrite(blocks);
    visit(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(blocks.GetFileLength());
    MemoryCacherReadBlocks reader(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

// The bytes visit(transfer) writes with a stream writer, or with one of the
// other byte order.
template <class Visit>
std::vector<uint8_t> WriteStreamThrough(Visit visit, int32_t transferFlags = kTransferNoFlags)
{
    StreamWriteTransfer transfer(transferFlags);
    return WriteThrough(transfer, visit);
}

template <class Visit>
std::vector<uint8_t> WriteSwappedThrough(Visit visit, int32_t transferFlags = kTransferNoFlags)
{
    SwappingWriteTransfer transfer(transferFlags);
    return WriteThrough(transfer, visit);
}

// The bytes an object's transfer writes.
template <class Writer, class T>
std::vector<uint8_t> WriteWith(Writer& transfer, T& value)
{
    return WriteThrough(transfer, [&value](Writer& writer) { value.Transfer(writer); });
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

// Runs visit(transfer) over the bytes with a stream reader; answers the position reached.
template <class Reader, class Visit>
size_t ReadThrough(const std::vector<uint8_t>& bytes, Visit visit, int32_t transferFlags = kTransferNoFlags,
                   MemoryLabel label = kMemTempAlloc, size_t blockSize = 16, size_t position = 0, size_t size = SIZE_MAX)
{
    ByteCacher cacher(bytes, blockSize);
    Reader transfer(transferFlags, label);
    transfer.GetCachedReader().InitRead(cacher, position, size == SIZE_MAX ? bytes.size() - position : size);
    visit(transfer);
    return transfer.GetCachedReader().End();
}

// Reads value from bytes[position, position + size) and answers the bytes consumed.
template <class Reader, class T>
size_t ReadWith(const std::vector<uint8_t>& bytes, T& value, size_t blockSize = 16, size_t position = 0, size_t size = SIZE_MAX,
                int32_t transferFlags = kTransferNoFlags)
{
    return ReadThrough<Reader>(bytes, [&value](Reader& reader) { value.Transfer(reader); }, transferFlags, kMemTempAlloc, blockSize,
                               position, size) -
           position;
}

// The tree of a value's current layout, its root named "Base" and typed typeName.
template <class T>
void BuildTypeTree(TypeTree& tree, T& value, const char* typeName, int32_t transferFlags = kTransferNoFlags)
{
    TypeTreeBuildTransfer build(tree, transferFlags, &value, static_cast<int32_t>(sizeof(T)));
    build.TransferRoot(value, typeName);
}

// Runs visit(transfer) with a type-tree read over bytes laid out as the
// stored tree describes; answers the position the reader reached.
template <class Visit>
size_t ReadByTypeTreeThrough(TypeTree& stored, const std::vector<uint8_t>& bytes, Visit visit, int32_t transferFlags = kTransferNoFlags,
                             MemoryLabel label = kMemTempAlloc, size_t blockSize = 16)
{
    ByteCacher cacher(bytes, blockSize);
    TypeTreeReadTransfer transfer;
    transfer.Begin(stored.Root(), 0, bytes.size(), transferFlags, label);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    visit(transfer);
    return transfer.GetCachedReader().End();
}

template <class T>
size_t ReadByTypeTree(TypeTree& stored, const std::vector<uint8_t>& bytes, T& value, int32_t transferFlags = kTransferNoFlags,
                      size_t blockSize = 16, const char* typeName = "Test")
{
    return ReadByTypeTreeThrough(
        stored, bytes, [&](TypeTreeReadTransfer& reader) { reader.TransferRoot(value, typeName); }, transferFlags, kMemTempAlloc,
        blockSize);
}

// Writes stored with its own layout (in the other byte order when swapped)
// and runs visit(transfer) with a type-tree read through the tree of that
// layout; answers the position the reader reached.
template <class Stored, class Visit>
size_t ReadUnderStoredLayoutThrough(Stored& stored, Visit visit, bool swapped = false, int32_t transferFlags = kTransferNoFlags)
{
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test", transferFlags);
    const std::vector<uint8_t> bytes = swapped ? WriteSwapped(stored, transferFlags) : Write(stored, transferFlags);
    return ReadByTypeTreeThrough(tree, bytes, visit, transferFlags | (swapped ? kTransferSwapEndianness : 0));
}

// The same into read, whose transfer runs as the root field.
template <class Stored, class Read>
void ReadUnderStoredLayout(Stored& stored, Read& read, bool swapped = false, int32_t transferFlags = kTransferNoFlags)
{
    ReadUnderStoredLayoutThrough(
        stored, [&read](TypeTreeReadTransfer& reader) { reader.TransferRoot(read, "Test"); }, swapped, transferFlags);
}
