#pragma once
// What the two deferred loops share: the light-layer stencil bits, the
// stencil states they own, the light volumes and their meshes, the shadow
// lights, and one light's draw into the light buffer. Main thread.
#include <cstdint>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

class BuildSettings;
class Camera;
class GfxDevice;
class Material;
class Mesh;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct CameraRenderingState;
struct CullResults;
struct QualitySetting;
struct RenderLoopContext;
struct RenderNode;
struct ShaderPassContext;

// Stencil bits of the deferred paths.
constexpr uint8_t kDeferredStencilLayerBits = 0x0F;
constexpr uint8_t kDeferredStencilVolumeBit = 0x10;
constexpr uint8_t kDeferredStencilBeyondShadows = 0x20;
constexpr uint8_t kDeferredStencilNotLightmapped = 0x40;
constexpr uint8_t kDeferredStencilObject = 0x80;
// The G-buffer and base passes never write the volume bit.
constexpr uint8_t kDeferredGBufferWriteMask = 0xEF;

// Camera events of the deferred paths.
enum DeferredCameraEvent : int32_t
{
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
};

// The layers some visible light leaves out get a stencil bit each, the
// first four of them: the lowest such layer bit 3, the next bit 2 and so on.
struct LightLayerStencil
{
    int8_t bitIndex[32];
    int32_t count = 0;
};
void BuildLightLayerStencil(const ActiveLights& lights, LightLayerStencil& out);
// The object's stencil bit for its layer, 0 when the layer has none.
uint8_t LayerStencilBit(const LightLayerStencil& table, int32_t layer);
// The bits of the layers a light of that culling mask leaves out.
uint8_t ExcludedLayerStencilBits(const LightLayerStencil& table, uint32_t cullingMask);

// Lightmapped: a lightmap index below 0xFFFE; probe-lit: the forward loop's rule.
bool DeferredNodeLightmapped(const RenderNode& node);
bool DeferredNodeProbeLit(const RenderNode& node, const LightingSnapshot& lighting);
// The stencil value a G-buffer or base pass draw of the node writes.
uint8_t DeferredObjectStencil(const LightLayerStencil& table, const RenderNode& node, const LightingSnapshot& lighting, bool beyondShadowDistance);
// Whether the object lies beyond the shadow distance.
bool DeferredBeyondShadowDistance(const RenderLoopContext& context, const RenderObjectData& object, const RenderNode& node, float shadowDistance);
// The state the G-buffer and base passes write their stencil with: always,
// replace, the volume bit kept out.
const DeviceStencilState* GetGBufferStencilState(GfxDevice& device);
const DeviceStencilState* GetDisabledStencilState(GfxDevice& device);

// The kept instance IDs of the light volume meshes, looked up again when
// they no longer name a live mesh.
struct DeferredLightMeshes
{
    InstanceID icosphere = kInstanceIDNone;
    InstanceID icosahedron = kInstanceIDNone;
    InstanceID pyramid = kInstanceIDNone;
};
DeferredLightMeshes& GetDeferredLightMeshes();
void LoadDeferredLightMeshes();
// "Cube.fbx", found at every use; null when the built-in resources lack it.
Mesh* FindBuiltinCubeMesh();

// The built-ins both loops set first: the shadow fade centre (and for the
// legacy path the fade itself) and the ambient colour, linear in linear
// colour space.
void SetDeferredAmbientAndShadowFade(const CullResults& cullResults, bool setLightmapFade);
float LinearChannelFromGamma(float c);

// One light the lighting step draws, with its shadow job or cached map.
struct DeferredShadowLight
{
    const ActiveLight* light = nullptr;
    void* shadowMapJob = nullptr;
    ForwardShadowMap map;
    bool cached = false;
};
struct DeferredShadowLights
{
    DeferredShadowLights() : lights(kMemTempJobAlloc) {}
    dynamic_array<DeferredShadowLight> lights;  // the visible lights but the main one
    DeferredShadowLight main;                    // light null without a main light
};
// Every visible light gets an entry; the shadow-casting ones a cached map or
// a shadow job over the receivers (when the quality level has shadows).
void SetupDeferredShadowLights(const RenderLoopContext& context, CullResults& cullResults, const Vector3f& receiverMin, const Vector3f& receiverMax,
                               DeferredShadowLights& out);
void ReleaseDeferredShadowLights(DeferredShadowLights& lights);

// How a loop draws its lights into its light buffer.
struct DeferredLightPass
{
    Material* material = nullptr;
    int32_t passIndex = 0;
    bool setBlend = true;          // _SrcBlend / _DstBlend by the camera's HDR
    bool shadowmaskKeywords = true;
    bool hdr = false;
    bool remainderReceivesShadows = false;
    float shadowFade[2] = {0.0f, 0.0f};
    float farClip = 0.0f;
    int32_t shadowProjection = 0;
    bool softShadows = false;
    // Makes the light buffer active (creating it first) unless it is.
    void (*activateTarget)(void* userData) = nullptr;
    void* userData = nullptr;
};
// The shadow side of a light pass: the fade distances and far clip of the
// shadow cull (left at zero without one), and the quality level's shadow
// projection and soft shadows, which a build without soft shadows turns off.
void SetDeferredPassShadows(DeferredLightPass& pass, const CullResults& cullResults, const QualitySetting* quality, const BuildSettings* build);
// The shadow receivers' box, grown a little so receivers on its faces stay
// inside, and each light's shadows over it.
void SetupDeferredShadowsOver(const RenderLoopContext& context, CullResults& cullResults, Vector3f& receiverMin, Vector3f& receiverMax,
                              DeferredShadowLights& out);
// The forward remainder's depth, where the camera asks for a depth texture
// or the main directional light casts shadows onto it; true when drawn.
bool RenderDeferredRemainderDepth(const RenderLoopContext& context, const CullResults& cullResults, const dynamic_array<RenderObjectData>& remainder,
                                  ShaderPassContext& passContext);
// Devices that cannot sample the depth they render into read a copy; null
// on the others, or without the copy's texture.
RenderTexture* CopyDeferredDepth(CameraRenderingState& state);
// The end of both loops: depth-normals when the camera asks for them
// (into the result), then the camera's target, view matrix and front face
// again, and the shadow lights let go.
struct DeferredRenderLoopResult;
void FinishDeferredLoop(const RenderLoopContext& context, CameraRenderingState* state, RenderTexture* cameraTarget, DeferredShadowLights& shadowLights,
                        DeferredRenderLoopResult& result, ShaderPassContext& passContext);
// The state both loops draw their lights in, between the lighting camera
// events: wireframe off, the front face unflipped and the world matrix the
// identity; the end puts the wireframe and the matrices back.
struct DeferredLightingState
{
    bool wireframe = false;
    GfxMatrixSnapshot matrices;
};
void BeginDeferredLighting(const RenderLoopContext& context, DeferredLightingState& state, ShaderPassContext& passContext);
void EndDeferredLighting(const RenderLoopContext& context, const DeferredLightingState& state, ShaderPassContext& passContext);
// Every shadow light, then the main one, into the light buffer; their
// shadows are let go after the last.
void RenderDeferredLights(const RenderLoopContext& context, const LightLayerStencil& layers, DeferredShadowLights& lights, const DeferredLightPass& pass,
                          ShaderPassContext& passContext);
// Prepares a stencil-only draw of a volume with the stencil-write shader:
// colour writes off, no culling, the volume bit inverted where it fails the
// depth test. The caller draws the volume and puts colour writes back.
// False when no stencil-write material could be had.
bool MarkStencilVolume(GfxDevice& device, ShaderPassContext& passContext, uint8_t excludedBits, uint8_t reference);
// Keywords, shadows, built-ins, target, stencil and shape of one light.
void RenderDeferredLight(const RenderLoopContext& context, const LightLayerStencil& layers, DeferredShadowLight& entry,
                         const DeferredLightPass& pass, ShaderPassContext& passContext);
// The volume draws' state, shared with the reflections pass: a stencil
// description (every face alike), the raster and depth state of a volume,
// colour writes of every target, and a point's depth along the view.
GfxStencilState DeferredStencilState(uint8_t readMask, uint8_t writeMask, uint8_t func, uint8_t pass, uint8_t fail, uint8_t zFail);
void SetDeferredRasterAndDepth(GfxDevice& device, CullMode cull, uint8_t depthFunc);
void SetDeferredColorWrites(GfxDevice& device, uint8_t mask);
float DeferredViewDepth(const RenderLoopContext& context, const Vector3f& point);
// A rectangle of the viewport as a quad at the depth, each corner carrying its
// camera-space point as normal, under the current matrices.
void DrawScreenRectQuad(GfxDevice& device, const Camera& camera, uint32_t channels, float depth);
