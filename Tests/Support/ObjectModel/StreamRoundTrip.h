#pragma once
// Runs an object's transfer function under the real stream back ends.
//
// The object model still instantiates its classes' transfer functions with
// its no-op stand-in back ends, which carry the same class names. Running a
// class's Transfer directly with the real StreamWriteTransfer here would
// instantiate the same symbol twice with different bodies, so the back end
// is wrapped in a type of its own; the fields below the class level reach the
// real back end itself. Once the object model uses the real back ends, the
// objects' own VirtualTransfer slots can be called instead.
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"

template <class BackEnd>
class WrappedStreamTransfer
{
public:
    template <class... Arguments>
    explicit WrappedStreamTransfer(Arguments... arguments) : inner(arguments...)
    {
    }

    static constexpr bool IsReading() { return BackEnd::IsReading(); }
    static constexpr bool IsWriting() { return BackEnd::IsWriting(); }
    int32_t GetFlags() const { return inner.GetFlags(); }
    bool HasFlag(int32_t bits) const { return inner.HasFlag(bits); }
    MemoryLabel GetMemoryLabel() const { return inner.GetMemoryLabel(); }
    void SetVersion(int version) { inner.SetVersion(version); }
    bool StoredVersionAtMost(int version) const { return inner.StoredVersionAtMost(version); }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        inner.Transfer(data, name, metaFlags);
    }
    void Align() { inner.Align(); }

    BackEnd inner;
};

// The bytes the object's transfer writes.
template <class T>
std::vector<uint8_t> WriteStream(T& object, int32_t flags = kTransferNoFlags)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    WrappedStreamTransfer<StreamWriteTransfer> transfer(flags);
    transfer.inner.GetCachedWriter().InitWrite(blocks);
    object.Transfer(transfer);
    transfer.inner.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(blocks.GetFileLength());
    MemoryCacherReadBlocks reader(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

// Reads the object from the bytes; answers the bytes consumed.
template <class T>
size_t ReadStream(T& object, std::vector<uint8_t> bytes, int32_t flags = kTransferNoFlags)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size() == 0 ? 1 : bytes.size());
    WrappedStreamTransfer<StreamReadTransfer> transfer(flags, static_cast<int32_t>(kMemTempAlloc));
    transfer.inner.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.Transfer(transfer);
    return transfer.inner.GetCachedReader().End();
}
