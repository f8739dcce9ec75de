/*
 * Defines the out-of-line members of PreloadData and registers it as a native class.
 */
#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

// The caller's label reaches only the base; both arrays take kMemDynamicArray instead.
PreloadData::PreloadData(MemoryLabel label) : NamedObject(label), m_Assets(kMemDynamicArray), m_Dependencies(kMemDynamicArray) {}

PreloadData::~PreloadData() = default;

KESTU_IMPLEMENT_TRANSFER(PreloadData)
KESTU_REGISTER_NATIVE_CLASS(PreloadData, KESTU_SKIP_REFERENCE_MARKING);
