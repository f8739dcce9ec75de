#pragma once
#include <cstdint>
#include <map>
#include <mutex>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Strings/String.h"

class JSONReadTransfer;

// The sections of the remote configuration and their listeners, and the
// "prefs" section that scripts see as RemoteSettings.
namespace KestuEngine::Connect
{
using ConfigSectionCallbacks = CallbackArray<const core::string& /*key*/, JSONReadTransfer& /*document*/>;

// Configuration keys, in byte-wise order, and the callbacks of each.
// Registration on the main thread; the dispatch runs on the cloud worker,
// where the configuration is read.
class ConfigListenerMap
{
public:
    // The key's callbacks, made empty when missing.
    ConfigSectionCallbacks& AddConfigListener(const core::string& key) { return listeners[key]; }
    // Parses the document once; for each key in order whose member the
    // document's top-level object holds, its callbacks in registration
    // order get (key, the reader at the document).
    void DispatchConfigToListeners(const core::string& text);

private:
    std::map<core::string, ConfigSectionCallbacks> listeners;
};

// Calls RemoteSettings.CallOnUpdate of the scripts, when they have the
// class; main thread.
void CallRemoteSettingsUpdate(void* userData);

// One remote preference.
struct RemotePrefValue
{
    enum Type : int32_t
    {
        kInteger = 0,
        kFloat = 1,
        kBoolean = 2,
        kText = 3,
    };
    int32_t type = kInteger;
    union
    {
        int32_t integer;
        double real;
        bool boolean;
    };
    core::string text;

    RemotePrefValue() : real(0) {}
};

// The last "prefs" section read.
class RemotePrefs
{
public:
    // The main-thread callback queued after each update (tests watch it).
    using Notify = void (*)(void* userData);
    explicit RemotePrefs(Notify onUpdate = &CallRemoteSettingsUpdate) : notify(onUpdate) {}

    // The "prefs" listener: when the member is an object, the map takes its
    // members (the first of a repeated key wins; null, arrays and objects
    // are skipped) and the scripts are told on the main thread; anything
    // else changes nothing and tells nobody.
    static void OnRemotePrefs(const void* self, const core::string& key, JSONReadTransfer& document);

    // Copies under the lock.
    std::map<core::string, RemotePrefValue> GetValues() const;

private:
    Notify notify;
    mutable std::mutex mutex;
    std::map<core::string, RemotePrefValue> values;
};
} // namespace KestuEngine::Connect
