// Rebuilding a procedural material's outputs and textures, and the reload of
// every procedural material's textures. Main thread.
#include <cstring>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceObjects.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

namespace
{
bool IsBakeAndDiscardWhilePlaying(const ProceduralMaterialData& data)
{
    return IsWorldPlaying() && data.loadingBehavior == kProceduralLoadingBakeAndDiscard;
}

// The comma expression gives the constant a value, so the reload function is registered during
// static initialisation.
[[maybe_unused]] const bool s_ReloadInstalled = (SetProceduralTextureReload(&ProceduralMaterial::ReloadAll), true);
} // namespace

// Rebuilds the descriptions so that outputs[i] describes m_Textures[i]. It sets the broken flag
// but does not clear it.
void ProceduralMaterial::RebuildOutputs()
{
    if (m_Textures.empty())
    {
        m_Data.Set(kProceduralBroken);
        return;
    }
    SubstanceArchiveData* archive = FindSubstanceArchive(m_Archive);
    if (archive == nullptr)
    {
        m_Archive = kInstanceIDNone;
        // Only bake-and-discard materials can go on without an archive, as their textures are
        // uploaded again rather than regenerated. For them the null archive then replaces the old
        // reference.
        if (m_Data.loadingBehavior != kProceduralLoadingBakeAndDiscard)
        {
            m_Data.Set(kProceduralBroken);
            return;
        }
    }
    m_Data.SetArchiveData(archive);
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.valueType != kSubstanceInputImage)
            continue;
        if (FindSubstanceObject<Texture>(input.texture) == nullptr)
            input.texture = kInstanceIDNone;
        // Image inputs pair with imageInputs by order, not by input index: for a float, an image
        // and another image, the images take entries 0 and 1. The vector grows here but does not
        // shrink.
        if (imageIndex >= m_Data.imageInputs.size())
            m_Data.imageInputs.emplace_back();
        m_Data.imageInputs[imageIndex++].texture = input.texture;
    }
    m_Data.outputs.resize(m_Textures.size());
    for (size_t slot = 0; slot < m_Textures.size(); ++slot)
    {
        ProceduralTexture* texture = FindSubstanceObject<ProceduralTexture>(m_Textures[slot]);
        if (texture == nullptr)
        {
            // Later slots are not examined.
            m_Textures[slot] = kInstanceIDNone;
            m_Data.outputs[slot] = SubstanceOutputDesc();
            m_Data.Set(kProceduralBroken);
            return;
        }
        SubstanceOutputDesc output = texture->GetOutputDesc();
        output.usage = texture->GetLightmapFormat();
        // A texture flagged as having content but with a width of 0 does not count as generated.
        output.generated = texture->HasGeneratedContent() && texture->GetDataWidth() != 0;
        m_Data.outputs[slot] = output;
        // An owner that still resolves is kept, so a texture shared by two materials stays with
        // the first.
        if (texture->GetOwnerMaterial() == nullptr)
            texture->SetOwnerMaterial(GetInstanceID());
    }
}

// Points each slot at a copy, then regenerates everything into the copies. The request flag is
// cleared first, so the request is used up even when a baked material returns early.
void ProceduralMaterial::CloneTextures(bool rename)
{
    m_Data.Clear(kProceduralNeedsOwnTextures);
    if (IsBakeAndDiscardWhilePlaying(m_Data))
        return;
    for (InstanceID& slot : m_Textures)
    {
        // A slot whose texture is gone stays as it is; RebuildOutputs breaks the material.
        ProceduralTexture* source = FindSubstanceObject<ProceduralTexture>(slot);
        if (source == nullptr)
            continue;
        ProceduralTexture* copy = ProceduralTexture::CreateCopy(*source, this);
        // Without a copy the slot keeps its source texture.
        if (copy == nullptr)
            continue;
        if (rename)
            copy->SetName((std::string(source->GetName()) + " (Clone)").c_str());
        slot = copy->GetInstanceID();
    }
    m_Data.MarkInputsDirty();
    m_Data.Set(kProceduralRegenerateAll);
    // Has to follow the loop: outputs are read from m_Textures and would otherwise still describe
    // the source textures.
    RebuildOutputs();
    if (IsDeferredLoadingBehavior(m_Data.loadingBehavior))
        m_Data.Set(kProceduralGenerateRequested);
    SubstanceSystem* system = GetSubstanceSystem();
    // QueueLink is tested first and so is called even for a broken material. The counter rises
    // only if it returns false, no package is set and the material is not broken.
    if (system != nullptr && !system->QueueLink(*this) && m_Data.package == nullptr && !m_Data.Has(kProceduralBroken))
        ++m_PendingGenerations;
}

// With unload set, reloading is the default whatever load says; with only load set, nothing is
// unloaded first. With neither, the call just waits.
void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // Generation in progress has to end before its textures are unloaded below.
    system->WaitForCompletion(nullptr);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // IDs are collected rather than pointers, and each is resolved when its turn comes, so an
    // object that has gone is skipped.
    Object::FindInstanceIDsOfType(ProceduralMaterial::GetTypeRecordStatic(), ids);
    for (InstanceID id : ids)
    {
        ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(id);
        if (material == nullptr)
            continue;
        bool reload = load;
        if (unload)
        {
            reload = true;
            for (InstanceID textureID : material->m_Textures)
            {
                ProceduralTexture* texture = FindSubstanceObject<ProceduralTexture>(textureID);
                if (texture == nullptr)
                    continue;
                const int32_t state = texture->GetOutputDesc().uploadState;
                if (state == kSubstanceUploadBaked || state == kSubstanceUploadGenerated)
                {
                    // Cleared with the unload, or RebuildOutputs could still report the output as
                    // generated.
                    texture->SetHasGeneratedContent(false);
                    texture->Unload();
                }
                else
                    reload = false;
            }
        }
        if (!reload)
            continue;
        if (material->m_Data.loadingBehavior != kProceduralLoadingBakeAndDiscard)
        {
            // Every input is marked, since unchanged inputs would otherwise give no reason to
            // generate the unloaded outputs again.
            material->m_Data.MarkInputsDirty();
            material->m_Data.Set(kProceduralRegenerateAll);
            material->RebuildTextures();
        }
        else
        {
            for (InstanceID textureID : material->m_Textures)
            {
                if (ProceduralTexture* texture = FindSubstanceObject<ProceduralTexture>(textureID))
                    texture->UploadToGfxDevice();
            }
        }
    }
    // Waits again so that the regeneration queued in the loop is finished on return.
    system->WaitForCompletion(nullptr);
}
