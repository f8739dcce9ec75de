#pragma once
#include <cstddef>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct RaycastHit;

// A hit's native collider replaced by the collider's managed object (made
// when missing); null stays null.
void HitColliderToScripting(RaycastHit& hit);
// A new managed RaycastHit array of the hits, in their order, each with its
// collider converted.
ScriptingArrayPtr RaycastHitsToScripting(const RaycastHit* hits, size_t count);
