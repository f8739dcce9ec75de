/*
 * Filters cube render textures by drawing one quad per face and mip level, with cube directions as
 * texture coordinates. Both entry points fetch materials kept by instance ID, open a
 * CubeFilterScope for the matrices and draw through a PassDrawContext. BlendCubemaps writes its
 * destination directly. ConvolveCubemapMips alternates between two cubes, reading a level from one
 * while writing the next to the other, then either remaps the chain by roughness or copies the odd
 * levels back.
 */
#include "Runtime/Camera/RenderLoops/CubemapFilters.h"

#include <cmath>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/RenderLoops/KeptMaterials.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kCubeFaceCount = 6;
constexpr uint32_t kAllCubeFaces = 0x3F;
// Callers that spread the faces over several calls have to take face 5 last: ConvolveCubemapMips
// reports 1 only when this face is selected.
constexpr int32_t kLastCubeFace = 5;
// Every quad a step nearer than the last: 2^-16 apart, from just inside 1.
constexpr float kQuadDepthStep = 1.0f / 65536.0f;
// Quad depths are multiples of 2^-16 just below 1, which a float holds exactly, so repeated
// subtraction keeps them distinct: 65535/65536, then 65534/65536.
constexpr float kFirstQuadDepth = 1.0f - kQuadDepthStep;
constexpr float kOrthoNear = -1.0f;
constexpr float kOrthoFar = 100.0f;
// The level the 1x1 level of the remapped chain is read from.
constexpr float kSmallestLevelSource = 7.0f;
constexpr float kBlurRadius = 3.0f;

// Cube directions of each face's quad corners c0..c3, in the device's face order.
const Vector3f kCubeFaceCorners[kCubeFaceCount][4] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

struct CubeFilterNames
{
    FastPropertyName texA, texB, value, level, mainTex, texel, scale, radius;
};

const CubeFilterNames& Names()
{
    static const CubeFilterNames s_Names = [] {
        CubeFilterNames names;
        names.texA.Init("_TexA");
        names.texB.Init("_TexB");
        names.value.Init("_value");
        names.level.Init("_Level");
        names.mainTex.Init("_MainTex");
        names.texel.Init("_Texel");
        names.scale.Init("_Scale");
        names.radius.Init("_Radius");
        return names;
    }();
    return s_Names;
}

// Kept by instance ID for the process: a material destroyed behind our
// back is made again.
struct CubeFilterMaterials
{
    InstanceID blend = kInstanceIDNone;
    InstanceID blur = kInstanceIDNone;
    InstanceID copy = kInstanceIDNone;
};
CubeFilterMaterials s_Materials;
// Cleanup forgets the IDs and destroys nothing here; the next filter call starts from empty slots.
const RegisterRuntimeInitializeAndCleanup s_MaterialsCleanup(nullptr, [](void*) { s_Materials = CubeFilterMaterials(); });

// The material a quad draws with (pass 0 applied on change), the sheet of
// per-quad values, and the depth of the next quad.
class PassDrawContext
{
public:
    explicit PassDrawContext(GfxDevice& device) : m_Device(device), m_Sheet(kMemTempAlloc) {}

    // SetPass runs only when the material changes, and its channel mask is kept for
    // ImmediateBegin. Values set on the current material are not applied by calling this again, so
    // whatever varies per quad goes through the sheet.
    void SetMaterial(Material& material)
    {
        if (m_Material == &material)
            return;
        m_Material = &material;
        m_Channels = material.SetPass(0, GetGlobalPassContext(), 0);
    }
    ShaderPropertySheet& Sheet() { return m_Sheet; }

    void DrawFaceQuad(RenderTexture& cube, int32_t level, int32_t face, float z)
    {
        RenderTexture::SetActive(&cube, level, face, 0, 0);
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (caps.clearRenderTargetsBeforeDrawing || caps.clearRenderTargetsOnFirstUse)
        {
            const ColorRGBAf red(1.0f, 0.0f, 0.0f, 0.0f);
            m_Device.Clear(kGfxClearColor, red, 1.0f, 0);
        }
        // The sheet is emptied once it has been handed over, so no value carries over to the next
        // quad and callers fill it again before each draw.
        m_Device.SetShaderPropertiesCopied(m_Sheet);
        m_Sheet.Clear(true);
        m_Device.ImmediateBegin(kPrimitiveQuads, m_Channels);
        // c0, c3, c2, c1 over (0, 0), (0, 1), (1, 1), (1, 0).
        static const int kCorner[4] = {0, 3, 2, 1};
        static const float kX[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        static const float kY[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f& direction = kCubeFaceCorners[face][kCorner[i]];
            m_Device.ImmediateTexCoord(0, direction.x, direction.y, direction.z);
            m_Device.ImmediateVertex(kX[i], kY[i], z);
        }
        m_Device.ImmediateEnd();
    }

    // Draws the selected faces of one level at decreasing depths.
    void DrawFaces(RenderTexture& cube, int32_t level, uint32_t faceMask, float& z, void (*setValues)(ShaderPropertySheet&, const void*),
                   const void* values)
    {
        for (int32_t face = 0; face < kCubeFaceCount; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            // Called inside the loop because DrawFaceQuad clears the sheet. The depth is the
            // caller's and moves one step per drawn face: a mask of 0x21 draws faces 0 and 5 and
            // lowers z by 2/65536.
            setValues(m_Sheet, values);
            DrawFaceQuad(cube, level, face, z);
            z -= kQuadDepthStep;
        }
    }

private:
    GfxDevice& m_Device;
    ShaderPropertySheet m_Sheet;
    Material* m_Material = nullptr;
    uint32_t m_Channels = 0;
};

// The set-up both filters share and its undoing on every way out: the
// matrices, an orthographic 0..1 projection, identity view, the back
// buffer active again at the end.
class CubeFilterScope
{
public:
    CubeFilterScope(GfxDevice& device, const RenderTexture& invertFor) : m_Device(device)
    {
        // Captured before anything is changed, since the destructor restores from this copy.
        GfxMatrixSnapshot::Capture(m_Matrices, device);
        SetUnitOrthoProjection(device, kOrthoNear, kOrthoFar);
        device.SetInvertProjectionMatrix((invertFor.GetFlags() & kRTFlagFlipWhenActive) != 0 && !GetGraphicsCaps().usesTopUVOrigin);
    }
    ~CubeFilterScope()
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        GfxMatrixSnapshot::Restore(m_Matrices);
    }
    CubeFilterScope(const CubeFilterScope&) = delete;
    CubeFilterScope& operator=(const CubeFilterScope&) = delete;

private:
    GfxDevice& m_Device;
    GfxMatrixSnapshot m_Matrices;
};

// The structs reach their setters as const void* and are cast back unchecked, so CopyValues must
// be paired with SetCopyValues and BlurValues with SetBlurValues. The source pointers are
// borrowed.
struct CopyValues
{
    Texture* source;
    float level;
};
void SetCopyValues(ShaderPropertySheet& sheet, const void* values)
{
    const CopyValues& copy = *static_cast<const CopyValues*>(values);
    sheet.SetTexture(TexturePropertyKey(Names().mainTex), copy.source);
    sheet.SetFloat(Names().level, 0, copy.level);
}

struct BlurValues
{
    Texture* source;
    // Texel size of the level being drawn, as a fraction of a face: 1/64 for level 1 of a 128 wide
    // cube.
    float texel;
    // The level the blur reads, one less than the level drawn.
    float level;
};
void SetBlurValues(ShaderPropertySheet& sheet, const void* values)
{
    const BlurValues& blur = *static_cast<const BlurValues*>(values);
    const CubeFilterNames& names = Names();
    sheet.SetTexture(TexturePropertyKey(names.mainTex), blur.source);
    sheet.SetFloat(names.texel, 0, blur.texel);
    sheet.SetFloat(names.scale, 0, 1.0f);
    sheet.SetFloat(names.radius, 0, kBlurRadius);
    sheet.SetFloat(names.level, 0, blur.level);
}

void SetLevelValue(ShaderPropertySheet& sheet, const void* values) { sheet.SetFloat(Names().level, 0, *static_cast<const float*>(values)); }

// The level of the blurred chain a remapped level L samples, by roughness L / 6.
float RoughnessSourceLevel(int32_t level, int32_t width)
{
    if ((width >> level) == 1)
        return kSmallestLevelSource;
    const float roughness = static_cast<float>(level) / 6.0f;
    // From here the result approximates log2(s) - 1, linear between powers of two. For width 128
    // and level 3, roughness is 0.5 and s = 0.268 * 256 = 68.6, so e = 6, power = 64 and the
    // result is 5 + 4.6/64 = 5.07. At s = 1 the formula gives -1, the value returned for anything
    // smaller.
    const float s = std::pow(roughness, 1.9f) * 2.0f * static_cast<float>(width);
    if (s < 1.0f)
        return -1.0f;
    int32_t e = 0;
    // The cap at 8 makes the result grow linearly past s = 256: s = 512 gives 7 + 256/256 = 8.
    while (e < 8 && std::ldexp(1.0f, e + 1) <= s)
        ++e;
    const float power = std::ldexp(1.0f, e);
    return static_cast<float>(e - 1) + (s - power) / power;
}
} // namespace

bool BlendCubemaps(Texture* cubeA, Texture* cubeB, RenderTexture* destination, float t)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr || destination == nullptr)
        return false;
    Material* material = KeptHiddenMaterial(s_Materials.blend, "Hidden/CubeBlend");
    if (material == nullptr)
        return false;
    const CubeFilterNames& names = Names();
    // Set before SetMaterial, which applies the pass a single time for all the quads; just the
    // level changes from quad to quad.
    material->SetTexture(names.texA, cubeA);
    material->SetTexture(names.texB, cubeB);
    material->SetFloat(names.value, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));

    GfxDevice& device = *devicePtr;
    CubeFilterScope scope(device, *destination);
    PassDrawContext context(device);
    context.SetMaterial(*material);
    float z = kFirstQuadDepth;
    for (int32_t level = 0, size = destination->GetWidth(); size > 0; ++level, size >>= 1)
    {
        const float levelValue = static_cast<float>(level);
        for (int32_t face = 0; face < kCubeFaceCount; ++face)
        {
            SetLevelValue(context.Sheet(), &levelValue);
            context.DrawFaceQuad(*destination, level, face, z);
        }
        // Level 0 is enough when the texture has no further levels or is flagged to generate them
        // itself.
        if (!destination->GetMipMap() || (destination->GetFlags() & kRTFlagGenerateMips) != 0)
            break;
    }
    return true;
}

int32_t ConvolveCubemapMips(RenderTexture* target, RenderTexture* scratch, uint32_t flags, uint32_t faceMask, int32_t firstLevel,
                            int32_t lastLevel, bool finalize)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr || target == nullptr || scratch == nullptr)
        return -1;
    Material* blur = KeptHiddenMaterial(s_Materials.blur, "Hidden/CubeBlur");
    Material* copy = KeptHiddenMaterial(s_Materials.copy, "Hidden/CubeCopy");
    if (blur == nullptr || copy == nullptr)
        return -1;
    GfxDevice& device = *devicePtr;
    // Point filtering makes the blur read the texels of a single level. The target goes back to
    // trilinear when the result is 1.
    target->SetFilterMode(kTexFilterPoint);
    scratch->SetFilterMode(kTexFilterPoint);
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();

    // Compared as unsigned, a last level of -1 becomes 0xFFFFFFFF and excludes nothing.
    const uint32_t first = static_cast<uint32_t>(firstLevel);
    const uint32_t last = static_cast<uint32_t>(lastLevel);
    const int32_t width = target->GetWidth();
    faceMask &= kAllCubeFaces;
    int32_t result = 0;
    {
        // The inner block ends this scope first, so the render target is released and the matrices
        // are restored before EndFrame.
        CubeFilterScope scope(device, *scratch);
        PassDrawContext context(device);
        float z = kFirstQuadDepth;

        // Phase 1: each level blurred from the one above it; odd levels land
        // in the scratch cube, even ones in the target.
        bool reachedSmallest = false;
        // Doubled in the loop header, so it stays in step with the level even when continue skips
        // one: width 128 gives 1/64, 1/32, 1/16.
        float texel = width > 1 ? 1.0f / static_cast<float>(width >> 1) : 1.0f;
        for (int32_t level = 1; (width >> level) > 0; ++level, texel *= 2.0f)
        {
            const uint32_t unsignedLevel = static_cast<uint32_t>(level);
            if (unsignedLevel > last)
                continue;
            // Set ahead of the first-level test, so a 1x1 level below the requested range still
            // counts as reached. One past the last level does not get here.
            reachedSmallest = (width >> level) == 1;
            if (unsignedLevel < first)
            {
                // The first blurred level reads its predecessor. For first = 4 that is level 3, an
                // odd one read from the scratch cube, so it is copied there. For first = 5 it is
                // level 4, which is read from the target and needs no copy.
                if (unsignedLevel + 1 == first && (level & 1) != 0 && scratch != target && (flags & kCubemapConvolveScratchHoldsPreviousLevel) == 0)
                {
                    context.SetMaterial(*copy);
                    const CopyValues values{target, static_cast<float>(level)};
                    context.DrawFaces(*scratch, level, faceMask, z, &SetCopyValues, &values);
                }
                continue;
            }
            const bool odd = (level & 1) != 0;
            context.SetMaterial(*blur);
            // Source and destination are opposite cubes: level 1 reads target level 0 into the
            // scratch, level 2 reads scratch level 1 into the target.
            const BlurValues values{odd ? static_cast<Texture*>(target) : scratch, texel, static_cast<float>(level - 1)};
            context.DrawFaces(odd ? *scratch : *target, level, faceMask, z, &SetBlurValues, &values);
        }

        const bool faceFiveSelected = (faceMask & (1u << kLastCubeFace)) != 0;
        if (reachedSmallest && finalize)
        {
            // Phase 2: the whole blurred chain into the scratch cube, then
            // each target level from the chain at its roughness.
            context.SetMaterial(*copy);
            for (int32_t level = 0; (width >> level) > 0; ++level)
            {
                // Phase 1 left the odd levels from the first on in the scratch cube, so the others
                // are added here. The target's levels can be overwritten once the scratch holds
                // the whole chain.
                if (static_cast<uint32_t>(level) < first || (level & 1) == 0)
                {
                    const CopyValues values{target, static_cast<float>(level)};
                    context.DrawFaces(*scratch, level, faceMask, z, &SetCopyValues, &values);
                }
            }
            // The remapped source levels are fractional, 5.07 for instance, and need a blend of
            // two neighbouring levels.
            scratch->SetFilterMode(kTexFilterTrilinear);
            for (int32_t level = 1; (width >> level) >= 1; ++level)
            {
                const CopyValues values{scratch, RoughnessSourceLevel(level, width)};
                context.DrawFaces(*target, level, faceMask, z, &SetCopyValues, &values);
            }
            result = faceFiveSelected ? 1 : 0;
        }
        else if (scratch != target)
        {
            // Phase 3: the odd levels back from the scratch cube.
            bool copiedSmallest = false;
            context.SetMaterial(*copy);
            // Phase 1 drew the even levels straight into the target, hence the step of 2. With
            // first = 2 and last = 5, levels 3 and 5 are copied back.
            for (int32_t level = 1; (width >> level) > 0; level += 2)
            {
                const uint32_t unsignedLevel = static_cast<uint32_t>(level);
                if (unsignedLevel < first || unsignedLevel > last)
                    continue;
                const CopyValues values{scratch, static_cast<float>(level)};
                context.DrawFaces(*target, level, faceMask, z, &SetCopyValues, &values);
                copiedSmallest = copiedSmallest || (width >> level) == 1;
            }
            result = faceFiveSelected && copiedSmallest ? 1 : 0;
        }
        if (result == 1)
            target->SetFilterMode(kTexFilterTrilinear);
    }
    if (beganFrame)
        device.EndFrame();
    return result;
}
