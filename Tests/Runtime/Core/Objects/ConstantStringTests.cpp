/*
 * Tests the string handle that holds object names. A text found in the common string table is used
 * in place, while other text lives in one counted heap block that copies of the handle share. The
 * tests observe this through live allocation counts and reference counts, first on bare handles,
 * then through SetName on a named object, and last through serialized data, where the name is read
 * under a different memory label.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ConstantString.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Strings/CommonStringTable.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class TestNamedObject : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(TestNamedObject, NamedObject)

public:
    explicit TestNamedObject(MemoryLabel label) : NamedObject(label) {}
};
}
// The offset must differ from those of the other test classes, which use 30 and 40 to 44.
KESTU_REGISTER_TEST_CLASS(TestNamedObject, kFirstTestClassID + 20);

namespace
{
class ConstantStringTest : public ::testing::Test
{
protected:
    // The count covers everything alive under the label, so tests compare it with a value taken
    // beforehand and not with zero.
    uint64_t Live(MemoryLabel label) const { return GetLiveAllocationCount(label); }
};

TEST_F(ConstantStringTest, CommonTextsAndTheEmptyTextAllocateNothing)
{
    const uint64_t before = Live(kMemBaseObject);
    ConstantString empty;
    // An empty handle points at the empty text inside the common block, so c_str() is never null
    // here.
    EXPECT_EQ(empty.c_str(), kCommonStringBlock + kCommonStringEmptyOffset);

    ConstantString name("Transform", kMemBaseObject);
    EXPECT_FALSE(name.IsHeapText());
    // Equal offsets show that the handle points at the table's own text and not at an equal copy
    // of it.
    EXPECT_EQ(GetCommonStringOffset(name.c_str()), GetCommonStringOffset(GetCommonStringTable()->Lookup("Transform")));
    for (const char* text : {"m_Name", "GameObject", "PPtr<Texture2D>", "", "Type*"})
    {
        name.Assign(text, kMemBaseObject);
        EXPECT_FALSE(name.IsHeapText()) << text;
    }
    ConstantString copy(name);
    copy.SetEmpty();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(Live(kMemBaseObject), before);
}

TEST_F(ConstantStringTest, OtherTextsAreCopiedOnceAndSharedByCount)
{
    const uint64_t before = Live(kMemTexture);
    {
        ConstantString a("Player", kMemTexture);
        EXPECT_TRUE(a.IsHeapText());
        EXPECT_EQ(a.GetHeapLabel(), kMemTexture);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.c_str()) % 16, 8u); // 16-aligned block, text 8 bytes in
        EXPECT_EQ(Live(kMemTexture), before + 1);

        ConstantString b;
        b = a;
        ConstantString c(b);
        EXPECT_EQ(a.c_str(), c.c_str());
        // Three handles share one block, so the reference count is 3 while the allocation count
        // has risen by only one.
        EXPECT_EQ(a.GetHeapReferenceCount(), 3);
        EXPECT_EQ(Live(kMemTexture), before + 1);

        c.SetEmpty();
        EXPECT_EQ(a.GetHeapReferenceCount(), 2);
        // Assigning a handle its own text is safe.
        a.Assign(a.c_str(), kMemTexture);
        EXPECT_STREQ(a.c_str(), "Player");
    }
    EXPECT_EQ(Live(kMemTexture), before);
}

TEST_F(ConstantStringTest, SetNameKeepsAnEqualNameAndOwnsANewOneUnderTheObjectsLabel)
{
    TestNamedObject* object = NewTestObject<TestNamedObject>(kMemAudio);
    object->SetName("Player");
    EXPECT_STREQ(object->GetName(), "Player");
    EXPECT_EQ(object->GetNameString().GetHeapLabel(), kMemAudio);

    const uint64_t before = Live(kMemAudio);
    // This second handle makes a replaced text visible: if SetName swapped in a new block for an
    // equal name, the count would drop from 2 to 1.
    ConstantString shared(object->GetNameString());
    EXPECT_EQ(shared.GetHeapReferenceCount(), 2);
    object->SetName("Player");
    EXPECT_EQ(Live(kMemAudio), before);
    EXPECT_EQ(shared.GetHeapReferenceCount(), 2);

    object->SetName("Enemy");
    // The object has let go of the old block, which lives on with shared as its only holder.
    EXPECT_EQ(shared.GetHeapReferenceCount(), 1);
    EXPECT_STREQ(object->GetName(), "Enemy");
    object->SetName("Transform");
    EXPECT_FALSE(object->GetNameString().IsHeapText());
    Object::DestroyObjectImmediately(object);
}

// The name as data stores it.
using StoredName = SingleField<core::string, "m_Name", "TestNamedObject">;

TEST_F(ConstantStringTest, TheNameIsTransferredAsOneStringFieldAndReadUnderTheStringLabel)
{
    TestNamedObject* object = NewTestObject<TestNamedObject>(kMemBaseObject);
    object->SetName("Hero");
    // The length comes first as four bytes, lowest byte first, then the four characters without a
    // terminator.
    EXPECT_EQ(WriteObject(*object), (std::vector<uint8_t>{4, 0, 0, 0, 'H', 'e', 'r', 'o'}));
    EXPECT_STREQ(object->GetName(), "Hero");

    TypeTree tree;
    BuildObjectTree(tree, *object);
    const std::vector<NodeDescription> nodes = Describe(tree);
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].name, "m_Name");
    EXPECT_EQ(nodes[1].type, "string");
    // The alignment flag is masked out so that only the flags given to the name itself are
    // compared.
    EXPECT_EQ(nodes[1].metaFlags & ~uint32_t(kMetaFlagAnyChildAlignsBytes), uint32_t(kNamedObjectNameMetaFlags));
    // Exactly one node at depth 1 means the name is the only field the object stores.
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const NodeDescription& node) { return node.depth == 1; }), 1);

    StoredName stored{core::string("Villain")};
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*object, Write(stored)), Write(stored).size());
    EXPECT_STREQ(object->GetName(), "Villain");
    // Reading puts the text under the string label, whereas SetName used the label of the object.
    EXPECT_EQ(object->GetNameString().GetHeapLabel(), kMemString);

    stored.value = "GameObject";
    ReadObject<StreamReadTransfer>(*object, Write(stored));
    EXPECT_STREQ(object->GetName(), "GameObject");
    // Text read from data goes through the common table as well, so this name needs no block of
    // its own.
    EXPECT_FALSE(object->GetNameString().IsHeapText());
    Object::DestroyObjectImmediately(object);
}
}
