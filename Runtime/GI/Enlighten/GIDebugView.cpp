// The GI debug view: a system's input or output texture drawn over the
// screen with the selected renderer's bounds and its charts.
#include "Runtime/GI/Enlighten/GIDebugView.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/RenderLoops/KeptMaterials.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GI/Enlighten/EnlightenModule.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Time/StartupClock.h"

namespace gi_debug_view
{
GIDebugViewState* s_State = nullptr;

// Shared by the bounds box and the chart wireframe.
const ColorRGBAf kLineColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
const ColorRGBAf kBorderColor(1.0f, 1.0f, 1.0f, 1.0f);
// Used when DrawOverlay gets a scale of zero or less and shows the texture at its own pixel size.
const ColorRGBAf kUnscaledBorderColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

// The debug materials: made once from their shaders and kept.
struct DebugMaterials
{
    // IDs, not pointers: each is handed to KeptHiddenMaterial at every draw and to
    // DestroyKeptMaterial at the end.
    InstanceID color = kInstanceIDNone, texture = kInstanceIDNone, layout = kInstanceIDNone;
};
DebugMaterials s_Materials;

FastPropertyName Name(const char* text)
{
    return FastPropertyName::FromName(text);
}

// The vector given to the shader as _Decode_HDR. Kind 3 depends on the output format: with rgb9e5
// set it gets the same (-1, 1, 0, 0) as the kinds not listed. Kind 5 takes its values from the
// lightmap settings.
Vector4f DecodeValues(int32_t kind, bool rgb9e5)
{
    if (kind == 2 || kind == 10)
        return Vector4f(97.0f, 1.0f, 0.0f, 0.0f);
    if (kind == 3)
        return Vector4f(rgb9e5 ? -1.0f : 5.0f, 1.0f, 0.0f, 0.0f);
    if (kind == 5)
        return GetLightmapSettings().GetLightmapDecodeValues();
    return Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
}

// Kinds 5, 6 and 8 to 12, with 7 left out. DrawOverlay passes the answer on as _StaticUV1.
bool ReadsStaticUVs(int32_t kind) { return kind == 5 || kind == 6 || (kind >= 8 && kind <= 12); }

// Draws a quad from 0 to 1, which fills the viewport under DrawOverlay's projection, so the
// viewport alone decides where it lands. False means that nothing was drawn, either for want of
// vertices or because the pass had nothing to draw.
bool DrawQuad(GfxDevice& device, Material& material)
{
    DynamicVBOChunkHandle chunk;
    if (!GraphicsHelper::FillScreenQuad(device, false, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk))
        return false;
    const uint32_t channels = material.SetPass(0, GetGlobalPassContext(), 0);
    if (channels == kApplyPassNothingToDraw)
        return false;
    GraphicsHelper::DrawScreenQuad(device, channels, chunk);
    return true;
}

// The twelve edges of the box, in the camera's matrices.
void DrawBoundsBox(GfxDevice& device, const AABB& bounds)
{
    Material* material = KeptHiddenMaterial(s_Materials.color, "Unlit/Color");
    if (material == nullptr)
        return;
    material->SetColor(Name("_Color"), kLineColor);
    const uint32_t channels = material->SetPass(0, GetGlobalPassContext(), 0);
    if (channels == kApplyPassNothingToDraw)
        return;
    const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
    // Bit 0 of the index picks x, bit 1 y and bit 2 z, so corner 5 is (hi.x, lo.y, hi.z).
    auto corner = [&](int i) { return Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z); };
    device.ImmediateBegin(kPrimitiveLines, channels);
    // Joins each corner to those with one more bit set, which gives every edge once: three from
    // corner 0, two each from 1, 2 and 4, one each from 3, 5 and 6, none from 7.
    for (int i = 0; i < 8; ++i)
        for (int axis = 1; axis < 8; axis <<= 1)
            if ((i & axis) == 0)
                for (const Vector3f& p : {corner(i), corner(i | axis)})
                    device.ImmediateVertex(p.x, p.y, p.z);
    device.ImmediateEnd();
}

// Draws a border quad, the texture over it and then the renderer's charts over the texture. A
// positive scale fits the texture to the screen, any other keeps its own size. The viewport and
// matrices are saved first and put back last, so an early return in between would leave them
// changed for later drawing.
void DrawOverlay(GfxDevice& device, Texture2D& texture, const MeshRenderer* renderer, const Vector4f& rendererScaleOffset, int32_t kind, float scale,
                 bool rgb9e5)
{
    const RectInt savedViewport = device.GetViewport();
    const Matrix4x4f savedWorld = device.GetWorldMatrix(), savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
    int32_t width = texture.GetDataWidth(), height = texture.GetDataHeight();
    // The size tests also guard the divisions by width and height below.
    if (scale > 0.0f && width > 0 && height > 0)
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        const float screenWidth = static_cast<float>(screen != nullptr ? screen->GetWidth() : savedViewport.width);
        const float screenHeight = static_cast<float>(screen != nullptr ? screen->GetHeight() : savedViewport.height);
        // Takes the larger height that fits both ways, keeping the aspect ratio. A 256x128 texture
        // on a 1920x1080 screen at scale 1 gives 1070 by height and 1910 * 128 / 256 = 955 by
        // width, so it is drawn at 1910x955. The 10 pixels are the 5 left free on each side.
        const int32_t byHeight = static_cast<int32_t>((screenHeight - 10.0f + 0.5f) * scale);
        const int32_t byWidth = static_cast<int32_t>((screenWidth - 10.0f + 0.5f) * scale) * height / width;
        // A screen smaller than the margins leaves nothing to draw into.
        const int32_t overlayHeight = std::max(std::min(byHeight, byWidth), 0);
        // Needs the texture's own height, so it comes before height is overwritten.
        width = overlayHeight * width / height;
        height = overlayHeight;
    }
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    // The charts are drawn only when both quads were, as they would have nothing to lie on
    // otherwise.
    bool bothDrawn = false;
    Material* border = KeptHiddenMaterial(s_Materials.color, "Unlit/Color");
    Material* shown = KeptHiddenMaterial(s_Materials.texture, "Hidden/GIDebug/TextureUV");
    if (border != nullptr && shown != nullptr)
    {
        border->SetColor(Name("_Color"), scale > 0.0f ? kBorderColor : kUnscaledBorderColor);
        // One pixel larger on each side than the texture's viewport below. The border has to be
        // drawn first, so that the texture covers all but a one-pixel frame.
        device.SetViewport(RectInt{4, 4, width + 2, height + 2});
        const bool borderDrawn = DrawQuad(device, *border);
        shown->SetTexture(Name("_MainTex"), &texture);
        shown->SetFloat(Name("_StaticUV1"), ReadsStaticUVs(kind) ? 1.0f : 0.0f);
        shown->SetVector(Name("_Decode_HDR"), DecodeValues(kind, rgb9e5));
        const bool toLinear = (kind == 2 || kind == 3 || kind == 10) && GetActiveColorSpace() == 0;
        shown->SetFloat(Name("_ConvertToLinearSpace"), toLinear ? 1.0f : 0.0f);
        // Unit scale and no offset show the whole texture. The chart pass below sets the
        // renderer's own values instead.
        SetLightmapScaleOffsetBuiltins(device, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        device.SetViewport(RectInt{5, 5, width, height});
        bothDrawn = borderDrawn && DrawQuad(device, *shown);
    }
    Material* layout = KeptHiddenMaterial(s_Materials.layout, "Hidden/GIDebug/UV1sAsPositions");
    Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
    if (bothDrawn && scale > 0.0f && layout != nullptr && mesh != nullptr)
    {
        layout->SetColor(Name("_Color"), kLineColor);
        layout->SetFloat(Name("_StaticUV1"), 0.0f);
        // Places the renderer's charts at its part of the system's texture. The viewport is still
        // the texture's, so both line up.
        SetLightmapScaleOffsetBuiltins(device, rendererScaleOffset);
        const uint32_t channels = layout->SetPass(0, GetGlobalPassContext(), 0);
        if (channels != kApplyPassNothingToDraw)
        {
            // The earlier wireframe state is put back, since it need not have been off.
            const bool wireframe = device.GetWireframe();
            device.SetWireframe(true);
            DrawMeshNow(channels, *mesh, -1, Matrix4x4f::identity, 0);
            device.SetWireframe(wireframe);
        }
    }
    device.SetViewport(savedViewport);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
} // namespace gi_debug_view

// A second call keeps the existing state and its texture.
void CreateGIDebugViewState()
{
    if (gi_debug_view::s_State == nullptr)
        gi_debug_view::s_State = KESTU_NEW(GIDebugViewState, kMemGI)();
}

void DestroyGIDebugViewState()
{
    using namespace gi_debug_view;
    // The state has no destructor to free its texture, so that goes first, while the pointer can
    // still be read.
    if (s_State != nullptr && s_State->shownTexture != nullptr)
        Object::DestroyObjectImmediately(s_State->shownTexture);
    KESTU_DELETE(s_State, kMemGI);
    s_State = nullptr;
    DestroyKeptMaterial(s_Materials.color);
    DestroyKeptMaterial(s_Materials.texture);
    DestroyKeptMaterial(s_Materials.layout);
}

GIDebugViewState* GetGIDebugViewState() { return gi_debug_view::s_State; }

// Leaves the state alone when the mapping has no systems. A system without a renderer is still
// selected by its hash, with no renderer ID.
void SelectNextGIDebugSystem(GIDebugViewState& state, const EnlightenSceneMapping& mapping, int32_t step)
{
    const int32_t count = mapping.GetSystemCount();
    if (count <= 0)
        return;
    // The step is reduced first, so the sum stays small for a large step. In C++ the remainder
    // keeps the sign of the dividend: with 5 systems, index 1 and step -3 give -2, and adding 5
    // makes 3.
    int32_t index = (state.currentIndex + step % count) % count;
    if (index < 0)
        index += count;
    state.currentIndex = index;
    const EnlightenRendererInformation* renderer = mapping.GetSystemRenderer(index);
    state.selectedRenderer = renderer != nullptr ? renderer->renderer.GetInstanceID() : kInstanceIDNone;
    state.selectedSystem = mapping.m_Systems[index].inputSystemHash;
}

// Cycles first, so that a new selection is drawn in the same call, then refreshes the texture,
// draws the bounds and last the overlay.
void DrawGIDebugView(GIDebugViewState& state, EnlightenRuntimeManager& runtime, double now)
{
    using namespace gi_debug_view;
    const EnlightenSceneMapping* mapping = runtime.GetSceneMapping();
    // Flags 0x0001 cycle, while 0x0101 and 0x0100 do not.
    if ((state.cyclingFlags & 0xFFu) != 0 && (state.cyclingFlags & 0xFF00u) == 0 && now > state.nextCyclingTime && mapping != nullptr)
    {
        // Counted from now, not from the time that was due, so a long pause leads to one step and
        // not a burst of them.
        state.nextCyclingTime = now + state.cyclingInterval;
        SelectNextGIDebugSystem(state, *mapping, 1);
    }
    // Looked up from the ID on each call, as the object may have been destroyed since it was
    // selected.
    Object* selected = Object::IDToPointer(state.selectedRenderer);
    GfxDevice* device = GetGfxDevicePtr();
    if (selected == nullptr || device == nullptr)
        return;
    const Hash128 signature = runtime.GetDebugTextureSignature(state.selectedSystem, state.kind);
    // A missing texture is asked for again on each call, even when the signature has not changed.
    if (signature != state.shownSignature || state.shownTexture == nullptr)
    {
        if (state.shownTexture != nullptr)
            Object::DestroyObjectImmediately(state.shownTexture);
        state.shownTexture = runtime.GetSystemTexture(state.selectedSystem, state.kind);
        state.shownSignature = signature;
    }
    // An exact type match. Any other object still gets the texture, but no bounds box or charts.
    const MeshRenderer* renderer = selected->GetTypeRecord() == MeshRenderer::GetTypeRecordStatic() ? static_cast<MeshRenderer*>(selected) : nullptr;
    // Must come before DrawOverlay, which replaces the matrices the box is drawn with. The box
    // appears even when there is no texture.
    if (renderer != nullptr)
        DrawBoundsBox(*device, renderer->GetTransformInfo().worldAABB);
    if (state.shownTexture == nullptr)
        return;
    // The view's filter mode applies only to this draw, and the texture's own is restored
    // afterwards.
    const int32_t filterMode = state.shownTexture->GetSettings().m_FilterMode;
    state.shownTexture->SetFilterMode(state.filterMode);
    const EnlightenRendererInformation* information = mapping != nullptr ? mapping->GetRendererInformation(state.selectedRenderer) : nullptr;
    const Vector4f scaleOffset = information != nullptr ? information->dynamicLightmapSTInSystem : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    DrawOverlay(*device, *state.shownTexture, renderer, scaleOffset, state.kind, 1.0f, runtime.GetSettings().outputFormat == 22);
    state.shownTexture->SetFilterMode(filterMode);
}

// The camera itself is not read: the bounds are drawn with the matrices already set on the device,
// so the call belongs where those are the camera's.
void RenderGIDebugForCamera(Camera&)
{
    GIDebugViewState* state = GetGIDebugViewState();
    EnlightenRuntimeManager* runtime = GetEnlightenRuntimeManager();
    if (state != nullptr && runtime != nullptr && IsWorldPlaying())
        DrawGIDebugView(*state, *runtime, GetTimeSinceStartup());
}
