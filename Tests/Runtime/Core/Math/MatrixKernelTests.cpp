/*
 * Compares the matrix and vertex kernels with results worked out by definition or by hand. The
 * matrix tests also pass the same storage as input and output, since callers may do so. The vertex
 * tests transform small interleaved streams, read the packed output back at fixed offsets, and
 * keep a marker byte behind the output to catch a kernel that writes too far.
 */
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/VertexKernels.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
Matrix4x4f RandomMatrix(TestRandom& random)
{
    Matrix4x4f m;
    for (float& v : m.m_Data)
        v = random.Range(-3, 3);
    return m;
}

// The product by its definition, column by column.
Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 4; ++r)
            out.Get(r, j) = a.Get(r, 0) * b.Get(0, j) + a.Get(r, 1) * b.Get(1, j) + a.Get(r, 2) * b.Get(2, j) + a.Get(r, 3) * b.Get(3, j);
    return out;
}

TEST(MatrixKernels, ProductsMatchTheDefinitionAndMayWriteAnInput)
{
    TestRandom random(3);
    const Matrix4x4f a = RandomMatrix(random), b = RandomMatrix(random);
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    EXPECT_TRUE(CompareApproximately(out, ReferenceProduct(a, b), 1e-5f));
    // Tolerance 0 is deliberate: writing over either operand must give the very same floats as a
    // separate output, which holds only if no input element is read after it has been overwritten.
    Matrix4x4f inPlace = a;
    MultiplyMatrices4x4(&inPlace, &b, &inPlace);
    EXPECT_TRUE(CompareApproximately(inPlace, out, 0.0f));
    inPlace = b;
    MultiplyMatrices4x4(&a, &inPlace, &inPlace);
    EXPECT_TRUE(CompareApproximately(inPlace, out, 0.0f));

    MultiplyMatrices4x4(&Matrix4x4f::identity, &b, &out);
    EXPECT_TRUE(CompareApproximately(out, b, 0.0f));
}

TEST(MatrixKernels, ATranslationFirstMovesTheOriginByItsOffset)
{
    Matrix4x4f translate, b;
    translate.SetTranslate(Vector3f(1, 2, 3));
    b.SetTRS(Vector3f(4, 5, 6), Quaternionf(0, 0.7071068f, 0, 0.7071068f), Vector3f(2, 2, 2));
    Matrix4x4f out;
    MultiplyMatrices4x4(&translate, &b, &out);
    // The right operand acts first: b sends the origin to (4, 5, 6), then the translation adds (1,
    // 2, 3).
    EXPECT_TRUE(CompareApproximately(out.MultiplyPoint3(Vector3f::zero), Vector3f(5, 7, 9), 1e-6f));
}

TEST(MatrixKernels, CopyAndTransposeReadBeforeWriting)
{
    TestRandom random(4);
    const Matrix4x4f m = RandomMatrix(random);
    Matrix4x4f t = m;
    TransposeMatrix4x4(&t, &t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.Get(r, c), m.Get(c, r));
    // The source is floats 0 to 15 and the destination 4 to 19, so 12 floats overlap. A plain
    // front-to-back copy would overwrite source float 4 before reading it.
    float overlapping[20];
    std::memcpy(overlapping, m.m_Data, sizeof(m.m_Data));
    CopyMatrix(overlapping, overlapping + 4);
    EXPECT_EQ(std::memcmp(overlapping + 4, m.m_Data, sizeof(m.m_Data)), 0);
}

TEST(MatrixKernels, ArrayProductsWithAndWithoutBase)
{
    TestRandom random(5);
    // Seven is not a multiple of 2 or 4, so a loop working in such batches would have a remainder
    // to handle.
    constexpr size_t kCount = 7;
    std::vector<Matrix4x4f> a(kCount), b(kCount), out(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        a[i] = RandomMatrix(random);
        b[i] = RandomMatrix(random);
    }
    const Matrix4x4f base = RandomMatrix(random);
    MultiplyMatrixArray4x4(a.data(), b.data(), out.data(), kCount);
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_TRUE(CompareApproximately(out[i], ReferenceProduct(a[i], b[i]), 1e-5f));
    // One element only: nothing past a[0] is read (ASan watches the single element).
    std::vector<Matrix4x4f> single(1, a[0]);
    MultiplyMatrixArrayWithBase4x4(&base, single.data(), b.data(), out.data(), 1);
    EXPECT_TRUE(CompareApproximately(out[0], ReferenceProduct(ReferenceProduct(base, a[0]), b[0]), 1e-4f));
    // The order is base * a[i] * b[i]. Two products in a row gather more rounding than one, hence
    // the looser tolerance than above.
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), out.data(), kCount);
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_TRUE(CompareApproximately(out[i], ReferenceProduct(ReferenceProduct(base, a[i]), b[i]), 1e-4f));
}

// Source vertices of position, normal and padding, with a separate extra
// stream and tangents; every buffer padded for the 16-byte loads.
struct VertexStreams
{
    static constexpr int kStride = 32;
    std::vector<unsigned char> source, extra, tangents;

    // Vertex v sits at (v, 1, 2) with normal (0, 0, 1). The 20 extra bytes count on from vertex to
    // vertex, so a kernel that copies from the wrong vertex is noticed. The tangent's w is -1 to
    // tell a copied w from a transformed one.
    explicit VertexStreams(int count) : source(count * kStride + 16), extra(count * kStride + 32), tangents(count * kStride + 16)
    {
        for (int v = 0; v < count; ++v)
        {
            const float p[6] = {float(v), 1, 2, 0, 0, 1};
            std::memcpy(&source[v * kStride], p, sizeof(p));
            for (int b = 0; b < 20; ++b)
                extra[v * kStride + b] = static_cast<unsigned char>(v * 20 + b);
            const float t[4] = {1, 0, 0, -1};
            std::memcpy(&tangents[v * kStride], t, sizeof(t));
        }
    }
};

TEST(VertexKernels, EachKernelWritesExactlyItsOutputAndLeavesTheByteAfter)
{
    constexpr int kCount = 3;
    VertexStreams streams(kCount);
    Matrix4x4f m;
    // Scale 2 and offset (10, 20, 30) take (v, 1, 2) to (10 + 2v, 22, 34).
    m.SetTRS(Vector3f(10, 20, 30), Quaternionf::identity, Vector3f(2, 2, 2));
    for (int kind = 0; kind < kVertexTransformKindCount; ++kind)
    {
        for (int extraBytes = 0; extraBytes <= 20; extraBytes += 4)
        {
            const int size = GetVertexTransformOutputSize(kind, extraBytes);
            // The marker follows the last vertex, because an overrun by an earlier vertex would be
            // hidden when the next one is written.
            std::vector<unsigned char> out(kCount * size + 1, 0xAB);
            GetVertexTransformKernel(kind, extraBytes)(streams.source.data(), streams.source.data() + kCount * VertexStreams::kStride,
                                                       streams.extra.data(), m, out.data(), VertexStreams::kStride, streams.tangents.data());
            EXPECT_EQ(out[kCount * size], 0xAB) << kind << " " << extraBytes;
            for (int v = 0; v < kCount; ++v)
            {
                const unsigned char* vertex = &out[v * size];
                float p[3];
                std::memcpy(p, vertex, sizeof(p));
                EXPECT_EQ(Vector3f(p[0], p[1], p[2]), Vector3f(10 + 2.0f * v, 22, 34));
                // Walks the packed layout: position, then a normal from kind 1 on, then the extra
                // bytes, then a tangent for kind 2. With 20 extra bytes, kind 2 takes 12 + 12 + 20
                // + 16 = 60 bytes per vertex.
                int at = 12;
                if (kind >= 1)
                {
                    float n[3];
                    std::memcpy(n, vertex + at, sizeof(n));
                    EXPECT_EQ(Vector3f(n[0], n[1], n[2]), Vector3f(0, 0, 2)) << "normals are not translated";
                    at += 12;
                }
                EXPECT_EQ(std::memcmp(vertex + at, &streams.extra[v * VertexStreams::kStride], extraBytes), 0);
                at += extraBytes;
                if (kind == 2)
                {
                    float t[4];
                    std::memcpy(t, vertex + at, sizeof(t));
                    EXPECT_EQ(t[0], 2.0f);
                    EXPECT_EQ(t[3], -1.0f) << "the tangent's w is copied";
                }
            }
        }
    }
    // Both lookups are refused with null: kind 3 lies past the last kind, and 6 extra bytes is not
    // a multiple of 4.
    EXPECT_EQ(GetVertexTransformKernel(3, 0), nullptr);
    EXPECT_EQ(GetVertexTransformKernel(0, 6), nullptr);
}

TEST(VertexKernels, SpriteVerticesCarryColourUvAndTheMatrixNormal)
{
    // Five floats per vertex, position then uv. The end pointer is source + 10; the four floats
    // behind it are slack for loads wider than a vertex.
    const float source[2 * 5 + 4] = {1, 2, 0, 0.25f, 0.75f, -1, 0, 0, 1, 0};
    const uint32_t colour = 0x11223344u;
    unsigned char out[2 * 52 + 1];
    std::memset(out, 0xCD, sizeof(out));
    TransformSpriteVerticesWithNormal(source, source + 10, Matrix4x4f::identity, out, colour);
    // Two vertices of 36 bytes end at 72. This must be checked before the tangent variant runs,
    // since that one writes up to byte 104.
    EXPECT_EQ(out[72], 0xCD);
    for (int v = 0; v < 2; ++v)
    {
        float n[3];
        std::memcpy(n, out + v * 36 + 12, sizeof(n));
        // The normal is the matrix's third column negated. The sign on the zeros has no effect, as
        // -0 equals 0.
        EXPECT_EQ(Vector3f(n[0], n[1], n[2]), Vector3f(-0.0f, -0.0f, -1));
        uint32_t c;
        std::memcpy(&c, out + v * 36 + 24, 4);
        EXPECT_EQ(c, colour);
    }
    float uv[2];
    std::memcpy(uv, out + 28, sizeof(uv));
    EXPECT_EQ(uv[1], 0.75f);

    Matrix4x4f m;
    m.SetTranslate(Vector3f(0, 0, 5));
    TransformSpriteVertices(source, source + 10, m, out, colour);
    float p[3];
    // Without a normal a vertex takes 24 bytes, so this is the second position, (-1, 0, 0) moved
    // by 5 in z.
    std::memcpy(p, out + 24, sizeof(p));
    EXPECT_EQ(Vector3f(p[0], p[1], p[2]), Vector3f(-1, 0, 5));
    TransformSpriteVerticesWithNormalTangent(source, source + 10, m, out, colour);
    float t[4];
    // The tangent follows the 36 bytes of the previous layout, which makes a vertex 52 bytes.
    std::memcpy(t, out + 36, sizeof(t));
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[3], -1.0f);
    EXPECT_EQ(out[104], 0xCD);
}
} // namespace
