// The worker's commands: generation, linking of the pending batch, discarded
// requests and the packages' hardware resources. Worker thread.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceGeneration.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinking.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Settings/DeviceInformation.h"

// Takes over the record: it is deleted here when generation is disabled, and otherwise goes back
// to the main thread inside the apply command. After the result lock is released the record must
// not be touched.
void SubstanceSystem::GenerateCommand(ProceduralMaterialData* record)
{
    if (m_GenerationEnabled.load() == 0)
    {
        // The material still gets its closing command, built before the record that holds its ID
        // is deleted.
        SubstanceCommand done;
        done.type = kSubstanceCommandGenerationDone;
        done.payload.material = record->material;
        PostResult(done);
        KESTU_DELETE(record, kMemSubstance);
        return;
    }
    const InstanceID material = record->material;
    // Set while Generate runs, so that code given this system can reach the request through
    // GetCurrentRequest.
    m_CurrentRequest = record;
    m_GeneratedOutputs.clear();
    const bool produced = Generate(*this, *record, m_GeneratedOutputs);
    // One hold of the lock covers the apply command and its results, so the main thread cannot see
    // the first without the rest, and the record comes before its images.
    AcquireResultLock();
    SubstanceCommand apply;
    apply.type = kSubstanceCommandApply;
    apply.payload.pointer = record;
    // Counted before the push, so the in-flight count does not fall short of the queue.
    m_InFlight.fetch_add(1);
    m_ResultQueue.push_back(apply);
    // A request that produced nothing (a broken record, a failed start)
    // still counts out, or its material would wait for results forever.
    if (produced && !m_GeneratedOutputs.empty())
    {
        for (const auto& entry : m_GeneratedOutputs)
        {
            SubstanceCommand result;
            result.type = kSubstanceCommandResult;
            result.payload.material = material;
            result.number = entry.first;
            result.value.image = entry.second;
            m_InFlight.fetch_add(1);
            m_ResultQueue.push_back(result);
        }
    }
    else
    {
        SubstanceCommand done;
        done.type = kSubstanceCommandGenerationDone;
        done.payload.material = material;
        m_InFlight.fetch_add(1);
        m_ResultQueue.push_back(done);
    }
    ReleaseResultLock();
    // The results own the images now.
    m_GeneratedOutputs.clear();
    m_CurrentRequest = nullptr;
}

void SubstanceSystem::LinkPending()
{
    if (m_LinkList.empty())
        return;
    LinkMaterials(*this, m_LinkList);
    // Read once, so the whole batch is judged by the same state.
    const bool playing = IsWorldPlaying();
    // A record posted back belongs to the main thread, which may apply and
    // delete it at once: what is needed of the last one is read first.
    const InstanceID lastMaterial = m_LinkList.back()->material;
    bool anyGenerateOutsideDeferred = false;
    for (ProceduralMaterialData* record : m_LinkList)
    {
        // A playing world's material with behaviour 0 and no generate request is just applied; the
        // same material outside play is also generated.
        const bool applyOnly = record->Has(kProceduralBroken) ||
                               (!record->Has(kProceduralGenerateRequested) && playing && IsDeferredLoadingBehavior(record->loadingBehavior));
        SubstanceCommand command;
        command.type = applyOnly ? kSubstanceCommandApply : kSubstanceCommandApplyAndGenerate;
        command.payload.pointer = record;
        // Evaluated before PostResult, after which the record may be gone.
        if (!applyOnly && !IsDeferredLoadingBehavior(record->loadingBehavior))
            anyGenerateOutsideDeferred = true;
        PostResult(command);
    }
    // One command serves the whole batch. It names the last material, which may itself be a
    // deferred or broken one.
    if (anyGenerateOutsideDeferred)
    {
        SubstanceCommand command;
        command.type = kSubstanceCommandQueueAfterBatch;
        command.payload.material = lastMaterial;
        PostResult(command);
    }
    // Drops the pointers without deleting the records, which the main thread now owns. The atomic
    // length has to follow, because other threads read it in place of the list.
    m_LinkList.clear();
    m_LinkListLength.store(0);
}

void SubstanceSystem::DiscardRequest(ProceduralMaterialData* record)
{
    if (record->package != nullptr)
        SetPackageMemoryBudget(record->package, false, false);
    KESTU_DELETE(record, kMemSubstance);
}

// Picks the budget from the package's active or idle level and hands it to the kit. A new user
// raises the active level first and skips the start call. Failures are logged, and a failed
// resource call does not stop the start from being tried.
void SubstanceSystem::SetPackageMemoryBudget(SubstancePackage* package, bool active, bool addUser)
{
    const int32_t processors = m_ProcessorCountOverride > 0 ? m_ProcessorCountOverride : GetProcessorCount();
    if (addUser)
        ++package->activeBudgetLevel;
    const uint64_t budget = active ? SubstanceBudgetForLevel(package->activeBudgetLevel, true) : SubstanceBudgetForLevel(package->idleBudgetLevel, false);
    const SubstanceHardwareResources record = MakeSubstanceHardwareResources(processors, m_ProcessorUsage, budget);
    if (substanceHandleSetHardwareResources(package->handle, 0, &record, nullptr) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!addUser && substanceHandleStart(package->handle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

// Lowers the previous package's budget before raising the new one. The active pointer stays null
// during the change and is stored last. Handles are compared, so activating the same package again
// does not first drop it to the idle budget.
void SubstanceSystem::ActivatePackage(SubstancePackage* package)
{
    SubstancePackage* previous = m_ActivePackage.exchange(nullptr);
    if (previous != nullptr && previous->handle != package->handle)
        SetPackageMemoryBudget(previous, false, false);
    SetPackageMemoryBudget(package, true, false);
    m_ActivePackage.store(package);
}
