#pragma once
#include <cstdint>
#include <functional>

#include "Runtime/Connect/CloudServiceEvent.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

// What the connect client tells the analytics service about the
// application and its session. Each event writes "ts" and then its own
// members; members marked "when set" are left out otherwise.
namespace KestuEngine::Connect
{
class PersistentValues;

class AppStartEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", 1) {}
};

class AppStopEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", 1) {}
};

class AppInstallEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppInstallEvent() : AppInstallEvent("appInstall") {}
    // "kestu_ver" and "app_ver", each when set.
    void WriteFields(JSONWriteTransfer& writer) override;

    core::string engineVersion;
    core::string appVersion;

protected:
    explicit AppInstallEvent(const char* eventName) : CloudServiceEvent(eventName, 1) {}
};

class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

class AppRunningEvent : public CloudWebService::CloudServiceEvent
{
public:
    AppRunningEvent(uint32_t durationSeconds, uint32_t focusSeconds, uint32_t playSeconds, uint32_t userSeconds)
        : CloudServiceEvent("appRunning", 0), duration(durationSeconds), focusDuration(focusSeconds), playDuration(playSeconds),
          userDuration(userSeconds)
    {
    }
    // "duration", the other three durations when not 0, "local_time_offset".
    void WriteFields(JSONWriteTransfer& writer) override;

    uint32_t duration;
    uint32_t focusDuration;
    uint32_t playDuration;
    uint32_t userDuration;
    int32_t localTimeOffset = 0;
};

class DeviceInfoEvent : public CloudWebService::CloudServiceEvent
{
public:
    // The hashed group (system, application and engine versions, the
    // device state, the VR device) and its hash.
    DeviceInfoEvent();
    // The advertising form: only the identifier and the tracking switch.
    DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled);
    void WriteFields(JSONWriteTransfer& writer) override;

    core::string os_ver;
    core::string app_ver;
    core::string engineVersion; // hashed, not written
    bool rooted_jailbroken = false;
    bool debug_build = false;
    core::string vr_device_name;
    core::string vr_device_model;
    dynamic_array<core::string> vr_devices;
    dynamic_array<core::string> build_tags;
    uint32_t device_info_hash = 0;
    core::string make;
    core::string model;
    core::string device_name;
    core::string cpu;
    uint32_t cpu_count = 0;
    uint32_t cpu_freq = 0;
    uint32_t ram = 0;
    uint32_t vram = 0;
    core::string screen;
    uint32_t dpi = 0;
    core::string lang;
    uint32_t sensors = 0;
    uint32_t buildFlags = 0; // "flags"
    core::string app_name;
    core::string app_install_mode;
    core::string app_install_store;
    core::string app_build_ver;
    core::string license_type;
    int32_t gfx_device_id = 0;
    int32_t gfx_device_vendor_id = 0;
    core::string gfx_name;
    core::string gfx_vendor;
    core::string gfx_ver;
    core::string gfx_driver;
    uint32_t gfx_shader = 0;
    uint32_t gfx_api = 0;
    uint32_t gfx_tex = 0;
    uint32_t gfx_rt = 0;
    uint32_t gfx_flags = 0;
    int32_t max_texture_size = 0;
    uint32_t copy_texture_support = 0;
    int32_t max_cubemap_size = 0;
    int32_t render_target_count = 0;
    core::string adsid;
    bool ads_tracking = false;
};

// The device queries' texts, which may be null, as event texts.
inline const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// XXH32 (seed 0x8f37154b) of the hashed group's text.
uint32_t DeviceInfoHash(const DeviceInfoEvent& event);

// The hashed group last compared in this process.
struct DeviceInfoSnapshot
{
    core::string osVersion;
    core::string appVersion;
    core::string engineVersion;
    bool rootedJailbroken = false;
    bool debugBuild = false;
};

// Fills the details beyond the hashed group.
using DeviceDetailsFiller = void (*)(DeviceInfoEvent& event);

// Takes the event's group into the snapshot; answers the stored hash when
// the group or the hash is unchanged, else fills the details and answers
// the event's hash.
uint32_t CompareDeviceInfo(DeviceInfoSnapshot& snapshot, DeviceInfoEvent& event, uint32_t stored, DeviceDetailsFiller fillDetails);

// At a session start: when the device information changed, an "appUpdate"
// with the changed versions (for an earlier install) and a full
// "deviceInfo" are posted (flags 1) and the values take the new hash and
// versions. The event comes made by the caller.
using ConnectEventPoster = std::function<void(CloudWebService::CloudServiceEvent& event, uint32_t postFlags)>;
void CheckDeviceInfo(DeviceInfoSnapshot& snapshot, DeviceInfoEvent& event, PersistentValues& values, bool installedBefore,
                     DeviceDetailsFiller fillDetails, const ConnectEventPoster& post);

// Milliseconds between UTC and local time; negative east of UTC.
int32_t GetLocalTimeOffsetMs();

// The graphics version without " <driver>" when the driver text stands at
// position 2 or later.
core::string GraphicsVersionWithoutDriver(const core::string& version, const core::string& driver);
} // namespace KestuEngine::Connect
