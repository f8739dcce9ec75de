/*
 * Each kernel loads whole matrix columns into Float4 locals, computes there and stores the result
 * last, and that order is what lets an output share memory with an input. Products go through
 * MultiplyColumns, which builds one output column at a time. The two array kernels keep a pair in
 * flight, loading pair i + 1 before they store product i.
 */
#include "Runtime/Core/Math/MatrixKernels.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
using simd::Float4;

void LoadColumns(const Matrix4x4f& m, Float4 (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] = simd::Load(m.m_Data + 4 * i);
}

void MultiplyColumns(const Float4 (&a)[4], const Float4 (&b)[4], Float4 (&out)[4])
{
    // out has to be separate from a and b: writing out[0] over a[0] would corrupt the product for
    // columns 1 to 3.
    for (int j = 0; j < 4; ++j)
        out[j] = simd::Combine4(a, b[j]);
}

void StoreColumns(Matrix4x4f& m, const Float4 (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        simd::Store(m.m_Data + 4 * i, c[i]);
}
} // namespace

void CopyMatrix(const float* src, float* dst)
{
    const Float4 c0 = simd::Load(src), c1 = simd::Load(src + 4), c2 = simd::Load(src + 8), c3 = simd::Load(src + 12);
    simd::Store(dst, c0);
    simd::Store(dst + 4, c1);
    simd::Store(dst + 8, c2);
    simd::Store(dst + 12, c3);
}

void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    Float4 c[4];
    LoadColumns(*src, c);
    simd::Transpose(c[0], c[1], c[2], c[3]);
    StoreColumns(*dst, c);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    Float4 ac[4], bc[4], result[4];
    LoadColumns(*a, ac);
    LoadColumns(*b, bc);
    MultiplyColumns(ac, bc, result);
    StoreColumns(*out, result);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    // The next pair's columns are loaded while the current product finishes.
    Float4 ac[4], bc[4];
    LoadColumns(a[0], ac);
    LoadColumns(b[0], bc);
    size_t i = 0;
    do
    {
        Float4 result[4];
        MultiplyColumns(ac, bc, result);
        // Without this test the last pass would read a[count]. With count 3, passes 0 and 1 load
        // ahead and pass 2 only stores.
        if (i + 1 < count)
        {
            LoadColumns(a[i + 1], ac);
            LoadColumns(b[i + 1], bc);
        }
        StoreColumns(out[i], result);
    } while (++i < count);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    // The base columns are read once up front, so a store that overwrites *base does not affect
    // later products.
    Float4 basec[4], ac[4], bc[4];
    LoadColumns(*base, basec);
    LoadColumns(a[0], ac);
    LoadColumns(b[0], bc);
    size_t i = 0;
    do
    {
        Float4 left[4], result[4];
        MultiplyColumns(basec, ac, left);
        MultiplyColumns(left, bc, result);
        if (i + 1 < count)
        {
            LoadColumns(a[i + 1], ac);
            LoadColumns(b[i + 1], bc);
        }
        StoreColumns(out[i], result);
    } while (++i < count);
}
