// The GI runtime's sky environment: a signature over the render settings'
// ambient that decides when the kit gets it again, and the six 8 x 8 faces
// it gets, from the ambient colours (or the skybox, which needs a device).
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Core/Math/CubeFaceBasis.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Shaders/Material.h"

#include <vector>

namespace
{
// Mixed into every signature that gets past the early return of ComputeEnvironmentSignature, so a
// different value changes all of them.
constexpr int32_t kEnvironmentSalt = 0x0C02D526;

// The curve applies to the three colour channels only; alpha passes through unchanged.
ColorRGBAf ToLinear(const ColorRGBAf& colour)
{
    return ColorRGBAf(GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a);
}

// h1 and h2 are both the seed and the result, so successive calls form a chain in which the order
// of the data counts.
void Add(const void* data, size_t size, uint64_t& h1, uint64_t& h2) { SpookyHash::Hash128(data, size, &h1, &h2); }

// A colour as an 8-bit texel would hold it, brought back to linear.
float QuantisedToLinear(float value)
{
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128 and
    // returns as 128 / 255, about 0.502, before the curve. Values above 1 are clamped and lose
    // their excess.
    const int32_t byte = static_cast<int32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    return GammaToLinearSpace(static_cast<float>(byte) / 255.0f);
}

// The face must have room for resolution * resolution * 4 floats, which is 256 at a resolution of
// 8.
void FillFace(float* face, int32_t resolution, float r, float g, float b, float a)
{
    for (int32_t i = 0; i < resolution * resolution; ++i)
    {
        face[i * 4 + 0] = r;
        face[i * 4 + 1] = g;
        face[i * 4 + 2] = b;
        face[i * 4 + 3] = a;
    }
}
constexpr int32_t kRenderTextureARGB32 = 0;
// Used both as an index into the supported formats and as the format asked of the pool, so the two
// numberings have to agree.
constexpr int32_t kRenderTextureARGBHalf = 2;

// One read-back face into the buffer's face: with conversion the curve of
// scale x channel, else the scale applied in gamma space and brought back.
void ConvertFace(const float* texels, int32_t count, float scale, bool convert, float* face)
{
    // count is in texels, not floats. The source alpha is dropped and each output alpha is 1.
    for (int32_t i = 0; i < count; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            const float value = texels[i * 4 + c];
            face[i * 4 + c] = convert ? GammaToLinearSpace(scale * value) : GammaToLinearSpace(scale * LinearToGammaSpace(value));
        }
        face[i * 4 + 3] = 1.0f;
    }
}

// The six faces of the skybox seen from the origin, read back into the
// buffer. False when the device, the pool or the read-back fails.
bool RenderSkyboxFaces(Material& material, int32_t resolution, float* buffer, float scale, const Vector3f& sun)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderTexturePool* pool = GetRenderTexturePool();
    if (device == nullptr || pool == nullptr)
        return false;
    // Remembers whether the frame was begun here, so that the end of the function closes only its
    // own frame and leaves a caller's open.
    const bool opened = !device->IsInsideFrame();
    if (opened)
        device->BeginFrame();
    bool ok = device->IsValidState();
    // The half float target can hold sky values above 1; the 8-bit fallback cannot.
    const bool half = GetGraphicsCaps().supportsRenderTextureFormat[kRenderTextureARGBHalf];
    RenderTexture* target = ok ? pool->GetTempBuffer(resolution, resolution, 24, half ? kRenderTextureARGBHalf : kRenderTextureARGB32, 0, 0, 1, 0) : nullptr;
    if (target != nullptr)
    {
        RenderTexture* previous = RenderTexture::GetActive(0);
        device->SetUserBackfaceMode(true);
        Matrix4x4f projection;
        // A 90 degree field of view with an aspect of 1 makes the six views meet exactly at their
        // edges, covering every direction once.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device->SetProjectionMatrix(projection);
        BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
        // The w of 0 marks the vector as a direction and not a position.
        builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(sun.x, sun.y, sun.z, 0.0f);
        builtins.Vector(kShaderVecMainLightColor) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        builtins.dirty = true;
        const bool sixPasses = material.GetPassCount() == 6;
        const bool convert = target->GetSRGB() || GetActiveColorSpace() == 0;
        const size_t count = static_cast<size_t>(resolution) * resolution;
        // ConvertFace reads floats only. With the 8-bit target the read-back lands in the byte
        // array and is expanded into this one.
        std::vector<float> floats(count * 4);
        std::vector<uint8_t> bytes(count * 4);
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        // Every face is drawn; a face that cannot be read back fails the whole.
        for (int32_t face = 0; face < 6; ++face)
        {
            const CubeFaceBasis& basis = GetCubeFaceBasis(face);
            Matrix4x4f view;
            // The view holds only the face's rotation and no translation, which places the camera
            // at the origin.
            view.SetBasisTransposed(basis.right, basis.up, basis.back);
            device->SetViewMatrix(view);
            device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
            if (sixPasses)
                DrawSkyboxFace(material, GetSkyboxPassForCubeFace(face));
            else
                DrawSkyboxSphere(material);
            // The row pitch follows the read-back format: 16 bytes a texel for RGBA floats and 4
            // for RGBA32, or 128 and 32 bytes a row at a resolution of 8.
            ImageReference image = half ? ImageReference(resolution, resolution, resolution * 16, kTexFormatRGBAFloat, floats.data())
                                        : ImageReference(resolution, resolution, resolution * 4, kTexFormatRGBA32, bytes.data());
            if (!device->ReadbackImage(image, 0, 0, resolution, resolution, 0, 0))
            {
                ok = false;
                continue;
            }
            // The row order of the read-back depends on the device's projection, so the flip gives
            // the faces one orientation on either kind.
            if (!device->InvertsProjection())
                image.FlipImageY();
            if (!half)
                for (size_t i = 0; i < count * 4; ++i)
                    floats[i] = bytes[i] / 255.0f;
            // Faces lie one after another: at a resolution of 8, face 2 starts at float 2 * 64 * 4
            // = 512.
            ConvertFace(floats.data(), static_cast<int32_t>(count), scale, convert, buffer + face * count * 4);
        }
        device->SetUserBackfaceMode(false);
        // The earlier target is made active again before the temporary one returns to the pool, so
        // the pool does not get back a texture that is still bound. This also runs after a failed
        // read-back.
        RenderTexture::SetActive(previous, 0, -1, 0, 0);
        pool->ReleaseTempBuffer(target);
    }
    else
        ok = false;
    // Reached on the failure paths after BeginFrame as well, which keeps the begin and end calls
    // paired.
    if (opened)
        device->EndFrame();
    return ok;
}
} // namespace

int32_t GetSkyboxPassForCubeFace(int32_t cubeFace)
{
    // The skybox passes are numbered differently from the cube faces: passes 0 and 1 draw faces 4
    // and 5, and face 0 uses pass 2. An index outside 0..5 gives -1.
    static const int32_t kPasses[6] = {2, 3, 4, 5, 0, 1};
    return cubeFace >= 0 && cubeFace < 6 ? kPasses[cubeFace] : -1;
}

// The id is a constant, so each environment update addresses the same kit object. Its first eight
// bytes hold 0 and its last eight hold 8.
Enlighten::SystemId GetEnvironmentKitId()
{
    Enlighten::SystemId id;
    const uint64_t low = 0, high = 8;
    std::memcpy(id.bytes, &low, 8);
    std::memcpy(id.bytes + 8, &high, 8);
    return id;
}

bool EnlightenRuntimeManager::IsEnvironmentRealtime() const
{
    // With realtime lightmaps on, a lighting mode other than 0 still counts as realtime once baked
    // lightmaps are off.
    return m_Settings.enableRealtimeLightmaps && (m_Settings.environmentLightingMode == 0 || !m_Settings.enableBakedLightmaps);
}

// Returns the default hash when there is no realtime environment; UpdateEnvironment takes an
// all-zero signature as the order to clear the kit's data. Anything that changes what
// RenderEnvironment produces has to be hashed here, or the kit would keep the old faces.
Hash128 EnlightenRuntimeManager::ComputeEnvironmentSignature() const
{
    Hash128 result;
    RenderSettings* settings = GetRenderSettingsPtr();
    if (!IsEnvironmentRealtime() || settings == nullptr)
        return result;
    uint64_t h1 = 0, h2 = 0;
    Material* skybox = settings->GetSkyboxMaterial();
    // Skybox mode without a material falls through to the flat colour branch at the end, as it
    // does in RenderEnvironment. The two selections must stay in step.
    if (settings->m_AmbientMode == kAmbientModeSkybox && skybox != nullptr)
    {
        const uint32_t content = skybox->ComputeContentHash();
        const Vector3f sun = GetSunDirection();
        // The direction is reduced to thousandths so that tiny movements of the sun do not cause a
        // new render: 0.70711 and 0.70714 both give 707.
        const int32_t quantised[3] = {static_cast<int32_t>(sun.x * 1000.0f + 0.5f), static_cast<int32_t>(sun.y * 1000.0f + 0.5f),
                                      static_cast<int32_t>(sun.z * 1000.0f + 0.5f)};
        uint64_t b1 = 0, b2 = 0;
        Add(quantised, sizeof(quantised), b1, b2);
        uint64_t b[2] = {b1, b2};
        // The material's content hash seeds both halves, and the sun's own hash is then mixed in
        // as one 16-byte block.
        h1 = h2 = content;
        Add(b, sizeof(b), h1, h2);
        Add(&settings->m_AmbientIntensity, 4, h1, h2);
    }
    else if (settings->m_AmbientMode == kAmbientModeTrilight)
    {
        // The chain depends on order, so exchanging the sky and ground colours gives another
        // signature.
        for (const ColorRGBAf* colour : {&settings->m_AmbientSkyColor, &settings->m_AmbientEquatorColor, &settings->m_AmbientGroundColor})
        {
            const ColorRGBAf linear = ToLinear(*colour);
            Add(&linear, sizeof(linear), h1, h2);
        }
    }
    else
    {
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        // A black sky adds no colour to the chain; the signature then comes from the mode and the
        // salt alone.
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        {
            const ColorRGBAf linear = ToLinear(sky);
            Add(&linear, sizeof(linear), h1, h2);
        }
    }
    // With the mode in the hash, the same colours under another ambient mode still count as a
    // change.
    Add(&settings->m_AmbientMode, 4, h1, h2);
    Add(&kEnvironmentSalt, 4, h1, h2);
    std::memcpy(result.bytes, &h1, 8);
    std::memcpy(result.bytes + 8, &h2, 8);
    return result;
}

Vector3f EnlightenRuntimeManager::GetSunDirection()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    Light* sun = settings != nullptr ? settings->m_Sun.Get() : nullptr;
    GameObject* gameObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // The negative z axis points back towards the light, against its travel. With any link
    // missing, the fallback equals the result for an unrotated transform.
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f)) : Vector3f(0.0f, 0.0f, -1.0f);
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 signature = ComputeEnvironmentSignature();
    uint64_t words[2];
    std::memcpy(words, signature.bytes, 16);
    if (words[0] == m_EnvironmentSignature[0] && words[1] == m_EnvironmentSignature[1])
        return;
    // Leaves before the signature is stored, so the change is still pending and a later call with
    // a manager sends it.
    if (!m_UpdateManager)
        return;
    const Enlighten::SystemId id = GetEnvironmentKitId();
    if (words[0] != 0 || words[1] != 0)
    {
        // Six faces of four floats a texel: 8 * 8 * 6 * 4 = 1536 floats.
        m_EnvironmentBuffer.resize(static_cast<size_t>(kEnvironmentResolution) * kEnvironmentResolution * 6 * 4);
        if (RenderEnvironment(kEnvironmentResolution, m_EnvironmentBuffer.data()))
            m_UpdateManager->EnqueueSetEnvironmentData(id, kEnvironmentResolution, m_EnvironmentBuffer.data());
        else
            m_UpdateManager->EnqueueSetEnvironmentData(id, kEnvironmentResolution, nullptr);
    }
    else
        m_UpdateManager->EnqueueSetEnvironmentData(id, kEnvironmentResolution, nullptr);
    m_UpdateManager->EnqueueEnvironmentChanged();
    // Stored whichever branch ran, so after a failed render, which sends null data, the next
    // attempt waits for another change of signature.
    m_EnvironmentSignature[0] = words[0];
    m_EnvironmentSignature[1] = words[1];
}

// The buffer must hold six faces of resolution * resolution * 4 floats, back to back. False means
// it may be unfilled or only partly filled and must not be used.
bool EnlightenRuntimeManager::RenderEnvironment(int32_t resolution, float* buffer)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    if (buffer == nullptr || settings == nullptr)
        return false;
    const size_t faceFloats = static_cast<size_t>(resolution) * resolution * 4;
    if (settings->m_AmbientMode == kAmbientModeSkybox && settings->GetSkyboxMaterial() != nullptr)
        return RenderSkyboxFaces(*settings->GetSkyboxMaterial(), resolution, buffer, settings->m_AmbientIntensity, GetSunDirection());
    if (settings->m_AmbientMode == kAmbientModeTrilight)
    {
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        const ColorRGBAf& equator = settings->m_AmbientEquatorColor;
        const ColorRGBAf& ground = settings->m_AmbientGroundColor;
        // In the usual cube face order +X, -X, +Y, -Y, +Z, -Z, the sky colour is the top, the
        // ground colour the bottom and the equator colour the four sides.
        const ColorRGBAf* faces[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
        for (int face = 0; face < 6; ++face)
            FillFace(buffer + face * faceFloats, resolution, QuantisedToLinear(faces[face]->r), QuantisedToLinear(faces[face]->g),
                     QuantisedToLinear(faces[face]->b), 1.0f);
        return true;
    }
    // Unlike the three-colour case, the flat colour is neither clamped nor rounded to 8 bits, and
    // it keeps the sky's alpha.
    const ColorRGBAf sky = ToLinear(settings->m_AmbientSkyColor);
    for (int face = 0; face < 6; ++face)
        FillFace(buffer + face * faceFloats, resolution, sky.r, sky.g, sky.b, sky.a);
    return true;
}
