#pragma once
#include "Runtime/Core/Objects/Object.h"

// The abstract class between Object and game objects, components and named
// objects. It has no fields in the player; its transfer visits nothing, and
// subclasses run it first in their own transfers.
class EditorExtension : public Object
{
    KESTU_DECLARE_NATIVE_CLASS(EditorExtension, Object)
    KESTU_DECLARE_TRANSFER()

public:
    explicit EditorExtension(MemoryLabel label) : Object(label) {}
    ~EditorExtension() override;
};

template <class TransferFunction>
void EditorExtension::Transfer(TransferFunction&)
{
}
