#pragma once

struct VurdelClass;

namespace vurdel
{
// The one-dimensional array class of the element class (made once, then
// cached on the element class), deriving from arrayBase. Any thread. Only a
// metadata load may name an element class that is not built yet (a class
// whose fields are arrays of itself); the load builds it before anything
// allocates such an array.
VurdelClass* MakeArrayClass(VurdelClass* elementClass, VurdelClass* arrayBase, bool allowUnbuiltElement = false);
}
