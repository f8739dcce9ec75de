#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

// Objects written, read, described and remapped through their own virtual
// transfer entry points with the real back ends.

// Appends a value's bytes as the stream writer lays them out: bytes laid out
// by hand for a reader.
template <class T>
void Put(std::vector<uint8_t>& bytes, T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

inline std::vector<uint8_t> WriteObject(Object& object, int32_t flags = kTransferNoFlags)
{
    return WriteStreamThrough([&object](StreamWriteTransfer& writer) { object.VirtualTransfer(writer); }, flags);
}

// Answers the position the reader reached.
template <class Reader>
size_t ReadObject(Object& object, const std::vector<uint8_t>& bytes, int32_t flags = kTransferNoFlags)
{
    return ReadThrough<Reader>(bytes, [&object](Reader& reader) { object.VirtualTransfer(reader); }, flags, object.GetMemoryLabel());
}

inline void BuildObjectTree(TypeTree& tree, Object& object, int32_t flags = kTransferNoFlags)
{
    TypeTreeBuildTransfer transfer(tree, flags, &object, object.GetTypeRecord()->size);
    object.VirtualTransfer(transfer);
}

// Reads bytes laid out as the stored tree says; answers the position reached.
inline size_t ReadObjectByTree(Object& object, TypeTree& stored, const std::vector<uint8_t>& bytes, int32_t flags = kTransferNoFlags)
{
    return ReadByTypeTreeThrough(
        stored, bytes, [&object](TypeTreeReadTransfer& reader) { object.VirtualTransfer(reader); }, flags, object.GetMemoryLabel());
}

// Reads the object from stored's bytes through the tree of stored's layout.
template <class Stored>
void ReadObjectUnderStoredLayout(Object& object, Stored& stored, int32_t flags = kTransferNoFlags)
{
    ReadUnderStoredLayoutThrough(stored, [&object](TypeTreeReadTransfer& reader) { object.VirtualTransfer(reader); }, false, flags);
}

// Records every reference a remap hands it with its meta flags; answers the
// reference itself, or answer when that is set.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override
    {
        visits.emplace_back(id, static_cast<uint32_t>(metaFlags));
        return answer != kInstanceIDNone ? answer : id;
    }
    std::vector<std::pair<InstanceID, uint32_t>> visits;
    InstanceID answer = kInstanceIDNone;
};

// The references the object's transfer visits, with their meta flags; with
// writeBack every one becomes answer (when set).
inline std::vector<std::pair<InstanceID, uint32_t>> RemapObject(Object& object, bool writeBack = false, InstanceID answer = kInstanceIDNone,
                                                                int32_t flags = kTransferNoFlags)
{
    RecordingFunctor functor;
    functor.answer = answer;
    ReferenceRemapTransfer remap(flags, writeBack);
    remap.SetGenerateIDFunctor(&functor);
    object.VirtualTransfer(remap);
    return functor.visits;
}
