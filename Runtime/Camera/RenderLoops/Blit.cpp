/*
 * Draws a screen-filling quad that copies a texture into a render texture or the back buffer. Blit
 * chooses a copy material by the kind of source and passes on to BlitWithMaterial, which adds the
 * _MainTex flag when the material has that property; DoBlit then does the device work. There the
 * device state is saved, the target bound, a temporary property sheet filled and the quad drawn
 * once for each pass that applies. The copy materials and the property names are shared by all
 * blits and are looked up on demand.
 */
#include "Runtime/Camera/RenderLoops/Blit.h"

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/RenderLoops/KeptMaterials.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Drawing/DrawingLimits.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
constexpr int32_t kTextureDimension2DArray = 5;
constexpr int32_t kTextureDimension3D = 3;
constexpr int32_t kTextureDimensionCubeArray = 6;
// Surface load/store flag of a multisampled target bound for a blit.
constexpr uint32_t kBlitMultisampledBindFlags = 2;
// Room of the blit's own property sheet.
constexpr int32_t kBlitSheetProperties = 8;
constexpr size_t kBlitSheetValueBytes = 160;

// By instance ID: a material destroyed behind our back is made again.
struct CopyMaterials
{
    InstanceID plain = kInstanceIDNone;
    InstanceID fromTextureArray = kInstanceIDNone;
    InstanceID depth = kInstanceIDNone;
};
CopyMaterials s_CopyMaterials;

// Dropped, not destroyed, at shut-down: the object model takes the objects apart.
const RegisterRuntimeInitializeAndCleanup s_CopyMaterialsCleanup(nullptr, [](void*) { s_CopyMaterials = CopyMaterials(); });

struct BlitPropertyNames
{
    FastPropertyName mainTex;
    FastPropertyName mainTexST;
    FastPropertyName depthST[4];
};

// The names are resolved on the first call rather than during static initialisation, and the
// language runs the initialiser once. Later calls return the same object, so the reference may be
// kept.
const BlitPropertyNames& PropertyNames()
{
    static const BlitPropertyNames s_Names = [] {
        BlitPropertyNames names;
        names.mainTex.Init("_MainTex");
        names.mainTexST.Init("_MainTex_ST");
        const char* const depth[] = {"_CameraDepthTexture_ST", "_CameraDepthNormalsTexture_ST", "_LastCameraDepthTexture_ST",
                                     "_LastCameraDepthNormalsTexture_ST"};
        for (int i = 0; i < 4; ++i)
            names.depthST[i].Init(depth[i]);
        return names;
    }();
    return s_Names;
}

// The slot is passed by reference so that KeptHiddenMaterial can work with the kept ID. A null
// result has already been logged here, so callers just stop.
Material* CopyMaterial(InstanceID& kept, const char* shaderName, const char* missingMessage)
{
    Material* material = KeptHiddenMaterial(kept, shaderName);
    if (material == nullptr)
        ErrorString(missingMessage);
    return material;
}

// Puts the device's matrices and wireframe setting back on every way out.
class BlitDeviceScope
{
public:
    // The wireframe setting is read in the initialiser list, before the body turns it off; reading
    // it later would save false. With wireframe left on, the quad would be drawn as lines instead
    // of filled.
    explicit BlitDeviceScope(GfxDevice& device) : m_Device(device), m_Wireframe(device.GetWireframe())
    {
        GfxMatrixSnapshot::Capture(m_Matrices, device);
        device.SetWireframe(false);
    }
    ~BlitDeviceScope()
    {
        m_Device.SetWireframe(m_Wireframe);
        GfxMatrixSnapshot::Restore(m_Matrices);
    }
    // A copy would put the saved state back a second time, possibly over state set in between.
    BlitDeviceScope(const BlitDeviceScope&) = delete;
    BlitDeviceScope& operator=(const BlitDeviceScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
    GfxMatrixSnapshot m_Matrices;
};

// Binds when the flag asks for it, and also without the flag when the active target is
// multisampled, because that target needs the load/store flag. With flags 0 and four samples the
// target is bound with bind flag 2; with flags 0 and one sample nothing happens.
void SetBlitRenderTarget(GfxDevice& device, RenderTexture* destination, int32_t flags, int32_t face, int32_t depthSlice)
{
    const RenderTexture* active = RenderTexture::GetActive(0);
    const bool multisampledActive = active != nullptr && active->GetAntiAliasing() > 1;
    if ((flags & kBlitSetRenderTarget) == 0 && !multisampledActive)
        return;
    const uint32_t bindFlags = multisampledActive ? kBlitMultisampledBindFlags : 0;
    // A destination whose creation fails is treated like none, so the quad goes to the back
    // buffer.
    RenderTexture* target = destination != nullptr && destination->Create() ? destination : nullptr;
    RenderSurfaceHandle color = target != nullptr ? target->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = target != nullptr ? target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    const int32_t dimension = target != nullptr ? target->GetDimension() : 0;
    // A slice means something just for array, 3D and cube-array targets. For the others 0 is
    // passed, whatever the caller gave.
    const bool sliced = dimension == kTextureDimension2DArray || dimension == kTextureDimension3D || dimension == kTextureDimensionCubeArray;
    RenderTexture::SetActiveSurfaces(1, &color, depth, target, 0, face, sliced ? depthSlice : 0, bindFlags);
}

// The given scale and offset into _MainTex_ST, every scale-and-offset
// companion of the material's textures and the camera depth textures'.
void SetBlitTextureScaleOffset(ShaderPropertySheet& sheet, const ShaderPropertySheet& materialSheet, int32_t flags, const Vector2f& scale,
                               const Vector2f& offset)
{
    // Scale goes into x and y, offset into z and w. Scale (1, 1) with offset (0, 0) gives (1, 1,
    // 0, 0), which leaves texture coordinates unchanged.
    const Vector4f value(scale.x, scale.y, offset.x, offset.y);
    const BlitPropertyNames& names = PropertyNames();
    if ((flags & kBlitSetMainTexture) != 0)
        sheet.SetVector(names.mainTexST, value, 0);
    for (int32_t i = materialSheet.GetKindBegin(PropertyKind::Texture); i < materialSheet.GetKindEnd(PropertyKind::Texture); ++i)
    {
        // Each texture value holds the property index of its scale-and-offset companion, negative
        // when it has none. The companion's name is read from the material but the value is
        // written to the blit's own sheet, so the material is not altered.
        const TexturePropertyValue& texture = materialSheet.GetTextureValueAt(static_cast<int32_t>(materialSheet.GetValueOffset(i)));
        if (texture.scaleOffsetIndex >= 0 && texture.scaleOffsetIndex < materialSheet.GetPropertyCount())
            sheet.SetVector(materialSheet.GetName(texture.scaleOffsetIndex), value, 0);
    }
    for (FastPropertyName name : names.depthST)
        sheet.SetVector(name, value, 0);
}
}

Material* GetBlitCopyMaterial(bool textureArray)
{
    if (textureArray)
        return CopyMaterial(s_CopyMaterials.fromTextureArray, "Hidden/VR/BlitCopyFromTexArray", "Unable to use Blit from Texture Array. Shader is not yet initialized!");
    return CopyMaterial(s_CopyMaterials.plain, "Hidden/BlitCopy", "Unable to use Blit. Shader is not yet initialized!");
}

Material* GetBlitCopyDepthMaterial()
{
    return CopyMaterial(s_CopyMaterials.depth, "Hidden/BlitCopyDepth", "Unable to use Blit. Shader is not yet initialized!");
}

void Blit(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t depthSlice, const Vector2f& scale, const Vector2f& offset)
{
    if (source == nullptr && destination != nullptr)
    {
        RenderManager* registry = GetRenderManagerPtr();
        Object* current = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
        // The grab covers the destination's full size unless a camera is current; then that
        // camera's pixel rectangle is used.
        Rectf rect(0.0f, 0.0f, static_cast<float>(destination->GetGPUWidth()), static_cast<float>(destination->GetGPUHeight()));
        if (current != nullptr && current->IsDerivedFrom(&NativeType::Camera))
            rect = static_cast<Camera*>(current)->GetPixelRect();
        const RectInt pixels = RoundRectToPixelRect(rect);
        destination->GrabScreenRect(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    // Two nulls also end here: the branch above takes a null source only with a destination. Below
    // this line the source is never null.
    if (source == destination)
        return;
    const RenderTexture* sourceTexture = CheckedObjectCast<RenderTexture>(source);
    // Depth is tested before the dimension, so a depth render texture gets the depth copy shader
    // even if it is an array.
    Material* material = sourceTexture != nullptr && IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(sourceTexture->GetColorFormat()))
                             ? GetBlitCopyDepthMaterial()
                             : GetBlitCopyMaterial(source != nullptr && source->GetDimension() == kTextureDimension2DArray);
    if (material == nullptr)
        return;
    // Pass -1 draws every pass of the copy material. _MainTex is not requested here because
    // BlitWithMaterial adds that flag.
    BlitWithMaterial(passContext, source, destination, depthSlice, *material, -1, kBlitSetRenderTarget, -1, scale, offset);
}

void BlitWithMaterial(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t depthSlice, Material& material,
                      int32_t pass, int32_t flags, int32_t face, const Vector2f& scale, const Vector2f& offset)
{
    // For a material with _MainTex, kBlitSetRenderTarget alone (1) becomes 3. DoBlit does not do
    // this, so callers that must keep the source unbound call it directly.
    if ((flags & kBlitSetMainTexture) == 0 && material.HasProperty(PropertyNames().mainTex))
        flags |= kBlitSetMainTexture;
    DoBlit(passContext, source, destination, depthSlice, material, pass, flags, face, scale, offset);
}

void DoBlit(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t depthSlice, Material& material, int32_t pass,
            int32_t flags, int32_t face, const Vector2f& scale, const Vector2f& offset)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    // Each way out below this line has to release the data, including the one for an invalid pass.
    SharedMaterialData* data = material.AcquireSharedMaterialData();

    const int32_t passCount = material.GetPassCount();
    int32_t first = 0;
    // With three passes, -1 runs 0 to 2 and pass 1 runs 1 to 1. A material without passes gives
    // last = -1, so the loop does not run.
    int32_t last = passCount - 1;
    if (pass != -1)
    {
        if (pass < 0 || pass >= passCount)
        {
            ErrorString(Format("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass, material.GetName(), passCount).c_str());
            data->Release();
            return;
        }
        first = last = pass;
    }

    {
        // Opened before the projection and target are changed. The inner block makes the scope and
        // the sheet end before the material data is released.
        BlitDeviceScope deviceScope(device);
        SetUnitOrthoProjection(device, kUnitOrthoNear, kUnitOrthoFar);
        SetBlitRenderTarget(device, destination, flags, face, depthSlice);

        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.ReserveProperties(kBlitSheetProperties);
        sheet.ReserveValueBytes(kBlitSheetValueBytes);
        if ((flags & kBlitSetMainTexture) != 0)
        {
            const BlitPropertyNames& names = PropertyNames();
            sheet.SetTexture(TexturePropertyKey(names.mainTex), source);
        }
        // A negative texel height marks a source whose rows run the other way, so the quad is
        // flipped vertically.
        const bool flipV = source != nullptr && source->GetTexelSizeY() < 0.0f;
        DynamicVBOChunkHandle chunk;
        // If no quad can be filled nothing is drawn, but the target stays bound.
        if (GraphicsHelper::FillScreenQuad(device, flipV, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk))
        {
            // In stereo modes 2 and 3 the scale and offset are left out, so the caller's values
            // have no effect there.
            if (device.GetRenderState().singlePassStereo != 2 && device.GetRenderState().singlePassStereo != 3)
                SetBlitTextureScaleOffset(sheet, data->properties, flags, scale, offset);
            for (int32_t i = first; i <= last; ++i)
            {
                // All bits set means the pass did not apply; the remaining passes are still tried.
                const uint32_t channels = material.SetPass(i, passContext, 0);
                if (channels == 0xFFFFFFFFu)
                    continue;
                // Set again for every pass, after SetPass and before the draw, so that each draw
                // sees the source texture and the scale.
                device.SetShaderPropertiesCopied(sheet);
                GraphicsHelper::DrawScreenQuad(device, channels, chunk);
            }
        }
    }
    data->Release();
}
