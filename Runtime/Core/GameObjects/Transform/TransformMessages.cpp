/*
 * Defines the identifiers of the transform messages: five are flagged for scripts, while
 * kOnTransformChanged is a fast-check message carrying an int.
 */
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"

#include "Runtime/Core/Objects/NativeTypes.h"

namespace TransformMessages
{
// Definitions in one source file initialise from top to bottom, so moving a line changes the
// registration order.
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", kMessageSendToScripts);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageSendToScripts);
// Tracked per object: only transforms whose components handle it receive it.
MessageIdentifier kOnTransformChanged("OnTransformChanged", kMessageFastCheck, &NativeType::Int);
MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageSendToScripts);
MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", kMessageSendToScripts);
MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", kMessageSendToScripts);
}
