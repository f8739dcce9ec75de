#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/RectTransform.h"

// What one layout rebuild reads of the rects it visits: each rect's
// components (by the layout interfaces they implement) and its children,
// read from the engine once, when the rebuild first asks, and answered from
// here for the rest of the rebuild. A rebuild asks every rect of its tree
// for its providers, drivers and skips in each of its passes, and every
// such gathering was a search of the game object's components; the
// components of a rect do not change while its layout is computed, so one
// read serves them all (a component added or a child moved by a layout
// callback joins the next rebuild). Whether a behaviour is active and
// enabled, and whether a child's game object is active, is still asked at
// each use, and a component or child destroyed during the rebuild is left
// out.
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
    // order, and answers how many; -1 (nothing written) for an interface the
    // snapshot does not sort components by, or more than fit.
    int32_t Gather(RectTransform_t* rect, VurdelClass* interfaceClass, VurdelObject** into, int32_t capacity);
    // Whether any component of the rect implements the interface, enabled
    // or not (as GetComponent finds one).
    bool HasComponentOf(RectTransform_t* rect, VurdelClass* interfaceClass);
    // The rect's children: how many, and where the first one sits.
    int32_t ChildCount(RectTransform_t* rect, int32_t* first);
    // The child at the position (first plus the child's index) as a rect
    // transform, null when it is none.
    RectTransform_t* ChildAtSlot(int32_t slot);

    struct Storage;

private:
    int32_t NodeOf(RectTransform_t* rect);
    int32_t Read(RectTransform_t* rect);

    static inline thread_local LayoutSnapshot* s_Current = nullptr;

    Storage* m_Storage;
    LayoutSnapshot* m_Previous;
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
