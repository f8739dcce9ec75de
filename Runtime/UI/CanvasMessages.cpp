/*
 * Defines the canvas system's two messages, both flagged for sending to scripts.
 */
#include "Runtime/UI/CanvasMessages.h"

namespace CanvasMessages
{
MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageSendToScripts);
MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", kMessageSendToScripts);
}
