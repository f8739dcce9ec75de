#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class BaseRenderer;
class Renderer;
class RendererScene;
struct AABB;

// What a type's per-transform callback writes into: the scene's per-slot
// world bounds (null when the renderer is not in the scene) and the frame
// the update counts for. The callbacks only read it.
struct RendererUpdateContext
{
    AABB* sceneBounds;
    int32_t frame;
};

// Refreshes the renderers of the transforms given: world matrix, previous
// world matrix, transform type and world bounds, in the renderer and in the
// scene's bounds at its handle. Runs in jobs, several batches of a type at
// once over distinct transforms.
using RendererTransformCallback = void (*)(const RendererUpdateContext& context, uint32_t startIndex, const TransformAccess* transforms,
                                           uint32_t count);
using RendererUpdateBeginBatch = RendererUpdateContext* (*)(RendererScene* scene, MemoryLabel label);
using RendererUpdateBeginSingle = RendererUpdateContext* (*)(RendererScene* scene, BaseRenderer& renderer, MemoryLabel label);
using RendererUpdateEnd = void (*)(RendererUpdateContext* context, MemoryLabel label);
using RendererFrameCallback = void (*)(RendererScene& scene, int32_t frame);

// The shared begin and end callbacks: a context over the scene's bounds.
RendererUpdateContext* BeginRendererUpdateBatch(RendererScene* scene, MemoryLabel label);
RendererUpdateContext* BeginRendererUpdateSingle(RendererScene* scene, BaseRenderer& renderer, MemoryLabel label);
void EndRendererUpdate(RendererUpdateContext* context, MemoryLabel label);

// The per-renderer step of a transform callback: world matrix, previous
// world matrix (kept within one counted frame), transform type without the
// bits of clearedTypeBits, world bounds in the renderer and in the scene
// bounds at its handle. A transform without a hierarchy counts as identity.
// Worker threads, one renderer per call.
void StoreRendererTransform(const RendererUpdateContext& context, BaseRenderer& renderer, const TransformAccess& transform, uint32_t clearedTypeBits = 0);

// Renderers do not follow their transforms as they move: each renderer
// type keeps a transform-change system that records which watched
// transforms changed, and before every cull UpdateAll runs the type's
// callback over those transforms in jobs. Work is proportional to the
// changed transforms. Types with the same callbacks share one system, so
// a change is processed once for them. The frame counter tells an update
// in the current counted frame from an earlier one, so the previous world
// matrix is the last counted frame's. Main thread.
class RendererUpdateManager
{
public:
    RendererUpdateManager();
    ~RendererUpdateManager();
    RendererUpdateManager(const RendererUpdateManager&) = delete;
    RendererUpdateManager& operator=(const RendererUpdateManager&) = delete;

    // The type's callbacks, and a system of interest 15 unless another type
    // already registered the same per-transform, batch and end callbacks.
    void RegisterRendererType(uint32_t type, RendererTransformCallback perTransform, RendererUpdateBeginBatch beginBatch,
                              RendererUpdateBeginSingle beginSingle, RendererUpdateEnd end);
    void UnregisterSystems();

    void RunFrameCallbacks(RendererScene& scene);
    // Every type's changed transforms, then (once per counted frame) the
    // previous matrix of the renderers last moved in the frame before.
    void UpdateAll(RendererScene* scene);

    void AttachRenderer(BaseRenderer& renderer, TransformAccess transform);
    void DetachRenderer(BaseRenderer& renderer, TransformAccess transform);
    void MarkRendererDirty(BaseRenderer& renderer, TransformAccess transform);
    bool IsRendererUpToDate(const BaseRenderer& renderer, TransformAccess transform) const;
    // Brings one renderer up to date (a renderer outside the scene touches
    // no scene bounds); its transform's change bit stays for UpdateAll.
    void UpdateSingleRenderer(BaseRenderer& renderer, TransformAccess transform, RendererScene* scene);

    TransformChangeSystemHandle GetSystem(uint32_t type) const { return type < kRendererUpdateTypeCount ? m_Types[type].system : kNoTransformChangeSystem; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    int32_t GetFrameCounter() const { return m_FrameCounter; }
    void AdvanceFrame() { ++m_FrameCounter; }
    int32_t GetLastProcessedFrame() const { return m_LastProcessedFrame; }

private:
    // The type's system follows the transform or not; false without one.
    bool SetInterest(const BaseRenderer& renderer, TransformAccess transform, bool interested) const;

    struct TypeEntry
    {
        RendererFrameCallback frame = nullptr;
        TransformChangeSystemHandle system = kNoTransformChangeSystem;
        RendererUpdateBeginBatch beginBatch = nullptr;
        RendererUpdateBeginSingle beginSingle = nullptr;
        RendererUpdateEnd end = nullptr;
        RendererTransformCallback perTransform = nullptr;
        bool ownsSystem = false;
    };

    TypeEntry m_Types[kRendererUpdateTypeCount];
    uint32_t m_DirtyMask = 0;
    int32_t m_LastProcessedFrame = 0;
    int32_t m_FrameCounter = 0;
};

// Made at runtime initialisation, destroyed at clean-up; null outside.
RendererUpdateManager* GetRendererUpdateManagerPtr();
void CreateRendererUpdateManager();
void DestroyRendererUpdateManager();
