#include <optional>

#include "Runtime/Platform/Notifications/LocalNotifications.h"
#include "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
LocalNotificationWrapper* WrapperOf(ScriptingObjectPtr self)
{
    return static_cast<LocalNotificationWrapper*>(ScriptingObjectGetCachedPtr(self));
}

// A managed string's text for the platform, none for null.
class PlatformText
{
public:
    explicit PlatformText(ScriptingStringPtr string)
    {
        if (string != nullptr)
            m_Text = ScriptingStringToString(string);
    }
    const char* Get() const { return m_Text ? m_Text->c_str() : nullptr; }

private:
    std::optional<core::string> m_Text;
};

ScriptingStringPtr ScriptingStringOrNull(const char* text)
{
    return text != nullptr ? ScriptingStringNew(text) : nullptr;
}

ScriptingStringPtr GetText(ScriptingObjectPtr self, LocalNotificationText property)
{
    return ScriptingStringOrNull(LocalNotificationGetText(WrapperOf(self), property));
}

void SetText(ScriptingObjectPtr self, LocalNotificationText property, ScriptingStringPtr text)
{
    LocalNotificationSetText(WrapperOf(self), property, PlatformText(text).Get());
}
}

namespace LocalNotificationBindings
{
double GetFireDate(ScriptingObjectPtr self) { return LocalNotificationGetFireDate(WrapperOf(self)); }
void SetFireDate(ScriptingObjectPtr self, double seconds) { LocalNotificationSetFireDate(WrapperOf(self), seconds); }

ScriptingStringPtr get_timeZone(ScriptingObjectPtr self) { return ScriptingStringOrNull(LocalNotificationGetTimeZone(WrapperOf(self))); }
void set_timeZone(ScriptingObjectPtr self, ScriptingStringPtr name) { LocalNotificationSetTimeZone(WrapperOf(self), PlatformText(name).Get()); }

int32_t get_repeatInterval(ScriptingObjectPtr self) { return static_cast<int32_t>(LocalNotificationGetRepeatInterval(WrapperOf(self))); }
void set_repeatInterval(ScriptingObjectPtr self, int32_t interval)
{
    LocalNotificationSetRepeatInterval(WrapperOf(self), static_cast<uint32_t>(interval));
}

int32_t get_repeatCalendar(ScriptingObjectPtr self) { return LocalNotificationGetRepeatCalendar(WrapperOf(self)); }
// A negative index lies beyond the table as well.
void set_repeatCalendar(ScriptingObjectPtr self, int32_t index) { LocalNotificationSetRepeatCalendar(WrapperOf(self), static_cast<uint32_t>(index)); }

ScriptingStringPtr get_alertBody(ScriptingObjectPtr self) { return GetText(self, LocalNotificationText::AlertBody); }
void set_alertBody(ScriptingObjectPtr self, ScriptingStringPtr text) { SetText(self, LocalNotificationText::AlertBody, text); }
ScriptingStringPtr get_alertAction(ScriptingObjectPtr self) { return GetText(self, LocalNotificationText::AlertAction); }
void set_alertAction(ScriptingObjectPtr self, ScriptingStringPtr text) { SetText(self, LocalNotificationText::AlertAction, text); }

bool get_hasAction(ScriptingObjectPtr self) { return LocalNotificationGetHasAction(WrapperOf(self)); }
void set_hasAction(ScriptingObjectPtr self, bool hasAction) { LocalNotificationSetHasAction(WrapperOf(self), hasAction); }

ScriptingStringPtr get_alertLaunchImage(ScriptingObjectPtr self) { return GetText(self, LocalNotificationText::AlertLaunchImage); }
void set_alertLaunchImage(ScriptingObjectPtr self, ScriptingStringPtr text) { SetText(self, LocalNotificationText::AlertLaunchImage, text); }

int32_t get_applicationIconBadgeNumber(ScriptingObjectPtr self) { return LocalNotificationGetBadgeNumber(WrapperOf(self)); }
void set_applicationIconBadgeNumber(ScriptingObjectPtr self, int32_t number) { LocalNotificationSetBadgeNumber(WrapperOf(self), number); }

ScriptingStringPtr get_soundName(ScriptingObjectPtr self) { return GetText(self, LocalNotificationText::SoundName); }
void set_soundName(ScriptingObjectPtr self, ScriptingStringPtr text) { SetText(self, LocalNotificationText::SoundName, text); }
ScriptingStringPtr get_defaultSoundName() { return ScriptingStringOrNull(LocalNotificationGetDefaultSoundName()); }

// Null, not an empty table, without the platform notification.
ScriptingObjectPtr get_userInfo(ScriptingObjectPtr self)
{
    const LocalNotificationWrapper* wrapper = WrapperOf(self);
    return wrapper != nullptr && wrapper->notification ? LocalNotificationGetUserInfo(wrapper) : nullptr;
}
void set_userInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary) { LocalNotificationSetUserInfo(WrapperOf(self), dictionary); }

void Destroy(ScriptingObjectPtr self)
{
    LocalNotificationWrapper* wrapper = WrapperOf(self);
    if (wrapper == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    DestroyLocalNotificationWrapper(wrapper);
}

void InitWrapper(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    Destroy(self);
    ScriptingObjectSetCachedPtr(self, CreateLocalNotificationWrapper());
}
}
