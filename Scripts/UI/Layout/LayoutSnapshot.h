#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Scripts/Engine/RectTransform.h"

// What the layout rebuilds read of the rects they visit: each rect's
// components (by the layout interfaces they implement), whether each is a
// behaviour that is not active and enabled, its children and whether each
// child's game object is active. A rebuild asks every rect of its tree for
// its providers, drivers and skips in each of its passes; each gathering was
// a search of the game object's components, and each check a visit to the
// native objects. What is read here is kept across rebuilds and holds while
// the engine's object structure count stays where it was when the kept
// reads began (every change to a component list, a transform's children,
// activity or a behaviour's added state moves it): a rebuild then reads
// only the arrays here. Once the count has moved, a new rebuild starts from
// nothing; within a rebuild that sees it move (one of its callbacks changed
// something), a rect it has not visited yet is read again when first asked,
// one it has visited keeps its components and children for the rest of the
// rebuild (a component added or a child moved by a layout callback joins
// the next one), and activity, enabled state and destruction are asked of
// the engine at each use.
// Main thread; a rebuild started inside a rebuild has a snapshot of its own.
namespace KestuEngine::UI
{
class LayoutSnapshot
{
public:
    // The snapshot the rebuilds of this thread read from now on, until it
    // ends; the one before it (for a nested rebuild) comes back then.
    LayoutSnapshot();
    ~LayoutSnapshot();
    LayoutSnapshot(const LayoutSnapshot&) = delete;
    LayoutSnapshot& operator=(const LayoutSnapshot&) = delete;

    // The running rebuild's snapshot, or null outside a rebuild.
    static LayoutSnapshot* Current() { return s_Current; }

    // Writes the rect's components implementing the interface, in component
    // order, and whether each is an inactive behaviour as read (which holds
    // while Holds() does), and answers how many; -1 (nothing written) for an
    // interface the snapshot does not sort components by, or more than fit.
    int32_t Gather(RectTransform_t* rect, VurdelClass* interfaceClass, VurdelObject** into, uint8_t* inactive, int32_t capacity);
    // Whether nothing has changed since the kept reads began: the kept
    // activity and enabled answers are the engine's, and nothing kept has
    // been destroyed.
    bool Holds() const { return ObjectStructureVersion::Current() == m_KeptVersion; }
    // Whether any component of the rect implements the interface, enabled
    // or not (as GetComponent finds one).
    bool HasComponentOf(RectTransform_t* rect, VurdelClass* interfaceClass);
    // The rect's children: how many, and where the first one sits.
    int32_t ChildCount(RectTransform_t* rect, int32_t* first);
    // The child at the position (first plus the child's index) as a rect
    // transform, null when it is none.
    RectTransform_t* ChildAtSlot(int32_t slot);
    // Whether the game object of the child at the position is active in the
    // hierarchy; the child is a rect transform.
    bool ChildActiveAtSlot(int32_t slot, RectTransform_t* child);

    // The walks of a rebuild read a rect's kept answers by its node while
    // Holds(): the same answers as Gather and ChildCount give then, without
    // finding the node again for each question. The interfaces by index, as
    // the snapshot sorts components by them.
    enum Kind : int32_t
    {
        kProviders = 0,
        kDrivers = 1,
        kGroupDrivers = 2,
        kSkips = 4,
    };
    // Positions among the kept components or children: they stay valid for
    // the whole rebuild, as what is read is only ever added to.
    struct Run
    {
        int32_t first;
        int32_t count;
    };
    // The rect's node, read when this rebuild has not asked about it yet
    // and the kept one no longer holds.
    int32_t NodeOf(RectTransform_t* rect);
    Run KeptOf(int32_t node, Kind kind) const;
    Run KeptChildrenOf(int32_t node) const;
    // ChildAtSlot, which also gives the child's node while Holds() and the
    // node is known (visited, as NodeOf would), else -1.
    RectTransform_t* ChildAndNodeAtSlot(int32_t slot, int32_t* node);
    VurdelObject* KeptAt(int32_t position) const;
    // Whether the component at the position was read inactive; whether any
    // of those at the positions was.
    bool KeptInactiveAt(int32_t position) const;
    bool AnyKeptInactive(Run run) const;

    struct Storage;

private:
    int32_t Read(RectTransform_t* rect, int32_t replaced);

    static inline thread_local LayoutSnapshot* s_Current = nullptr;

    Storage* m_Storage;
    LayoutSnapshot* m_Previous;
    uint64_t m_KeptVersion;  // the structure count the kept reads began under
    // The rects found last, by their address: a group asks about the
    // children its pass visited a moment before, which are found here
    // without a probe of the whole table.
    struct Recent
    {
        RectTransform_t* rect = nullptr;
        int32_t node = -1;
    };
    static constexpr uintptr_t kRecentSlots = 32;
    Recent m_Recent[kRecentSlots];
};
}
