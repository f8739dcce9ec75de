/*
 * Parses one sub-program blob front to back into a SerializedSubProgram. A cursor passed by
 * reference moves through the bytes, and each read checks what is left before the end, so the
 * first short or impossible field stops the parse with false. ReadInto fixes the field order:
 * header, keywords, code, channels, parameter blocks, then bindings. No field stores its own
 * position, so the reads must stay in exactly that order. ReadSubProgramBlob owns the record while
 * it is filled and hands it out only if everything was read.
 */
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"

#include <cstring>
#include <memory>

#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"

namespace
{
// n rounded up to 4; size_t holds it for every 32-bit n.
size_t PaddedLength(uint32_t n)
{
    // Adding 3 and clearing the low two bits rounds up: 5 becomes 8, while 4 stays 4 and 0 stays
    // 0. Widening first keeps a length near 0xFFFFFFFF from wrapping to a small number.
    return (static_cast<size_t>(n) + 3u) & ~size_t(3);
}

bool ReadWord(const uint8_t*& cursor, const uint8_t* end, int32_t& out)
{
    // Comparing the distance avoids forming a pointer past the end. On failure neither the cursor
    // nor out changes.
    if (end - cursor < 4)
        return false;
    // Putting the word together byte by byte gives the same value on hosts of either byte order
    // and needs no aligned cursor.
    uint32_t bits = uint32_t(cursor[0]) | (uint32_t(cursor[1]) << 8) | (uint32_t(cursor[2]) << 16) | (uint32_t(cursor[3]) << 24);
    std::memcpy(&out, &bits, 4);
    cursor += 4;
    return true;
}

// A count of records of at least minBytes each that can still fit.
bool ReadCount(const uint8_t*& cursor, const uint8_t* end, size_t minBytes, int32_t& out)
{
    // Once the word is read the cursor stays past it, even if the count is then refused; callers
    // give up on false.
    if (!ReadWord(cursor, end, out) || out < 0)
        return false;
    // Dividing the rest instead of multiplying the count cannot overflow. With 40 bytes left and
    // 16 per record, 2 passes and 3 fails, so a damaged count is refused before any loop starts.
    return static_cast<size_t>(out) <= static_cast<size_t>(end - cursor) / minBytes;
}

bool ReadParameters(const uint8_t*& cursor, const uint8_t* end, int32_t count, ShaderVector<VectorParameter>& vectors,
                    ShaderVector<MatrixParameter>& matrices)
{
    // Each record is a padded name and six words, hence the minimum of 28 bytes the caller gives
    // to ReadCount: 4 for the name's length and 24 for the words. Matrices and vectors share one
    // list in the blob and are told apart only by the isMatrix word.
    for (int32_t i = 0; i < count; ++i)
    {
        core::string name;
        int32_t values[6];
        if (!ReadBlobString(cursor, end, name))
            return false;
        for (int32_t& value : values)
        {
            if (!ReadWord(cursor, end, value))
                return false;
        }
        // The words are unpacked in stored order. A matrix keeps only the row count and a vector
        // only the column count, each narrowed to 8 bits.
        const int32_t type = values[0], rows = values[1], columns = values[2], isMatrix = values[3], arraySize = values[4], index = values[5];
        if (isMatrix != 0)
        {
            MatrixParameter& matrix = matrices.emplace_back();
            matrix.m_Name = name;
            matrix.m_Index = index;
            matrix.m_ArraySize = arraySize;
            matrix.m_Type = type;
            matrix.m_RowCount = static_cast<int8_t>(rows);
        }
        else
        {
            VectorParameter& vector = vectors.emplace_back();
            vector.m_Name = name;
            vector.m_Index = index;
            vector.m_ArraySize = arraySize;
            vector.m_Type = type;
            vector.m_Dim = static_cast<int8_t>(columns);
        }
    }
    return true;
}

bool ReadBindings(const uint8_t*& cursor, const uint8_t* end, SerializedSubProgram& program)
{
    int32_t count = 0;
    // The smallest record is an empty name's length word plus three words, 16 bytes.
    if (!ReadCount(cursor, end, 16, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        core::string name;
        int32_t kind = 0, index = 0, extraBits = 0;
        if (!ReadBlobString(cursor, end, name) || !ReadWord(cursor, end, kind) || !ReadWord(cursor, end, index) ||
            !ReadWord(cursor, end, extraBits))
            return false;
        const uint32_t extra = static_cast<uint32_t>(extraBits);
        switch (kind)
        {
        case kBlobBindingTexture:
        {
            TextureParameter& texture = program.m_TextureParams.emplace_back();
            texture.m_Name = name;
            texture.m_Index = index;
            // The low byte of extra is the dimension and the upper 24 bits are the sampler index:
            // 0x00000302 gives sampler 3, dimension 2. Upper bits all set mean no sampler, so
            // 0xFFFFFF02 gives -1, still with dimension 2.
            texture.m_SamplerIndex = extra >= 0xFFFFFF00u ? -1 : static_cast<int32_t>(extra >> 8);
            texture.m_Dim = static_cast<int32_t>(extra & 0xFFu);
            break;
        }
        case kBlobBindingConstantBuffer:
        {
            BufferBinding& binding = program.m_ConstantBufferBindings.emplace_back();
            binding.m_Name = name;
            binding.m_Index = index;
            break;
        }
        case kBlobBindingBuffer:
        {
            BufferBinding& binding = program.m_BufferParams.emplace_back();
            binding.m_Name = name;
            binding.m_NameIndex = -1;
            binding.m_Index = index;
            break;
        }
        case kBlobBindingUAV:
        {
            UAVParameter& uav = program.m_UAVParams.emplace_back();
            uav.m_Name = name;
            uav.m_Index = index;
            uav.m_OriginalIndex = extraBits;
            break;
        }
        case kBlobBindingSampler:
            // Here the extra word is the sampler value and index its bind point; the record's name
            // is read but not kept.
            program.m_Samplers.push_back({extra, index});
            break;
        // An unknown kind is skipped without failing. Its whole record has already been read, so
        // the cursor stands at the next one.
        default:
            break;
        }
    }
    return true;
}

bool ReadInto(const uint8_t* cursor, const uint8_t* end, SerializedSubProgram& program)
{
    int32_t magic = 0, type = 0, reserved = 0;
    if (!ReadWord(cursor, end, magic) || magic != kSubProgramBlobMagic || !ReadWord(cursor, end, type))
        return false;
    program.m_GpuProgramType = type;
    // These four words are read only to step over them; their values are not kept.
    for (int i = 0; i < 4; ++i)
    {
        if (!ReadWord(cursor, end, reserved))
            return false;
    }

    int32_t keywordCount = 0;
    if (!ReadCount(cursor, end, 4, keywordCount))
        return false;
    program.m_KeywordSet.Reset();
    for (int32_t i = 0; i < keywordCount; ++i)
    {
        core::string keyword;
        if (!ReadBlobString(cursor, end, keyword))
            return false;
        program.m_KeywordSet.Enable(ShaderKeywordMap::Create(keyword.c_str()));
    }

    int32_t codeLength = 0;
    if (!ReadWord(cursor, end, codeLength) || codeLength < 0)
        return false;
    const size_t padded = PaddedLength(static_cast<uint32_t>(codeLength));
    // Only the code itself must fit, not its padding.
    if (static_cast<size_t>(codeLength) > static_cast<size_t>(end - cursor))
        return false;
    program.m_Code.assign(cursor, cursor + codeLength);
    // The step is clamped so the cursor never passes the end: 5 bytes of code with 6 left move it
    // by 6, not 8. Later checks rely on end - cursor not being negative.
    cursor += padded <= static_cast<size_t>(end - cursor) ? padded : static_cast<size_t>(end - cursor);

    int32_t sourceMap = 0, channelCount = 0;
    if (!ReadWord(cursor, end, sourceMap) || !ReadCount(cursor, end, 8, channelCount))
        return false;
    for (int32_t i = 0; i < channelCount; ++i)
    {
        int32_t source = 0, target = 0;
        if (!ReadWord(cursor, end, source) || !ReadWord(cursor, end, target))
            return false;
        program.m_Channels.Bind(source, target);
    }
    // Bind has already raised a bit for each channel's source, so the stored map is merged in
    // rather than assigned, which would drop those bits.
    program.m_Channels.m_SourceMap |= sourceMap;

    int32_t bufferCount = 0;
    // A block takes at least 12 bytes: name length, size and parameter count.
    if (!ReadCount(cursor, end, 12, bufferCount))
        return false;
    for (int32_t j = 0; j < bufferCount; ++j)
    {
        core::string name;
        int32_t size = 0, parameterCount = 0;
        if (!ReadBlobString(cursor, end, name) || !ReadWord(cursor, end, size) || !ReadCount(cursor, end, 28, parameterCount))
            return false;
        // Block 0 lists the parameters outside every constant buffer.
        if (j >= 1)
        {
            ConstantBuffer& buffer = program.m_ConstantBuffers.emplace_back();
            buffer.m_Name = name;
            buffer.m_Size = size;
        }
        // Block 0 finds no constant buffers and fills the program's own lists; each later block
        // fills the buffer just added. This relies on the program starting without constant
        // buffers. The references are taken after emplace_back, which may move the elements.
        ShaderVector<VectorParameter>& vectors =
            program.m_ConstantBuffers.empty() ? program.m_VectorParams : program.m_ConstantBuffers.back().m_VectorParams;
        ShaderVector<MatrixParameter>& matrices =
            program.m_ConstantBuffers.empty() ? program.m_MatrixParams : program.m_ConstantBuffers.back().m_MatrixParams;
        if (!ReadParameters(cursor, end, parameterCount, vectors, matrices))
            return false;
    }
    return ReadBindings(cursor, end, program);
}
}

int32_t GetBlobGpuProgramType(const uint8_t* begin, const uint8_t* end)
{
    int32_t magic = 0, type = 0;
    // The parameter begin is a copy, so reading through it leaves the caller's pointer alone.
    if (begin == nullptr || end - begin < 8 || !ReadWord(begin, end, magic) || magic != kSubProgramBlobMagic || !ReadWord(begin, end, type))
        return 0;
    return type;
}

bool ReadBlobString(const uint8_t*& cursor, const uint8_t* end, core::string& out)
{
    // Reading through a copy lets every failure leave the caller's cursor in place. Unlike the
    // code block, a string must have its padding present: length 5 takes 4 + 8 = 12 bytes.
    const uint8_t* position = cursor;
    int32_t length = 0;
    if (!ReadWord(position, end, length) || length < 0)
        return false;
    const size_t padded = PaddedLength(static_cast<uint32_t>(length));
    if (padded > static_cast<size_t>(end - position))
        return false;
    out.assign(reinterpret_cast<const char*>(position), static_cast<size_t>(length));
    cursor = position + padded;
    return true;
}

SerializedSubProgram* ReadSubProgramBlob(const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return nullptr;
    // The owner deletes the half-filled record on the failure return; release passes it to the
    // caller only after a full read.
    std::unique_ptr<SerializedSubProgram> program(new SerializedSubProgram());
    if (!ReadInto(begin, end, *program))
        return nullptr;
    return program.release();
}
