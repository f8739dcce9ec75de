/*
 * Clears a list through its runtime class's own Clear, whatever the element type is.
 */
#include "Scripts/Game/GameCollections.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

void ListClear(VurdelList* list)
{
    VurdelObject* target = vurdel::CheckNotNull(list);
    vurdel::Invoke(vurdel::FindMethod(target->klass, "Clear", 0), target, nullptr);
}
