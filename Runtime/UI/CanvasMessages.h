#pragma once
#include "Runtime/Core/Objects/MessageIdentifier.h"

// The canvas system's own messages, without parameters.
namespace CanvasMessages
{
extern MessageIdentifier kOnCanvasHierarchyChanged;
extern MessageIdentifier kOnCanvasGroupChanged;
}
