/*
 * Builds one display connection over a recording GL and turns the recorded calls into short lines
 * that a test can compare. SetUp makes the recorder first, then the screen, view and connection; a
 * test calls Recreate, lets the connection work and passes the calls to Describe. Describe names
 * framebuffers and records by their part in the current surface, so it has to run before that
 * surface is rebuilt or released.
 */
#include "Tests/Classes/Kestu/DisplaySurfaceTestSupport.h"

// Set before the include so that the header declares no GL functions; only its types and constants
// are used here.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>

#include "Runtime/GfxDevice/RenderSurface.h"

namespace
{
uint64_t SurfacePointer(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The first value is the target and the rest are attachments, so args must not be empty. A read
// target with colour and depth gives "GL_READ_FRAMEBUFFER: color depth".
std::string Attachments(const std::vector<uint64_t>& args)
{
    std::string text = args[0] == GL_READ_FRAMEBUFFER ? "GL_READ_FRAMEBUFFER:" : args[0] == GL_FRAMEBUFFER ? "GL_FRAMEBUFFER:" : "other:";
    for (size_t i = 1; i < args.size(); ++i)
        text += args[i] == GL_COLOR_ATTACHMENT0 ? " color" : args[i] == GL_DEPTH_ATTACHMENT ? " depth" : args[i] == GL_STENCIL_ATTACHMENT ? " stencil" : " other";
    return text;
}
} // namespace

void RecordedDisplayTest::SetUp()
{
    // Read before SelectAPI overwrites it; TearDown restores it.
    m_SavedAPI = GetSelectedRenderingAPI();
    gl = std::make_unique<RecordingDisplayGL>();
    SelectAPI(apiOpenGLES3);
    KestuRenderingView::InitializeForAPI(apiOpenGLES3);
    screen = MakeObject<UIScreen>(CGRectMake(0, 0, 32, 24), 2.0);
    view = StrongRef<KestuRenderingView>::Adopt(new KestuRenderingView(CGRectMake(0, 0, 32, 24)));
    view->setContentScaleFactor(2.0);
    connection = StrongRef<DisplayConnection>::Adopt(new DisplayConnection(screen.get()));
    connection->createWithWindow(nullptr, view.get());
}

void RecordedDisplayTest::TearDown()
{
    // The connection goes first because it releases the surface's records. They are counted after
    // that, while the recorder still exists.
    connection.reset();
    view.reset();
    screen.reset();
    if (gl)
    {
        EXPECT_EQ(gl->LiveRecords(), 0u) << "every record the surface made is released with it";
    }
    gl.reset();
    KestuRenderingView::InitializeForAPI(0);
    ResetGlesRenderingFlags();
    SetSelectedRenderingAPI(m_SavedAPI);
}

void RecordedDisplayTest::SelectAPI(int32_t api)
{
    SetSelectedRenderingAPI(static_cast<RenderingAPI>(api));
    // Run again after each selection, so a test that switches the API in the middle gets the
    // matching setup.
    InitRenderingGLES();
}

SurfaceRebuild RecordedDisplayTest::Recreate(int32_t samples, int32_t renderWidth, int32_t renderHeight, int32_t sRGB, int32_t noDepth,
                                             int32_t textureCache)
{
    return connection->recreateSurface(RenderingSurfaceParams{samples, renderWidth, renderHeight, sRGB, noDepth, textureCache});
}

std::string RecordedDisplayTest::FramebufferRole(uint64_t name)
{
    const KestuDisplaySurfaceGLES& surface = Surface();
    // Tested first because a framebuffer the surface doesn't use is 0 as well. Without this,
    // binding 0 on a surface with no multisampling could be reported as "msaa".
    if (name == 0)
        return "none";
    if (name == surface.systemFramebuffer)
        return "screen";
    if (name == surface.targetFramebuffer)
        return "render";
    if (name == surface.msaaFramebuffer)
        return "msaa";
    return std::to_string(name);
}

std::string RecordedDisplayTest::RecordRole(uint64_t record)
{
    const KestuDisplaySurfaceGLES& surface = Surface();
    // The order decides when one record fills two parts: the render buffer's name wins over the
    // later ones.
    if (record == SurfacePointer(surface.renderColorBuffer))
        return "render";
    if (record == SurfacePointer(surface.resolvedColorBuffer))
        return "resolved";
    if (record == SurfacePointer(surface.systemColorBuffer))
        return "system";
    if (record == SurfacePointer(surface.renderDepthBuffer))
        return "depth";
    if (record == SurfacePointer(surface.systemDepthBuffer))
        return "system depth";
    return "other";
}

std::vector<std::string> RecordedDisplayTest::Describe(const std::vector<RecordingDisplayGL::Call>& calls)
{
    std::vector<std::string> lines;
    // Calls with no branch below are left out, so the lines show just the binds, invalidations,
    // copies, resolves and captures, in their recorded order.
    for (const RecordingDisplayGL::Call& call : calls)
    {
        // A first value of 1 is a read binding; other values are shown as draw. Values 2 and 3 of
        // a blit are the far corner of the source rectangle, so a source from 0,0 to 32,24 gives
        // "blit 32x24".
        if (call.name == "BindFramebuffer")
            lines.push_back((call.args[0] == 1 ? "read " : "draw ") + FramebufferRole(call.args[1]));
        else if (call.name == "glInvalidateFramebuffer")
            lines.push_back("invalidate " + Attachments(call.args));
        else if (call.name == "glDiscardFramebufferEXT")
            lines.push_back("discard " + Attachments(call.args));
        else if (call.name == "glBlitFramebuffer")
            lines.push_back("blit " + std::to_string(call.args[2]) + "x" + std::to_string(call.args[3]));
        else if (call.name == "glResolveMultisampleFramebufferAPPLE")
            lines.push_back("resolve");
        else if (call.name == "BlitToSystemSurfaces")
            lines.push_back("copy " + RecordRole(call.args[0]));
        else if (call.name == "CaptureFrame")
            lines.push_back("capture");
    }
    return lines;
}
