#pragma once
// What the object fuzzers share: the first byte of an input picks the reader
// (stream, the other byte order, or the type tree of the current layout) and
// the rest is the object's data; seeds are written in the same form.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Tests/Runtime/Serialize/TransferTestSupport.h"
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
