#pragma once
// The transfer back ends, for the sources that instantiate transfer functions
// (KESTU_IMPLEMENT_TRANSFER), and the root-field entry of the type-tree ones.
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"

// The type-tree back ends open the root field "Base" typed with the object's
// registered class name around the class's fields.
template <class TransferFunction, class T>
void TransferAsRootField(TransferFunction& transfer, T& object)
{
    transfer.TransferRoot(object, object.GetTypeRecord()->className);
}
