/*
 * Creates real contexts and checks which API they run, what they share and which thread they are
 * current on. GL functions are looked up by name through Entry and act on whatever context the
 * calling thread has current, so each test sets one before calling them. Contexts are raw pointers
 * that the tests destroy themselves, while the fixture only makes sure that none stays current.
 * Machines without a display skip the fixture's tests, but the name list test needs no context and
 * runs everywhere.
 */
#include <gtest/gtest.h>

#include <thread>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// GL through the process image, as the back end's layer finds it.
template <typename Function>
Function Entry(const char* name)
{
    // The cast is unchecked: Function has to match the entry's real signature, and the result is
    // called directly by the tests.
    return reinterpret_cast<Function>(GetGlesProcAddress(name));
}

class EAGLContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no test has to ask for itself.
        if (!EAGLIsAvailable())
            GTEST_SKIP() << "no EGL display can be made here";
    }
    // This also runs after a failed assertion, so a test that stopped halfway does not leave its
    // context current for the next one.
    void TearDown() override { EAGLContext::SetCurrentContext(nullptr); }

    static const char* Version()
    {
        using GetString = const GLubyte* (*)(GLenum);
        return reinterpret_cast<const char*>(Entry<GetString>("glGetString")(GL_VERSION));
    }
};

TEST(EAGLNames, ListsMatchWholeNamesOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool found;
    } const cases[] = {
        {"GL_EXT_fooBar GL_EXT_foo", "GL_EXT_foo", true}, // a longer name first
        {"GL_EXT_fooBar", "GL_EXT_foo", false},
        {"GL_EXT_a GL_EXT_b", "GL_EXT_b", true}, // the end of the list
        {"GL_X_GL_EXT_b", "GL_EXT_b", false},    // the tail of another name
        {"  GL_EXT_a  ", "GL_EXT_a", true},
        {"", "GL_EXT_a", false},
        {nullptr, "GL_EXT_a", false},
        {"GL_EXT_a", "", false},
    };
    // The null list is replaced in the message, because the failure text cannot stream a null
    // string.
    for (const Case& c : cases)
        EXPECT_EQ(EAGLListHasName(c.list, c.name), c.found) << (c.list != nullptr ? c.list : "null") << " / " << c.name;
}

TEST_F(EAGLContextTest, ESAndDesktopContextsRunTheirAPI)
{
    EAGLContext* es = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
    EAGLContext* desktop = EAGLContext::Create(kEAGLRenderingAPIOpenGLCore, nullptr, 4, 5);
    ASSERT_NE(es, nullptr);
    ASSERT_NE(desktop, nullptr);
    EXPECT_NE(es->GetHandle(), desktop->GetHandle());
    EXPECT_NE(es->GetHandle(), EAGLContext::kNoContextHandle);

    ASSERT_TRUE(EAGLContext::SetCurrentContext(es));
    EXPECT_EQ(EAGLContext::CurrentContext(), es);
    EXPECT_EQ(EAGLContext::CurrentContextHandle(), es->GetHandle());
    // rfind with position 0 can match only at the start, so a result of 0 means the version begins
    // with this text.
    EXPECT_EQ(std::string(Version()).rfind("OpenGL ES 3", 0), 0u) << "an ES 2.0 request yields Mesa's newest ES: " << Version();

    // Switching API on one thread releases the other API's context first.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(desktop));
    EXPECT_EQ(std::string(Version()).rfind("4.5", 0), 0u) << Version();

    // Both contexts are released from the thread before they are destroyed.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    EXPECT_EQ(EAGLContext::CurrentContextHandle(), EAGLContext::kNoContextHandle);
    EAGLContext::Destroy(es);
    EAGLContext::Destroy(desktop);
}

TEST_F(EAGLContextTest, ShareGroupsShareTexturesAndKeepOneAPI)
{
    EAGLContext* first = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(first, nullptr);
    EAGLContext* second = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, first->GetSharegroup());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSharegroup(), first->GetSharegroup());
    {
        // The refused creation logs an error. Capturing it in its own scope allows exactly one
        // such message to be counted.
        CapturedLog log;
        EXPECT_EQ(EAGLContext::Create(kEAGLRenderingAPIOpenGLCore, first->GetSharegroup(), 4, 5), nullptr)
            << "ES and desktop contexts do not share";
        EXPECT_EQ(log.CountContaining("one client API"), 1u);
    }

    using GenTextures = void (*)(GLsizei, GLuint*);
    using BindTexture = void (*)(GLenum, GLuint);
    using IsTexture = GLboolean (*)(GLuint);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(first));
    GLuint texture = 0;
    Entry<GenTextures>("glGenTextures")(1, &texture);
    // A generated name becomes a texture only when it is first bound. Without this call
    // glIsTexture would answer false even in the first context.
    Entry<BindTexture>("glBindTexture")(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(second));
    // The name was made in the first context and is asked for in the second, so a true answer
    // proves the sharing.
    EXPECT_EQ(Entry<IsTexture>("glIsTexture")(texture), GL_TRUE);

    // The group outlives its first member.
    EAGLContext::Destroy(first);
    // The group is reached through the second context, since the first is already destroyed. The
    // texture must still be there for a member that joins this late.
    EAGLContext* third = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, second->GetSharegroup());
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(third));
    EXPECT_EQ(Entry<IsTexture>("glIsTexture")(texture), GL_TRUE);
    EAGLContext::Destroy(third);
    EAGLContext::Destroy(second);
}

TEST_F(EAGLContextTest, AContextIsCurrentOnOneThreadAtATime)
{
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    // Both results start as the opposite of what is expected, so a thread that failed to write
    // them could not pass the test.
    bool otherThreadGotIt = true;
    EAGLContext* otherThreadSees = context;
    std::thread other([&] {
        otherThreadSees = EAGLContext::CurrentContext();
        otherThreadGotIt = EAGLContext::SetCurrentContext(context);
    });
    // Joining before the checks orders the thread's writes before these reads.
    other.join();
    EXPECT_EQ(otherThreadSees, nullptr) << "the current context is per thread";
    EXPECT_FALSE(otherThreadGotIt);

    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    std::thread taker([&] {
        otherThreadGotIt = EAGLContext::SetCurrentContext(context);
        // The thread lets go of the context before it ends, so the main thread can destroy it
        // without it being current elsewhere.
        EAGLContext::SetCurrentContext(nullptr);
    });
    taker.join();
    EXPECT_TRUE(otherThreadGotIt) << "released here, it can be current there";
    EAGLContext::Destroy(context);
}

TEST_F(EAGLContextTest, DestroyingTheCurrentContextLeavesNone)
{
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    // Nothing releases the context first here: Destroy itself has to clear the thread's current
    // context.
    EAGLContext::Destroy(context);
    EXPECT_EQ(EAGLContext::CurrentContext(), nullptr);
}
} // namespace
