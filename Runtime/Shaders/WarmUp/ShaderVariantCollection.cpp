/*
 * Warms up shader variants by drawing one degenerate triangle with each. WarmUp makes sure a
 * device frame is open, has the triangle put into the streaming buffer once, and sets a simple
 * projection. ForEachVariantPass then walks the shader map, picks one pass per variant and hands
 * it to WarmupDrawPass, which applies the pass and draws the shared chunk. One pass context serves
 * the whole walk, and the matrices and frame state are put back afterwards.
 */
#include "Runtime/Shaders/WarmUp/ShaderVariantCollection.h"

#include <cstring>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLimits.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Channels 0 to 4 and 7: 60 bytes a vertex.
constexpr uint32_t kWarmupChannelMask = 0x9F;
constexpr uint32_t kWarmupVertexStride = 60;
constexpr uint32_t kWarmupVertexCount = 3;
constexpr float kWarmupOrthoNear = -1.0f;
constexpr float kWarmupOrthoFar = 100.0f;

StaticMeshVertexFormat s_WarmupFormat(kWarmupChannelMask);

// The graphics settings name their preloaded collections by reference only.
const bool s_WarmUpHookInstalled = [] {
    // Installed during static initialisation. The ID may name nothing or an object of another
    // type, so both are checked before the cast.
    GetGraphicsSettingsShaderHooks().warmUpCollection = [](InstanceID id) {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom(&NativeType::ShaderVariantCollection))
            static_cast<ShaderVariantCollection*>(object)->WarmUp();
    };
    return true;
}();
}

ShaderVariantCollection::~ShaderVariantCollection() = default;

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set before anything can fail: an empty collection or a device that cannot render also counts
    // as warmed up, and later calls return at once.
    m_WarmedUp = true;
    if (m_Shaders.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here; a caller's open frame is left open, and the early
    // return below still pairs its BeginFrame.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    DynamicVBOChunkHandle chunk;
    if (DynamicVBO* buffer = PrepareWarmupTriangle(chunk))
    {
        GfxMatrixSnapshot matrices;
        // Captured before the projection is replaced, since Restore puts back what the snapshot
        // holds.
        GfxMatrixSnapshot::Capture(matrices, device);
        SetUnitOrthoProjection(device, kWarmupOrthoNear, kWarmupOrthoFar);
        ForEachVariantPass(&WarmupDrawPass, *buffer, chunk);
        GfxMatrixSnapshot::Restore(matrices);
    }
    if (beganFrame)
        device.EndFrame();
}

void ShaderVariantCollection::ForEachVariantPass(VariantPassFunction function, DynamicVBO& buffer, const DynamicVBOChunkHandle& chunk) const
{
    ShaderPassContext passContext;
    // A copy, so the keywords written for each variant do not reach the global context.
    passContext.CopyFrom(GetGlobalPassContext());
    const int32_t maximumLOD = Plexform::GetGlobalMaximumLOD();
    for (const auto& [reference, variants] : m_Shaders)
    {
        Shader* shader = reference.Get();
        Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        for (const Variant& variant : variants)
        {
            if (variant.passType < 0 || variant.passType >= kShaderLightModeCount)
                continue;
            for (int32_t s = 0; s < runtime->GetSubShaderCount(); ++s)
            {
                const Plexform::SubShader* subShader = runtime->GetSubShader(s);
                if (subShader->m_LOD > maximumLOD)
                    continue;
                // The inner loop stops at the first match: with passes of light modes 4, 1, 1 and
                // a variant of type 1, passIndex becomes 1. It stays -1 when none matches, and the
                // next sub-shader is tried.
                int32_t passIndex = -1;
                for (int32_t p = 0; p < subShader->GetPassCount() && passIndex < 0; ++p)
                {
                    if (subShader->GetPass(p)->m_LightModeIndex == variant.passType)
                        passIndex = p;
                }
                if (passIndex < 0)
                    continue;
                Plexform::Pass& pass = *subShader->GetPass(passIndex);
                if (pass.m_Kind == Plexform::kPassNormal)
                    function(*shader, s, passIndex, pass, variant, buffer, chunk, passContext);
                // Leaves the sub-shader loop even when the pass was not a normal one, so later
                // sub-shaders are not searched for a substitute.
                break;
            }
        }
    }
}

DynamicVBO* PrepareWarmupTriangle(DynamicVBOChunkHandle& chunk)
{
    GfxDevice& device = GetGfxDevice();
    if (device.GetRenderer() == kGfxRendererNull)
        return nullptr;
    DynamicVBO* buffer = device.GetDynamicVBO();
    // The chunk is filled in by GetChunk, so callers may use it only when the returned buffer is
    // not null.
    if (buffer == nullptr || !buffer->GetChunk(kWarmupVertexStride, kWarmupVertexCount, 0, kPrimitiveTriangleStrip, chunk))
        return nullptr;
    // Clears 60 * 3 = 180 bytes while the chunk is still held for writing; ReleaseChunk then
    // states that all three vertices were written, with no indices.
    std::memset(chunk.vertexPointer, 0, kWarmupVertexStride * kWarmupVertexCount);
    buffer->ReleaseChunk(chunk, kWarmupVertexCount, 0);
    return buffer;
}

void WarmupDrawPass(Shader& shader, int32_t, int32_t passIndex, Plexform::Pass& pass, const ShaderVariantCollection::Variant& variant,
                    DynamicVBO& buffer, const DynamicVBOChunkHandle& chunk, ShaderPassContext& passContext)
{
    // Replaces the previous variant's keywords before ApplyPass reads the context, so each draw
    // uses its own variant's set.
    passContext.keywords = variant.keywords;
    Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
    const uint32_t channels = ApplyPass(pass, 0, runtime != nullptr ? runtime->GetDefaultProperties() : nullptr, passContext, &shader, passIndex, nullptr);
    if (channels == kApplyPassNothingToDraw)
        return;
    MeshVertexFormat* format = s_WarmupFormat.GetVertexFormat();
    if (format == nullptr)
        return;
    // The program's channels and those the format supplies are passed separately, and the
    // declaration is fetched for the program's channels. The chunk is only read here, so the same
    // triangle serves each variant.
    buffer.DrawChunk(chunk, channels, format->GetChannelMask(), format->GetVertexDeclaration(channels, nullptr, 0), nullptr, 0);
}

KESTU_IMPLEMENT_TRANSFER(ShaderVariantCollection)
KESTU_REGISTER_NATIVE_CLASS(ShaderVariantCollection);
