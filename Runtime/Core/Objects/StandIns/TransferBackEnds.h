#pragma once
// Stand-in: the six transfer back ends as far as the object model's own
// classes use them, so that their transfer functions compile and link before
// the serialization layer exists. Every operation here does nothing. What the
// class code assumes of a back end:
// - the common head: flags, user data (null), memory label, and the
//   queries of the real head (GetFlags, HasFlag, GetMemoryLabel, the stored
//   version tests, which answer as if the stored version were current);
// - Transfer(value, name, metaFlags) for basic values and engine strings;
// - IsReading() / IsWriting(), known at compile time;
// - Align(), SetVersion(version);
// - TransferAsRootField(transfer, object): the type-tree back ends open the
//   root field "Base" typed with the object's registered class name around
//   object.Transfer(transfer); the others just run it.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

struct TransferHead
{
    int32_t flags = 0;
    void* userData = nullptr;
    int32_t memoryLabel = 0;

    int32_t GetFlags() const { return flags; }
    bool HasFlag(int32_t bits) const { return (flags & bits) != 0; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(memoryLabel); }
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int) const { return false; }
    bool StoredVersionAtMost(int) const { return false; }
};

template <bool kReads, bool kWrites>
class StandInTransfer : public TransferHead
{
public:
    static constexpr bool IsReading() { return kReads; }
    static constexpr bool IsWriting() { return kWrites; }

    template <class T>
    void Transfer(T&, const char*, uint32_t = 0)
    {
    }
    void Align() {}
    void SetVersion(int) {}
};

class StreamWriteTransfer : public StandInTransfer<false, true> {};
class StreamReadTransfer : public StandInTransfer<true, false> {};
class SwappedStreamReadTransfer : public StandInTransfer<true, false> {};
class ReferenceRemapTransfer : public StandInTransfer<false, false> {};
class TypeTreeBuildTransfer : public StandInTransfer<false, false> {};
class TypeTreeReadTransfer : public StandInTransfer<true, false> {};

template <class TransferFunction, class T>
void TransferAsRootField(TransferFunction& transfer, T& object)
{
    object.Transfer(transfer);
}
