#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Layout/LayoutSnapshot.h"

// What the layout queries and rebuilds share: scratch component lists of one
// object filtered to the live ones. Main thread.
namespace KestuEngine::UI
{
// The transform as a RectTransform, or null when it is none or no rect
// transform.
RectTransform_t* AsRectTransform(Transform_t* transform);

// The component's own rect, kept in the cache and looked up again whenever
// the cached one compares equal to none.
RectTransform_t* CachedOwnRect(vurdel::Ref<RectTransform_t>& cache, Component_t* owner);

// A behaviour that is not active and enabled.
bool IsInactiveBehaviour(VurdelObject* component);

// A List<Component> from the layout's scratch lists, filled with the
// components of the rect's game object that implement the interface (during
// a rebuild, as its snapshot holds them); it goes back, emptied, when the
// scope ends, on every path.
class PooledComponents
{
public:
    PooledComponents() = default;
    ~PooledComponents()
    {
        if (m_List != nullptr)
            GiveBack(m_List);
    }
    PooledComponents(const PooledComponents&) = delete;
    PooledComponents& operator=(const PooledComponents&) = delete;

    // Replaces the content with the rect's components of the interface.
    void Collect(RectTransform_t* rect, VurdelClass* interfaceClass)
    {
        if (LayoutSnapshot* snapshot = LayoutSnapshot::Current())
        {
            const int32_t count = snapshot->Gather(rect, interfaceClass, m_Inline, m_InlineInactive, kInline);
            if (count >= 0)
            {
                m_Items = m_Inline;
                m_Count = count;
                m_Snapshot = snapshot;
                return;
            }
        }
        m_Snapshot = nullptr;
        CollectFromEngine(rect, interfaceClass);
    }
    // Whether the component at the index is a behaviour that is not active
    // and enabled, as the engine answers now.
    bool IsInactive(int32_t index) const
    {
        if (m_Snapshot != nullptr && m_Snapshot->Holds())
            return m_InlineInactive[index] != 0;
        return IsInactiveBehaviour(m_Items[index]);
    }
    // Removes every behaviour that is not active and enabled; components
    // that are no behaviours stay.
    void DropInactiveBehaviours()
    {
        if (m_Snapshot != nullptr && m_Snapshot->Holds())
        {
            bool anyInactive = false;
            for (int32_t i = 0; i < m_Count; ++i)
                anyInactive |= m_InlineInactive[i] != 0;
            if (!anyInactive)
                return;
        }
        DropInactiveListed();
    }

    int32_t Count() const { return m_Count; }
    VurdelObject* At(int32_t index) const { return m_Items[index]; }

    // How many matches a rebuild's snapshot gives here; more are gathered
    // from the engine.
    static constexpr int32_t kInline = 8;

private:
    static void GiveBack(VurdelList* list);
    void DropInactiveListed();
    void CollectFromEngine(RectTransform_t* rect, VurdelClass* interfaceClass);

    // A rebuild's snapshot keeps the components it answers alive, so its
    // few matches are held here; other gatherings fill a List<Component>
    // the collector sees, and the items point into it.
    VurdelObject* m_Inline[kInline] = {};
    uint8_t m_InlineInactive[kInline] = {};  // as the snapshot read them
    LayoutSnapshot* m_Snapshot = nullptr;  // that gave the inline matches
    VurdelObject** m_Items = m_Inline;
    int32_t m_Count = 0;
    VurdelList* m_List = nullptr;
};

// The rect's children as the layout sees them: from the running rebuild's
// snapshot, else from the transform (counted once, each child asked for in
// turn). A child that is no rect transform is null.
class LayoutChildren
{
public:
    explicit LayoutChildren(RectTransform_t* rect);
    int32_t Count() const { return m_Count; }
    RectTransform_t* At(int32_t index) const;
    // Whether the game object of the child At(index) gave is active in the
    // hierarchy; the child is not null.
    bool IsActiveAt(int32_t index, RectTransform_t* child) const;

private:
    vurdel::Ref<RectTransform_t> m_Rect;
    LayoutSnapshot* m_Snapshot;
    int32_t m_First = 0;
    int32_t m_Count;
};

// isinst against one class, with the answers for the last few object classes
// kept: the layout asks it of every rect and provider in every pass, the
// same few classes over and over, and a class's ancestry never changes.
template <VurdelClass* (*Target)()>
VurdelObject* CachedInstanceOf(VurdelObject* object)
{
    struct Answer
    {
        VurdelClass* klass = nullptr;
        bool is = false;
    };
    thread_local Answer recent[4];
    if (object == nullptr)
        return nullptr;
    Answer& answer = recent[(reinterpret_cast<uintptr_t>(object->klass) >> 4) & 3];
    if (answer.klass != object->klass)
        answer = Answer{object->klass, vurdel_object_isinst(object, Target()) != nullptr};
    return answer.is ? object : nullptr;
}

// List<T>.Clear of a list of references: every slot back to null, the
// capacity kept.
void ClearReferenceList(VurdelList* list);

}
