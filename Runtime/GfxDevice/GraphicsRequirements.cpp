/*
 * Compares the capability record with what the renderer needs and returns the first failure as
 * text that names the GPU. Linear colour is checked first, then the OpenGL version; renderers
 * other than the OpenGL ones pass once the colour check is done.
 */
#include "Runtime/GfxDevice/GraphicsRequirements.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr int32_t kLinearColorSpace = 1;
}

core::string CheckGraphicsRequirements(const GraphicsCaps& caps, GfxDeviceRenderer renderer, int32_t activeColorSpace)
{
    const char* gpu = caps.rendererString.c_str();
    if (!caps.hasLinearRendering && renderer != kGfxRendererNull && activeColorSpace == kLinearColorSpace)
        return FormatString("Your GPU (%s) or driver doesn't support linear rendering", gpu);

    const int32_t major = caps.gles.glVersionMajor;
    const int32_t minor = caps.gles.glVersionMinor;
    // Major and minor become one number, so 3.1 compares as 31; the order holds while the minor
    // version is a single digit.
    const int32_t version = 10 * major + minor;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        // Every case returns, so an ES renderer never reaches the desktop check below. Level 1
        // needs 2.0, level 2 needs 3.0, levels 3 and 4 need 3.1, and other levels pass.
        switch (caps.gles.contextLevel)
        {
        case 3:
        case 4:
            if (version >= 31)
                return core::string();
            return FormatString("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu, major, minor);
        case 1:
            if (version >= 20)
                return core::string();
            return FormatString("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu, major, minor);
        case 2:
            // Version 0.0 gets its own text, since the general message would report OpenGL 0.0.
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
            if (version >= 30)
                return core::string();
            return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu, major, minor);
        default:
            return core::string();
        }
    }
    if (renderer == kGfxRendererOpenGLCore && version < 32)
        return FormatString("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu, major, minor);
    return core::string();
}
