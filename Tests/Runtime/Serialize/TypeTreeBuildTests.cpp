/*
 * Builds type trees from small serializable structs and checks the resulting nodes and byte
 * offsets. A struct's Transfer names its fields in stored order; BuildTypeTree, or a
 * TypeTreeBuildTransfer driven by hand, runs it and appends one node per field, parents before
 * children. Describe then flattens the tree so that it compares with a literal list, and
 * TypeTreeCursor gives a node's offset by its position in that list. Reordering the calls in a
 * Transfer therefore shifts the node numbers used in the checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"

namespace
{
struct IntBoolFloat
{
    DECLARE_SERIALIZE(IntBoolFloat)
    int32_t count = 0;
    bool enabled = false;
    float speed = 0;
};

template <class TransferFunction>
void IntBoolFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(count, "m_Count");
    transfer.Transfer(enabled, "m_Enabled", kMetaFlagAlignBytes);
    // The padding after the one-byte bool appears as 0x4000 on m_Enabled and 0x8000 on its parent,
    // never in a byte size: the root below has 4 + 1 + 4 = 9.
    transfer.Align();
    transfer.Transfer(speed, "m_Speed");
}

TEST(TypeTreeBuild, FieldsInOrderWithSizesIndicesAndPadding)
{
    IntBoolFloat value;
    TypeTree tree;
    BuildTypeTree(tree, value, "IntBoolFloat");
    // Columns follow NodeDescription: depth, type, name, byte size, index, meta flags, is-array,
    // version.
    const std::vector<NodeDescription> expected = {
        {0, "IntBoolFloat", "Base", 9, 0, 0x8000, 0, 1},
        {1, "int", "m_Count", 4, 1, 0, 0, 1},
        {1, "bool", "m_Enabled", 1, 2, 0x4000, 0, 1},
        {1, "float", "m_Speed", 4, 3, 0, 0, 1},
    };
    EXPECT_EQ(Describe(tree), expected);
    EXPECT_EQ(TypeTreeCursor(&tree, 0).GetByteOffset(), 0);
    // Offsets are positions in the C++ object, so the expected value comes from offsetof and
    // follows the compiler's own padding.
    EXPECT_EQ(TypeTreeCursor(&tree, 3).GetByteOffset(), static_cast<int32_t>(offsetof(IntBoolFloat, speed)));
}

// Every field kind the templates declare, in one class.
struct Everything
{
    DECLARE_SERIALIZE(Everything)
    dynamic_array<int32_t> list;
    core::string name;
    dynamic_array<uint8_t> bytes;
    TestReference target;
    Vector3f position{1, 2, 3};
    std::vector<Labelled> records;
    dynamic_array<uint8_t> blob;
};

template <class TransferFunction>
void Everything::Transfer(TransferFunction& transfer)
{
    // Shows up as the 3 in the root's version column; the nodes of the fields keep version 1.
    transfer.SetVersion(3);
    transfer.Transfer(list, "m_List");
    transfer.Transfer(name, "m_Name", kMetaFlagHidden);
    transfer.Transfer(bytes, "m_Bytes", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(target, "m_Target");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(records, "m_Records");
    // The count is a local copy, so its address lies outside the object and its node can have no
    // byte offset.
    int32_t size = static_cast<int32_t>(blob.size());
    // The count goes first, then the data; together they make one "TypelessData" node with the
    // children "size" and "data".
    transfer.TransferTypeless(size, "m_Blob");
    transfer.TransferTypelessData(size, blob.data());
}

TEST(TypeTreeBuild, TheTreeOfATestClassIsItsExpectedNodeList)
{
    // The containers are left empty, yet their element nodes are expected: the tree describes
    // types, not contents.
    Everything value;
    TypeTree tree;
    BuildTypeTree(tree, value, "Everything");
    // A size of -1 means variable and spreads upwards, as does 0x8000 from a padded node: the
    // padded "Array" of label marks label, then Labelled, the "Array" around it, m_Records and the
    // root.
    const std::vector<NodeDescription> expected = {
        {0, "Everything", "Base", -1, 0, 0x8000, 0, 3},
        // A vector: its "Array" holds "size" and one "data"; every ancestor of an array is variable.
        {1, "vector", "m_List", -1, 1, 0, 0, 1},
        {2, "Array", "Array", -1, 2, 0, 1, 1},
        {3, "int", "size", 4, 3, 0, 0, 1},
        {3, "int", "data", 4, 4, 0, 0, 1},
        // A string: the flag given to it reaches every node below; its "Array" is padded.
        {1, "string", "m_Name", -1, 5, 0x8001, 0, 1},
        {2, "Array", "Array", -1, 6, 0x4001, 1, 1},
        {3, "int", "size", 4, 7, 0x1, 0, 1},
        {3, "char", "data", 1, 8, 0x1, 0, 1},
        // An aligned vector carries its padding on its "Array".
        {1, "vector", "m_Bytes", -1, 9, 0x8000, 0, 1},
        {2, "Array", "Array", -1, 10, 0x4000, 1, 1},
        {3, "int", "size", 4, 11, 0, 0, 1},
        {3, "UInt8", "data", 1, 12, 0, 0, 1},
        {1, "PPtr<Test>", "m_Target", 12, 13, 0, 0, 1},
        {2, "int", "m_FileID", 4, 14, 0x1, 0, 1},
        {2, "SInt64", "m_PathID", 8, 15, 0x1, 0, 1},
        // Small float vectors mark their own node only.
        {1, "Vector3f", "m_Position", 12, 16, 0x200000, 0, 1},
        {2, "float", "x", 4, 17, 0, 0, 1},
        {2, "float", "y", 4, 18, 0, 0, 1},
        {2, "float", "z", 4, 19, 0, 0, 1},
        {1, "vector", "m_Records", -1, 20, 0x8000, 0, 1},
        {2, "Array", "Array", -1, 21, 0x8000, 1, 1},
        {3, "int", "size", 4, 22, 0, 0, 1},
        {3, "Labelled", "data", -1, 23, 0x8000, 0, 1},
        {4, "SInt16", "id", 2, 24, 0, 0, 1},
        {4, "string", "label", -1, 25, 0x8000, 0, 1},
        {5, "Array", "Array", -1, 26, 0x4001, 1, 1},
        {6, "int", "size", 4, 27, 0x1, 0, 1},
        {6, "char", "data", 1, 28, 0x1, 0, 1},
        // An opaque block: a padded "TypelessData" array of bytes.
        {1, "TypelessData", "m_Blob", -1, 29, 0x4000, 1, 1},
        {2, "int", "size", 4, 30, 0, 0, 1},
        {2, "UInt8", "data", 1, 31, 0, 0, 1},
    };
    EXPECT_EQ(Describe(tree), expected);

    // Offsets: fields inside the object; array elements and the path ID are not.
    EXPECT_EQ(TypeTreeCursor(&tree, 1).GetByteOffset(), static_cast<int32_t>(offsetof(Everything, list)));
    // Node 14 is m_FileID, the first member of m_Target, so it shares the offset of the whole
    // reference; node 17, x, does the same for m_Position.
    EXPECT_EQ(TypeTreeCursor(&tree, 14).GetByteOffset(), static_cast<int32_t>(offsetof(Everything, target)));
    EXPECT_EQ(TypeTreeCursor(&tree, 17).GetByteOffset(), static_cast<int32_t>(offsetof(Everything, position)));
    for (uint32_t node : {2u, 3u, 4u, 15u, 23u, 29u, 30u, 31u})
        EXPECT_EQ(TypeTreeCursor(&tree, node).GetByteOffset(), -1) << node;
}

struct Flagged
{
    DECLARE_SERIALIZE(Flagged)
    IntBoolFloat inner;
    int32_t skipped = 0;
    int32_t last = 0;
};

template <class TransferFunction>
void Flagged::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(inner, "m_Inner", kMetaFlagHidden);
    // The flag alone changes nothing in the numbering: m_Skipped still gets index 5 in a plain
    // build. It takes effect together with the transfer flag passed at the end of the test.
    transfer.Transfer(skipped, "m_Skipped", kMetaFlagNoFieldIndexWithSkip);
    transfer.Transfer(last, "m_Last");
}

TEST(TypeTreeBuild, FlagsReachDescendantsButPaddingMarksStayWhereTheyAre)
{
    Flagged value;
    TypeTree tree;
    BuildTypeTree(tree, value, "Flagged");
    // Sizes add up through the nested struct: 9 for m_Inner plus 4 plus 4 gives 17 for the root.
    const std::vector<NodeDescription> expected = {
        {0, "Flagged", "Base", 17, 0, 0x8000, 0, 1},
        {1, "IntBoolFloat", "m_Inner", 9, 1, 0x8001, 0, 1},
        {2, "int", "m_Count", 4, 2, 0x1, 0, 1},
        {2, "bool", "m_Enabled", 1, 3, 0x4001, 0, 1},
        // Opened after its parent took 0x8000: not inherited.
        {2, "float", "m_Speed", 4, 4, 0x1, 0, 1},
        {1, "int", "m_Skipped", 4, 5, 0x1000, 0, 1},
        {1, "int", "m_Last", 4, 6, 0, 0, 1},
    };
    EXPECT_EQ(Describe(tree), expected);

    // With the skip flag the marked field has no index and the next takes its number.
    TypeTree skipping;
    BuildTypeTree(skipping, value, "Flagged", kTransferSkipFieldIndexOfMarkedFields);
    // GetNode takes the position in the tree, which stays 5 and 6; what differs is the stored
    // m_Index.
    EXPECT_EQ(skipping.GetNode(5).m_Index, -1);
    EXPECT_EQ(skipping.GetNode(6).m_Index, 5);
}

// A global, so its address is in neither the object nor the script range: its node gets -1.
int32_t s_OutsideEverything = 0;

struct Ranges
{
    DECLARE_SERIALIZE(Ranges)
    int32_t own = 0;
    // Must point to at least two ints before Transfer runs, which binds a reference to script[1].
    int32_t* script = nullptr;
};

template <class TransferFunction>
void Ranges::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(own, "m_Own");
    transfer.Transfer(script[1], "m_Script");
    transfer.Transfer(s_OutsideEverything, "m_Elsewhere");
}

TEST(TypeTreeBuild, ByteOffsetsLieInTheObjectOrTheScriptRange)
{
    int32_t scriptData[4] = {};
    Ranges value;
    value.script = scriptData;
    TypeTree tree;
    // Built by hand instead of through BuildTypeTree, because the script range has to be set
    // before TransferRoot visits the fields.
    TypeTreeBuildTransfer build(tree, 0, &value, static_cast<int32_t>(sizeof(value)));
    build.SetScriptDataRange(scriptData, static_cast<int32_t>(sizeof(scriptData)));
    build.TransferRoot(value, "Ranges");
    // No node is left open once the root has been transferred.
    EXPECT_FALSE(build.GetCurrent().IsValid());
    EXPECT_EQ(TypeTreeCursor(&tree, 0).GetByteOffset(), 0);
    EXPECT_EQ(TypeTreeCursor(&tree, 1).GetByteOffset(), 0);
    // The top bit marks an offset into the script range and the rest is the distance from its
    // start: script[1] is 4 bytes in, giving 0x80000004. The cast avoids comparing a negative
    // int32_t.
    EXPECT_EQ(static_cast<uint32_t>(TypeTreeCursor(&tree, 2).GetByteOffset()), 0x80000004u);
    EXPECT_EQ(TypeTreeCursor(&tree, 3).GetByteOffset(), -1);

    // Without an object nothing gets an offset.
    TypeTree detached;
    // The same value is transferred, still with its script pointer set, but the transfer is given
    // no object address to measure from.
    TypeTreeBuildTransfer noObject(detached, 0);
    noObject.TransferRoot(value, "Ranges");
    EXPECT_TRUE(detached.GetByteOffsets().empty());
}
}
