#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RendererGroupLimits.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/GameObjects/Behaviour.h"

class RendererGroup;
using RendererGroupListNode = ListNode<RendererGroup>;

// A component that gathers the renderers at or below its game object into
// one sorting unit. The player registers no class under this type, so no
// lookup finds one; a concrete group class derives from it, registers with
// the manager and sorts its renderers in Refresh. Main thread.
class RendererGroup : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(RendererGroup, Behaviour, &s_TypeRecord)

public:
    // Not in the native class table; stays unregistered in the player.
    static TypeRecord s_TypeRecord;

    explicit RendererGroup(MemoryLabel label) : Behaviour(label), m_QueueNode(this) {}

    // Re-sorts the group's renderers after its membership changed.
    virtual void Refresh() = 0;

    uint32_t GetGroupIndex() const { return m_GroupIndex; }
    void SetGroupIndex(uint32_t index) { m_GroupIndex = index & kRendererGroupNone; }
    uint32_t GetNestedInIndex() const { return m_NestedInIndex; }
    void SetNestedInIndex(uint32_t index) { m_NestedInIndex = index & kRendererGroupNone; }
    bool IsRefreshPending() const { return m_RefreshPending; }
    void SetRefreshPending(bool pending) { m_RefreshPending = pending; }
    // Two signed 16-bit halves: high = value >> 16, low = value & 0xFFFF.
    uint32_t GetPackedSortingValue() const { return m_PackedSortingValue; }
    void SetPackedSortingValue(uint32_t value) { m_PackedSortingValue = value; }
    RendererGroupListNode& GetQueueNode() { return m_QueueNode; }

private:
    uint32_t m_GroupIndex : kRendererGroupIndexBits = kRendererGroupNone;
    uint32_t m_NestedInIndex : kRendererGroupIndexBits = kRendererGroupNone;
    bool m_RefreshPending = false;
    uint32_t m_PackedSortingValue = 0;
    RendererGroupListNode m_QueueNode;
};
