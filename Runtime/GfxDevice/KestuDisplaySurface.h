#pragma once
#include <cstdint>

struct RenderSurfaceBase;
class EAGLContext;
class CAEAGLLayer;
class CAMetalLayer;

// The record of one display the shell drives: the platform objects it is
// drawn with, the sizes and options chosen for it and the four engine
// surfaces through which the engine renders into it. The shell allocates it
// (zeroed) and fills it on the main thread; the back ends read it on the
// thread that owns the device. Plain data, shared by both sides.

// The rendering API of a display.
enum KestuDisplayAPI : int32_t
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

struct KestuDisplaySurfaceBase
{
    RenderSurfaceBase* renderColorBuffer; // the display's image at render size, multisampled with MSAA
    RenderSurfaceBase* renderDepthBuffer;
    RenderSurfaceBase* systemColorBuffer; // the drawable at screen size; null when the engine renders straight into it
    RenderSurfaceBase* systemDepthBuffer; // without storage
    void* textureCache;                   // the video texture cache when rendering goes through a pixel buffer
    void* cacheTexture;
    void* pixelBuffer;
    uint32_t renderWidth, renderHeight;
    uint32_t screenWidth, screenHeight; // the drawable in pixels
    int32_t sampleCount;                // 0 where multisampled framebuffers are missing
    int32_t useTextureCache;
    int32_t srgbOutput;
    int32_t noDepthBuffer;
    int32_t captureHookEnabled;
    int32_t api; // KestuDisplayAPI
};

struct KestuDisplaySurfaceGLES : KestuDisplaySurfaceBase
{
    CAEAGLLayer* layer;
    EAGLContext* context;      // in the main context's share group
    uint32_t systemFramebuffer; // colour 0 is systemColorRenderbuffer
    uint32_t systemColorRenderbuffer;
    uint32_t targetFramebuffer; // 0 when render size equals screen size and no texture cache is used
    uint32_t targetTexture;
    uint32_t msaaFramebuffer; // 0 without MSAA
    uint32_t msaaColorRenderbuffer;
    RenderSurfaceBase* resolvedColorBuffer; // over targetTexture when MSAA and a target texture are both in use
    uint32_t depthRenderbuffer;             // 0 with noDepthBuffer
    uint32_t colorFormat;                   // GL_RGBA8
    uint32_t depthFormat;                   // GL_DEPTH24_STENCIL8, or GL_DEPTH_COMPONENT24 without packed depth-stencil
};

struct KestuDisplaySurfaceMTL : KestuDisplaySurfaceBase
{
    CAMetalLayer* layer;
    void* device;
    void* commandQueue;
    void* drawable; // null between frames
    void* drawableProxyTexture;
    void* systemColorTexture;
    void* targetColorTexture;
    void* targetMSAAColorTexture;
    void* depthTexture;
    void* stencilTexture;
    uint32_t colorFormat; // 80 BGRA8Unorm, 81 with sRGB output
    uint32_t reserved;
};

// What the four engine surfaces are made from: depth is always 1 and every
// display surface is a back buffer to the device.
struct KestuSurfaceDescription
{
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    bool backBuffer;
};
