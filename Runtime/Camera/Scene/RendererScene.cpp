/*
 * Keeps every registered renderer in one slot across three parallel arrays (node, bounds,
 * visibility byte); the slot number is the renderer's handle, with static slots first and dynamic
 * ones after. Culling reads the arrays through FillCullingSources, its finished output comes back
 * to OnVisible through a callback, and EndOfFrame ages the visibility bytes, so renderers hear
 * only about changes. While the scene is locked the arrays keep their size: additions and removals
 * go to pending lists, which ApplyPendingChanges replays once the lock is gone.
 */
#include "Runtime/Camera/Scene/RendererScene.h"

#include <algorithm>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constinit RendererScene* s_RendererScene = nullptr;

void OnCullingOutputReady(const CullingOutput& output)
{
    // Only the static and dynamic lists are passed on: the intermediate renderers, source 2 of the
    // cull, have no slot in the visibility array.
    if (s_RendererScene != nullptr)
        s_RendererScene->OnVisible(output.visible[0], output.visible[1]);
}

const RegisterRuntimeInitializeAndCleanup s_RendererSceneLifetime([](void*) { CreateRendererScene(); }, [](void*) { DestroyRendererScene(); });
}

RendererScene::RendererScene()
    : m_PendingAdditions(kMemRenderer), m_PendingRemovals(kMemRenderer),
      m_Nodes(kMemRenderer), m_Bounds(kMemRenderer), m_Visibility(kMemRenderer)
{
}

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers();
    ClearStaticOrder();
}

// Unlocked, the renderer is appended and its handle returned. Locked, the request is queued and
// the invalid handle returned; the renderer gets its slot when ApplyPendingChanges calls its
// RefreshSceneState.
SceneHandle RendererScene::AddRenderer(BaseRenderer& renderer)
{
    if (!IsLocked())
    {
        SceneNode node;
        node.renderer = &renderer;
        node.layer = renderer.GetLayer();
        m_Nodes.push_back(node);
        // The three arrays must grow and shrink together, since one handle indexes all of them.
        // The bounds are a placeholder here.
        m_Bounds.push_back(AABB::zero);
        m_Visibility.push_back(0);
        return static_cast<SceneHandle>(m_Nodes.size() - 1);
    }

    PendingAddition* pending = nullptr;
    // At most one entry per renderer: a repeated request reuses the entry found.
    for (size_t i = m_PendingAdditions.size(); i-- > 0;)
    {
        if (m_PendingAdditions[i].renderer == &renderer)
        {
            pending = &m_PendingAdditions[i];
            break;
        }
    }
    if (pending == nullptr)
    {
        m_PendingAdditions.push_back(PendingAddition{&renderer, 1});
        pending = &m_PendingAdditions.back();
    }
    pending->add = 1;
    // A renderer whose old slot still awaits removal gets 0, which makes ApplyPendingChanges
    // refresh it after the removals instead of before them.
    for (int32_t handle : m_PendingRemovals)
    {
        if (m_Nodes[handle].renderer == &renderer)
            pending->add = 0;
    }
    return kInvalidSceneHandle;
}

BaseRenderer* RendererScene::RemoveRenderer(SceneHandle handle)
{
    if (!IsValidHandle(handle))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[handle].renderer;
    if (IsLocked())
    {
        // Removing a renderer also cancels its queued re-addition, or the replay would call into
        // it after it was removed.
        for (PendingAddition& pending : m_PendingAdditions)
        {
            if (pending.renderer != nullptr && pending.renderer->GetSceneHandle() == handle)
            {
                pending.renderer = nullptr;
                break;
            }
        }
        // The slot stays in place until the lock ends, and its renderer may be destroyed
        // meanwhile. The bit tells the walks over the nodes not to touch that pointer.
        m_Nodes[handle].cullingFlags |= kSceneNodeExcludedBit;
        if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
            m_PendingRemovals.push_back(handle);
        return renderer;
    }
    // A static slot is emptied, not filled from the end, so the static range keeps its order and
    // length. ClearStaticOrder later drops the empty slots.
    if (handle < m_StaticCount)
    {
        m_Visibility[handle] = 0;
        m_Nodes[handle].renderer = nullptr;
        m_Nodes[handle].cullingFlags &= ~kSceneNodeExcludedBit;
        return renderer;
    }
    RemoveSlot(handle);
    return renderer;
}

// Fills the gap with the last slot, so removal costs the same at any position but changes the
// moved renderer's handle, which is written back to it.
void RendererScene::RemoveSlot(int32_t handle)
{
    const int32_t last = GetNodeCount() - 1;
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last];
        if (BaseRenderer* moved = m_Nodes[handle].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

// Entries are nulled, not erased, so the positions ApplyPendingChanges walks by index stay put; it
// skips null entries.
void RendererScene::RemovePendingAddition(BaseRenderer& renderer)
{
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.renderer == &renderer)
            pending.renderer = nullptr;
    }
}

void RendererScene::ApplyPendingChanges()
{
    if (IsLocked())
    {
        AssertString("RendererScene pending changes applied while locked");
        return;
    }
    // Re-registration may add to the lists again (it is not locked now, so
    // it adds at once); walk by index over what was pending on entry.
    const size_t additions = m_PendingAdditions.size();
    for (size_t i = 0; i < additions; ++i)
    {
        if (m_PendingAdditions[i].add == 1 && m_PendingAdditions[i].renderer != nullptr)
            m_PendingAdditions[i].renderer->RefreshSceneState();
    }
    // Highest handle first: a swap removal then never moves a slot that is
    // still to be removed.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    dynamic_array<int32_t> removals(kMemTempAlloc);
    removals.swap(m_PendingRemovals);
    // With ten nodes and removals 3 and 9, slot 9 goes first and slot 8 then fills slot 3. In the
    // other order, 9 would move into 3 and handle 9 would lie past the end, leaving that renderer
    // registered.
    for (size_t i = removals.size(); i-- > 0;)
    {
        if (removals[i] < GetNodeCount())
            RemoveRenderer(removals[i]);
    }
    for (size_t i = 0; i < additions; ++i)
    {
        if (m_PendingAdditions[i].add == 0 && m_PendingAdditions[i].renderer != nullptr)
            m_PendingAdditions[i].renderer->RefreshSceneState();
    }
    m_PendingAdditions.clear();
}

void RendererScene::ApplyPendingChangesAndStaticOrder()
{
    // Pending removals hold slot numbers, and the rebuild can move slots, so they are applied
    // first.
    ApplyPendingChanges();
    if (m_StaticOrderStale)
    {
        m_StaticOrderStale = false;
        RebuildStaticOrder();
    }
}

void RendererScene::OnVisible(const IndexList& staticVisible, const IndexList& dynamicVisible)
{
    const int32_t count = GetNodeCount();
    for (int32_t i = 0; i < staticVisible.size; ++i)
    {
        const int32_t slot = staticVisible.indices[i];
        if (slot >= 0 && slot < m_StaticCount)
            m_Visibility[slot] |= kVisibleThisFrame;
    }
    for (int32_t i = 0; i < dynamicVisible.size; ++i)
    {
        // Dynamic indices count from the first dynamic slot: with 4 static slots, index 2 is slot
        // 6.
        const int32_t slot = dynamicVisible.indices[i] + m_StaticCount;
        if (dynamicVisible.indices[i] >= 0 && slot < count)
            m_Visibility[slot] |= kVisibleThisFrame;
    }
    Lock();
    // A notified renderer may add or remove renderers: deferred, so the
    // arrays keep their size during the walk.
    for (int32_t slot = 0; slot < count; ++slot)
    {
        // Equality, not a bit test: a slot also seen last frame, or already notified by an earlier
        // cull of this frame, carries another bit and is skipped.
        if (m_Visibility[slot] != kVisibleThisFrame)
            continue;
        SceneNode& node = m_Nodes[slot];
        if (node.renderer != nullptr && !node.IsExcluded())
            node.renderer->RendererBecameVisible();
        m_Visibility[slot] |= kBecameVisibleSent;
    }
    Unlock();
}

void RendererScene::EndOfFrame()
{
    Lock();
    const int32_t count = GetNodeCount();
    for (int32_t slot = 0; slot < count; ++slot)
    {
        // True only for a slot seen last frame and not in this one.
        if (m_Visibility[slot] == kVisibleLastFrame)
        {
            // A node whose removal is pending may belong to a renderer that is gone.
            SceneNode& node = m_Nodes[slot];
            if (node.renderer != nullptr && !node.IsExcluded())
                node.renderer->RendererBecameInvisible();
        }
        // This frame's bit becomes last frame's and the sent mark is dropped. A slot seen in one
        // frame only is thus notified visible in that frame, invisible at the end of the next, and
        // is then back to 0.
        m_Visibility[slot] = static_cast<uint8_t>((m_Visibility[slot] & kVisibleThisFrame) << 1);
    }
    Unlock();
    // An outer lock may still be held; the changes then wait for a later call.
    if (!IsLocked())
        ApplyPendingChanges();
}

void RendererScene::CopyPreviousMatricesForFrame(int32_t frame)
{
    for (SceneNode& node : m_Nodes)
    {
        if (node.renderer != nullptr && !node.IsExcluded() && node.renderer->GetTransformInfo().frameStamp == frame)
            node.renderer->KeepPreviousMatrix();
    }
}

void RendererScene::ClearStaticOrder()
{
    m_StaticData = nullptr;
    if (m_StaticVisibilityBuffer != nullptr)
    {
        FreeWithLabel(m_StaticVisibilityBuffer, kMemCulling);
        m_StaticVisibilityBuffer = nullptr;
    }
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // No element type joins the global static-element list: nothing to reset.
    for (int32_t slot = 0; slot < GetNodeCount();)
    {
        if (m_Nodes[slot].renderer == nullptr)
            RemoveSlot(slot);  // the last slot moved in: look at this one again
        else
            ++slot;
    }
}

void RendererScene::RebuildStaticOrder()
{
    ClearStaticOrder();
    // Occlusion data would give the static order here; no culling module
    // and no occlusion data exist, so every slot stays dynamic.
}

// The sources point straight into the arrays, so they hold only until a renderer is added or
// removed. The static and dynamic sources split the same arrays at the static count.
void RendererScene::FillCullingSources(SceneCullingParameters& parameters) const
{
    parameters.renderers[0] = CullingSource{m_Nodes.data(), m_Bounds.data(), m_StaticCount};
    parameters.renderers[1] = CullingSource{m_Nodes.data() + m_StaticCount, m_Bounds.data() + m_StaticCount, GetDynamicCount()};
    parameters.renderers[2] = CullingSource{m_IntermediateRenderers.GetNodes(), m_IntermediateRenderers.GetBounds(), m_IntermediateRenderers.GetCount()};
}

// Must not be called before CreateRendererScene or after DestroyRendererScene; the pointer variant
// returns null then.
RendererScene& GetRendererScene()
{
    return *s_RendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return s_RendererScene;
}

void CreateRendererScene()
{
    if (s_RendererScene != nullptr)
        return;
    s_RendererScene = KESTU_NEW(RendererScene, kMemRenderer)();
    GetCullingOutputReadyCallbacks().Register(&OnCullingOutputReady);
}

void DestroyRendererScene()
{
    if (s_RendererScene == nullptr)
        return;
    GetCullingOutputReadyCallbacks().Unregister(&OnCullingOutputReady);
    KESTU_DELETE(s_RendererScene, kMemRenderer);
    s_RendererScene = nullptr;
}
