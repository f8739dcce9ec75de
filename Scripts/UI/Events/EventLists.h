#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// The few List<T> operations the event layer makes on every frame, without
// boxing: element reads, clearing and removal by index. Main thread.
namespace KestuEngine::EventSystems
{
template <typename Element>
Element& EventListAt(VurdelList* list, int32_t index)
{
    return *static_cast<Element*>(vurdel::ListElementAddress(list, index));
}

void EventListClear(VurdelList* list);
// Keeps the order of the rest.
void EventListRemoveAt(VurdelList* list, int32_t index);
// The first index of the reference, -1 when absent.
int32_t EventListIndexOf(VurdelList* list, const VurdelObject* item);
}
