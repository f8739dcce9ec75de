/*
 * Keeps the list of renderer groups, refreshes the queued ones and computes their sorting records
 * each frame. Runtime initialisation creates the single manager and hooks its update into the
 * player loop; clean-up undoes both. Renderer changes enter through UpdateRendererGroupMembership,
 * which finds the responsible group and queues it, and the next Update refreshes it before any
 * record is written. After that update, record i belongs to group i.
 */
#include "Runtime/Graphics/RendererGroup/RendererGroupManager.h"

#include <new>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
RendererGroupManager* s_Manager = nullptr;

void UpdateRendererGroupsOfFrame()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

const RegisterRuntimeInitializeAndCleanup s_RendererGroupManagerLifetime([](void*) { CreateRendererGroupManager(); },
                                                                          [](void*) { DestroyRendererGroupManager(); });
} // namespace

RendererGroupManager::RendererGroupManager() : m_Groups(kMemManager), m_Records(kMemManager) {}

RendererGroupManager::~RendererGroupManager()
{
    // The list nodes live inside the groups, which outlive the manager, so none may stay linked to
    // a list about to be destroyed.
    while (RendererGroupListNode* node = m_Queued.front())
        node->RemoveFromList();
}

void RendererGroupManager::AddGroup(RendererGroup& group)
{
    // Taken before the push, so the size is the slot the group is about to get.
    group.SetGroupIndex(static_cast<uint32_t>(m_Groups.size()));
    m_Groups.push_back(&group);
}

void RendererGroupManager::RemoveGroup(RendererGroup& group)
{
    const uint32_t index = group.GetGroupIndex();
    // A group that was never added, or was already removed, doesn't match its slot and is left
    // alone.
    if (index >= m_Groups.size() || m_Groups[index] != &group)
        return;
    // The last group fills the gap, so removal needs no shifting: taking A from A, B, C leaves C,
    // B, with C now at index 0. Only the moved group's index changes.
    RendererGroup* last = m_Groups.back();
    m_Groups[index] = last;
    last->SetGroupIndex(index);
    m_Groups.pop_back();
    // Must follow the index given to the last group: when the removed group is itself the last,
    // both calls hit the same object and this value has to win.
    group.SetGroupIndex(kRendererGroupNone);
    group.GetQueueNode().RemoveFromList();
}

void RendererGroupManager::Update()
{
    if (m_Groups.empty())
        return;

    // A refresh may queue groups again; they wait for the next frame.
    List<RendererGroup> queued;
    // Draining m_Queued directly might never end if a Refresh queues its own group again.
    queued.swap(m_Queued);
    while (RendererGroupListNode* node = queued.front())
    {
        // Unlinked before the refresh, because unlinking afterwards would also undo a new queueing
        // made inside Refresh.
        node->RemoveFromList();
        node->GetData()->Refresh();
    }

    m_Records.resize_initialized(m_Groups.size(), RendererGroupRecord{});
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        RendererGroup& group = *m_Groups[i];
        // A nested group gets no record of its own but keeps its slot, so indices still line up.
        if (group.GetNestedInIndex() != kRendererGroupNone)
            continue;
        const Kestu::Component* transform = group.GetGameObjectPtr() != nullptr ? group.GetGameObject().GetTransformComponent() : nullptr;
        const Vector3f position = transform != nullptr ? static_cast<const Transform*>(transform)->GetPosition() : Vector3f(0, 0, 0);
        m_Records[i] = {{position.x, position.y, position.z}, {1.0f, 1.0f, 1.0f}, RendererGroupSortKey(group.GetPackedSortingValue())};
    }
}

void RendererGroupManager::CopyRecords(dynamic_array<RendererGroupRecord>& destination) const
{
    destination.assign(m_Records.begin(), m_Records.end());
}

RendererGroupManager* GetRendererGroupManager() { return s_Manager; }

void CreateRendererGroupManager()
{
    if (s_Manager != nullptr)
        return;
    // Labelled storage plus placement new, which is why destruction calls the destructor
    // explicitly and frees with the same label.
    void* storage = AllocateWithLabel(sizeof(RendererGroupManager), alignof(RendererGroupManager), kMemManager, kAllocateOptionNone,
                                      __FILE__, __LINE__);
    s_Manager = new (storage) RendererGroupManager();
    GetPlayerLoopCallbacks()[kPlayerLoopRendererGroupUpdate] = &UpdateRendererGroupsOfFrame;
}

void DestroyRendererGroupManager()
{
    if (s_Manager == nullptr)
        return;
    // The slot is cleared first, so the player loop holds no callback to a manager being torn
    // down.
    GetPlayerLoopCallbacks()[kPlayerLoopRendererGroupUpdate] = nullptr;
    s_Manager->~RendererGroupManager();
    FreeWithLabel(s_Manager, kMemManager);
    s_Manager = nullptr;
}

uint32_t RendererGroupSortKey(uint32_t packed)
{
    // The int16_t casts restore each half's sign, and adding 0x8000 maps -32768..32767 to
    // 0..65535, so an unsigned compare keeps the signed order. Packed 0x0001FFFF (high 1, low -1)
    // gives 0x7FFF8001, which sorts before packed 0 at 0x80008000.
    const int32_t high = static_cast<int16_t>(packed >> 16);
    const int32_t low = static_cast<int16_t>(packed & 0xFFFFu);
    return (static_cast<uint32_t>(low + 0x8000) & 0xFFFFu) << 16 | (static_cast<uint32_t>(high + 0x8000) & 0xFFFFu);
}

RendererGroup* FindRendererGroup(const Kestu::Component& renderer)
{
    const GameObject* start = renderer.GetGameObjectPtr();
    while (start != nullptr)
    {
        // The search covers the start object and its ancestors. A disabled or unregistered group
        // doesn't end it, so an enabled group further up can still take the renderer.
        auto* found = static_cast<RendererGroup*>(start->GetComponentInParents(RendererGroup::GetTypeRecordStatic()));
        if (found == nullptr)
            return nullptr;
        if (found->GetEnabled() && found->IsAddedToManager() && found->GetGroupIndex() != kRendererGroupNone)
            return found;
        // Go on above the refused group's game object.
        const auto* transform = static_cast<const Transform*>(found->GetGameObject().GetTransformComponent());
        // Restarting at the same object would find the refused group again and loop forever; at a
        // root the parent is null and the search ends.
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        start = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

void UpdateRendererGroupMembership(Kestu::Component& component, BaseRenderer& renderer)
{
    if (RendererGroup* group = FindRendererGroup(component))
    {
        // The renderer's entries are not changed on this path. Queueing moves an already listed
        // node, so several changes before one update still cause a single Refresh.
        group->SetRefreshPending(true);
        if (s_Manager != nullptr)
            s_Manager->QueueGroup(*group);
        return;
    }
    // A renderer that has left its group would otherwise keep that group's index.
    for (int32_t entry = 0; entry < renderer.GetRenderGroupEntryCount(); ++entry)
        renderer.SetRenderGroupIndex(entry, kRendererGroupNone);
}
