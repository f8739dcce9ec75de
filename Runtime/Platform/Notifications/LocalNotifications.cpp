/*
 * Carries the scripts' notification properties to and from the platform's object. The local
 * accessors first resolve the wrapper to its notification; without one, getters answer 0, false,
 * null or an empty table and setters do nothing. User information passes through the conversion
 * functions in both directions. Received notifications are kept apart, as copies in a process-wide
 * list that owns its wrappers.
 */
#include "Runtime/Platform/Notifications/LocalNotifications.h"

#include "PlatformLayer/Foundation/NSCalendar.h"
#include "PlatformLayer/Foundation/NSTimeZone.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Platform/Notifications/NotificationCalendars.h"
#include "Runtime/Platform/Notifications/UserInfoConversion.h"

namespace
{
// Frees the copies only as the process ends.
struct ReceivedNotifications
{
    // These wrappers are made and freed under kMemPermanent, those of
    // CreateLocalNotificationWrapper under kMemDefault. A wrapper from this list must not go to
    // DestroyLocalNotificationWrapper: the label differs, and the destructor below would delete it
    // a second time.
    dynamic_array<LocalNotificationWrapper*> wrappers{kMemPermanent};
    ~ReceivedNotifications()
    {
        for (LocalNotificationWrapper* wrapper : wrappers)
            KESTU_DELETE(wrapper, kMemPermanent);
    }
};
ReceivedNotifications s_Received;

// Folds a null wrapper and a wrapper without a notification into one null, so callers need a
// single test.
UILocalNotification* NotificationOf(const LocalNotificationWrapper* wrapper) { return wrapper != nullptr ? wrapper->notification.get() : nullptr; }

// The pointer belongs to the string inside the optional and is valid only while that string is
// kept unchanged.
const char* TextOf(const std::optional<std::string>& text) { return text.has_value() ? text->c_str() : nullptr; }
// Null means no text, while "" stays a text of length 0; the two are stored differently.
std::optional<std::string> TextFrom(const char* text) { return text != nullptr ? std::optional<std::string>(text) : std::nullopt; }
}

LocalNotificationWrapper* CreateLocalNotificationWrapper()
{
    LocalNotificationWrapper* wrapper = KESTU_NEW(LocalNotificationWrapper, kMemDefault)();
    // Where the class is missing the wrapper is still returned, with an empty reference, so
    // callers get an object they can pass to the other functions and destroy.
    if (UILocalNotificationClassAvailable())
        wrapper->notification = MakeObject<UILocalNotification>();
    return wrapper;
}

void DestroyLocalNotificationWrapper(LocalNotificationWrapper* wrapper) { KESTU_DELETE(wrapper, kMemDefault); }

double LocalNotificationGetFireDate(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    // A missing date and the reference date itself both read as 0.
    return notification != nullptr ? notification->fireDate().value_or(0.0) : 0.0;
}

void LocalNotificationSetFireDate(LocalNotificationWrapper* wrapper, double seconds)
{
    if (UILocalNotification* notification = NotificationOf(wrapper))
        notification->setFireDate(seconds);
}

const char* LocalNotificationGetTimeZone(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    // The name's characters belong to the time zone, so the caller must not free them.
    return notification != nullptr && notification->timeZone() != nullptr ? notification->timeZone()->name().c_str() : nullptr;
}

void LocalNotificationSetTimeZone(LocalNotificationWrapper* wrapper, const char* name)
{
    if (UILocalNotification* notification = NotificationOf(wrapper))
        notification->setTimeZone(name != nullptr ? NSTimeZone::TimeZoneWithName(name) : nullptr);
}

uint32_t LocalNotificationGetRepeatInterval(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    return notification != nullptr ? notification->repeatInterval() : 0;
}

void LocalNotificationSetRepeatInterval(LocalNotificationWrapper* wrapper, uint32_t interval)
{
    if (UILocalNotification* notification = NotificationOf(wrapper))
        notification->setRepeatInterval(interval);
}

int32_t LocalNotificationGetRepeatCalendar(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    NSCalendarRef calendar = notification != nullptr ? notification->repeatCalendar() : nullptr;
    // With no repeat calendar set, or no notification at all, the user's current calendar decides
    // the index.
    if (calendar == nullptr)
        calendar = NSCalendar::currentCalendar();
    return CalendarIndexForIdentifier(calendar->calendarIdentifier());
}

void LocalNotificationSetRepeatCalendar(LocalNotificationWrapper* wrapper, uint32_t index)
{
    UILocalNotification* notification = NotificationOf(wrapper);
    // A null identifier covers both an index beyond the table and one this system lacks; the
    // calendar set before then stays.
    const char* identifier = CalendarIdentifierForIndex(index);
    if (notification == nullptr || identifier == nullptr)
        return;
    notification->setRepeatCalendar(NSCalendar::CalendarWithIdentifier(identifier));
}

const char* LocalNotificationGetText(const LocalNotificationWrapper* wrapper, LocalNotificationText property)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    if (notification == nullptr)
        return nullptr;
    // The cases cover the four enumerators; another value cast to the enum reaches the null below.
    switch (property)
    {
    case LocalNotificationText::AlertBody: return TextOf(notification->alertBody());
    case LocalNotificationText::AlertAction: return TextOf(notification->alertAction());
    case LocalNotificationText::AlertLaunchImage: return TextOf(notification->alertLaunchImage());
    case LocalNotificationText::SoundName: return TextOf(notification->soundName());
    }
    return nullptr;
}

void LocalNotificationSetText(LocalNotificationWrapper* wrapper, LocalNotificationText property, const char* text)
{
    UILocalNotification* notification = NotificationOf(wrapper);
    if (notification == nullptr)
        return;
    switch (property)
    {
    case LocalNotificationText::AlertBody: notification->setAlertBody(TextFrom(text)); break;
    case LocalNotificationText::AlertAction: notification->setAlertAction(TextFrom(text)); break;
    case LocalNotificationText::AlertLaunchImage: notification->setAlertLaunchImage(TextFrom(text)); break;
    case LocalNotificationText::SoundName: notification->setSoundName(TextFrom(text)); break;
    }
}

bool LocalNotificationGetHasAction(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    return notification != nullptr && notification->hasAction();
}

void LocalNotificationSetHasAction(LocalNotificationWrapper* wrapper, bool hasAction)
{
    if (UILocalNotification* notification = NotificationOf(wrapper))
        notification->setHasAction(hasAction);
}

int32_t LocalNotificationGetBadgeNumber(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    return notification != nullptr ? notification->applicationIconBadgeNumber() : 0;
}

void LocalNotificationSetBadgeNumber(LocalNotificationWrapper* wrapper, int32_t number)
{
    if (UILocalNotification* notification = NotificationOf(wrapper))
        notification->setApplicationIconBadgeNumber(number < 0 ? 0 : number);
}

const char* LocalNotificationGetDefaultSoundName() { return UILocalNotificationDefaultSoundName; }

ScriptingObjectPtr LocalNotificationGetUserInfo(const LocalNotificationWrapper* wrapper)
{
    const UILocalNotification* notification = NotificationOf(wrapper);
    const bool hasInfo = notification != nullptr && notification->userInfo().has_value();
    // A null argument asks the conversion for an empty Hashtable, so missing information does not
    // reach the script as null.
    return DictionaryToScriptHashtable(hasInfo ? &*notification->userInfo() : nullptr);
}

void LocalNotificationSetUserInfo(LocalNotificationWrapper* wrapper, ScriptingObjectPtr dictionary)
{
    UILocalNotification* notification = NotificationOf(wrapper);
    // Leaves before the dictionary is looked at, so unsupported content raises nothing when there
    // is no notification.
    if (notification == nullptr)
        return;
    // Null has to be handled here, because the conversion reads the dictionary's class without
    // testing for null.
    if (dictionary == nullptr)
    {
        notification->setUserInfo(std::nullopt);
        return;
    }
    // The conversion finishes before the setter is called. If it raises over an unsupported key or
    // value, the notification keeps its former user information.
    notification->setUserInfo(ScriptDictionaryToNSDictionary(dictionary));
}

ScriptingObjectPtr RemoteNotificationGetUserInfo(const RemoteNotificationRecord* record)
{
    const bool hasInfo = record != nullptr && record->userInfo.has_value();
    return DictionaryToScriptHashtable(hasInfo ? &*record->userInfo : nullptr);
}

void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record) { KESTU_DELETE(record, kMemDefault); }

void AppendReceivedLocalNotification(const UILocalNotification& notification)
{
    LocalNotificationWrapper* wrapper = KESTU_NEW(LocalNotificationWrapper, kMemPermanent)();
    // A copy is stored, so the list does not depend on how long the caller keeps its own
    // notification.
    wrapper->notification = notification.copy();
    s_Received.wrappers.push_back(wrapper);
}

// Returns the live list, not a snapshot. The wrappers stay where they are until the process ends,
// but a later append may move the array, so don't keep iterators or element addresses across one.
const dynamic_array<LocalNotificationWrapper*>& GetReceivedLocalNotifications() { return s_Received.wrappers; }
