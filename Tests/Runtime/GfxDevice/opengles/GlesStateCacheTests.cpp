/*
 * Checks the layer's state cache, which remembers what GL was last told and skips calls that would
 * change nothing. ResetState is the base for it: it sends the whole known state and brings the
 * cache in line with it, so the fixture runs it before each test. A test then makes changes, takes
 * the traced calls and compares them with texts built in the trace's own format. An empty list is
 * as much a result as a full one, since it shows that the cache held a call back. The last suite
 * repeats the reset on several context levels and looks for GL errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
using Calls = std::vector<std::string>;

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string Call(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Call(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const core::string text = VFormatString(format, args);
    va_end(args);
    return text.c_str();
}

// Appends the call for indices 0 to count - 1 in rising order, and nothing for a count of 0. The
// format needs exactly one integer conversion, which takes the index.
void Repeat(Calls& calls, int count, const char* format)
{
    for (int i = 0; i < count; ++i)
        calls.push_back(Call(format, i));
}

class GlesStateCacheTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Cache and GL start out equal, so a test can expect no call for a value the reset has
        // already set.
        layer.ResetState(contexts);
    }
};

TEST_F(GlesStateCacheTest, ResetStateBringsGLToKnownValuesInOrder)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    // The expected list holds the calls for these features without conditions, so the test stops
    // here on a context that lacks one.
    ASSERT_TRUE(gles.hasSamplerObjects && gles.hasUniformBuffers && gles.hasDrawIndirect && gles.hasCopyBuffer);
    ASSERT_NE(caps.shaderCaps & 0x4000, 0u) << "level 4 has compute";

    GlesCallTrace trace(layer);
    // SetUp has already reset once and nothing has changed since. The full list is still expected,
    // which shows that a reset sends its calls whatever the cache holds.
    layer.ResetState(contexts);
    const Calls calls = TakeCalls(trace);

    // The whole list is compared, so a missing, extra or moved call fails. The depth test is
    // switched off with the other features and on again after the depth mask, and that is how it
    // stays.
    Calls expected = {
        Call("glDisable(%d)", GL_DEPTH_TEST), Call("glDisable(%d)", GL_BLEND), Call("glDisable(%d)", GL_SAMPLE_ALPHA_TO_COVERAGE),
        Call("glDisable(%d)", GL_STENCIL_TEST), Call("glDisable(%d)", GL_POLYGON_OFFSET_FILL), Call("glDisable(%d)", GL_SCISSOR_TEST),
        Call("glEnable(%d)", GL_DITHER), "glDepthMask(0)", Call("glEnable(%d)", GL_DEPTH_TEST), Call("glDepthFunc(%d)", GL_LEQUAL),
        "glColorMask(1, 1, 1, 1)", "glBlendFuncSeparate(1, 0, 1, 0)", Call("glBlendEquationSeparate(%d, %d)", GL_FUNC_ADD, GL_FUNC_ADD),
        Call("glStencilFuncSeparate(%d, %d, 0, 255)", GL_FRONT, GL_ALWAYS), Call("glStencilOpSeparate(%d, %d, %d, %d)", GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP),
        Call("glStencilFuncSeparate(%d, %d, 0, 255)", GL_BACK, GL_ALWAYS), Call("glStencilOpSeparate(%d, %d, %d, %d)", GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP),
        "glStencilMask(255)", Call("glCullFace(%d)", GL_BACK), Call("glEnable(%d)", GL_CULL_FACE), Call("glFrontFace(%d)", GL_CW),
    };
    Repeat(expected, caps.maxTexUnits, "glBindSampler(%d, 0)");
    for (GLenum target : {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER})
        expected.push_back(Call("glBindBuffer(%d, 0)", target));
    // The format is filled in twice. Call sets the target and turns %%d into %d, giving
    // "glBindBufferBase(35345, %d, 0)", and Repeat then puts in the binding index.
    Repeat(expected, gles.maxUniformBufferBindings, Call("glBindBufferBase(%d, %%d, 0)", GL_UNIFORM_BUFFER).c_str());
    Repeat(expected, gles.maxStorageBufferBindings, Call("glBindBufferBase(%d, %%d, 0)", GL_SHADER_STORAGE_BUFFER).c_str());
    Repeat(expected, gles.maxAtomicCounterBufferBindings, Call("glBindBufferBase(%d, %%d, 0)", GL_ATOMIC_COUNTER_BUFFER).c_str());
    expected.push_back(Call("glBindBuffer(%d, 0)", GL_DISPATCH_INDIRECT_BUFFER));
    expected.push_back("glUseProgram(0)");
    // The units are cleared from the highest down, which leaves unit 0 as the active one.
    for (int unit = caps.maxTexUnits - 1; unit >= 0; --unit)
    {
        expected.push_back(Call("glActiveTexture(%d)", GL_TEXTURE0 + unit));
        expected.push_back(Call("glBindTexture(%d, 0)", GL_TEXTURE_2D));
    }
    expected.push_back(Call("glPixelStorei(%d, 0)", GL_UNPACK_ROW_LENGTH));
    // An alignment of 1 means rows without padding, so the row size is simply width times pixel
    // size. The row length of 0 above makes GL take the width of the image itself.
    expected.push_back(Call("glPixelStorei(%d, 1)", GL_PACK_ALIGNMENT));
    expected.push_back(Call("glPixelStorei(%d, 1)", GL_UNPACK_ALIGNMENT));
    expected.push_back(Call("glBindFramebuffer(%d, 0)", GL_DRAW_FRAMEBUFFER));
    expected.push_back(Call("glBindFramebuffer(%d, 0)", GL_READ_FRAMEBUFFER));
    // The vertex array has to be bound before the attributes are disabled, because the enable
    // flags belong to the bound vertex array.
    expected.push_back(Call("glBindVertexArray(%u)", contexts.GetDefaultVertexArray().name));
    Repeat(expected, gles.maxVertexAttributes, "glDisableVertexAttribArray(%d)");

    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(layer.IsCaching());
    EXPECT_TRUE(layer.CheckError("reset", "", 0));
}

TEST_F(GlesStateCacheTest, FramebufferZeroOverZeroNeverReachesGL)
{
    GlesCallTrace trace(layer);
    // The first argument picks the binding, 0 for drawing and 1 for reading. Name 0 of the current
    // context and kGlesNoObject both mean the framebuffer that is bound already.
    layer.BindFramebuffer(0, GlesObjectName{0, layer.GetCurrentContext()});
    layer.BindFramebuffer(0, kGlesNoObject);
    layer.SetCaching(false);
    layer.BindFramebuffer(1, kGlesNoObject);
    EXPECT_TRUE(TakeCalls(trace).empty()) << "even with caching off";

    // CreateColorTarget leaves its framebuffer bound, so binding it again below sends nothing.
    const GlesObjectName target = CreateColorTarget(4, 4);
    trace.Clear();
    layer.SetCaching(true);
    layer.BindFramebuffer(0, target);
    EXPECT_TRUE(TakeCalls(trace).empty());
    // Names are valid per context, so the cache compares the context as well. This one has the
    // same name with another context handle, and must not pass for the framebuffer that is bound.
    const GlesObjectName foreign{target.name, layer.GetCurrentContext() + 1000};
    layer.BindFramebuffer(0, foreign);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glBindFramebuffer(%d, %u)", GL_DRAW_FRAMEBUFFER, kGlesInvalidName)})
        << "another context's framebuffer reaches GL as a name it rejects";
    // The rejected name left a GL error behind, which is cleared here.
    DrainErrors();
}

TEST_F(GlesStateCacheTest, RepeatedAttributesSkipGLButStayEnabled)
{
    // Creating the buffer also binds it, which is why no glBindBuffer shows up below.
    GLuint buffer = layer.CreateBuffer(kGlesBufferArray, 64, nullptr, GL_STATIC_DRAW);
    GlesCallTrace trace(layer);
    layer.SetVertexAttribute(2, buffer, 0, 4, 16, 0);
    EXPECT_EQ(TakeCallNames(trace), (Calls{"glEnableVertexAttribArray", "glVertexAttribPointer"})) << "the buffer is bound already";
    layer.SetVertexAttribute(2, buffer, 0, 4, 16, 0);
    EXPECT_TRUE(TakeCalls(trace).empty());
    layer.DisableVertexAttribute(2);
    layer.DisableVertexAttribute(2);
    EXPECT_EQ(TakeCalls(trace), Calls{"glDisableVertexAttribArray(2)"});
    // Disabling the attribute does not forget its pointer. The same buffer, format, stride and
    // offset as before need just the enable call.
    layer.SetVertexAttribute(2, buffer, 0, 4, 16, 0);
    EXPECT_EQ(TakeCalls(trace), Calls{"glEnableVertexAttribArray(2)"});
    // Format 7 is an integer format and goes through glVertexAttribIPointer, which hands the
    // values to the shader unconverted. The attribute is still enabled, so only the pointer is
    // sent.
    layer.SetVertexAttribute(2, buffer, 7, 4, 16, 8);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glVertexAttribIPointer(2, 4, %d, 16, 8)", GL_UNSIGNED_BYTE)}) << "integer formats";
    layer.DeleteBuffer(buffer);
}

TEST_F(GlesStateCacheTest, CullModesClipDistancesAndEnables)
{
    GlesCallTrace trace(layer);
    // Mode 0 turns culling off, 1 culls front faces and 2 culls back faces, as the reset left it.
    // Mode 3 is remembered but makes no GL call, so going from 3 to 1 needs only the new face.
    layer.SetCullMode(2);
    layer.SetCullMode(3);
    EXPECT_TRUE(TakeCalls(trace).empty()) << "2 is in place; 3 is only recorded";
    EXPECT_EQ(layer.GetCullMode(), 3);
    layer.SetCullMode(1);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glCullFace(%d)", GL_FRONT)}) << "culling stays enabled";
    layer.SetCullMode(0);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glDisable(%d)", GL_CULL_FACE)});

    ASSERT_TRUE(GetGraphicsCaps().gles.hasClipDistance);
    // The argument is a bit mask with one bit for each clip distance. 5 is binary 101, distances 0
    // and 2, and 2 is binary 010, distance 1. Going from 5 to 2 therefore touches three distances:
    // 0 off, 1 on, 2 off.
    layer.SetClipDistances(5);
    trace.Clear();
    layer.SetClipDistances(2);
    EXPECT_EQ(TakeCalls(trace), (Calls{Call("glDisable(%d)", GL_CLIP_DISTANCE0), Call("glEnable(%d)", GL_CLIP_DISTANCE0 + 1),
                                       Call("glDisable(%d)", GL_CLIP_DISTANCE0 + 2)}));
    layer.SetClipDistances(2);
    EXPECT_TRUE(TakeCalls(trace).empty());

    layer.Enable(kGlesScissorTest);
    layer.Enable(kGlesScissorTest);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glEnable(%d)", GL_SCISSOR_TEST)});
    layer.SetClipDistances(0);
    DrainErrors();
}

TEST_F(GlesStateCacheTest, ABaseVertexWithoutBaseVertexDrawsIsDropped)
{
    const uint16_t indices[3] = {0, 1, 2};
    GLuint indexBuffer = layer.CreateBuffer(kGlesBufferElementArray, sizeof(indices), indices, GL_STATIC_DRAW);
    GlesCallTrace trace(layer);
    // The cap is read at each draw. Without it the base vertex 7 is left out and the indices are
    // used as they stand, and with it the same request becomes glDrawElementsBaseVertex.
    GetGraphicsCaps().gles.hasDrawBaseVertex = false;
    layer.DrawElements(kPrimitiveTriangles, 0, 3, 7, 1);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glDrawElements(%d, 3, %d, 0)", GL_TRIANGLES, GL_UNSIGNED_SHORT)});
    GetGraphicsCaps().gles.hasDrawBaseVertex = true;
    layer.DrawElements(kPrimitiveTriangles, 0, 3, 7, 1);
    EXPECT_EQ(TakeCalls(trace), Calls{Call("glDrawElementsBaseVertex(%d, 3, %d, 0, 7)", GL_TRIANGLES, GL_UNSIGNED_SHORT)});
    // One instance takes the plain draw call and three take the instanced one.
    layer.DrawArrays(kPrimitiveLines, 0, 2, 1);
    layer.DrawArrays(kPrimitiveLines, 0, 2, 3);
    EXPECT_EQ(TakeCalls(trace), (Calls{Call("glDrawArrays(%d, 0, 2)", GL_LINES), Call("glDrawArraysInstanced(%d, 0, 2, 3)", GL_LINES)}));
    layer.DeleteBuffer(indexBuffer);
    DrainErrors();
}

TEST_F(GlesStateCacheTest, AnAlphaOnlyClearWritesAlphaAndRestoresTheColourMask)
{
    CreateColorTarget(8, 8);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    layer.Clear(GL_COLOR_BUFFER_BIT, red, false, 0, 1.0f);
    const float green[4] = {0.0f, 1.0f, 0.0f, 0.5f};
    GlesCallTrace trace(layer);
    // The true flag limits the clear to alpha. The colour mask is narrowed before the clear and
    // put back after it, so there are two glColorMask calls.
    layer.Clear(GL_COLOR_BUFFER_BIT, green, true, 0, 1.0f);
    EXPECT_EQ(TakeCallNames(trace), (Calls{"glColorMask", "glClearColor", "glClear", "glColorMask"}));
    const std::vector<uint8_t> pixel = ReadPixels(3, 3, 1, 1);
    // Red, green and blue stay from the first clear. Alpha comes from the second one: 0.5 * 255 =
    // 127.5, read back as 128.
    EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 0, 128}));
    trace.Clear();
    layer.Clear(0, green, true, 0, 1.0f);
    EXPECT_TRUE(TakeCalls(trace).empty()) << "an empty mask does nothing";
    // A mask left at alpha only would keep the red from before, so a fully green pixel shows that
    // it was restored.
    layer.Clear(GL_COLOR_BUFFER_BIT, green, false, 0, 1.0f);
    EXPECT_EQ(ReadPixels(3, 3, 1, 1), (std::vector<uint8_t>{0, 255, 0, 128})) << "the colour mask is whole again";
}

TEST_F(GlesStateCacheTest, AScaledMultisampledBlitWithoutScaledResolveTakesTwoPasses)
{
    // With scaled resolves the layer could do this in one blit, so the two-pass path is tested
    // only where the cap is off.
    ASSERT_FALSE(GetGraphicsCaps().gles.hasFramebufferBlitScaled);
    const GlesObjectName destination = CreateColorTarget(256, 256);
    const GlesObjectName intermediate = CreateColorTarget(512, 512);
    // The source has 4 samples and is created last, which leaves it bound for the blue clear that
    // follows.
    const GlesObjectName source = CreateColorTarget(512, 512, 4);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    layer.Clear(GL_COLOR_BUFFER_BIT, blue, false, 0, 1.0f);
    layer.BindFramebuffer(0, destination);

    GlesCallTrace trace(layer);
    // GL ES does not scale while it resolves samples. The first pass resolves 512 x 512 to the
    // intermediate target at the same size, and the second scales that to 256 x 256 with linear
    // filtering.
    layer.BlitFramebuffer(source, kGlesReadBufferColor0, destination, intermediate, RectInt{0, 0, 512, 512}, RectInt{0, 0, 256, 256},
                          kGlesBufferBitsColor);
    Calls blits;
    // The trace also holds calls other than the blits, such as framebuffer binds, so just the
    // blits are picked out.
    for (const std::string& call : TakeCalls(trace))
        if (call.rfind("glBlitFramebuffer", 0) == 0)
            blits.push_back(call);
    EXPECT_EQ(blits, (Calls{Call("glBlitFramebuffer(0, 0, 512, 512, 0, 0, 512, 512, %d, %d)", GL_COLOR_BUFFER_BIT, GL_NEAREST),
                            Call("glBlitFramebuffer(0, 0, 512, 512, 0, 0, 256, 256, %d, %d)", GL_COLOR_BUFFER_BIT, GL_LINEAR)}));
    EXPECT_EQ(layer.GetFramebufferBinding(0), destination) << "the draw binding is put back";
    // ReadPixels takes its pixels from the read binding, so the destination is bound there first.
    layer.BindFramebuffer(1, destination);
    EXPECT_EQ(ReadPixels(128, 128, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_TRUE(layer.CheckError("blit", "", 0));
}

TEST_F(GlesStateCacheTest, AfterAResetTheStencilRecordReachesGLAgain)
{
    DeviceStateGLES state(layer);
    const DeviceStencilStateGLES* record = state.CreateStencilState(
        GfxStencilState{1, 255, 15, 0, kFuncEqual, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep, kFuncAlways, kStencilOpKeep,
                        kStencilOpKeep, kStencilOpKeep});
    GlesCallTrace trace(layer);
    layer.SetStencilState(record, 3);
    const Calls first = TakeCallNames(trace);
    EXPECT_EQ(first, (Calls{"glEnable", "glStencilFuncSeparate", "glStencilOpSeparate", "glStencilFuncSeparate", "glStencilOpSeparate",
                            "glStencilMask"}));
    layer.SetStencilState(record, 3);
    EXPECT_TRUE(TakeCalls(trace).empty());
    layer.ResetState(contexts);
    trace.Clear();
    // The reset switched GL's stencil test off. Were the record and reference 3 still held as
    // current, this request would be skipped and GL would go on without the stencil test.
    layer.SetStencilState(record, 3);
    EXPECT_EQ(TakeCallNames(trace), first) << "the reset put GL's stencil state back to its defaults";
}

TEST_F(GlesStateCacheTest, UseProgramCachesByNameAndDeletingForgets)
{
    GlesCallTrace trace(layer);
    // Program 0 is current after the reset, so the request is dropped whole: neither the GL call
    // nor the tessellation flag goes through. With caching off the same request does both.
    layer.UseProgram(0, true);
    EXPECT_TRUE(TakeCalls(trace).empty());
    EXPECT_FALSE(layer.CurrentProgramHasTessellation()) << "a skipped request keeps the flag";
    layer.SetCaching(false);
    layer.UseProgram(0, true);
    EXPECT_EQ(TakeCalls(trace), Calls{"glUseProgram(0)"});
    EXPECT_TRUE(layer.CurrentProgramHasTessellation());
    layer.SetCaching(true);
    layer.UseProgram(0, false);
}
} // namespace

namespace
{
// The reset is valid GL on each context flavour: no error is left behind.
class GlesResetLevelTest : public GlesContextTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    // The level goes to the base constructor because the context has to be chosen before SetUp
    // runs.
    GlesResetLevelTest() : GlesContextTest(GetParam()) {}
};

TEST_P(GlesResetLevelTest, ResetStateRaisesNoGLError)
{
    // Clears errors from bringing up the context, so that the check after the reset sees just the
    // reset's own.
    DrainErrors();
    layer.ResetState(contexts);
    EXPECT_TRUE(layer.CheckError("reset", "", 0));
    EXPECT_EQ(layer.GetFramebufferBinding(0).name, 0u);
    EXPECT_EQ(layer.GetEnabledVertexAttributes(), 0u);
    EXPECT_TRUE(layer.IsEnabledCached(kGlesDepthTest));
    EXPECT_EQ(layer.IsEnabledCached(kGlesMultisample), GetParam() == 12) << "desktop levels turn multisampling on";
}
// The suite runs once per level. 12 is the desktop one, where the reset is also expected to turn
// multisampling on.
INSTANTIATE_TEST_SUITE_P(Levels, GlesResetLevelTest, ::testing::Values(1, 2, 4, 12));
} // namespace
