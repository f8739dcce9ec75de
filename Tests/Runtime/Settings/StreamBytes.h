#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Tests/Runtime/Serialize/ByteCacher.h"
#include "Tests/Runtime/Serialize/SwappingWriteTransfer.h"

// The bytes a writer makes of whatever run(transfer) transfers.
template <class Writer, class Run>
std::vector<uint8_t> WriteStreamWith(Writer& transfer, Run run)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    transfer.GetCachedWriter().InitWrite(blocks);
    run(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(blocks.GetFileLength());
    MemoryCacherReadBlocks reader(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

template <class Run>
std::vector<uint8_t> WriteStream(Run run, int32_t flags = kTransferNoFlags)
{
    StreamWriteTransfer transfer(flags);
    return WriteStreamWith(transfer, run);
}

// As a machine of the other byte order writes it.
template <class Run>
std::vector<uint8_t> WriteSwappedStream(Run run)
{
    SwappingWriteTransfer transfer;
    return WriteStreamWith(transfer, run);
}

// Runs run(transfer) with a reader of the given back end over the bytes;
// answers the bytes consumed.
template <class Reader, class Run>
size_t ReadStream(const std::vector<uint8_t>& bytes, Run run, int32_t flags = kTransferNoFlags)
{
    ByteCacher cacher(bytes, 64);
    Reader transfer(flags, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    run(transfer);
    return transfer.GetCachedReader().End();
}
