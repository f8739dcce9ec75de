/*
 * Defines the messages the behaviour tests send, pairing each script method name with its delivery
 * flags and, where it carries one, the type of its argument.
 */
#include "Tests/Runtime/Scripting/Behaviours/TestMessages.h"

#include "Runtime/Core/Objects/NativeTypes.h"

MessageIdentifier kOnTestTransform("OnTestTransform", kMessageSendToScripts, &NativeType::Transform);
MessageIdentifier kOnTestAny("OnTestAny", kMessageSendToScripts, &NativeType::Transform);
MessageIdentifier kOnTestFlag("OnTestFlag", kMessageSendToScripts, &NativeType::Bool);
MessageIdentifier kOnTestPlain("OnTestPlain", kMessageSendToScripts | kMessageOnlyEnabledScripts);
MessageIdentifier kOnTestRoutine("OnTestRoutine", kMessageSendToScripts);
