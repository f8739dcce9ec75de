#include "Runtime/Core/Objects/EditorExtension.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

EditorExtension::~EditorExtension() = default;

KESTU_IMPLEMENT_TRANSFER(EditorExtension)
KESTU_REGISTER_NATIVE_CLASS(EditorExtension);
