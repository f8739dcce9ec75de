/*
 * Draws into framebuffer 0 of a context that has no window and reads the result back. The static
 * initialiser states the pbuffer preference before main runs, and the test first confirms that the
 * display has that kind, since the rest relies on it.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Before any test makes the display.
const bool s_PreferPbuffer = (EAGLPreferPbufferDisplay(true), true);

template <typename Function>
Function Entry(const char* name)
{
    return reinterpret_cast<Function>(GetGlesProcAddress(name));
}

TEST(EAGLPbufferDisplay, ContextsDrawIntoAPbufferOfTheirOwn)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    ASSERT_EQ(EAGLGetDisplayKind(), kEAGLDisplayPbuffer);
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));

    // Framebuffer 0 is the context's 1 x 1 pbuffer: it has storage.
    Entry<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glClearColor")(0.0f, 1.0f, 0.0f, 1.0f);
    Entry<void (*)(GLbitfield)>("glClear")(GL_COLOR_BUFFER_BIT);
    // Starts at zero, so 255 in green and alpha can only come from the read-back.
    uint8_t pixel[4] = {};
    Entry<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels")(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);

    // Unbound first, so that no destroyed context is left current on this thread.
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(context);
}
} // namespace
