/*
 * Binds a shader pass to the device: it picks a program variant per stage from the enabled
 * keywords, sends the parameters, then sets the render states. Grab passes take another path,
 * which copies the screen into a pooled texture and binds it as a property. They run either at
 * once, or in two steps: the main thread records texture, surface and rectangle in a
 * GrabPassState, and a later apply issues the copy. Both ways get their textures from one table,
 * which has to be emptied between camera renders, because a named texture found there is not
 * grabbed again.
 */
#include "Runtime/Shaders/PassApplication.h"

#include <algorithm>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GrabCamera.h"

namespace
{
constexpr const char kGrabTextureName[] = "GrabPass Temp";

// The grab textures of the frame: one per named grab pass, and the one the
// unnamed grab passes share.
struct GrabFrameTextures
{
    dynamic_array<std::pair<int32_t, RenderTexture*>> named{kMemDynamicArray};
    RenderTexture* perUse = nullptr;
};
// Holds borrowed pointers; the buffers belong to the pool. No lock guards the table, so the code
// that reads or changes it stays on the main thread. ApplyPrepared works from its records and does
// not touch it.
GrabFrameTextures s_GrabTextures;

// The name is set up on first use. PrepareForRenderLoop resolves it before ApplyPrepared looks up
// the same record, so it is ready by then.
FastPropertyName DefaultGrabTextureName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_GrabTexture");
    return name;
}

// Sized to the camera's pixel rectangle and using its target's colour format. Null when there is
// no pool or the pool gives no buffer, so callers check the result.
RenderTexture* NewGrabTexture(const GrabCamera& camera)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTempBuffer(camera.pixelWidth, camera.pixelHeight, 0, camera.targetColorFormat, 0, 0, 1, 0);
    if (texture != nullptr)
        texture->SetName(kGrabTextureName);
    return texture;
}

// The texture of the name, made and (with grabNow) grabbed unless the frame
// already has it.
RenderTexture* GrabIntoTexture(const GrabCamera& camera, FastPropertyName name, bool perUse, bool grabNow, bool& existed)
{
    existed = false;
    RenderTexture* texture = nullptr;
    if (perUse)
    {
        // The earlier buffer goes back before the next is requested, so at most one unnamed
        // texture is held. If the request then fails, perUse becomes null and the released pointer
        // is not kept.
        if (s_GrabTextures.perUse != nullptr)
        {
            if (RenderTexturePool* pool = GetRenderTexturePool())
                pool->ReleaseTempBuffer(s_GrabTextures.perUse);
        }
        texture = s_GrabTextures.perUse = NewGrabTexture(camera);
    }
    else
    {
        for (const auto& [id, existing] : s_GrabTextures.named)
        {
            if (id == name.index && existing != nullptr)
            {
                // A hit returns before any copy, even with grabNow set; this is what limits a
                // named texture to one grab per frame.
                existed = true;
                return existing;
            }
        }
        texture = NewGrabTexture(camera);
        // Failures are not stored, so the next pass with this name tries again.
        if (texture != nullptr)
            s_GrabTextures.named.emplace_back(name.index, texture);
    }
    if (texture == nullptr)
        return nullptr;
    // Creation comes before the copy below and before PrepareForRenderLoop asks the texture for
    // its surface handles.
    texture->Create();
    texture->SetUVVerticalFlip(false);
    if (grabNow)
        texture->GrabScreenRect(camera.pixelX, camera.pixelY, camera.pixelWidth, camera.pixelHeight);
    texture->SetFilterMode(1);
    return texture;
}

// An index of -1 marks an unnamed grab pass, which publishes under the shared default name.
FastPropertyName GrabTextureNameOf(const Plexform::Pass& pass)
{
    return pass.m_GrabTextureName == -1 ? DefaultGrabTextureName() : FastPropertyName(pass.m_GrabTextureName);
}

// Scale 1 and offset 0 leave texture coordinates unchanged. A context without a property sheet is
// skipped.
void BindGrabTexture(ShaderPassContext& passContext, FastPropertyName name, RenderTexture* texture)
{
    if (passContext.properties != nullptr)
        passContext.properties->SetTextureWithScaleOffset(TexturePropertyKey(name), texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
} // namespace

// The pointer leads into the record array, so it holds only until the next Add, which may move the
// records. ApplyPrepared marks the grab as done through it.
GrabPassState::Record* GrabPassState::Find(int32_t nameID)
{
    for (Record& record : m_Records)
    {
        if (record.nameID == nameID)
            return &record;
    }
    return nullptr;
}

void GrabPass::ApplyImmediate(const Plexform::Pass& pass, ShaderPassContext& passContext)
{
    // Without a current camera there is no rectangle to copy, and the property keeps whatever was
    // bound before.
    const GrabCamera* camera = GetCurrentGrabCamera();
    if (camera == nullptr)
        return;
    const bool perUse = pass.m_GrabTextureName == -1;
    const FastPropertyName name = GrabTextureNameOf(pass);
    bool existed = false;
    RenderTexture* texture = GrabIntoTexture(*camera, name, perUse, true, existed);
    if (texture != nullptr)
        BindGrabTexture(passContext, name, texture);
}

bool GrabPass::PrepareForRenderLoop(GrabPassState& state, const Plexform::Pass& pass, const GrabCamera& camera)
{
    const bool perUse = pass.m_GrabTextureName == -1;
    const FastPropertyName name = GrabTextureNameOf(pass);
    // Passes with the same name share one record. Two unnamed passes, for example, both resolve to
    // the default name: the second returns here, and the shared record is still grabbed at each
    // use.
    if (state.Find(name.index) != nullptr)
        return true;
    bool existed = false;
    RenderTexture* texture = GrabIntoTexture(camera, name, perUse, false, existed);
    if (texture == nullptr)
        return false;
    GrabPassState::Record record;
    record.nameID = name.index;
    record.texture = texture;
    // A multisampled texture is grabbed into its resolved surface: 4 samples select the resolved
    // handle, 1 sample the plain colour handle.
    record.surface = texture->GetAntiAliasing() > 1 ? texture->GetResolvedColorSurfaceHandle() : texture->GetColorSurfaceHandle();
    if (!record.surface.IsValid())
        return false;
    // The camera's rectangle, clipped to the texture.
    record.x = camera.pixelX;
    record.y = camera.pixelY;
    // Only the size is limited, not the origin: a camera 1920 wide with a texture 1024 wide
    // records 1024.
    record.width = std::min(camera.pixelWidth, texture->GetWidth());
    record.height = std::min(camera.pixelHeight, texture->GetHeight());
    record.perUse = perUse;
    // A texture already in the frame's table counts as grabbed, so applying the pass only binds
    // it.
    record.grabbed = existed;
    state.Add(record);
    if (ShaderPassContext* global = GetGlobalPassContextPtr())
        BindGrabTexture(*global, name, texture);
    return true;
}

void GrabPass::ApplyPrepared(const Plexform::Pass& pass, ShaderPassContext& passContext, GrabPassState& state)
{
    const FastPropertyName name = GrabTextureNameOf(pass);
    GrabPassState::Record* record = state.Find(name.index);
    if (record == nullptr || record->texture == nullptr)
        return;
    // With three passes on one record, an unnamed texture is copied three times and a named one
    // only the first time.
    if (record->perUse || !record->grabbed)
    {
        RenderTexture::GrabScreenRect(record->surface, RenderSurfaceHandle(), record->x, record->y, record->width, record->height);
        record->grabbed = true;
    }
    BindGrabTexture(passContext, name, record->texture);
}

void GrabPass::ReleaseFrameTextures()
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool != nullptr)
    {
        if (s_GrabTextures.perUse != nullptr)
            pool->ReleaseTempBuffer(s_GrabTextures.perUse);
        for (const auto& [id, texture] : s_GrabTextures.named)
        {
            if (texture != nullptr)
                pool->ReleaseTempBuffer(texture);
        }
    }
    // Runs even without a pool, so the table is empty afterwards and a second call releases
    // nothing.
    ResetFrameTextures();
}

void GrabPass::ResetFrameTextures()
{
    s_GrabTextures.perUse = nullptr;
    s_GrabTextures.named.clear();
}

uint32_t ApplyPass(Plexform::Pass& pass, uint32_t stateKey, const ShaderPropertySheet* materialSheet, ShaderPassContext& passContext,
                   Shader* shader, int32_t, ShaderSubProgram** outPrograms, GrabPassState* grabs, const ShaderKeywordSet* materialKeywords)
{
    GfxDevice& device = GetGfxDevice();
    device.NotifySetPass();
    // Passes of any other kind than normal set no programs or states here. The output array is
    // still cleared, so the caller does not read variants left from an earlier pass.
    if (pass.m_Kind != Plexform::kPassNormal)
    {
        if (pass.m_Kind == Plexform::kPassGrab && grabs != nullptr)
            GrabPass::ApplyPrepared(pass, passContext, *grabs);
        else if (pass.m_Kind == Plexform::kPassGrab)
            GrabPass::ApplyImmediate(pass, passContext);
        if (outPrograms != nullptr)
        {
            for (int i = 0; i < kShaderStageCount; ++i)
                outPrograms[i] = nullptr;
        }
        return kApplyPassNothingToDraw;
    }

    ShaderSubProgram* variants[kShaderStageCount] = {};
    ShaderSelectionContext selection;
    selection.keywords = passContext.keywords;
    // The two keyword sets are joined, so a material can add keywords but not switch off those of
    // the context: words 0101 and 0010 select with 0111.
    if (materialKeywords != nullptr)
    {
        for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
            selection.keywords.words[i] |= materialKeywords->words[i];
    }
    selection.jobifiedRendering = passContext.jobifiedRendering;
    SelectPassPrograms(pass.GetPrograms(), shader, variants, selection);
    if (outPrograms != nullptr)
    {
        for (int i = 0; i < kShaderStageCount; ++i)
            outPrograms[i] = variants[i];
    }

    const ShaderPropertySheet* contextSheet = passContext.properties;
    // The cast to GfxThreadableDevice below relies on this check.
    if (device.UsesThreadableShaders())
    {
        dynamic_array<uint8_t> values(kMemTempAlloc);
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* parameters[kShaderTypeCount];
        const uint8_t* blocks[kShaderTypeCount];
        PackStageParameterValues(values, programs, parameters, blocks, variants, materialSheet, contextSheet);
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, parameters, blocks);
    }
    else
    {
        // The device's variant handle is the shader's own variant.
        device.SetShadersMainThread(reinterpret_cast<SubProgram* const*>(variants), materialSheet, contextSheet);
    }
    // Without a vertex variant the result says there is nothing to draw, yet the render states
    // below are still applied.
    const uint32_t channels =
        variants[kShaderVertex] != nullptr ? static_cast<uint32_t>(variants[kShaderVertex]->GetChannelMask()) : kApplyPassNothingToDraw;

    PassRenderState& state = pass.GetRenderState();
    // Such a pass bypasses the stored entries: its state objects are requested for the current
    // values at each apply, and the local entry is dropped afterwards.
    if (state.NamesUndeclaredProperties())
    {
        PassStateEntry local;
        state.CreateStateObjects(device, materialSheet, contextSheet, local);
        state.ApplyRenderStates(device, local, materialSheet, contextSheet, !passContext.passesSetStencil);
    }
    else if (const PassStateEntry* entry = state.FindStateEntry(stateKey, materialSheet, contextSheet))
    {
        state.ApplyRenderStates(device, *entry, materialSheet, contextSheet, !passContext.passesSetStencil);
    }
    return channels;
}
