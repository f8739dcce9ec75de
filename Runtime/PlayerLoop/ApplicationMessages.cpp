/*
 * Defines the application's messages to scripts; pause and focus carry a bool, while quit is
 * declared without an argument type.
 */
#include "Runtime/PlayerLoop/ApplicationMessages.h"

#include "Runtime/Core/Objects/NativeTypes.h"

namespace ApplicationMessages
{
MessageIdentifier kOnApplicationPause("OnApplicationPause", kMessageSendToScripts, &NativeType::Bool);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", kMessageSendToScripts, &NativeType::Bool);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", kMessageSendToScripts);
}
