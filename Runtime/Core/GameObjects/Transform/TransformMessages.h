#pragma once
#include "Runtime/Core/Objects/MessageIdentifier.h"

// The messages of the transform unit, registered by its static initialiser
// in this order.
namespace TransformMessages
{
extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kOnTransformChanged;          // int parameter: TransformChangeFlags
extern MessageIdentifier kOnBeforeTransformParentChanged;
extern MessageIdentifier kOnTransformParentChanged;
extern MessageIdentifier kOnTransformChildrenChanged;
}
