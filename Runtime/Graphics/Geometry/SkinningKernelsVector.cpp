// Four-lane skinning kernels on the processor's fused multiply-add. Each
// lane does the portable form's operations in the same order, so the two
// agree bit for bit; only these functions are compiled for the instruction
// set, and they run only after the processor has been checked for it.
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Geometry/SkinningKernelsDetail.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// Enables the instructions for one function at a time, leaving the rest of the file runnable on
// processors without them. A function that uses the fused intrinsics needs this mark.
#define KESTU_SKIN_FMA __attribute__((target("avx,fma")))

namespace
{
using skinning_detail::InfluenceStride;
using skinning_detail::kVertexStride;

// A matrix as four registers, one per column; lane r holds row r.
struct Columns
{
    __m128 c[4];
};

template <int Bones>
KESTU_SKIN_FMA inline Columns BlendVector(const Matrix4x4f* palette, const uint8_t* record)
{
    const skinning_detail::Influence<Bones> influence = skinning_detail::ReadInfluence<Bones>(record);
    Columns m;
    const float* first = palette[influence.indices[0]].m_Data;
    if constexpr (Bones == 1)
    {
        // Unaligned loads, so the palette needs no 16-byte alignment.
        for (int j = 0; j < 4; ++j)
            m.c[j] = _mm_loadu_ps(first + 4 * j);
    }
    else
    {
        // Multiply first, then fuse the other bones in index order, matching BlendPortable's
        // rounding step for step.
        const __m128 w0 = _mm_set1_ps(influence.weights[0]);
        for (int j = 0; j < 4; ++j)
            m.c[j] = _mm_mul_ps(_mm_loadu_ps(first + 4 * j), w0);
        for (int k = 1; k < Bones; ++k)
        {
            const float* bone = palette[influence.indices[k]].m_Data;
            const __m128 w = _mm_set1_ps(influence.weights[k]);
            for (int j = 0; j < 4; ++j)
                m.c[j] = _mm_fmadd_ps(_mm_loadu_ps(bone + 4 * j), w, m.c[j]);
        }
    }
    return m;
}

// Spreads each component of v over a whole column, so the three rows are summed at once. Lane 3 is
// computed too, but Store3 drops it. Reads exactly three floats from v.
KESTU_SKIN_FMA inline __m128 RotateVector(const Columns& m, const float* v)
{
    __m128 sum = _mm_mul_ps(m.c[0], _mm_set1_ps(v[0]));
    sum = _mm_fmadd_ps(m.c[1], _mm_set1_ps(v[1]), sum);
    return _mm_fmadd_ps(m.c[2], _mm_set1_ps(v[2]), sum);
}

// Three lanes only: the record after this one is not ours to touch.
KESTU_SKIN_FMA inline void Store3(float* out, __m128 v)
{
    // Lanes 0 and 1 go out as 8 bytes; movehl then brings lane 2 down to lane 0 for the last 4,
    // making 12.
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
}

template <int Bones, int Layout>
KESTU_SKIN_FMA void SkinVector(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination)
{
    constexpr int stride = kVertexStride[Layout];
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Same bound as the portable loop, so both forms stop at the same vertex when the input ends
    // in a partial one.
    for (; end - in >= stride; in += stride, out += stride, influence += InfluenceStride<Bones>())
    {
        const Columns m = BlendVector<Bones>(palette, influence);
        float vertex[10];
        // Copies exactly one stride, so the last vertex is not read past the end of the input.
        std::memcpy(vertex, in, stride);
        float* result = reinterpret_cast<float*>(out);
        // The translation is added unfused; folding it into the last fused step would change the
        // rounding and part from the portable result.
        Store3(result, _mm_add_ps(RotateVector(m, vertex), m.c[3]));
        if constexpr (Layout >= kSkinPositionNormal)
            Store3(result + 3, RotateVector(m, vertex + 3));
        if constexpr (Layout == kSkinPositionNormalTangent)
        {
            Store3(result + 6, RotateVector(m, vertex + 6));
            // The tangent's w is copied as bytes and takes no part in the blend.
            std::memcpy(result + 9, vertex + 9, sizeof(float));
        }
    }
}

// Indexed by bone slot, then layout, like kPortableKernels.
constexpr SkinningKernel kVectorKernels[3][kSkinVertexLayoutCount] = {
    {&SkinVector<1, 0>, &SkinVector<1, 1>, &SkinVector<1, 2>},
    {&SkinVector<2, 0>, &SkinVector<2, 1>, &SkinVector<2, 2>},
    {&SkinVector<4, 0>, &SkinVector<4, 1>, &SkinVector<4, 2>},
};
} // namespace

SkinningKernel skinning_detail::GetVectorFmaKernel(int boneSlot, int layout)
{
    // The processor queries depend on this setup, which may not have happened yet if a kernel is
    // requested during static initialisation.
    __builtin_cpu_init();
    static const bool supported = __builtin_cpu_supports("avx") && __builtin_cpu_supports("fma");
    // Both features are required because the kernels are compiled for both. The range checks guard
    // the table below.
    if (!supported || boneSlot < 0 || boneSlot >= 3 || layout < 0 || layout >= kSkinVertexLayoutCount)
        return nullptr;
    return kVectorKernels[boneSlot][layout];
}

#else

// Null for every pair makes HasSkinKernelVectorFma answer false, and the named kernels then run
// the portable form.
SkinningKernel skinning_detail::GetVectorFmaKernel(int, int) { return nullptr; }

#endif
