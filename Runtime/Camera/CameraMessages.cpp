#include "Runtime/Camera/CameraMessages.h"

#include "Runtime/Core/Objects/MessageIdentifier.h"

MessageIdentifier kOnPreCull("OnPreCull", kMessageSendToScripts);
// Fast-checked: a renderer's scene node says whether its game object handles it.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", kMessageSendToScripts | kMessageOnlyEnabledScripts | kMessageFastCheck);
MessageIdentifier kOnPreRender("OnPreRender", kMessageSendToScripts);
MessageIdentifier kOnPostRender("OnPostRender", kMessageSendToScripts);
