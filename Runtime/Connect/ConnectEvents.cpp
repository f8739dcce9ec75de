/*
 * Writes the fields of the connect client's events and decides at a session start whether the
 * device information has to be reported again. The device event's constructor gathers a small
 * group of values and hashes them; CheckDeviceInfo hands that event to CompareDeviceInfo, which
 * weighs it against the in-process snapshot and the stored hash. The remaining details are filled
 * in and events posted only when the hash differs from the stored one. The persistent values carry
 * the hash and the versions from one run to the next.
 */
#include "Runtime/Connect/ConnectEvents.h"

#include <cstdio>
#include <ctime>

#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/PersistentValues.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Platform/ShellGlue/ShellInformationGlue.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Settings/BuildSettings.h"

namespace KestuEngine::Connect
{
namespace
{
// Stored hashes depend on this seed: with another one they would stop matching and unchanged
// devices would be reported again.
constexpr uint32_t kDeviceInfoHashSeed = 0x8f37154bu;

// A value equal to T() counts as unset, which is 0 for the durations and an empty text for
// strings; its key is then absent.
template <class T>
void WriteWhenSet(JSONWriteTransfer& writer, T& value, const char* name)
{
    if (!(value == T()))
        writer.Transfer(value, name);
}

void WriteListWhenSet(JSONWriteTransfer& writer, dynamic_array<core::string>& list, const char* name)
{
    if (!list.empty())
        writer.Transfer(list, name);
}
} // namespace

// Serves AppUpdateEvent as well, where only the changed versions are set: an update of the engine
// alone carries no "app_ver".
void AppInstallEvent::WriteFields(JSONWriteTransfer& writer)
{
    CloudServiceEvent::WriteFields(writer);
    WriteWhenSet(writer, engineVersion, "kestu_ver");
    WriteWhenSet(writer, appVersion, "app_ver");
}

// An event made with (60, 45, 0, 0) writes "duration" 60, "focus_duration" 45 and the time offset;
// the two zero durations leave no key.
void AppRunningEvent::WriteFields(JSONWriteTransfer& writer)
{
    CloudServiceEvent::WriteFields(writer);
    writer.Transfer(duration, "duration");
    WriteWhenSet(writer, focusDuration, "focus_duration");
    WriteWhenSet(writer, playDuration, "play_duration");
    WriteWhenSet(writer, userDuration, "user_duration");
    writer.Transfer(localTimeOffset, "local_time_offset");
}

DeviceInfoEvent::DeviceInfoEvent() : CloudServiceEvent("deviceInfo", 2)
{
    char system[256];
    // OrEmpty keeps a null pointer away from %s, where it would be undefined; a text beyond 255
    // characters is cut.
    std::snprintf(system, sizeof(system), "%s %s", OrEmpty(GetSystemNameAlias()), OrEmpty(GetSystemVersionAlias()));
    // The hashed members have to be set before the hash is taken in the last statement, or it
    // would not cover them.
    os_ver = system;
    app_ver = GetApplicationInfo().GetApplicationVersion();
    engineVersion = GetEngineVersionString();
    // No check of the device's integrity is made: it reads as untouched.
    rooted_jailbroken = false;
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Missing build settings count as a build without debugging.
    debug_build = settings != nullptr && settings->isDebugBuild;
    // No VR module is active in this player: the VR device stays empty.
    device_info_hash = DeviceInfoHash(*this);
}

DeviceInfoEvent::DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", 2), adsid(advertisingId), ads_tracking(trackingEnabled)
{
}

void DeviceInfoEvent::WriteFields(JSONWriteTransfer& writer)
{
    CloudServiceEvent::WriteFields(writer);
    // The identifier selects the form: a non-empty one writes the two advertising keys alone, an
    // empty one the full set, even for an event made by the advertising constructor.
    if (!adsid.empty())
    {
        writer.Transfer(adsid, "adsid");
        writer.Transfer(ads_tracking, "ads_tracking");
        return;
    }
    writer.Transfer(os_ver, "os_ver");
    writer.Transfer(app_ver, "app_ver");
    writer.Transfer(rooted_jailbroken, "rooted_jailbroken");
    writer.Transfer(debug_build, "debug_build");
    WriteWhenSet(writer, vr_device_name, "vr_device_name");
    WriteWhenSet(writer, vr_device_model, "vr_device_model");
    WriteListWhenSet(writer, vr_devices, "vr_devices");
    WriteListWhenSet(writer, build_tags, "build_tags");
    writer.Transfer(device_info_hash, "device_info_hash");
    writer.Transfer(make, "make");
    writer.Transfer(model, "model");
    writer.Transfer(device_name, "device_name");
    writer.Transfer(cpu, "cpu");
    writer.Transfer(cpu_count, "cpu_count");
    writer.Transfer(cpu_freq, "cpu_freq");
    writer.Transfer(ram, "ram");
    writer.Transfer(vram, "vram");
    writer.Transfer(screen, "screen");
    writer.Transfer(dpi, "dpi");
    writer.Transfer(lang, "lang");
    writer.Transfer(sensors, "sensors");
    writer.Transfer(buildFlags, "flags");
    writer.Transfer(app_name, "app_name");
    writer.Transfer(app_install_mode, "app_install_mode");
    writer.Transfer(app_install_store, "app_install_store");
    writer.Transfer(app_build_ver, "app_build_ver");
    writer.Transfer(license_type, "license_type");
    writer.Transfer(gfx_device_id, "gfx_device_id");
    writer.Transfer(gfx_device_vendor_id, "gfx_device_vendor_id");
    writer.Transfer(gfx_name, "gfx_name");
    writer.Transfer(gfx_vendor, "gfx_vendor");
    writer.Transfer(gfx_ver, "gfx_ver");
    writer.Transfer(gfx_driver, "gfx_driver");
    writer.Transfer(gfx_shader, "gfx_shader");
    writer.Transfer(gfx_api, "gfx_api");
    writer.Transfer(gfx_tex, "gfx_tex");
    writer.Transfer(gfx_rt, "gfx_rt");
    writer.Transfer(gfx_flags, "gfx_flags");
    writer.Transfer(max_texture_size, "max_texture_size");
    writer.Transfer(copy_texture_support, "copy_texture_support");
    writer.Transfer(max_cubemap_size, "max_cubemap_size");
    writer.Transfer(render_target_count, "render_target_count");
}

// The order of the members and the "1" or "0" of the switches shape the result, which is compared
// with a hash from earlier runs, so changing either makes unchanged devices report again. System
// "A 1", application "2.0", engine "3", both switches off and no VR device give the text "A
// 12.0300".
uint32_t DeviceInfoHash(const DeviceInfoEvent& event)
{
    core::string text(event.os_ver);
    text += event.app_ver;
    text += event.engineVersion;
    text += event.rooted_jailbroken ? "1" : "0";
    text += event.debug_build ? "1" : "0";
    text += event.vr_device_name;
    text += event.vr_device_model;
    return XXHash32(text.data(), text.size(), kDeviceInfoHashSeed);
}

uint32_t CompareDeviceInfo(DeviceInfoSnapshot& snapshot, DeviceInfoEvent& event, uint32_t stored, DeviceDetailsFiller fillDetails)
{
    bool changed = false;
    auto take = [&changed](auto& kept, const auto& now) {
        if (!(kept == now))
            changed = true;
        kept = now;
    };
    // Each member is taken even after a difference was found, so the snapshot is complete for the
    // next call.
    take(snapshot.osVersion, event.os_ver);
    take(snapshot.appVersion, event.app_ver);
    take(snapshot.engineVersion, event.engineVersion);
    take(snapshot.rootedJailbroken, event.rooted_jailbroken);
    take(snapshot.debugBuild, event.debug_build);
    // After a restart on an unchanged device the snapshot is still at its defaults and differs,
    // but the hash equals the stored one and nothing is reported.
    if (!changed || event.device_info_hash == stored)
        return stored;
    // The hash is not computed again afterwards, so the details do not enter it.
    if (fillDetails != nullptr)
        fillDetails(event);
    return event.device_info_hash;
}

void CheckDeviceInfo(DeviceInfoSnapshot& snapshot, DeviceInfoEvent& event, PersistentValues& values, bool installedBefore,
                     DeviceDetailsFiller fillDetails, const ConnectEventPoster& post)
{
    const uint32_t stored = values.appInfoHash;
    const uint32_t hash = CompareDeviceInfo(snapshot, event, stored, fillDetails);
    if (hash == stored)
        return;
    values.appInfoHash = hash;
    bool changed = false;
    if (installedBefore)
    {
        AppUpdateEvent update;
        // The stored versions still belong to the earlier run here; they are overwritten at the
        // end, after both comparisons.
        if (!(values.engineVersion == event.engineVersion))
        {
            update.engineVersion = event.engineVersion;
            changed = true;
        }
        if (!(values.appVersion == event.app_ver))
        {
            update.appVersion = event.app_ver;
            changed = true;
        }
        // Flag bit 0 marks the post as closing its batch, the bit PostsAtOnce tests. The update
        // goes out before the device information.
        if (changed)
            post(update, 1);
    }
    post(event, 1);
    // After a change of the system alone, an earlier install has matching versions already and
    // they are left as they are; a first install stores them without an update event.
    if (changed || !installedBefore)
    {
        values.engineVersion = event.engineVersion;
        values.appVersion = event.app_ver;
    }
}

int32_t GetLocalTimeOffsetMs()
{
    const time_t now = time(nullptr);
    tm local{};
    tm utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    // mktime reads both broken-down times as local, so their difference is the offset: two hours
    // east of UTC, in a zone without summer time, gives -7200000.
    return static_cast<int32_t>(difftime(mktime(&utc), mktime(&local)) * 1000.0);
}

core::string GraphicsVersionWithoutDriver(const core::string& version, const core::string& driver)
{
    const size_t at = driver.empty() ? core::string::npos : version.find(driver.c_str());
    if (at == core::string::npos || at < 2)
        return version;
    core::string cut(version);
    // Removes the driver text and the one character before it: "3.1 V@415" with driver "V@415"
    // finds position 4, erases 6 characters from 3 and leaves "3.1".
    cut.erase(at - 1, driver.size() + 1);
    return cut;
}
} // namespace KestuEngine::Connect
