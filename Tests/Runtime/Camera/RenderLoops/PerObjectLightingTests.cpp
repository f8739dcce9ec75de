/*
 * Tests the values the batch renderer needs for each node: probe occlusion, probe SH, LOD fade,
 * lightmap scale-offset and proxy volumes, and the look-ups and support checks behind them. A
 * typical test adds its nodes, calls Begin, initialises one state object and then sets a node's
 * values before adding that node to the renderer. The order matters, since a changed value must
 * first draw what is pending with the old one, while an equal value must keep the batch. Results
 * are read from the device's built-in parameters or from the recorded draws. Look-up hooks swapped
 * by hand are process-wide and are put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/GI/LightProbeData.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

namespace
{
// Both differ from 0, which fills the unused light entries, and from 999, which the tests use for
// a light that no probe knows.
constexpr int32_t kLightA = 100;
constexpr int32_t kLightB = 101;

// Four probes whose red coefficient 0 is 1, 2, 3 and 4; each knows lights A
// (channel 0) and B (channel 2), probe 1 with other values than the rest.
struct FourProbes
{
    FourProbes()
    {
        for (int p = 0; p < 4; ++p)
        {
            // A probe has 27 floats and the first is its red constant term. The rest stay zero, so
            // a blend can be checked by sh[0] alone.
            coefficients[p * 27] = float(p + 1);
            const float a = p == 1 ? 0.4f : 0.2f;
            const float b = p == 1 ? 0.8f : 0.6f;
            // The light IDs, their occlusion values and their channels, side by side. Channel -1
            // marks an unused entry; light A ends up in x and light B in z.
            occlusion[p] = LightProbeOcclusion{{kLightA, kLightB, 0, 0}, {a, b, 0, 0}, {0, 2, -1, -1}};
        }
        // The data points into this object's own arrays, and the snapshot points at the data. A
        // copy of the struct would still refer to the original, so it is used in place.
        data.coefficients = coefficients;
        data.probeCount = 4;
        data.tetrahedra = cells;
        data.tetrahedronCount = 2;
        data.occlusion = occlusion;
        lighting.flags = kLightingSnapshotHasProbes;
        lighting.lightProbeData[0] = &data;
        lighting.ambientSH[0] = 0.5f;
    }

    float coefficients[4 * 27] = {};
    LightProbeOcclusion occlusion[4];
    // An inner cell and an outer one (negative fourth index).
    LightProbeTetrahedron cells[2] = {{{0, 1, 2, 3}}, {{0, 1, 2, -1}}};
    LightProbeData data;
    LightingSnapshot lighting;
};

class PerObjectLightingTest : public RenderLoopTest
{
protected:
    // The batch renderer over the nodes added so far, with a pass applied.
    BatchRenderer& Begin()
    {
        // Call this after the last AddNode, because the renderer is given the node array as it is
        // now. A second call would replace the renderer and leave earlier references to it
        // dangling.
        batch.emplace(queue.GetNodes(), queue, true, false, false);
        Apply(*batch);
        return *batch;
    }
    // Ends the renderer while the base fixture's queue and pass context, which it works with,
    // still exist.
    ~PerObjectLightingTest() override { batch.reset(); }

    FourProbes probes;
    // Optional because the renderer can only be built once the test has added its nodes.
    std::optional<BatchRenderer> batch;
};

// ---- probe occlusion

TEST_F(PerObjectLightingTest, ACustomProbeLacksWhatItHasNoEntryForAnInterpolatedCellKeepsIt)
{
    // Probe 1 holds 0.4 for light A in channel 0 and 0.8 for light B in channel 2. Channels 1 and
    // 3 have no entry and read 0 here, but 1 in the interpolated result below.
    EXPECT_EQ(GetCustomProbeOcclusion(&probes.data, 1), Vector4f(0.4f, 0, 0.8f, 0));
    const float weights[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    // Light A: (0.2 + 0.4 + 0.2 + 0.2) / 4 = 0.25. Light B: (0.6 + 0.8 + 0.6 + 0.6) / 4 = 0.65.
    const Vector4f blended = InterpolateProbeOcclusion(&probes.data, 0, weights);
    EXPECT_FLOAT_EQ(blended.x, 0.25f);
    EXPECT_EQ(blended.y, 1.0f);
    EXPECT_FLOAT_EQ(blended.z, 0.65f);
    EXPECT_EQ(blended.w, 1.0f);

    // With no data both functions answer 1 in every channel, even the custom one that gave 0 for
    // its empty channels.
    probes.data.occlusion = nullptr;
    EXPECT_EQ(GetCustomProbeOcclusion(&probes.data, 1), Vector4f(1, 1, 1, 1)) << "without occlusion data";
    EXPECT_EQ(InterpolateProbeOcclusion(&probes.data, 0, weights), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(InterpolateProbeOcclusion(nullptr, 0, weights), Vector4f(1, 1, 1, 1));
}

TEST_F(PerObjectLightingTest, ProbesOcclusionIsWrittenWhenItChanges)
{
    const int32_t custom = AddNode();
    Node(custom).flags |= kRendererCustomSHBit;
    // With the custom SH bit set, this field is the index of a single probe and not of a cell.
    Node(custom).probeCell.tetrahedronIndex = 1;
    BatchRenderer& renderer = Begin();
    ProbesOcclusionState state;
    InitProbesOcclusionState(state, renderer);
    EXPECT_EQ(Builtins().Vector(kShaderVecProbesOcclusion), Vector4f(0, 0, 0, 0));

    // The initial state wrote zeros, so the ones seen here come from this call.
    SetProbesOcclusionForNode(state, probes.lighting, Node(custom), false);
    EXPECT_EQ(Builtins().Vector(kShaderVecProbesOcclusion), Vector4f(1, 1, 1, 1)) << "not enabled";
    // Something has to be pending, or the next two calls could not show whether the batch is kept
    // or broken.
    renderer.Add({custom, 0});
    SetProbesOcclusionForNode(state, probes.lighting, Node(custom), false);
    EXPECT_TRUE(renderer.HasPendingDraws()) << "an unchanged value keeps the batch";
    SetProbesOcclusionForNode(state, probes.lighting, Node(custom), true);
    EXPECT_EQ(Builtins().Vector(kShaderVecProbesOcclusion), Vector4f(0.4f, 0, 0.8f, 0));
    EXPECT_EQ(renderer.GetLastFlushReason(), kBatchBreakProbesOcclusion);
    EXPECT_EQ(renderer.GetPerDrawProperties().GetPendingCount(), 1) << "the value also goes onto the per-draw sheet";
}

TEST_F(PerObjectLightingTest, ALightsOcclusionIsWeightedOverTheCell)
{
    // Half probe 0 and half probe 1: 0.5 * 0.2 + 0.5 * 0.4 = 0.3 for light A. For an unknown light
    // each probe counts as 1, which again sums to 1.
    RenderNodeProbeCell cell = {{0.5f, 0.5f, 0, 0}, 0, 0};
    EXPECT_FLOAT_EQ(GetProbeOcclusionForLight(&probes.data, cell, kLightA), 0.3f);
    EXPECT_FLOAT_EQ(GetProbeOcclusionForLight(&probes.data, cell, 999), 1.0f) << "probes without an entry count 1";
    EXPECT_FLOAT_EQ(GetSingleProbeOcclusionForLight(&probes.data, 1, kLightB), 0.8f);
    EXPECT_EQ(GetSingleProbeOcclusionForLight(&probes.data, 1, 999), 1.0f);
    EXPECT_EQ(GetSingleProbeOcclusionForLight(&probes.data, 4, kLightA), 1.0f) << "a probe out of range";
    // There are two cells, so 2 is the first invalid index, just as 4 is the first invalid probe
    // above.
    cell.tetrahedronIndex = 2;
    EXPECT_EQ(GetProbeOcclusionForLight(&probes.data, cell, kLightA), 1.0f) << "an invalid cell";
    EXPECT_EQ(GetProbeOcclusionForLight(nullptr, cell, kLightA), 1.0f);
}

// ---- probe SH

TEST_F(PerObjectLightingTest, AnOuterCellBlendsThreeProbes)
{
    float sh[27];
    // Cell 1 is the outer one with probes 0, 1 and 2: 0.5 * 1 + 0.25 * 2 + 0.25 * 3 = 1.75. Its
    // fourth index is -1, so the 0.7 must not be used to fetch a probe.
    const float weights[4] = {0.5f, 0.25f, 0.25f, 0.7f};
    InterpolateProbeSH(probes.data, 1, weights, sh);
    EXPECT_FLOAT_EQ(sh[0], 1.75f) << "the fourth weight is not used";
    const float even[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    InterpolateProbeSH(probes.data, 0, even, sh);
    EXPECT_FLOAT_EQ(sh[0], 2.5f);
    // The array still holds 2.5 from the call before, so a zero proves that an invalid cell clears
    // the output and does not just return.
    InterpolateProbeSH(probes.data, 5, even, sh);
    EXPECT_EQ(sh[0], 0.0f) << "an invalid cell";
    InterpolateProbeSH(probes.data, -1, even, sh);
    EXPECT_EQ(sh[0], 0.0f);
}

TEST_F(PerObjectLightingTest, AdditiveCoefficientsAddWithTheirWeight)
{
    float additive[4 * 27] = {};
    // Only probe 2 has an additive part. Its red term becomes 3 + 1 * 2 = 5.
    additive[27 * 2] = 1.0f;
    probes.data.additiveCoefficients = additive;
    probes.data.additiveWeight = 2.0f;
    float sh[27];
    GetProbeSH(probes.data, 2, sh);
    EXPECT_EQ(sh[0], 5.0f);
    GetProbeSH(probes.data, 4, sh);
    EXPECT_EQ(sh[0], 0.0f) << "a probe out of range";
}

struct SHSourceCase
{
    // Becomes part of the test's name, so it has to be unique within the suite and made of
    // letters, digits and underscores.
    const char* name;
    bool probeLit;
    bool custom;
    bool withProbeData;
    // The expected red constant term, which shows the source used: 0.5 is the ambient, 2.5 the
    // even blend of cell 0, and 3 is probe 2 alone.
    float shArW;
};

class SHSource : public PerObjectLightingTest, public ::testing::WithParamInterface<SHSourceCase>
{
};

TEST_P(SHSource, PicksAmbientCellOrCustomProbe)
{
    const SHSourceCase& test = GetParam();
    const int32_t node = AddNode();
    // Index 2 is valid as a probe but not as a cell, as there are only two cells. The custom case
    // can therefore pass only if the index is read as a probe.
    Node(node).probeCell = RenderNodeProbeCell{{0.25f, 0.25f, 0.25f, 0.25f}, 0, test.custom ? 2 : 0};
    if (test.custom)
        Node(node).flags |= kRendererCustomSHBit;
    // The snapshot keeps its data pointer; clearing the flag alone has to bring back the ambient.
    if (!test.withProbeData)
        probes.lighting.flags = 0;
    BatchRenderer& renderer = Begin();
    SHProbeState state;
    SHProbeState::Init(state, renderer, Builtins());
    SetSHForNode(state, probes.lighting, Node(node), test.probeLit);
    EXPECT_FLOAT_EQ(Builtins().Vector(kShaderVecSHAr).w, test.shArW);
    // Added after its SH is set, so that the repeated call below has a pending draw it could
    // wrongly flush.
    renderer.Add({node, 0});
    SetSHForNode(state, probes.lighting, Node(node), test.probeLit);
    EXPECT_TRUE(renderer.HasPendingDraws()) << "the same SH again keeps the batch";
}

INSTANTIATE_TEST_SUITE_P(PerObjectLighting, SHSource,
                         ::testing::Values(SHSourceCase{"Ambient", false, false, true, 0.5f}, SHSourceCase{"Cell", true, false, true, 2.5f},
                                           SHSourceCase{"CustomProbe", true, true, true, 3.0f},
                                           SHSourceCase{"NoProbeData", true, false, false, 0.5f}),
                         [](const ::testing::TestParamInfo<SHSourceCase>& info) { return info.param.name; });

// ---- LOD fade

struct FadeCase
{
    const char* name;
    float first;
    float second;
    // Whether the second fade must draw the first node on its own before the new value is set.
    bool breaks;
};

class LODFadeBatching : public PerObjectLightingTest, public ::testing::WithParamInterface<FadeCase>
{
};

TEST_P(LODFadeBatching, KeepsOrBreaksTheBatch)
{
    const FadeCase& test = GetParam();
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    BatchRenderer& renderer = Begin();
    LODFadeState state;
    InitLODFadeState(state, renderer);
    ApplyLODFade(state, test.first);
    renderer.Add({a, 0});
    // Node b is not added yet. If the fade counts as changed, this call draws node a with the
    // first fade.
    ApplyLODFade(state, test.second);
    renderer.Add({b, 0});
    renderer.End();
    if (test.breaks)
    {
        EXPECT_EQ(DrawnTexts(), (Lines{"single 0:0", "single 1:0"}));
        ASSERT_EQ(DrawnLines().size(), 2u);
        EXPECT_EQ(DrawnLines()[0].lodFade, MakeLODFadeVector(test.first)) << "the pending node drew before the new fade was set";
        EXPECT_EQ(DrawnLines()[1].lodFade, MakeLODFadeVector(test.second));
    }
    else
        EXPECT_EQ(DrawnTexts(), (Lines{"batchA 0:0 1:0 dynamic merge"}));
}

INSTANTIATE_TEST_SUITE_P(PerObjectLighting, LODFadeBatching,
                         ::testing::Values(FadeCase{"SameSixteenth", 0.5f, 0.52f, false}, FadeCase{"NextSixteenth", 0.5f, 0.57f, true},
                                           FadeCase{"NegativeWithinTolerance", -0.5f, -0.5000005f, false},
                                           FadeCase{"NegativeChanged", -0.5f, -0.502f, true}, FadeCase{"BothZero", 0.0f, 0.0f, false},
                                           FadeCase{"SignChanged", 0.5f, -0.5f, true}, FadeCase{"FadeStarts", 0.0f, 0.01f, true}),
                         [](const ::testing::TestParamInfo<FadeCase>& info) { return info.param.name; });

TEST_F(PerObjectLightingTest, LODFadeStartsAtZeroAndSwitchesItsKeywords)
{
    BatchRenderer& renderer = Begin();
    // Values the initial state would not write, so that the zeros below are known to come from it.
    Builtins().Vector(kShaderVecLODFade) = Vector4f(9, 9, 9, 9);
    LODFadeState state;
    InitLODFadeState(state, renderer);
    EXPECT_EQ(Builtins().Vector(kShaderVecLODFade), Vector4f(0, 0, 0, 0));
    const struct
    {
        int32_t sign;
        bool percentage;
        bool crossfade;
    } cases[] = {{-1, true, false}, {1, false, true}, {0, false, false}, {3, false, false}};
    // The keywords carry over from case to case. The second case thus also shows the percentage
    // keyword going off again, and the third the crossfade keyword.
    for (const auto& test : cases)
    {
        SetLODFadeKeywords(passContext, test.sign);
        EXPECT_EQ(passContext.keywords.IsEnabled(23), test.percentage) << test.sign;
        EXPECT_EQ(passContext.keywords.IsEnabled(24), test.crossfade) << test.sign;
    }
}

// ---- lightmap scale-offset

struct LightmapCase
{
    const char* name;
    uint16_t lightmapIndex;
    uint16_t dynamicIndex;
    // A non-zero count marks the node as statically batched, which gives the neutral scale-offset
    // (1, 1, 0, 0) even with a lightmap.
    uint16_t staticSubMeshes;
    Vector4f lightmapST;
    Vector4f dynamicST;
};

class LightmapScaleOffset : public PerObjectLightingTest, public ::testing::WithParamInterface<LightmapCase>
{
};

TEST_P(LightmapScaleOffset, FollowsTheNodeUnlessStaticallyBatched)
{
    const LightmapCase& test = GetParam();
    const int32_t lit = AddNode();
    // A lightmapped node goes first and leaves sevens in the state. A neutral result for the
    // second node must then have been written, and cannot be left over from the initial state.
    Node(lit).lightmapIndex = 0;
    Node(lit).lightmapTilingOffset = Vector4f(7, 7, 7, 7);
    const int32_t node = AddNode();
    Node(node).lightmapIndex = test.lightmapIndex;
    Node(node).lightmapIndexDynamic = test.dynamicIndex;
    // Both scale-offsets are filled in for each case, so only the indices and the static batch
    // count decide what is used.
    Node(node).lightmapTilingOffset = Vector4f(2, 3, 0.5f, 0.25f);
    Node(node).lightmapTilingOffsetDynamic = Vector4f(4, 5, 0.125f, 0);
    Node(node).staticBatchInfo.subMeshCount = test.staticSubMeshes;
    BatchRenderer& renderer = Begin();
    LightmapSTState state;
    InitLightmapSTState(state, renderer);
    SetLightmapST(state, Node(lit));
    SetLightmapST(state, Node(node));
    EXPECT_EQ(Builtins().Vector(kShaderVecLightmapST), test.lightmapST);
    EXPECT_EQ(Builtins().Vector(kShaderVecDynamicLightmapST), test.dynamicST);
}

// Both 0xFFFE and 0xFFFF count as no lightmap. One index in use is enough for both vectors to
// follow the node: the first case has no dynamic lightmap and still writes the dynamic
// scale-offset.
INSTANTIATE_TEST_SUITE_P(
    PerObjectLighting, LightmapScaleOffset,
    ::testing::Values(LightmapCase{"Lightmapped", 0, 0xFFFF, 0, Vector4f(2, 3, 0.5f, 0.25f), Vector4f(4, 5, 0.125f, 0)},
                      LightmapCase{"RealtimeOnly", 0xFFFE, 3, 0, Vector4f(2, 3, 0.5f, 0.25f), Vector4f(4, 5, 0.125f, 0)},
                      LightmapCase{"StaticallyBatched", 0, 0xFFFF, 1, Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)},
                      LightmapCase{"NoLightmap", 0xFFFF, 0xFFFE, 0, Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)}),
    [](const ::testing::TestParamInfo<LightmapCase>& info) { return info.param.name; });

TEST_F(PerObjectLightingTest, AnotherScaleOffsetDrawsThePendingNodesFirst)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    const int32_t c = AddNode();
    for (int32_t node : {a, b, c})
    {
        Node(node).lightmapIndex = 0;
        Node(node).lightmapTilingOffset = Vector4f(1, 1, 0.5f, 0);
    }
    // Only the offset differs from that of a and b; the scale is the same. That alone must end the
    // batch.
    Node(c).lightmapTilingOffset = Vector4f(1, 1, 0, 0.5f);
    BatchRenderer& renderer = Begin();
    LightmapSTState state;
    InitLightmapSTState(state, renderer);
    for (int32_t node : {a, b, c})
    {
        // Set before Add: for node c this call draws a and b with their own scale-offset. The
        // other way round, c would join their batch.
        SetLightmapST(state, Node(node));
        renderer.Add({node, 0});
    }
    renderer.End();
    EXPECT_EQ(DrawnTexts(), (Lines{"batchA 0:0 1:0 dynamic merge", "single 2:0"}));
}

TEST_F(PerObjectLightingTest, TheVertexLightmapMatrixScalesAndOffsets)
{
    const int32_t node = AddNode();
    Node(node).lightmapIndex = 1;
    Node(node).lightmapTilingOffset = Vector4f(2, 3, 0.5f, 0.25f);
    SetVertexLightmapMatrix(Node(node), device);
    const Matrix4x4f& matrix = Builtins().Matrix(kShaderMatLightmapMatrix);
    // Stored by columns: the scale 2 and 3 is on the diagonal, in elements 0 and 5, and the offset
    // is in elements 12 and 13, the fourth column. Get(0, 3) below reads element 12.
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.m_Data[i], expected[i]) << i;
    Node(node).staticBatchInfo.subMeshCount = 2;
    SetVertexLightmapMatrix(Node(node), device);
    EXPECT_EQ(Builtins().Matrix(kShaderMatLightmapMatrix).Get(0, 0), 1.0f) << "statically batched: identity";
    EXPECT_EQ(Builtins().Matrix(kShaderMatLightmapMatrix).Get(0, 3), 0.0f);
}

// ---- proxy volumes

TEST_F(PerObjectLightingTest, AProxyVolumeWritesItsBoxAndParameters)
{
    BatchRenderer& renderer = Begin();
    LightProbeProxyVolumeData data = GetDefaultProbeVolumeData();
    // The box starts at the centre minus the extents, (1 - 2, 2 - 4, 3 - 8) = (-1, -2, -5). Its
    // size is twice the extents, (4, 8, 16), and the shader gets the inverse, (0.25, 0.125,
    // 0.0625).
    data.center = Vector3f(1, 2, 3);
    data.extents = Vector3f(2, 4, 8);
    data.texelSize = 0.5f;
    data.globalSpace = false;
    data.shTexture = 42;
    ApplyProbeVolume(renderer, data, true);
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeMin), Vector4f(-1, -2, -5, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeSizeInv), Vector4f(0.25f, 0.125f, 0.0625f, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeParams), Vector4f(1, 0, 0.5f, 0));
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvProbeVolumeSH].textureID, 42u);
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvProbeVolumeSH].word1, static_cast<uint32_t>(kTexDim3D));

    data.extents = Vector3f(0, 0, 0);
    ApplyProbeVolume(renderer, data, true);
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeSizeInv), Vector4f(1, 1, 1, 0)) << "a flat volume divides by nothing";

    const TextureID saved = GetDefaultTextureIDForDimension(kTexDim3D);
    // The default texture ID is shared by the whole process. It is 77 only while the initial state
    // reads it, and the saved one is back before the checks.
    SetDefaultTextureIDForDimension(kTexDim3D, 77);
    ProbeVolumeState state;
    InitProbeVolumeState(state, renderer);
    SetDefaultTextureIDForDimension(kTexDim3D, saved);
    EXPECT_EQ(state.index, -1);
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvProbeVolumeSH].textureID, 77u) << "no volume binds the default 3D texture";
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeSizeInv), Vector4f(1, 1, 1, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeParams), Vector4f(0, 1, 1, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeMin).x, -std::numeric_limits<float>::infinity());
}

TEST_F(PerObjectLightingTest, ANodeChangesTheVolumeOnlyWhenItsIndexDiffers)
{
    const int32_t inside = AddNode();
    const int32_t alsoInside = AddNode();
    const int32_t unknown = AddNode();
    Node(inside).proxyVolumeIndex = Node(alsoInside).proxyVolumeIndex = 0;
    // The list below holds one volume, so this index lies past its end.
    Node(unknown).proxyVolumeIndex = 9;
    ProbeVolumeList list(kMemTempJobAlloc);
    LightProbeProxyVolumeData volume = GetDefaultProbeVolumeData();
    volume.extents = Vector3f(1, 1, 1);
    CopyProbeVolumeList(&volume, 1, list);
    ASSERT_EQ(list.volumes.size(), 1u);
    // Room is reserved well beyond the single volume copied.
    EXPECT_GE(list.volumes.capacity(), 100u);

    BatchRenderer& renderer = Begin();
    ProbeVolumeState state;
    InitProbeVolumeState(state, renderer);
    SetProbeVolumeForNode(state, list, Node(inside));
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeParams).x, 1.0f);
    // A pending draw shows the difference: the next node has the same index and keeps it, the one
    // after has another index and flushes it.
    renderer.Add({inside, 0});
    SetProbeVolumeForNode(state, list, Node(alsoInside));
    EXPECT_TRUE(renderer.HasPendingDraws());
    SetProbeVolumeForNode(state, list, Node(unknown));
    EXPECT_EQ(renderer.GetLastFlushReason(), kBatchBreakProbeVolume);
    EXPECT_EQ(Builtins().Vector(kShaderVecProbeVolumeParams).x, 0.0f) << "an index the list lacks is no volume";
}

// ---- preparation look-ups

void FakeSearch(const LightingSnapshot&, const Vector3f& position, int32_t& hint, float weights[4])
{
    // The answer goes back through the hint. The first weight repeats the position's x, so the
    // test can see that the position was passed on.
    hint = 7;
    weights[0] = position.x;
    weights[3] = 1.0f;
}

TEST_F(PerObjectLightingTest, TheProbeCellComesFromTheSearchWhenTheSceneHasProbes)
{
    LightProbeTetrahedronSearch saved = GetLightProbeTetrahedronSearch();
    // The accessor returns a reference to the hook itself, so this assignment affects the whole
    // process until the saved search is put back below.
    GetLightProbeTetrahedronSearch() = &FakeSearch;
    RenderNodeProbeCell cell;
    // Goes in as 3 and comes back as 7, the found cell, which can then serve as the start of the
    // next search.
    int32_t hint = 3;
    FindProbeTetrahedron(probes.lighting, Vector3f(0.5f, 0, 0), hint, cell);
    EXPECT_EQ(cell.tetrahedronIndex, 7);
    EXPECT_EQ(hint, 7);
    EXPECT_EQ(cell.weights[0], 0.5f);
    // Without the flag the search's result is not taken: the index is -1 and not the 7 that
    // FakeSearch would give.
    probes.lighting.flags = 0;
    FindProbeTetrahedron(probes.lighting, Vector3f(0.5f, 0, 0), hint, cell);
    EXPECT_EQ(cell.tetrahedronIndex, -1);
    GetLightProbeTetrahedronSearch() = saved;

    SetCustomProbeIndex(5, cell);
    EXPECT_EQ(cell.tetrahedronIndex, 5);
    EXPECT_EQ(cell.weights[0], 0.0f);
}

// A sphere at (0.5, 0.1, 0.1) in a cell of three red probes and a blue one
// at (1, 0, 0): the real walk gives the blue probe weight 0.5.
TEST_F(PerObjectLightingTest, AProbeLitSphereGetsTheBlendedProbesInsteadOfTheAmbient)
{
    // Installs the real search, which FindProbeTetrahedron reaches through its hook.
    RegisterLightProbeHooks();
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float coefficients[4 * 27] = {};
    // Each colour has nine of a probe's 27 coefficients: red starts at 0, green at 9 and blue at
    // 18.
    for (int p = 0; p < 4; ++p)
        coefficients[p * 27 + (p == 1 ? 18 : 0)] = 1.0f;  // red or blue constant term
    LightProbeTetrahedron cell{};
    // The first three weights are the position relative to the last vertex, (0.5, 0.1, 0.1), and
    // the fourth is the rest, 0.3. Probe 1, the blue one, comes first and gets 0.5; the red probes
    // get 0.1 + 0.1 + 0.3, which is 0.5 as well.
    const int32_t order[4] = {1, 2, 3, 0};  // vertex 3 at the origin: the matrix is the identity
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = order[k];
        // No neighbour behind any side, so the walk has nowhere to go from this cell.
        cell.neighbours[k] = -1;
    }
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
    LightProbeData data;
    data.coefficients = coefficients;
    data.probeCount = 4;
    data.positions = positions;
    data.tetrahedra = &cell;
    data.tetrahedronCount = 1;
    LightingSnapshot lighting;
    lighting.flags = kLightingSnapshotHasProbes;
    lighting.lightProbeData[0] = &data;
    lighting.ambientSH[9] = 0.25f;  // green ambient, which the probes replace

    const int32_t node = AddNode();
    int32_t hint = -1;
    FindProbeTetrahedron(lighting, Vector3f(0.5f, 0.1f, 0.1f), hint, Node(node).probeCell);
    EXPECT_EQ(Node(node).probeCell.tetrahedronIndex, 0);
    EXPECT_FLOAT_EQ(Node(node).probeCell.weights[0], 0.5f);
    BatchRenderer& renderer = Begin();
    SHProbeState state;
    SHProbeState::Init(state, renderer, Builtins());
    SetSHForNode(state, lighting, Node(node), true);
    EXPECT_FLOAT_EQ(Builtins().Vector(kShaderVecSHAr).w, 0.5f);
    // Zero and not 0.25: the blend takes the place of the ambient and is not added to it.
    EXPECT_FLOAT_EQ(Builtins().Vector(kShaderVecSHAg).w, 0.0f);
    EXPECT_FLOAT_EQ(Builtins().Vector(kShaderVecSHAb).w, 0.5f);
}

// A renderer of the type a test picks, for the proxy-volume look-up.
class StubRenderer : public BaseRenderer
{
public:
    // The type decides whether the renderer counts as a component, and the ID is the object it is
    // looked up by.
    StubRenderer(uint32_t type, InstanceID id) : BaseRenderer(type), m_ID(id) {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    void RefreshSceneState() override {}
    InstanceID GetRendererInstanceID() const override { return m_ID; }

private:
    InstanceID m_ID;
};

// Stands in for the look-up of an object's volume: 11 has volume 0, 22 has volume 1, and 33 has
// volume 7, which the test's list of two does not hold. Other objects have none.
int32_t VolumeOfObject(const ProbeVolumeList&, InstanceID object) { return object == 11 ? 0 : (object == 22 ? 1 : (object == 33 ? 7 : -1)); }

TEST_F(PerObjectLightingTest, ARendererFindsItsOwnVolumeThenItsAnchors)
{
    ProbeVolumeIndexLookup saved = GetProbeVolumeIndexLookup();
    GetProbeVolumeIndexLookup() = &VolumeOfObject;
    ProbeVolumeList list(kMemTempJobAlloc);
    const LightProbeProxyVolumeData volumes[2] = {GetDefaultProbeVolumeData(), GetDefaultProbeVolumeData()};
    CopyProbeVolumeList(volumes, 2, list);
    list.enabled = true;

    StubRenderer component(kRendererMesh, 11);
    component.SetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, kLightProbeUsageProxyVolume);
    // The anchor has a volume too, number 1. The result 0 shows that the renderer's own volume
    // wins over it.
    component.m_ProbeAnchor = 22;
    EXPECT_EQ(FindRendererProbeVolume(list, component), 0);
    // The same ID and anchor as the mesh renderer, so the different answer can only come from the
    // type.
    StubRenderer canvas(kRendererCanvasBatch, 11);
    canvas.SetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, kLightProbeUsageProxyVolume);
    canvas.m_ProbeAnchor = 22;
    EXPECT_EQ(FindRendererProbeVolume(list, canvas), 1) << "not a component: only the anchor counts";
    canvas.m_ProbeAnchor = 33;
    EXPECT_EQ(FindRendererProbeVolume(list, canvas), -1) << "an index past the frame's list";
    component.SetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, kLightProbeUsageBlendProbes);
    EXPECT_EQ(FindRendererProbeVolume(list, component), -1) << "blended probes use no volume";
    // Proxy volumes are chosen again, so that the last check fails only because of the list's own
    // switch.
    component.SetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, kLightProbeUsageProxyVolume);
    list.enabled = false;
    EXPECT_EQ(FindRendererProbeVolume(list, component), -1) << "volumes not in use";
    GetProbeVolumeIndexLookup() = saved;
}
}  // namespace

namespace
{
// Graphics settings installed for one test.
class SettingsScope
{
public:
    SettingsScope() : settings(NewTestObject<GraphicsSettings>())
    {
        // The settings get their defaults before they are installed, so the manager slot does not
        // show a half-filled object.
        settings->Reset();
        SetGameManager(kManagerSlotGraphicsSettings, settings);
    }
    ~SettingsScope()
    {
        // The slot is emptied before the object is destroyed, so it does not point at a dead
        // object. It is left empty, not set back to an earlier manager, so two scopes must not be
        // nested.
        SetGameManager(kManagerSlotGraphicsSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
    }
    GraphicsSettings* settings;
};

TEST_F(PerObjectLightingTest, ProxyVolumesNeedProbesThreeDimensionalTexturesAndTheTier)
{
    ProbeVolumeList list(kMemTempJobAlloc);
    // Support is granted first, so that only the missing settings can explain the refusal.
    GetGraphicsCaps().has3DTexture = true;
    UpdateProbeVolumeEnabled(list, true);
    EXPECT_FALSE(list.enabled) << "without graphics settings no tier enables them";

    // Created after the first check, which needs the slot to be empty.
    SettingsScope scope;
    // Each tier is switched on, so the result does not depend on which one the device is in.
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        scope.settings->GetTierSettings(tier).enableLPPV = true;
    UpdateProbeVolumeEnabled(list, true);
    EXPECT_TRUE(list.enabled);
    UpdateProbeVolumeEnabled(list, false);
    EXPECT_FALSE(list.enabled) << "a scene without light probes";
    GetGraphicsCaps().has3DTexture = false;
    UpdateProbeVolumeEnabled(list, true);
    EXPECT_FALSE(list.enabled) << "a device without 3D textures";
}

TEST_F(PerObjectLightingTest, MotionVectorsNeedTheirBuiltinShader)
{
    // With the format granted, the refusals below come from the settings alone.
    GetGraphicsCaps().supportsRenderTextureFormat[13] = true;
    EXPECT_FALSE(MotionVectorsSupported()) << "without graphics settings";
    SettingsScope scope;
    EXPECT_FALSE(MotionVectorsSupported()) << "the setting names no shader";
    scope.settings->GetBuiltinShaderSettings(5).m_Mode = 0;
    EXPECT_FALSE(MotionVectorsSupported()) << "switched off";
}
}  // namespace
