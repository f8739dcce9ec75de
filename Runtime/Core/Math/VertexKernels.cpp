/*
 * Transforms vertex streams with four-lane SIMD, using loops whose vertex layout is fixed at
 * compile time. General streams look up a kernel in a table by kind and extra size, then call it
 * through the returned pointer; sprites go through three entry points that share one template. The
 * loops load the matrix columns once, then read and write front to back. They test for the end
 * after a vertex, so a stream must hold at least one.
 */
#include "Runtime/Core/Math/VertexKernels.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
using simd::Float4;

// The matrix stores its columns one after another, so column i starts at float 4 * i; column 3 is
// the translation.
void LoadColumns(const Matrix4x4f& m, Float4 (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] = simd::Load(m.m_Data + 4 * i);
}

// The loop ends only when the read position equals sourceEnd, so the source range must be an exact
// multiple of stride. For example, 3 vertices of stride 32 need sourceEnd = source + 96.
template <int kKind, int kExtraBytes>
void TransformVertices(const void* source, const void* sourceEnd, const void* extraSource, const Matrix4x4f& matrix, void* destination,
                       int stride, const void* tangentSource)
{
    // The matrix stays in four registers for the whole stream; the layout is
    // fixed by the template, so the loop has no test but its own.
    Float4 c[4];
    LoadColumns(matrix, c);
    const unsigned char* in = static_cast<const unsigned char*>(source);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSource);
    const unsigned char* tangent = static_cast<const unsigned char*>(tangentSource);
    unsigned char* out = static_cast<unsigned char*>(destination);
    // Start of the last vertex, where a wide store of the normal could run past the output.
    const unsigned char* last = static_cast<const unsigned char*>(sourceEnd) - stride;
    do
    {
        const float* position = reinterpret_cast<const float*>(in);
        // Whole 16-byte stores where the next field overwrites the fourth
        // lane (and the next vertex the normal's, except after the last
        // vertex): no lane shuffles, half the store operations.
        if constexpr (kKind >= 1)
        {
            // Writes bytes 0 to 15 of the vertex; the normal then replaces the surplus in 12 to
            // 15, so the position must be stored first.
            simd::Store(reinterpret_cast<float*>(out), simd::CombinePoint(c, simd::Load(position)));
            out += 12;
            const simd::Float4 normal = simd::Combine3(c, simd::Load(position + 3));
            // The normal ends at byte 24 but a full store reaches 28. Extra bytes, a tangent or
            // the next vertex's position overwrite the surplus; the last vertex of kind 1 without
            // extra bytes has none of these and needs the 12-byte store.
            if (kExtraBytes > 0 || kKind == 2 || in != last)
                simd::Store(reinterpret_cast<float*>(out), normal);
            else
                simd::Store3(out, normal);
            out += 12;
        }
        else
        {
            // The position may be the final field here, so only 12 bytes are written.
            simd::Store3(out, simd::CombinePoint(c, simd::Load(position)));
            out += 12;
        }
        if constexpr (kExtraBytes > 0)
        {
            std::memcpy(out, extra, kExtraBytes);
            out += kExtraBytes;
            // Only here: without an extra block its pointer is null and must not move.
            extra += stride;
        }
        if constexpr (kKind == 2)
        {
            const float* t = reinterpret_cast<const float*>(tangent);
            // The load brings in w as a fourth lane, but only x, y and z are rotated; w is copied
            // separately to byte 12.
            simd::Store3(out, simd::Combine3(c, simd::Load(t)));
            std::memcpy(out + 12, t + 3, sizeof(float));
            out += 16;
            tangent += stride;
        }
        in += stride;
    } while (in != sourceEnd);
}

// Entry i handles 4 * i extra bytes, and the look-up depends on this order.
template <int kKind>
constexpr VertexTransformKernel kKindKernels[kVertexExtraByteVariants] = {
    &TransformVertices<kKind, 0>,  &TransformVertices<kKind, 4>,  &TransformVertices<kKind, 8>,
    &TransformVertices<kKind, 12>, &TransformVertices<kKind, 16>, &TransformVertices<kKind, 20>,
};

constexpr const VertexTransformKernel* kKernelRows[kVertexTransformKindCount] = {kKindKernels<0>, kKindKernels<1>, kKindKernels<2>};

enum SpriteLayout
{
    kSpritePlain,
    kSpriteNormal,
    kSpriteNormalTangent,
};

// Normal and tangent depend on the matrix alone, so they are computed once before the loop and
// copied into each vertex whose layout has them.
template <SpriteLayout kLayout>
void TransformSprite(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination, uint32_t color)
{
    constexpr int kSourceStride = 20;
    Float4 c[4];
    LoadColumns(matrix, c);
    const Vector3f axisX = matrix.GetAxisX();
    const Vector3f normal = -matrix.GetAxisZ();
    const float tangent[4] = {axisX.x, axisX.y, axisX.z, -1.0f};
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(destination);
    do
    {
        // The 16-byte load stays within the 20-byte source vertex: its fourth lane is the first
        // texture coordinate, which Store3 does not write.
        simd::Store3(out, simd::CombinePoint(c, simd::Load(reinterpret_cast<const float*>(in))));
        out += 12;
        if constexpr (kLayout != kSpritePlain)
        {
            std::memcpy(out, &normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        // Colour (4 bytes) and texture coordinate (8) together make the 12 that out advances by
        // next.
        std::memcpy(out + 4, in + 12, 8);
        out += 12;
        if constexpr (kLayout == kSpriteNormalTangent)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
        in += kSourceStride;
    } while (in < static_cast<const unsigned char*>(sourceEnd));
}
} // namespace

VertexTransformKernel GetVertexTransformKernel(int kind, int extraBytes)
{
    // Null tells the caller that no specialised kernel fits, as with 24 extra bytes or a size that
    // is not a multiple of 4.
    if (kind < 0 || kind >= kVertexTransformKindCount || extraBytes < 0 || extraBytes > 20 || (extraBytes & 3) != 0)
        return nullptr;
    // Kind 1 with 8 extra bytes takes row 1, entry 2: TransformVertices<1, 8>.
    return kKernelRows[kind][extraBytes / 4];
}

// Unlike the kernel look-up this does not check kind, which must be 0 to 2. Kind 2 with 8 extra
// bytes gives 12 + 12 + 16 + 8 = 48.
int GetVertexTransformOutputSize(int kind, int extraBytes)
{
    static constexpr int kBaseSize[kVertexTransformKindCount] = {12, 24, 40};
    return kBaseSize[kind] + extraBytes;
}

void TransformSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination, uint32_t color)
{
    TransformSprite<kSpritePlain>(source, sourceEnd, matrix, destination, color);
}

void TransformSpriteVerticesWithNormal(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination, uint32_t color)
{
    TransformSprite<kSpriteNormal>(source, sourceEnd, matrix, destination, color);
}

void TransformSpriteVerticesWithNormalTangent(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination,
                                              uint32_t color)
{
    TransformSprite<kSpriteNormalTangent>(source, sourceEnd, matrix, destination, color);
}
