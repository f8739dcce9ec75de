/*
 * Keeps a sorted list of element IDs behind a queue of changes. AddGUIElement and RemoveGUIElement
 * only append to the queue; GetGUIElements replays it in order and returns the list. A change made
 * while a caller walks the list therefore does not shift the entries under it.
 */
#include "Runtime/IMGUI/Module/GUIElement.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
struct PendingChange
{
    bool add;
    InstanceID element;
};

struct GUIElementRegistry
{
    dynamic_array<InstanceID> elements{kMemManager};  // sorted, no repeats
    dynamic_array<PendingChange> pending{kMemManager};
};
GUIElementRegistry* s_Registry = nullptr;

void CreateRegistry(void*) { s_Registry = KESTU_NEW(GUIElementRegistry, kMemManager)(); }
void DestroyRegistry(void*)
{
    KESTU_DELETE(s_Registry, kMemManager);
    s_Registry = nullptr;
}
const RegisterRuntimeInitializeAndCleanup s_GUIElementRegistration(&CreateRegistry, &DestroyRegistry);

GUIElementRegistry& Registry()
{
    if (s_Registry == nullptr)
        CreateRegistry(nullptr);
    return *s_Registry;
}

// The binary search needs the list sorted, and inserting at its result keeps it so. Adding a
// listed ID or removing an absent one does nothing: add 7, add 7, remove 7 leaves no 7.
void Apply(const PendingChange& change, dynamic_array<InstanceID>& elements)
{
    auto at = std::lower_bound(elements.begin(), elements.end(), change.element);
    const bool present = at != elements.end() && *at == change.element;
    if (change.add && !present)
        elements.insert(at, change.element);
    else if (!change.add && present)
        elements.erase(at);
}
}

void AddGUIElement(InstanceID element) { Registry().pending.push_back(PendingChange{true, element}); }

void RemoveGUIElement(InstanceID element) { Registry().pending.push_back(PendingChange{false, element}); }

// The reference is to the live list, so a later call can change it and invalidate iterators into
// it.
const dynamic_array<InstanceID>& GetGUIElements()
{
    GUIElementRegistry& registry = Registry();
    for (const PendingChange& change : registry.pending)
        Apply(change, registry.elements);
    registry.pending.clear();
    return registry.elements;
}
