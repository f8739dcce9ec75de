/*
 * Packs small record trees into one relocatable block and checks the bytes, then writes and reads
 * records in their file form. Each record's Transfer names its fields in order, and the transfer
 * passed in decides what happens: the size pass measures, the blob writer lays out records and
 * turns pointers into distances, and the two readers allocate targets from the allocator in their
 * user data. Expected offsets are worked out by hand, so they hold only for the field order and
 * alignments declared here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Serialize/BlobSizeTransfer.h"
#include "Runtime/Serialize/BlobWriteTransfer.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
using gaitrix::OffsetPtr;
using gaitrix::TransferCountedArray;

// Filled by aggregate initialization, as in {1.5f, 7}, so a constructor or another field order
// would break the tests. It takes 8 bytes at alignment 4.
struct Leaf
{
    DECLARE_SERIALIZE(Leaf)
    float a = 0;
    int32_t b = 0;
};
template <class TransferFunction>
void Leaf::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
}

// The 16-byte alignment is stricter than that of the other records, so a tree holding one shows
// whether targets are aligned and whether the alignment reaches the allocator.
struct alignas(16) Vec4
{
    DECLARE_SERIALIZE(Vec4)
    float x = 0, y = 0, z = 0, w = 0;
};
template <class TransferFunction>
void Vec4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}

// Every pointer kind, at offsets 0 to 56 of a 64-byte record.
struct Node
{
    DECLARE_SERIALIZE(Node)
    uint32_t m_LeafCount = 0;
    OffsetPtr<Leaf> m_Leaves;
    OffsetPtr<Node> m_Child;
    uint32_t m_VecCount = 0;
    OffsetPtr<Vec4> m_Vecs;
    uint32_t m_ChildCount = 0;
    OffsetPtr<OffsetPtr<Node>> m_Children;
    bool m_Flag = false;
};
template <class TransferFunction>
void Node::Transfer(TransferFunction& transfer)
{
    // The order here also decides where the targets land: leaves first, then the child, the
    // vectors and the children.
    TransferCountedArray(transfer, m_LeafCount, m_Leaves, "m_LeafCount", "m_Leaves");
    transfer.Transfer(m_Child, "m_Child");
    TransferCountedArray(transfer, m_VecCount, m_Vecs, "m_VecCount", "m_Vecs");
    TransferCountedArray(transfer, m_ChildCount, m_Children, "m_ChildCount", "m_Children");
    transfer.Transfer(m_Flag, "m_Flag");
}

// The tests read fields at fixed offsets, such as 32 for m_Vecs and 56 for m_Flag. A change of
// size or alignment stops the build here instead of shifting them silently.
static_assert(sizeof(Node) == 64 && alignof(Node) == 8);

// Writes the root and everything it points to into a fresh byte array. The open block count must
// be back at 0 once the root is done. EXPECT is used because ASSERT needs a function that returns
// void.
dynamic_array<uint8_t> Pack(Node& root)
{
    dynamic_array<uint8_t> bytes;
    BlobWriteTransfer transfer(bytes, 0, gaitrix::kBlobTargetPlatform);
    transfer.Transfer(root, "Base");
    EXPECT_EQ(transfer.GetOpenBlockCount(), 0u);
    return bytes;
}

// Copies the value out because an offset in a byte array carries no promise of alignment for T,
// and reading through a cast pointer would break the aliasing rules.
template <class T>
T At(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(BlobTransfer, TheSizePassGivesEachRecordItsMemorySize)
{
    Node node;
    Leaf leaf;
    Vec4 vec;
    EXPECT_EQ(BlobSizeTransfer::SizeOf(node), sizeof(Node));
    EXPECT_EQ(BlobSizeTransfer::SizeOf(leaf), 8u);
    EXPECT_EQ(BlobSizeTransfer::SizeOf(vec), 16u);
    OffsetPtr<Node> pointer;
    EXPECT_EQ(BlobSizeTransfer::SizeOf(pointer), 8u);
}

TEST(BlobTransfer, TargetsFollowTheRootDepthFirstAtTheirAlignment)
{
    Leaf leaves[2] = {{1.5f, 7}, {2.5f, -3}};
    Vec4 vecs[1] = {{1, 2, 3, 4}};
    Node child;
    child.m_Flag = true;
    Node root;
    root.m_LeafCount = 2;
    root.m_Leaves = leaves;
    root.m_Child = &child;
    root.m_VecCount = 1;
    root.m_Vecs = vecs;
    root.m_Flag = true;

    const dynamic_array<uint8_t> bytes = Pack(root);
    // root 0..64, leaves 64..80 (alignment 4), child 80..144, vectors 144..160.
    ASSERT_EQ(bytes.size(), 160u);
    EXPECT_EQ(At<uint32_t>(bytes, 0), 2u);
    EXPECT_EQ(At<uint32_t>(bytes, 4), 0u);
    // Pointers are stored as the distance from their own position: m_Leaves sits at 8 and its
    // target at 64, so 56 is written.
    EXPECT_EQ(At<int64_t>(bytes, 8), 64 - 8);
    EXPECT_EQ(At<int64_t>(bytes, 16), 80 - 16);
    EXPECT_EQ(At<uint32_t>(bytes, 24), 1u);
    EXPECT_EQ(At<int64_t>(bytes, 32), 144 - 32);
    EXPECT_EQ(At<uint32_t>(bytes, 40), 0u);
    EXPECT_EQ(At<int64_t>(bytes, 48), 0);
    EXPECT_EQ(bytes[56], 1);
    EXPECT_EQ(At<float>(bytes, 64), 1.5f);
    EXPECT_EQ(At<int32_t>(bytes, 68), 7);
    EXPECT_EQ(At<float>(bytes, 72), 2.5f);
    EXPECT_EQ(At<int32_t>(bytes, 76), -3);
    // The child has no targets, so its counts, null pointers and padding are all zero up to m_Flag
    // at 80 + 56 = 136.
    for (size_t offset = 80; offset < 136; ++offset)
        EXPECT_EQ(bytes[offset], 0) << offset;
    EXPECT_EQ(bytes[136], 1);
    EXPECT_EQ(At<float>(bytes, 144), 1.0f);
    EXPECT_EQ(At<float>(bytes, 156), 4.0f);
}

TEST(BlobTransfer, ArraysOfRecordsPlaceEachRecordWithEverythingItReachesBeforeTheNext)
{
    Leaf leaf{9.0f, 1};
    Node first;
    first.m_LeafCount = 1;
    first.m_Leaves = &leaf;
    Node second;
    second.m_Flag = true;
    OffsetPtr<Node> children[2];
    children[0] = &first;
    children[1] = &second;
    Node root;
    root.m_ChildCount = 2;
    root.m_Children = children;

    const dynamic_array<uint8_t> bytes = Pack(root);
    // root 0..64, pointers 64..80, first 80..144, its leaf 144..152, second 152..216.
    ASSERT_EQ(bytes.size(), 216u);
    EXPECT_EQ(At<uint32_t>(bytes, 40), 2u);
    EXPECT_EQ(At<int64_t>(bytes, 48), 64 - 48);
    EXPECT_EQ(At<int64_t>(bytes, 64), 80 - 64);
    // The second record starts after the first one's leaf, at 152, so the pointer at 72 holds 80.
    EXPECT_EQ(At<int64_t>(bytes, 72), 152 - 72);
    EXPECT_EQ(At<int64_t>(bytes, 80 + 8), 144 - 88);
    EXPECT_EQ(At<float>(bytes, 144), 9.0f);
    EXPECT_EQ(bytes[152 + 56], 1);
}

// A packed tree read in place at two addresses.
void ExpectTree(const Node& root)
{
    ASSERT_EQ(root.m_LeafCount, 1u);
    EXPECT_EQ(root.m_Leaves[0].b, 4);
    ASSERT_NE(root.m_Child.Get(), nullptr);
    EXPECT_TRUE(root.m_Child->m_Flag);
    ASSERT_EQ(root.m_ChildCount, 1u);
    const Node& grandChild = *root.m_Children[0];
    EXPECT_EQ(grandChild.m_VecCount, 1u);
    EXPECT_EQ(grandChild.m_Vecs[0].z, 6.0f);
    EXPECT_TRUE(grandChild.m_Child.IsNull());
}

TEST(BlobTransfer, APackedCopyResolvesInsideItselfWhereverItIsMoved)
{
    Leaf leaf{0.0f, 4};
    Vec4 vec{0, 0, 6, 0};
    Node child;
    child.m_Flag = true;
    Node grandChild;
    grandChild.m_VecCount = 1;
    grandChild.m_Vecs = &vec;
    OffsetPtr<Node> children[1];
    children[0] = &grandChild;
    Node root;
    root.m_LeafCount = 1;
    root.m_Leaves = &leaf;
    root.m_Child = &child;
    root.m_ChildCount = 1;
    root.m_Children = children;

    CountingAllocator heap;
    size_t size = 0;
    Node* packed = gaitrix::CopyBlob(root, heap, size);
    ASSERT_NE(packed, nullptr);
    // The block takes the strictest alignment in the tree, the 16 of the Vec4 below the
    // grandchild, though Node itself needs only 8.
    EXPECT_EQ(heap.lastAlignment, 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(packed) % 16, 0u);
    ExpectTree(*packed);
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(packed);
    // ExpectTree would pass even if a pointer still led to the source objects on the stack. The
    // range check shows that the target lies inside the copy.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(packed->m_Children[0]->m_Vecs.Get()), begin);
    EXPECT_LT(reinterpret_cast<const uint8_t*>(packed->m_Children[0]->m_Vecs.Get()), begin + size);

    // Rounds the size up to whole Vec4 elements and adds one, so that the copy can start at the
    // second element, which is still 16-aligned. A size of 224 needs 14 elements plus 1.
    std::vector<Vec4> moved((size + sizeof(Vec4) - 1) / sizeof(Vec4) + 1);
    uint8_t* elsewhere = reinterpret_cast<uint8_t*>(moved.data() + 1);
    std::memcpy(elsewhere, packed, size);
    // Released before the second check, so the moved tree has to stand without the first copy.
    heap.Free(packed);
    const Node& movedRoot = *reinterpret_cast<const Node*>(elsewhere);
    ExpectTree(movedRoot);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(movedRoot.m_Leaves.Get()), elsewhere + 64);
}

TEST(BlobTransfer, PackingIntoAnInPlaceBufferFailsOneByteShortAndReusesItsStartOtherwise)
{
    Leaf leaves[3] = {{1, 1}, {2, 2}, {3, 3}};
    Node root;
    root.m_LeafCount = 3;
    root.m_Leaves = leaves;
    const size_t needed = Pack(root).size();
    ASSERT_EQ(needed, 88u);

    alignas(16) uint8_t buffer[128];
    // Starts nonzero so that the 0 below proves that a failed copy resets it.
    size_t size = 99;
    gaitrix::memory::InPlaceAllocator tooSmall(buffer, needed - 1);
    EXPECT_EQ(gaitrix::CopyBlob(root, tooSmall, size), nullptr);
    EXPECT_EQ(size, 0u);

    gaitrix::memory::InPlaceAllocator exact(buffer, needed);
    Node* packed = gaitrix::CopyBlob(root, exact, size);
    EXPECT_EQ(static_cast<void*>(packed), static_cast<void*>(buffer));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(packed->m_Leaves[2].b, 3);
}

struct Small
{
    DECLARE_SERIALIZE(Small)
    uint32_t m_ValueCount = 0;
    OffsetPtr<float> m_Values;
    OffsetPtr<Leaf> m_Leaf;
};
template <class TransferFunction>
void Small::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_ValueCount, m_Values, "m_ValueCount", "m_Values");
    transfer.Transfer(m_Leaf, "m_Leaf");
}

std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

TEST(BlobTransfer, TheFileFormHoldsArraysAsVectorsAndPointersAsTheirTargets)
{
    float values[2] = {0.5f, 2.0f};
    Leaf leaf{3.0f, 0x01020304};
    Small small;
    small.m_ValueCount = 2;
    small.m_Values = values;
    small.m_Leaf = &leaf;
    // The file form has no offsets or padding: the count 2, the two floats, then the leaf's own
    // fields in place of its pointer, 20 bytes in all with the low byte first.
    std::vector<uint8_t> expected = {2, 0, 0, 0};
    for (uint8_t byte : Floats({0.5f, 2.0f, 3.0f}))
        expected.push_back(byte);
    for (uint8_t byte : {4, 3, 2, 1})
        expected.push_back(byte);
    const std::vector<uint8_t> bytes = Write(small);
    EXPECT_EQ(bytes, expected);

    // Reading allocates the array and the target from the reader's allocator.
    CountingAllocator allocator;
    Small read;
    const size_t consumed = ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& reader) {
        // Converted to the Allocator base first, so the reader gets the interface and not a
        // CountingAllocator pointer. It has to be set before Transfer, which allocates.
        reader.SetUserData(static_cast<gaitrix::memory::Allocator*>(&allocator));
        read.Transfer(reader);
    });
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(allocator.allocations, 2u);
    ASSERT_EQ(read.m_ValueCount, 2u);
    EXPECT_EQ(read.m_Values[1], 2.0f);
    ASSERT_FALSE(read.m_Leaf.IsNull());
    EXPECT_EQ(read.m_Leaf->b, 0x01020304);

    // A null target is written as a default value; an empty array as count 0.
    Small empty;
    // 4 bytes of count, no elements, then 8 bytes for a Leaf with a = 0 and b = 0.
    EXPECT_EQ(Write(empty), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BlobTransfer, TheTypeTreeReadFindsTheFileFormByNameAndAllocatesFromTheReader)
{
    float values[3] = {1.0f, -2.0f, 4.0f};
    Leaf leaf{0.25f, 11};
    Small stored;
    stored.m_ValueCount = 3;
    stored.m_Values = values;
    stored.m_Leaf = &leaf;
    const std::vector<uint8_t> bytes = Write(stored);
    TypeTree tree;
    // The tree is built from the same record that was written, since the reader uses it to find
    // the fields in the bytes.
    BuildTypeTree(tree, stored, "Small");

    CountingAllocator allocator;
    Small read;
    ReadByTypeTreeThrough(tree, bytes, [&](TypeTreeReadTransfer& reader) {
        reader.SetUserData(static_cast<gaitrix::memory::Allocator*>(&allocator));
        reader.TransferRoot(read, "Small");
    });
    ASSERT_EQ(read.m_ValueCount, 3u);
    EXPECT_EQ(read.m_Values[0], 1.0f);
    EXPECT_EQ(read.m_Values[2], 4.0f);
    ASSERT_FALSE(read.m_Leaf.IsNull());
    EXPECT_EQ(read.m_Leaf->a, 0.25f);
    EXPECT_EQ(read.m_Leaf->b, 11);
    EXPECT_EQ(allocator.LiveCount(), 2u);
}
} // namespace
