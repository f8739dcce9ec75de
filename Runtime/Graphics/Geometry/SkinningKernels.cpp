/*
 * Skins vertices in plain C++ and chooses between that form and the four-lane one. Templates over
 * bone count and layout produce nine portable kernels, kept in a table indexed by bone slot and
 * layout. The named entry points go through a second table, filled once on first use with the
 * vector kernels if the processor has them and the portable ones otherwise. GetSkinningKernel
 * bypasses that choice and hands out the form the caller asks for.
 */
#include "Runtime/Graphics/Geometry/SkinningKernels.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Geometry/SkinningKernelsDetail.h"

namespace
{
using skinning_detail::InfluenceStride;
using skinning_detail::kVertexStride;

// The blended matrix of one vertex.
template <int Bones>
void BlendPortable(const Matrix4x4f* palette, const uint8_t* record, float out[16])
{
    const skinning_detail::Influence<Bones> influence = skinning_detail::ReadInfluence<Bones>(record);
    // A lone bone has weight 1, so its matrix is copied without any arithmetic.
    if constexpr (Bones == 1)
        std::memcpy(out, palette[influence.indices[0]].m_Data, sizeof(float) * 16);
    else
    {
        // The first product is a plain multiply and later bones are fused onto it. With weights
        // 0.75 and 0.25, elements 4 and 8 give 3, then 8 x 0.25 + 3 = 5. Another order could round
        // differently and break the bit-for-bit match with the vector kernels.
        const float* first = palette[influence.indices[0]].m_Data;
        for (int j = 0; j < 16; ++j)
            out[j] = first[j] * influence.weights[0];
        for (int k = 1; k < Bones; ++k)
        {
            const float* bone = palette[influence.indices[k]].m_Data;
            for (int j = 0; j < 16; ++j)
                out[j] = std::fma(bone[j], influence.weights[k], out[j]);
        }
    }
}

// Columns 0 to 2 of m times v, fused in column order.
inline void RotatePortable(const float m[16], const float v[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
    {
        // Elements r, 4 + r and 8 + r are row r of the three columns, since the matrix is stored
        // column by column.
        float sum = m[r] * v[0];
        sum = std::fma(m[4 + r], v[1], sum);
        out[r] = std::fma(m[8 + r], v[2], sum);
    }
}

template <int Bones, int Layout>
void SkinPortable(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination)
{
    constexpr int stride = kVertexStride[Layout];
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Stops when less than a whole vertex is left: 100 bytes of the 40-byte layout give 2
    // vertices, and the last 20 bytes are neither read nor written. An empty range writes nothing.
    for (; end - in >= stride; in += stride, out += stride, influence += InfluenceStride<Bones>())
    {
        float m[16];
        BlendPortable<Bones>(palette, influence, m);
        // Sized for the largest layout, 10 floats; smaller layouts fill and use just the front.
        // Copying in and out with memcpy asks no alignment of the caller's buffers.
        float vertex[10];
        std::memcpy(vertex, in, stride);
        float result[10];
        RotatePortable(m, vertex, result);
        // The translation is a separate, unfused add after the rotation, as in the vector kernel.
        // Normals and tangents skip it because they are directions.
        for (int r = 0; r < 3; ++r)
            result[r] += m[12 + r];
        // The layout values are ordered, so this also holds for the layout with a tangent.
        if constexpr (Layout >= kSkinPositionNormal)
            RotatePortable(m, vertex + 3, result + 3);
        if constexpr (Layout == kSkinPositionNormalTangent)
        {
            RotatePortable(m, vertex + 6, result + 6);
            result[9] = vertex[9];
        }
        std::memcpy(out, result, stride);
    }
}

// Rows follow BoneSlot (1, 2, 4 bones) and columns follow SkinVertexLayout; the vector table has
// the same order, so one index pair serves both.
constexpr SkinningKernel kPortableKernels[3][kSkinVertexLayoutCount] = {
    {&SkinPortable<1, 0>, &SkinPortable<1, 1>, &SkinPortable<1, 2>},
    {&SkinPortable<2, 0>, &SkinPortable<2, 1>, &SkinPortable<2, 2>},
    {&SkinPortable<4, 0>, &SkinPortable<4, 1>, &SkinPortable<4, 2>},
};

struct FastestKernels
{
    SkinningKernel table[3][kSkinVertexLayoutCount];
};

const FastestKernels& GetFastestKernels()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // the first kernel call may come from any thread.
    static const FastestKernels kernels = [] {
        FastestKernels k{};
        const bool vector = HasSkinKernelVectorFma();
        for (int b = 0; b < 3; ++b)
            for (int l = 0; l < kSkinVertexLayoutCount; ++l)
                k.table[b][l] = vector ? skinning_detail::GetVectorFmaKernel(b, l) : kPortableKernels[b][l];
        return k;
    }();
    return kernels;
}

inline void RunFastest(int slot, int layout, const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                       void* destination)
{
    GetFastestKernels().table[slot][layout](palette, source, sourceEnd, influences, destination);
}
} // namespace

int GetSkinVertexStride(SkinVertexLayout layout)
{
    return layout >= 0 && layout < kSkinVertexLayoutCount ? kVertexStride[layout] : 0;
}

bool HasSkinKernelVectorFma()
{
    // One pair answers for all of them, as support does not depend on bone count or layout.
    static const bool has = skinning_detail::GetVectorFmaKernel(0, 0) != nullptr;
    return has;
}

SkinningKernel GetSkinningKernel(int bonesPerVertex, SkinVertexLayout layout, SkinKernelImplementation implementation)
{
    const int slot = skinning_detail::BoneSlot(bonesPerVertex);
    // Must come before the table lookups, which do no range check of their own. Three bones, for
    // example, give slot -1 and so null.
    if (slot < 0 || layout < 0 || layout >= kSkinVertexLayoutCount)
        return nullptr;
    switch (implementation)
    {
        case kSkinKernelPortable: return kPortableKernels[slot][layout];
        case kSkinKernelVectorFma: return skinning_detail::GetVectorFmaKernel(slot, layout);
    }
    return nullptr;
}

#define KESTU_SKIN_KERNEL(name, slot, layout)                                                                                         \
    void name(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination)      \
    {                                                                                                                                 \
        RunFastest(slot, layout, palette, source, sourceEnd, influences, destination);                                               \
    }
// The second argument is the bone slot, not the bone count: 2 stands for four bones.
KESTU_SKIN_KERNEL(SkinVertices1BonePosition, 0, kSkinPosition)
KESTU_SKIN_KERNEL(SkinVertices1BonePositionNormal, 0, kSkinPositionNormal)
KESTU_SKIN_KERNEL(SkinVertices1BonePositionNormalTangent, 0, kSkinPositionNormalTangent)
KESTU_SKIN_KERNEL(SkinVertices2BonesPosition, 1, kSkinPosition)
KESTU_SKIN_KERNEL(SkinVertices2BonesPositionNormal, 1, kSkinPositionNormal)
KESTU_SKIN_KERNEL(SkinVertices2BonesPositionNormalTangent, 1, kSkinPositionNormalTangent)
KESTU_SKIN_KERNEL(SkinVertices4BonesPosition, 2, kSkinPosition)
KESTU_SKIN_KERNEL(SkinVertices4BonesPositionNormal, 2, kSkinPositionNormal)
KESTU_SKIN_KERNEL(SkinVertices4BonesPositionNormalTangent, 2, kSkinPositionNormalTangent)
#undef KESTU_SKIN_KERNEL
