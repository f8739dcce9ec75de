/*
 * Builds small type trees, turns them into bytes and checks that they read back equal or are
 * refused. The nodes lie in one flat array, a parent before its children, with a depth number
 * giving the nesting; cursors walk this array. AddNode and FillSampleTree make the trees,
 * BlobTypeTreeBytes and NestedTypeTreeBytes write the two byte layouts, and Describe gives node
 * lists that can be compared. Refusals are told apart by the logged text: one for nested bytes
 * that cannot be followed, another for a tree that breaks the structural rules. Reads move the
 * caller's position pointer, which several tests check too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";
const char kTreeInvalid[] = "Type tree is invalid";

// Appends a child with the given texts and size.
TypeTreeCursor AddNode(TypeTree& tree, TypeTreeCursor parent, const char* type, const char* name, int32_t byteSize, uint32_t metaFlags = 0)
{
    // The cursor returned here can serve as the parent of a later call, which is how deeper levels
    // are built.
    TypeTreeCursor node = tree.AddChild(parent);
    node.SetType(type);
    node.SetName(name);
    node.GetNode().m_ByteSize = byteSize;
    node.GetNode().m_MetaFlags = metaFlags;
    return node;
}

// Base { m_Speed float; m_List vector { Array [ size int, data int ] } ; m_Last int }
void FillSampleTree(TypeTree& tree)
{
    // The order of the calls gives the node numbers that later tests use directly: 0 Base, 1
    // m_Speed, 2 m_List, 3 Array, 4 size, 5 data, 6 m_Last. Adding or moving a node here means
    // changing those numbers as well.
    TypeTreeCursor root = tree.Root();
    root.SetType("Sample");
    root.SetName("Base");
    AddNode(tree, root, "float", "m_Speed", 4);
    // A byte size of -1 marks a node without a fixed size, here because the number of elements
    // varies.
    TypeTreeCursor list = AddNode(tree, root, "vector", "m_List", -1);
    TypeTreeCursor array = AddNode(tree, list, "Array", "Array", -1);
    array.GetNode().m_IsArray = 1;
    AddNode(tree, array, "int", "size", 4);
    AddNode(tree, array, "int", "data", 4);
    AddNode(tree, root, "int", "m_Last", 4);
}

// True only if the read succeeds and also ends exactly at the last byte, so left-over bytes count
// as a failure.
bool ReadBlobBytes(TypeTree& tree, const std::vector<uint8_t>& bytes, bool swap = false)
{
    const uint8_t* position = bytes.data();
    return TypeTree::ReadBlob(tree, position, bytes.data() + bytes.size(), swap) && position == bytes.data() + bytes.size();
}

// An offset with the top bit set points into the shared common block, any other into the tree's
// own buffer. That is why interning "int" leaves the own buffer empty.
TEST(TypeTree, CommonTextsAreReferencedAndOthersStoredOnce)
{
    TypeTree tree;
    int32_t offset = 0;
    tree.InternString(offset, "int");
    EXPECT_EQ(static_cast<uint32_t>(offset), 0x80000000u + 224u); // offsets follow from the listed texts
    EXPECT_STREQ(tree.GetString(offset), "int");
    EXPECT_TRUE(tree.GetStringBuffer().empty());

    // Both start at -1, so the zeros below show that each call wrote its result.
    int32_t first = -1;
    int32_t second = -1;
    tree.InternString(first, "m_Speed");
    tree.InternString(second, "m_Speed");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // The length 8 takes in the closing zero byte of the literal, as texts are stored with their
    // terminator. The next new text therefore starts at offset 8.
    EXPECT_EQ(std::string(tree.GetStringBuffer().data(), tree.GetStringBuffer().size()), std::string("m_Speed", 8));

    // The block's final empty text is not one of the format's common strings.
    int32_t empty = -1;
    tree.InternString(empty, "");
    EXPECT_EQ(empty, 8);
    EXPECT_STREQ(tree.GetString(empty), "");
}

// A node's children are the deeper nodes right behind it. "m_Speed" has none, since node 2 has the
// same depth of 1.
TEST(TypeTree, CursorsWalkTheFlatArrayByDepth)
{
    TypeTree tree;
    FillSampleTree(tree);
    TypeTreeCursor root = tree.Root();
    TypeTreeCursor speed = root.FirstChild();
    EXPECT_STREQ(speed.Name(), "m_Speed");
    EXPECT_FALSE(speed.FirstChild().IsValid());
    TypeTreeCursor list = speed.Next();
    EXPECT_STREQ(list.Name(), "m_List");
    // From m_List (2) to Array (3), then size (4), then data (5).
    TypeTreeCursor data = list.FirstChild().FirstChild().Next();
    EXPECT_STREQ(data.Name(), "data");
    // The last child of "Array": its parent's following sibling does not count.
    EXPECT_FALSE(data.Next().IsValid());
    EXPECT_STREQ(data.Parent().Name(), "Array");
    EXPECT_STREQ(data.Parent().Parent().Parent().Name(), "Base");
    EXPECT_FALSE(root.Parent().IsValid());
    EXPECT_STREQ(speed.LastSibling().Name(), "m_Last");
    // For the last sibling the call returns the node itself, not an invalid cursor.
    EXPECT_TRUE(speed.LastSibling().LastSibling() == speed.LastSibling());

    // -1 means that no offset has been set for the node.
    EXPECT_EQ(list.GetByteOffset(), -1);
    list.SetByteOffset(12);
    EXPECT_EQ(list.GetByteOffset(), 12);
    EXPECT_EQ(speed.GetByteOffset(), -1);
    // The offsets are kept apart from the nodes, and the list grows just far enough: setting node
    // 2 gives three entries, and the skipped ones read as -1.
    EXPECT_EQ(tree.GetByteOffsets().size(), size_t(list.GetNodeIndex()) + 1);
}

TEST(TypeTree, CopiesAndComparesLayouts)
{
    TypeTree a;
    FillSampleTree(a);
    TypeTree b;
    b.CopyFrom(a);
    EXPECT_EQ(Describe(a), Describe(b));
    EXPECT_TRUE(EqualTypeTrees(a.Root(), b.Root()));

    // Indices and flags other than the alignment flag are not compared.
    b.GetNode(1).m_Index = 77;
    b.GetNode(1).m_MetaFlags |= 0x1;
    EXPECT_TRUE(EqualTypeTrees(a.Root(), b.Root()));
    b.GetNode(1).m_MetaFlags |= 0x4000;
    EXPECT_FALSE(EqualTypeTrees(a.Root(), b.Root()));

    TypeTree c;
    c.CopyFrom(a);
    TypeTreeCursor(&c, 1).SetName("m_Velocity");
    EXPECT_FALSE(EqualTypeTrees(a.Root(), c.Root()));
    TypeTree d;
    d.CopyFrom(a);
    // The extra node comes after everything the trees share, so the comparison must also notice
    // that one of them ends sooner.
    AddNode(d, d.Root(), "int", "m_Extra", 4);
    EXPECT_FALSE(EqualTypeTrees(a.Root(), d.Root()));
}

// The blob starts with two 4-byte counts, followed by 24 bytes for each node and then the string
// buffer. If the data is shorter than the counts promise, the read must fail.
TEST(TypeTree, BlobNeedsEveryDeclaredByte)
{
    // Three nodes and a 10-byte buffer: 8 + 3 * 24 + 10 = 90 bytes with the counts.
    TypeTree tree;
    TypeTreeCursor root = tree.Root();
    root.SetType("Thing");
    root.SetName("Base");
    AddNode(tree, root, "int", "m_A", 4);
    AddNode(tree, root, "int", "m_Name", 4);
    // "Thing" takes 6 bytes and "m_A" takes 4, terminators included.
    ASSERT_EQ(tree.GetStringBuffer().size(), 10u); // "Thing" and "m_A"; the rest are common texts
    const std::vector<uint8_t> bytes = BlobTypeTreeBytes(tree);
    ASSERT_EQ(bytes.size(), 90u);

    TypeTree read;
    EXPECT_TRUE(ReadBlobBytes(read, bytes));
    EXPECT_EQ(Describe(read), Describe(tree));

    CapturedLog log;
    const std::vector<uint8_t> shortBy1(bytes.begin(), bytes.end() - 1);
    const uint8_t* position = shortBy1.data();
    TypeTree truncated;
    EXPECT_FALSE(TypeTree::ReadBlob(truncated, position, shortBy1.data() + shortBy1.size(), false));
    // A failed read leaves the position where it was.
    EXPECT_EQ(position, shortBy1.data());
    // Four bytes hold the first count but not the second, so the size of the rest cannot even be
    // worked out.
    const std::vector<uint8_t> onlyOneCount(bytes.begin(), bytes.begin() + 4);
    position = onlyOneCount.data();
    EXPECT_FALSE(TypeTree::ReadBlob(truncated, position, onlyOneCount.data() + onlyOneCount.size(), false));
}

TEST(TypeTree, BlobInTheOtherByteOrderReadsEqual)
{
    TypeTree tree;
    FillSampleTree(tree);
    tree.GetNode(1).m_Version = 3;
    // The bytes of this value differ, so a missed swap shows: it would read as 0x01402000.
    tree.GetNode(1).m_MetaFlags = 0x00204001;
    TypeTree read;
    ASSERT_TRUE(ReadBlobBytes(read, BlobTypeTreeBytes(tree, true), true));
    EXPECT_EQ(Describe(read), Describe(tree));
}

// Each case spoils one thing in a fresh sample tree, and the read itself must refuse it with
// exactly one message, so that cursors never run over a broken tree.
TEST(TypeTree, DamagedBlobTreesAreRefusedBeforeAnyWalk)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*damage)(TypeTree&);
    };
    // Changing a depth moves a node to another parent. With depth 2, node 5 becomes a sibling of
    // Array, which is left with its size alone; with depth 3, node 6 becomes a third child of
    // Array. An offset must point at the start of a text, so 1 is refused because it lands on the
    // second character of the first one.
    const Case cases[] = {
        {"a node two levels below the one before", [](TypeTree& t) { t.GetNode(1).m_Depth = 2; }},
        {"a second root", [](TypeTree& t) { t.GetNode(6).m_Depth = 0; }},
        {"a root below depth 0", [](TypeTree& t) { t.GetNode(0).m_Depth = 1; }},
        {"an array without its data", [](TypeTree& t) { t.GetNode(5).m_Depth = 2; }},
        {"an array whose size is not 4 bytes", [](TypeTree& t) { t.GetNode(4).m_ByteSize = 8; }},
        {"an array whose first child is not its size", [](TypeTree& t) { TypeTreeCursor(&t, 4).SetName("count"); }},
        {"an array whose second child is not its data", [](TypeTree& t) { TypeTreeCursor(&t, 5).SetName("items"); }},
        {"an array with a third child", [](TypeTree& t) { t.GetNode(6).m_Depth = 3; }},
        {"a plain node marked as array", [](TypeTree& t) { t.GetNode(1).m_IsArray = 1; }},
        {"a name offset inside a text", [](TypeTree& t) { t.GetNode(1).m_NameOffset = 1; }},
        {"a name offset past the buffer", [](TypeTree& t) { t.GetNode(1).m_NameOffset = 4096; }},
        {"a type offset inside a common text", [](TypeTree& t) { t.GetNode(1).m_TypeOffset = int32_t(0x80000001u); }},
        {"a type offset past the common block", [](TypeTree& t) { t.GetNode(1).m_TypeOffset = int32_t(0x80010000u); }},
        {"a byte size below -1", [](TypeTree& t) { t.GetNode(6).m_ByteSize = -5; }},
        {"a field without children that says a child pads", [](TypeTree& t) { t.GetNode(6).m_MetaFlags = 0x7ffffff0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TypeTree tree;
        FillSampleTree(tree);
        c.damage(tree);
        CapturedLog log;
        TypeTree read;
        EXPECT_FALSE(ReadBlobBytes(read, BlobTypeTreeBytes(tree)));
        EXPECT_EQ(log.CountContaining(kTreeInvalid), 1u);
    }

    // A buffer whose last text has no terminator.
    TypeTree tree;
    FillSampleTree(tree);
    std::vector<uint8_t> bytes = BlobTypeTreeBytes(tree);
    // The string buffer ends the blob, so its last byte is the terminator of the last text.
    bytes.back() = 'x';
    CapturedLog log;
    TypeTree read;
    EXPECT_FALSE(ReadBlobBytes(read, bytes));
    EXPECT_EQ(log.CountContaining(kTreeInvalid), 1u);
    // No nodes at all.
    const std::vector<uint8_t> empty(8, 0);
    EXPECT_FALSE(ReadBlobBytes(read, empty));
    // The same log is still open, so this is the message from above plus one more.
    EXPECT_EQ(log.CountContaining(kTreeInvalid), 2u);
}

TEST(TypeTree, NestedNodesOfEachVersionHaveTheirFields)
{
    // Version 3: type, name, byte size, isArray, version, child count.
    std::vector<uint8_t> v3;
    AppendText(v3, "Thing");
    AppendText(v3, "Base");
    AppendValue(v3, int32_t(4), false);
    // Read as a whole number this would be non-zero and mark the node as an array. Its low byte is
    // 0, so the flag stays off.
    AppendValue(v3, int32_t(0x0100), false); // only the low-order byte is the flag
    // Only the 2 in the low half is kept as the version; the 7 above it is dropped.
    AppendValue(v3, int32_t(0x00070002), false);
    AppendValue(v3, int32_t(0), false);
    TypeTree tree3;
    const uint8_t* position = v3.data();
    ASSERT_TRUE(ReadTypeTree(tree3, position, v3.data() + v3.size(), 3, false));
    EXPECT_EQ(position, v3.data() + v3.size());
    EXPECT_EQ(Describe(tree3), (std::vector<NodeDescription>{{0, "Thing", "Base", 4, -1, 0, 0, 2}}));

    // Version 2: four more bytes after the byte size, then index and meta flags.
    TypeTree source;
    FillSampleTree(source);
    // Node 1 gets an index and flags of its own, so a version that mixed up or lost these fields
    // would not compare equal.
    source.GetNode(1).m_Index = 5;
    source.GetNode(1).m_MetaFlags = 0x41;
    for (int version : {2, 5, 9, 11})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (swap ? " swapped" : ""));
            const std::vector<uint8_t> bytes = NestedTypeTreeBytes(source, version, swap);
            TypeTree read;
            position = bytes.data();
            ASSERT_TRUE(ReadTypeTree(read, position, bytes.data() + bytes.size(), version, swap));
            EXPECT_EQ(position, bytes.data() + bytes.size());
            EXPECT_EQ(Describe(read), Describe(source));
        }
    }
    // Checks the extra four bytes of version 2: with seven nodes, 28 bytes more than version 5.
    EXPECT_EQ(NestedTypeTreeBytes(source, 2).size(), NestedTypeTreeBytes(source, 5).size() + 4 * source.GetNodeCount());
}

// The whole name has to match. "UInt32x" and "MyUInt32" merely contain an old spelling and stay as
// they are.
TEST(TypeTree, NestedTypeNamesOfTheOldIntegerSpellingsAreRenamed)
{
    TypeTree source;
    TypeTreeCursor root = source.Root();
    root.SetType("Thing");
    root.SetName("Base");
    AddNode(source, root, "SInt32", "m_A", 4);
    AddNode(source, root, "UInt32", "m_B", 4);
    AddNode(source, root, "UInt32x", "m_C", 4);
    AddNode(source, root, "MyUInt32", "m_D", 4);
    const std::vector<uint8_t> bytes = NestedTypeTreeBytes(source, 9);
    TypeTree read;
    const uint8_t* position = bytes.data();
    ASSERT_TRUE(ReadTypeTree(read, position, bytes.data() + bytes.size(), 9, false));
    EXPECT_STREQ(TypeTreeCursor(&read, 1).Type(), "int");
    EXPECT_STREQ(TypeTreeCursor(&read, 2).Type(), "unsigned int");
    EXPECT_STREQ(TypeTreeCursor(&read, 3).Type(), "UInt32x");
    EXPECT_STREQ(TypeTreeCursor(&read, 4).Type(), "MyUInt32");
    // The blob layout keeps whatever the writer stored.
    TypeTree blob;
    const std::vector<uint8_t> blobBytes = BlobTypeTreeBytes(source);
    position = blobBytes.data();
    ASSERT_TRUE(ReadTypeTree(blob, position, blobBytes.data() + blobBytes.size(), 17, false));
    EXPECT_STREQ(TypeTreeCursor(&blob, 1).Type(), "SInt32");
}

// A chain of nodes whose deepest lies at the given depth.
std::vector<uint8_t> NestedChain(int deepest)
{
    TypeTree chain;
    TypeTreeCursor node = chain.Root();
    node.SetType("Link");
    node.SetName("Base");
    // Each new node becomes the parent of the next, so the chain has deepest + 1 nodes.
    for (int depth = 1; depth <= deepest; ++depth)
        node = AddNode(chain, node, "Link", "next", -1);
    return NestedTypeTreeBytes(chain, 9);
}

TEST(TypeTree, NestedReadsRefuseDeepTreesManyChildrenAndTruncation)
{
    {
        // Depths 0 to 49 make 50 nodes, the deepest chain that is accepted. One more level is the
        // first bad case below.
        const std::vector<uint8_t> bytes = NestedChain(49);
        TypeTree read;
        const uint8_t* position = bytes.data();
        EXPECT_TRUE(ReadTypeTree(read, position, bytes.data() + bytes.size(), 9, false));
        EXPECT_EQ(read.GetNodeCount(), 50u);
    }
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
    bad.emplace_back("a node at depth 50", NestedChain(50));
    {
        std::vector<uint8_t> many;
        AppendText(many, "Thing");
        AppendText(many, "Base");
        // Five numbers stand between the name and the child count, which comes last.
        for (int32_t value : {-1, 0, 0, 1, 0})
            AppendValue(many, value, false);
        AppendValue(many, int32_t(5001), false);
        bad.emplace_back("5001 children", many);
        // The list already holds its own copy, so the count at the end can be cut off and replaced
        // for the next case.
        many.resize(many.size() - 4);
        AppendValue(many, int32_t(-1), false);
        bad.emplace_back("a negative child count", many);
    }
    const std::vector<uint8_t> whole = NestedChain(3);
    // Three bytes give "Lin", so the data ends before the text does.
    bad.emplace_back("a text without its zero byte", std::vector<uint8_t>(whole.begin(), whole.begin() + 3));
    // "Link" and "Base" take 10 bytes with their terminators, which leaves 3 of the 4 bytes of the
    // first number.
    bad.emplace_back("a number cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 13));
    bad.emplace_back("a missing child", std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    for (const auto& [what, bytes] : bad)
    {
        SCOPED_TRACE(what);
        CapturedLog log;
        TypeTree read;
        const uint8_t* position = bytes.data();
        EXPECT_FALSE(ReadTypeTree(read, position, bytes.data() + bytes.size(), 9, false));
        EXPECT_EQ(log.CountContaining(kHeaderInvalid), 1u);
    }
}

// These bytes can be followed to the end, so the refusal must come from the check of the finished
// tree and carry that message instead of the header one.
TEST(TypeTree, NestedTreesAreValidatedToo)
{
    TypeTree source;
    FillSampleTree(source);
    TypeTreeCursor(&source, 5).SetName("items");
    const std::vector<uint8_t> bytes = NestedTypeTreeBytes(source, 9);
    CapturedLog log;
    TypeTree read;
    const uint8_t* position = bytes.data();
    EXPECT_FALSE(ReadTypeTree(read, position, bytes.data() + bytes.size(), 9, false));
    EXPECT_EQ(log.CountContaining(kTreeInvalid), 1u);
}

// The choice is not a simple threshold: 10 uses the blob layout, 11 the nested one, and from 12 on
// the tested versions use the blob again.
TEST(TypeTree, TheFileVersionPicksTheLayout)
{
    for (int version : {10, 12, 15, 17})
        EXPECT_TRUE(UsesBlobTypeTreeLayout(version)) << version;
    for (int version : {2, 3, 9, 11})
        EXPECT_FALSE(UsesBlobTypeTreeLayout(version)) << version;
}

TEST(TypeTree, StringEqualityUsesCommonAddressesWhenItCan)
{
    // The same 224 as in the interning test, there with the top bit set.
    const char* commonInt = kCommonStringBlock + 224;
    ASSERT_STREQ(commonInt, "int");
    EXPECT_TRUE(TypeTreeStringEquals(commonInt, "int"));
    EXPECT_TRUE(TypeTreeStringEquals(commonInt, commonInt));
    // Both pointers lie in the common block, at different texts.
    EXPECT_FALSE(TypeTreeStringEquals(commonInt, kCommonStringBlock));
    // The left text is a temporary outside the common block, so equality has to come from the
    // characters.
    EXPECT_TRUE(TypeTreeStringEquals(std::string("m_X").c_str(), "m_X"));
    EXPECT_FALSE(TypeTreeStringEquals("m_X", "m_Y"));
}
}
