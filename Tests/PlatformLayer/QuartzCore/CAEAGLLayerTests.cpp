/*
 * Checks how a CAEAGLLayer gives storage to a GL renderbuffer, counts presents and hands back
 * presented pixels. The fixture makes a context current, sizes the layer, takes the renderbuffer's
 * storage from it and attaches that renderbuffer to a framebuffer, so clears land in the layer's
 * pixels. Tests then present through the context and look at the result through the layer. The
 * context, the layer and both GL names are shared state, and GL work needs the context to be
 * current. Where no EGL display is available the tests are skipped.
 */
#include <gtest/gtest.h>

// Has to stand before the GL header, which otherwise declares prototypes; with 0 just the types
// and constants come in, and functions are reached through pointers.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>

#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"

namespace
{
// The few GL calls the tests draw with beyond the shell's table.
struct DrawCalls
{
    PFNGLCLEARCOLORPROC glClearColor;
    PFNGLCLEARPROC glClear;
    PFNGLSCISSORPROC glScissor;
    PFNGLENABLEPROC glEnable;
    PFNGLDISABLEPROC glDisable;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC glGetRenderbufferParameteriv;
};

// Looks each function up by name through EAGL. SetUp calls it once the context is current.
DrawCalls LoadDrawCalls()
{
    DrawCalls calls;
    calls.glClearColor = reinterpret_cast<PFNGLCLEARCOLORPROC>(EAGLGetProcAddress("glClearColor"));
    calls.glClear = reinterpret_cast<PFNGLCLEARPROC>(EAGLGetProcAddress("glClear"));
    calls.glScissor = reinterpret_cast<PFNGLSCISSORPROC>(EAGLGetProcAddress("glScissor"));
    calls.glEnable = reinterpret_cast<PFNGLENABLEPROC>(EAGLGetProcAddress("glEnable"));
    calls.glDisable = reinterpret_cast<PFNGLDISABLEPROC>(EAGLGetProcAddress("glDisable"));
    calls.glGetRenderbufferParameteriv =
        reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(EAGLGetProcAddress("glGetRenderbufferParameteriv"));
    return calls;
}

// A layer of 20 x 10 points at two pixels a point, whose storage is a
// renderbuffer of a current context, drawn through a framebuffer.
class CAEAGLLayerTest : public ::testing::Test
{
protected:
    // The order matters: a current context comes before any GL call, and the layer's bounds and
    // scale before the storage, whose size follows from them: 20 x 2 = 40 by 10 x 2 = 20 pixels.
    void SetUp() override
    {
        // A skip here still runs TearDown, which then finds context null and does nothing.
        if (!EAGLIsAvailable())
            GTEST_SKIP() << "no EGL display can be made here";
        context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
        draw = LoadDrawCalls();
        layer = MakeObject<CAEAGLLayer>();
        layer->setBounds(CGRectMake(0, 0, 20, 10));
        layer->setContentsScale(2.0);
        const GLESCalls& gl = GetGLESCalls();
        gl.glGenRenderbuffers(1, &renderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer.get()));
        gl.glGenFramebuffers(1, &framebuffer);
        // Stays bound after SetUp, so the clears in DrawHalves go to the layer's renderbuffer.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    }
    // Deletes the GL names while their context is still current, then drops the layer, and
    // destroys the context last, after it has stopped being current.
    void TearDown() override
    {
        // Null when SetUp stopped before it had a context, or when a test destroyed the context
        // itself; there is then no GL state left to clean up.
        if (context == nullptr)
            return;
        const GLESCalls& gl = GetGLESCalls();
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteRenderbuffers(1, &renderbuffer);
        layer.reset();
        EAGLContext::SetCurrentContext(nullptr);
        EAGLContext::Destroy(context);
    }

    // The bottom half (in GL's rows) red, the top half blue.
    void DrawHalves()
    {
        // glClear ignores the viewport but obeys the scissor box, which is what confines each
        // colour to its half.
        draw.glEnable(GL_SCISSOR_TEST);
        // The box is x, y, width, height with y counted from the bottom: this one covers GL rows 0
        // to 9, the next one rows 10 to 19.
        draw.glScissor(0, 0, 40, 10);
        draw.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        draw.glClear(GL_COLOR_BUFFER_BIT);
        draw.glScissor(0, 10, 40, 10);
        draw.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        draw.glClear(GL_COLOR_BUFFER_BIT);
        draw.glDisable(GL_SCISSOR_TEST);
    }

    // A plain pointer that the fixture must end with EAGLContext::Destroy; a test that does so
    // itself has to set it to null.
    EAGLContext* context = nullptr;
    DrawCalls draw{};
    StrongRef<CAEAGLLayer> layer;
    // Zero until generated, and GL ignores a zero name on deletion, so TearDown also copes with a
    // SetUp that stopped halfway.
    uint32_t renderbuffer = 0;
    uint32_t framebuffer = 0;
};

// True when the whole row has this one colour at full alpha. The row is counted as frame.row()
// counts it, from the top, not in the order of frame.pixels.
bool RowIs(const CAEAGLLayerFrame& frame, int32_t row, uint8_t r, uint8_t g, uint8_t b)
{
    for (int32_t x = 0; x < frame.width; ++x)
    {
        const uint8_t* pixel = frame.row(row) + static_cast<size_t>(x) * 4;
        if (pixel[0] != r || pixel[1] != g || pixel[2] != b || pixel[3] != 255)
            return false;
    }
    return true;
}

TEST_F(CAEAGLLayerTest, TheStorageIsAnRGBA8RenderbufferAtTheDrawableSize)
{
    int32_t width = 0;
    int32_t height = 0;
    layer->GetDrawableSize(width, height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    GLint value = 0;
    // Asks about whichever renderbuffer is bound, which is still the one SetUp bound.
    draw.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &value);
    EXPECT_EQ(value, 40);
    draw.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &value);
    EXPECT_EQ(value, 20);
    draw.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGBA8);
    EXPECT_EQ(layer->storageContext(), context);
    EXPECT_EQ(layer->storageRenderbuffer(), renderbuffer);
}

TEST_F(CAEAGLLayerTest, APresentReadsBackOnlyWhenACaptureWasAskedForWithTheTopRowFirst)
{
    // The handler refers to this local although the layer lives until TearDown, so no present may
    // happen after the body ends.
    std::vector<CAEAGLLayerFrame> handled;
    layer->setFrameHandler([&](const CAEAGLLayerFrame& frame) { handled.push_back(frame); });
    DrawHalves();
    EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    // A present counts whether or not a frame is read back.
    EXPECT_EQ(layer->presentCount(), 1u);
    EXPECT_TRUE(handled.empty()) << "nobody asked: no read-back";

    layer->requestFrameCapture();
    EXPECT_TRUE(layer->isFrameCapturePending());
    EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_FALSE(layer->isFrameCapturePending()) << "a capture is for one frame";
    ASSERT_EQ(handled.size(), 1u);
    const CAEAGLLayerFrame& frame = handled[0];
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 20);
    EXPECT_TRUE(RowIs(frame, 0, 0, 0, 255)) << "GL's top row comes first";
    // Rows 9 and 10 are the two sides of the colour change: GL row 10, the lowest blue one, is 19
    // - 10 = 9 from the top.
    EXPECT_TRUE(RowIs(frame, 9, 0, 0, 255));
    EXPECT_TRUE(RowIs(frame, 10, 255, 0, 0));
    EXPECT_TRUE(RowIs(frame, 19, 255, 0, 0));
    EXPECT_EQ(layer->lastCapturedFrame().pixels, frame.pixels);
    // Kept as GL read them, the bottom (red) row first; the top-down copy starts blue.
    EXPECT_EQ(frame.pixels[0], 255);
    EXPECT_EQ(frame.pixels[2], 0);
    const std::vector<uint8_t> topDown = frame.topDownPixels();
    ASSERT_EQ(topDown.size(), frame.pixels.size());
    EXPECT_EQ(topDown[0], 0);
    EXPECT_EQ(topDown[2], 255);

    // The request was used up by the second present, so this third one raises the count but not
    // the number of handled frames.
    context->PresentRenderbuffer(GL_RENDERBUFFER);
    EXPECT_EQ(handled.size(), 1u);
    EXPECT_EQ(layer->presentCount(), 3u);
}

TEST_F(CAEAGLLayerTest, ThePresentedFrameCanBeReadLaterFromAnyContext)
{
    CAEAGLLayerFrame frame;
    // Storage alone is not enough; a present has to come first.
    EXPECT_FALSE(layer->readPresentedFrame(frame)) << "nothing was presented yet";
    DrawHalves();
    context->PresentRenderbuffer(GL_RENDERBUFFER);
    // With no context current, the layer has to switch to its storage's context for the read and
    // then put back what was current, here none.
    EAGLContext::SetCurrentContext(nullptr);
    ASSERT_TRUE(layer->readPresentedFrame(frame));
    EXPECT_EQ(EAGLContext::CurrentContext(), nullptr) << "the caller's context is current again";
    EXPECT_TRUE(RowIs(frame, 0, 0, 0, 255));
    EXPECT_TRUE(RowIs(frame, 19, 255, 0, 0));
    // TearDown deletes GL names and needs the context current again.
    EAGLContext::SetCurrentContext(context);
}

TEST_F(CAEAGLLayerTest, APresentOfAnotherRenderbufferOrWithoutStorageShowsNothing)
{
    const GLESCalls& gl = GetGLESCalls();
    uint32_t other = 0;
    gl.glGenRenderbuffers(1, &other);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, other);
    // Storage made by GL directly belongs to no layer, so there is nowhere to present it.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    // Deleting a bound renderbuffer resets the binding to zero, so the fixture's own must be bound
    // again before its storage can be changed.
    gl.glDeleteRenderbuffers(1, &other);

    // Storage of no drawable detaches the layer.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    // Neither refused present was counted.
    EXPECT_EQ(layer->presentCount(), 0u);
}

TEST_F(CAEAGLLayerTest, ADestroyedContextLetsGoOfTheLayer)
{
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(context);
    // Makes TearDown return early instead of destroying the context a second time.
    context = nullptr;
    // The layer outlives the context here, so its record of it must be cleared or it would point
    // at a destroyed object.
    EXPECT_EQ(layer->storageContext(), nullptr);
    CAEAGLLayerFrame frame;
    EXPECT_FALSE(layer->readPresentedFrame(frame));
    // Released after its context, the reverse of the order in TearDown.
    layer.reset();
}
} // namespace
