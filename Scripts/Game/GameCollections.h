#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// The generic-list operations the game's scripts use, as List<T> does them.

// list.Clear(); a null list raises System.NullReferenceException.
void ListClear(VurdelList* list);
// list[index] of a List<int>; outside [0, Count) raises
// System.ArgumentOutOfRangeException.
inline int32_t& IntListAt(VurdelList* list, int32_t index) { return *static_cast<int32_t*>(vurdel::ListElementAddress(list, index)); }
// list.Count.
inline int32_t ListCount(VurdelList* list) { return static_cast<VurdelList*>(vurdel::CheckNotNull(list))->size; }
