// The notification classes' internal calls join the registration list.
#include "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.h"

#define ICALL_FAMILY NotificationsInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
