#include "Runtime/Platform/Notifications/LocalNotifications.h"
#include "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
RemoteNotificationRecord* RecordOf(ScriptingObjectPtr self)
{
    return static_cast<RemoteNotificationRecord*>(ScriptingObjectGetCachedPtr(self));
}

ScriptingStringPtr NewScriptingString(const core::string& text)
{
    return ScriptingStringNewWithLength(text.c_str(), text.size());
}
}

namespace RemoteNotificationBindings
{
ScriptingStringPtr get_alertBody(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RecordOf(self);
    return record != nullptr ? NewScriptingString(record->alertBody) : nullptr;
}

bool get_hasAction(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RecordOf(self);
    return record != nullptr && record->hasAction != 0;
}

int32_t get_applicationIconBadgeNumber(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RecordOf(self);
    return record != nullptr ? record->applicationIconBadgeNumber : 0;
}

ScriptingStringPtr get_soundName(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RecordOf(self);
    return record != nullptr ? NewScriptingString(record->soundName) : nullptr;
}

ScriptingObjectPtr get_userInfo(ScriptingObjectPtr self)
{
    const RemoteNotificationRecord* record = RecordOf(self);
    return record != nullptr ? RemoteNotificationGetUserInfo(record) : nullptr;
}

void Destroy(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = RecordOf(self);
    if (record == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    DestroyRemoteNotificationRecord(record);
}
}
