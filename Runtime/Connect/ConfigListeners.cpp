#include "Runtime/Connect/ConfigListeners.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

namespace KestuEngine::Connect
{
namespace
{
// False for the kinds that get no value of their own.
bool MakePrefValue(const JSONValue& value, RemotePrefValue& pref)
{
    if (value.IsInt())
    {
        pref.type = RemotePrefValue::kInteger;
        pref.integer = value.GetInt();
        return true;
    }
    if (value.IsDouble())
    {
        pref.type = RemotePrefValue::kFloat;
        pref.real = value.GetDouble();
        return true;
    }
    if (value.IsBool())
    {
        pref.type = RemotePrefValue::kBoolean;
        pref.boolean = value.GetBool();
        return true;
    }
    if (value.IsString())
    {
        pref.type = RemotePrefValue::kText;
        pref.text = core::string(value.GetString(), value.GetStringLength());
        return true;
    }
    return false;
}
// A JSON text whose value is an object starts with a brace after blanks;
// on any other document the reader would answer array elements for keys.
bool IsObjectText(const core::string& text)
{
    for (char c : text)
    {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c == '{';
    }
    return false;
}
} // namespace

void ConfigListenerMap::DispatchConfigToListeners(const core::string& text)
{
    if (!IsObjectText(text))
        return;
    JSONReadTransfer reader(text.c_str());
    for (auto& [key, callbacks] : listeners)
    {
        if (reader.GetChild(key.c_str()) != nullptr)
            callbacks.Invoke(key, reader);
    }
}

void RemotePrefs::OnRemotePrefs(const void* self, const core::string& key, JSONReadTransfer& document)
{
    if (!(key == "prefs"))
        return;
    const JSONValue* prefs = document.GetChild("prefs");
    if (prefs == nullptr || !prefs->IsObject())
        return;
    RemotePrefs& remote = *static_cast<RemotePrefs*>(const_cast<void*>(self));
    {
        std::lock_guard<std::mutex> lock(remote.mutex);
        remote.values.clear();
        for (auto member = prefs->MemberBegin(); member != prefs->MemberEnd(); ++member)
        {
            RemotePrefValue value;
            if (MakePrefValue(member->value, value))
                remote.values.emplace(core::string(member->name.GetString(), member->name.GetStringLength()), value);
        }
    }
    QueueMainThreadCallback(remote.notify, &remote);
}

std::map<core::string, RemotePrefValue> RemotePrefs::GetValues() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return values;
}

void CallRemoteSettingsUpdate(void*)
{
    // Without the scripts' class (no scripting runtime) there is no one to tell.
    CallCoreModuleStaticMethod(FindScriptingMethodSilent("KestuEngine.dll", "KestuEngine", "RemoteSettings", "CallOnUpdate"));
}
} // namespace KestuEngine::Connect
