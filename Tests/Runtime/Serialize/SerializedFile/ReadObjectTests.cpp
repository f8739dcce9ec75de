/*
 * Writes objects with SerializedFileWriter, opens the result as a SerializedFile and checks what
 * ReadObject puts into a fresh object. A stored layout that equals the current one, or that comes
 * without a type tree, is read directly, while a differing one is matched field by field through
 * the stored tree. The fixture keeps one open file in m_File; Open releases the previous file and
 * rewrites read.assets, so references into an earlier file end there. The last test goes through
 * the persistent manager instead and counts heap blocks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
// An earlier layout of StoredAsset: no speed, a number of another type, and
// a field the current class no longer has at the end.
class StoredAssetEarlier : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(StoredAssetEarlier, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit StoredAssetEarlier(MemoryLabel label) : NamedObject(label) {}

    int16_t value = 0;
    double retired = 0.0;
};

template <class TransferFunction>
void StoredAssetEarlier::Transfer(TransferFunction& transfer)
{
    // The name comes first in the stored bytes, so an object cut short at its end can still give
    // its name.
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
    // Pads the two bytes of the value to four. With the name "Old" the stored object takes 8 + 4 +
    // 8 = 20 bytes.
    transfer.Align();
    transfer.Transfer(retired, "m_Retired");
}

KESTU_IMPLEMENT_TRANSFER(StoredAssetEarlier)
KESTU_REGISTER_TEST_CLASS(StoredAssetEarlier, 32110);

// 70000 does not fit in 16 bits, the four colour channels differ from one another, and 1.5 and
// 2.25 have exact binary forms. Truncation, swapped channels or a lost bit therefore show up in
// ExpectSample without a tolerance.
void FillSample(StoredAsset& asset)
{
    asset.SetName("Stored");
    asset.value = 70000;
    asset.speed = 1.5f;
    asset.small = -3;
    asset.colour = ColorRGBA32(1, 2, 3, 4);
    asset.precise = 2.25;
}

// Lists the values of FillSample, so the two change together. The checks are non-fatal, which lets
// one run report every field that differs.
void ExpectSample(const StoredAsset& asset)
{
    EXPECT_STREQ(asset.GetName(), "Stored");
    EXPECT_EQ(asset.value, 70000);
    EXPECT_EQ(asset.speed, 1.5f);
    EXPECT_EQ(asset.small, -3);
    EXPECT_EQ(asset.colour.r, 1);
    EXPECT_EQ(asset.colour.g, 2);
    EXPECT_EQ(asset.colour.b, 3);
    EXPECT_EQ(asset.colour.a, 4);
    EXPECT_EQ(asset.precise, 2.25);
}

class ReadObject : public DataFolderTest
{
protected:
    void TearDown() override
    {
        if (m_File != nullptr)
            m_File->Release();
        DataFolderTest::TearDown();
    }

    // The returned reference is valid until the next Open or TearDown. The old file is released
    // before read.assets is rewritten under the same name. The result is checked with EXPECT
    // because ASSERT macros need a function that returns void.
    SerializedFile& Open(SerializedFileWriter& writer, uint32_t options = 0)
    {
        if (m_File != nullptr)
            m_File->Release();
        int result = 0;
        m_File = OpenSerializedFile(Write("read.assets", writer).c_str(), options, &result);
        EXPECT_EQ(result, kSerializedFileOpened);
        return *m_File;
    }

    // Writes two samples of path IDs 1 and 2 with the settings.
    SerializedFile& OpenSamples(const SerializedFileWriterSettings& settings, uint32_t options = 0)
    {
        SerializedFileWriter writer(settings);
        for (int64_t pathID : {1, 2})
        {
            StoredAsset* asset = Make<StoredAsset>();
            FillSample(*asset);
            writer.AddObject(pathID, *asset);
        }
        return Open(writer, options);
    }

    // An earlier-layout object stored as a StoredAsset.
    SerializedFile& OpenEarlier(bool bigEndian, int trimBytes = 0)
    {
        SerializedFileWriterSettings settings;
        settings.bigEndian = bigEndian;
        SerializedFileWriter writer(settings);
        StoredAssetEarlier* earlier = Make<StoredAssetEarlier>();
        earlier->SetName("Old");
        earlier->value = 321;
        earlier->retired = 9.5;
        // The type claims the class ID of StoredAsset but carries a tree generated from the
        // earlier class, so the reader meets a StoredAsset whose stored layout differs.
        SerializedTypeDescription type;
        type.classID = kStoredAssetClassID;
        type.tree = std::make_shared<TypeTree>(kMemTypeTree);
        GenerateTypeTree(*earlier, const_cast<TypeTree&>(*type.tree), kTransferNoFlags);
        writer.AddObject(1, *earlier, writer.AddType(type));
        SerializedFile& whole = Open(writer);
        if (trimBytes == 0)
            return whole;
        // The same object's bytes, cut short.
        const std::vector<uint8_t> file = ReadFileBytes(FullPath("read.assets"));
        // Copied by value, as the last Open releases the file the entry lives in. With trimBytes
        // 12 the 20-byte object keeps bytes 0 to 7, the name alone, while its type still describes
        // all the fields.
        const ObjectEntry entry = whole.GetObjects()[0];
        SerializedFileWriter trimmed(settings);
        trimmed.AddObjectBytes(1, trimmed.AddType(type),
                               std::vector<uint8_t>(file.begin() + entry.byteStart, file.begin() + entry.byteStart + entry.byteSize - trimBytes));
        return Open(trimmed);
    }

    // The path ID must exist in the open file, since the lookup result is dereferenced directly.
    // The reference leads into the file's own table, so a treeState set by a later ReadObject is
    // visible through it.
    TypeEntry& TypeOf(int64_t pathID) { return m_File->GetTypes()[m_File->FindObject(pathID)->typeIndex]; }

    SerializedFile* m_File = nullptr;
};

TEST_F(ReadObject, EveryVersionAndByteOrderReadsBackWhatWasWritten)
{
    for (uint32_t version = kSerializedFileOldestVersion; version <= kSerializedFileNewestVersion; ++version)
    {
        // Version 3 trees carry no meta flags, so they cannot describe a
        // layout with padding (the writer refuses to pretend they can).
        if (version == 3)
            continue;
        for (bool bigEndian : {false, true})
        {
            for (bool typeTrees : {true, false})
            {
                if (!typeTrees && version < 13)
                    continue;
                SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian" : "") << (typeTrees ? "" : " no trees"));
                SerializedFileWriterSettings settings;
                settings.version = version;
                settings.bigEndian = bigEndian;
                settings.typeTrees = typeTrees;
                SerializedFile& file = OpenSamples(settings);
                // Created after the file is opened, so the empty log checked below speaks for the
                // read alone.
                CapturedLog log;
                StoredAsset* read = Make<StoredAsset>();
                // The third argument becomes the persistent state of the object: true here, false
                // in the big-endian test.
                file.ReadObject(2, 1, true, *read);
                ExpectSample(*read);
                EXPECT_TRUE(read->IsPersistent());
                EXPECT_EQ(read->GetHideFlags(), 0);
                EXPECT_TRUE(log.Entries().empty());
                // An equal stored layout reads through the stream readers, which never reset.
                EXPECT_EQ(read->resets, 0);
                // Without a stored tree there is nothing to compare, and the direct read relies on
                // the layouts being equal.
                EXPECT_EQ(TypeOf(2).treeState, typeTrees ? kTypeTreeEqual : kTypeTreeNotCompared);
            }
        }
    }
}

// Without a tree the byte count is the only sign of a different layout. The four extra zeros
// follow the last field, so the values come out right although the count is off.
TEST_F(ReadObject, ALayoutThatDiffersWithoutTypeTreesReportsBothCounts)
{
    SerializedFileWriterSettings settings;
    settings.typeTrees = false;
    SerializedFileWriter source(settings);
    StoredAsset* asset = Make<StoredAsset>();
    FillSample(*asset);
    source.AddObject(1, *asset);
    SerializedFile& written = Open(source);
    const std::vector<uint8_t> file = ReadFileBytes(FullPath("read.assets"));
    // The entry and the bytes are copies, because the second Open releases this file and
    // overwrites read.assets.
    const ObjectEntry entry = written.GetObjects()[0];
    std::vector<uint8_t> longer(file.begin() + entry.byteStart, file.begin() + entry.byteStart + entry.byteSize);
    longer.insert(longer.end(), 4, 0);

    SerializedFileWriter writer(settings);
    writer.AddObjectBytes(1, writer.AddTypeOf(*asset), longer);
    SerializedFile& changed = Open(writer);
    CapturedLog log;
    StoredAsset* read = Make<StoredAsset>();
    changed.ReadObject(1, 1, true, *read);
    ExpectSample(*read);
    EXPECT_EQ(log.CountContaining(Format("Mismatched serialization in the builtin class 'StoredAsset'. (Read %u bytes but expected %u bytes)",
                                         entry.byteSize, entry.byteSize + 4)
                                      .c_str()),
              1u);
}

TEST_F(ReadObject, AStoredLayoutIsComparedOncePerTypeAndDifferentOnesReadByName)
{
    SerializedFile& file = OpenEarlier(false);
    TypeEntry& type = TypeOf(1);
    // Opening the file compares nothing; the first ReadObject of the type does, and leaves its
    // verdict in this entry.
    EXPECT_EQ(type.treeState, kTypeTreeNotCompared);
    CapturedLog log;
    StoredAsset* read = Make<StoredAsset>();
    // Set beforehand so that a field left alone can be told from one cleared to zero.
    read->small = 12;
    file.ReadObject(1, 1, true, *read);
    EXPECT_EQ(type.treeState, kTypeTreeDiffers);
    EXPECT_EQ(read->resets, 1);
    EXPECT_STREQ(read->GetName(), "Old");
    EXPECT_EQ(read->value, 321);     // converted from the stored int16
    EXPECT_EQ(read->speed, 0.0f);    // not stored: the reset value
    EXPECT_EQ(read->small, 12);      // not stored: kept
    // The retired field after the last one asked for is not counted: no report.
    EXPECT_TRUE(log.Entries().empty());

    // The second object of the same type takes the same path: it is reset once and then filled by
    // name.
    StoredAsset* again = Make<StoredAsset>();
    file.ReadObject(1, 1, true, *again);
    EXPECT_EQ(again->resets, 1);
    EXPECT_EQ(again->value, 321);
    StoredAsset* missing = Make<StoredAsset>();
    // Path ID 5 is not in the file. Such a read leaves the object as it was, neither reset nor
    // marked persistent.
    file.ReadObject(5, 1, true, *missing);
    EXPECT_EQ(missing->resets, 0);
    EXPECT_FALSE(missing->IsPersistent());
}

TEST_F(ReadObject, BigEndianFilesReadByNameSwapEveryValue)
{
    SerializedFile& file = OpenEarlier(true);
    StoredAsset* read = Make<StoredAsset>();
    file.ReadObject(1, 1, false, *read);
    EXPECT_TRUE(file.IsByteSwapped());
    // 321 is 0x0141; without the swap the two bytes would read as 0x4101, which is 16641. The
    // length in front of the name has to be swapped too before its three characters can be read.
    EXPECT_EQ(read->value, 321);
    EXPECT_STREQ(read->GetName(), "Old");
    EXPECT_FALSE(read->IsPersistent());
}

TEST_F(ReadObject, ATypeTreeReadPastTheStoredBytesIsReportedAndReadsZeros)
{
    // The name takes 8 of the 20 bytes, the int16 value 2 more: cutting 12
    // leaves the value past the end. The reader stops there, so the count
    // read never exceeds the stored size; the damage is its report.
    SerializedFile& file = OpenEarlier(false, 12);
    CapturedLog log;
    StoredAsset* read = Make<StoredAsset>();
    // Starts at a value other than zero, so the 0 found below shows that the failed read did write
    // to the field.
    read->value = 5;
    file.ReadObject(1, 1, true, *read);
    EXPECT_STREQ(read->GetName(), "Old");
    EXPECT_EQ(read->value, 0);
    EXPECT_GE(log.CountContaining("is corrupted! Remove it and launch kestu again!\n[Position out of bounds!]"), 1u);
    EXPECT_EQ(log.CountContaining("Mismatched serialization"), 0u);
}

TEST_F(ReadObject, TypesWhoseClassWasReplacedAlwaysReadByName)
{
    // A version-15 type stored under a script key takes its class from its
    // objects and may not be compared with the current layout.
    SerializedFileWriterSettings settings;
    settings.version = 15;
    SerializedFileWriter writer(settings);
    StoredAsset* asset = Make<StoredAsset>();
    FillSample(*asset);
    SerializedTypeDescription type;
    type.classID = -3;
    type.tree = std::make_shared<TypeTree>(kMemTypeTree);
    GenerateTypeTree(*asset, const_cast<TypeTree&>(*type.tree), kTransferNoFlags);
    SerializedObjectOptions asStoredAsset;
    asStoredAsset.classID = kStoredAssetClassID;
    // The object's options carry the real class ID beside the -3 of its type, and the file takes
    // the class from there.
    writer.AddObject(1, *asset, writer.AddType(type), asStoredAsset);
    SerializedFile& file = Open(writer);
    ASSERT_EQ(file.GetClassOfObject(1), StoredAsset::GetTypeRecordStatic());
    EXPECT_EQ(TypeOf(1).mayCompareTree, 0);

    StoredAsset* read = Make<StoredAsset>();
    file.ReadObject(1, 1, true, *read);
    ExpectSample(*read);
    // The two layouts are identical here, so the reset count is what reveals the read by name;
    // ExpectSample would pass either way.
    EXPECT_EQ(read->resets, 1);
    EXPECT_EQ(TypeOf(1).treeState, kTypeTreeNotCompared);
}

// The option given at opening decides the flags, not anything stored in the file: samples opened
// without it get hide flags 0 in the version test.
TEST_F(ReadObject, ObjectsOfBuiltinResourcesFilesAreHidden)
{
    SerializedFileWriterSettings settings;
    SerializedFile& file = OpenSamples(settings, kSerializedFileBuiltinResources);
    StoredAsset* read = Make<StoredAsset>();
    file.ReadObject(1, 1, true, *read);
    EXPECT_EQ(read->GetHideFlags(), 0x3F);
    ExpectSample(*read);
}

// The lambda in the services table below captures nothing, so the script of the current case
// reaches it through this variable.
InstanceID s_ScriptOfBehaviour = kInstanceIDNone;

// Calls ReportSizeMismatch directly. The expected size comes before the count read, so the
// arguments 20 and 10 turn into "Read 10 bytes but expected 20 bytes".
TEST_F(ReadObject, SizeMismatchesNameWhatTheyKnowOfTheClass)
{
    SerializedFile& file = OpenSamples(SerializedFileWriterSettings());
    StoredAsset* object = Make<StoredAsset>();
    RowScript* script = Make<RowScript>();
    script->SetName("Mover");
    // Two of the five services are filled: one finds the script of a behaviour, the other names
    // it. The second turns the script called Mover into Game.Mover, the text of the last case.
    const ScriptBehaviourServices services = {
        [](const Object&) { return s_ScriptOfBehaviour; },
        nullptr,
        nullptr,
        nullptr,
        [](const Object& scriptAsset) -> core::string { return Format("Game.%s", scriptAsset.GetName()); },
    };

    struct Case
    {
        const TypeRecord* type;
        InstanceID script;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, 0, "Mismatched serialization in an unknown class. (Read 10 bytes but expected 20 bytes)"},
        {GetTypeByClassIDOrPlaceholder(4242), 0, "Mismatched serialization in the unknown class with type id '4242'. (Read 10 bytes but expected 20 bytes)"},
        {StoredAsset::GetTypeRecordStatic(), 0, "Mismatched serialization in the builtin class 'StoredAsset'. (Read 10 bytes but expected 20 bytes)"},
        {&NativeType::VurdelBehaviour, 0,
         "A script behaviour (script unknown or not yet loaded) has a different serialization layout when loading. (Read 10 bytes but "
         "expected 20 bytes)\nDid you #ifdef KESTU_EDITOR a section of your serialized properties in any of your scripts?"},
        {&NativeType::VurdelBehaviour, script->GetInstanceID(), "A script behaviour (probably Game.Mover?) has a different serialization layout"},
    };
    SetScriptBehaviourServices(&services);
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.message);
        s_ScriptOfBehaviour = entry.script;
        CapturedLog log;
        file.ReportSizeMismatch(entry.type, 20, 10, *object);
        ASSERT_EQ(log.Entries().size(), 1u);
        // Matches a part of the message, so the last case can give just its beginning.
        EXPECT_EQ(log.CountContaining(entry.message), 1u);
    }
    SetScriptBehaviourServices(nullptr);
}

TEST_F(ReadObject, GenerateTypeTreeReplacesTheTreeWithTheCurrentLayout)
{
    StoredAsset* asset = Make<StoredAsset>();
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*asset, tree, kTransferNoFlags);
    const size_t nodes = tree.GetNodeCount();
    // Fills a tree that already has nodes. The equal count shows that the old nodes were replaced
    // and not added to.
    GenerateTypeTree(*asset, tree, kTransferNoFlags);
    EXPECT_EQ(tree.GetNodeCount(), nodes);
    EXPECT_STREQ(tree.Root().Type(), "StoredAsset");
    EXPECT_STREQ(tree.Root().Name(), "Base");
    // Fields inside the object carry their offsets.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
    {
        if (std::strcmp(child.Name(), "m_Value") == 0)
        {
            // The offset is counted in the object in memory, not in the stored bytes, where a name
            // of variable length comes before the value.
            EXPECT_EQ(child.GetByteOffset(), static_cast<int32_t>(reinterpret_cast<const char*>(&asset->value) - reinterpret_cast<const char*>(asset)));
        }
    }
}
}

// Objects read on demand (each a reference dereferenced, whose read
// integrates what it produced and clears the table of loaded objects) and
// destroyed again leave no block behind in the heaps of the loading tables
// and of the objects, one read after another. The first read opens the
// file, which stays open; every ID is entered before counting.
TEST_F(ReadObject, ObjectsReadOnDemandAndDestroyedLeaveNoHeapBlockBehind)
{
    constexpr int64_t kObjects = 5;
    SerializedFileWriter writer;
    for (int64_t pathID = 1; pathID <= kObjects; ++pathID)
    {
        StoredAsset* asset = Make<StoredAsset>();
        asset->value = static_cast<int32_t>(pathID);
        writer.AddObject(pathID, *asset);
    }
    // Written but not opened here: the persistent manager opens it on the first dereference, and
    // m_File stays null.
    Write("demand.assets", writer);
    std::vector<InstanceID> ids;
    for (int64_t pathID = 1; pathID <= kObjects; ++pathID)
        ids.push_back(GetPersistentManager().GetInstanceIDForPath("demand.assets", pathID));

    // Returns nothing because ASSERT_NE needs a void function. A failure leaves just the lambda,
    // so ASSERT_NO_FATAL_FAILURE around the calls carries it on to the test. Path IDs start at 1,
    // hence index + 1.
    const auto readAndDestroy = [&](size_t index) {
        StoredAsset* read = PPtr<StoredAsset>(ids[index]).Get();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->value, static_cast<int32_t>(index + 1));
        Object::DestroyObjectImmediately(read);
    };
    ASSERT_NO_FATAL_FAILURE(readAndDestroy(0));
    const BaseAllocator* tables = GetMemoryManager().GetAllocator(kMemManager);
    const BaseAllocator* objects = GetMemoryManager().GetAllocator(kMemBaseObject);
    ASSERT_NE(tables, nullptr);
    ASSERT_NE(objects, nullptr);
    // The baseline is taken after one whole read and destroy, so what the open file keeps is
    // already counted. The loop therefore starts at index 1.
    const int32_t tableBlocks = tables->GetAllocationCount();
    const int32_t objectBlocks = objects->GetAllocationCount();
    for (size_t index = 1; index < ids.size(); ++index)
    {
        ASSERT_NO_FATAL_FAILURE(readAndDestroy(index));
        EXPECT_EQ(tables->GetAllocationCount(), tableBlocks) << "object " << index + 1;
        EXPECT_EQ(objects->GetAllocationCount(), objectBlocks) << "object " << index + 1;
    }
}
