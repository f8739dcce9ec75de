/*
 * Checks the JSON fields that connect events write, the device information hash, and which events
 * CheckDeviceInfo posts. Fields fixes the timestamp so that whole texts can be compared. The
 * DeviceInfoCheck tests pass in a snapshot, stored values and a handmade event, and collect the
 * posts through a callback. Snapshot and values live as long as one test, so a second Check in
 * that test sees what the first left behind. The last tests trim a graphics version and read the
 * time offset under changed time zones.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Runtime/Connect/ConnectEvents.h"
#include "Runtime/Connect/PersistentValues.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;
using KestuEngine::CloudWebService::CloudServiceEvent;

namespace
{
// Overwrites the timestamp of the event it is given, which is why the expected texts start with ts
// 1700000000123.
std::string Fields(CloudServiceEvent& event)
{
    event.timestamp = 1700000000123;
    JSONWriteTransfer writer;
    event.WriteFields(writer);
    core::string text;
    writer.OutputToString(text);
    return Std(text);
}

// A device information event with a group set by hand.
struct HandMadeDeviceInfo : DeviceInfoEvent
{
    HandMadeDeviceInfo(const char* appVersion, const char* engine = "6.1.0")
    {
        os_ver = "iOS 17.2";
        app_ver = appVersion;
        engineVersion = engine;
        rooted_jailbroken = false;
        debug_build = false;
        // Has to come last, because the hash is computed from members set above. A member changed
        // later needs a new call of DeviceInfoHash.
        device_info_hash = DeviceInfoHash(*this);
    }
};

TEST(ConnectEvents, TheSimpleEventsWriteTheirNamesFlagsAndMembersWhenSet)
{
    AppStartEvent start;
    AppStopEvent stop;
    EXPECT_EQ(Std(start.name), "appStart");
    EXPECT_EQ(Std(stop.name), "appStop");
    EXPECT_EQ(start.flags, 1u);
    EXPECT_EQ(Fields(stop), "{\"ts\":1700000000123}");

    AppInstallEvent install;
    install.engineVersion = "6.1.0";
    EXPECT_EQ(install.flags, 1u);
    EXPECT_EQ(Fields(install), "{\"ts\":1700000000123,\"kestu_ver\":\"6.1.0\"}");
    AppUpdateEvent update;
    update.appVersion = "1.5";
    EXPECT_EQ(Std(update.name), "appUpdate");
    EXPECT_EQ(Fields(update), "{\"ts\":1700000000123,\"app_ver\":\"1.5\"}");

    // The three zero durations are left out of the text, while local_time_offset is written even
    // when it is 0, as the second event shows.
    AppRunningEvent running(5, 0, 0, 0);
    running.localTimeOffset = -3600000;
    EXPECT_EQ(running.flags, 0u);
    EXPECT_EQ(Fields(running), "{\"ts\":1700000000123,\"duration\":5,\"local_time_offset\":-3600000}");
    AppRunningEvent all(5, 6, 7, 8);
    EXPECT_EQ(Fields(all), "{\"ts\":1700000000123,\"duration\":5,\"focus_duration\":6,\"play_duration\":7,\"user_duration\":8,"
                           "\"local_time_offset\":0}");
}

// The same event type lists the whole device further down; built from an identifier and a tracking
// choice, it writes just those two after the timestamp.
TEST(ConnectEvents, TheAdvertisingFormCarriesOnlyTheIdentifier)
{
    DeviceInfoEvent event(core::string("AD-1"), true);
    EXPECT_EQ(Std(event.name), "deviceInfo");
    EXPECT_EQ(event.flags, 2u);
    EXPECT_EQ(Fields(event), "{\"ts\":1700000000123,\"adsid\":\"AD-1\",\"ads_tracking\":true}");
}

TEST(ConnectEvents, TheFullDeviceInformationListsEveryMemberInOrder)
{
    HandMadeDeviceInfo event("1.4");
    // Set after the constructor has computed the hash, which therefore stays the one for version
    // 1.4.
    event.vr_devices.push_back(core::string("none"));
    event.make = "iPhonePlayer";
    // A negative number shows that the member is written as signed.
    event.gfx_device_id = -2;
    // The engine version is set on the event but is not among the fields; it goes into the hash
    // and the stored values.
    EXPECT_EQ(Fields(event),
              "{\"ts\":1700000000123,\"os_ver\":\"iOS 17.2\",\"app_ver\":\"1.4\",\"rooted_jailbroken\":false,\"debug_build\":false,"
              "\"vr_devices\":[\"none\"],\"device_info_hash\":" +
                  std::to_string(0xf13191e0u) +
                  ",\"make\":\"iPhonePlayer\",\"model\":\"\",\"device_name\":\"\",\"cpu\":\"\",\"cpu_count\":0,\"cpu_freq\":0,"
                  "\"ram\":0,\"vram\":0,\"screen\":\"\",\"dpi\":0,\"lang\":\"\",\"sensors\":0,\"flags\":0,\"app_name\":\"\","
                  "\"app_install_mode\":\"\",\"app_install_store\":\"\",\"app_build_ver\":\"\",\"license_type\":\"\","
                  "\"gfx_device_id\":-2,\"gfx_device_vendor_id\":0,\"gfx_name\":\"\",\"gfx_vendor\":\"\",\"gfx_ver\":\"\","
                  "\"gfx_driver\":\"\",\"gfx_shader\":0,\"gfx_api\":0,\"gfx_tex\":0,\"gfx_rt\":0,\"gfx_flags\":0,"
                  "\"max_texture_size\":0,\"copy_texture_support\":0,\"max_cubemap_size\":0,\"render_target_count\":0}");
}

TEST(ConnectEvents, TheHashCoversTheVersionsAndTheDeviceState)
{
    // XXH32, seed 0x8f37154b, of "iOS 17.2" "1.4" "6.1.0" "0" "0", worked out separately.
    EXPECT_EQ(HandMadeDeviceInfo("1.4").device_info_hash, 0xf13191e0u);
    // The constructor hashed the event with debug_build false, so the hash is computed again below
    // instead of being read from the member.
    HandMadeDeviceInfo debug("1.4");
    debug.debug_build = true;
    EXPECT_NE(DeviceInfoHash(debug), 0xf13191e0u);
}

// Holds the text of a post and not the event, so that an entry can be compared as a whole with the
// defaulted operator.
struct Posted
{
    std::string name;
    std::string fields;
    uint32_t postFlags;
    bool operator==(const Posted&) const = default;
};

class DeviceInfoCheck : public ::testing::Test
{
protected:
    // Static because Fill is passed as a plain function pointer and has no fixture object to count
    // in. SetUp resets it, or the count would carry over from test to test.
    static inline int s_Fills = 0;
    static void Fill(DeviceInfoEvent& event)
    {
        ++s_Fills;
        event.model = "iPhone15,2";
    }
    void SetUp() override { s_Fills = 0; }
    void Check(DeviceInfoEvent& event, bool installedBefore)
    {
        CheckDeviceInfo(snapshot, event, values, installedBefore, &Fill, [this](CloudServiceEvent& posted, uint32_t flags) {
            // The parameter hides the member of the same name, so the member needs this-> here.
            this->posted.push_back({Std(posted.name), Fields(posted), flags});
        });
    }
    DeviceInfoSnapshot snapshot;
    PersistentValues values;
    std::vector<Posted> posted;
};

TEST_F(DeviceInfoCheck, OnlyTheApplicationVersionChangedSendsAnUpdateAndTheDeviceInformation)
{
    values.appInstalled = true;
    values.engineVersion = "6.1.0";
    values.appVersion = "1.3";
    // The stored hash is that of version 1.3 with otherwise equal members, so the application
    // version alone makes the difference.
    values.appInfoHash = HandMadeDeviceInfo("1.3").device_info_hash;
    HandMadeDeviceInfo event("1.4");
    Check(event, true);
    ASSERT_EQ(posted.size(), 2u);
    // The update is posted before the device information and carries the new version 1.4, not the
    // stored 1.3.
    EXPECT_EQ(posted[0], (Posted{"appUpdate", "{\"ts\":1700000000123,\"app_ver\":\"1.4\"}", 1}));
    EXPECT_EQ(posted[1].name, "deviceInfo");
    EXPECT_EQ(posted[1].postFlags, 1u);
    EXPECT_NE(posted[1].fields.find("\"model\":\"iPhone15,2\""), std::string::npos) << "the details are filled";
    EXPECT_EQ(values.appInfoHash, 0xf13191e0u);
    EXPECT_EQ(Std(values.appVersion), "1.4");
    EXPECT_EQ(Std(values.engineVersion), "6.1.0");
}

TEST_F(DeviceInfoCheck, AFirstRunSendsTheDeviceInformationAndStoresTheVersions)
{
    HandMadeDeviceInfo event("1.4");
    Check(event, false);
    // The stored versions are still empty and so differ from the event's, but with installedBefore
    // false no appUpdate is posted.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "deviceInfo");
    EXPECT_EQ(Std(values.appVersion), "1.4");
    EXPECT_EQ(Std(values.engineVersion), "6.1.0");
    EXPECT_EQ(s_Fills, 1);
}

TEST_F(DeviceInfoCheck, AnEqualStoredHashOrAnUnchangedSnapshotSendsAndStoresNothing)
{
    // This is the hash of the event below, so the check ends before Fill runs and leaves the
    // stored version at "old" although the event says 1.4.
    values.appInfoHash = 0xf13191e0u;
    values.appVersion = "old";
    HandMadeDeviceInfo event("1.4");
    Check(event, true);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(Std(values.appVersion), "old");
    EXPECT_EQ(s_Fills, 0);

    // The snapshot now holds the group: the same group again is unchanged,
    // whatever hash is stored.
    values.appInfoHash = 7;
    // The stored 7 differs from the event's hash, so only the snapshot can hold the post back
    // here.
    HandMadeDeviceInfo same("1.4");
    Check(same, true);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(values.appInfoHash, 7u);
}

TEST(ConnectEvents, TheGraphicsVersionLosesTheDriverTextFromPositionTwo)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* expected;
    };
    // The cut depends on where the driver text starts. In the first case that is position 14, and
    // the space before it goes too. In "a Mesa" it is position 2, which is just enough; in "aMesa"
    // it is 1 and in "Mesa 1" it is 0, so both stay whole. An empty driver text changes nothing.
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 23.2", "Mesa 23.2", "OpenGL ES 3.2"},
        {"ab Mesa", "Mesa", "ab"},
        {"a Mesa", "Mesa", "a"},
        {"aMesa", "Mesa", "aMesa"},
        {"Mesa 1", "Mesa", "Mesa 1"},
        {"OpenGL ES 3.0", "Mesa", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Std(GraphicsVersionWithoutDriver(core::string(c.version), core::string(c.driver))), c.expected) << c.version;
}

TEST(ConnectEvents, TheLocalTimeOffsetIsNegativeEastOfUtc)
{
    const char* before = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // calls below.
    const std::string kept = before != nullptr ? before : "";
    // Zone strings of this form count hours west of UTC as positive. XST-2 is thus two hours east
    // and gives -2 * 3600000 = -7200000, and YST5 is five hours west and gives 18000000.
    const std::pair<const char*, int32_t> zones[] = {{"UTC0", 0}, {"XST-2", -7200000}, {"YST5", 18000000}};
    for (const auto& [zone, offset] : zones)
    {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ before the offset is read.
        tzset();
        EXPECT_EQ(GetLocalTimeOffsetMs(), offset) << zone;
    }
    // A variable that was not set is removed again, since an empty TZ is not the same setting as
    // none.
    if (before != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
} // namespace
