#pragma once
#include "Runtime/Core/Objects/Object.h"

// The abstract class between Object and game objects, components and named
// objects. It has no fields in the player. Its transfer visits nothing and
// subclasses run it first in their own transfers; it keeps Object's empty
// transfer slots, so a subclass that serializes nothing describes nothing.
class EditorExtension : public Object
{
    KESTU_DECLARE_NATIVE_CLASS(EditorExtension, Object)

public:
    explicit EditorExtension(MemoryLabel label) : Object(label) {}
    ~EditorExtension() override;

    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
};
