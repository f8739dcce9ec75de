#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"

// The script's description of a render texture: the engine's own eleven
// 32-bit values, so the pool reads it in place.
namespace KestuEngine
{
struct RenderTextureDescriptor_t
{
    struct Statics
    {
        VurdelArray* depthFormatBits;  // int[]: the depth bits of each depth index
    };
    int32_t width;
    int32_t height;
    int32_t msaaSamples;
    int32_t volumeDepth;
    int32_t colorFormat;
    int32_t _depthBufferBits;  // the depth index: 0, 1 or 2
    int32_t dimension;
    int32_t shadowSamplingMode;
    int32_t vrUsage;
    uint32_t _flags;
    int32_t memoryless;
};

RenderTexture_t* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite, int32_t antiAliasing,
                                            int32_t memorylessMode);
RenderTexture_t* RenderTexture_GetTemporary4(int32_t width, int32_t height, int32_t depthBuffer, int32_t format);
void RenderTexture_ReleaseTemporary(RenderTexture_t* temp);
int32_t RenderTexture_Internal_GetWidth(RenderTexture_t* texture);
int32_t RenderTexture_Internal_GetHeight(RenderTexture_t* texture);
int32_t RenderTexture_get_width(RenderTexture_t* self);
int32_t RenderTexture_get_height(RenderTexture_t* self);
}
