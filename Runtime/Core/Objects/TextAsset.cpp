/*
 * Defines the text asset's destructor, its empty load hook, its transfer entries and its class
 * registration.
 */
#include "Runtime/Core/Objects/TextAsset.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

TextAsset::~TextAsset() = default;

void TextAsset::AwakeAfterLoad(int)
{
}

KESTU_IMPLEMENT_TRANSFER(TextAsset)
KESTU_REGISTER_NATIVE_CLASS(TextAsset);
