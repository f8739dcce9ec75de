#pragma once
#include <cstddef>
#include <initializer_list>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// What translated code asks of the class library beyond single calls: a
// generic class built over argument classes, and a string concatenated from
// parts, as String.Concat(string[]) makes it.
namespace KestuEngine
{
// The class library's generic definition (e.g. "System.Collections.Generic",
// "Dictionary`2") over the arguments; raises System.ArgumentException when
// it cannot be built.
VurdelClass* InflateLibraryClass(const char* namespaze, const char* name, std::initializer_list<VurdelClass*> arguments);
// Null parts count as empty.
VurdelString* ConcatParts(VurdelString* const* parts, size_t count);
}
