#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/RendererGroup/RendererGroup.h"

class BaseRenderer;
namespace Kestu
{
class Component;
}

// What the render loop sorts a grouped render node by: the group's world
// position, three floats of 1, the group's sort key.
struct RendererGroupRecord
{
    float position[3];
    float one[3];
    uint32_t sortKey;
};
static_assert(sizeof(RendererGroupRecord) == 28, "the culling results copy 28-byte records");

// The registered groups and one record per top-level group, computed once
// per frame late in the player loop; culling copies the records. A group's
// index in the group list is its group index. Main thread.
class RendererGroupManager
{
public:
    RendererGroupManager();
    // Queued groups leave the queue; the groups themselves are not the manager's.
    ~RendererGroupManager();
    RendererGroupManager(const RendererGroupManager&) = delete;
    RendererGroupManager& operator=(const RendererGroupManager&) = delete;

    // The group's registration (by the group component): it takes the next
    // index; removal gives the last group the freed index.
    void AddGroup(RendererGroup& group);
    void RemoveGroup(RendererGroup& group);
    size_t GetGroupCount() const { return m_Groups.size(); }

    // Appends the group to the refresh queue, moving it to the end when listed.
    void QueueGroup(RendererGroup& group) { m_Queued.push_back(group.GetQueueNode()); }

    // Refreshes the queued groups in queue order, then writes the record of
    // every top-level group. Nothing at all while no group is registered.
    void Update();
    // The destination resized to the record count and filled with the records.
    void CopyRecords(dynamic_array<RendererGroupRecord>& destination) const;
    const dynamic_array<RendererGroupRecord>& GetRecords() const { return m_Records; }

private:
    dynamic_array<RendererGroup*> m_Groups;
    dynamic_array<RendererGroupRecord> m_Records;
    List<RendererGroup> m_Queued;
};

// The instance, null before runtime initialisation and after clean-up.
RendererGroupManager* GetRendererGroupManager();
// The runtime initialise and clean-up pair: creation also fills the
// manager's player-loop slot, destruction clears it.
void CreateRendererGroupManager();
void DestroyRendererGroupManager();

// Orders packed sorting values by their low half, then their high half, both signed.
uint32_t RendererGroupSortKey(uint32_t packedSortingValue);

// The nearest enabled, added, registered group at or above the renderer
// component's game object, else null.
RendererGroup* FindRendererGroup(const Kestu::Component& renderer);
// After a renderer's sorting or its place in the hierarchy changed: its
// group is marked for refresh and queued; without one every render-group
// entry of the renderer (its component and its BaseRenderer part) gets
// kRendererGroupNone.
void UpdateRendererGroupMembership(Kestu::Component& component, BaseRenderer& renderer);
