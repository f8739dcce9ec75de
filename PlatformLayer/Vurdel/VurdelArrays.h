#pragma once

struct VurdelClass;

namespace vurdel
{
// The one-dimensional array class of the element class (made once, then
// cached on the element class), deriving from arrayBase. Any thread.
VurdelClass* MakeArrayClass(VurdelClass* elementClass, VurdelClass* arrayBase);
}
