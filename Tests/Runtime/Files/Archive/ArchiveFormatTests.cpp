// The parsing procedure over each archive form, with bytes laid out field by
// field from the format's tables and with archives from the writer.
#include <algorithm>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveLimits.h"
#include "Runtime/Files/Archive/ArchiveParser.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/ArchiveWriter/BigEndianBytes.h"
#include "Tools/ArchiveWriter/ReferenceCompressors.h"

namespace
{
// The choices for LayOut. The defaults give a valid version 6 archive with a plain section right
// after the header, so a test changes just the fields it is about.
struct HandLaid
{
    uint32_t version = 6;
    uint32_t flags = kArchiveDirectoryWithBlocksInfo;
    int64_t uncompressedSizeChange = 0; // added to the stored section's size
    bool atEnd = false;
    // Whether the node table is written into the section. It is separate from the flag in flags,
    // so an archive without nodes has to change both.
    bool directory = true;
    // Compresses the section and is also ORed into the header flags by LayOut.
    int sectionKind = kCompressionNone;
};

// Header, blocks-info section, one stored block "hello" holding the node level0.
std::string LayOut(const HandLaid& form)
{
    BigEndianBytes section;
    // After 16 zero bytes come the block count and one block record: size 5, stored size 5, flags
    // 0. That makes 16 + 4 + 10 = 30 bytes. The node table adds 4 + 8 + 8 + 4 + 7 = 31, which
    // gives the 61 bytes the tests count with.
    section.Zeros(16).U32(1).U32(5).U32(5).U16(0);
    if (form.directory)
        section.U32(1).U64(0).U64(5).U32(kArchiveNodeSerializedFile).String("level0");
    const std::string stored = form.sectionKind == kCompressionNone ? section.bytes : CompressArchiveBytes(section.bytes, form.sectionKind);
    const uint32_t flags = form.flags | static_cast<uint32_t>(form.sectionKind) | (form.atEnd ? kArchiveBlocksInfoAtEnd : 0u);
    BigEndianBytes out;
    out.String("KestuFS").U32(form.version).String("5.x").String("eng");
    // Header, stored section and the 5 bytes of "hello". The sum is the same whether the section
    // comes before or after the data.
    const uint64_t fileSize = 40 + stored.size() + 5;
    // The change touches only the claimed uncompressed size, never the bytes: with -1 the header
    // claims 60 while 61 are stored.
    out.U64(fileSize).U32(static_cast<uint32_t>(stored.size())).U32(static_cast<uint32_t>(section.Size() + form.uncompressedSizeChange)).U32(flags);
    EXPECT_EQ(out.Size(), 40u); // 7 + 3 + 3 + 27
    if (form.atEnd)
        out.Raw("hello").Raw(stored);
    else
        out.Raw(stored).Raw("hello");
    return out.bytes;
}
}

using ArchiveFormat = ArchiveTest;

TEST_F(ArchiveFormat, EveryVersionUpToSixReadsTheSameLayout)
{
    for (uint32_t version = 0; version <= 6; ++version)
    {
        SCOPED_TRACE(version);
        HandLaid form;
        form.version = version;
        // 99 is no result the tests expect, so the 0 checked below must have been written by Open.
        int32_t result = 99;
        ArchiveStorageReader* reader = Open(LayOut(form), &result);
        ASSERT_EQ(result, 0);
        const ArchiveHeader& header = reader->GetHeader();
        EXPECT_EQ(header.signature, "KestuFS");
        EXPECT_EQ(header.version, version);
        EXPECT_EQ(header.minimumPlayerVersion, "5.x");
        EXPECT_EQ(header.engineVersion, "eng");
        // The data follows the 40 header bytes and the 61 section bytes.
        EXPECT_EQ(reader->GetDataStart(), 40u + 61u);
        ASSERT_EQ(header.nodes.size(), 1u);
        EXPECT_EQ(header.nodes[0].path, "level0");
        EXPECT_EQ(header.nodes[0].flags, kArchiveNodeSerializedFile);
        EXPECT_EQ(ReadNode(*reader, header.nodes[0]), "hello");
        EXPECT_TRUE(reader->IsDirectoryComplete());
        reader->CloseFile();
    }
}

TEST_F(ArchiveFormat, VersionSevenIsRejectedWithTheHeaderMessage)
{
    CapturedLog log;
    HandLaid form;
    form.version = 7;
    int32_t result = 0;
    Open(LayOut(form), &result);
    // A refused header gives -1 and a logged message. A section that turns out bad after the
    // header was accepted gives 1 instead, as the tests further down check.
    EXPECT_EQ(result, -1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Unable to read header from archive file: " + m_Folder.Join("test.kestu3d"));
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

TEST_F(ArchiveFormat, TheUncompressedSectionMayNotBeSmallerThanTheStoredOne)
{
    CapturedLog log;
    HandLaid smaller;
    // The claim of 60 bytes is below the 61 stored ones, so the header itself is refused. The
    // equal sizes of the default form, 61 and 61, pass.
    smaller.uncompressedSizeChange = -1;
    int32_t result = 0;
    Open(LayOut(smaller), &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(log.CountContaining("Unable to read header from archive file: "), 1u);

    Open(LayOut(HandLaid()), &result, "equal.kestu3d");
    EXPECT_EQ(result, 0);
}

TEST_F(ArchiveFormat, TheSectionLiesAfterTheHeaderOrAtTheEnd)
{
    HandLaid atEnd;
    atEnd.atEnd = true;
    int32_t result = 0;
    ArchiveStorageReader* reader = Open(LayOut(atEnd), &result);
    ASSERT_EQ(result, 0);
    // With the section at the end, the data starts directly after the header.
    EXPECT_EQ(reader->GetDataStart(), 40u);
    EXPECT_EQ(reader->GetHeader().fileSize, 40u + 61u + 5u);
    ASSERT_EQ(reader->GetHeader().nodes.size(), 1u);
    EXPECT_EQ(ReadNode(*reader, reader->GetHeader().nodes[0]), "hello");
    reader->CloseFile();

    // The section at the end needs the file size it is placed by.
    std::string zeroSize = LayOut(atEnd);
    // The file size field begins at byte 20: 8 bytes of signature with its zero, 4 of version and
    // 4 for each of the two version strings.
    for (int i = 0; i < 8; ++i)
        zeroSize[20 + i] = '\0';
    Open(zeroSize, &result, "zero.kestu3d");
    EXPECT_NE(result, 0);
}

TEST_F(ArchiveFormat, WithoutTheDirectoryFlagTheArchiveHasBlocksButNoNodes)
{
    // The flag and the table go together: the section then holds just its 30 bytes of block
    // information. The directory counts as complete although it is empty, because no later read is
    // expected to bring it.
    HandLaid form;
    form.flags = 0;
    form.directory = false;
    int32_t result = 0;
    ArchiveStorageReader* reader = Open(LayOut(form), &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(reader->GetHeader().blocks.size(), 1u);
    EXPECT_TRUE(reader->GetHeader().nodes.empty());
    EXPECT_TRUE(reader->IsDirectoryComplete());
    reader->CloseFile();
}

TEST_F(ArchiveFormat, ACompressedSectionOneByteShortFailsSilently)
{
    for (int kind : {kCompressionLzma, kCompressionLz4, kCompressionLz4HC})
    {
        SCOPED_TRACE(kind);
        CapturedLog log;
        HandLaid form;
        form.sectionKind = kind;
        int32_t result = 0;
        // The intact archive comes first, to show that this kind can be read at all, so the
        // failure below is due to the size alone.
        ArchiveStorageReader* good = Open(LayOut(form), &result, "good.kestu3d");
        ASSERT_EQ(result, 0);
        EXPECT_EQ(ReadNode(*good, good->GetHeader().nodes[0]), "hello");
        good->CloseFile();

        // The section still unpacks to 61 bytes while the header now claims 62. The header passes
        // its checks, so the result is 1, and nothing is logged.
        form.uncompressedSizeChange = 1;
        Open(LayOut(form), &result, "short.kestu3d");
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(ArchiveFormat, AnUnsupportedSectionKindIsRejectedWithBothMessages)
{
    CapturedLog log;
    HandLaid form;
    // The kind goes straight into the flags and sectionKind stays at none, so LayOut stores the
    // section as it is and does not ask the compressor for kind 5.
    form.flags |= 5;
    int32_t result = 0;
    Open(LayOut(form), &result);
    // The unsupported kind is refused together with the header, hence -1 and not 1.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(log.CountContaining("Decompressing this format (5) is not supported on this platform."), 1u);
    EXPECT_EQ(log.CountContaining("Unable to read header from archive file: "), 1u);
}

TEST_F(ArchiveFormat, UnknownSignaturesAreRejected)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    BigEndianBytes legacyFour;
    // This form carries a 64-bit field between signature and version, so it cannot be told from
    // the others by reading a version right after the signature.
    legacyFour.String("KestuArchive").U64(21).U32(4).String("5.x").String("eng").Zeros(16 + 12);
    const Case cases[] = {
        {"Kestu and other letters", BigEndianBytes().String("KestuZip").U32(6).Zeros(64).bytes},
        {"not starting with K", BigEndianBytes().String("PK").U32(6).Zeros(64).bytes},
        {"the older block form of version 4", legacyFour.bytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        int32_t result = 0;
        Open(c.bytes, &result);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(log.CountContaining("Unable to read header from archive file: "), 1u);
    }
}

TEST_F(ArchiveFormat, WebSignatureWithVersionSixReadsAsTheCurrentForm)
{
    ArchiveWriterSettings settings;
    settings.signature = kArchiveSignatureWeb;
    ArchiveWriter writer(settings);
    writer.AddFile("level0", PatternText(1000));
    int32_t result = 0;
    ArchiveStorageReader* reader = Open(writer.Build(), &result);
    ASSERT_EQ(result, 0);
    // The header reports the current signature, not the one in the file, and the directory is
    // known at once, unlike with the web streams below.
    EXPECT_EQ(reader->GetHeader().signature, "KestuFS");
    EXPECT_TRUE(reader->IsDirectoryComplete());
    ASSERT_EQ(reader->GetHeader().nodes.size(), 1u);
    EXPECT_EQ(ReadNode(*reader, reader->GetHeader().nodes[0]), PatternText(1000));
    reader->CloseFile();
}

TEST_F(ArchiveFormat, WebStreamOfVersionThreeLearnsItsDirectoryFromTheFirstRead)
{
    ArchiveWriter writer(StreamForm(ArchiveWriterForm::WebStream, 3));
    writer.AddFile("level0", PatternText(3000));
    writer.AddFile("res.resS", RandomText(500, 3));
    int32_t result = 0;
    ArchiveStorageReader* reader = Open(writer.Build(), &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(reader->GetHeader().signature, "KestuWeb");
    EXPECT_FALSE(reader->IsDirectoryComplete());
    EXPECT_TRUE(reader->GetHeader().nodes.empty());
    ASSERT_EQ(reader->GetHeader().blocks.size(), 1u);
    // The whole stream is presented as one streamed LZMA block, although the file has no block
    // table of the current form.
    EXPECT_EQ(reader->GetHeader().blocks[0].flags, static_cast<int>(kArchiveBlockStreamed) | kCompressionLzma);

    // The directory comes in two reads: the first is too short to hold it.
    char first[10];
    uint64_t read = 0;
    // The directory is a 4-byte count followed by name, offset and size for each node: 4 + 15 + 17
    // = 36 bytes here. The first 10 bytes end inside the name "level0"; the next 40 reach byte 50
    // and complete it.
    ASSERT_TRUE(reader->ReadData(0, sizeof(first), first, &read));
    EXPECT_FALSE(reader->IsDirectoryComplete());
    char rest[40];
    ASSERT_TRUE(reader->ReadData(sizeof(first), sizeof(rest), rest, &read));
    ASSERT_TRUE(reader->IsDirectoryComplete());
    const ArchiveHeader& header = reader->GetHeader();
    ASSERT_EQ(header.nodes.size(), 2u);
    EXPECT_EQ(ReadNode(*reader, header.nodes[0]), PatternText(3000));
    EXPECT_EQ(ReadNode(*reader, header.nodes[1]), RandomText(500, 3));
    reader->CloseFile();
}

TEST_F(ArchiveFormat, StreamFormNodeFlagsFollowTheExtension)
{
    ArchiveWriter writer(StreamForm(ArchiveWriterForm::RawStream, 4));
    const char* names[] = {"level0", "sharedassets1.assets", "res.resS", "x.Assets", "more.sharedAssets"};
    // Each file contains its own name, so a node that pointed at another file's data would show up
    // in the read below.
    for (const char* name : names)
        writer.AddFile(name, name, 0x80); // stream forms store no flags
    int32_t result = 0;
    ArchiveStorageReader* reader = Open(writer.Build(), &result);
    ASSERT_EQ(result, 0);
    const ArchiveHeader& header = reader->GetHeader();
    ASSERT_EQ(header.nodes.size(), 5u);
    // The flags are worked out from the name: 4 without an extension and for ".assets" or
    // ".sharedAssets", otherwise 0. Case matters, so "x.Assets" gets 0. The 0x80 passed to the
    // writer does not come back.
    const uint32_t expected[] = {4, 4, 0, 0, 4};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(header.nodes[i].path, names[i]);
        EXPECT_EQ(header.nodes[i].flags, expected[i]) << names[i];
        EXPECT_EQ(ReadNode(*reader, header.nodes[i]), names[i]);
    }
    reader->CloseFile();
}

TEST_F(ArchiveFormat, EveryFormKindAndOptionReadsBackWhatWasWritten)
{
    struct Config
    {
        std::string name;
        ArchiveWriterSettings settings;
    };
    // The list grows to 47 configurations: 32 of the current form from block kind, section kind
    // and position, 2 special ones, 5 of the older block form and 8 streams.
    std::vector<Config> configs;
    for (int kind = 0; kind <= 3; ++kind)
    {
        for (int sectionKind = 0; sectionKind <= 3; ++sectionKind)
        {
            for (bool atEnd : {false, true})
            {
                Config c{"current, blocks " + std::to_string(kind) + ", section " + std::to_string(sectionKind) + (atEnd ? ", at end" : ""), {}};
                c.settings.blockCompression = kind;
                c.settings.blocksInfoCompression = sectionKind;
                c.settings.blocksInfoAtEnd = atEnd;
                // Smaller than the 50000 bytes of level0, so that file spans several blocks and
                // its read has to join them.
                c.settings.blockSize = 20000;
                configs.push_back(c);
            }
        }
    }
    Config streamed{"current, streamed LZMA blocks", {}};
    streamed.settings.blockCompression = kCompressionLzma;
    streamed.settings.streamedBlocks = true;
    streamed.settings.blockSize = 70000;
    configs.push_back(streamed);
    Config webLength{"current, web header length, version 0", {}};
    webLength.settings.webHeaderLength = true;
    webLength.settings.version = 0;
    configs.push_back(webLength);
    for (int kind = 0; kind <= 3; ++kind)
    {
        Config legacy{"older block form, blocks " + std::to_string(kind), {}};
        legacy.settings.form = ArchiveWriterForm::Legacy;
        legacy.settings.version = kArchiveLegacyVersion;
        legacy.settings.blockCompression = kind;
        legacy.settings.blockSize = 30000;
        configs.push_back(legacy);
    }
    // Copies the last entry of the loop above for its form, version and block size, so it must
    // come directly after that loop.
    Config legacyStreamed = configs.back();
    legacyStreamed.name = "older block form, streamed LZMA";
    legacyStreamed.settings.blockCompression = kCompressionLzma;
    legacyStreamed.settings.streamedBlocks = true;
    configs.push_back(legacyStreamed);
    for (uint32_t version : {1u, 2u, 3u, 5u})
    {
        configs.push_back({"raw stream, version " + std::to_string(version), StreamForm(ArchiveWriterForm::RawStream, version)});
        configs.push_back({"web stream, version " + std::to_string(version), StreamForm(ArchiveWriterForm::WebStream, version)});
    }

    const std::vector<std::pair<std::string, std::string>> files = {
        {"level0", PatternText(50000, 1)}, {"sharedassets0.assets", RandomText(30001, 2)}, {"dir/a", "a"}, {"dir/b.txt", PatternText(3, 4)}};
    for (const Config& config : configs)
    {
        SCOPED_TRACE(config.name);
        ArchiveWriter writer(config.settings);
        for (const auto& [path, bytes] : files)
            writer.AddFile(path, bytes);
        const std::string bytes = writer.Build();
        ASSERT_FALSE(bytes.empty());
        int32_t result = 99;
        ArchiveStorageReader* reader = Open(bytes, &result);
        ASSERT_EQ(result, 0);
        // Streams may not know their nodes yet. Their directory for these four files takes 4 + 15
        // + 29 + 14 + 18 = 80 bytes, so a single read of 4096 is enough to complete it.
        if (!reader->IsDirectoryComplete())
        {
            std::string start(4096, '\0');
            uint64_t read = 0;
            ASSERT_TRUE(reader->ReadData(0, start.size(), start.data(), &read));
        }
        const ArchiveHeader& header = reader->GetHeader();
        ASSERT_EQ(header.nodes.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            EXPECT_EQ(header.nodes[i].path, files[i].first);
            EXPECT_EQ(ReadNode(*reader, header.nodes[i]), files[i].second) << files[i].first;
        }
        reader->CloseFile();
    }
}

TEST_F(ArchiveFormat, CorruptCountsAndSizesFailBeforeTheySizeAnything)
{
    struct Case
    {
        const char* name;
        std::string section;
    };
    // A valid section for one block and no nodes, apart from the count, which can promise more
    // records than the section has bytes for.
    auto withBlocks = [](uint32_t count) { return BigEndianBytes().Zeros(16).U32(count).U32(5).U32(5).U16(0).U32(0).bytes; };
    auto withNode = [](uint32_t count, uint64_t offset, uint64_t size, bool terminated) {
        BigEndianBytes section;
        section.Zeros(16).U32(1).U32(5).U32(5).U16(0).U32(count).U64(offset).U64(size).U32(0);
        // Without String's zero byte the section ends directly after "level0", so a search for the
        // terminator would run past it.
        if (terminated)
            section.String("level0");
        else
            section.Raw("level0");
        return section.bytes;
    };
    // In the third case the node's end wraps round: 0xFFFFFFFFFFFFFFF0 + 0x20 gives 0x10 in 64
    // bits, so comparing the plain sum with a limit would let it through.
    const Case cases[] = {
        {"block count past the section", withBlocks(0xFFFFFFFF)},
        {"node count past the section", withNode(0x7FFFFFFF, 0, 5, true)},
        {"node range past 64 bits", withNode(1, 0xFFFFFFFFFFFFFFF0ull, 0x20, true)},
        {"path without its zero byte", withNode(1, 0, 5, false)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same bad values must be caught in a section read as it stands and in one that is
        // decompressed first.
        for (int kind : {kCompressionNone, kCompressionLz4})
        {
            int32_t result = 0;
            Open(HandLaidArchive(c.section, kArchiveDirectoryWithBlocksInfo, "hello", kind), &result);
            EXPECT_EQ(result, 1);
        }
    }

    // A compressed section claiming 4 GiB fails without allocating it.
    BigEndianBytes huge;
    // The header passes: the claim is not smaller than the 10 stored bytes, and a file size of 0
    // matters only for a section at the end. The failure comes from the section, hence 1.
    huge.String("KestuFS").U32(6).String("5.x").String("eng").U64(0).U32(10).U32(0xFFFFFFFF).U32(kCompressionLz4).Zeros(10);
    int32_t result = 0;
    Open(huge.bytes, &result, "huge.kestu3d");
    EXPECT_EQ(result, 1);

    // A raw stream whose first level claims 2 GiB: its directory is bounded by
    // the file, so a node count of 2^27 fails instead of sizing 2^27 nodes.
    BigEndianBytes stream;
    stream.String("KestuRaw").U32(1).String("5.x").String("eng");
    // Counts the bytes so far plus the six 32-bit fields written next, this size among them.
    const uint32_t headerSize = static_cast<uint32_t>(stream.Size()) + 24;
    stream.U32(0).U32(headerSize).U32(1).U32(1).U32(0x80000000u).U32(0x80000000u);
    // The count promises 2^27 nodes, but bytes for only one follow.
    stream.U32(0x08000000u).String("level0").U32(0).U32(5);
    Open(stream.bytes, &result, "stream.kestu3d");
    EXPECT_EQ(result, 1);
}

// A 2 GiB block of 16 stored bytes fails before its size is allocated: LZ4's
// expansion rule refuses the claim first, LZMA has no such rule and only the
// block limit stops it.
TEST_F(ArchiveFormat, ABlockAboveTheSizeLimitFailsItsReadWithoutAllocatingIt)
{
    for (uint16_t kind : {static_cast<uint16_t>(kCompressionLz4), static_cast<uint16_t>(kCompressionLzma)})
    {
        SCOPED_TRACE(kind);
        BigEndianBytes section;
        // One block claiming 2 GiB from 16 stored bytes, and a node over its first 100 bytes.
        // Opening succeeds, because the block's size is judged only when it is read.
        section.Zeros(16).U32(1).U32(0x80000000u).U32(16).U16(kind).U32(1).U64(0).U64(100).U32(0).String("big");
        int32_t result = 0;
        ArchiveStorageReader* reader = Open(HandLaidArchive(section.bytes, kArchiveDirectoryWithBlocksInfo, std::string(16, '\0')), &result,
                                            "big" + std::to_string(kind) + ".kestu3d");
        ASSERT_EQ(result, 0);
        const BaseAllocator* blocks = GetMemoryManager().GetAllocator(kMemDynamicArray);
        ASSERT_NE(blocks, nullptr);
        // The peak is compared and not the current use, because a buffer allocated and freed again
        // inside the failing read would leave no trace in the latter.
        const uint64_t peakBefore = std::max(blocks->GetPeakUsedBytes(), blocks->GetUsedBytes());
        char buffer[100];
        // Starts at 7 so that the 0 expected afterwards must have been written by the failed read.
        uint64_t read = 7;
        EXPECT_FALSE(reader->ReadData(0, sizeof(buffer), buffer, &read));
        EXPECT_EQ(read, 0u);
        EXPECT_LT(blocks->GetPeakUsedBytes(), peakBefore + kArchiveMaxBlockSize) << "the claimed size was allocated";
        reader->CloseFile();
    }
}
