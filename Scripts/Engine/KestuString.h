#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

namespace KestuEngine
{
// KestuString.Format(format, params object[] args): String.Format unchanged.
VurdelString* KestuString_Format(VurdelString* format, VurdelArray* args);
}
