#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "PlatformLayer/Foundation/NSCalendar.h"
#include "PlatformLayer/Foundation/NSObject.h"
#include "PlatformLayer/Foundation/NSTimeZone.h"
#include "PlatformLayer/Foundation/PropertyListValue.h"

// The platform's default notification sound, as its constant's text.
extern const char* const UILocalNotificationDefaultSoundName;

// A local notification: a plain record of its properties. Scheduling,
// cancelling and delivering are not part of this layer. Main thread.
class UILocalNotification : public NSObject
{
public:
    UILocalNotification() = default;

    // Seconds since the reference date; none when unset.
    const std::optional<double>& fireDate() const { return m_FireDate; }
    void setFireDate(std::optional<double> date) { m_FireDate = date; }
    const NSTimeZoneRef& timeZone() const { return m_TimeZone; }
    void setTimeZone(NSTimeZoneRef zone) { m_TimeZone = std::move(zone); }
    // Calendar-unit bits.
    uint32_t repeatInterval() const { return m_RepeatInterval; }
    void setRepeatInterval(uint32_t interval) { m_RepeatInterval = interval; }
    const NSCalendarRef& repeatCalendar() const { return m_RepeatCalendar; }
    void setRepeatCalendar(NSCalendarRef calendar) { m_RepeatCalendar = std::move(calendar); }

    const std::optional<std::string>& alertBody() const { return m_AlertBody; }
    void setAlertBody(std::optional<std::string> text) { m_AlertBody = std::move(text); }
    const std::optional<std::string>& alertAction() const { return m_AlertAction; }
    void setAlertAction(std::optional<std::string> text) { m_AlertAction = std::move(text); }
    bool hasAction() const { return m_HasAction; }
    void setHasAction(bool hasAction) { m_HasAction = hasAction; }
    const std::optional<std::string>& alertLaunchImage() const { return m_AlertLaunchImage; }
    void setAlertLaunchImage(std::optional<std::string> text) { m_AlertLaunchImage = std::move(text); }
    int32_t applicationIconBadgeNumber() const { return m_BadgeNumber; }
    void setApplicationIconBadgeNumber(int32_t number) { m_BadgeNumber = number; }
    const std::optional<std::string>& soundName() const { return m_SoundName; }
    void setSoundName(std::optional<std::string> text) { m_SoundName = std::move(text); }

    // A dictionary, or none.
    const std::optional<PropertyListValue>& userInfo() const { return m_UserInfo; }
    void setUserInfo(std::optional<PropertyListValue> info) { m_UserInfo = std::move(info); }

    // A new notification with the same properties.
    StrongRef<UILocalNotification> copy() const;

protected:
    ~UILocalNotification() override = default;

private:
    std::optional<double> m_FireDate;
    NSTimeZoneRef m_TimeZone;
    uint32_t m_RepeatInterval = 0;
    NSCalendarRef m_RepeatCalendar;
    std::optional<std::string> m_AlertBody;
    std::optional<std::string> m_AlertAction;
    bool m_HasAction = true;
    std::optional<std::string> m_AlertLaunchImage;
    int32_t m_BadgeNumber = 0;
    std::optional<std::string> m_SoundName;
    std::optional<PropertyListValue> m_UserInfo;
};

// Whether the platform has the class at all: code that makes one by name
// makes none without it.
bool UILocalNotificationClassAvailable();
void SetUILocalNotificationClassAvailable(bool available);
