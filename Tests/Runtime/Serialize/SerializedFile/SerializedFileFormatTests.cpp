/*
 * Builds serialized files in memory with SerializedFileWriter, often patches single fields, and
 * checks whether SerializedFile opens them and what its tables then hold. The bytes come from
 * OneObjectFile or from a test's own writer, are altered with StoreBigEndian and go to OpenBytes,
 * which writes them to disk and calls Open. Open leaves the file in m_File on success and null
 * after a refusal, so m_File may be used only after a successful open. Several refusal tests first
 * open the unpatched bytes, which ties the refusal to the one change made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
// Puts the value together byte by byte, so the result does not depend on the byte order of the
// host: 0, 0, 0x10, 0 gives 4096. Each byte is widened to uint32_t first, because a byte promoted
// to signed int and shifted by 24 could reach the sign bit. The bytes from at to at + 3 must
// exist.
uint32_t LoadBigEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
}

// Overwrites four bytes in place and does not resize the vector. The shifts run 24, 16, 8, 0, so
// 8192 (0x2000) is stored as 0, 0, 0x20, 0.
void StoreBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Header fields by their byte offset.
constexpr size_t kMetadataSizeField = 0;
constexpr size_t kFileSizeField = 4;
constexpr size_t kVersionField = 8;
constexpr size_t kDataOffsetField = 12;
// A single byte, unlike the four-byte fields before it, so it is patched directly and not with
// StoreBigEndian. A version 8 file has its endianness byte at the start of the metadata instead.
constexpr size_t kEndiannessField = 16;

class SerializedFileFormat : public DataFolderTest
{
protected:
    void TearDown() override
    {
        if (m_File != nullptr)
            m_File->Release();
        DataFolderTest::TearDown();
    }

    // Returns the result code and keeps at most one file in m_File. A refused file is released and
    // the pointer cleared, so neither TearDown nor the next call releases it again. baseOffset is
    // the place where the serialized file begins inside a larger one.
    int Open(const std::string& path, uint32_t options = 0, uint32_t baseOffset = 0, int64_t length = -1)
    {
        if (m_File != nullptr)
            m_File->Release();
        m_File = KESTU_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        ResourceImage* const noImages[kResourceImageCount] = {};
        const int result = m_File->Open(path.c_str(), noImages, kSerializedFileCacheBlockSize, false, options, baseOffset, length);
        if (result != kSerializedFileOpened)
        {
            m_File->Release();
            m_File = nullptr;
        }
        return result;
    }

    // Reuses the name file.assets in every call, so later bytes replace earlier ones on disk.
    int OpenBytes(const std::vector<uint8_t>& bytes, uint32_t options = 0) { return Open(WriteBytes("file.assets", bytes), options); }

    // A file of one object of raw bytes of the given class (no type trees
    // unless asked for): the plainest file of each version.
    static std::vector<uint8_t> OneObjectFile(SerializedFileWriterSettings settings, ClassID classID = ClassIDs::GameObject,
                                              std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0x5A))
    {
        // Nothing is written to disk here, which lets a caller change the bytes before opening
        // them. The object has path ID 1, and no tree is set on its type.
        SerializedFileWriter writer(settings);
        SerializedTypeDescription type;
        type.classID = classID;
        writer.AddObjectBytes(1, writer.AddType(type), bytes);
        return writer.Finish();
    }

    // Turning trees off has an effect from version 13 on: a version 8 file made with these
    // settings still reports HasTypeTrees.
    static SerializedFileWriterSettings WithoutTrees(uint32_t version = kSerializedFileNewestVersion)
    {
        SerializedFileWriterSettings settings;
        settings.version = version;
        settings.typeTrees = false;
        return settings;
    }

    SerializedFile* m_File = nullptr;
};

TEST_F(SerializedFileFormat, TheHeaderIsBigEndianAndPlacesMetadataThenData)
{
    // 64 bytes of metadata (one type, no objects, padded through the user
    // information), data from 4096, 8192 bytes in all.
    SerializedFileWriterSettings settings = WithoutTrees();
    settings.engineVersion = "";
    settings.dataAlignment = 4096;
    // Captures the settings by reference, so the second call sees the user information set after
    // the first. The file size field is patched to agree with the vector, which is then grown to
    // 8192 bytes.
    auto describe = [&settings]() {
        SerializedFileWriter writer(settings);
        writer.AddType(SerializedTypeDescription{1});
        std::vector<uint8_t> bytes = writer.Finish();
        StoreBigEndian(bytes, kFileSizeField, 8192);
        bytes.resize(8192, 0);
        return bytes;
    };
    // The first call measures the metadata with no user information, and each added character
    // lengthens it by one byte. If it measured 40 bytes, 24 characters would bring it to 64.
    settings.userInformation = std::string(64 - LoadBigEndian(describe(), kMetadataSizeField), 'u');
    const std::vector<uint8_t> bytes = describe();
    // In order: metadata size 0x40 = 64, file size 0x2000 = 8192, version 0x11 = 17, data offset
    // 0x1000 = 4096, and the endianness byte 0.
    const std::vector<uint8_t> expectedHeader = {0, 0, 0, 0x40, 0, 0, 0x20, 0, 0, 0, 0, 0x11, 0, 0, 0x10, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 17), expectedHeader);
    ASSERT_EQ(OpenBytes(bytes), kSerializedFileOpened);
    EXPECT_EQ(m_File->GetVersion(), 17u);
    EXPECT_FALSE(m_File->IsByteSwapped());
    EXPECT_EQ(m_File->GetTargetPlatform(), kSerializedFileTargetPlatform);
    EXPECT_EQ(m_File->GetOptions() & kSerializedFileOptionsAlwaysSet, uint32_t(kSerializedFileOptionsAlwaysSet));
    EXPECT_EQ(m_File->GetTypes().size(), 1u);

    // A stored byte start counts from the data offset.
    settings.userInformation.clear();
    settings.engineVersion = KESTU_VERSION;
    ASSERT_EQ(OpenBytes(OneObjectFile(settings)), kSerializedFileOpened);
    ASSERT_EQ(m_File->GetObjects().size(), 1u);
    // The only object lies at the very start of the data, so its position is 4096 + 0.
    EXPECT_EQ(m_File->GetObjects()[0].byteStart, 4096u);
    EXPECT_EQ(m_File->GetObjects()[0].byteSize, 8u);
    EXPECT_EQ(m_File->GetClassOfObject(1), &NativeType::GameObject);
    EXPECT_EQ(m_File->GetEngineVersion(), KESTU_VERSION);
}

TEST_F(SerializedFileFormat, OlderFilesKeepTheirMetadataAtTheEndAfterTheEndiannessByte)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        SerializedFileWriterSettings settings = WithoutTrees(8);
        settings.bigEndian = bigEndian;
        const std::vector<uint8_t> bytes = OneObjectFile(settings);
        // The header is big-endian whichever byte order the rest of the file has, so the same
        // helper reads both variants.
        const uint32_t metadataSize = LoadBigEndian(bytes, kMetadataSizeField);
        const uint32_t fileSize = LoadBigEndian(bytes, kFileSizeField);
        EXPECT_EQ(fileSize, bytes.size());
        // The metadata size includes the endianness byte, so file size minus metadata size is
        // exactly where that byte lies.
        EXPECT_EQ(bytes[fileSize - metadataSize], bigEndian ? 1 : 0);

        ASSERT_EQ(OpenBytes(bytes), kSerializedFileOpened);
        EXPECT_EQ(m_File->IsByteSwapped(), bigEndian);
        EXPECT_TRUE(m_File->HasTypeTrees()); // below version 13 always
        // The data offset is 0: the stored start is the position in the file.
        ASSERT_EQ(m_File->GetObjects().size(), 1u);
        EXPECT_EQ(m_File->GetObjects()[0].byteStart, 24u);
        EXPECT_EQ(m_File->GetObjects()[0].pathID, 1);
    }
}

TEST_F(SerializedFileFormat, DamagedHeadersAreRefusedAndNewerVersionsAreTooNew)
{
    // The unpatched file has to open first; otherwise a refusal below would say nothing about the
    // patched field.
    const std::vector<uint8_t> valid = OneObjectFile(WithoutTrees());
    ASSERT_EQ(OpenBytes(valid), kSerializedFileOpened);

    struct Case
    {
        const char* name;
        size_t field;
        uint32_t value;
        int expected;
    };
    const uint32_t fileSize = LoadBigEndian(valid, kFileSizeField);
    // Version 1 lies below the accepted range and is invalid, while 18 is one above the newest
    // version, 17, and has a result of its own. A metadata size equal to the whole file size
    // reaches past the end, because the header comes before the metadata.
    const Case cases[] = {
        {"metadata size all ones", kMetadataSizeField, 0xFFFFFFFFu, kSerializedFileInvalid},
        {"metadata size 0", kMetadataSizeField, 0, kSerializedFileInvalid},
        {"version 1", kVersionField, 1, kSerializedFileInvalid},
        {"version 18", kVersionField, 18, kSerializedFileTooNew},
        {"file size 0", kFileSizeField, 0, kSerializedFileInvalid},
        {"file size past the end", kFileSizeField, fileSize + 1, kSerializedFileInvalid},
        {"data offset past the file size", kDataOffsetField, fileSize + 1, kSerializedFileInvalid},
        {"metadata past the file", kMetadataSizeField, fileSize, kSerializedFileInvalid},
        {"metadata one byte longer", kMetadataSizeField, LoadBigEndian(valid, kMetadataSizeField) + 1, kSerializedFileInvalid},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A fresh copy for each case, so that the patches do not add up.
        std::vector<uint8_t> bytes = valid;
        StoreBigEndian(bytes, entry.field, entry.value);
        EXPECT_EQ(OpenBytes(bytes), entry.expected);
    }
    std::vector<uint8_t> endianness = valid;
    endianness[kEndiannessField] = 2;
    EXPECT_EQ(OpenBytes(endianness), kSerializedFileInvalid);
    // Nineteen bytes still contain all the header fields listed above, the last of them at offset
    // 16, yet a file this short is refused.
    EXPECT_EQ(OpenBytes(std::vector<uint8_t>(valid.begin(), valid.begin() + 19)), kSerializedFileInvalid);
    // A file that does not exist gives the same result as a damaged one.
    EXPECT_EQ(Open(FullPath("missing.assets")), kSerializedFileInvalid);
}

TEST_F(SerializedFileFormat, ABaseOffsetAndFileSizeThatWouldWrapIn32BitsAreRefused)
{
    // The file sits 256 bytes into a container; its size field is so large
    // that base + size wraps to 240, which a 32-bit sum would accept.
    const std::vector<uint8_t> inner = OneObjectFile(WithoutTrees());
    std::vector<uint8_t> container(256, 0);
    container.insert(container.end(), inner.begin(), inner.end());
    container.resize(1024, 0);
    const std::string path = WriteBytes("container", container);
    ASSERT_EQ(Open(path, 0, 256), kSerializedFileOpened);
    // byteStart counts from the start of the inner file and not of the container, so the base
    // offset is added to get the position on disk.
    EXPECT_EQ(m_File->GetObjects()[0].byteStart + m_File->GetBaseOffset(), 256 + LoadBigEndian(inner, kDataOffsetField));

    // 256 + 0xFFFFFFF0 is 0x1000000F0, and its low 32 bits are 0xF0, the 240 mentioned above.
    StoreBigEndian(container, 256 + kFileSizeField, 0xFFFFFFF0u);
    WriteBytes("container", container);
    EXPECT_EQ(Open(path, 0, 256), kSerializedFileInvalid);
}

TEST_F(SerializedFileFormat, FilesOf4GiBOrMoreAreRefusedBeforeReading)
{
    const std::string path = FullPath("huge.assets");
    const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0);
    // The cast widens the 1 before the shift, since 1 << 32 does not fit in an int. The resulting
    // size, 4294967296, is one byte more than the limit of 4294967295 named in the second message.
    const bool sized = ::ftruncate(descriptor, off_t(1) << 32) == 0; // sparse: no space is used
    ::close(descriptor);
    if (!sized)
        GTEST_SKIP() << "no sparse files here";
    CapturedLog log;
    EXPECT_EQ(Open(path), kSerializedFileTooLarge);
    ASSERT_EQ(log.CountContaining("Serialized file size of 4.00 GB (4294967296 bytes) exceeds maximum. File name: "), 1u);
    EXPECT_EQ(log.CountContaining("Serialized files over 4.00 GB (4294967295 bytes) cannot be loaded by the player."), 1u);
}

TEST_F(SerializedFileFormat, WidePathIDsArePaddedToFourBytesFromTheMetadataStart)
{
    // The engine version string's length moves the path ID's natural position
    // through every remainder.
    for (size_t extra = 0; extra < 4; ++extra)
    {
        SCOPED_TRACE(extra);
        SerializedFileWriterSettings settings = WithoutTrees(14);
        // The "\n2" ending lets a file without type trees open under a version text other than
        // this engine's, so the text before it can have any length the test needs.
        settings.engineVersion = std::string(extra, 'x') + "\n2";
        const int64_t pathID = 0x0102030405060708ll;
        SerializedFileWriter writer(settings);
        SerializedTypeDescription type;
        type.classID = 1;
        writer.AddObjectBytes(pathID, writer.AddType(type), std::vector<uint8_t>(4, 0));
        const std::vector<uint8_t> bytes = writer.Finish();

        int64_t stored = pathID;
        // The eight bytes of the ID all differ, which makes a chance match elsewhere unlikely. The
        // search uses the byte order of the host, which is also that of the file, as bigEndian is
        // left at its default.
        const auto found = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&stored),
                                       reinterpret_cast<const uint8_t*>(&stored) + 8);
        ASSERT_NE(found, bytes.end());
        // The padding is counted from the end of the header, where the metadata starts, so the
        // header size is taken off before the remainder.
        EXPECT_EQ((found - bytes.begin() - kSerializedFileHeaderSize) % 4, 0);
        ASSERT_EQ(OpenBytes(bytes), kSerializedFileOpened);
        EXPECT_EQ(m_File->GetObjects()[0].pathID, pathID);
        EXPECT_NE(m_File->FindObject(pathID), nullptr);
    }
}

TEST_F(SerializedFileFormat, ObjectsAreFoundByPathIDWhetherTheirIDsRunInSequenceOrNot)
{
    struct Case
    {
        const char* name;
        std::vector<int64_t> stored;
        std::vector<int64_t> absent;
    };
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    const int64_t kMin = std::numeric_limits<int64_t>::min();
    // The IDs 5 to 8 fill their span, so a position follows from subtracting the first ID, whereas
    // 5, 6, 8, 9 span five IDs with four entries. The extremes probe the arithmetic: kMin - 5 does
    // not fit in int64_t, and the ID after kMax would wrap around to kMin.
    const Case cases[] = {
        {"in sequence", {5, 6, 7, 8}, {4, 9, 0, -1, kMin, kMax}},
        {"one", {3}, {2, 4, kMin}},
        {"with a gap", {5, 6, 8, 9}, {7, 4, 10}},
        {"negative to positive", {-2, -1, 0, 1}, {-3, 2}},
        {"far apart", {1, 1000, int64_t(1) << 40}, {2, 999, 1001}},
        {"at the top", {kMax - 1, kMax}, {kMax - 2, kMin}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriter writer(WithoutTrees());
        SerializedTypeDescription type;
        type.classID = ClassIDs::GameObject;
        // All objects of a case share one type, so the path IDs are the only thing that varies
        // between the cases.
        const int32_t index = writer.AddType(type);
        for (int64_t pathID : c.stored)
            writer.AddObjectBytes(pathID, index, std::vector<uint8_t>(4, 0));
        ASSERT_EQ(OpenBytes(writer.Finish()), kSerializedFileOpened);
        for (int64_t pathID : c.stored)
        {
            const ObjectEntry* found = m_File->FindObject(pathID);
            ASSERT_NE(found, nullptr) << pathID;
            EXPECT_EQ(found->pathID, pathID);
        }
        for (int64_t pathID : c.absent)
            EXPECT_EQ(m_File->FindObject(pathID), nullptr) << pathID;
    }
}

TEST_F(SerializedFileFormat, ObjectsBeyondTheDataAndMetadataWithTrailingBytesMakeTheFileInvalid)
{
    SerializedFileWriterSettings settings = WithoutTrees();
    settings.dataAlignment = 64;
    const std::vector<uint8_t> valid = OneObjectFile(settings);
    ASSERT_EQ(OpenBytes(valid), kSerializedFileOpened);

    std::vector<uint8_t> shortened = valid;
    // The object's data ends the file, so a file size smaller by one leaves its last byte outside,
    // although that byte is still on disk.
    StoreBigEndian(shortened, kFileSizeField, LoadBigEndian(valid, kFileSizeField) - 1);
    EXPECT_EQ(OpenBytes(shortened), kSerializedFileInvalid);

    // One padding byte after the user information counted into the metadata.
    std::vector<uint8_t> trailing = valid;
    // Makes sure that a padding byte lies between metadata and data. Without one the longer
    // metadata would run into the data, and the refusal could come from that instead of the
    // leftover byte.
    ASSERT_LT(kSerializedFileHeaderSize + LoadBigEndian(valid, kMetadataSizeField), LoadBigEndian(valid, kDataOffsetField));
    StoreBigEndian(trailing, kMetadataSizeField, LoadBigEndian(valid, kMetadataSizeField) + 1);
    EXPECT_EQ(OpenBytes(trailing), kSerializedFileInvalid);
}

// Shortens the metadata by a growing number of bytes and expects a refusal each time. For 100
// bytes of metadata the cuts are 1 to 12, then 19, 26 and so on up to 89, then each value up to
// 99.
TEST_F(SerializedFileFormat, EveryVersionTruncatedAnywhereIsRefusedWithoutReadingPastTheMetadata)
{
    for (uint32_t version = kSerializedFileOldestVersion; version <= kSerializedFileNewestVersion; ++version)
    {
        SCOPED_TRACE(version);
        SerializedFileWriterSettings settings;
        settings.version = version;
        SerializedFileWriter writer(settings);
        StoredAsset* asset = Make<StoredAsset>();
        writer.AddObject(3, *asset);
        writer.AddExternalReference("other.assets");
        // Script references are written from version 11 on, so older files are cut without that
        // table.
        if (version >= 11)
            writer.AddScriptReference(1, 9);
        CapturedLog writing; // version 3 cannot describe the padding
        const std::vector<uint8_t> valid = writer.Finish();
        EXPECT_EQ(writing.Entries().size(), version == 3 ? 1u : 0u);
        ASSERT_EQ(OpenBytes(valid), kSerializedFileOpened);
        // Shrinking the metadata size cuts every field in turn; older files
        // keep it at the end, so only the header's count changes.
        const uint32_t metadataSize = LoadBigEndian(valid, kMetadataSizeField);
        // Every cut near either end, and a spread in between.
        for (uint32_t cut = 1; cut < metadataSize; cut += (cut < 12 || cut + 12 > metadataSize) ? 1 : 7)
        {
            std::vector<uint8_t> bytes = valid;
            if (version >= 9)
            {
                // From version 9 on the metadata follows the header, so a smaller count is enough
                // to end it early.
                StoreBigEndian(bytes, kMetadataSizeField, metadataSize - cut);
            }
            else
            {
                // Below version 9 the metadata is located from the end of the file. Taking the
                // same amount off the file and off both sizes leaves its start in place: 500 - 100
                // and 495 - 95 both give 400.
                bytes.erase(bytes.end() - cut, bytes.end());
                StoreBigEndian(bytes, kMetadataSizeField, metadataSize - cut);
                StoreBigEndian(bytes, kFileSizeField, static_cast<uint32_t>(bytes.size()));
            }
            CapturedLog quiet;
            // Any result other than opened passes, since cuts at different places may be refused
            // for different reasons.
            EXPECT_NE(OpenBytes(bytes), kSerializedFileOpened) << "cut " << cut;
        }
    }
}

TEST_F(SerializedFileFormat, ObjectsOfOneTypeWithDifferentScriptsGetTypeEntriesSharingTheTree)
{
    SerializedFileWriterSettings settings;
    settings.version = 15;
    SerializedFileWriter writer(settings);
    StoredAsset* first = Make<StoredAsset>();
    StoredAsset* second = Make<StoredAsset>();
    // Both objects are written with this one type, and their options give each a script index of
    // its own. A type entry holds a single script index, so on opening the first object keeps
    // entry 0 and the second gets entry 1, which repeats the class, hash and stripped flag.
    const int32_t type = writer.AddTypeOf(*first);
    writer.AddScriptReference(0, 40);
    writer.AddScriptReference(0, 41);
    SerializedObjectOptions script0;
    script0.scriptTypeIndex = 0;
    SerializedObjectOptions script1;
    script1.scriptTypeIndex = 1;
    writer.AddObject(1, *first, type, script0);
    writer.AddObject(2, *second, type, script1);
    ASSERT_EQ(OpenBytes(writer.Finish()), kSerializedFileOpened);

    const dynamic_array<TypeEntry>& types = m_File->GetTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(m_File->FindObject(1)->typeIndex, 0u);
    EXPECT_EQ(m_File->FindObject(2)->typeIndex, 1u);
    EXPECT_EQ(types[0].scriptTypeIndex, 0);
    EXPECT_EQ(types[1].scriptTypeIndex, 1);
    EXPECT_EQ(types[1].classType, types[0].classType);
    EXPECT_EQ(types[1].stripped, types[0].stripped);
    EXPECT_EQ(types[1].typeHash, types[0].typeHash);
    ASSERT_NE(types[1].typeTree, nullptr);
    // The entries point to two TypeTree objects whose contents are equal, so the pointers differ
    // while the comparison from the roots holds.
    EXPECT_NE(types[1].typeTree, types[0].typeTree);
    EXPECT_TRUE(EqualTypeTrees(types[1].typeTree->Root(), types[0].typeTree->Root()));
    ProduceInfo info;
    ASSERT_TRUE(m_File->GetProduceInfo(2, info));
    // Object 2 has script index 1, which leads to the second reference added: file 0, path ID 41.
    EXPECT_EQ(info.script, (ScriptReference{0, 41}));
    EXPECT_EQ(info.objectLabel, kMemBaseObject);
    // Path ID 3 was not written, and the call answers with false.
    EXPECT_FALSE(m_File->GetProduceInfo(3, info));
}

TEST_F(SerializedFileFormat, StrippedFlagsThatDisagreeInvalidateTheFile)
{
    SerializedFileWriterSettings settings = WithoutTrees(15);
    SerializedFileWriter writer(settings);
    SerializedTypeDescription type;
    type.classID = 1;
    const int32_t index = writer.AddType(type);
    // A type entry has one stripped flag, but in version 15 each object brings its own. Object 1
    // leaves the default and object 2 sets 1 on the same type, so no single value fits both.
    SerializedObjectOptions stripped;
    stripped.stripped = 1;
    writer.AddObjectBytes(1, index, std::vector<uint8_t>(4, 0));
    writer.AddObjectBytes(2, index, std::vector<uint8_t>(4, 0), stripped);
    CapturedLog log;
    EXPECT_EQ(OpenBytes(writer.Finish()), kSerializedFileInvalid);
    EXPECT_EQ(log.CountContaining("Invalid serialized file. File: \""), 1u);
}

TEST_F(SerializedFileFormat, TypeReferencesThatNoRecordCarriesAreRefused)
{
    // Version 17: an index past the table, also of an empty table.
    for (size_t typeCount : {size_t(0), size_t(1)})
    {
        SerializedFileWriter writer(WithoutTrees());
        for (size_t i = 0; i < typeCount; ++i)
            writer.AddType(SerializedTypeDescription{1});
        // The count itself is the first index past the table: 0 for the empty table, 1 for a table
        // of one type.
        writer.AddObjectBytes(1, static_cast<int32_t>(typeCount), std::vector<uint8_t>(4, 0));
        EXPECT_EQ(OpenBytes(writer.Finish()), kSerializedFileInvalid) << typeCount;
    }
    // Version 15: a class ID that names no type record.
    SerializedFileWriter older(WithoutTrees(15));
    older.AddType(SerializedTypeDescription{1});
    older.AddType(SerializedTypeDescription{4});
    older.AddObjectBytes(1, 0, std::vector<uint8_t>(4, 0));
    std::vector<uint8_t> bytes = older.Finish();
    ASSERT_EQ(OpenBytes(bytes), kSerializedFileOpened);
    // The object record's byte size (4), type ID (class 1) and class ID (1).
    const uint8_t record[] = {4, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto found = std::search(bytes.begin(), bytes.end(), std::begin(record), std::end(record));
    ASSERT_NE(found, bytes.end());
    // Offset 4 is the low byte of the little-endian type ID. The object now names 99, while the
    // table holds just the classes 1 and 4.
    found[4] = 99;
    EXPECT_EQ(OpenBytes(bytes), kSerializedFileInvalid);
}

TEST_F(SerializedFileFormat, FilesWithoutTypeTreesMustNameThisEngine)
{
    struct Case
    {
        const char* version;
        uint32_t options;
        bool opens;
    };
    // The text must equal this engine's version or carry a 2 after a line break; a 3 in that place
    // does not count. The builtin resources option lifts the check for the very text refused in
    // the row above it.
    const Case cases[] = {
        {KESTU_VERSION, 0, true},
        {"1.2.3f4\n2", 0, true},
        {"1.2.3f4\n3", 0, false},
        {"1.2.3f4", 0, false},
        {"1.2.3f4", kSerializedFileBuiltinResources, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.version);
        SerializedFileWriterSettings settings = WithoutTrees();
        settings.engineVersion = entry.version;
        CapturedLog log;
        EXPECT_EQ(OpenBytes(OneObjectFile(settings), entry.options) == kSerializedFileOpened, entry.opens);
        EXPECT_EQ(log.CountContaining("Invalid serialized file version. File: \""), entry.opens ? 0u : 1u);
        if (!entry.opens)
        {
            // Adjacent string literals are joined at compile time, which requires KESTU_VERSION to
            // be a literal itself.
            EXPECT_EQ(log.CountContaining(std::string("Expected version: " KESTU_VERSION ". Actual version: ") + entry.version + "."), 1u);
        }
    }
    // With type trees any engine may have written it.
    SerializedFileWriterSettings withTrees;
    // The same version text that was refused above when the file had no type trees.
    withTrees.engineVersion = "1.2.3f4";
    EXPECT_EQ(OpenBytes(OneObjectFile(withTrees)), kSerializedFileOpened);
}

TEST_F(SerializedFileFormat, FilesOfAnotherBuildTargetAreRefusedWithTheirTarget)
{
    SerializedFileWriterSettings settings = WithoutTrees();
    // A target other than kSerializedFileTargetPlatform. The rest of the file is left valid, and
    // the message repeats the stored number.
    settings.targetPlatform = 13;
    CapturedLog log;
    EXPECT_EQ(OpenBytes(OneObjectFile(settings)), kSerializedFileInvalid);
    EXPECT_EQ(log.CountContaining("created for another build target that is not compatible with this platform.\nPlease make sure to build "
                                  "AssetBundles using the build target platform that it is used by.\nFile's Build target is: 13\n"),
              1u);
}

TEST_F(SerializedFileFormat, ReplacedClassIDsOfOlderFilesGetTypeEntriesOfTheirReplacement)
{
    // Each pair is the stored class ID and the one expected after opening. Several IDs share a
    // replacement: 1046, 1052, 1053 and 1054 all become 1055.
    const std::pair<ClassID, ClassID> replacements[] = {{241, 240}, {243, 273}, {245, 272}, {1011, 319}, {1012, 319},
                                                          {1046, 1055}, {1052, 1055}, {1053, 1055}, {1054, 1055}, {-7, -1}};
    for (const auto& [stored, replacement] : replacements)
    {
        SCOPED_TRACE(stored);
        ASSERT_EQ(OpenBytes(OneObjectFile(WithoutTrees(), stored)), kSerializedFileOpened);
        const TypeRecord* type = m_File->GetClassOfObject(1);
        // A null class record is compared as ClassIDs::None, so the check gives a readable
        // difference instead of dereferencing null.
        EXPECT_EQ(type != nullptr ? type->classID : ClassIDs::None, replacement);
        // With 0 here the stored layout is not compared with that of the replacing class, and a
        // file with trees is then read by name.
        EXPECT_EQ(m_File->GetTypes()[m_File->FindObject(1)->typeIndex].mayCompareTree, 0);
    }
    // Unchanged: registered classes, and -1.
    ASSERT_EQ(OpenBytes(OneObjectFile(WithoutTrees(), ClassIDs::Texture2D)), kSerializedFileOpened);
    EXPECT_EQ(m_File->GetClassOfObject(1), &NativeType::Texture2D);
    // Nothing was replaced, so the table still holds just the one type that was written.
    EXPECT_EQ(m_File->GetTypes().size(), 1u);
}

TEST_F(SerializedFileFormat, BuiltinScriptObjectsOfTheDefaultResourcesBecomeTheirOwnClass)
{
    struct Case
    {
        const char* path;
        GUID guid;
        int64_t pathID;
        ClassID expected;
    };
    GUID builtin;
    builtin.data[2] = 14;
    // Either the path or the GUID is enough to recognise the file, and the path is compared with
    // its letter case. The script's path ID has to match as well: 12000 leads to class 218, while
    // 12001 leaves the object a script behaviour.
    const Case cases[] = {
        {"library/kestu default resources", GUID(), 12000, 218},
        {"elsewhere", builtin, 12000, 218},
        {"Library/Kestu Default Resources", GUID(), 12000, ClassIDs::VurdelBehaviour},
        {"library/kestu default resources", GUID(), 12001, ClassIDs::VurdelBehaviour},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.path);
        SerializedFileWriter writer(WithoutTrees());
        SerializedTypeDescription type;
        type.classID = ClassIDs::VurdelBehaviour;
        // Works from the inside out: the external reference gives a file index, the script
        // reference pairs it with the path ID, and the index of that pair goes into the type.
        type.scriptTypeIndex = static_cast<int16_t>(writer.AddScriptReference(writer.AddExternalReference(entry.path, entry.guid), entry.pathID));
        writer.AddObjectBytes(1, writer.AddType(type), std::vector<uint8_t>(4, 0));
        ASSERT_EQ(OpenBytes(writer.Finish()), kSerializedFileOpened);
        EXPECT_EQ(m_File->GetClassOfObject(1)->classID, entry.expected);
    }
}

TEST_F(SerializedFileFormat, OlderScriptObjectsTakeTheirScriptFromTheirOwnBytes)
{
    // A version-10 script behaviour: one padded byte, then m_Script as two int32.
    auto tree = std::make_shared<TypeTree>(kMemTypeTree);
    TypeTreeCursor root = tree->Root();
    root.SetType("VurdelBehaviour");
    root.SetName("Base");
    TypeTreeCursor enabled = tree->AddChild(root);
    enabled.SetType("UInt8");
    enabled.SetName("m_Enabled");
    enabled.GetNode().m_ByteSize = 1;
    // The align flag pads the single byte to four, so m_Script starts at offset 4 of the object.
    enabled.GetNode().m_MetaFlags = kMetaFlagAlignBytes;
    TypeTreeCursor script = tree->AddChild(root);
    script.SetType("PPtr<VurdelScript>");
    script.SetName("m_Script");
    script.GetNode().m_ByteSize = 8;

    for (bool variableFirst : {false, true})
    {
        SCOPED_TRACE(variableFirst);
        // Both rounds share the tree, so the size is set anew in each. With -1 the first field has
        // no fixed size, and the offset of m_Script cannot be added up from the tree.
        enabled.GetNode().m_ByteSize = variableFirst ? -1 : 1;
        SerializedFileWriterSettings settings;
        settings.version = 10;
        SerializedFileWriter writer(settings);
        SerializedTypeDescription type;
        type.classID = ClassIDs::VurdelBehaviour;
        type.tree = tree;
        const int32_t index = writer.AddType(type);
        // Byte 0 is m_Enabled and bytes 1 to 3 are its padding. Then come 2 and 77 as
        // little-endian int32, the file and path ID expected in the reference below.
        std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0, 0, 0, 77, 0, 0, 0};
        writer.AddObjectBytes(5, index, bytes);
        writer.AddObjectBytes(6, index, bytes);
        CapturedLog log;
        if (variableFirst)
        {
            EXPECT_EQ(OpenBytes(writer.Finish()), kSerializedFileInvalid);
            EXPECT_EQ(log.CountContaining("Script extraction failure"), 1u);
            continue;
        }
        ASSERT_EQ(OpenBytes(writer.Finish()), kSerializedFileOpened);
        // Objects 5 and 6 hold the same script, which is entered once; object 6 refers to it by
        // index 0.
        ASSERT_EQ(m_File->GetScriptReferences().size(), 1u);
        EXPECT_EQ(m_File->GetScriptReferences()[0], (ScriptReference{2, 77}));
        EXPECT_EQ(m_File->GetTypes()[m_File->FindObject(6)->typeIndex].scriptTypeIndex, 0);
    }
}

TEST_F(SerializedFileFormat, TablesOfEveryVersionReadBackAsWritten)
{
    for (uint32_t version = kSerializedFileOldestVersion; version <= kSerializedFileNewestVersion; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian" : ""));
            SerializedFileWriterSettings settings;
            settings.version = version;
            settings.bigEndian = bigEndian;
            settings.userInformation = "built by a test";
            SerializedFileWriter writer(settings);
            StoredAsset* asset = Make<StoredAsset>();
            GUID guid;
            guid.data[0] = 0x11223344;
            guid.data[3] = 7;
            writer.AddExternalReference("first.assets", guid, 3, "Assets/First.asset");
            writer.AddExternalReference("second.assets");
            // The path IDs start below zero and leave wide gaps, so they cannot be mistaken for
            // positions in the object table.
            writer.AddObject(-4, *asset);
            writer.AddObject(1, *Make<StoredAsset>());
            writer.AddObject(700000, *Make<StoredManager>());
            if (version >= 11)
                writer.AddScriptReference(2, 1234);
            CapturedLog writing; // version 3 cannot describe the padding
            ASSERT_EQ(OpenBytes(writer.Finish()), kSerializedFileOpened);

            EXPECT_EQ(m_File->IsByteSwapped(), bigEndian);
            // The byte order appears as an option bit too, although OpenBytes was given no
            // options: opening the file sets it.
            EXPECT_EQ((m_File->GetOptions() & kSerializedFileByteSwapped) != 0, bigEndian);
            ASSERT_EQ(m_File->GetObjects().size(), 3u);
            EXPECT_EQ(m_File->GetObjects()[0].pathID, -4);
            EXPECT_EQ(m_File->GetClassOfObject(1), StoredAsset::GetTypeRecordStatic());
            EXPECT_EQ(m_File->GetClassOfObject(700000), StoredManager::GetTypeRecordStatic());
            // Path ID 2 lies between stored IDs but was not written, so it has no class.
            EXPECT_EQ(m_File->GetClassOfObject(2), nullptr);
            ASSERT_EQ(m_File->GetExternalReferenceCount(), 2u);
            EXPECT_EQ(m_File->GetExternalReference(0).pathName, "first.assets");
            EXPECT_EQ(m_File->GetExternalReference(1).pathName, "second.assets");
            // The GUID and type of a reference are compared from version 5 on, the path names in
            // every version.
            if (version >= 5)
            {
                EXPECT_EQ(m_File->GetExternalReference(0).guid, guid);
                EXPECT_EQ(m_File->GetExternalReference(0).type, 3u);
            }
            // Below version 11 no script reference was written, and neither class here brings one
            // through its own bytes, so the table stays empty.
            EXPECT_EQ(m_File->GetScriptReferences().size(), version >= 11 ? 1u : 0u);
            dynamic_array<int64_t> ids(kMemTempAlloc);
            m_File->GetObjectPathIDs(ids);
            EXPECT_EQ(ids.size(), 3u);
            // Type trees are on by default in the settings, and the first object written, a
            // StoredAsset, provides the first type.
            ASSERT_NE(m_File->GetTypes()[0].typeTree, nullptr);
            EXPECT_STREQ(m_File->GetTypes()[0].typeTree->Root().Type(), "StoredAsset");
        }
    }
}
}
