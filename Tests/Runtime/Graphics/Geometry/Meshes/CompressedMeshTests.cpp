/*
 * Pins the stored form of compressed meshes and rotation curves, along with what reads back from
 * it. The first tests cover PackedBitVector alone, since the mesh and curve records are built out
 * of such vectors of ints, floats or quaternions. The mesh tests then send a mesh through
 * CompressMesh and DecompressCompressedMesh, or fill a CompressedMesh by hand to control the
 * stored values directly, and the curve tests make the same round trip for single curves and for a
 * clip. Stored integers are compared exactly, while decoded floats mostly get a tolerance tied to
 * the size of a quantisation step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Geometry/CompressedMesh.h"
#include "Runtime/Graphics/Geometry/CompressedRotationCurves.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using CompressedMeshes = MeshTest;

// Returns the stored integers without decoding them to floats, so a test can compare the quantised
// steps themselves. The result is sized from m_NumItems before UnpackInts writes through the bare
// pointer, as that call is given no length.
std::vector<uint32_t> Ints(const PackedBitVector& vector)
{
    std::vector<uint32_t> values(vector.m_NumItems);
    vector.UnpackInts(values.data());
    return values;
}

// Four bind poses go with the skin, so that bone indices 0 to 3 each have a pose to refer to.
void SetSkin(Mesh& mesh, std::initializer_list<BoneWeights4> skin)
{
    mesh.GetWritableSkin().assign(skin.begin(), skin.end());
    Matrix4x4f pose{};
    mesh.GetWritableBindPoses().resize_initialized(4, pose, true);
}

TEST(PackedBitVector, IntegersPackLowBitFirstAtTheWidthOfTheLargest)
{
    PackedBitVector vector;
    // The largest value, 3, needs two bits, so the three items take six bits and fit one byte.
    const uint32_t values[3] = {1, 2, 3};
    vector.PackInts(values, 3);
    EXPECT_EQ(vector.m_BitSize, 2);
    // 01 | 10 << 2 | 11 << 4
    EXPECT_EQ(std::vector<uint8_t>(vector.m_Data.begin(), vector.m_Data.end()), std::vector<uint8_t>{0x39});

    struct WidthCase
    {
        uint32_t largest;
        int width;
    };
    // The width steps up at powers of two: 65535 fits 16 bits and 65536 needs 17. A lone 0 takes
    // no bits, yet must read back as one item, so the count has to come from m_NumItems and not
    // from the data size. The same vector is packed again in each round, so PackInts has to
    // replace what it held.
    for (const WidthCase& c : {WidthCase{0, 0}, {1, 1}, {2, 2}, {3, 2}, {65535, 16}, {65536, 17}})
    {
        const uint32_t one[1] = {c.largest};
        vector.PackInts(one, 1);
        EXPECT_EQ(vector.m_BitSize, c.width) << c.largest;
        EXPECT_EQ(Ints(vector), std::vector<uint32_t>{c.largest});
    }

    // Bytes laid out by hand: three 5-bit items 17, 9, 30 over two bytes.
    PackedBitVector handLaid;
    // Low bits come first: 17 + (9 << 5) + (30 << 10) is 0x7931, stored as 0x31 and then 0x79. The
    // 9 lies in bits 5 to 9 and so crosses the byte boundary.
    handLaid.m_NumItems = 3;
    handLaid.m_BitSize = 5;
    handLaid.m_Data = dynamic_array<uint8_t>({0x31, 0x79});
    EXPECT_TRUE(handLaid.IsValid());
    EXPECT_EQ(Ints(handLaid), (std::vector<uint32_t>{17, 9, 30}));
    // The bit-by-bit reader has to agree with UnpackInts, here on an item that is split between
    // two bytes.
    std::vector<uint32_t> slow(3);
    UnpackIntsBitByBit(handLaid, slow.data());
    EXPECT_EQ(slow, (std::vector<uint32_t>{17, 9, 30}));
    handLaid.m_NumItems = 4;
    EXPECT_FALSE(handLaid.IsValid()) << "20 bits do not fit two bytes";
    // With no items the data is long enough whatever the width, so this isolates the width check:
    // 33 bits are more than a uint32_t holds.
    handLaid.m_NumItems = 0;
    handLaid.m_BitSize = 33;
    EXPECT_FALSE(handLaid.IsValid());
}

TEST(PackedBitVector, FloatsQuantiseOverTheirRangeAndEqualValuesTakeNoBits)
{
    PackedBitVector vector;
    // A range of zero leaves nothing to tell apart, so the value is recovered from the start of
    // the range and the items need no data bytes. Unpacking must still fill all four outputs.
    const float equal[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    vector.PackFloats(equal, 1, sizeof(float), 4, 10, false);
    EXPECT_EQ(vector.m_BitSize, 0);
    EXPECT_TRUE(vector.m_Data.empty());
    float out[4] = {};
    vector.UnpackFloats(out, 1, sizeof(float));
    EXPECT_EQ(out[3], 2.5f);

    // Eight bits give steps 0 to 255 across the range of 4. The value 0.0 lies at (0 + 1) / 4 *
    // 255 = 63.75 and rounds to step 64, which decodes to about 0.004. The two ends fall on steps
    // 0 and 255 and come back exactly, while the middle value is allowed one step, 4 / 255.
    const float values[3] = {-1.0f, 0.0f, 3.0f};
    vector.PackFloats(values, 1, sizeof(float), 3, 8, false);
    EXPECT_EQ(vector.m_Start, -1.0f);
    EXPECT_EQ(vector.m_Range, 4.0f);
    EXPECT_EQ(Ints(vector), (std::vector<uint32_t>{0, 64, 255}));
    vector.UnpackFloats(out, 1, sizeof(float));
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_NEAR(out[1], 0.0f, 4.0f / 255.0f);
    EXPECT_EQ(out[2], 3.0f);

    // Adjusted to the range: 8 + ceil(log2 0.5) = 7 bits.
    const float half[2] = {0.0f, 0.5f};
    vector.PackFloats(half, 1, sizeof(float), 2, 8, true);
    EXPECT_EQ(vector.m_BitSize, 7);
}

TEST(PackedBitVector, QuaternionsTakeAHeaderOfTheLargestComponentAndItsSign)
{
    PackedBitVector vector;
    // The identity, its negation and a four-way tie. The first two describe the same rotation, but
    // the sign has to survive all the same, as the w of each is checked after unpacking.
    const Quaternionf values[3] = {{0, 0, 0, 1}, {0, 0, 0, -1}, {0.5f, -0.5f, 0.5f, 0.5f}};
    vector.PackQuaternions(values, 3);
    // Each quaternion takes four bytes, so the headers sit at bytes 0, 4 and 8. The low three bits
    // hold the index of the largest component, plus 4 when that component is negative: w has index
    // 3, which gives 3 for w = 1 and 7 for w = -1.
    ASSERT_EQ(vector.m_Data.size(), 12u);
    EXPECT_EQ(vector.m_Data[0] & 7, 3);
    EXPECT_EQ(vector.m_Data[4] & 7, 7);
    EXPECT_EQ(vector.m_Data[8] & 7, 0) << "ties go to the lowest index";
    Quaternionf out[3];
    vector.UnpackQuaternions(out);
    EXPECT_NEAR(out[0].w, 1.0f, 1e-5f);
    EXPECT_NEAR(out[1].w, -1.0f, 1e-5f);
    for (float small : {out[0].x, out[0].y, out[0].z, out[1].x})
        EXPECT_NEAR(small, 0.0f, 2.0f / 511.0f);
    // In the tie the header names x as the largest component, so y is held to the tolerance of a
    // stored component and x gets a wider one.
    EXPECT_NEAR(out[2].y, -0.5f, 2.0f / 511.0f);
    EXPECT_NEAR(out[2].x, 0.5f, 1e-2f);
}

TEST_F(CompressedMeshes, SkinWeightsQuantiseToThirtyFirstsThatSumToOne)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // One vertex bound to a single bone, one spread over four bones, and one without weight.
    SetSkin(mesh, {{{1, 0, 0, 0}, {2, 0, 0, 0}}, {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}}, {{0, 0, 0, 0}, {3, 2, 1, 0}}});
    CompressedMesh compressed;
    CompressMesh(compressed, mesh, kMeshCompressionWidths[1]);
    // A vertex stops writing weights once they reach 31 or three are stored; a fourth is whatever
    // is left. Vertex 0 writes 31 and stops. Vertex 1 gives 12.4, 9.3 and 6.2, stored as 12, 9 and
    // 6, which leaves 31 - 27 = 4. Vertex 2 has no weight and is stored as a full 31. The implied
    // fourth weight still needs its bone, so vertex 1 writes four bone indices and the others one
    // each.
    EXPECT_EQ(Ints(compressed.m_Weights), (std::vector<uint32_t>{31, 12, 9, 6, 31}));
    EXPECT_EQ(Ints(compressed.m_BoneIndices), (std::vector<uint32_t>{2, 0, 1, 2, 3, 3}));

    Mesh& read = NewMesh();
    // Bone indices are checked against the bind poses of the target mesh, so these have to be
    // there before decompressing. Four of them make index 3 valid.
    read.GetWritableBindPoses().resize_initialized(4, Matrix4x4f{}, true);
    ASSERT_TRUE(DecompressCompressedMesh(compressed, read));
    const dynamic_array<BoneWeights4>& skin = read.GetSharedMeshData().m_Skin;
    ASSERT_EQ(skin.size(), 3u);
    EXPECT_EQ(skin[0], (BoneWeights4{{1, 0, 0, 0}, {2, 0, 0, 0}}));
    EXPECT_FLOAT_EQ(skin[1].weight[0], 12.0f / 31.0f);
    EXPECT_FLOAT_EQ(skin[1].weight[1], 9.0f / 31.0f);
    EXPECT_FLOAT_EQ(skin[1].weight[2], 6.0f / 31.0f);
    EXPECT_FLOAT_EQ(skin[1].weight[3], 4.0f / 31.0f);
    EXPECT_EQ(skin[1].boneIndex[3], 3);
    // The weightless vertex comes back fully bound to its first bone, not as the zeros it started
    // with.
    EXPECT_EQ(skin[2].weight[0], 1.0f);
    EXPECT_EQ(skin[2].boneIndex[0], 3);
}

TEST_F(CompressedMeshes, ColoursOutsideZeroToOneKeepTheChannelInFloats)
{
    // The two reds lie on either side of the limit: 1.0 fits a byte channel, while 1.5 would be
    // lost there, so the decoded channel has to hold floats.
    for (float red : {1.0f, 1.5f})
    {
        Mesh& mesh = NewMesh();
        SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}});
        const ColorRGBAf colors[2] = {{red, 0, 0, 1}, {0, 0.5f, 0, 1}};
        mesh.SetColors(colors, 2);
        CompressedMesh compressed;
        CompressMesh(compressed, mesh, kMeshCompressionWidths[1]);
        Mesh& read = NewMesh();
        ASSERT_TRUE(DecompressCompressedMesh(compressed, read));
        const ChannelInfo& channel = read.GetVertexData().GetChannel(kShaderChannelColor);
        EXPECT_EQ(channel.format, red > 1.0f ? kVertexFormatFloat : kVertexFormatColor) << red;
        dynamic_array<ColorRGBAf> back(kMemTempAlloc);
        read.GetColors(back);
        // A range of 0 to 1.5 spread over 255 steps has steps of this size.
        EXPECT_NEAR(back[0].r, red, 1.5f / 255.0f);
    }
}

TEST_F(CompressedMeshes, UVInfoZeroWithFourItemsPerVertexGivesTwoSets)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.PackFloats(positions, 3, 3 * sizeof(float), 2, 16, false);
    // Eight floats over two vertices make four per vertex. With m_UVInfo left untouched, they are
    // read as two sets of two components.
    const float uv[8] = {0, 0, 1, 1, 0.25f, 0.5f, 0.75f, 1};
    compressed.m_UV.PackFloats(uv, 1, sizeof(float), 8, 16, false);
    Mesh& mesh = NewMesh();
    ASSERT_TRUE(DecompressCompressedMesh(compressed, mesh));
    EXPECT_EQ(mesh.GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension, 2);
    // The sets follow one another and are not interleaved by vertex: floats 0 to 3 are the first
    // set, 4 to 7 the second. Vertex 1 of the second set therefore starts at float 6, which is
    // 0.75.
    const VertexChannelData second = mesh.GetVertexData().GetChannelData(kShaderChannelTexCoord1, 1);
    float value[2];
    std::memcpy(value, second.pointer, sizeof(value));
    EXPECT_NEAR(value[0], 0.75f, 1e-4f);
}

TEST_F(CompressedMeshes, UVsSpanningHalfAUnitAtLevelThreeTakeSevenBits)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}});
    // The u and v values together span 0 to 0.5, and half a unit takes one bit off the width, as
    // in the adjusted float test above. The positions span a whole unit, whose log2 is 0, so the
    // range would take no bit off theirs.
    const float uv[4] = {0, 0.1f, 0.5f, 0.25f};
    mesh.SetUv(0, uv, 2, 2);
    CompressedMesh compressed;
    CompressMesh(compressed, mesh, kMeshCompressionWidths[3]);
    EXPECT_EQ(compressed.m_UV.m_BitSize, 7);
    EXPECT_EQ(compressed.m_UVInfo, 0x5u);
    EXPECT_EQ(compressed.m_Vertices.m_BitSize, 10);
}

TEST_F(CompressedMeshes, NormalsOutsideTheUnitCircleDecodeFlat)
{
    CompressedMesh compressed;
    const float positions[3] = {0, 0, 0};
    compressed.m_Vertices.PackFloats(positions, 3, 3 * sizeof(float), 1, 16, false);
    // 0.64 + 0.64 = 1.28 is more than 1, so no real z completes these two to a unit normal. The
    // decoder has to give z = 0 and scale x and y to sqrt(0.5) each.
    const float xy[2] = {0.8f, 0.8f};
    compressed.m_Normals.PackFloats(xy, 2, 2 * sizeof(float), 1, 8, false);
    const uint32_t sign[1] = {0};
    compressed.m_NormalSigns.PackInts(sign, 1);
    Mesh& mesh = NewMesh();
    ASSERT_TRUE(DecompressCompressedMesh(compressed, mesh));
    float normal[3];
    std::memcpy(normal, mesh.GetVertexData().GetChannelData(kShaderChannelNormal).pointer, sizeof(normal));
    EXPECT_NEAR(normal[0], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(normal[1], std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(normal[2], 0.0f);
    // A stored sign of 0 stands for the negative side and is applied even to a z of zero, giving
    // -0.0. The EXPECT_EQ above cannot see this, since -0.0 compares equal to 0.0.
    EXPECT_TRUE(std::signbit(normal[2]));
}

// A label for the failure trace and a change that spoils one part of an otherwise valid record.
// The lambdas capture nothing, which lets them convert to a plain function pointer.
struct CorruptCase
{
    const char* name;
    void (*corrupt)(CompressedMesh&);
};

TEST_F(CompressedMeshes, CorruptRecordsAreRefusedAndTheMeshKeepsItsGeometry)
{
    const CorruptCase cases[] = {
        {"data shorter than its items", [](CompressedMesh& c) { c.m_Triangles.m_Data.resize_uninitialized(1); }},
        {"bit size above 32", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 40; }},
        {"bone index past the bind poses", [](CompressedMesh& c) {
             // The target mesh has four bind poses, so 4 is the first bone index out of range.
             const uint32_t bones[3] = {0, 4, 1};
             c.m_BoneIndices.PackInts(bones, 3);
         }},
        {"vertex count not a multiple of 3", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 10; }},
        {"normals of another count", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 2; }},
        {"zero-width items past every bound", [](CompressedMesh& c) {
             // Items of zero width take no bytes, so comparing the item count with the data size
             // would let this through. The count itself has to be checked.
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_NumItems = 0xFFFFFFFFu;
         }},
        {"uv sets the data cannot hold", [](CompressedMesh& c) { c.m_UVInfo = 0xFFFF; }},
    };
    for (const CorruptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& source = NewMesh();
        FillFixtureMesh(source);
        CompressedMesh compressed;
        CompressMesh(compressed, source, kMeshCompressionWidths[2]);
        c.corrupt(compressed);
        Mesh& target = NewMesh();
        // These positions differ from those of the source, so even a partly written result would
        // show. Refusal has to come before the first change to the mesh, and with exactly one log
        // entry.
        SetPositions(target, {{7, 7, 7}, {8, 8, 8}, {9, 9, 9}});
        target.GetWritableBindPoses().resize_initialized(4, Matrix4x4f{}, true);
        CapturedLog log;
        EXPECT_FALSE(DecompressCompressedMesh(compressed, target));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Corrupt compressed mesh");
        EXPECT_EQ(PositionsOf(target), (std::vector<float>{7, 7, 7, 8, 8, 8, 9, 9, 9}));
    }
}

TEST(CompressedRotationCurves, TimesAreStoredAsHundredthsBetweenKeys)
{
    struct TimeCase
    {
        std::vector<float> times;
        std::vector<uint32_t> deltas;
        std::vector<float> readBack;
    };
    // In the first row 0.015 is 1.5 hundredths and is cut to 1. The next delta runs from that 1 to
    // 2, so the loss at one key does not shift later keys. In the second row the first key at -0.5
    // is stored as 0 while the gaps of 50 stay, so the whole curve reads back half a second later.
    const TimeCase cases[] = {
        {{0.0f, 0.015f, 0.02f}, {0, 1, 1}, {0.0f, 0.01f, 0.02f}},
        {{-0.5f, 0.0f, 0.5f}, {0, 50, 50}, {0.0f, 0.5f, 1.0f}},
    };
    for (const TimeCase& c : cases)
    {
        QuaternionCurve curve;
        curve.path = "Root/Arm";
        dynamic_array<AnimationCurveQuat::Keyframe> keys(kMemTempAlloc);
        for (float time : c.times)
            keys.push_back(AnimationCurveQuat::Keyframe(time, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
        curve.curve.Assign(keys.begin(), keys.end());
        CompressedAnimationCurve record;
        CompressRotationCurve(record, curve);
        EXPECT_EQ(Ints(record.m_Times), c.deltas);
        QuaternionCurve back;
        ASSERT_TRUE(DecompressRotationCurve(record, back));
        ASSERT_EQ(back.curve.GetKeyCount(), c.times.size());
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_FLOAT_EQ(back.curve.GetKey(i).time, c.readBack[i]) << i;
        EXPECT_EQ(back.path, curve.path);
    }
}

TEST(CompressedRotationCurves, OutSlopesAreStoredOnlyWhenAnInSlopeIsNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QuaternionCurve curve;
    curve.curve.SetPreInfinity(1);
    curve.curve.SetPostInfinity(2);
    dynamic_array<AnimationCurveQuat::Keyframe> keys(kMemTempAlloc);
    // The in-slope and out-slope differ on both keys, so the test can tell which of them came
    // back.
    keys.push_back(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1), Quaternionf(0.5f, 0, 0, 0), Quaternionf(0.25f, 0, 0, 0)));
    keys.push_back(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, 1, 0, 0), Quaternionf(-0.5f, 0, 0, 0), Quaternionf(1, 0, 0, 0)));
    curve.curve.Assign(keys.begin(), keys.end());
    CompressedAnimationCurve record;
    CompressRotationCurve(record, curve);
    // Two keys of four components make 8 items when just the in-slopes are stored; with the
    // out-slopes the count below is 16.
    EXPECT_EQ(record.m_Slopes.m_NumItems, 8u);
    EXPECT_EQ(record.m_Slopes.m_BitSize, 6);
    QuaternionCurve back;
    DecompressRotationCurve(record, back);
    EXPECT_EQ(back.curve.GetKey(1).outSlope.x, back.curve.GetKey(1).inSlope.x) << "finite in-slopes come back as out-slopes";
    EXPECT_EQ(back.curve.GetPreInfinity(), 1);
    EXPECT_EQ(back.curve.GetPostInfinity(), 2);
    EXPECT_NEAR(back.curve.GetKey(1).value.y, 1.0f, 1e-5f);

    // A single NaN component is enough to store the out-slopes of the whole curve: the NaN is in
    // key 0, and the out-slope checked below is that of key 1.
    keys[0].inSlope.y = nan;
    curve.curve.Assign(keys.begin(), keys.end());
    CompressRotationCurve(record, curve);
    EXPECT_EQ(record.m_Slopes.m_NumItems, 16u);
    DecompressRotationCurve(record, back);
    EXPECT_NEAR(back.curve.GetKey(1).outSlope.x, 1.0f, 1e-6f);

    // A record whose items disagree gives an empty curve.
    record.m_Values.m_NumItems = 5;
    // The curve still holds two keys from the read before, so a failed read has to empty it as
    // well as return false.
    EXPECT_FALSE(DecompressRotationCurve(record, back));
    EXPECT_EQ(back.curve.GetKeyCount(), 0u);
}

TEST(CompressedRotationCurves, AClipWithNegativeTimesSaysSoOnce)
{
    dynamic_array<QuaternionCurve> curves(2, kMemTempAlloc);
    // Both curves start below zero, so a warning for each curve would give two log entries where
    // one is expected.
    for (QuaternionCurve& curve : curves)
    {
        AnimationCurveQuat::Keyframe key(-1.0f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0));
        curve.curve.Assign(&key, &key + 1);
    }
    dynamic_array<CompressedAnimationCurve> records(kMemTempAlloc);
    CapturedLog log;
    CompressRotationCurves("Walk", curves, records);
    EXPECT_EQ(records.size(), 2u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Animation Clip Walk contains negative time keys. This may cause your animation to look wrong, as negative time "
                                        "keys are not supported in compressed animation clips!");
    dynamic_array<QuaternionCurve> back(kMemTempAlloc);
    DecompressRotationCurves(records, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].curve.GetKey(0).time, 0.0f);
}
} // namespace
