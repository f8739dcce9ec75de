#pragma once
// What the object fuzzers share: the first byte of an input picks the reader
// (stream, the other byte order, or the type tree of the current layout) and
// the rest is the object's data; seeds are written in the same form.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

enum FuzzReader : uint8_t
{
    kStream = 0,
    kSwapped = 1,
    kTypeTree = 2,
    kReaderCount = 3,
};

inline void WriteFuzzSeed(const std::string& folder, const std::string& name, FuzzReader reader, const std::vector<uint8_t>& bytes)
{
    std::string data(1, static_cast<char>(reader));
    data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TemporaryFolder::WriteFile(folder + "/" + name, data);
}

// The object's stream bytes as seeds for each reader, the swapped one from
// writeSwapped(SwappingWriteTransfer&).
template <class WriteSwapped>
void WriteFuzzSeeds(const std::string& folder, const std::string& name, Object& object, WriteSwapped writeSwapped)
{
    const std::vector<uint8_t> stream = WriteStreamThrough([&](StreamWriteTransfer& w) { object.VirtualTransfer(w); });
    WriteFuzzSeed(folder, name + ".stream", kStream, stream);
    WriteFuzzSeed(folder, name + ".tree", kTypeTree, stream);
    WriteFuzzSeed(folder, name + ".swapped", kSwapped, WriteSwappedThrough(writeSwapped));
}

// The tree of the current layout of the object's class, for the type-tree reader.
inline TypeTree* NewCurrentLayoutTree(Object& object)
{
    TypeTree* tree = new TypeTree();
    TypeTreeBuildTransfer build(*tree, kTransferNoFlags, &object, static_cast<int32_t>(object.GetTypeRecord()->size));
    object.VirtualTransfer(build);
    return tree;
}

// Splits an input into the reader its first byte picks and the object's
// bytes; false for an empty input.
inline bool SplitFuzzInput(const uint8_t* data, size_t size, FuzzReader& reader, std::vector<uint8_t>& bytes)
{
    if (size == 0)
        return false;
    reader = static_cast<FuzzReader>(data[0] % kReaderCount);
    bytes.assign(data + 1, data + size);
    return true;
}

// Reads the input (its first byte already past) into object with the reader
// that byte chose; tree is the current layout's.
inline void ReadFuzzedObject(FuzzReader reader, TypeTree& tree, const std::vector<uint8_t>& bytes, Object& object)
{
    switch (reader)
    {
        case kStream: ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& r) { object.VirtualTransfer(r); }); break;
        case kSwapped:
            ReadThrough<SwappedStreamReadTransfer>(bytes, [&](SwappedStreamReadTransfer& r) { object.VirtualTransfer(r); }, kTransferSwapEndianness);
            break;
        default: ReadByTypeTreeThrough(tree, bytes, [&](TypeTreeReadTransfer& r) { object.VirtualTransfer(r); }); break;
    }
}
