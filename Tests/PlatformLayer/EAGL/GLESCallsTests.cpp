/*
 * Checks the table of GL entry points that callers reach through GetGLESCalls, first as filled
 * from a real context and then as replaced by a table of the test's own. The replacement lasts
 * until SetGLESCalls is given null.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"

namespace
{
constexpr uint32_t kGLExtensions = 0x1F03;

TEST(GLESCalls, TheRealTableHasEveryCoreEntryAndOnlyTheListedExtensions)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    const GLESCalls& calls = GetGLESCalls();
    EXPECT_NE(calls.glGenFramebuffers, nullptr);
    EXPECT_NE(calls.glBlitFramebuffer, nullptr);
    EXPECT_NE(calls.glInvalidateFramebuffer, nullptr);
    EXPECT_NE(calls.glReadPixels, nullptr);
    EXPECT_NE(calls.glFinish, nullptr);
    const char* extensions = reinterpret_cast<const char*>(calls.glGetString(kGLExtensions));
    // Each side is a yes or no, so the test holds on drivers with and without the extension: the
    // entry must be present exactly when the name is listed.
    EXPECT_EQ(calls.glRenderbufferStorageMultisampleAPPLE != nullptr, EAGLListHasName(extensions, "GL_APPLE_framebuffer_multisample"));
    EXPECT_EQ(calls.glResolveMultisampleFramebufferAPPLE != nullptr, EAGLListHasName(extensions, "GL_APPLE_framebuffer_multisample"));
    EXPECT_EQ(calls.glDiscardFramebufferEXT != nullptr, EAGLListHasName(extensions, "GL_EXT_discard_framebuffer"));
    uint32_t framebuffer = 0;
    calls.glGenFramebuffers(1, &framebuffer);
    EXPECT_NE(framebuffer, 0u);
    calls.glDeleteFramebuffers(1, &framebuffer);
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(context);
}

// The table holds plain function pointers, which cannot carry state, so the count lives outside
// the test.
int s_Finishes = 0;
void CountFinish()
{
    ++s_Finishes;
}

TEST(GLESCalls, ASetTableIsUsedUntilItIsSetBack)
{
    // The braces null every entry, so glFinish is the only one that may be called while this table
    // is set.
    GLESCalls table{};
    table.glFinish = &CountFinish;
    SetGLESCalls(&table);
    EXPECT_EQ(&GetGLESCalls(), &table);
    GetGLESCalls().glFinish();
    EXPECT_EQ(s_Finishes, 1);
    // The table is a local and was passed by address, so it has to be taken out before the test
    // returns.
    SetGLESCalls(nullptr);
    EXPECT_NE(&GetGLESCalls(), &table);
}
} // namespace
