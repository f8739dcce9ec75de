/*
 * Runs vertex arrays through TransformVertices and checks the packed result. SourceVertices holds
 * the strided input, and each output vertex is written tightly as position, normal, extra words
 * and tangent, without the parts that are absent. Fixed cases pin down layout, mirroring and
 * generated vectors; the last two tests use TransformVerticesGeneric as the reference for the
 * specialised kernels on random data. Several output buffers end in a spare 0xEE byte that has to
 * survive, which catches a write past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/TransformVertices.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// Source vertices of a fixed stride with 16 readable bytes after the last,
// as vertex data blocks keep them.
struct SourceVertices
{
    int stride;
    std::vector<unsigned char> bytes;

    // The buffer starts as zeros, so attributes a test does not set read as 0.
    SourceVertices(int count, int vertexStride) : stride(vertexStride), bytes(static_cast<size_t>(count * vertexStride + 16), 0) {}
    unsigned char* Vertex(int i) { return bytes.data() + i * stride; }
    // memcpy lets offset ignore float alignment. Nothing is bounds-checked: offset plus the values
    // must stay inside the vertex, or the next one is overwritten.
    void SetFloats(int vertex, int offset, std::initializer_list<float> values)
    {
        std::memcpy(Vertex(vertex) + offset, values.begin(), values.size() * sizeof(float));
    }
    // Every whole word before the 16 spare bytes gets a finite float, so any of them can serve as
    // position, normal, tangent or extra data without a NaN reaching the arithmetic.
    void Randomise(TestRandom& random)
    {
        for (size_t i = 0; i + 4 <= bytes.size() - 16; i += 4)
        {
            const float value = random.Range(-4, 4);
            std::memcpy(&bytes[i], &value, 4);
        }
    }
};

// Returning floats rather than bytes makes the comparisons treat -0 and 0 as equal. The caller
// keeps offset and count inside the buffer.
std::vector<float> Floats(const std::vector<unsigned char>& bytes, size_t offset, size_t count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes.data() + offset, count * sizeof(float));
    return values;
}

uint32_t Word(const std::vector<unsigned char>& bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

// Position, normal at 12, colour word at 24, uv at 28, tangent at 36: 52 bytes.
constexpr int kFullStride = 52;

// The two vertices differ in position x (1 and 2) and in the lowest bit of the colour, so a kernel
// that reads one vertex twice or steps by a wrong stride is caught.
SourceVertices FullVertices()
{
    SourceVertices source(2, kFullStride);
    for (int v = 0; v < 2; ++v)
    {
        source.SetFloats(v, 0, {1.0f + v, 2, 3});
        source.SetFloats(v, 12, {0, 1, 0});
        const uint32_t color = 0xA0B0C0D0u + v;
        std::memcpy(source.Vertex(v) + 24, &color, 4);
        source.SetFloats(v, 28, {0.25f, 0.75f});
        source.SetFloats(v, 36, {1, 0, 0, -1});
    }
    return source;
}

TEST(TransformVertices, IdentityWithoutFlagsRepacksTheAttributes)
{
    SourceVertices source = FullVertices();
    std::vector<unsigned char> out(2 * 52 + 1, 0xEE);
    // The extra block starts at offset 24 and takes 12 bytes, colour and uv together. With the
    // tangent after it at 36, the output has the same 52-byte layout as the source, so source
    // offsets can be used to check it.
    TransformVertices(out.data(), Matrix4x4f::identity, 2, source.Vertex(0), 12, 36, kFullStride, source.Vertex(0) + 24,
                      MakeTransformExtraLayout(12, kFullStride), 0);
    EXPECT_EQ(out[104], 0xEE) << "nothing past the output";
    for (int v = 0; v < 2; ++v)
    {
        const size_t at = static_cast<size_t>(v) * 52;
        EXPECT_EQ(Floats(out, at, 3), (std::vector<float>{1.0f + v, 2, 3}));
        EXPECT_EQ(Floats(out, at + 12, 3), (std::vector<float>{0, 1, 0}));
        EXPECT_EQ(Word(out, at + 24), 0xA0B0C0D0u + v);
        EXPECT_EQ(Floats(out, at + 28, 2), (std::vector<float>{0.25f, 0.75f}));
        EXPECT_EQ(Floats(out, at + 36, 4), (std::vector<float>{1, 0, 0, -1}));
    }
}

TEST(TransformVertices, MirroringOnXNegatesPositionsOnly)
{
    SourceVertices source = FullVertices();
    // A tangent offset of -1 and a null extra pointer leave those parts out. That makes 12 + 12 =
    // 24 bytes for each vertex, so the second position starts at byte 24.
    std::vector<unsigned char> out(2 * 24);
    TransformVertices(out.data(), Matrix4x4f::identity, 2, source.Vertex(0), 12, -1, kFullStride, nullptr, 0, kTransformMirrorX);
    EXPECT_EQ(Floats(out, 0, 6), (std::vector<float>{-1, 2, 3, 0, 1, 0}));
    EXPECT_EQ(Floats(out, 24, 3), (std::vector<float>{-2, 2, 3}));
}

// Flags, expected normal (or none), expected tangent (or none) for a source
// with positions only, on the identity matrix.
struct GeneratedCase
{
    uint32_t flags;
    int32_t stride;
    std::vector<float> normal;
    std::vector<float> tangent;
};

class GeneratedVectors : public ::testing::TestWithParam<GeneratedCase>
{
};

TEST_P(GeneratedVectors, PointTheWayTheSignFlagSays)
{
    const GeneratedCase& c = GetParam();
    SourceVertices source(3, c.stride);
    for (int v = 0; v < 3; ++v)
        source.SetFloats(v, 0, {static_cast<float>(v), 0, 0});
    // A stride of 20 leaves 8 bytes after the 12-byte position, passed on as extra data; a stride
    // of 12 leaves none.
    const uint32_t extraBytes = c.stride == 20 ? 8 : 0;
    // The source has neither normal nor tangent, so the size can include them only because of the
    // flags. The same flags must go to the transform, or the buffer and the written vertices
    // disagree.
    const uint32_t size = GetTransformedVertexSize(false, false, extraBytes != 0, extraBytes, c.flags);
    std::vector<unsigned char> out(3 * size + 1, 0xEE);
    TransformVertices(out.data(), Matrix4x4f::identity, 3, source.Vertex(0), -1, -1, c.stride, extraBytes != 0 ? source.Vertex(0) + 12 : nullptr,
                      MakeTransformExtraLayout(extraBytes, static_cast<uint32_t>(c.stride)), MakeTransformFlags(c.flags, 0x11223344u));
    EXPECT_EQ(out[3 * size], 0xEE);
    for (int v = 0; v < 3; ++v)
    {
        const size_t at = static_cast<size_t>(v) * size;
        if (!c.normal.empty())
        {
            EXPECT_EQ(Floats(out, at + 12, 3), c.normal) << v;
        }
        // The tangent closes the vertex, so stepping 16 bytes back from its end finds it whatever
        // was written before it.
        if (!c.tangent.empty())
        {
            EXPECT_EQ(Floats(out, at + size - 16, 4), c.tangent) << v;
        }
    }
}

// The pairs isolate single bits. 0x21 and 0x01 differ in 0x20, which turns the normal's z from 1
// to -1. 0x6B and 0x2B differ in 0x40, which turns the tangent's x from 1 to -1 but leaves the
// normal and the tangent's w alone.
INSTANTIATE_TEST_SUITE_P(TransformVertices, GeneratedVectors,
                         ::testing::Values(GeneratedCase{0x21, 12, {0, 0, -1}, {}},              // generic
                                           GeneratedCase{0x01, 12, {0, 0, 1}, {}},               // generic, positive sign
                                           GeneratedCase{0x28, 12, {}, {1, 0, 0, -1}},           // generic
                                           GeneratedCase{0x6B, 20, {0, 0, -1}, {-1, 0, 0, -1}}, // sprite kernel, mirrored tangent
                                           GeneratedCase{0x2B, 20, {0, 0, -1}, {1, 0, 0, -1}}));

TEST(TransformVertices, InverseTransposeNormalsAreNotRenormalised)
{
    SourceVertices source(1, 24);
    source.SetFloats(0, 0, {1, 1, 1});
    source.SetFloats(0, 12, {1, 0, 0});
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 1));
    std::vector<unsigned char> out(24);
    // The inverse transpose of a scale by 2 on x multiplies the normal's x by 1/2. The result
    // stays at length 0.5, so a caller that needs unit normals has to normalise them.
    TransformVertices(out.data(), scale, 1, source.Vertex(0), 12, -1, 24, nullptr, 0, kTransformInverseTransposeNormals);
    EXPECT_EQ(Floats(out, 0, 6), (std::vector<float>{2, 1, 1, 0.5f, 0, 0}));
}

TEST(TransformVertices, ExtraBlocksCopyWholeWordsAndNothingForNoVertices)
{
    SourceVertices source(1, 20);
    source.SetFloats(0, 0, {1, 2, 3});
    const unsigned char extra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<unsigned char> out(17, 0xEE);
    // The 6 extra bytes are cut down to one whole word, so the vertex takes 12 + 4 = 16 bytes:
    // bytes 5 and 6 are dropped and out[16] keeps its 0xEE.
    TransformVertices(out.data(), Matrix4x4f::identity, 1, source.Vertex(0), -1, -1, 20, extra, MakeTransformExtraLayout(6, 20), 0);
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 12, out.end()), (std::vector<unsigned char>{1, 2, 3, 4, 0xEE}));
    EXPECT_EQ(GetTransformedVertexSize(false, false, true, 6, 0), 16u);

    std::vector<unsigned char> untouched(8, 0xEE);
    // With a count of 0 neither entry point may write, even when the flags ask for generated
    // vectors and no extra pointer is given.
    TransformVertices(untouched.data(), Matrix4x4f::identity, 0, source.Vertex(0), -1, -1, 20, nullptr, 0, 0x2B);
    TransformVerticesGeneric(untouched.data(), Matrix4x4f::identity, 0, source.Vertex(0), -1, -1, 20, nullptr, 0, 0x0F);
    EXPECT_EQ(untouched, std::vector<unsigned char>(8, 0xEE));
}

// Scales between 0.5 and 2 keep the matrix invertible and free of reflections, so mirroring can
// come only from the flags.
Matrix4x4f RandomTRS(TestRandom& random)
{
    Matrix4x4f m;
    m.SetTRS(random.Vector(-5, 5), random.Rotation(), random.Vector(0.5f, 2));
    return m;
}

// Every layout the specialised kernels take: positions alone, with a normal,
// with a normal and a tangent, each with 0 to 5 extra words (and a few sizes
// that are not whole words).
TEST(TransformVertices, SpecialisedKernelsMatchTheGenericKernel)
{
    TestRandom random(47);
    // 7 is not a multiple of 2 or 4, so a kernel that takes vertices in groups must also get the
    // remainder right.
    constexpr int kCount = 7;
    for (int layout = 0; layout < 3; ++layout)
    {
        for (uint32_t extraBytes : {0u, 4u, 6u, 8u, 12u, 16u, 20u, 23u})
        {
            const int32_t normalOffset = layout >= 1 ? 12 : -1;
            const int32_t tangentOffset = layout == 2 ? 24 : -1;
            // The last 24 bytes of each vertex are the extra data, enough for the largest size of
            // 23. For layout 2 the stride is 12 + 12 + 16 + 24 = 64.
            const int32_t stride = 12 + (layout >= 1 ? 12 : 0) + (layout == 2 ? 16 : 0) + 24;
            SourceVertices source(kCount, stride);
            source.Randomise(random);
            const Matrix4x4f m = RandomTRS(random);
            const unsigned char* extra = source.Vertex(0) + stride - 24;
            const uint32_t size = GetTransformedVertexSize(layout >= 1, layout == 2, true, extraBytes, 0);
            std::vector<unsigned char> fast(kCount * size + 1, 0xEE);
            std::vector<unsigned char> reference(kCount * size + 1, 0xEE);
            const uint64_t extraLayout = MakeTransformExtraLayout(extraBytes, static_cast<uint32_t>(stride));
            TransformVertices(fast.data(), m, kCount, source.Vertex(0), normalOffset, tangentOffset, stride, extra, extraLayout, 0);
            TransformVerticesGeneric(reference.data(), m, kCount, source.Vertex(0), normalOffset, tangentOffset, stride, extra, extraLayout, 0);
            // The buffers are compared byte for byte, so a kernel must round exactly as the
            // generic one does. Reordering its additions or fusing a multiply with an add can be
            // enough to fail here.
            EXPECT_EQ(fast, reference) << "layout " << layout << ", " << extraBytes << " extra bytes";
        }
    }
}

// The sprite kernels against the generic one, with its stated differences:
// the generated tangent comes from the mirrored matrix.
TEST(TransformVertices, VectorisedSpriteKernelsMatchTheGenericKernel)
{
    TestRandom random(11);
    constexpr int kCount = 9;
    for (uint32_t generated : {0x00u, 0x01u, 0x09u})
    {
        for (uint32_t mirror : {0x00u, 0x40u, 0x80u, 0xC0u})
        {
            const uint32_t flags = 0x22u | generated | mirror;
            SourceVertices source(kCount, 20);
            source.Randomise(random);
            const Matrix4x4f m = RandomTRS(random);
            const uint32_t size = GetTransformedVertexSize(false, false, true, 8, flags);
            std::vector<unsigned char> fast(kCount * size + 1, 0xEE);
            std::vector<unsigned char> reference(kCount * size + 1, 0xEE);
            const uint64_t word = MakeTransformFlags(flags, 0xFF00FF00u);
            // The fast call gets no extra pointer, yet must match a reference that reads from
            // offset 12, so the extra words have to be found behind the position. The size of 9
            // bytes counts as two whole words, which is why the output was sized with 8.
            TransformVertices(fast.data(), m, kCount, source.Vertex(0), -1, -1, 20, nullptr, MakeTransformExtraLayout(9, 20), word);
            TransformVerticesGeneric(reference.data(), m, kCount, source.Vertex(0), -1, -1, 20, source.Vertex(0) + 12, MakeTransformExtraLayout(9, 20),
                                     word);
            // The generic kernel's generated tangent ignores the mirroring, so x, y and z are
            // negated in the reference before comparing. w is left alone, and the tangent is again
            // the last 16 bytes of the vertex.
            if ((flags & kTransformDefaultTangent) != 0 && (flags & kTransformMirrorX) != 0)
            {
                for (int v = 0; v < kCount; ++v)
                {
                    float t[3];
                    unsigned char* tangent = &reference[static_cast<size_t>(v) * size + size - 16];
                    std::memcpy(t, tangent, sizeof(t));
                    for (float& component : t)
                        component = -component;
                    std::memcpy(tangent, t, sizeof(t));
                }
            }
            EXPECT_EQ(fast, reference) << "flags " << std::hex << flags;
        }
    }
}
} // namespace
