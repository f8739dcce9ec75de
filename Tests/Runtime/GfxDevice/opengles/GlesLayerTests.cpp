/*
 * Tests the GLES layer against a fake GL, whose extension list, missing names and error queue the
 * tests fill in, and against a real Mesa context. In the fake tests the order counts: the fake and
 * the arguments are set first, then Init or LoadEntryPoints reads them for the given level, and
 * then the answers and the entry-point table are compared. The context tests start from a layer
 * the fixture has already brought up.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesFakeTest.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
using GlesLayerFakeTest = GlesFakeTest;

// At level 1 the extensions come as one string, so a name counts only with a blank or an end of
// the string on both sides. GL_EXT_foo must be found although it first turns up inside
// GL_EXT_fooBar, and GL_EXT_tail must not be, since an underscore stands before it in
// GL_X_GL_EXT_tail.
TEST_F(GlesLayerFakeTest, LevelOneExtensionsAreWholeBlankSeparatedNames)
{
    gl.extensions = {"GL_EXT_fooBar", "GL_EXT_foo", "GL_X_GL_EXT_tail", "GL_EXT_last"};
    Init(1);
    EXPECT_TRUE(layer.QueryExtension("GL_EXT_foo")) << "a longer name starting with it comes first";
    EXPECT_FALSE(layer.QueryExtension("GL_EXT_tail")) << "only the tail of another name";
    EXPECT_TRUE(layer.QueryExtension("GL_EXT_last")) << "the end of the list has no blank after it";
    EXPECT_FALSE(layer.QueryExtension("GL_EXT_fo"));
    EXPECT_EQ(layer.GetExtensionString(), "GL_EXT_fooBar GL_EXT_foo GL_X_GL_EXT_tail GL_EXT_last");
}

// Level 4 builds the string from names read by index, which is why it starts with a blank here and
// not at level 1. GL_EXT begins both names but equals neither.
TEST_F(GlesLayerFakeTest, IndexedExtensionsAndTheirString)
{
    gl.extensions = {"GL_EXT_a", "GL_EXT_b"};
    Init(4);
    EXPECT_TRUE(layer.QueryExtension("GL_EXT_b"));
    EXPECT_FALSE(layer.QueryExtension("GL_EXT"));
    EXPECT_EQ(layer.GetExtensionString(), " GL_EXT_a GL_EXT_b") << "each name after a blank";
}

TEST_F(GlesLayerFakeTest, NoExtensionsAnswersFalseButKeepsLevelFallbacks)
{
    gl.extensions = {"GL_KHR_debug", "GL_EXT_debug_label", "GL_OES_vertex_array_object", "GL_EXT_texture_buffer"};
    // The argument hides the listed names from QueryExtension and the caps, yet the level 4 entry
    // points still load. Without it the level is not enough: the next test leaves GL_KHR_debug out
    // of the list and gets a null glDebugMessageControlKHR.
    SetArguments({"-no-extensions"});
    Init(4);
    EXPECT_FALSE(layer.QueryExtension("GL_KHR_debug"));
    EXPECT_FALSE(Caps().gles.hasDebugLabels);
    const GlesEntryPoints& api = layer.GetEntryPoints();
    EXPECT_NE(api.glDebugMessageControlKHR, nullptr) << "the debug entry points follow the level";
    EXPECT_NE(api.glTexBufferEXT, nullptr) << "so does the texture-buffer entry point";
}

TEST_F(GlesLayerFakeTest, ExtensionEntryPointsWaitForTheirExtension)
{
    // The fake's loader answers every name, as Mesa's does: only the listed
    // extensions' names may be asked for.
    gl.extensions = {"GL_EXT_debug_label"};
    Init(4);
    const GlesEntryPoints& api = layer.GetEntryPoints();
    EXPECT_NE(api.glLabelObjectEXT, nullptr);
    EXPECT_EQ(api.glPushGroupMarkerEXT, nullptr);
    EXPECT_EQ(api.glTexPageCommitmentARB, nullptr);
    EXPECT_EQ(api.glFramebufferTexture2DMultisampleEXT, nullptr);
    EXPECT_EQ(api.glDebugMessageControlKHR, nullptr);
    // As the loader also returns pointers for unsupported names, a non-null answer proves nothing,
    // so the names asked for are checked as well as the slots.
    for (const std::string& name : gl.askedExtensionNames)
        EXPECT_TRUE(name == "glLabelObjectEXT" || name == "glGetObjectLabelEXT") << name << " was asked for without its extension";
}

TEST_F(GlesLayerFakeTest, TheEXTMultisampleStorageReplacesTheCoreOne)
{
    gl.extensions = {"GL_EXT_multisampled_render_to_texture"};
    layer.LoadEntryPoints(4, gl.Resolver());
    // The slot keeps its core name, so the stub's address is what shows that the EXT function went
    // in.
    EXPECT_EQ(reinterpret_cast<void*>(layer.GetEntryPoints().glRenderbufferStorageMultisample), FakeGles::ExtensionStub());
    EXPECT_EQ(gl.askedExtensionNames.front(), "glRenderbufferStorageMultisampleEXT");
}

TEST_F(GlesLayerFakeTest, MissingCoreNamesStayNullAndFallBack)
{
    // Both core names fail to resolve, but only glDrawBuffers has a listed extension to fall back
    // on.
    gl.missingCoreNames = {"glDrawBuffers", "glBindVertexArray"};
    gl.extensions = {"GL_EXT_draw_buffers"};
    layer.LoadEntryPoints(1, gl.Resolver());
    EXPECT_NE(layer.GetEntryPoints().glDrawBuffers, nullptr) << "glDrawBuffersEXT fills the slot";
    EXPECT_EQ(layer.GetEntryPoints().glBindVertexArray, nullptr) << "no vertex-array extension";
    EXPECT_EQ(layer.GetEntryPoints().emptySlot137, nullptr);
}

TEST_F(GlesLayerFakeTest, CheckErrorReportsElevenErrorsAtMost)
{
    Init(2);
    // CheckError returns true when nothing was pending. It reads until the queue is empty or the
    // count passes 10: with 12 pending, eleven are logged, the stop line is printed and one stays
    // queued. That case stands last because the size check after the loop looks at what it left.
    struct Case
    {
        int pending;
        bool result;
        size_t logged;
        bool overflowLine;
    } const cases[] = {{0, true, 0, false}, {1, false, 1, false}, {12, false, 11, true}};
    for (const Case& c : cases)
    {
        gl.pendingErrors.assign(static_cast<size_t>(c.pending), GL_INVALID_OPERATION);
        CapturedLog log;
        EXPECT_EQ(layer.CheckError("plug-in", "file.cpp", 42), c.result) << c.pending;
        EXPECT_EQ(log.Entries().size(), c.logged) << c.pending;
        EXPECT_EQ(log.Console().find("GLES: error count exceeds 10, stop reporting errors") != std::string::npos, c.overflowLine);
        if (!log.Entries().empty())
        {
            EXPECT_EQ(log.Entries()[0].message, "plug-in: GL_INVALID_OPERATION: Operation illegal in current state");
            EXPECT_EQ(log.Entries()[0].type, kLogTypeAssert);
            EXPECT_EQ(log.Entries()[0].line, 42);
        }
    }
    EXPECT_EQ(gl.pendingErrors.size(), 1u) << "the twelfth error is not read";

    gl.pendingErrors = {GL_OUT_OF_MEMORY, 0x9999};
    CapturedLog log;
    EXPECT_FALSE(layer.CheckError(nullptr, "", 0));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "GL_OUT_OF_MEMORY: Not enough memory left to execute command") << "a null text logs the bare name";
    EXPECT_EQ(log.Entries()[1].message, "Unknown error");
}

// A refused handle must leave the current one alone, so 5 is still there afterwards.
TEST_F(GlesLayerFakeTest, ContextHandlesRefuseTheNoContextValue)
{
    EXPECT_TRUE(layer.SetCurrentContext(5));
    EXPECT_FALSE(layer.SetCurrentContext(kGlesNoContext));
    EXPECT_EQ(layer.GetCurrentContext(), 5u);
}

class GlesLayerMesaTest : public GlesContextTest
{
};

TEST_F(GlesLayerMesaTest, TheTableResolvesCoreNamesAndOnlyListedExtensions)
{
    const GlesEntryPoints& api = layer.GetEntryPoints();
    EXPECT_NE(api.glDrawElementsInstancedBaseVertex, nullptr);
    EXPECT_NE(api.glDispatchCompute, nullptr);
    EXPECT_NE(api.glLabelObjectEXT, nullptr) << "Mesa lists GL_EXT_debug_label";
    EXPECT_NE(api.glDebugMessageControlKHR, nullptr) << "and GL_KHR_debug";
    EXPECT_EQ(api.glPushGroupMarkerEXT, nullptr) << "Mesa does not list GL_EXT_debug_marker: never a stub";
    EXPECT_EQ(api.glTexPageCommitmentARB, nullptr) << "nor a sparse-texture extension";
    EXPECT_EQ(api.glFramebufferTextureMultiviewOVR, nullptr);
    EXPECT_EQ(api.emptySlot137, nullptr);
    EXPECT_EQ(api.emptySlot172, nullptr);
    EXPECT_EQ(api.emptySlot186, nullptr);
}

TEST_F(GlesLayerMesaTest, SubmitFlushesFinishesOrDoesNothing)
{
    GlesCallTrace trace(layer);
    // 0 flushes, 1 finishes and 2 makes no call, so three submits leave two calls in the trace.
    layer.Submit(0);
    layer.Submit(1);
    layer.Submit(2);
    ASSERT_EQ(trace.GetCalls().size(), 2u);
    EXPECT_EQ(trace.GetCalls()[0], "glFlush()");
    EXPECT_EQ(trace.GetCalls()[1], "glFinish()");
}

TEST_F(GlesLayerMesaTest, ObjectLabelsRoundTripThroughTheEXTEntryPoints)
{
    GLuint buffer = layer.CreateBuffer(kGlesBufferArray, 16, nullptr, GL_STATIC_DRAW);
    layer.ObjectLabel(kGlesLabelBuffer, buffer, 0, "vertices"); // EXT labels: 0 means zero-terminated
    char label[32] = {};
    GLsizei length = 0;
    // The returned length leaves out the terminating zero: 8 for "vertices", though the capacity
    // passed in is 32.
    layer.GetObjectLabel(kGlesLabelBuffer, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "vertices");
    EXPECT_EQ(length, 8);
    layer.DeleteBuffer(buffer);
    EXPECT_TRUE(layer.CheckError("labels", "", 0));
}
} // namespace
