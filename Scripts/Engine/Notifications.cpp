#include "Scripts/Engine/Notifications.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

static_assert(offsetof(KestuEngine::LocalNotification_t, notificationWrapper) == sizeof(VurdelObject), "the native pointer is the first field");
static_assert(offsetof(KestuEngine::RemoteNotification_t, notificationWrapper) == sizeof(VurdelObject), "the native pointer is the first field");

// The bodies register where a program links the notification bindings; in
// one that does not, a call raises System.MissingMethodException.
namespace KestuEngine
{
namespace
{
// ---- the internal calls, as the classes declare them ----
void LocalNotification_InitWrapper(LocalNotification_t* self)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::InitWrapper()")(self);
}
double LocalNotification_GetFireDate(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::GetFireDate()")(self);
}
void LocalNotification_SetFireDate(LocalNotification_t* self, double seconds)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::SetFireDate(System.Double)")(self, seconds);
}
VurdelString* LocalNotification_get_defaultSoundName()
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_defaultSoundName()")();
}
void LocalNotification_Destroy(LocalNotification_t* self)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::Destroy()")(self);
}
VurdelString* LocalNotification_get_timeZone(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_timeZone()")(self);
}
void LocalNotification_set_timeZone(LocalNotification_t* self, VurdelString* value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_timeZone(System.String)")(self, value);
}
int32_t LocalNotification_get_repeatInterval(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_repeatInterval()")(self);
}
void LocalNotification_set_repeatInterval(LocalNotification_t* self, int32_t value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_repeatInterval(KestuEngine.iOS.CalendarUnit)")(self, value);
}
int32_t LocalNotification_get_repeatCalendar(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_repeatCalendar()")(self);
}
void LocalNotification_set_repeatCalendar(LocalNotification_t* self, int32_t value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_repeatCalendar(KestuEngine.iOS.CalendarIdentifier)")(self, value);
}
VurdelString* LocalNotification_get_alertBody(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_alertBody()")(self);
}
void LocalNotification_set_alertBody(LocalNotification_t* self, VurdelString* value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_alertBody(System.String)")(self, value);
}
VurdelString* LocalNotification_get_alertAction(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_alertAction()")(self);
}
void LocalNotification_set_alertAction(LocalNotification_t* self, VurdelString* value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_alertAction(System.String)")(self, value);
}
bool LocalNotification_get_hasAction(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_hasAction()")(self);
}
void LocalNotification_set_hasAction(LocalNotification_t* self, bool value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_hasAction(System.Boolean)")(self, value);
}
VurdelString* LocalNotification_get_alertLaunchImage(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_alertLaunchImage()")(self);
}
void LocalNotification_set_alertLaunchImage(LocalNotification_t* self, VurdelString* value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_alertLaunchImage(System.String)")(self, value);
}
int32_t LocalNotification_get_applicationIconBadgeNumber(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_applicationIconBadgeNumber()")(self);
}
void LocalNotification_set_applicationIconBadgeNumber(LocalNotification_t* self, int32_t value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_applicationIconBadgeNumber(System.Int32)")(self, value);
}
VurdelString* LocalNotification_get_soundName(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_soundName()")(self);
}
void LocalNotification_set_soundName(LocalNotification_t* self, VurdelString* value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_soundName(System.String)")(self, value);
}
VurdelObject* LocalNotification_get_userInfo(LocalNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::get_userInfo()")(self);
}
void LocalNotification_set_userInfo(LocalNotification_t* self, VurdelObject* value)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.LocalNotification::set_userInfo(System.Collections.IDictionary)")(self, value);
}

void RemoteNotification_Destroy(RemoteNotification_t* self)
{
    KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.RemoteNotification::Destroy()")(self);
}
VurdelString* RemoteNotification_get_alertBody(RemoteNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.RemoteNotification::get_alertBody()")(self);
}
bool RemoteNotification_get_hasAction(RemoteNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.RemoteNotification::get_hasAction()")(self);
}
int32_t RemoteNotification_get_applicationIconBadgeNumber(RemoteNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber()")(self);
}
VurdelString* RemoteNotification_get_soundName(RemoteNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.RemoteNotification::get_soundName()")(self);
}
VurdelObject* RemoteNotification_get_userInfo(RemoteNotification_t* self)
{
    return KESTU_ICALL(NotificationsInternalCalls, "KestuEngine.iOS.RemoteNotification::get_userInfo()")(self);
}

void LocalNotification_cctor()
{
    // The reference date as the class library builds it from its fields.
    StaticStorageOf<LocalNotification_t>().m_NSReferenceDateTicks = kNotificationReferenceTicks;
}
} // namespace

void LocalNotification_ctor(LocalNotification_t* self)
{
    VURDEL_METHOD_FRAME(LocalNotification_ctor);
    LocalNotification_InitWrapper(self);
}

vurdel::DateTimeValue LocalNotification_get_fireDate(LocalNotification_t* self)
{
    VURDEL_METHOD_FRAME(LocalNotification_get_fireDate);
    const double seconds = LocalNotification_GetFireDate(self);
    // C#'s (long) conversion: toward zero.
    const int64_t offset = static_cast<int64_t>(seconds * static_cast<double>(kNotificationTicksPerSecond));
    return vurdel::MakeDateTime(StaticsOf<LocalNotification_t>().m_NSReferenceDateTicks + offset, 0);
}

void LocalNotification_set_fireDate(LocalNotification_t* self, vurdel::DateTimeValue value)
{
    VURDEL_METHOD_FRAME(LocalNotification_set_fireDate);
    const int64_t ticks = vurdel::DateTimeTicks(vurdel::DateTimeToUniversal(value));
    const int64_t offset = ticks - StaticsOf<LocalNotification_t>().m_NSReferenceDateTicks;
    LocalNotification_SetFireDate(self, static_cast<double>(offset) / static_cast<double>(kNotificationTicksPerSecond));
}

// try { Destroy(); } finally { base.Finalize(); }: the base finaliser has
// nothing to do, so an exception from Destroy passes on as it would after it.
void LocalNotification_Finalize(LocalNotification_t* self) { LocalNotification_Destroy(self); }

void RemoteNotification_ctor(RemoteNotification_t*) {}
void RemoteNotification_Finalize(RemoteNotification_t* self) { RemoteNotification_Destroy(self); }

// Repeat units as the platform's calendar-unit bits; calendars by their index
// in the platform's table.
VURDEL_TYPE("KestuEngine.dll", "[Flags] public enum KestuEngine.iOS.CalendarUnit { Era = 2, Year = 4, Month = 8, Day = 16, Hour = 32, Minute = 64, "
                               "Second = 128, Week = 256, Weekday = 512, WeekdayOrdinal = 1024, Quarter = 2048 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.iOS.CalendarIdentifier { GregorianCalendar = 0, BuddhistCalendar = 1, ChineseCalendar = 2, "
                               "HebrewCalendar = 3, IslamicCalendar = 4, IslamicCivilCalendar = 5, JapaneseCalendar = 6, RepublicOfChinaCalendar = 7, "
                               "PersianCalendar = 8, IndianCalendar = 9, ISO8601Calendar = 10 }") {}

VURDEL_CLASS(LocalNotification_t, "KestuEngine.dll", "public sealed class KestuEngine.iOS.LocalNotification")
{
    VURDEL_FIELD("private IntPtr notificationWrapper", notificationWrapper);
    VURDEL_STATIC_FIELD("private static long m_NSReferenceDateTicks", m_NSReferenceDateTicks);
    VURDEL_METHOD("private static .cctor()", LocalNotification_cctor);
    VURDEL_METHOD("public .ctor()", LocalNotification_ctor);
    VURDEL_METHOD("private void InitWrapper()", LocalNotification_InitWrapper);
    VURDEL_METHOD("private double GetFireDate()", LocalNotification_GetFireDate);
    VURDEL_METHOD("private void SetFireDate(double dt)", LocalNotification_SetFireDate);
    VURDEL_METHOD("public DateTime get_fireDate()", LocalNotification_get_fireDate);
    VURDEL_METHOD("public void set_fireDate(DateTime value)", LocalNotification_set_fireDate);
    VURDEL_METHOD("public string get_timeZone()", LocalNotification_get_timeZone);
    VURDEL_METHOD("public void set_timeZone(string value)", LocalNotification_set_timeZone);
    VURDEL_METHOD("public CalendarUnit get_repeatInterval()", LocalNotification_get_repeatInterval);
    VURDEL_METHOD("public void set_repeatInterval(CalendarUnit value)", LocalNotification_set_repeatInterval);
    VURDEL_METHOD("public CalendarIdentifier get_repeatCalendar()", LocalNotification_get_repeatCalendar);
    VURDEL_METHOD("public void set_repeatCalendar(CalendarIdentifier value)", LocalNotification_set_repeatCalendar);
    VURDEL_METHOD("public string get_alertBody()", LocalNotification_get_alertBody);
    VURDEL_METHOD("public void set_alertBody(string value)", LocalNotification_set_alertBody);
    VURDEL_METHOD("public string get_alertAction()", LocalNotification_get_alertAction);
    VURDEL_METHOD("public void set_alertAction(string value)", LocalNotification_set_alertAction);
    VURDEL_METHOD("public bool get_hasAction()", LocalNotification_get_hasAction);
    VURDEL_METHOD("public void set_hasAction(bool value)", LocalNotification_set_hasAction);
    VURDEL_METHOD("public string get_alertLaunchImage()", LocalNotification_get_alertLaunchImage);
    VURDEL_METHOD("public void set_alertLaunchImage(string value)", LocalNotification_set_alertLaunchImage);
    VURDEL_METHOD("public int get_applicationIconBadgeNumber()", LocalNotification_get_applicationIconBadgeNumber);
    VURDEL_METHOD("public void set_applicationIconBadgeNumber(int value)", LocalNotification_set_applicationIconBadgeNumber);
    VURDEL_METHOD("public string get_soundName()", LocalNotification_get_soundName);
    VURDEL_METHOD("public void set_soundName(string value)", LocalNotification_set_soundName);
    VURDEL_METHOD("public IDictionary get_userInfo()", LocalNotification_get_userInfo);
    VURDEL_METHOD("public void set_userInfo(IDictionary value)", LocalNotification_set_userInfo);
    VURDEL_METHOD("public static string get_defaultSoundName()", LocalNotification_get_defaultSoundName);
    VURDEL_METHOD("private void Destroy()", LocalNotification_Destroy);
    VURDEL_METHOD("protected override void Finalize()", LocalNotification_Finalize);
}

VURDEL_CLASS(RemoteNotification_t, "KestuEngine.dll", "public sealed class KestuEngine.iOS.RemoteNotification")
{
    VURDEL_FIELD("private IntPtr notificationWrapper", notificationWrapper);
    VURDEL_METHOD("private .ctor()", RemoteNotification_ctor);
    VURDEL_METHOD("public string get_alertBody()", RemoteNotification_get_alertBody);
    VURDEL_METHOD("public bool get_hasAction()", RemoteNotification_get_hasAction);
    VURDEL_METHOD("public int get_applicationIconBadgeNumber()", RemoteNotification_get_applicationIconBadgeNumber);
    VURDEL_METHOD("public string get_soundName()", RemoteNotification_get_soundName);
    VURDEL_METHOD("public IDictionary get_userInfo()", RemoteNotification_get_userInfo);
    VURDEL_METHOD("private void Destroy()", RemoteNotification_Destroy);
    VURDEL_METHOD("protected override void Finalize()", RemoteNotification_Finalize);
}
}
