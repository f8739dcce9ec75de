/*
 * Implements renaming for named objects and registers the class with its transfer code.
 */
#include "Runtime/Core/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

NamedObject::~NamedObject() = default;

void NamedObject::SetName(const char* name)
{
    // Null counts as an empty name, since strcmp needs a real string.
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

KESTU_IMPLEMENT_TRANSFER(NamedObject)
KESTU_REGISTER_NATIVE_CLASS(NamedObject);
