/*
 * Sends objects through the plain, byte-swapped, type-tree and remap back ends and checks exact
 * bytes, tree nodes and visited references. A class's Transfer walks its fields in one order, and
 * that order decides the written bytes, the node indices and the sequence of remap visits alike.
 * Make hands out objects in handles that destroy them through the object model when the scope
 * ends. The round trips of text and references write one object and read into a fresh one, so the
 * values found there come from the stored data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRecordTransfer.h"
#include "Runtime/Serialize/SerializeTraitsStdVector.h"
#include "Tests/Runtime/Core/Objects/TestClasses.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// Objects whose transfers run through the real back ends: the object model's
// own serialized classes, text assets, and references between objects.

namespace
{
// Carries the three forms of reference the tests follow: a single PPtr, a list of them and a raw
// object pointer.
class TestAsset : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(TestAsset, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit TestAsset(MemoryLabel label) : NamedObject(label) {}

    PPtr<TestObject> other;
    std::vector<PPtr<Object>> list;
    // Starts null, so the first remap pass below sees a pointer that refers to nothing.
    TestObject* pointer = nullptr;
};

// The base goes first, which puts the name at the front of the data. The tests count on this
// order: with a four-letter name m_Other starts at byte 8, and in the tree m_Other, m_List and the
// list's element are nodes 5, 8 and 11. Moving or inserting a field shifts all of these.
template <class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(other, "m_Other");
    // The flag given for the list reaches its elements: in the remap test they arrive with 0x40,
    // while m_Other and m_Pointer arrive with 0.
    transfer.Transfer(list, "m_List", kMetaFlagStrongReference);
    TransferObjectPointer(pointer, "m_Pointer", transfer);
}

KESTU_IMPLEMENT_TRANSFER(TestAsset)

class TestGlobalManager : public GlobalGameManager
{
    // Neither manager class declares a Transfer, so neither adds fields to what its base walks.
    // The empty-root test depends on that.
    KESTU_TEST_OBJECT_CLASS(TestGlobalManager, GlobalGameManager)

public:
    explicit TestGlobalManager(MemoryLabel label) : GlobalGameManager(label) {}
};

class TestLevelManager : public LevelGameManager
{
    KESTU_TEST_OBJECT_CLASS(TestLevelManager, LevelGameManager)

public:
    explicit TestLevelManager(MemoryLabel label) : LevelGameManager(label) {}
};
}

// Test classes take their IDs as offsets from kFirstTestClassID. TestObject and TestDerivedObject
// hold 1 and 2, so a new class needs an offset that is still free.
KESTU_REGISTER_TEST_CLASS(TestAsset, kFirstTestClassID + 60);
KESTU_REGISTER_TEST_CLASS(TestGlobalManager, kFirstTestClassID + 61);
KESTU_REGISTER_TEST_CLASS(TestLevelManager, kFirstTestClassID + 62);

namespace
{
// Deleter that ends an object through the object model instead of a plain delete. unique_ptr does
// not call it for a null handle.
template <class T>
struct Destroyer
{
    void operator()(T* object) const { Object::DestroyObjectImmediately(object); }
};

template <class T>
using ObjectHandle = std::unique_ptr<T, Destroyer<T>>;

// The handle takes over the raw pointer at once, so a failed ASSERT that leaves the test early
// still destroys the object.
template <class T>
ObjectHandle<T> Make()
{
    return ObjectHandle<T>(NewTestObject<T>());
}

TEST(TextAsset, TheTextIsAStringAfterTheName)
{
    ObjectHandle<TextAsset> asset = Make<TextAsset>();
    asset->SetName("Notes");
    asset->SetScriptText(core::string("hello"));
    // Each string is a four-byte little-endian length, its characters, then zeros up to a multiple
    // of four: 4 + 5 + 3 = 12 bytes for "Notes" and the same for "hello".
    const std::vector<uint8_t> expected = {5, 0, 0, 0, 'N', 'o', 't', 'e', 's', 0, 0, 0, 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0};
    EXPECT_EQ(WriteObject(*asset), expected);

    asset->SetName("");
    asset->SetScriptText(core::string());
    // An empty string is just its zero length with no padding, so two of them give 8 zero bytes.
    EXPECT_EQ(WriteObject(*asset), std::vector<uint8_t>(8, 0));

    TypeTree tree;
    BuildObjectTree(tree, *asset);
    // Rows begin with depth, type, name and byte size, and the fifth value is the node's index.
    // The size is -1 where the length varies, as for strings, arrays and the root that holds them.
    // A string takes four nodes, so m_Script lands at index 5, and its bit 0x4000000 appears on
    // every node below it too.
    const std::vector<NodeDescription> nodes = {
        {0, "TextAsset", "Base", -1, 0, 0x8000, 0, 1},
        {1, "string", "m_Name", -1, 1, 0x8001, 0, 1},
        {2, "Array", "Array", -1, 2, 0x4001, 1, 1},
        {3, "int", "size", 4, 3, 0x1, 0, 1},
        {3, "char", "data", 1, 4, 0x1, 0, 1},
        {1, "string", "m_Script", -1, 5, 0x4008001, 0, 1},
        {2, "Array", "Array", -1, 6, 0x4004001, 1, 1},
        {3, "int", "size", 4, 7, 0x4000001, 0, 1},
        {3, "char", "data", 1, 8, 0x4000001, 0, 1},
    };
    EXPECT_EQ(Describe(tree), nodes);
}

// The stored form of a named object of an older layout.
struct NameOnly
{
    DECLARE_SERIALIZE(NameOnly)
    core::string name{"Only a name"};
};

template <class TransferFunction>
void NameOnly::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "m_Name", kNamedObjectNameMetaFlags);
}

TEST(TextAsset, AnyBytesSurviveEveryBackEnd)
{
    ObjectHandle<TextAsset> source = Make<TextAsset>();
    source->SetName("Binary");
    // The literal is split because "\xFFb" would be read as one hex escape. The length 5 is passed
    // because the text starts with a zero byte, where a search for the terminator would stop.
    const core::string bytes("\0a\0\xFF" "b", 5);
    source->SetScriptText(bytes);
    const std::vector<uint8_t> stored = WriteObject(*source);

    ObjectHandle<TextAsset> streamed = Make<TextAsset>();
    // The read returns the bytes it consumed. Equality with the full size shows that the padding
    // after the last string was consumed as well.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*streamed, stored), stored.size());
    EXPECT_EQ(streamed->GetScriptText(), bytes);
    EXPECT_STREQ(streamed->GetName(), "Binary");

    SwappingWriteTransfer swapping;
    // These bytes have their numbers in the opposite order, so the string lengths only make sense
    // to the swapped reader used below.
    const std::vector<uint8_t> swapped = WriteWith(swapping, *source);
    ObjectHandle<TextAsset> swappedRead = Make<TextAsset>();
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*swappedRead, swapped), swapped.size());
    EXPECT_EQ(swappedRead->GetScriptText(), bytes);

    TypeTree tree;
    BuildObjectTree(tree, *source);
    ObjectHandle<TextAsset> byTree = Make<TextAsset>();
    ReadObjectByTree(*byTree, tree, stored);
    EXPECT_EQ(byTree->GetScriptText(), bytes);
    EXPECT_STREQ(byTree->GetName(), "Binary");
    EXPECT_EQ(byTree->GetScriptText().get_memory_label(), kMemString);

    // A stored layout without the text leaves the text unchanged.
    NameOnly older;
    TypeTree nameTree;
    // The root is given the type name of the object that will be read, although the layout comes
    // from NameOnly.
    BuildTypeTree(nameTree, older, "TextAsset");
    ObjectHandle<TextAsset> kept = Make<TextAsset>();
    // Set beforehand so that text left alone can be told from text that was cleared.
    kept->SetScriptText(core::string("kept"));
    ReadObjectByTree(*kept, nameTree, Write(older));
    EXPECT_STREQ(kept->GetName(), "Only a name");
    EXPECT_EQ(kept->GetScriptText(), core::string("kept"));

    // A text asset holds no references, so the remap has nothing to visit.
    EXPECT_TRUE(RemapObject(*source, true).empty());
}

TEST(ObjectTransfer, ManagersWithoutFieldsDescribeAnEmptyRoot)
{
    ObjectHandle<TestGlobalManager> global = Make<TestGlobalManager>();
    ObjectHandle<TestLevelManager> level = Make<TestLevelManager>();
    for (Object* manager : {static_cast<Object*>(global.get()), static_cast<Object*>(level.get())})
    {
        SCOPED_TRACE(manager->GetTypeRecord()->className);
        EXPECT_TRUE(WriteObject(*manager).empty());
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*manager, {}), 0u);
        TypeTree tree;
        BuildObjectTree(tree, *manager);
        // With no fields the root is the only node, and its size is a fixed 0 rather than the -1
        // of a varying layout.
        EXPECT_EQ(Describe(tree), (std::vector<NodeDescription>{{0, manager->GetTypeRecord()->className, "Base", 0, 0, 0, 0, 1}}));
        EXPECT_EQ(ReadObjectByTree(*manager, tree, {}), 0u);
        EXPECT_TRUE(RemapObject(*manager, true).empty());
    }
}

TEST(ObjectTransfer, ReferencesTravelAsFilePairsOrRawIDs)
{
    // Declared before the asset, so it is destroyed after it and stays installed for the whole
    // life of the objects.
    FakePersistentManager persistent; // instance ID = path ID * 2
    ObjectHandle<TestAsset> asset = Make<TestAsset>();
    asset->SetName("Refs");
    asset->other = PPtr<TestObject>(InstanceID(14));
    asset->list = {PPtr<Object>(InstanceID(20)), PPtr<Object>(InstanceID(0))};

    TypeTree tree;
    BuildObjectTree(tree, *asset);
    // Nodes 1 to 4 are the name's string. m_Other follows at 5 with two children, m_List at 8,
    // then its array, size and element at 9, 10 and 11.
    EXPECT_STREQ(TypeTreeCursor(&tree, 5).Type(), "PPtr<TestObject>");
    EXPECT_STREQ(TypeTreeCursor(&tree, 8).Type(), "vector");
    EXPECT_STREQ(TypeTreeCursor(&tree, 11).Type(), "PPtr<Object>");
    // Node 6 is the first child of m_Other, so its offset must be the place of the member inside
    // the object in memory, not a position in the stream.
    EXPECT_EQ(TypeTreeCursor(&tree, 6).GetByteOffset(), static_cast<int32_t>(reinterpret_cast<const char*>(&asset->other) -
                                                                              reinterpret_cast<const char*>(asset.get())));

    // One tree, built before the loop, serves both passes: the flag changes what the two numbers
    // of a reference mean, not their layout.
    for (int32_t flags : {int32_t(kTransferNoFlags), int32_t(kTransferFileRelativeReferences)})
    {
        SCOPED_TRACE(flags);
        const std::vector<uint8_t> bytes = WriteObject(*asset, flags);
        // The first reference follows the name's 4 + 4 bytes: {0, path 7} or the ID and 8 zero bytes.
        int32_t storedInt = -1;
        int64_t storedLong = -1;
        // Copied with memcpy because byte 12 need not be aligned for an eight-byte integer.
        std::memcpy(&storedInt, bytes.data() + 8, 4);
        std::memcpy(&storedLong, bytes.data() + 12, 8);
        EXPECT_EQ(storedInt, flags != 0 ? 0 : 14);
        EXPECT_EQ(storedLong, flags != 0 ? 7 : 0);

        ObjectHandle<TestAsset> streamed = Make<TestAsset>();
        ReadObject<StreamReadTransfer>(*streamed, bytes, flags);
        EXPECT_EQ(streamed->other.GetInstanceID(), 14);
        // An ASSERT, since the indexing that follows would be out of bounds on a shorter list.
        ASSERT_EQ(streamed->list.size(), 2u);
        EXPECT_EQ(streamed->list[0].GetInstanceID(), 20);
        EXPECT_EQ(streamed->list[1].GetInstanceID(), 0);

        ObjectHandle<TestAsset> byTree = Make<TestAsset>();
        ReadObjectByTree(*byTree, tree, bytes, flags);
        EXPECT_EQ(byTree->other.GetInstanceID(), 14);
        ASSERT_EQ(byTree->list.size(), 2u);
        EXPECT_EQ(byTree->list[0].GetInstanceID(), 20);
    }
}

TEST(ObjectTransfer, TheRemapVisitsAndReplacesReferencesAndPointers)
{
    // Made before the asset and so destroyed after it, which keeps the asset's raw pointer valid
    // for as long as the asset exists.
    ObjectHandle<TestObject> target = Make<TestObject>();
    ObjectHandle<TestAsset> asset = Make<TestAsset>();
    asset->other = PPtr<TestObject>(InstanceID(14));
    asset->list = {PPtr<Object>(InstanceID(20)), PPtr<Object>(InstanceID(22))};

    RecordingFunctor functor;
    // With false as the second argument the functor is asked about each reference, but its answers
    // are not stored.
    ReferenceRemapTransfer look(kTransferNoFlags, false);
    look.SetGenerateIDFunctor(&functor);
    asset->VirtualTransfer(look);
    // Visits come in field order: m_Other, both list elements, then the null pointer as ID 0.
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {{14, 0}, {20, 0x40}, {22, 0x40}, {0, 0}};
    EXPECT_EQ(functor.visits, expected);
    EXPECT_EQ(asset->other.GetInstanceID(), 14);
    EXPECT_EQ(asset->pointer, nullptr);

    // A null pointer reaches the functor as 0; with write-back it takes the answer.
    RecordingFunctor replacing;
    replacing.answer = target->GetInstanceID();
    ReferenceRemapTransfer write(kTransferNoFlags, true);
    write.SetGenerateIDFunctor(&replacing);
    asset->VirtualTransfer(write);
    // The functor gives one answer for everything, so each reference ends up at the target
    // whatever it held before.
    EXPECT_EQ(asset->other.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(asset->list[1].GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(asset->pointer, target.get());
    // The list's 0x40 must not remain set once the walk is over.
    EXPECT_EQ(write.GetCurrentFlags(), 0u);
}

using ClassField = SingleField<const TypeRecord*, "m_Type">;
// Uses the same field name as ClassField, so that a number stored under "m_Type" is matched with
// the class field on reading.
template <class Number>
using StoredClassID = SingleField<Number, "m_Type">;

TEST(ObjectTransfer, ClassesTravelAsTheirClassIDs)
{
    ClassField field;
    field.value = &NativeType::TextAsset;
    const std::vector<uint8_t> bytes = Write(field);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{49, 0, 0, 0}));
    ClassField read;
    ReadWith<StreamReadTransfer>(bytes, read);
    EXPECT_EQ(read.value, &NativeType::TextAsset);
    ClassField none;
    // No class is stored as -1, which is four 0xFF bytes.
    EXPECT_EQ(Write(none), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // Preset to a real class, so the null below must have been written by the read.
    read.value = &NativeType::TextAsset;
    ReadWith<StreamReadTransfer>(Write(none), read);
    EXPECT_EQ(read.value, nullptr);

    // Class IDs stored as plain numbers convert.
    RegisterTypeRecordConverters();
    StoredClassID<int16_t> asShort;
    asShort.value = 49;
    ClassField converted;
    ReadUnderStoredLayout(asShort, converted, true);
    EXPECT_EQ(converted.value, &NativeType::TextAsset);
    StoredClassID<uint16_t> noneAsUnsigned;
    // Widened from uint16_t, 0xFFFF is 65535 and not -1, yet it too must read as no class.
    noneAsUnsigned.value = 0xFFFF;
    converted.value = &NativeType::TextAsset;
    ReadUnderStoredLayout(noneAsUnsigned, converted);
    EXPECT_EQ(converted.value, nullptr);
}
}
