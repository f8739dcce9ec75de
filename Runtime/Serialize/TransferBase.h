#pragma once
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/TransferFlags.h"

// The head every transfer back end begins with. A back end is a plain object
// built on the caller's stack for one object's transfer, used by one thread.
//
// Class code is written once:
//     template <class TransferFunction> void Transfer(TransferFunction& transfer)
// and calls, on any back end, Transfer(value, name, metaFlags), Align(),
// TransferTypeless / TransferTypelessData and SetVersion. The version queries
// and DidReadLastField matter only on the type-tree read; the stream back ends
// behave as if the stored version were the current one and every field were
// stored. AddMetaFlag marks the node of the field being declared, and matters
// only on the type-tree build.
class TransferBase
{
public:
    TransferBase(int32_t transferFlags, int32_t label) : flags(transferFlags), userData(nullptr), memoryLabel(label) {}

    int32_t GetFlags() const { return flags; }
    bool HasFlag(int32_t bits) const { return (flags & bits) != 0; }
    void* GetUserData() const { return userData; }
    void SetUserData(void* data) { userData = data; }
    // Containers without storage adopt this label before they are filled.
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(memoryLabel); }
    // The object's own label, copied in by its transfer entry point.
    void SetMemoryLabel(int32_t label) { memoryLabel = label; }

    bool NeedsInstanceIDRemapping() const { return HasFlag(kTransferFileRelativeReferences); }

    void SetVersion(int) {}
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int) const { return false; }
    bool StoredVersionAtMost(int) const { return false; }
    bool DidReadLastField() const { return true; }
    void AddMetaFlag(uint32_t) {}
    // True only on the reference remap, which visits references and nothing else.
    static constexpr bool IsRemapReferenceTransfer() { return false; }

protected:
    int32_t flags;
    void* userData;
    int32_t memoryLabel;
};
