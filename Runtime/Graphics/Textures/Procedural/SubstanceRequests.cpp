// How a material's work becomes requests for the worker, and how finished
// requests come back to the material. Main thread.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceObjects.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

namespace
{

bool TextureExists(InstanceID id) { return FindSubstanceObject<ProceduralTexture>(id) != nullptr; }

// A record copied from the material; outputs of its textures say whether
// those textures exist.
void CopyFromMaterial(ProceduralMaterialData& record, const ProceduralMaterial& material)
{
    // The whole description is copied so the worker can read a record while the main thread goes
    // on changing the material.
    record = material.GetData();
    record.material = material.GetInstanceID();
    // Texture existence is looked up here, on the main thread, and travels in the record as a
    // flag. An output whose texture is not in the material's list keeps the flag it was copied
    // with.
    for (SubstanceOutputDesc& output : record.outputs)
    {
        for (InstanceID texture : material.m_Textures)
        {
            if (texture == output.texture)
                output.generated = TextureExists(texture);
        }
    }
}

ProceduralMaterialData* NewRecord(const ProceduralMaterial& material)
{
    // The record belongs to the command that carries it. ApplyRequestToMaterial deletes it when it
    // comes back, FreeCommandPayload when its command is still queued at shutdown.
    ProceduralMaterialData* record = KESTU_NEW(ProceduralMaterialData, kMemSubstance)();
    CopyFromMaterial(*record, material);
    return record;
}

bool HasKitHandle(const ProceduralMaterialData& data) { return data.package != nullptr && data.package->handle != nullptr; }

// The queued command of the type whose record belongs to the material (or
// shares its package), or null.
const SubstanceCommand* FindQueued(const dynamic_array<SubstanceCommand>& queue, int32_t type, InstanceID material, const SubstancePackage* package)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        const SubstanceCommand& command = queue[i];
        // The type is tested before the cast, since other commands carry no record in their
        // payload. Callers may only pass types that do.
        if (command.type != type)
            continue;
        const ProceduralMaterialData* record = static_cast<const ProceduralMaterialData*>(command.payload.pointer);
        // A given package takes precedence and the material ID is then ignored, so callers
        // searching by package pass kInstanceIDNone.
        if (package != nullptr ? record->package == package : record->material == material)
            return &command;
    }
    return nullptr;
}
} // namespace

void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, bool afterBatch)
{
    ProceduralMaterialData& data = material.GetData();
    if (data.Has(kProceduralBroken))
        return;
    if (data.Has(kProceduralFrozen))
    {
        ErrorStringObject(Format("ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
                                 material.GetName(), "QueueSubstance"),
                          material.GetInstanceID());
        return;
    }
    if (HasKitHandle(data))
    {
        SubstanceCommand command;
        if (afterBatch)
        {
            // The cached input images of every material sharing the handle are freed even when a
            // discard request for the package is already queued and nothing more is posted.
            ReleaseImageCaches(data.package->handle);
            if (FindQueued(m_Incoming, kSubstanceCommandDiscardRequest, kInstanceIDNone, data.package) != nullptr)
                return;
            command.type = kSubstanceCommandDiscardRequest;
        }
        else
        {
            if (const SubstanceCommand* queued = FindQueued(m_Incoming, kSubstanceCommandGenerate, material.GetInstanceID(), nullptr))
            {
                // A request still in m_Incoming has not been handed to the worker, so its record
                // is refreshed in place. Three rebuilds between two swaps give one generation with
                // the newest values.
                CopyFromMaterial(*static_cast<ProceduralMaterialData*>(queued->payload.pointer), material);
                // RebuildTextures counted this request, but the queued one it merges into is
                // already counted and will finish once.
                material.m_PendingGenerations--;
                return;
            }
            command.type = kSubstanceCommandGenerate;
        }
        command.payload.pointer = NewRecord(material);
        PostIncoming(command);
        return;
    }
    const bool playing = IsWorldPlaying();
    // The flag has to be set before QueueLink, which copies the material's data into the record it
    // posts.
    if (playing && IsDeferredLoadingBehavior(data.loadingBehavior))
        data.Set(kProceduralGenerateRequested);
    // True means a link was already queued, so the count added for this call is taken back. A
    // bake-and-discard material in a playing world is left alone because RebuildTextures returns
    // before counting it.
    if (QueueLink(material) && !(playing && data.loadingBehavior == kProceduralLoadingBakeAndDiscard))
        material.m_PendingGenerations--;
}

bool SubstanceSystem::QueueLink(ProceduralMaterial& material)
{
    ProceduralMaterialData& data = material.GetData();
    // False covers both nothing to link and a newly posted link; only a duplicate gives true,
    // which QueueSubstance uses to correct its count.
    if (data.Has(kProceduralBroken) || HasKitHandle(data))
        return false;
    if (FindQueued(m_Incoming, kSubstanceCommandQueueLink, material.GetInstanceID(), nullptr) != nullptr)
        return true;
    SubstanceCommand command;
    command.type = kSubstanceCommandQueueLink;
    command.payload.pointer = NewRecord(material);
    PostIncoming(command);
    // Update turns this counter into one link command placed behind the queued records, so the
    // worker has collected them all before it links.
    m_LinkRequests.fetch_add(1);
    return false;
}

void SubstanceSystem::ApplyRequestToMaterial(ProceduralMaterialData* record)
{
    // If the material is gone by now, the record is simply deleted below.
    if (ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(record->material))
    {
        ProceduralMaterialData& data = material->GetData();
        // Values set while the request was away survive its return.
        std::vector<SubstanceInput> kept = data.inputs;
        data = *record;
        // Inputs are matched by index, and the shorter list sets the limit in case the returned
        // record holds a different number of them.
        for (size_t i = 0; i < kept.size() && i < data.inputs.size(); ++i)
        {
            for (int c = 0; c < 4; ++c)
                data.inputs[i].value[c] = kept[i].value[c];
            data.inputs[i].texture = kept[i].texture;
        }
        // The package may have gained its handle while the record was away. Registering a user
        // twice changes nothing, since users are kept in a set.
        if (data.package != nullptr && data.package->handle != nullptr)
            AddPackageUser(data.package->handle, material->GetInstanceID());
        for (SubstanceOutputDesc& output : data.outputs)
        {
            ProceduralTexture* texture = FindSubstanceObject<ProceduralTexture>(output.texture);
            if (texture == nullptr)
                continue;
            SubstanceOutputDesc& desc = texture->GetOutputDesc();
            // The two fields describe the live texture, not the request, so they are saved around
            // the copy of the whole description.
            const int32_t runtimeFlags = desc.runtimeFlags;
            const int32_t uploadState = desc.uploadState;
            desc = output;
            desc.runtimeFlags = runtimeFlags;
            desc.uploadState = uploadState;
            // Content counts as generated only with a nonzero data width, and the result goes to
            // both copies so that texture and material agree.
            const bool generated = texture->HasGeneratedContent() && texture->GetDataWidth() != 0;
            desc.generated = generated;
            output.generated = generated;
        }
    }
    // The record is consumed whether or not the material was found; callers must take what they
    // need from it beforehand.
    KESTU_DELETE(record, kMemSubstance);
}

void SubstanceSystem::ReleaseImageCaches(SubstanceHandle* handle)
{
    for (InstanceID id : GetPackageUsers(handle))
    {
        if (ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(id))
        {
            for (SubstanceImageInput& input : material->GetData().imageInputs)
                input.FreeImage();
        }
    }
}

ProceduralMaterial::~ProceduralMaterial() = default;

void ProceduralMaterial::AwakeAfterLoad(int mode)
{
    Material::AwakeAfterLoad(mode);
    // Loaded data that holds a procedural material brings the system up.
    SubstanceSystem* system = CreateSubstanceSystem();
    // Records and queue searches identify the material by this ID, so it is set before any work
    // can be queued from here.
    m_Data.material = GetInstanceID();
    // A material whose $time follows the clock is stepped by every Update.
    if (m_AnimationInterval >= 1 && FindInput("$time") != nullptr)
        system->RegisterAnimatedMaterial(GetInstanceID());
}

void ProceduralMaterial::RebuildTextures()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // A material still needing its own textures takes the cloning path, and nothing is counted or
    // queued here.
    if (m_Data.Has(kProceduralNeedsOwnTextures))
    {
        CloneTextures(true);
        return;
    }
    if (IsWorldPlaying() && m_Data.loadingBehavior == kProceduralLoadingBakeAndDiscard)
        return;
    // One count per requested rebuild. QueueSubstance takes it back when the request merges with a
    // queued one; otherwise IntegrateResults or a generation-done command does when the work ends.
    ++m_PendingGenerations;
    system->QueueSubstance(*this, false);
}

void ProceduralMaterial::ResetPackage()
{
    if (m_Data.package != nullptr && m_Data.package->handle != nullptr)
    {
        // The user entry is keyed by the handle, which is reached through the package, so it must
        // go before the package is dropped.
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemovePackageUser(m_Data.package->handle, GetInstanceID());
    }
    m_Data.SetPackage(nullptr);
    m_Data.SetArchiveData(nullptr);
    // With no package left, the next rebuild goes through QueueLink again; dirty inputs and the
    // regenerate flag make it start from nothing already computed.
    m_Data.MarkInputsDirty();
    m_Data.Set(kProceduralRegenerateAll);
}

KESTU_REGISTER_NATIVE_CLASS(ProceduralMaterial);
