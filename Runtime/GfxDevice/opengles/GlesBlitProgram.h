#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

class GfxDevice;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

// A small program that copies a texture onto the current render target with
// one triangle covering the viewport: to show an offscreen image, to convert
// linear colour to sRGB on the way, or to copy part of a texture into a
// rectangle. Each blit sets program, attribute, index buffer, texture,
// uniforms and render states again; nothing is kept between blits. On the
// thread that owns the device, with the device's GLES layer current.
class GlesBlitProgram
{
public:
    // Alpha mode 0 writes alpha 1, mode 1 the texture's alpha. The device
    // makes the program's state objects. Does nothing (and answers true) once
    // a program exists; false when a stage fails to compile or link.
    bool Create(GfxDevice& device, int32_t alphaMode, bool convertToSRGB);
    void Destroy();
    bool IsCreated() const { return m_Program != 0; }

    void Blit(GfxDevice& device, TextureID texture);
    // uvOffsetAndScale: offset x, offset y, scale x, scale y.
    void BlitWithScaleOffset(GfxDevice& device, TextureID texture, const float uvOffsetAndScale[4]);
    // The source rectangle of the texture into the destination rectangle of
    // the target; viewport and scissor are put back afterwards.
    void BlitToRect(GfxDevice& device, int32_t textureWidth, int32_t textureHeight, TextureID texture, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight, const RectInt& destination);

    // The program's GLSL for a context level.
    static core::string BuildVertexSource(int32_t level);
    static core::string BuildFragmentSource(int32_t level, int32_t alphaMode, bool convertToSRGB);

private:
    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TextureLocation = -1;
    GLint m_UVOffsetAndScaleLocation = -1;
    DeviceDepthState* m_DepthState = nullptr;
    DeviceStencilState* m_StencilState = nullptr;
    DeviceBlendState* m_BlendState = nullptr;
    DeviceRasterState* m_RasterState = nullptr;
};
