/*
 * Builds shader bytes from plain descriptions, in layers that can feed each other.
 * WriteSubProgramBlob lays out one sub-program, WriteProgramData joins such blobs behind an offset
 * table, and WriteShaderObject compresses each platform's data and streams it with the parsed
 * form. The first two emit 32-bit words and padded strings by hand, while the object goes through
 * StreamWriteTransfer, so its layout follows the order of the Transfer calls. A requested fault is
 * put into the packed arrays before they are streamed.
 */
#include "Tools/ShaderWriter/ShaderWriter.h"

#include <lz4.h>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"

namespace
{
// Parallel arrays: element i of the four lists describes the same platform, and its offset and
// compressed length cut its block out of the one shared blob. Blocks of 100 and 40 bytes give
// offsets 0 and 100 and a blob of 140 bytes.
struct BlobArrays
{
    ShaderVector<uint32_t> platforms, offsets, compressedLengths, decompressedLengths;
    ShaderVector<uint8_t> compressedBlob;
};

// Packs every entry normally first and applies the fault last, so a faulty result differs from a
// good one in a single respect.
BlobArrays PackPlatforms(const std::vector<ShaderPlatformData>& entries, ShaderBlobFault fault)
{
    BlobArrays arrays;
    for (const ShaderPlatformData& entry : entries)
    {
        const int bound = LZ4_compressBound(static_cast<int>(entry.programData.size()));
        std::vector<char> block(static_cast<size_t>(bound));
        // The destination has LZ4_compressBound bytes, enough even for data that does not
        // compress. The call returns the bytes written, or 0 on failure, which is stored as an
        // empty block.
        const int written = LZ4_compress_default(reinterpret_cast<const char*>(entry.programData.data()), block.data(),
                                                 static_cast<int>(entry.programData.size()), bound);
        arrays.platforms.push_back(entry.platform);
        // Taken before the block is appended: the blob's size at this point is where the block
        // starts.
        arrays.offsets.push_back(static_cast<uint32_t>(arrays.compressedBlob.size()));
        arrays.compressedLengths.push_back(static_cast<uint32_t>(written > 0 ? written : 0));
        arrays.decompressedLengths.push_back(static_cast<uint32_t>(entry.programData.size()));
        arrays.compressedBlob.insert(arrays.compressedBlob.end(), block.begin(), block.begin() + (written > 0 ? written : 0));
    }
    // The faults change element 0 or drop the last offset, so they need at least one entry.
    // Without platforms the fault is ignored.
    if (arrays.platforms.empty())
        return arrays;
    const uint32_t blobSize = static_cast<uint32_t>(arrays.compressedBlob.size());
    switch (fault)
    {
    case ShaderBlobFault::kNone:
        break;
    case ShaderBlobFault::kZeroLength:
        arrays.compressedLengths[0] = 0;
        break;
    case ShaderBlobFault::kOffsetPastBlob:
        arrays.offsets[0] = blobSize;
        break;
    case ShaderBlobFault::kRangePastBlob:
        // The first offset is 0, so a blob of 140 bytes gets a declared length of 141.
        arrays.compressedLengths[0] = blobSize - arrays.offsets[0] + 1;
        break;
    case ShaderBlobFault::kUnequalCounts:
        arrays.offsets.pop_back();
        break;
    case ShaderBlobFault::kCorruptEntry:
        // Offsets and lengths stay consistent here, so range checks alone cannot tell this entry
        // from a good one.
        for (uint32_t i = 0; i < arrays.compressedLengths[0]; ++i)
            arrays.compressedBlob[arrays.offsets[0] + i] = 0xFF;
        break;
    case ShaderBlobFault::kLengthTooLong:
        arrays.decompressedLengths[0] += 1;
        break;
    }
    return arrays;
}

// Appends the low byte first by shifting, whatever the host's byte order: 0x01020304 becomes 04 03
// 02 01.
void Word(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes the byte count, the bytes without a terminator, then zeros up to a multiple of 4: "abc"
// takes 4 + 3 + 1 = 8 bytes. The padding is measured from the start of out, so out must begin
// where the blob begins.
void Text(std::vector<uint8_t>& out, const std::string& text)
{
    Word(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}
}

std::vector<uint8_t> WriteShaderObject(const std::string& name, SerializedShader& parsedForm, const std::vector<ShaderPlatformData>& platforms,
                                       ShaderBlobFault fault, bool baked)
{
    BlobArrays arrays = PackPlatforms(platforms, fault);
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    StreamWriteTransfer transfer(kTransferNoFlags);
    transfer.GetCachedWriter().InitWrite(blocks);
    core::string objectName(name.c_str(), name.size());
    transfer.Transfer(objectName, "m_Name");
    transfer.Transfer(parsedForm, "m_ParsedForm");
    transfer.Transfer(arrays.platforms, "platforms");
    transfer.Transfer(arrays.offsets, "offsets");
    transfer.Transfer(arrays.compressedLengths, "compressedLengths");
    transfer.Transfer(arrays.decompressedLengths, "decompressedLengths");
    transfer.Transfer(arrays.compressedBlob, "compressedBlob");
    // With a count of zero no elements follow, so this one integer is the whole dependency list.
    int32_t dependencyCount = 0;
    transfer.Transfer(dependencyCount, "m_Dependencies");
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.Align();
    // Writing must be completed before the length and the blocks are taken from the block writer
    // below.
    transfer.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(blocks.GetFileLength());
    // The stream lies in separate blocks; reading it back through the cacher joins them into one
    // contiguous vector.
    MemoryCacherReadBlocks reader(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

// The order of the calls is the format. Each list is preceded by its count, so a reader can walk
// forward without a table, and each piece fills whole words, so the blob's length stays a multiple
// of 4.
std::vector<uint8_t> WriteSubProgramBlob(const SubProgramBlobSource& source)
{
    std::vector<uint8_t> out;
    Word(out, static_cast<uint32_t>(kSubProgramBlobMagic));
    Word(out, static_cast<uint32_t>(source.programType));
    for (int i = 0; i < 4; ++i)
        Word(out, 0);
    Word(out, static_cast<uint32_t>(source.keywords.size()));
    for (const std::string& keyword : source.keywords)
        Text(out, keyword);
    Text(out, source.code);
    Word(out, static_cast<uint32_t>(source.sourceMap));
    Word(out, static_cast<uint32_t>(source.channels.size()));
    for (const auto& [channelSource, target] : source.channels)
    {
        Word(out, static_cast<uint32_t>(channelSource));
        Word(out, static_cast<uint32_t>(target));
    }
    Word(out, static_cast<uint32_t>(source.constantBuffers.size()));
    for (const SubProgramBlobConstantBuffer& buffer : source.constantBuffers)
    {
        Text(out, buffer.name);
        Word(out, static_cast<uint32_t>(buffer.size));
        Word(out, static_cast<uint32_t>(buffer.parameters.size()));
        for (const SubProgramBlobParameter& p : buffer.parameters)
        {
            Text(out, p.name);
            // The order in this list is the order in the blob, and each value takes a full word,
            // isMatrix included.
            for (int32_t value : {p.type, p.rowCount, p.columnCount, p.isMatrix, p.arraySize, p.index})
                Word(out, static_cast<uint32_t>(value));
        }
    }
    Word(out, static_cast<uint32_t>(source.bindings.size()));
    for (const SubProgramBlobBinding& binding : source.bindings)
    {
        Text(out, binding.name);
        Word(out, static_cast<uint32_t>(binding.kind));
        Word(out, static_cast<uint32_t>(binding.index));
        Word(out, binding.extra);
    }
    return out;
}

std::vector<uint8_t> WriteProgramData(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> out;
    Word(out, static_cast<uint32_t>(entries.size()));
    // Offsets count from the start of the program data, so the first entry begins right after the
    // table. Two entries of 20 and 12 bytes give 4 + 16 = 20 and then 40, and 52 bytes in total.
    uint32_t offset = static_cast<uint32_t>(4 + 8 * entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        Word(out, offset);
        Word(out, static_cast<uint32_t>(entry.size()));
        offset += static_cast<uint32_t>(entry.size());
    }
    // Must run in the same order as the table loop and add no padding, or the offsets already
    // written would no longer match.
    for (const std::vector<uint8_t>& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}
