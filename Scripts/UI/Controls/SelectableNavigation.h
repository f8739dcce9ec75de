#pragma once
#include "Scripts/UI/Controls/Selectable.h"

// The base bodies of Selectable's four neighbour virtuals, which its class
// declaration names: explicit links in Linked mode, else the spatial search
// along the axes the mode enables. Main thread.
namespace KestuEngine::UI
{
Selectable_t* SelectableNavigation_NeighbourLeft(Selectable_t* self);
Selectable_t* SelectableNavigation_NeighbourRight(Selectable_t* self);
Selectable_t* SelectableNavigation_NeighbourUp(Selectable_t* self);
Selectable_t* SelectableNavigation_NeighbourDown(Selectable_t* self);
}
