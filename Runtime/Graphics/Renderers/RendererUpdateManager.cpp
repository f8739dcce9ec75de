/*
 * Keeps renderers' world matrices and world bounds in step with their transforms. Renderer types
 * register callbacks and get a transform-change system, which types with matching callbacks share.
 * Attaching or dirtying a renderer sets change bits on its transform; UpdateAll drains them in
 * worker batches, while UpdateSingleRenderer handles one transform at once. Both stamp their
 * context with the frame counter, from which StoreRendererTransform knows when the current matrix
 * becomes the previous one. A single manager, made and destroyed by runtime hooks, is reached
 * through the scene preparation steps.
 */
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"

#include <new>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
RendererUpdateManager* s_Manager = nullptr;

// Interest 15: every kind of change, and the fourth kind that only the
// dirty marking of renderers sets.
constexpr uint32_t kRendererSystemInterest = kTransformInterestPosition | kTransformInterestRotation | kTransformInterestScale | kTransformInterestFourth;

// Lives on UpdateAll's stack, which works because the dispatch call returns only after its batches
// are done.
struct BatchJob
{
    RendererTransformCallback perTransform;
    const RendererUpdateContext* context;
};

// Worker thread.
void RunBatch(void* userData, uint32_t, const TransformAccess* pairs, uint32_t count)
{
    // Batches of one type share this job and its context, so a callback must not change the
    // context without synchronisation.
    const BatchJob& job = *static_cast<const BatchJob*>(userData);
    job.perTransform(*job.context, 0, pairs, count);
}

void SetChangedForSystems(TransformAccess transform, uint32_t systems)
{
    TransformHierarchy& hierarchy = *transform.hierarchy;
    // Systems not interested in this transform are dropped: systems 0b0011 against interest 0b0110
    // marks just 0b0010. The hierarchy's combined word must gain the same bits, and the hierarchy
    // is queued for the dispatch.
    const uint32_t bits = systems & hierarchy.interestedSystems[transform.index];
    hierarchy.changedSystems[transform.index] |= bits;
    hierarchy.combinedChangedSystems |= bits;
    QueueTransformHierarchy(hierarchy);
}

const RegisterRuntimeInitializeAndCleanup s_ManagerLifetime([](void*) { CreateRendererUpdateManager(); },
                                                            [](void*) { DestroyRendererUpdateManager(); });
} // namespace

RendererUpdateContext* BeginRendererUpdateBatch(RendererScene* scene, MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(RendererUpdateContext), alignof(RendererUpdateContext), label, kAllocateOptionNone, __FILE__, __LINE__);
    // The frame of -1 is a placeholder that UpdateAll and UpdateSingleRenderer overwrite before
    // running callbacks. Without a scene the bounds pointer is null and StoreRendererTransform
    // skips the scene's copy.
    return new (memory) RendererUpdateContext{scene != nullptr ? scene->GetBounds() : nullptr, -1};
}

RendererUpdateContext* BeginRendererUpdateSingle(RendererScene* scene, BaseRenderer&, MemoryLabel label) { return BeginRendererUpdateBatch(scene, label); }

// Releases the memory without running a destructor; the label has to be the one the context was
// allocated with.
void EndRendererUpdate(RendererUpdateContext* context, MemoryLabel label) { FreeWithLabel(context, label); }

RendererUpdateManager::RendererUpdateManager() = default;

RendererUpdateManager::~RendererUpdateManager() { UnregisterSystems(); }

void RendererUpdateManager::RegisterRendererType(uint32_t type, RendererTransformCallback perTransform, RendererUpdateBeginBatch beginBatch,
                                                 RendererUpdateBeginSingle beginSingle, RendererUpdateEnd end)
{
    if (type >= static_cast<uint32_t>(kRendererUpdateTypeCount))
        return;
    TypeEntry& entry = m_Types[type];
    entry.perTransform = perTransform;
    entry.beginBatch = beginBatch;
    entry.beginSingle = beginSingle;
    entry.end = end;
    for (uint32_t other = 0; other < static_cast<uint32_t>(kRendererUpdateTypeCount); ++other)
    {
        const TypeEntry& shared = m_Types[other];
        // beginSingle is not compared, since it plays no part in batch updates. A sharing entry
        // does not own the system, so UpdateAll drains it once and UnregisterSystems releases it
        // once.
        if (other != type && shared.ownsSystem && shared.perTransform == perTransform && shared.beginBatch == beginBatch && shared.end == end)
        {
            entry.system = shared.system;
            entry.ownsSystem = false;
            return;
        }
    }
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    // Without a dispatch the type has no system but keeps its callbacks, so UpdateSingleRenderer
    // can still update its renderers.
    entry.system = dispatch != nullptr ? dispatch->RegisterSystem(kRendererSystemInterest) : kNoTransformChangeSystem;
    entry.ownsSystem = entry.system != kNoTransformChangeSystem;
    // Read again after each new registration so that the mask includes the system just added.
    m_DirtyMask = dispatch != nullptr ? dispatch->GetInterestMask(3) : 0;
}

void RendererUpdateManager::UnregisterSystems()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    for (TypeEntry& entry : m_Types)
    {
        // The dispatch may already be gone at this point; the entries are reset either way.
        if (entry.ownsSystem && dispatch != nullptr)
            dispatch->UnregisterSystem(entry.system);
        entry.system = kNoTransformChangeSystem;
        entry.ownsSystem = false;
    }
    m_DirtyMask = 0;
}

void RendererUpdateManager::RunFrameCallbacks(RendererScene& scene)
{
    for (const TypeEntry& entry : m_Types)
    {
        if (entry.frame != nullptr)
            entry.frame(scene, m_FrameCounter);
    }
}

void RendererUpdateManager::UpdateAll(RendererScene* scene)
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    RendererUpdateContext* contexts[kRendererUpdateTypeCount] = {};
    // Contexts for the owning types are all begun before the first job runs. Types that share a
    // system get none, as the owner's pass covers their transforms.
    for (int type = 0; type < kRendererUpdateTypeCount; ++type)
    {
        const TypeEntry& entry = m_Types[type];
        if (!entry.ownsSystem || entry.beginBatch == nullptr)
            continue;
        contexts[type] = entry.beginBatch(scene, kMemTempAlloc);
        contexts[type]->frame = m_FrameCounter;
    }
    for (int type = 0; type < kRendererUpdateTypeCount; ++type)
    {
        if (contexts[type] == nullptr || dispatch == nullptr)
            continue;
        BatchJob job{m_Types[type].perTransform, contexts[type]};
        // Returns once every batch of the type is done.
        dispatch->GetAndClearChangedAsBatchedJobs(m_Types[type].system, &RunBatch, &job, nullptr);
    }
    // A separate pass, so contexts are released even when there was no dispatch to run jobs.
    for (int type = 0; type < kRendererUpdateTypeCount; ++type)
    {
        if (contexts[type] != nullptr)
            m_Types[type].end(contexts[type], kMemTempAlloc);
    }
    if (m_LastProcessedFrame < m_FrameCounter)
    {
        // Renderers moved in the last counted frame but not since.
        if (scene != nullptr)
            scene->CopyPreviousMatricesForFrame(m_LastProcessedFrame);
        // With the counter at 8 and the mark at 7, the copy is asked for frame 7 and the mark
        // becomes 8, so a second UpdateAll in frame 8 skips this block.
        m_LastProcessedFrame = m_FrameCounter;
    }
}

// Returns false, changing nothing, when the type has no system, the dispatch is missing or the
// transform has no hierarchy.
bool RendererUpdateManager::SetInterest(const BaseRenderer& renderer, TransformAccess transform, bool interested) const
{
    const TransformChangeSystemHandle system = GetSystem(renderer.GetRendererType());
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (system == kNoTransformChangeSystem || dispatch == nullptr || transform.hierarchy == nullptr)
        return false;
    dispatch->SetSystemInterested(*transform.hierarchy, transform.index, system, interested);
    return true;
}

void RendererUpdateManager::AttachRenderer(BaseRenderer& renderer, TransformAccess transform)
{
    // Interest must be set first, because SetChangedForSystems discards bits of uninterested
    // systems. The dirty mark gets a newly attached renderer updated even if its transform does
    // not move.
    if (SetInterest(renderer, transform, true))
        SetChangedForSystems(transform, m_DirtyMask);
}

void RendererUpdateManager::DetachRenderer(BaseRenderer& renderer, TransformAccess transform) { SetInterest(renderer, transform, false); }

void RendererUpdateManager::MarkRendererDirty(BaseRenderer& renderer, TransformAccess transform)
{
    if (GetSystem(renderer.GetRendererType()) == kNoTransformChangeSystem || transform.hierarchy == nullptr)
        return;
    SetChangedForSystems(transform, m_DirtyMask);
}

bool RendererUpdateManager::IsRendererUpToDate(const BaseRenderer& renderer, TransformAccess transform) const
{
    const TransformChangeSystemHandle system = GetSystem(renderer.GetRendererType());
    if (system == kNoTransformChangeSystem || transform.hierarchy == nullptr)
        return false;
    const uint32_t bit = 1u << system;
    const TransformHierarchy& hierarchy = *transform.hierarchy;
    // Without interest no changes are recorded, so a clear change bit proves nothing and the
    // renderer counts as stale. For system 3 the bit tested is 8.
    return (hierarchy.interestedSystems[transform.index] & bit) != 0 && (hierarchy.changedSystems[transform.index] & bit) == 0;
}

void RendererUpdateManager::UpdateSingleRenderer(BaseRenderer& renderer, TransformAccess transform, RendererScene* scene)
{
    const uint32_t type = renderer.GetRendererType();
    // A type without a system is not reported as up to date, so it is recomputed on each call.
    if (type >= static_cast<uint32_t>(kRendererUpdateTypeCount) || IsRendererUpToDate(renderer, transform) || transform.hierarchy == nullptr)
        return;
    const TypeEntry& entry = m_Types[type];
    if (entry.beginSingle == nullptr || entry.perTransform == nullptr)
        return;
    RendererUpdateContext* context = entry.beginSingle(scene, renderer, kMemTempAlloc);
    context->frame = m_FrameCounter;
    // A renderer outside the scene has no slot whose bounds it could write.
    if (renderer.GetSceneHandle() == kInvalidSceneHandle)
        context->sceneBounds = nullptr;
    // The change bit is not cleared here, so the next UpdateAll may process the transform again;
    // the frame stamp keeps the previous matrix from shifting twice.
    entry.perTransform(*context, 0, &transform, 1);
    entry.end(context, kMemTempAlloc);
}

RendererUpdateManager* GetRendererUpdateManagerPtr() { return s_Manager; }

void CreateRendererUpdateManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = KESTU_NEW(RendererUpdateManager, kMemRenderer)();
    ScenePreparationSteps& steps = GetScenePreparationSteps();
    steps.advanceRendererUpdateFrame = [] {
        if (s_Manager != nullptr)
            s_Manager->AdvanceFrame();
    };
    steps.rendererUpdateAll = [](RendererScene& scene) {
        if (s_Manager != nullptr)
            s_Manager->UpdateAll(&scene);
    };
}

void DestroyRendererUpdateManager()
{
    if (s_Manager == nullptr)
        return;
    ScenePreparationSteps& steps = GetScenePreparationSteps();
    // The steps are cleared before the manager is deleted, so scene preparation has no callback
    // left that leads to it.
    steps.advanceRendererUpdateFrame = nullptr;
    steps.rendererUpdateAll = nullptr;
    KESTU_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

void StoreRendererTransform(const RendererUpdateContext& context, BaseRenderer& renderer, const TransformAccess& transform, uint32_t clearedTypeBits)
{
    // A transform without a hierarchy is stored as identity with type 0.
    Matrix4x4f world = Matrix4x4f::identity;
    uint32_t type = 0;
    if (transform.hierarchy != nullptr)
    {
        CalculateLocalToWorldMatrix(*transform.hierarchy, transform.index, world);
        type = ComputeWorldScaleKind(*transform.hierarchy, transform.index) & ~clearedTypeBits;
    }
    RendererTransformInfo& info = renderer.m_TransformInfo;
    info.transformType = type;
    // Within one counted frame the previous matrix stays the last frame's.
    if (info.frameStamp != context.frame)
    {
        // A first store uses the new matrix as the previous one, so no motion appears. Later, A
        // stored in frame 5 and B in frame 6 give previous A; storing C, also in frame 6, keeps A.
        // This must run before worldMatrix is overwritten.
        info.previousWorldMatrix = info.frameStamp == -1 ? world : info.worldMatrix;
        info.frameStamp = context.frame;
    }
    info.worldMatrix = world;
    TransformAABB(info.localAABB, world, info.worldAABB);
    const SceneHandle handle = renderer.GetSceneHandle();
    // The handle indexes the scene's bounds array, so an invalid handle must not reach it.
    if (context.sceneBounds != nullptr && handle != kInvalidSceneHandle)
        context.sceneBounds[handle] = info.worldAABB;
}
