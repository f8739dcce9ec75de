/*
 * Checks how engine render state and enum values are turned into OpenGL ES values, without needing
 * a GL context. Blend and stencil descriptions are translated into records that hold ready GL
 * enums plus a few derived fields, and single values go through free lookup functions.
 * GlesTranslation holds the tables that depend on the ES level, so Fill has to run before its
 * getters are asked.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

namespace
{
// The baseline in which no target blends: source * one + destination * zero is just the source,
// for colour and alpha alike. Tests change one thing from here, so a different result has one
// cause.
GfxBlendState Replacing(uint32_t flags = 0)
{
    GfxBlendState state{};
    for (GfxBlendTarget& target : state.targets)
        target = GfxBlendTarget{15, kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpAdd, kBlendOpAdd, 0};
    state.flags = flags;
    return state;
}

TEST(GlesTranslation, BlendRecordsKnowWhenBlendingIsNeeded)
{
    DeviceBlendStateGLES record{};
    TranslateBlendState(Replacing(), record);
    EXPECT_EQ(record.blendingNeeded, 0);
    // The targets are still the plain ones; the flag alone turns blending on.
    TranslateBlendState(Replacing(kBlendSeparateTargets), record);
    EXPECT_EQ(record.blendingNeeded, 1) << "separate blending per target always blends";

    GfxBlendState alpha = Replacing();
    // Only target 5 leaves the baseline, which shows that all targets are examined and that one is
    // enough to need blending.
    alpha.targets[5].srcBlend = kBlendSrcAlpha;
    alpha.targets[5].dstBlend = kBlendOneMinusSrcAlpha;
    alpha.targets[5].blendOp = kBlendOpMin;
    alpha.targets[5].blendOpAlpha = kBlendOpMultiply;
    TranslateBlendState(alpha, record);
    EXPECT_EQ(record.blendingNeeded, 1);
    EXPECT_EQ(record.targets[5].srcFactor, GL_SRC_ALPHA);
    EXPECT_EQ(record.targets[5].dstFactor, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(record.targets[5].colorEquation, GL_MIN);
    EXPECT_EQ(record.targets[5].alphaEquation, GL_MULTIPLY_KHR);
    // GL_MULTIPLY_KHR belongs to the advanced blend extension and GL_MIN does not, so the kind has
    // to record the mix; plain add has kind 0.
    EXPECT_EQ(record.targets[5].equationKind, 3) << "min and an advanced equation";
    EXPECT_EQ(record.targets[0].equationKind, 0);
}

TEST(GlesTranslation, StencilRecordsTranslateBothFaces)
{
    DeviceStencilStateGLES record{};
    // After the masks and reference come function, pass, fail and depth fail, first for the front
    // face and then for the back. GL's own stencil calls take fail, depth fail, pass instead. The
    // six operations all differ, so a swapped field shows up.
    TranslateStencilState(GfxStencilState{1, 0xF0, 0x0F, 0, kFuncDisabled, kStencilOpIncrWrap, kStencilOpZero, kStencilOpInvert, kFuncGEqual,
                                          kStencilOpDecrSat, kStencilOpReplace, kStencilOpDecrWrap},
                          record);
    EXPECT_EQ(record.sourceState.readMask, 0xF0);
    EXPECT_EQ(record.frontFunc, GL_ALWAYS) << "a disabled test always passes";
    EXPECT_EQ(record.frontPass, GL_INCR_WRAP);
    EXPECT_EQ(record.frontFail, GL_ZERO);
    EXPECT_EQ(record.frontZFail, GL_INVERT);
    EXPECT_EQ(record.backFunc, GL_GEQUAL);
    // GL_DECR already stops at zero, so it is the saturating form; the wrapping one is
    // GL_DECR_WRAP.
    EXPECT_EQ(record.backPass, GL_DECR);
    EXPECT_EQ(record.backFail, GL_REPLACE);
    EXPECT_EQ(record.backZFail, GL_DECR_WRAP);
}

TEST(GlesTranslation, FixedTables)
{
    // The second argument says whether the mirror-clamp mode can be used.
    EXPECT_EQ(GetGLWrapMode(3, false), GL_MIRRORED_REPEAT) << "mirror once falls back to mirror";
    EXPECT_EQ(GetGLWrapMode(3, true), GL_MIRROR_CLAMP_TO_EDGE_EXT);
    EXPECT_EQ(GetGLMinFilter(2, false), GL_LINEAR) << "trilinear without mips";
    EXPECT_EQ(GetGLMinFilter(2, true), GL_LINEAR_MIPMAP_LINEAR);
    // ES has no quads. The 0 returned has the same value as GL_POINTS, so callers cannot use it as
    // a distinct error.
    EXPECT_EQ(GetGLPrimitive(kPrimitiveQuads), 0u);
    // One table serves logic operations, such as this one, and advanced blend equations, such as
    // the next.
    EXPECT_EQ(GetGLBlendEquation(20), GL_OR_INVERTED);
    EXPECT_EQ(GetGLBlendEquation(35), GL_HSL_LUMINOSITY_KHR);
    EXPECT_EQ(GetGLBlendFactor(200), GL_ZERO) << "a value outside the table reads its first entry";
    EXPECT_EQ(GetGLReadBuffer(10), GL_COLOR_ATTACHMENT7);
    EXPECT_EQ(GetGLBufferBits(kGlesBufferBitsColorDepth), static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(GetShaderStageOfGLType(GL_FRAGMENT_SHADER), kGlesStageFragment);
    // 0 is no shader type, and unknown types give -1 rather than a stage.
    EXPECT_EQ(GetShaderStageOfGLType(0), -1);
}

TEST(GlesTranslation, LevelTablesAndTargets)
{
    GlesTranslation es2;
    es2.Fill(1, false);
    // The half-float enum of the ES 2.0 extension has a different value from the core ES 3.0 one,
    // so the two are not interchangeable.
    EXPECT_EQ(es2.GetVertexFormat(1).type, GL_HALF_FLOAT_OES);
    EXPECT_EQ(es2.GetFramebufferTarget(0), GL_FRAMEBUFFER);
    // ES 2.0 has a single framebuffer binding, so drawing and reading share a target there.
    EXPECT_EQ(es2.GetFramebufferTarget(1), GL_FRAMEBUFFER);

    GlesTranslation es3;
    es3.Fill(2, true);
    EXPECT_EQ(es3.GetVertexFormat(1).type, GL_HALF_FLOAT);
    EXPECT_EQ(es3.GetVertexFormat(2).kind, kGlesVertexNormalized);
    EXPECT_EQ(es3.GetVertexFormat(11).kind, kGlesVertexInteger);
    EXPECT_EQ(es3.GetFramebufferTarget(0), GL_DRAW_FRAMEBUFFER);
    EXPECT_EQ(es3.GetFramebufferTarget(1), GL_READ_FRAMEBUFFER);
    EXPECT_EQ(es3.GetTargetDimension(GL_TEXTURE_CUBE_MAP_ARRAY), 6);
    // Targets and types with no texture dimension give -1, as GL_FLOAT_VEC4 does below.
    EXPECT_EQ(es3.GetTargetDimension(GL_TEXTURE_EXTERNAL_OES), -1);
    for (int32_t dimension = 2; dimension <= 7; ++dimension)
        EXPECT_EQ(es3.GetTargetCount(dimension), 1);
    EXPECT_EQ(es3.GetSamplerTypeDimension(GL_UNSIGNED_INT_SAMPLER_BUFFER), 7);
    // A shadow sampler has the dimension of the plain one, since comparing depths does not change
    // the kind of texture.
    EXPECT_EQ(es3.GetSamplerTypeDimension(GL_SAMPLER_2D_SHADOW), 2);
    EXPECT_EQ(es3.GetSamplerTypeDimension(GL_FLOAT_VEC4), -1);
    EXPECT_EQ(es3.GetObjectLabelIdentifier(kGlesLabelFramebuffer), GL_FRAMEBUFFER);
}
} // namespace
