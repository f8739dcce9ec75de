/*
 * Builds a whole archive as one string in memory and can then write that string to disk. The block
 * forms join the files' bytes in the order added, cut that stream into separately compressed
 * blocks and write tables that locate both files and blocks, while the stream forms put the
 * directory and the data into one run of bytes. Fields whose values depend on what follows are
 * first written as zero and patched once the layout is known. An empty string is how a failure
 * travels from the compressors up to Build and WriteFile.
 */
#include "Tools/ArchiveWriter/ArchiveWriter.h"

#include <fstream>

#include "Tools/ArchiveWriter/BigEndianBytes.h"
#include "Tools/ArchiveWriter/ReferenceCompressors.h"

namespace
{
// Fills the hash field at its full length so that the fields after it fall where the layout has
// them. It does not depend on the archive's data.
const std::string kContentHash(kArchiveContentHashSize, '\x5A');

std::string DataStreamOf(const std::vector<std::string>& pieces)
{
    std::string stream;
    for (const std::string& piece : pieces)
        stream += piece;
    return stream;
}
}

std::string CompressArchiveBytes(const std::string& bytes, int kind)
{
    switch (kind)
    {
        case kCompressionNone:
            return bytes;
        case kCompressionLzma:
            return CompressLzma(bytes.data(), bytes.size());
        case kCompressionLz4:
            return CompressLz4(bytes.data(), bytes.size());
        case kCompressionLz4HC:
            return CompressLz4(bytes.data(), bytes.size(), true);
        default:
            // An unknown kind gives the same empty text as a failed compressor, so CutBlocks and
            // BuildCurrent give up on it in the same way.
            return std::string();
    }
}

uint32_t ArchiveWriter::DefaultNodeFlags(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "v1.2/level0" gives the name "level0", no extension, and so the serialized file flag.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets" ? static_cast<uint32_t>(kArchiveNodeSerializedFile) : 0u;
}

void ArchiveWriter::AddFile(const std::string& path, const std::string& bytes, uint32_t flags)
{
    files.push_back(File{path, bytes, flags});
}

// Cuts the stream into pieces of blockSize, the last one shorter where it does not divide evenly:
// 300000 bytes at 131072 give blocks of 131072, 131072 and 37856. An empty stream gives no blocks
// and still succeeds. On false, blocks may already hold the pieces cut before the failure.
bool ArchiveWriter::CutBlocks(const std::string& stream, std::vector<Block>& blocks) const
{
    // A size of 0 means one block for the whole stream. If the stream is empty too, the step is 0,
    // but the loop below does not run then.
    const size_t blockSize = settings.blockSize == 0 ? stream.size() : settings.blockSize;
    for (size_t start = 0; start < stream.size(); start += blockSize)
    {
        const std::string piece = stream.substr(start, blockSize);
        Block block{static_cast<uint32_t>(piece.size()), CompressArchiveBytes(piece, settings.blockCompression),
                    static_cast<uint16_t>(settings.blockCompression & kArchiveBlockCompressionMask)};
        // A piece in this loop has at least one byte, so an empty result can only mean that
        // compression failed.
        if (block.stored.empty())
            return false;
        // A streamed block keeps its compressed form even when that is larger than the piece.
        // Otherwise a block that did not shrink, equal size included, is replaced by the plain
        // bytes, and its flags change with it because a reader picks the decompressor for each
        // block from them.
        if (settings.streamedBlocks)
            block.flags |= kArchiveBlockStreamed;
        else if (settings.storeIncompressibleBlocks && settings.blockCompression != kCompressionNone && block.stored.size() >= piece.size())
            block = Block{static_cast<uint32_t>(piece.size()), piece, kCompressionNone};
        blocks.push_back(std::move(block));
    }
    return true;
}

std::string ArchiveWriter::Build() const
{
    switch (settings.form)
    {
        case ArchiveWriterForm::Current:
            return BuildCurrent();
        case ArchiveWriterForm::WebStream:
        case ArchiveWriterForm::RawStream:
            return BuildStream();
        case ArchiveWriterForm::Legacy:
            return BuildLegacy();
    }
    // Reached only with a value outside the enum, which then counts as a failed build.
    return std::string();
}

bool ArchiveWriter::WriteFile(const std::string& path) const
{
    const std::string bytes = Build();
    // Checked before the file is opened, since opening truncates: a failed build leaves an
    // existing file as it was.
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Lays out the header, the blocks-info section and the blocks. The section is built and compressed
// before the header is written, because the header holds both of its sizes.
std::string ArchiveWriter::BuildCurrent() const
{
    std::vector<std::string> pieces;
    BigEndianBytes directory;
    uint64_t offset = 0;
    directory.U32(static_cast<uint32_t>(files.size()));
    for (const File& file : files)
    {
        // Offsets count in the joined uncompressed stream, not in the stored blocks: files of 100
        // and 50 bytes get offsets 0 and 100, however the blocks are cut.
        directory.U64(offset).U64(file.bytes.size()).U32(file.flags).String(file.path);
        offset += file.bytes.size();
        pieces.push_back(file.bytes);
    }
    std::vector<Block> blocks;
    if (!CutBlocks(DataStreamOf(pieces), blocks))
        return std::string();

    BigEndianBytes section;
    section.Raw(kContentHash).U32(static_cast<uint32_t>(blocks.size()));
    for (const Block& block : blocks)
        section.U32(block.uncompressedSize).U32(static_cast<uint32_t>(block.stored.size())).U16(block.flags);
    if (settings.directoryWithBlocksInfo)
        section.Raw(directory.bytes);
    const std::string storedSection = CompressArchiveBytes(section.bytes, settings.blocksInfoCompression);
    // The section holds at least its block count, so an empty result is a failure and not an empty
    // section.
    if (storedSection.empty())
        return std::string();

    // "KestuWeb" read as the current form counts its signature as "KestuFS":
    // only the web header length leaves room for the longer signature.
    const bool webLength = settings.webHeaderLength || settings.signature != kArchiveSignatureFS;
    uint32_t flags = static_cast<uint32_t>(settings.blocksInfoCompression) & kArchiveBlocksInfoCompressionMask;
    if (settings.directoryWithBlocksInfo)
        flags |= kArchiveDirectoryWithBlocksInfo;
    if (settings.blocksInfoAtEnd)
        flags |= kArchiveBlocksInfoAtEnd;
    if (webLength)
        flags |= kArchiveWebHeaderLength;
    const uint64_t versionsLength = settings.minimumPlayerVersion.size() + settings.engineVersion.size();
    const uint64_t headerLength = webLength ? kArchiveWebHeaderFixedLength + versionsLength
                                            : std::string(kArchiveSignatureFS).size() + versionsLength + kArchiveHeaderFixedLength;

    BigEndianBytes out;
    out.String(settings.signature).U32(settings.version).String(settings.minimumPlayerVersion).String(settings.engineVersion);
    const size_t fileSizePosition = out.Size();
    out.U64(0).U32(static_cast<uint32_t>(storedSection.size())).U32(static_cast<uint32_t>(section.Size())).U32(flags);
    // The fields written so far take the signature, both versions and 27 more bytes: three closing
    // zeros, the 4-byte version and 20 bytes of sizes and flags. If they overrun the computed
    // length, the settings cannot be laid out, and the unsigned subtraction below would wrap to a
    // huge count.
    if (out.Size() > headerLength)
        return std::string();
    out.Zeros(headerLength - out.Size());
    if (!settings.blocksInfoAtEnd)
        out.Raw(storedSection);
    // The block table holds sizes but no positions, so a reader finds a block by adding up the
    // stored sizes before it. The order here must match the table.
    for (const Block& block : blocks)
        out.Raw(block.stored);
    if (settings.blocksInfoAtEnd)
        out.Raw(storedSection);
    // PatchU32 covers four bytes, so this 8-byte size is patched here, highest byte first: a total
    // of 300 (0x12C) puts 0x01 and 0x2C in the last two bytes and zero in the others.
    const uint64_t total = out.Size();
    for (int i = 0; i < 8; ++i)
        out.bytes[fileSizePosition + i] = static_cast<char>(total >> (8 * (7 - i)));
    return out.bytes;
}

// Writes the directory and the files' bytes as one stream behind a header. The signature follows
// from the form, not from settings.signature, and the files' flags are not stored.
std::string ArchiveWriter::BuildStream() const
{
    const bool web = settings.form == ArchiveWriterForm::WebStream;
    // Node offsets count from the start of the data stream, which begins
    // with the directory itself.
    uint64_t directoryLength = 4;
    // An entry takes its path, a zero byte and two 4-byte numbers. Files "a" and "bc" need 4 + 10
    // + 11 = 25 bytes, so the data of "a" starts at 25. A change to the entry written below must
    // be made here too, or the offsets will be wrong.
    for (const File& file : files)
        directoryLength += file.path.size() + 1 + 8;
    BigEndianBytes stream;
    stream.U32(static_cast<uint32_t>(files.size()));
    uint64_t offset = directoryLength;
    for (const File& file : files)
    {
        stream.String(file.path).U32(static_cast<uint32_t>(offset)).U32(static_cast<uint32_t>(file.bytes.size()));
        offset += file.bytes.size();
    }
    for (const File& file : files)
        stream.Raw(file.bytes);

    std::string stored = stream.bytes;
    if (web)
    {
        const std::string compressed = CompressLzma(stream.bytes.data(), stream.Size(), true);
        if (compressed.empty())
            return std::string();
        // Property bytes, the 8-byte size field the reader skips, the data.
        BigEndianBytes sizeField;
        sizeField.U64(stream.Size());
        stored = compressed.substr(0, kArchiveWebSizeFieldOffset) + sizeField.bytes + compressed.substr(kArchiveWebSizeFieldOffset);
    }

    const uint32_t version = settings.version;
    BigEndianBytes header;
    header.String(web ? kArchiveSignatureWeb : kArchiveSignatureRaw).U32(version);
    header.String(settings.minimumPlayerVersion).String(settings.engineVersion);
    if (version >= kArchiveStreamHashVersion)
        header.Raw(kContentHash).U32(0x12345678);
    header.U32(0);
    const size_t headerSizePosition = header.Size();
    // The first zero is the header size, patched below. The last two numbers are the stored and
    // uncompressed sizes of the whole stream, which are equal in the raw form.
    header.U32(0).U32(1).U32(1).U32(static_cast<uint32_t>(stored.size())).U32(static_cast<uint32_t>(stream.Size()));
    // Zero can stand for "no such field", because the signature always comes before it.
    size_t fileSizePosition = 0;
    if (version >= kArchiveStreamFileSizeVersion)
    {
        fileSizePosition = header.Size();
        header.U32(0);
    }
    if (version >= kArchiveStreamReservedVersion)
        header.U32(0);
    // Measured after the last header field, since both patches depend on it: a header of 60 bytes
    // with 100 stored bytes gives a file size of 160.
    const uint32_t headerSize = static_cast<uint32_t>(header.Size());
    header.PatchU32(headerSizePosition, headerSize);
    if (fileSizePosition != 0)
        header.PatchU32(fileSizePosition, static_cast<uint32_t>(headerSize + stored.size()));
    return header.bytes + stored;
}

std::string ArchiveWriter::BuildLegacy() const
{
    std::vector<std::string> pieces;
    for (const File& file : files)
        pieces.push_back(file.bytes);
    std::vector<Block> blocks;
    if (!CutBlocks(DataStreamOf(pieces), blocks))
        return std::string();

    BigEndianBytes out;
    out.String(kArchiveSignatureLegacy);
    // The position just after this 8-byte field, where the rest of the header begins.
    const uint64_t headerOffset = out.Size() + 8;
    out.U64(headerOffset);
    out.U32(settings.version).String(settings.minimumPlayerVersion).String(settings.engineVersion).Raw(kContentHash);
    // Counts from headerOffset, not from the start of the archive. The 12 covers the three 4-byte
    // fields written next, the last of which is this offset.
    const uint64_t tablesOffset = out.Size() + 12 - headerOffset;
    out.U32(0).U32(0).U32(static_cast<uint32_t>(tablesOffset));

    BigEndianBytes tables;
    // The leading zero keeps room for the data start, which is known once the tables are complete.
    tables.U32(0).U32(static_cast<uint32_t>(files.size()));
    uint64_t offset = 0;
    for (const File& file : files)
    {
        tables.U64(offset).U64(file.bytes.size()).U32(file.flags).String(file.path);
        offset += file.bytes.size();
    }
    tables.U32(static_cast<uint32_t>(blocks.size()));
    // Two lists follow, each with one closing row beyond the block count, so that a block's size
    // is the difference between two neighbouring offsets: uncompressed blocks of 100 and 50 bytes
    // give 0, 100, 150. With no blocks, the closing rows are left out as well.
    if (!blocks.empty())
    {
        uint64_t uncompressed = 0;
        for (const Block& block : blocks)
        {
            tables.U64(uncompressed);
            uncompressed += block.uncompressedSize;
        }
        tables.U64(uncompressed);
        uint64_t storedOffset = 0;
        for (const Block& block : blocks)
        {
            tables.U64(storedOffset).U32(block.flags & kArchiveBlockCompressionMask).U32((block.flags & kArchiveBlockStreamed) != 0 ? 1 : 0);
            storedOffset += block.stored.size();
        }
        tables.U64(storedOffset).U32(0).U32(0);
    }
    // Counts from the start of the archive. The patched field is already part of the tables' size,
    // so filling it in moves nothing.
    const uint32_t dataStart = static_cast<uint32_t>(out.Size() + tables.Size());
    tables.PatchU32(0, dataStart);
    out.Raw(tables.bytes);
    for (const Block& block : blocks)
        out.Raw(block.stored);
    return out.bytes;
}
