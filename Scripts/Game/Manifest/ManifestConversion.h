#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// What the manifest's typed reads make of a stored value, as the class
// library's type conversion does for the types a manifest holds: the value
// itself when it is of the target class already, its text for string, and
// between booleans, integers, floating-point numbers and their texts
// (doubles round half to even into integers; out of range, NaN or an
// unreadable text fails). The result goes to the target's storage (a value
// or a reference); false leaves it zeroed.
bool ConvertManifestValue(VurdelObject* value, VurdelClass* target, void* result);
