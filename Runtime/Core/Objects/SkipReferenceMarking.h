#pragma once
#include "Runtime/Core/Objects/TypeRecord.h"

// The type attribute of classes whose objects the unused-asset collector
// marks but never walks: they hold no references, or references that must
// not keep anything loaded (a resources map, a preload table). Only the
// class that lists it is affected, not its subclasses.
extern constinit TypeRecord SkipReferenceMarkingAttribute;

inline constexpr TypeAttribute kSkipReferenceMarkingAttributes[] = {{&SkipReferenceMarkingAttribute, &SkipReferenceMarkingAttribute}};

// Registration options of such a class:
// KESTU_REGISTER_NATIVE_CLASS(Mesh, KESTU_SKIP_REFERENCE_MARKING).
#define KESTU_SKIP_REFERENCE_MARKING {.attributes = kSkipReferenceMarkingAttributes, .attributeCount = 1}
