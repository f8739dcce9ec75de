#include "Runtime/Core/Objects/SkipReferenceMarking.h"

// A key only: attribute lookups compare its address, it is never registered.
constinit TypeRecord SkipReferenceMarkingAttribute = {
    nullptr, nullptr, "SkipReferenceMarkingAttribute", "", -1, 0, kRuntimeTypeIndexUnassigned, 0, false, false, false, true, nullptr, 0,
};
