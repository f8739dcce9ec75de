/*
 * Defines RendererGroup's static type record, which starts out as kUnregisteredTypeRecord.
 */
#include "Runtime/Graphics/RendererGroup/RendererGroup.h"

TypeRecord RendererGroup::s_TypeRecord = kUnregisteredTypeRecord;
