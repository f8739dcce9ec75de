#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The native bodies of LocalNotification and RemoteNotification. A managed
// LocalNotification's native pointer holds its wrapper of one platform
// notification (made by InitWrapper, freed by Destroy); a RemoteNotification's
// holds the record of a received notification. Without a wrapper, or without
// the platform notification in it, getters answer 0, false or null and
// setters do nothing. Strings cross as UTF-8, null for none; fire dates are
// seconds since 2001-01-01 00:00:00 UTC. Main thread, and Destroy on the
// finaliser thread.

namespace LocalNotificationBindings
{
double GetFireDate(ScriptingObjectPtr self);
void SetFireDate(ScriptingObjectPtr self, double seconds);
// Null without a time zone; null clears it.
ScriptingStringPtr get_timeZone(ScriptingObjectPtr self);
void set_timeZone(ScriptingObjectPtr self, ScriptingStringPtr name);
// Calendar-unit bits, passed through.
int32_t get_repeatInterval(ScriptingObjectPtr self);
void set_repeatInterval(ScriptingObjectPtr self, int32_t interval);
// An index into the repeat-calendar table (the current calendar's without
// one); an index beyond the table changes nothing.
int32_t get_repeatCalendar(ScriptingObjectPtr self);
void set_repeatCalendar(ScriptingObjectPtr self, int32_t index);
ScriptingStringPtr get_alertBody(ScriptingObjectPtr self);
void set_alertBody(ScriptingObjectPtr self, ScriptingStringPtr text);
ScriptingStringPtr get_alertAction(ScriptingObjectPtr self);
void set_alertAction(ScriptingObjectPtr self, ScriptingStringPtr text);
bool get_hasAction(ScriptingObjectPtr self);
void set_hasAction(ScriptingObjectPtr self, bool hasAction);
ScriptingStringPtr get_alertLaunchImage(ScriptingObjectPtr self);
void set_alertLaunchImage(ScriptingObjectPtr self, ScriptingStringPtr text);
int32_t get_applicationIconBadgeNumber(ScriptingObjectPtr self);
// A negative number is stored as 0.
void set_applicationIconBadgeNumber(ScriptingObjectPtr self, int32_t number);
ScriptingStringPtr get_soundName(ScriptingObjectPtr self);
void set_soundName(ScriptingObjectPtr self, ScriptingStringPtr text);
// Static: the platform's default sound, null when it has none.
ScriptingStringPtr get_defaultSoundName();
// A new Hashtable; keys that are not strings raise KestuException "Invalid
// key/value type.", values without a counterpart are left out.
ScriptingObjectPtr get_userInfo(ScriptingObjectPtr self);
void set_userInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary);
// Frees the wrapper and clears the pointer; nothing without one.
void Destroy(ScriptingObjectPtr self);
// A wrapper of a new platform notification (an empty one when the platform
// lacks the class) replaces any earlier one.
void InitWrapper(ScriptingObjectPtr self);
}

namespace RemoteNotificationBindings
{
// Empty texts give empty strings.
ScriptingStringPtr get_alertBody(ScriptingObjectPtr self);
bool get_hasAction(ScriptingObjectPtr self);
int32_t get_applicationIconBadgeNumber(ScriptingObjectPtr self);
ScriptingStringPtr get_soundName(ScriptingObjectPtr self);
ScriptingObjectPtr get_userInfo(ScriptingObjectPtr self);
// Frees the record and clears the pointer; nothing without one.
void Destroy(ScriptingObjectPtr self);
}

#define ICALL_FAMILY NotificationsInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
