/*
 * Checks how reflection probe and spherical harmonics (SH) data become built-in shader vectors and
 * textures, on the device and on a property sheet. A test calls Begin() for a renderer, applies
 * probe data through it, then compares the device side through Builtins() and the sheet side
 * through SheetVector(). Pairs already pending must be drawn before new probe data replaces the
 * old, and the last flush reason tells which kind of data forced that.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/BuiltinPropertyWrites.h"
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

namespace
{
class ProbePropertiesTest : public RenderLoopTest
{
protected:
    // Builds the renderer on the inherited queue; the test that draws adds its nodes before
    // calling this. A second call would destroy the earlier renderer, so references to that one
    // must not be kept.
    BatchRenderer& Begin()
    {
        batch.emplace(queue.GetNodes(), queue, true, false, false);
        Apply(*batch);
        return *batch;
    }
    ~ProbePropertiesTest() override { batch.reset(); }

    // The merged per-draw vector of a built-in, or a marker when absent.
    Vector4f SheetVector(BuiltinShaderVectorParam param)
    {
        // Merging changes the sheet, so a check on the pending count has to come before this call.
        // No expected vector in these tests equals the -99 marker, so a missing property fails the
        // comparison instead of passing as zero.
        DynamicPropertySheet& sheet = batch->GetPerDrawProperties();
        sheet.MergePending();
        const int32_t index = sheet.FindPropertyIndex(BuiltinVectorName(param), PropertyKind::Vector);
        return index >= 0 ? sheet.GetVector(index) : Vector4f(-99, -99, -99, -99);
    }

    static ReflectionProbeState TwoProbes()
    {
        ReflectionProbeState state = {};
        state.probes[0] = ReflectionProbeSample{Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f), 21, Vector4f(2, 1, 0, 0), Vector4f(1, 2, 3, 1)};
        state.probes[1] = ReflectionProbeSample{Vector3f(0, 0, 0), Vector3f(1, 2, 3), 22, Vector4f(4, 1, 0, 0), Vector4f(0, 0, 0, 0)};
        state.blend = 0.25f;
        return state;
    }

    std::optional<BatchRenderer> batch;
};

TEST_F(ProbePropertiesTest, AProbeBoxBecomesItsMinimumWithTheBlendAndItsMaximum)
{
    BatchRenderer& renderer = Begin();
    ApplyReflectionProbes(renderer, TwoProbes());
    // The minimum is centre minus half extents, 1 - 0.5 = 0.5 on x, and the maximum is their sum,
    // 1.5. The blend of 0.25 travels in w of the first probe's minimum; the other three corners
    // have w 1.
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube0BoxMin), Vector4f(0.5f, 1.5f, 2.5f, 0.25f));
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube0BoxMax), Vector4f(1.5f, 2.5f, 3.5f, 1));
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube0HDR), Vector4f(2, 1, 0, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube0ProbePosition), Vector4f(1, 2, 3, 1));
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube1BoxMin), Vector4f(-1, -2, -3, 1)) << "the second probe's minimum has w 1";
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube1BoxMax), Vector4f(1, 2, 3, 1));
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvSpecCube0].textureID, 21u);
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvSpecCube1].textureID, 22u);
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvSpecCube1].word1, static_cast<uint32_t>(kTexDimCube));

    // The same values on the per-draw sheet, in the order they are written.
    DynamicPropertySheet& sheet = renderer.GetPerDrawProperties();
    // Two probes with four vectors each give 8. The cube textures reach the sheet too but are not
    // part of this count.
    EXPECT_EQ(sheet.GetPendingCount(), 8);
    sheet.MergePending();
    const BuiltinShaderVectorParam order[] = {kShaderVecSpecCube0HDR, kShaderVecSpecCube0BoxMin, kShaderVecSpecCube0BoxMax,
                                              kShaderVecSpecCube0ProbePosition, kShaderVecSpecCube1HDR, kShaderVecSpecCube1BoxMin,
                                              kShaderVecSpecCube1BoxMax, kShaderVecSpecCube1ProbePosition};
    ASSERT_EQ(sheet.GetKindEnd(PropertyKind::Vector) - sheet.GetKindBegin(PropertyKind::Vector), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sheet.GetName(sheet.GetKindBegin(PropertyKind::Vector) + i), BuiltinVectorName(order[i])) << i;
    EXPECT_EQ(SheetVector(kShaderVecSpecCube0BoxMin), Vector4f(0.5f, 1.5f, 2.5f, 0.25f));
    const int32_t cube = sheet.FindTexture(BuiltinTexEnvName(kShaderTexEnvSpecCube1));
    ASSERT_GE(cube, 0);
    EXPECT_EQ(sheet.GetTextureValueAt(cube).textureID, 22u);
}

TEST_F(ProbePropertiesTest, InitClearsTheProbesOnTheDevice)
{
    BatchRenderer& renderer = Begin();
    ApplyReflectionProbes(renderer, TwoProbes());
    ReflectionProbeState state = TwoProbes();
    // Lowered by hand so that the check after Init proves Init itself raises it.
    Builtins().dirty = false;
    ReflectionProbeState::Init(state, renderer, Builtins());
    EXPECT_TRUE(Builtins().dirty);
    EXPECT_EQ(state.batchRenderer, &renderer);
    EXPECT_EQ(state.probes[0].texture, 0u);
    // Centre and extents are zero after clearing, so both corners collapse to the origin. Here w
    // is the cleared blend, while the corners below keep their constant 1.
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube0BoxMin), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube0BoxMax), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(Builtins().Vector(kShaderVecSpecCube1BoxMin), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvSpecCube0].textureID, 0u);
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvSpecCube0].word1, static_cast<uint32_t>(kTexDimCube));

    EXPECT_FALSE(SameReflectionProbes(state, TwoProbes()));
    ReflectionProbeState other = TwoProbes();
    ClearReflectionProbeData(other);
    // Equal although Init gave only one of them this renderer, so the comparison covers probe data
    // and blend, not the renderer pointer.
    EXPECT_TRUE(SameReflectionProbes(state, other));
    other.blend = 0.5f;
    EXPECT_FALSE(SameReflectionProbes(state, other));
}

// The seven SH vectors from coefficients laid out by hand.
TEST_F(ProbePropertiesTest, SHCoefficientsBecomeTheSevenVectors)
{
    BatchRenderer& renderer = Begin();
    float sh[27] = {};
    sh[0] = 1.0f;
    ApplySH(renderer, sh);
    EXPECT_EQ(Builtins().Vector(kShaderVecSHAr), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(Builtins().Vector(kShaderVecSHAg), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecSHC), Vector4f(0, 0, 0, 1));

    // Nine coefficients per channel, each with its own value so that a misplaced index shows: red
    // 1 to 9, green 11 to 19, blue 21 to 29.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh[c * 9 + k] = float(10 * c + k + 1);
    ApplySH(renderer, sh);
    // With s as one channel's nine values, the A vector is (s[3], s[1], s[2], s[0] - s[6]) and the
    // B vector is (s[4], s[5], 3 * s[6], s[7]); SHC collects s[8] of the three channels. Red gives
    // 1 - 7 = -6 in A and 3 * 7 = 21 in B.
    const struct
    {
        BuiltinShaderVectorParam param;
        Vector4f value;
    } expected[] = {
        {kShaderVecSHAr, Vector4f(4, 2, 3, -6)},   {kShaderVecSHAg, Vector4f(14, 12, 13, -6)}, {kShaderVecSHAb, Vector4f(24, 22, 23, -6)},
        {kShaderVecSHBr, Vector4f(5, 6, 21, 8)},   {kShaderVecSHBg, Vector4f(15, 16, 51, 18)}, {kShaderVecSHBb, Vector4f(25, 26, 81, 28)},
        {kShaderVecSHC, Vector4f(9, 19, 29, 1)},
    };
    for (const auto& test : expected)
    {
        EXPECT_EQ(Builtins().Vector(test.param), test.value) << GetBuiltinVectorParamName(test.param);
        EXPECT_EQ(SheetVector(test.param), test.value) << GetBuiltinVectorParamName(test.param);
    }
}

TEST_F(ProbePropertiesTest, SHInitStartsFromZeroLight)
{
    BatchRenderer& renderer = Begin();
    // A nonzero start shows that Init really writes the zeros.
    Builtins().Vector(kShaderVecSHAr) = Vector4f(5, 5, 5, 5);
    SHProbeState state;
    SHProbeState::Init(state, renderer, Builtins());
    EXPECT_EQ(Builtins().Vector(kShaderVecSHAr), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Builtins().Vector(kShaderVecSHC), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(state.coefficients[0], 0.0f);
    EXPECT_EQ(renderer.GetPerDrawProperties().GetPendingCount(), 0) << "only the device starts from zero";
}

TEST_F(ProbePropertiesTest, ApplyingProbeDataFlushesOnlyPendingDraws)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    BatchRenderer& renderer = Begin();
    float sh[27] = {};
    sh[0] = 2.0f;
    ApplySH(renderer, sh);
    ApplyReflectionProbes(renderer, TwoProbes());
    EXPECT_EQ(renderer.GetLastFlushReason(), kBatchBreakNone) << "nothing pending, nothing drawn";
    EXPECT_EQ(DrawnTexts(), Lines{});

    renderer.Add({a, 0});
    renderer.Add({b, 0});
    sh[0] = 3.0f;
    ApplySH(renderer, sh);
    EXPECT_EQ(renderer.GetLastFlushReason(), kBatchBreakSH);
    ASSERT_EQ(DrawnTexts(), (Lines{"batchA 0:0 1:0 dynamic merge"}));
    EXPECT_EQ(DrawnLines()[0].shAr.w, 2.0f) << "the pending pairs drew with the SH they were added under";

    renderer.Add({a, 0});
    // These probes equal the ones applied earlier, yet the pending pair is still flushed, so equal
    // data does not avoid a flush.
    ApplyReflectionProbes(renderer, TwoProbes());
    EXPECT_EQ(renderer.GetLastFlushReason(), kBatchBreakReflectionProbes);
}

TEST_F(ProbePropertiesTest, LightingCodeWritesSHOntoItsOwnSheetOrOnlyTheDevice)
{
    float sh[27] = {};
    // Index 9 is green's first coefficient; with the rest zero it arrives unchanged in w of SHAg.
    sh[9] = 4.0f;
    DynamicPropertySetter setter(device);
    ApplySHToSheet(setter, sh);
    EXPECT_EQ(Builtins().Vector(kShaderVecSHAg), Vector4f(0, 0, 0, 4));
    EXPECT_EQ(setter.sheet.GetPendingCount(), 7);

    sh[9] = 6.0f;
    Builtins().dirty = false;
    // Writes the device values alone: the setter's sheet still holds the seven pending vectors
    // from the call before.
    WriteSHBuiltins(Builtins(), sh);
    EXPECT_TRUE(Builtins().dirty);
    EXPECT_EQ(Builtins().Vector(kShaderVecSHAg), Vector4f(0, 0, 0, 6));
    EXPECT_EQ(setter.sheet.GetPendingCount(), 7);
}
}  // namespace
