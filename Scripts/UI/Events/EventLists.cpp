#include "Scripts/UI/Events/EventLists.h"

#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::EventSystems
{
void EventListClear(VurdelList* list)
{
    static const auto clear = UI::LibraryBody<void (*)(VurdelList*)>(list, "Clear", 0);
    clear(list);
}

void EventListRemoveAt(VurdelList* list, int32_t index)
{
    static const auto removeAt = UI::LibraryBody<void (*)(VurdelList*, int32_t)>(list, "RemoveAt", 1);
    removeAt(list, index);
}

int32_t EventListIndexOf(VurdelList* list, const VurdelObject* item)
{
    vurdel::CheckNotNull(list);
    for (int32_t i = 0; i < list->size; ++i)
        if (EventListAt<VurdelObject*>(list, i) == item)
            return i;
    return -1;
}
}
