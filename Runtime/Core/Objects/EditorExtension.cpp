/*
 * Defines the destructor and registers EditorExtension as a native class.
 */
#include "Runtime/Core/Objects/EditorExtension.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"

EditorExtension::~EditorExtension() = default;

KESTU_REGISTER_NATIVE_CLASS(EditorExtension);
