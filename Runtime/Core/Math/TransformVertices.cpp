/*
 * Transforms interleaved vertices by a matrix into a packed output stream, picking the loop from
 * the input layout and the flags. TransformVertices tries the sprite kernels, then the kernel
 * table, and otherwise calls TransformVerticesGeneric, which prepares a GenericSetup once and runs
 * one of four loop variants. The generic loop writes position, normal, colour, zero block, extra
 * bytes and tangent in that order, and absent parts take no space. GetTransformedVertexSize adds
 * up the same parts, so the two must change together. Two arguments are packed: flags has switches
 * in its low half and the colour in its high half, extraLayout the extra stride low and the byte
 * count high.
 */
#include "Runtime/Core/Math/TransformVertices.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/VertexKernels.h"

namespace
{
// A 12-byte position plus the 8 extra bytes below.
constexpr int32_t kSpriteVertexStride = 20;
constexpr uint32_t kSpriteExtraBytes = 8;
constexpr uint32_t kMaxSpecialisedExtraBytes = 23; // up to 5 whole words

// What every loop of the generic kernel shares, prepared once per call.
struct GenericSetup
{
    float position[16]; // M, its x and y columns negated for mirroring
    float normal[9];    // upper 3 x 3, column-major; the inverse transpose when asked
    float basis[9];     // upper 3 x 3 of M as given, for tangents
    float defaultNormal[3];
    float defaultTangent[4];
    uint32_t color;
    // Whole 4-byte words copied per vertex; 0 when there is no extra block.
    uint32_t extraWords;
    uint32_t extraStride;
    uint32_t flags;
};

// Drops the fourth row, going from a column stride of 4 to one of 3: m_Data[4] lands in out[3].
void CopyUpper3x3(const Matrix4x4f& m, float (&out)[9])
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 3 + row] = m.m_Data[column * 4 + row];
}

GenericSetup PrepareGeneric(const Matrix4x4f& matrix, const void* extraData, uint64_t extraLayout, uint64_t flags)
{
    GenericSetup setup;
    setup.flags = static_cast<uint32_t>(flags);
    setup.color = static_cast<uint32_t>(flags >> 32);
    // Division drops a partial word, so 10 bytes give 2 words. A null extraData gives 0, which
    // keeps the loop from ever reading through it.
    setup.extraWords = extraData != nullptr ? static_cast<uint32_t>(extraLayout >> 32) / 4 : 0;
    setup.extraStride = static_cast<uint32_t>(extraLayout);

    std::memcpy(setup.position, matrix.m_Data, sizeof(setup.position));
    // Negating a column equals negating that input coordinate: with x mirrored, x = 2 contributes
    // -2 times the x column. The translation column is left alone.
    for (int row = 0; row < 4; ++row)
    {
        if ((setup.flags & kTransformMirrorX) != 0)
            setup.position[row] = -setup.position[row];
        if ((setup.flags & kTransformMirrorY) != 0)
            setup.position[4 + row] = -setup.position[4 + row];
    }

    // Copied from the matrix as given, so mirroring changes positions but not the normals or
    // tangents of the generic loop.
    CopyUpper3x3(matrix, setup.basis);
    std::memcpy(setup.normal, setup.basis, sizeof(setup.normal));
    if ((setup.flags & kTransformInverseTransposeNormals) != 0)
    {
        // The general inverse of the 3 x 3 placed in an identity 4 x 4; a
        // singular matrix keeps the plain 3 x 3.
        Matrix4x4f upper;
        // The loop below fills only the upper 3 x 3, so the identity supplies the last row and
        // column the 4 x 4 inverse needs.
        upper.SetIdentity();
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                upper.m_Data[column * 4 + row] = setup.basis[column * 3 + row];
        Matrix4x4f inverse;
        if (Matrix4x4f::InvertFull(upper, inverse))
        {
            // Row and column are swapped in the read, which does the transpose. A scale of 2 along
            // x gives normals a factor of 0.5 there, keeping them perpendicular to the stretched
            // surface.
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 3; ++row)
                    setup.normal[column * 3 + row] = inverse.m_Data[row * 4 + column];
        }
    }

    // The default normal is (0, 0, 1) or (0, 0, -1) through the normal matrix. The default tangent
    // is (1, 0, 0) through the basis; the sign reaches only its w.
    const float sign = (setup.flags & kTransformNegativeDefaults) != 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        setup.defaultNormal[i] = sign * setup.normal[6 + i];
        setup.defaultTangent[i] = setup.basis[i];
    }
    setup.defaultTangent[3] = sign;
    return setup;
}

// Column sums in the order of the matrix products: c0 * x + c1 * y + c2 * z.
inline void Multiply3(const float* m, int columnStride, const float* v, float* out)
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * v[0] + m[columnStride + row] * v[1] + m[2 * columnStride + row] * v[2];
}

// The template flags say which vectors the source holds, so those choices cost no branch per
// vertex. A source vector wins over the default flag for the same part. Transformed vectors are
// written without being renormalised.
template <bool kSourceNormal, bool kSourceTangent>
void TransformGenericLoop(unsigned char* out, const unsigned char* in, const unsigned char* extra, int32_t count, int32_t normalOffset,
                          int32_t tangentOffset, int32_t stride, const GenericSetup& setup)
{
    const bool writeNormal = kSourceNormal || (setup.flags & kTransformDefaultNormal) != 0;
    const bool writeTangent = kSourceTangent || (setup.flags & kTransformDefaultTangent) != 0;
    const bool writeColor = (setup.flags & kTransformConstantColor) != 0;
    const bool writeZeros = (setup.flags & kTransformZeroBlock) != 0;
    const size_t extraBytes = static_cast<size_t>(setup.extraWords) * 4;
    for (int32_t i = 0; i < count; ++i)
    {
        // memcpy in and out lets the streams have any alignment, which packed vertices with odd
        // strides may need.
        float p[3];
        std::memcpy(p, in, sizeof(p));
        float result[4];
        for (int row = 0; row < 3; ++row)
            result[row] = setup.position[row] * p[0] + setup.position[4 + row] * p[1] + setup.position[8 + row] * p[2] + setup.position[12 + row];
        std::memcpy(out, result, 12);
        out += 12;
        if (writeNormal)
        {
            if constexpr (kSourceNormal)
            {
                float n[3];
                std::memcpy(n, in + normalOffset, sizeof(n));
                Multiply3(setup.normal, 3, n, result);
                std::memcpy(out, result, 12);
            }
            else
            {
                std::memcpy(out, setup.defaultNormal, 12);
            }
            out += 12;
        }
        if (writeColor)
        {
            std::memcpy(out, &setup.color, 4);
            out += 4;
        }
        if (writeZeros)
        {
            std::memset(out, 0, 8);
            out += 8;
        }
        // The extra block has its own pointer and stride, and advances only when something is
        // copied from it.
        if (extraBytes != 0)
        {
            std::memcpy(out, extra, extraBytes);
            out += extraBytes;
            extra += setup.extraStride;
        }
        if (writeTangent)
        {
            if constexpr (kSourceTangent)
            {
                float t[4];
                std::memcpy(t, in + tangentOffset, sizeof(t));
                Multiply3(setup.basis, 3, t, result);
                // The tangent's w passes through untouched; only xyz is multiplied by the matrix.
                result[3] = t[3];
                std::memcpy(out, result, 16);
            }
            else
            {
                std::memcpy(out, setup.defaultTangent, 16);
            }
            out += 16;
        }
        in += stride;
    }
}

// Accepts only the layout of the sprite kernels. Extra sizes 8 to 11 all round down to two words.
// A default tangent without a default normal is refused because the dispatch has no kernel for a
// tangent alone.
bool TakesSpriteKernel(int32_t normalOffset, int32_t tangentOffset, int32_t stride, const void* extraData, uint64_t extraLayout, uint32_t flags)
{
    const uint32_t extraBytes = static_cast<uint32_t>(extraLayout >> 32);
    const uint32_t extraStride = static_cast<uint32_t>(extraLayout);
    return (flags & kTransformNegativeDefaults) != 0 && normalOffset < 0 && tangentOffset < 0 && stride == kSpriteVertexStride &&
           extraBytes >= kSpriteExtraBytes && extraBytes < kSpriteExtraBytes + 4 && (flags & kTransformConstantColor) != 0 &&
           !((flags & kTransformDefaultTangent) != 0 && (flags & kTransformDefaultNormal) == 0) &&
           (extraData == nullptr || extraStride == static_cast<uint32_t>(stride));
}
} // namespace

void TransformVerticesGeneric(void* destination, const Matrix4x4f& matrix, int32_t count, const void* source, int32_t normalOffset,
                              int32_t tangentOffset, int32_t stride, const void* extraData, uint64_t extraLayout, uint64_t flags)
{
    if (count <= 0)
        return;
    const GenericSetup setup = PrepareGeneric(matrix, extraData, extraLayout, flags);
    unsigned char* out = static_cast<unsigned char*>(destination);
    const unsigned char* in = static_cast<const unsigned char*>(source);
    const unsigned char* extra = static_cast<const unsigned char*>(extraData);
    // A negative offset means the source lacks that vector; 0 counts as present.
    const bool normal = normalOffset >= 0;
    const bool tangent = tangentOffset >= 0;
    if (normal && tangent)
        TransformGenericLoop<true, true>(out, in, extra, count, normalOffset, tangentOffset, stride, setup);
    else if (normal)
        TransformGenericLoop<true, false>(out, in, extra, count, normalOffset, tangentOffset, stride, setup);
    else if (tangent)
        TransformGenericLoop<false, true>(out, in, extra, count, normalOffset, tangentOffset, stride, setup);
    else
        TransformGenericLoop<false, false>(out, in, extra, count, normalOffset, tangentOffset, stride, setup);
}

void TransformVertices(void* destination, const Matrix4x4f& matrix, int32_t count, const void* source, int32_t normalOffset, int32_t tangentOffset,
                       int32_t stride, const void* extraData, uint64_t extraLayout, uint64_t flags)
{
    if (count <= 0)
        return;
    const uint32_t flagBits = static_cast<uint32_t>(flags);
    const unsigned char* in = static_cast<const unsigned char*>(source);
    // Widened before multiplying: 200 million vertices of 20 bytes make 4000000000, past the
    // int32_t range.
    const unsigned char* end = in + static_cast<size_t>(count) * static_cast<size_t>(stride);

    if (TakesSpriteKernel(normalOffset, tangentOffset, stride, extraData, extraLayout, flagBits))
    {
        // The sprite kernels take every vector from the mirrored matrix.
        Matrix4x4f mirrored = matrix;
        // Mirrors a copy, since the sprite kernels take a matrix and a colour but no flags.
        for (int row = 0; row < 4; ++row)
        {
            if ((flagBits & kTransformMirrorX) != 0)
                mirrored.m_Data[row] = -mirrored.m_Data[row];
            if ((flagBits & kTransformMirrorY) != 0)
                mirrored.m_Data[4 + row] = -mirrored.m_Data[4 + row];
        }
        const uint32_t color = static_cast<uint32_t>(flags >> 32);
        // The tangent flag is tested first because its kernel covers the normal too; testing the
        // normal first would lose the tangent.
        if ((flagBits & kTransformDefaultTangent) != 0)
            TransformSpriteVerticesWithNormalTangent(in, end, mirrored, destination, color);
        else if ((flagBits & kTransformDefaultNormal) != 0)
            TransformSpriteVerticesWithNormal(in, end, mirrored, destination, color);
        else
            TransformSpriteVertices(in, end, mirrored, destination, color);
        return;
    }

    const uint32_t extraBytes = static_cast<uint32_t>(extraLayout >> 32);
    const bool normal = normalOffset >= 0;
    const bool tangent = tangentOffset >= 0;
    // The table kernels read the normal right after the position and advance
    // the extra block with the vertex stride.
    const bool specialised = flagBits == 0 && extraBytes <= kMaxSpecialisedExtraBytes && stride > 0 &&
                             (extraData == nullptr || static_cast<uint32_t>(extraLayout) == static_cast<uint32_t>(stride)) &&
                             (!normal || normalOffset == 12) && (normal || !tangent);
    // Zero flags rule out mirroring, defaults, colour and inverse-transpose normals, none of which
    // is passed to the table kernels. They walk from in to end, so a stride of 0 would leave an
    // empty range; the generic loop counts vertices instead.
    if (specialised)
    {
        const int kind = tangent ? kVertexTransformPositionNormalTangent : normal ? kVertexTransformPositionNormal : kVertexTransformPosition;
        // Rounded down to whole words like the generic path: 23 bytes copy 20, and a null block
        // copies none.
        const int copiedBytes = extraData != nullptr ? static_cast<int>(extraBytes / 4 * 4) : 0;
        GetVertexTransformKernel(kind, copiedBytes)(in, end, extraData, matrix, destination, stride, tangent ? in + tangentOffset : nullptr);
        return;
    }
    TransformVerticesGeneric(destination, matrix, count, source, normalOffset, tangentOffset, stride, extraData, extraLayout, flags);
}

// The has arguments must match the transform call: offsets of 0 or more, and a non-null extraData.
// Position, normal, colour, 10 extra bytes and tangent give 12 + 12 + 4 + 8 + 16 = 52.
uint32_t GetTransformedVertexSize(bool hasNormal, bool hasTangent, bool hasExtraData, uint32_t extraBytes, uint32_t flags)
{
    uint32_t size = 12;
    if (hasNormal || (flags & kTransformDefaultNormal) != 0)
        size += 12;
    if ((flags & kTransformConstantColor) != 0)
        size += 4;
    if ((flags & kTransformZeroBlock) != 0)
        size += 8;
    if (hasExtraData)
        size += extraBytes / 4 * 4;
    if (hasTangent || (flags & kTransformDefaultTangent) != 0)
        size += 16;
    return size;
}
