/*
 * Checks the kernels that move vertices by a blend of bone matrices. The small tests use matrices
 * whose results can be worked out by hand, and pin the palette lookup, the weight blend, the end
 * of the input range and the lookup of kernels that do not exist. The two larger ones compare raw
 * bytes with ReferenceSkin, a scalar model with a fixed order of multiplies and fused adds, so a
 * kernel that rounds differently in one place fails. Implementations() supplies the forms for the
 * tests that loop over them, and the trace message names the one that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SkinningKernels.h"

namespace
{
Matrix4x4f Identity()
{
    Matrix4x4f m;
    // Steps of five walk the diagonal of a 4x4 array: elements 0, 5, 10 and 15 become 1.
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    // The offset goes into elements 12 to 14, the same three that ReferenceSkin adds as b[12 + r],
    // so each run of four floats is one column.
    Matrix4x4f m = Identity();
    m.m_Data[12] = x;
    m.m_Data[13] = y;
    m.m_Data[14] = z;
    return m;
}

// Every form this processor runs, so the portable one is checked even where
// the vectorised one is picked.
std::vector<SkinKernelImplementation> Implementations()
{
    std::vector<SkinKernelImplementation> forms{kSkinKernelPortable};
    if (HasSkinKernelVectorFma())
        forms.push_back(kSkinKernelVectorFma);
    return forms;
}

TEST(SkinningKernelTest, OneBonePositionUsesThePaletteEntryItNames)
{
    // Entries 0 to 2 are identities, so a kernel that reads the wrong entry leaves the origin at
    // zero and misses (1, 2, 3).
    Matrix4x4f palette[4] = {Identity(), Identity(), Identity(), Translation(1, 2, 3)};
    const float in[3] = {0, 0, 0};
    const uint32_t influence = 3;
    float out[3] = {};
    // The third argument is the end of the input, so in + 3 means exactly one position. A one-bone
    // influence is a bare 32-bit index without a weight.
    SkinVertices1BonePosition(palette, in, in + 3, &influence, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 3.0f);
}

TEST(SkinningKernelTest, TwoBonesBlendPositionsAndKeepNormalsAndDoNotNormaliseWeights)
{
    struct Case
    {
        float w0, w1;
        Matrix4x4f bone1;
        float position[3];
        float normal[3];
    };
    // In the first case half an identity plus half a shift of 2 is a shift of 1, and the normal
    // ignores it. In the second the weights sum to 1.2, so the blended matrix is 1.2 times the
    // identity and the normal grows to 1.2. Dividing by the weight sum or normalising the result
    // would give 1 instead.
    const Case cases[] = {
        {0.5f, 0.5f, Translation(2, 0, 0), {1, 0, 0}, {0, 1, 0}},
        {0.6f, 0.6f, Identity(), {0, 0, 0}, {0, 1.2f, 0}},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f palette[2] = {Identity(), c.bone1};
        const float in[6] = {0, 0, 0, 0, 1, 0};
        const BoneWeights2 influence = {{c.w0, c.w1}, {0, 1}};
        for (SkinKernelImplementation form : Implementations())
        {
            SCOPED_TRACE(testing::Message() << "weights " << c.w0 << ", " << c.w1 << " form " << form);
            float out[6] = {};
            GetSkinningKernel(2, kSkinPositionNormal, form)(palette, in, in + 6, &influence, out);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_FLOAT_EQ(out[i], c.position[i]);
                EXPECT_FLOAT_EQ(out[3 + i], c.normal[i]);
            }
        }
    }
}

TEST(SkinningKernelTest, KernelsStopAtTheLastWholeVertexAndWriteOnlyTheirOwnRecords)
{
    // With every input float at 1 and a shift of 5 along x, the first float of a finished vertex
    // is 6.
    Matrix4x4f palette[1] = {Translation(5, 0, 0)};
    const uint32_t influences[3] = {0, 0, 0};
    for (SkinKernelImplementation form : Implementations())
        for (int layout = 0; layout < kSkinVertexLayoutCount; ++layout)
        {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " form " << form);
            const int floats = GetSkinVertexStride(static_cast<SkinVertexLayout>(layout)) / 4;
            std::vector<float> in(floats * 3, 1.0f);
            // Room for three vertices and four more floats, all at -7 to show what was written.
            // With the position layout that is 13 floats, of which the first 6 may change.
            std::vector<float> out(floats * 3 + 4, -7.0f);
            // Two whole vertices and a partial third: the third is not read or written.
            GetSkinningKernel(1, static_cast<SkinVertexLayout>(layout), form)(palette, in.data(), in.data() + floats * 2 + 1, influences,
                                                                              out.data());
            EXPECT_EQ(out[0], 6.0f);
            EXPECT_EQ(out[floats], 6.0f);
            // Starts at the third vertex and runs past it, so a form that stores more than one
            // record at the end is caught too.
            for (size_t i = floats * 2; i < out.size(); ++i)
                EXPECT_EQ(out[i], -7.0f) << "float " << i;
        }
}

TEST(SkinningKernelTest, UnknownBoneCountsAndLayoutsHaveNoKernel)
{
    // The first three pairs have a bone count without a kernel, the last two a layout out of
    // range. The lookup answers null and does not fall back to a near match.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 1}, {8, 2}, {1, 3}, {2, -1}};
    for (const auto& [bones, layout] : cases)
        EXPECT_EQ(GetSkinningKernel(bones, static_cast<SkinVertexLayout>(layout), kSkinKernelPortable), nullptr) << bones << " " << layout;
    EXPECT_EQ(GetSkinVertexStride(kSkinVertexLayoutCount), 0);
}

// Written from the kernels' contract alone, one lane at a time.
void ReferenceSkin(int bones, int layout, const Matrix4x4f* palette, const float* in, const uint8_t* influences, float* out, int count)
{
    // Three floats of position, then three of normal, then four of tangent.
    const int floats = layout == 0 ? 3 : layout == 1 ? 6 : 10;
    // One bone is a 4-byte index. Otherwise each bone has 4 bytes of weight and 4 of index: 16
    // bytes for two bones, 32 for four.
    const int influenceBytes = bones == 1 ? 4 : bones * 8;
    for (int v = 0; v < count; ++v)
    {
        const uint8_t* record = influences + v * influenceBytes;
        float b[16];
        if (bones == 1)
        {
            // Read through memcpy because the record is plain bytes, with no promise of alignment
            // for a uint32_t or a float.
            uint32_t index;
            std::memcpy(&index, record, 4);
            std::memcpy(b, palette[index].m_Data, sizeof(b));
        }
        else
        {
            for (int k = 0; k < bones; ++k)
            {
                float w;
                uint32_t index;
                std::memcpy(&w, record + 4 * k, 4);
                std::memcpy(&index, record + 4 * bones + 4 * k, 4);
                // The first bone is a plain product and the later ones are fused onto it, each
                // with a single rounding. Another order, or a separate multiply and add, can
                // change the last bit and break the byte compare.
                for (int j = 0; j < 16; ++j)
                    b[j] = k == 0 ? palette[index].m_Data[j] * w : std::fma(palette[index].m_Data[j], w, b[j]);
            }
        }
        const float* src = in + v * floats;
        float* dst = out + v * floats;
        // The x product is rounded first, then y and z are fused on in that order. Elements 12 to
        // 14 stay out, so normals and tangents turn but do not shift. The output must not overlap
        // the input, since row 0 is stored before rows 1 and 2 read src.
        auto rotate = [&](int at) {
            for (int r = 0; r < 3; ++r)
                dst[at + r] = std::fma(b[8 + r], src[at + 2], std::fma(b[4 + r], src[at + 1], b[r] * src[at]));
        };
        rotate(0);
        // The translation is a separate add with its own rounding, not one more fused step.
        for (int r = 0; r < 3; ++r)
            dst[r] = dst[r] + b[12 + r];
        if (layout >= 1)
            rotate(3);
        if (layout == 2)
        {
            rotate(6);
            // The fourth tangent float is passed through untouched by the matrix.
            dst[9] = src[9];
        }
    }
}

TEST(SkinningKernelTest, EveryKernelEqualsTheFusedReferenceBitForBitOnRandomInput)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    constexpr int kBones = 16;
    // One more than 256, so a loop that takes 2, 4 or 8 vertices at a time is left with one at the
    // end.
    constexpr int kVertices = 257;
    std::vector<Matrix4x4f> palette(kBones);
    for (Matrix4x4f& m : palette)
        for (float& f : m.m_Data)
            f = value(random);
    // Sized for the widest layout. Narrower ones read the front of it, packed at their own stride.
    std::vector<float> in(kVertices * 10);
    for (float& f : in)
        f = value(random);

    const int boneCounts[] = {1, 2, 4};
    for (int bones : boneCounts)
    {
        const int influenceBytes = bones == 1 ? 4 : bones * 8;
        std::vector<uint8_t> influences(kVertices * influenceBytes);
        for (int v = 0; v < kVertices; ++v)
            for (int k = 0; k < bones; ++k)
            {
                const uint32_t index = random() % kBones;
                // Drawn for one bone as well, though not stored there. The weights are not scaled
                // to sum to 1, as the kernels take them as they are.
                const float w = weight(random);
                if (bones == 1)
                    std::memcpy(&influences[v * influenceBytes], &index, 4);
                else
                {
                    std::memcpy(&influences[v * influenceBytes + 4 * k], &w, 4);
                    std::memcpy(&influences[v * influenceBytes + 4 * bones + 4 * k], &index, 4);
                }
            }
        for (int layout = 0; layout < kSkinVertexLayoutCount; ++layout)
        {
            const int floats = GetSkinVertexStride(static_cast<SkinVertexLayout>(layout)) / 4;
            std::vector<float> expected(kVertices * floats);
            ReferenceSkin(bones, layout, palette.data(), in.data(), influences.data(), expected.data(), kVertices);
            for (SkinKernelImplementation form : Implementations())
            {
                SCOPED_TRACE(testing::Message() << bones << " bones, layout " << layout << ", form " << form);
                std::vector<float> out(kVertices * floats);
                GetSkinningKernel(bones, static_cast<SkinVertexLayout>(layout), form)(palette.data(), in.data(), in.data() + kVertices * floats,
                                                                                      influences.data(), out.data());
                // Comparing bytes is stricter than comparing floats: it also tells 0 from -0.
                EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(float)), 0);
            }
        }
    }
}

TEST(SkinningKernelTest, NamedKernelsRunTheirBoneCountAndLayout)
{
    using Named = void (*)(const Matrix4x4f*, const void*, const void*, const void*, void*);
    struct Case
    {
        Named kernel;
        int bones;
        SkinVertexLayout layout;
    };
    const Case cases[] = {
        {&SkinVertices1BonePosition, 1, kSkinPosition},
        {&SkinVertices1BonePositionNormal, 1, kSkinPositionNormal},
        {&SkinVertices1BonePositionNormalTangent, 1, kSkinPositionNormalTangent},
        {&SkinVertices2BonesPosition, 2, kSkinPosition},
        {&SkinVertices2BonesPositionNormal, 2, kSkinPositionNormal},
        {&SkinVertices2BonesPositionNormalTangent, 2, kSkinPositionNormalTangent},
        {&SkinVertices4BonesPosition, 4, kSkinPosition},
        {&SkinVertices4BonesPositionNormal, 4, kSkinPositionNormal},
        {&SkinVertices4BonesPositionNormalTangent, 4, kSkinPositionNormalTangent},
    };
    // Every element differs, from -3 up to 12.75 in quarter steps that a float holds exactly, so a
    // mixed-up bone or element shows in the result.
    Matrix4x4f palette[4];
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 16; ++i)
            palette[b].m_Data[i] = static_cast<float>(b * 16 + i) * 0.25f - 3.0f;
    const BoneWeights4 influence[2] = {{{0.1f, 0.2f, 0.3f, 0.4f}, {3, 2, 1, 0}}, {{0.7f, 0.1f, 0.15f, 0.05f}, {1, 0, 3, 2}}};
    const float in[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, layout " << c.layout);
        // The 1-bone record is the first index; the 2-bone record its two-bone form.
        uint8_t records[64] = {};
        for (int v = 0; v < 2; ++v)
        {
            if (c.bones == 1)
                std::memcpy(records + 4 * v, &influence[v].boneIndex[0], 4);
            else if (c.bones == 2)
            {
                // The first two weights are taken without rescaling, so vertex 0 blends with 0.1
                // and 0.2.
                const BoneWeights2 two = {{influence[v].weight[0], influence[v].weight[1]}, {influence[v].boneIndex[0], influence[v].boneIndex[1]}};
                std::memcpy(records + 16 * v, &two, 16);
            }
            else
                std::memcpy(records + 32 * v, &influence[v], 32);
        }
        const int floats = GetSkinVertexStride(c.layout) / 4;
        float expected[20] = {};
        float out[20] = {};
        ReferenceSkin(c.bones, c.layout, palette, in, records, expected, 2);
        c.kernel(palette, in, in + 2 * floats, records, out);
        EXPECT_EQ(std::memcmp(out, expected, sizeof(float) * floats * 2), 0);
    }
}
} // namespace
