#pragma once
#include <algorithm>
#include <cstdint>

#include "Scripts/UI/Core/ManagedCalls.h"

// Sorting through a Comparison<T> of a static method, made once and called
// straight through its body: the class library's sort boxes every result
// and copies the list. Main thread.
namespace KestuEngine::EventSystems
{
// The comparison in the slot, made there on first use over the method.
VurdelObject* ComparisonSort_Delegate(vurdel::Ref<VurdelObject>& slot, VurdelClass* elementClass, const VurdelMethod* method);

// In place and unstable: equal elements end in no fixed order.
template <typename T>
void ComparisonSort_Sort(T* first, T* last, VurdelObject* comparison)
{
    std::sort(first, last, [comparison](const T& a, const T& b) { return UI::CallDelegate<int32_t>(comparison, a, b) < 0; });
}
}
