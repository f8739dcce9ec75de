#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/TypeTrees/TypeTreeWriter.h"

namespace particle_transfer_test
{
// Every reading back end over what the stored value's writer gives: the
// stream read, the swapped read of the other byte order's bytes, and the
// type-tree read of the stored layout in both byte orders. Each read goes
// into a fresh holder that check inspects.
template <class Read, class Stored, class Check>
void ForEveryReader(Stored& stored, Check check, bool streamLayoutMatches = true)
{
    if (streamLayoutMatches)
    {
        Read streamed;
        ReadWith<StreamReadTransfer>(Write(stored), streamed);
        check(streamed, "stream read");
        Read swapped;
        ReadWith<SwappedStreamReadTransfer>(WriteSwapped(stored), swapped, 16, 0, SIZE_MAX, kTransferSwapEndianness);
        check(swapped, "swapped read");
    }
    for (bool swap : {false, true})
    {
        // The stored layout as a file holds it: the built tree through the
        // type-tree writer and the file's tree reader.
        TypeTree built;
        BuildTypeTree(built, stored, "Test");
        const std::vector<uint8_t> treeBytes = BlobTypeTreeBytes(built, swap);
        TypeTree fromFile;
        const uint8_t* position = treeBytes.data();
        ASSERT_TRUE(TypeTree::ReadBlob(fromFile, position, treeBytes.data() + treeBytes.size(), swap));
        Read byTree;
        ReadByTypeTreeThrough(
            fromFile, swap ? WriteSwapped(stored) : Write(stored),
            [&byTree](TypeTreeReadTransfer& reader) { reader.TransferRoot(byTree, "Test"); }, swap ? kTransferSwapEndianness : 0);
        check(byTree, swap ? "type-tree read, swapped" : "type-tree read");
    }
}

} // namespace particle_transfer_test
