/*
 * Copies a notification property by property into a new object, and keeps one process-wide atomic
 * flag, initially true, for whether the class counts as available.
 */
#include "PlatformLayer/UIKit/UILocalNotification.h"

#include <atomic>

namespace
{
std::atomic<bool> s_ClassAvailable{true};
}

const char* const UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

StrongRef<UILocalNotification> UILocalNotification::copy() const
{
    StrongRef<UILocalNotification> copied = MakeObject<UILocalNotification>();
    // A property added to the class needs a line here too, or copies fall back to its default, as
    // m_HasAction would to true.
    copied->m_FireDate = m_FireDate;
    copied->m_TimeZone = m_TimeZone;
    copied->m_RepeatInterval = m_RepeatInterval;
    copied->m_RepeatCalendar = m_RepeatCalendar;
    copied->m_AlertBody = m_AlertBody;
    copied->m_AlertAction = m_AlertAction;
    copied->m_HasAction = m_HasAction;
    copied->m_AlertLaunchImage = m_AlertLaunchImage;
    copied->m_BadgeNumber = m_BadgeNumber;
    copied->m_SoundName = m_SoundName;
    copied->m_UserInfo = m_UserInfo;
    return copied;
}

bool UILocalNotificationClassAvailable() { return s_ClassAvailable.load(); }

void SetUILocalNotificationClassAvailable(bool available) { s_ClassAvailable.store(available); }
