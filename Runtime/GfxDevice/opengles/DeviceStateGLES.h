#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

class GlesLayer;
class GlesContextDefaults;
class GlesStateObjectMaps;

// What the pending render-target setup tells the state objects: a first
// colour surface or a depth surface without storage masks their writes.
struct GlesRenderTargetFacts
{
    bool colorWithoutStorage = false;
    bool depthWithoutStorage = false;
    int32_t activeTargetCount = 1;
};

// The OpenGL ES device's pipeline state: the fixed-function state objects,
// made once per distinct description and applied by comparing with the
// object in place, so that only the GL state that differs is sent. The layer
// keeps a second cache below it for single enables and bindings. Objects
// live until the state is destroyed. On the thread that owns the device.
class DeviceStateGLES
{
public:
    explicit DeviceStateGLES(GlesLayer& layer);
    ~DeviceStateGLES();
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    // Equal descriptions give the same object.
    DeviceBlendStateGLES* CreateBlendState(const GfxBlendState& description);
    DeviceDepthStateGLES* CreateDepthState(const GfxDepthState& description);
    DeviceStencilStateGLES* CreateStencilState(const GfxStencilState& description);
    DeviceRasterStateGLES* CreateRasterState(const GfxRasterState& description);

    void SetBlendState(const DeviceBlendStateGLES* state, const GlesRenderTargetFacts& targets);
    void SetDepthState(const DeviceDepthStateGLES* state, const GlesRenderTargetFacts& targets);
    void SetStencilState(const DeviceStencilStateGLES* state, int32_t reference);
    // Null sets the current object again. The base device's global depth
    // bias is added and its forced cull mode replaces the object's.
    void SetRasterState(const DeviceRasterStateGLES* state, const GfxDevice::RenderState& base);

    // The given object with one write mask on every target, depth write or
    // stencil write mask: used by clears and depth-only rendering.
    const DeviceBlendStateGLES* WithColorWriteMask(const DeviceBlendStateGLES* state, uint8_t writeMask);
    const DeviceDepthStateGLES* WithDepthWrite(const DeviceDepthStateGLES* state, bool depthWrite);
    const DeviceStencilStateGLES* WithStencilWriteMask(const DeviceStencilStateGLES* state, uint8_t writeMask);

    // GL and the layer's cache to known values, then the default objects
    // become current without a GL call.
    void ResetStateObjects(GlesContextDefaults& contexts);

    GlesLayer& GetLayer() const { return *m_Layer; }
    const DeviceBlendStateGLES* GetBlendState() const { return m_Blend; }
    const DeviceDepthStateGLES* GetDepthState() const { return m_Depth; }
    const DeviceStencilStateGLES* GetStencilState() const { return m_Stencil; }
    const DeviceRasterStateGLES* GetRasterState() const { return m_Raster; }
    int32_t GetStencilReference() const { return m_StencilReference; }
    const DeviceDepthStateGLES* GetDefaultDepthState() const { return m_DefaultDepth; }
    const DeviceBlendStateGLES* GetNoColorWriteBlendState() const { return m_NoColorWrite; }

    static GfxBlendState DefaultBlendDescription();
    static GfxStencilState DefaultStencilDescription();
    static GfxRasterState DefaultRasterDescription();

    // Raised by every program application: the transform uniforms are uploaded again.
    bool transformDirty = false;

private:
    void MakeDefaultsCurrent();

    GlesLayer* m_Layer;
    GlesStateObjectMaps* m_Maps;
    const DeviceBlendStateGLES* m_Blend;
    const DeviceDepthStateGLES* m_Depth;
    const DeviceStencilStateGLES* m_Stencil;
    const DeviceRasterStateGLES* m_Raster;
    const DeviceDepthStateGLES* m_DefaultDepth;
    const DeviceBlendStateGLES* m_NoColorWrite;
    int32_t m_StencilReference;
    // The function GL has, compared instead of the current object's: after a
    // reset GL holds one that the default object does not.
    GLenum m_AppliedDepthFunction;
};

// The device's state, for code outside the device object (the blit program).
DeviceStateGLES* GetCurrentDeviceStateGLES();
void SetCurrentDeviceStateGLES(DeviceStateGLES* state);
