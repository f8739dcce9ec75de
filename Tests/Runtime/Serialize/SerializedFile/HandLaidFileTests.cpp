/*
 * Builds a complete serialized file in memory and uses it as the reference for both directions.
 * LayFile puts together header, metadata and object bytes, with LayMetadata and LayTree choosing
 * fields by version. The test compares those bytes with what the writer produces for the same
 * constants, then writes them to disk, opens them with the reader and checks the fields one by
 * one. A change to a constant reaches all three sides, but a change to the layout has to be made
 * here by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

// One small file for every version the reader accepts, in both byte orders,
// laid out byte by byte here from the format's field tables (nothing of the
// reader's or the writer's layout code is used to lay it out): a header, a
// type record with a three-node tree, two objects (the first one's data
// followed by padding), a script reference and an external reference. The
// reader must read back every field as laid out, and the writer must write
// exactly these bytes for the same content.
namespace
{
// Appends integers in one byte order, zero-terminated texts and padding.
class ByteLayout
{
public:
    explicit ByteLayout(bool bigEndian) : m_BigEndian(bigEndian) {}

    template <class T>
    ByteLayout& Int(T value)
    {
        // Widening sign-extends negative values, and the loop then emits just the low sizeof(T)
        // bytes, so an int16_t of -1 gives FF FF. The type argument therefore sets the field's
        // width: an int32_t of 49 is 00 00 00 31 in big-endian order and 31 00 00 00 in
        // little-endian.
        uint64_t bits = static_cast<uint64_t>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
        {
            const size_t shift = m_BigEndian ? 8 * (sizeof(T) - 1 - i) : 8 * i;
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
        }
        return *this;
    }
    ByteLayout& Text(const char* text)
    {
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
    ByteLayout& Raw(const std::vector<uint8_t>& raw)
    {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // Zero bytes until the size counted from `origin` is a multiple of `multiple`.
    ByteLayout& PadTo(size_t multiple, size_t origin = 0)
    {
        // Adds nothing when the size already fits. After 5 bytes, a multiple of 8 takes three
        // zeros.
        while ((bytes.size() - origin) % multiple != 0)
            bytes.push_back(0);
        return *this;
    }

    std::vector<uint8_t> bytes;

private:
    bool m_BigEndian;
};

// The content of every fixture.
constexpr int32_t kFixtureClassID = 49;
const char* const kEngineVersion = "2025.3.1p2";
const char* const kUserInformation = "fixture";
const char* const kExternalAssetPath = "Assets/Other.asset";
const char* const kExternalPathName = "library/other.assets";
// Each word repeats one byte, so it looks the same in both byte orders; what shows here is the
// order of the words.
constexpr uint32_t kExternalGUID[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
constexpr uint32_t kExternalType = 3;
constexpr int32_t kScriptFileID = 1;
const std::vector<uint8_t> kFirstObjectBytes = {1, 2, 3, 4, 5}; // three bytes of padding follow
const std::vector<uint8_t> kSecondObjectBytes = {9, 8, 7, 6};

// Offsets of texts in the common-strings block (the bytes before each text in the list).
constexpr uint32_t kCommonBit = 0x80000000u;
constexpr uint32_t kCommonTextAsset = 857;
constexpr uint32_t kCommonBase = 55;
constexpr uint32_t kCommonInt = 224;
constexpr uint32_t kCommonData = 106;

// The tree: a root and two children, one of them with texts of its own.
struct FixtureNode
{
    const char* type;
    const char* name;
    // With kCommonBit set, the rest is an offset into the common-strings block; without it, the
    // offset counts into kOwnStrings.
    uint32_t typeOffset;
    uint32_t nameOffset;
    int16_t version;
    uint8_t depth;
    uint8_t isArray;
    int32_t byteSize;
    int32_t index;
    uint32_t metaFlags;
};
// Listed depth first, which is the order of both tree layouts and of the node indexes the test
// walks. "Fixture" is at offset 10 because "m_Fixture" and its zero take ten bytes.
const FixtureNode kNodes[] = {
    {"TextAsset", "Base", kCommonBit | kCommonTextAsset, kCommonBit | kCommonBase, 1, 0, 0, -1, 0, 0},
    {"int", "m_Fixture", kCommonBit | kCommonInt, 0, 1, 1, 0, 4, 1, 0x10},
    {"Fixture", "data", 10, kCommonBit | kCommonData, 3, 1, 0, -1, 2, 0},
};
const char kOwnStrings[] = "m_Fixture\0Fixture"; // with the final zero: 18 bytes
constexpr uint32_t kOwnStringsSize = sizeof(kOwnStrings);

// Version 11 goes back to the nested layout between two blob versions, so a plain "at least 10"
// would be wrong.
bool UsesBlobLayout(uint32_t v) { return v == 10 || v >= 12; }

std::vector<uint8_t> TypeHash()
{
    std::vector<uint8_t> hash;
    // Sixteen different bytes, A0 to AF, so a shifted or reordered hash is noticed.
    for (uint8_t i = 0; i < 16; ++i)
        hash.push_back(static_cast<uint8_t>(0xA0 + i));
    return hash;
}

int64_t FirstPathID(uint32_t) { return 1; }
// Beyond 32 bits where path IDs are 64-bit; negative (sign-extended) before.
int64_t SecondPathID(uint32_t v) { return v >= 14 ? 0x123456789ll : 70000; }
int64_t ScriptPathID(uint32_t v) { return v >= 14 ? -0x200000003ll : -11; }

// Writes a node, its child count and then its children, each in the same form. Version 2 has one
// extra integer, and version 3 leaves out the index and the meta flags. The array mark and the
// version take four bytes each here, unlike in the blob layout.
void LayNestedNode(ByteLayout& out, uint32_t v, size_t node)
{
    const FixtureNode& n = kNodes[node];
    out.Text(n.type).Text(n.name).Int<int32_t>(n.byteSize);
    if (v == 2)
        out.Int<int32_t>(0);
    if (v != 3)
        out.Int<int32_t>(n.index);
    out.Int<int32_t>(n.isArray).Int<int32_t>(n.version);
    if (v != 3)
        out.Int<uint32_t>(n.metaFlags);
    // The root has two children and the others none, which also ends the recursion.
    out.Int<int32_t>(node == 0 ? 2 : 0);
    if (node == 0)
    {
        LayNestedNode(out, v, 1);
        LayNestedNode(out, v, 2);
    }
}

void LayTree(ByteLayout& out, uint32_t v)
{
    if (!UsesBlobLayout(v))
    {
        LayNestedNode(out, v, 0);
        return;
    }
    // Node count and string size come first, then a fixed 24 bytes for each node, then the
    // strings: 8 + 3 * 24 + 18 = 98 bytes.
    out.Int<uint32_t>(3).Int<uint32_t>(kOwnStringsSize);
    for (const FixtureNode& n : kNodes)
    {
        out.Int<int16_t>(n.version).Int<uint8_t>(n.depth).Int<uint8_t>(n.isArray);
        out.Int<uint32_t>(n.typeOffset).Int<uint32_t>(n.nameOffset).Int<int32_t>(n.byteSize).Int<int32_t>(n.index).Int<uint32_t>(n.metaFlags);
    }
    // Copied by size, because the block has a zero in its middle that would end a text copy early.
    out.Raw(std::vector<uint8_t>(kOwnStrings, kOwnStrings + kOwnStringsSize));
}

// The metadata proper, for objects whose data starts at the two offsets.
std::vector<uint8_t> LayMetadata(uint32_t v, bool bigEndian, uint32_t firstStart, uint32_t secondStart)
{
    // A layout of its own, so padding inside the metadata is counted from the start of the
    // metadata.
    ByteLayout m(bigEndian);
    if (v >= 7)
        m.Text(kEngineVersion);
    if (v >= 8)
        m.Int<int32_t>(9);
    if (v >= 13)
        m.Int<uint8_t>(1);
    m.Int<int32_t>(1).Int<int32_t>(kFixtureClassID);
    if (v >= 16)
        m.Int<uint8_t>(0);
    // The test reads this back as the type's scriptTypeIndex. Versions 11 to 16 have a -1 in each
    // object record instead.
    if (v >= 17)
        m.Int<int16_t>(-1);
    // Older versions store no hash, and the test then expects sixteen zeros.
    if (v >= 13)
        m.Raw(TypeHash());
    LayTree(m, v);
    if (v >= 7 && v <= 13)
        m.Int<int32_t>(0);

    m.Int<int32_t>(2);
    const int64_t pathIDs[2] = {FirstPathID(v), SecondPathID(v)};
    const uint32_t starts[2] = {firstStart, secondStart};
    const uint32_t sizes[2] = {uint32_t(kFirstObjectBytes.size()), uint32_t(kSecondObjectBytes.size())};
    for (int i = 0; i < 2; ++i)
    {
        // Records can end off a multiple of four, so the padding comes before each ID. In version
        // 16 a record takes 8 + 12 + 2 + 1 = 23 bytes, and one zero precedes the second ID.
        if (v >= 14)
            m.PadTo(4).Int<int64_t>(pathIDs[i]);
        else
            m.Int<int32_t>(static_cast<int32_t>(pathIDs[i]));
        // The last of these names the type: from version 16 it is an index into the type list,
        // here 0, and before that it is the class ID, which the record repeats in two bytes.
        m.Int<uint32_t>(starts[i]).Int<uint32_t>(sizes[i]).Int<uint32_t>(v >= 16 ? 0 : kFixtureClassID);
        if (v <= 15)
            m.Int<int16_t>(kFixtureClassID);
        if (v <= 10)
            m.Int<int16_t>(0);
        if (v >= 11 && v <= 16)
            m.Int<int16_t>(-1);
        if (v == 15 || v == 16)
            m.Int<uint8_t>(0);
    }

    if (v >= 11)
    {
        m.Int<int32_t>(1).Int<int32_t>(kScriptFileID);
        if (v >= 14)
            m.PadTo(4).Int<int64_t>(ScriptPathID(v));
        else
            m.Int<int32_t>(static_cast<int32_t>(ScriptPathID(v)));
    }

    // The reference grew over the versions: just the path name at first, the GUID, type and user
    // information from 5, and the asset path in front from 6.
    m.Int<int32_t>(1);
    if (v >= 6)
        m.Text(kExternalAssetPath);
    if (v >= 5)
    {
        for (uint32_t word : kExternalGUID)
            m.Int<uint32_t>(word);
        m.Int<uint32_t>(kExternalType);
    }
    m.Text(kExternalPathName);
    if (v >= 5)
        m.Text(kUserInformation);
    return m.bytes;
}

// The file and where its objects' bytes start in it.
struct LaidFile
{
    std::vector<uint8_t> bytes;
    uint32_t firstStart;
    uint32_t secondStart;
};

LaidFile LayFile(uint32_t v, bool bigEndian)
{
    // The header is big-endian in either case; the bigEndian argument affects the metadata and the
    // byte that announces it.
    ByteLayout header(true);
    LaidFile file;
    // From version 9 the object starts in the metadata are relative to the data offset, hence 0
    // and 8. Older files store positions in the file, 24 and 32.
    if (v >= 9)
    {
        // Header, metadata, then the objects from a data offset at a multiple of 16.
        const std::vector<uint8_t> metadata = LayMetadata(v, bigEndian, 0, 8);
        // Rounds the end of the metadata up to a multiple of 16: with 100 bytes of metadata, (20 +
        // 100 + 15) / 16 * 16 = 128.
        const uint32_t dataOffset = (20 + uint32_t(metadata.size()) + 15) / 16 * 16;
        // The objects take 12 bytes: five of data, three of padding and four of data.
        const uint32_t fileSize = dataOffset + 12;
        header.Int<uint32_t>(uint32_t(metadata.size())).Int<uint32_t>(fileSize).Int<uint32_t>(v).Int<uint32_t>(dataOffset);
        header.Int<uint8_t>(bigEndian ? 1 : 0).Int<uint8_t>(0).Int<uint16_t>(0);
        header.Raw(metadata);
        // Ends exactly at dataOffset, since both round the same 20 bytes plus metadata up to 16.
        // The recorded starts depend on this.
        header.PadTo(16);
        file.firstStart = dataOffset;
        file.secondStart = dataOffset + 8;
    }
    else
    {
        // The objects first (after the header the reader takes from there),
        // then the endianness byte and the metadata at the end.
        const std::vector<uint8_t> metadata = LayMetadata(v, bigEndian, 24, 32);
        // The extra one is the endianness byte, which is counted as part of the metadata here.
        const uint32_t metadataSize = 1 + uint32_t(metadata.size());
        // Bytes 12 to 19 mean nothing here; the first object starts at a multiple of 8.
        header.Int<uint32_t>(metadataSize).Int<uint32_t>(36 + metadataSize).Int<uint32_t>(v).Int<uint32_t>(0).Int<uint32_t>(0);
        header.PadTo(8);
        file.firstStart = 24;
        file.secondStart = 32;
    }
    // Padding to 8 from the start of the file works in both layouts because the first object
    // itself starts at a multiple of 8.
    header.Raw(kFirstObjectBytes).PadTo(8).Raw(kSecondObjectBytes);
    if (v < 9)
    {
        header.Int<uint8_t>(bigEndian ? 1 : 0);
        header.Raw(LayMetadata(v, bigEndian, 24, 32));
    }
    file.bytes = header.bytes;
    return file;
}

// The same content through the writer.
std::vector<uint8_t> WriteWithTheWriter(uint32_t v, bool bigEndian)
{
    SerializedFileWriterSettings settings;
    settings.version = v;
    settings.bigEndian = bigEndian;
    settings.engineVersion = kEngineVersion;
    settings.userInformation = kUserInformation;
    // Has to agree with the multiple of 16 that LayFile rounds the data offset to.
    settings.dataAlignment = 16;
    SerializedFileWriter writer(settings);

    auto tree = std::make_shared<TypeTree>(kMemTypeTree);
    TypeTreeCursor cursors[3] = {tree->Root(), tree->AddChild(tree->Root()), TypeTreeCursor()};
    cursors[2] = tree->AddChild(tree->Root());
    // Depths and string offsets are not copied from kNodes but left to the tree, so the byte
    // comparison also covers them in the blob versions.
    for (int i = 0; i < 3; ++i)
    {
        cursors[i].SetType(kNodes[i].type);
        cursors[i].SetName(kNodes[i].name);
        TypeTreeNode& node = cursors[i].GetNode();
        node.m_Version = kNodes[i].version;
        node.m_IsArray = kNodes[i].isArray;
        node.m_ByteSize = kNodes[i].byteSize;
        node.m_Index = kNodes[i].index;
        node.m_MetaFlags = kNodes[i].metaFlags;
    }
    SerializedTypeDescription type;
    type.classID = kFixtureClassID;
    const std::vector<uint8_t> hash = TypeHash();
    std::memcpy(type.typeHash.bytes, hash.data(), 16);
    type.tree = tree;
    const int32_t typeIndex = writer.AddType(type);
    // Added in the opposite order to the laid-out file, where path ID 1 comes first, so the bytes
    // match only if the writer does not simply keep the order of adding.
    writer.AddObjectBytes(SecondPathID(v), typeIndex, kSecondObjectBytes);
    writer.AddObjectBytes(FirstPathID(v), typeIndex, kFirstObjectBytes);
    writer.AddScriptReference(kScriptFileID, ScriptPathID(v));
    GUID guid;
    std::memcpy(guid.data, kExternalGUID, sizeof(kExternalGUID));
    writer.AddExternalReference(kExternalPathName, guid, kExternalType, kExternalAssetPath);
    return writer.Finish();
}

// The parameters are the format version and whether the metadata is big-endian.
class HandLaidFileTests : public DataFolderTest, public ::testing::WithParamInterface<std::tuple<uint32_t, bool>>
{
protected:
    void TearDown() override
    {
        // Done here rather than at the end of the test body, because this also runs after a failed
        // assertion. The file is released before the base class tears down its folder, and the
        // pointer is still null if the test stopped early.
        if (m_File != nullptr)
            m_File->Release();
        DataFolderTest::TearDown();
    }

    SerializedFile* m_File = nullptr;
};
}

TEST_P(HandLaidFileTests, TheReaderReadsEveryFieldAndTheWriterWritesTheSameBytes)
{
    const uint32_t v = std::get<0>(GetParam());
    const bool bigEndian = std::get<1>(GetParam());
    const LaidFile laid = LayFile(v, bigEndian);

    // Does not stop the test, so the reader is still checked when the writer's bytes differ.
    EXPECT_EQ(WriteWithTheWriter(v, bigEndian), laid.bytes) << "the writer's bytes differ from the laid-out file";

    m_File = KESTU_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    ResourceImage* const noImages[kResourceImageCount] = {};
    const std::string path = WriteBytes("fixture.assets", laid.bytes);
    ASSERT_EQ(m_File->Open(path.c_str(), noImages, kSerializedFileCacheBlockSize, false, 0), kSerializedFileOpened);

    EXPECT_EQ(m_File->GetVersion(), v);
    // Swapped means different from the machine's own order, so this equality presumes a
    // little-endian machine.
    EXPECT_EQ(m_File->IsByteSwapped(), bigEndian);
    EXPECT_TRUE(m_File->HasTypeTrees());
    if (v >= 7)
        EXPECT_STREQ(m_File->GetEngineVersion().c_str(), kEngineVersion);
    if (v >= 8)
        EXPECT_EQ(m_File->GetTargetPlatform(), 9);

    const dynamic_array<TypeEntry>& types = m_File->GetTypes();
    ASSERT_EQ(types.size(), 1u);
    ASSERT_NE(types[0].classType, nullptr);
    EXPECT_EQ(types[0].classType->classID, kFixtureClassID);
    EXPECT_EQ(types[0].scriptTypeIndex, -1);
    const std::vector<uint8_t> hash = v >= 13 ? TypeHash() : std::vector<uint8_t>(16, 0);
    EXPECT_EQ(std::vector<uint8_t>(types[0].typeHash.bytes, types[0].typeHash.bytes + 16), hash);
    ASSERT_NE(types[0].typeTree, nullptr);
    TypeTree& tree = *types[0].typeTree;
    ASSERT_EQ(tree.GetNodeCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const TypeTreeCursor cursor(&tree, static_cast<uint32_t>(i));
        const TypeTreeNode& node = cursor.GetNode();
        EXPECT_STREQ(cursor.Type(), kNodes[i].type);
        EXPECT_STREQ(cursor.Name(), kNodes[i].name);
        EXPECT_EQ(node.m_Version, kNodes[i].version);
        EXPECT_EQ(node.m_Depth, kNodes[i].depth);
        EXPECT_EQ(node.m_IsArray, kNodes[i].isArray);
        EXPECT_EQ(node.m_ByteSize, kNodes[i].byteSize);
        // Version 3 trees store neither indexes nor meta flags.
        EXPECT_EQ(node.m_Index, v == 3 ? -1 : kNodes[i].index);
        EXPECT_EQ(node.m_MetaFlags, v == 3 ? 0u : kNodes[i].metaFlags);
        // The nested layout stores the texts themselves, so there are no laid-out offsets to
        // compare with.
        if (UsesBlobLayout(v))
        {
            EXPECT_EQ(static_cast<uint32_t>(node.m_TypeOffset), kNodes[i].typeOffset);
            EXPECT_EQ(static_cast<uint32_t>(node.m_NameOffset), kNodes[i].nameOffset);
        }
    }

    const dynamic_array<ObjectEntry>& objects = m_File->GetObjects();
    ASSERT_EQ(objects.size(), 2u);
    const int64_t pathIDs[2] = {FirstPathID(v), SecondPathID(v)};
    // Positions in the file, although from version 9 the metadata holds 0 and 8: the reader has to
    // add the data offset.
    const uint32_t starts[2] = {laid.firstStart, laid.secondStart};
    const std::vector<uint8_t>* data[2] = {&kFirstObjectBytes, &kSecondObjectBytes};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(objects[i].pathID, pathIDs[i]);
        EXPECT_EQ(objects[i].byteStart, starts[i]);
        EXPECT_EQ(objects[i].byteSize, data[i]->size());
        // Before version 16 the record holds class ID 49, which the reader has to resolve to the
        // type's place in the list.
        EXPECT_EQ(objects[i].typeIndex, 0u);
        // Checks the laid-out file itself: the object's bytes really are at the start that the
        // reader was compared with.
        EXPECT_EQ(std::vector<uint8_t>(laid.bytes.begin() + starts[i], laid.bytes.begin() + starts[i] + data[i]->size()), *data[i]);
    }

    const dynamic_array<ScriptReference>& scripts = m_File->GetScriptReferences();
    if (v >= 11)
    {
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].fileID, kScriptFileID);
        EXPECT_EQ(scripts[0].pathID, ScriptPathID(v));
    }
    else
    {
        EXPECT_TRUE(scripts.empty());
    }

    ASSERT_EQ(m_File->GetExternalReferenceCount(), 1u);
    const ExternalReference& external = m_File->GetExternalReference(0);
    EXPECT_STREQ(external.pathName.c_str(), kExternalPathName);
    // Fields that versions before 5 do not store have to come back as zero.
    EXPECT_EQ(external.type, v >= 5 ? kExternalType : 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(external.guid.data[i], v >= 5 ? kExternalGUID[i] : 0u);
}

// The end of the range is excluded, so versions 2 to 17 run, each in both byte orders: 16 * 2 = 32
// tests.
INSTANTIATE_TEST_SUITE_P(EveryVersionAndByteOrder, HandLaidFileTests, ::testing::Combine(::testing::Range(2u, 18u), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, bool>>& info) {
                             // Test names have to be unique and free of punctuation, so the parts
                             // are joined directly, as in Version2LittleEndian.
                             return "Version" + std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "BigEndian" : "LittleEndian");
                         });
