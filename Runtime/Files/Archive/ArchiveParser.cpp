/*
 * Turns the first bytes of an archive into an ArchiveHeader plus the position where block data
 * starts. ParseArchive reads the signature string and hands the same byte reader on to the reader
 * of one of three layouts, which fills the block and node tables. A compressed tables section is
 * unpacked into temporary memory and then parsed through a memory file, so the stored and the
 * compressed case share ReadBlocksInfo. The "KestuWeb" stream form keeps its directory inside the
 * compressed data: parsing ends with directoryComplete false, and ReadStreamDirectory is run later
 * on decompressed bytes.
 */
#include "Runtime/Files/Archive/ArchiveParser.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveByteReader.h"
#include "Runtime/Files/Archive/ArchiveHeader.h"
#include "Runtime/Files/Archive/ArchiveLimits.h"
#include "Runtime/Files/Compression/Compression.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/Memory/MemoryFile.h"

namespace
{
// Node records of the current form and the older block form.
bool ReadNodes(ArchiveByteReader& in, dynamic_array<ArchiveNode>& nodes)
{
    uint32_t count;
    // The count is tested against the bytes left before anything is allocated for it: at 21 bytes
    // per record, 2100 remaining bytes admit at most 100 nodes.
    if (!in.U32(count) || !in.CanHold(count, kArchiveNodeRecordMinimumSize))
        return false;
    nodes.resize_initialized(count);
    for (ArchiveNode& node : nodes)
    {
        if (!in.U64(node.offset) || !in.U64(node.size) || !in.U32(node.flags) || !in.String(node.path))
            return false;
        // Rejects a range that wraps around 64 bits, such as offset 0xFFFFFFFFFFFFFFF0 with size
        // 0x20, whose sum is 0x10. ArchiveReadFile adds positions to the offset without testing
        // again.
        if (node.offset + node.size < node.offset)
            return false;
    }
    return true;
}

// Node records of the stream forms; the flags follow from the path.
bool ReadStreamNodes(ArchiveByteReader& in, dynamic_array<ArchiveNode>& nodesOut)
{
    uint32_t count;
    if (!in.U32(count) || !in.CanHold(count, kArchiveStreamNodeRecordMinimumSize))
        return false;
    // Filled locally and moved out at the end, so a failure halfway leaves nodesOut as it was.
    // ReadStreamDirectory depends on this, since it may be tried several times on a directory that
    // is still incomplete.
    dynamic_array<ArchiveNode> nodes(kMemFile);
    nodes.resize_initialized(count);
    for (ArchiveNode& node : nodes)
    {
        uint32_t offset, size;
        if (!in.String(node.path) || !in.U32(offset) || !in.U32(size))
            return false;
        // Two 32-bit values cannot overflow their 64-bit sum, so the wrap test of ReadNodes is not
        // needed here.
        node.offset = offset;
        node.size = size;
        const core::string extension = GetPathExtension(node.path);
        // This form stores no flags. A path such as "level0" or "shared.assets" is marked as a
        // serialized file, while "movie.resource" gets 0.
        node.flags = extension.empty() || extension == "assets" || extension == "sharedAssets" ? static_cast<uint32_t>(kArchiveNodeSerializedFile) : 0u;
    }
    nodesOut = std::move(nodes);
    return true;
}

// Parses the tables section: content hash, block count, block records, then the nodes if the
// header flags say they are stored along with it. Without that flag header.nodes stays untouched
// and the result is still true. The caller limits the reader to the section, so the count tests
// work against the section's own bytes.
bool ReadBlocksInfo(ArchiveByteReader& in, ArchiveHeader& header)
{
    uint32_t count;
    if (!in.Bytes(header.contentHash, kArchiveContentHashSize) || !in.U32(count) || !in.CanHold(count, kArchiveBlockRecordSize))
        return false;
    header.blocks.resize_initialized(count);
    for (ArchiveBlock& block : header.blocks)
    {
        if (!in.U32(block.uncompressedSize) || !in.U32(block.compressedSize) || !in.U16(block.flags))
            return false;
    }
    if ((header.flags & kArchiveDirectoryWithBlocksInfo) != 0)
        return ReadNodes(in, header.nodes);
    return true;
}

// A heap buffer under TempAlloc for large sections, the stack for small ones.
class SectionBuffer
{
public:
    // Sizes up to 1999 use the array inside the object, larger ones the heap. The destructor tells
    // the two apart by comparing data with local.
    explicit SectionBuffer(uint64_t size)
        : data(size < kArchiveBlocksInfoStackSize ? local : static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, size == 0 ? 1 : size)))
    {
    }
    ~SectionBuffer()
    {
        if (data != local)
            KESTU_FREE(kMemTempAlloc, data);
    }
    // A copy would share the heap pointer and free it twice, or point into the other object's
    // local array.
    SectionBuffer(const SectionBuffer&) = delete;
    SectionBuffer& operator=(const SectionBuffer&) = delete;

    uint8_t* data;

private:
    uint8_t local[kArchiveBlocksInfoStackSize];
};

// Unpacks the tables section at position and parses it. The result starts as a read failure and
// becomes Ok only after the last step, so every failure past the creation of the decompressor
// falls through to the one place that deletes it.
int32_t ReadCompressedBlocksInfo(FileAccessor& file, uint64_t position, uint64_t fileLength, ArchiveHeader& header)
{
    const int kind = static_cast<int>(header.flags & kArchiveBlocksInfoCompressionMask);
    IDecompressor* decompressor = CreateDecompressor(kind, kMemTempAlloc);
    if (decompressor == nullptr)
        return kArchiveParseUnsupported;
    int32_t result = kArchiveParseReadFailure;
    const uint64_t storedSize = header.compressedBlocksInfoSize;
    const uint64_t size = header.uncompressedBlocksInfoSize;
    // Testing position first keeps fileLength - position from wrapping below zero. The limit on
    // size also bounds storedSize, because ReadCurrentForm has already refused a section whose
    // compressed size is the larger one.
    if (size <= kArchiveMaxBlockSize && position <= fileLength && storedSize <= fileLength - position)
    {
        SectionBuffer stored(storedSize);
        SectionBuffer section(size);
        uint64_t read = 0;
        size_t consumed = storedSize;
        size_t produced = size;
        // The order matters: decompression runs only on a complete read, and a section that
        // unpacks to fewer bytes than declared counts as a failure, as the rest of its buffer
        // would be uninitialized.
        if (file.ReadAt(position, storedSize, stored.data, &read) && read == storedSize &&
            decompressor->Decompress(stored.data, &consumed, section.data, &produced) && produced == size)
        {
            // ArchiveByteReader works on a FileAccessor, so the unpacked bytes are presented as a
            // file. They live in section, which is why the accessor is closed before that buffer
            // goes out of scope.
            FileEntry memoryEntry = MakeMemoryFileEntry(kMemTempAlloc, kFileModeRead, section.data, size, false);
            FileAccessor memoryFile;
            if (memoryFile.Open(memoryEntry, kFileModeRead))
            {
                ArchiveByteReader in(memoryFile, 0, size);
                if (ReadBlocksInfo(in, header))
                    result = kArchiveParseOk;
            }
            memoryFile.Close();
        }
    }
    KESTU_DELETE(decompressor, kMemTempAlloc);
    return result;
}

// Reads the rest of the header after the signature, finds the tables section (behind the header or
// at the end of the file), parses it and derives where the data starts.
int32_t ReadCurrentForm(FileAccessor& file, ArchiveByteReader& in, uint64_t fileLength, ArchiveHeader& header, ArchiveParseOutput& output)
{
    if (!in.U32(header.version))
        return kArchiveParseReadFailure;
    if (header.version > kArchiveNewestVersion)
        return kArchiveParseUnsupported;
    if (!in.String(header.minimumPlayerVersion) || !in.String(header.engineVersion) || !in.U64(header.fileSize) ||
        !in.U32(header.compressedBlocksInfoSize) || !in.U32(header.uncompressedBlocksInfoSize) || !in.U32(header.flags))
        return kArchiveParseReadFailure;
    if (header.uncompressedBlocksInfoSize < header.compressedBlocksInfoSize)
        return kArchiveParseUnsupported;

    const uint64_t versionsLength = header.minimumPlayerVersion.size() + header.engineVersion.size();
    // With the signature "KestuFS" (7) and version strings of 5 and 7 characters the header takes
    // 7 + 12 + 27 = 46 bytes. Under the web flag it is 36 + 12 = 48: that length does not count
    // the signature, which ParseArchive may have replaced by a shorter one.
    const uint64_t headerLength = (header.flags & kArchiveWebHeaderLength) != 0
                                      ? kArchiveWebHeaderFixedLength + versionsLength
                                      : header.signature.size() + versionsLength + kArchiveHeaderFixedLength;
    uint64_t sectionPosition = headerLength;
    const bool atEnd = (header.flags & kArchiveBlocksInfoAtEnd) != 0;
    if (atEnd)
    {
        // The position is counted back from the size the header states, not from the real file
        // length: 1000 stated bytes and a section of 200 give 800. A smaller stated size would
        // make the subtraction wrap.
        if (header.fileSize == 0 || header.fileSize < header.compressedBlocksInfoSize)
            return kArchiveParseReadFailure;
        sectionPosition = header.fileSize - header.compressedBlocksInfoSize;
    }

    if ((header.flags & kArchiveBlocksInfoCompressionMask) == kCompressionNone)
    {
        const uint64_t sectionEnd = sectionPosition + header.compressedBlocksInfoSize;
        // The end is clipped to the file so that table counts are measured against bytes that
        // exist. A start beyond the file is refused before anything is read from the section.
        ArchiveByteReader section(file, sectionPosition, sectionEnd < fileLength ? sectionEnd : fileLength);
        if (sectionPosition > fileLength || !ReadBlocksInfo(section, header))
            return kArchiveParseReadFailure;
    }
    else
    {
        const int32_t result = ReadCompressedBlocksInfo(file, sectionPosition, fileLength, header);
        if (result != kArchiveParseOk)
            return result;
    }
    output.directoryComplete = true;
    // A section at the end leaves the data directly behind the header. With a 46-byte header and a
    // 100-byte section the data starts at 46 in that case, otherwise at 146.
    output.dataStart = atEnd ? headerLength : headerLength + header.compressedBlocksInfoSize;
    return kArchiveParseOk;
}

// Reads the header shared by the "KestuRaw" and "KestuWeb" forms and describes the whole stream as
// a single streamed block. Which optional fields are present depends on the version, so they must
// be consumed in exactly this order.
int32_t ReadStreamForm(FileAccessor& file, ArchiveByteReader& in, ArchiveHeader& header, ArchiveParseOutput& output)
{
    const bool web = header.signature == kArchiveSignatureWeb;
    uint32_t checksum, reserved, headerSize, levelsNeeded, levelCount;
    if (!in.U32(header.version) || !in.String(header.minimumPlayerVersion) || !in.String(header.engineVersion))
        return kArchiveParseReadFailure;
    if (header.version >= kArchiveStreamHashVersion && (!in.Bytes(header.contentHash, kArchiveContentHashSize) || !in.U32(checksum)))
        return kArchiveParseReadFailure;
    if (!in.U32(reserved) || !in.U32(headerSize) || !in.U32(levelsNeeded) || !in.U32(levelCount))
        return kArchiveParseReadFailure;
    if (levelsNeeded > levelCount || !in.CanHold(levelCount, 8))
        return kArchiveParseReadFailure;
    uint32_t storedEnd = 0, uncompressedEnd = 0;
    // Each level stores running end offsets, and each pair overwrites the one before, so the last
    // level's totals remain. Levels (100, 400) and (250, 900) give one block of 250 stored and 900
    // uncompressed bytes. The count was tested at 8 bytes per level, which bounds the loop.
    for (uint32_t level = 0; level < levelCount; ++level)
    {
        if (!in.U32(storedEnd) || !in.U32(uncompressedEnd))
            return kArchiveParseReadFailure;
    }
    uint32_t completeSize = 0;
    if (header.version >= kArchiveStreamFileSizeVersion && !in.U32(completeSize))
        return kArchiveParseReadFailure;
    if (header.version >= kArchiveStreamReservedVersion && !in.U32(reserved))
        return kArchiveParseReadFailure;
    header.fileSize = completeSize;
    header.compressedBlocksInfoSize = headerSize;
    header.uncompressedBlocksInfoSize = headerSize;
    header.flags = 0;
    if (levelCount != 0)
    {
        ArchiveBlock block;
        block.uncompressedSize = uncompressedEnd;
        block.compressedSize = storedEnd;
        block.flags = static_cast<uint16_t>(static_cast<int>(kArchiveBlockStreamed) | (web ? kCompressionLzma : kCompressionNone));
        header.blocks.push_back(block);
    }
    output.dataStart = headerSize;
    if (web)
    {
        // The directory is the beginning of the compressed stream, so header.nodes stays empty
        // until enough of it has been decompressed for ReadStreamDirectory.
        output.directoryComplete = false;
        return kArchiveParseOk;
    }
    // Stored plain: the directory is read right away from the data start.
    // The declared size comes from the file: it bounds the directory only as
    // far as the file reaches, so a damaged size cannot admit a node count
    // the bytes could never hold.
    const uint64_t declaredEnd = static_cast<uint64_t>(headerSize) + (header.blocks.empty() ? 0 : header.blocks[0].uncompressedSize);
    const uint64_t fileLength = file.Size();
    ArchiveByteReader directory(file, headerSize, declaredEnd < fileLength ? declaredEnd : fileLength);
    if (!ReadStreamNodes(directory, header.nodes))
        return kArchiveParseReadFailure;
    output.directoryComplete = true;
    return kArchiveParseOk;
}

// Follows two offsets: the one behind the signature leads to the header, and tablesOffset, counted
// from that header, leads to data start, nodes and blocks. The nodes come before the blocks here,
// and header.fileSize stays 0.
int32_t ReadLegacyForm(ArchiveByteReader& in, ArchiveHeader& header, ArchiveParseOutput& output)
{
    uint64_t headerOffset;
    if (!in.U64(headerOffset) || !in.Seek(headerOffset) || !in.U32(header.version))
        return kArchiveParseReadFailure;
    if (header.version != kArchiveLegacyVersion)
        return kArchiveParseUnsupported;
    uint32_t unused, tablesOffset;
    if (!in.String(header.minimumPlayerVersion) || !in.String(header.engineVersion) ||
        !in.Bytes(header.contentHash, kArchiveContentHashSize) || !in.U32(unused) || !in.U32(unused) || !in.U32(tablesOffset))
        return kArchiveParseReadFailure;
    uint32_t dataStart, blockCount;
    if (!in.Seek(headerOffset + tablesOffset) || !in.U32(dataStart) || !ReadNodes(in, header.nodes) || !in.U32(blockCount))
        return kArchiveParseReadFailure;
    if (blockCount != 0)
    {
        // Both tables have one entry more than there are blocks, the extra one closing the last
        // block. An entry takes 8 bytes in the first table and 16 in the second, 24 together.
        // Widening before adding 1 keeps the largest count from wrapping to 0.
        if (!in.CanHold(static_cast<uint64_t>(blockCount) + 1, kArchiveLegacyBlockRecordSize))
            return kArchiveParseReadFailure;
        header.blocks.resize_initialized(blockCount);
        uint64_t previous, next;
        if (!in.U64(previous))
            return kArchiveParseReadFailure;
        // Sizes are differences of neighbouring offsets: 0, 1000, 1500 give blocks of 1000 and 500
        // bytes. The value of the first offset itself is not kept.
        for (ArchiveBlock& block : header.blocks)
        {
            // Running offsets: each block must fit the 32-bit size of a block record.
            if (!in.U64(next) || next < previous || next - previous > UINT32_MAX)
                return kArchiveParseReadFailure;
            block.uncompressedSize = static_cast<uint32_t>(next - previous);
            previous = next;
        }
        uint32_t compression, streamed;
        if (!in.U64(previous) || !in.U32(compression) || !in.U32(streamed))
            return kArchiveParseReadFailure;
        // An entry's compression and streamed words belong to the block that starts at its offset,
        // while the block's size needs the next entry. The words are therefore carried one step
        // behind: compression 3 with streamed 1 becomes flags 0x43.
        for (ArchiveBlock& block : header.blocks)
        {
            uint32_t nextCompression, nextStreamed;
            if (!in.U64(next) || !in.U32(nextCompression) || !in.U32(nextStreamed) || next < previous || next - previous > UINT32_MAX)
                return kArchiveParseReadFailure;
            block.compressedSize = static_cast<uint32_t>(next - previous);
            block.flags = static_cast<uint16_t>((compression & kArchiveBlockCompressionMask) + ((streamed & 1) != 0 ? kArchiveBlockStreamed : 0));
            previous = next;
            compression = nextCompression;
            streamed = nextStreamed;
        }
    }
    header.compressedBlocksInfoSize = dataStart;
    header.uncompressedBlocksInfoSize = dataStart;
    output.dataStart = dataStart;
    output.directoryComplete = true;
    return kArchiveParseOk;
}
}

// Picks the layout by signature and, for the web stream form, takes the size field out of the
// block's stored size. On failure header may be partly filled, so its tables count only after
// kArchiveParseOk.
int32_t ParseArchive(FileAccessor& file, ArchiveHeader& header, ArchiveParseOutput& output)
{
    const uint64_t fileLength = file.Size();
    ArchiveByteReader in(file, 0, fileLength);
    if (!in.String(header.signature))
        return kArchiveParseReadFailure;
    const uint64_t afterSignature = in.Position();

    if (header.signature == kArchiveSignatureWeb)
    {
        // Peeks at the version and returns to it. A "KestuWeb" file of version 6 has the current
        // layout, and renaming its signature also keeps it out of the size field handling below.
        // With version 3 it stays a stream form.
        uint32_t version;
        if (!in.U32(version))
            return kArchiveParseReadFailure;
        in.Seek(afterSignature);
        if (version == kArchiveNewestVersion)
            header.signature = kArchiveSignatureFS;
    }

    int32_t result;
    if (header.signature == kArchiveSignatureFS)
        result = ReadCurrentForm(file, in, fileLength, header, output);
    else if (header.signature.empty() || header.signature[0] != 'K')
        return kArchiveParseUnsupported;
    else if (header.signature == kArchiveSignatureLegacy)
        result = ReadLegacyForm(in, header, output);
    else if (header.signature == kArchiveSignatureRaw || header.signature == kArchiveSignatureWeb)
        result = ReadStreamForm(file, in, header, output);
    else
        return kArchiveParseUnsupported;
    if (result != kArchiveParseOk)
        return result;

    // The stored stream's size field sits after the 5 property bytes.
    output.skipLzmaSizeField = false;
    // From here on the block's stored size counts only bytes the decoder sees: 1000 becomes 992.
    // The minimum of 9 leaves at least one byte after subtracting 8. Whoever reads the stored
    // bytes must leave out the same 8, as told by skipLzmaSizeField.
    if (header.signature == kArchiveSignatureWeb && !header.blocks.empty() &&
        header.blocks[0].compressedSize >= kArchiveWebSkipMinimumStoredSize)
    {
        header.blocks[0].compressedSize -= kArchiveWebSizeFieldLength;
        output.skipLzmaSizeField = true;
    }
    return kArchiveParseOk;
}

// Expects the decompressed stream from its first byte. False can simply mean that too little has
// been gathered yet, so a caller may try again with more bytes.
bool ReadStreamDirectory(FileAccessor& file, ArchiveHeader& header)
{
    ArchiveByteReader in(file, 0, file.Size());
    return ReadStreamNodes(in, header.nodes);
}
