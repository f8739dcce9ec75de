/*
 * Stores the debug label and keeps a null label apart from an empty one.
 */
#include "PlatformLayer/Metal/MTLObject.h"

void MTLObject::setLabel(const char* label)
{
    m_HasLabel = label != nullptr;
    m_Label = label != nullptr ? label : "";
}
