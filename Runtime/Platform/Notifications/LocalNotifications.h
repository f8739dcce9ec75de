#pragma once
#include <cstdint>
#include <optional>

#include "PlatformLayer/Foundation/NSObject.h"
#include "PlatformLayer/Foundation/PropertyListValue.h"
#include "PlatformLayer/UIKit/UILocalNotification.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Core/Strings/String.h"

template <typename T>
class dynamic_array;

// The native side of the scripts' local and remote notifications. Every
// property goes straight to the platform's notification; nothing is cached.
// A wrapper without a platform notification makes every operation a no-op
// with a neutral result. Times are seconds since the reference date; texts
// are UTF-8, null for none. Main thread.

// What the managed LocalNotification keeps: one platform notification, or none.
struct LocalNotificationWrapper
{
    StrongRef<UILocalNotification> notification;
};

// A notification that arrived from outside, read-only for scripts.
struct RemoteNotificationRecord
{
    core::string alertBody;
    int32_t hasAction = 0;
    int32_t applicationIconBadgeNumber = 0;
    core::string soundName;
    std::optional<PropertyListValue> userInfo;
};

// A wrapper of a new platform notification; an empty one when the platform
// lacks the class.
LocalNotificationWrapper* CreateLocalNotificationWrapper();
// Null is ignored.
void DestroyLocalNotificationWrapper(LocalNotificationWrapper* wrapper);

// 0 without a fire date.
double LocalNotificationGetFireDate(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetFireDate(LocalNotificationWrapper* wrapper, double seconds);
// Null without a time zone; setting null clears it, and a name the
// time-zone database lacks leaves none.
const char* LocalNotificationGetTimeZone(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetTimeZone(LocalNotificationWrapper* wrapper, const char* name);
// Calendar-unit bits, passed through.
uint32_t LocalNotificationGetRepeatInterval(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetRepeatInterval(LocalNotificationWrapper* wrapper, uint32_t interval);
// The calendar's index in the repeat-calendar table: the current calendar's
// without one, 0 for a calendar not in the table. An index beyond the table,
// or one this system has no calendar for, is ignored.
int32_t LocalNotificationGetRepeatCalendar(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetRepeatCalendar(LocalNotificationWrapper* wrapper, uint32_t index);

// The text properties of a local notification.
enum class LocalNotificationText
{
    AlertBody,
    AlertAction,
    AlertLaunchImage,
    SoundName,
};
const char* LocalNotificationGetText(const LocalNotificationWrapper* wrapper, LocalNotificationText property);
void LocalNotificationSetText(LocalNotificationWrapper* wrapper, LocalNotificationText property, const char* text);

bool LocalNotificationGetHasAction(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetHasAction(LocalNotificationWrapper* wrapper, bool hasAction);
// A negative number is stored as 0.
int32_t LocalNotificationGetBadgeNumber(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetBadgeNumber(LocalNotificationWrapper* wrapper, int32_t number);
// Needs no wrapper.
const char* LocalNotificationGetDefaultSoundName();

// A new Hashtable of the user information; empty without any (and without a
// platform notification). Raises "Invalid key/value type." into the script
// for content without a managed counterpart.
ScriptingObjectPtr LocalNotificationGetUserInfo(const LocalNotificationWrapper* wrapper);
// From a managed IDictionary; null clears the user information.
void LocalNotificationSetUserInfo(LocalNotificationWrapper* wrapper, ScriptingObjectPtr dictionary);

// The remote notification's user information as a new Hashtable (empty when
// absent). Null records read as empty and neutral.
ScriptingObjectPtr RemoteNotificationGetUserInfo(const RemoteNotificationRecord* record);
void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record);

// The local notifications the application received, as copies, in order;
// kept for the life of the process.
void AppendReceivedLocalNotification(const UILocalNotification& notification);
const dynamic_array<LocalNotificationWrapper*>& GetReceivedLocalNotifications();
