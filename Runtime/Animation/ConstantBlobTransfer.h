#pragma once
// The size field and root pointer through which an asset owns its constant
// blob; the members of the blob's records (OffsetPtr fields, counted and
// fixed-capacity arrays, vectors and transforms) bring their own stored forms.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"

namespace gaitrix
{
// Bytes left in the reader's range, for checking a size read from the data.
template <class TransferFunction>
size_t BytesLeftToRead(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetCachedReader().GetBytesLeft(); })
        return transfer.GetCachedReader().GetBytesLeft();
    else
        return SIZE_MAX;
}

// A size that the data still ahead could describe: the memory form of a
// constant is at most a little larger than its stream form (pointers instead
// of nothing, padding), plus its root.
inline bool IsPlausibleConstantSize(uint64_t size, size_t bytesLeft, size_t rootSize)
{
    return size <= static_cast<uint64_t>(bytesLeft) * 4 + rootSize + 4096;
}

// The constant field of an asset: the size member ("unsigned int"), then the
// root record under its own name. Every back end but the type-tree build and
// the remap makes the root when the asset has none: it reserves one block of
// the stored size (when the stream can hold that much) and default-constructs
// the root there; the writer, too, so an asset without a constant writes a
// default one and keeps it. The type-tree build describes a root of its own;
// the remap visits nothing (constants hold no object references). Every
// allocation while the root is transferred comes from the asset's allocator,
// which the transfer carries as its user data.
template <class Root, class TransferFunction>
void TransferConstant(TransferFunction& transfer, memory::ChainedAllocator& allocator, uint32_t& size, Root*& root, const char* sizeName,
                      const char* rootName)
{
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        return;
    transfer.SetUserData(&allocator);
    transfer.Transfer(size, sizeName);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        Root scratch{};
        transfer.Transfer(scratch, rootName);
    }
    else
    {
        if (root == nullptr)
        {
            if (TransferFunction::IsReading() && IsPlausibleConstantSize(size, BytesLeftToRead(transfer), sizeof(Root)))
                allocator.Reserve(size);
            root = allocator.template Construct<Root>();
            if (root == nullptr)
                return;
        }
        transfer.Transfer(*root, rootName);
    }
    transfer.SetUserData(nullptr);
}
} // namespace gaitrix
