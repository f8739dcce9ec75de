/*
 * Registers VR device descriptors through the plug-in interface and checks which of them enter the
 * registry and in what order. The build settings in the manager slot decide this: a case enables
 * device names there, registers descriptors that carry a marker byte behind the name, then reads
 * the list back by name prefix. A name has to be enabled before the registration it is to admit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/Platform/VR/VRDeviceRegistry.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
using Entry = std::pair<std::string, char>;
using EntryList = std::vector<Entry>;

// The registry is process-wide and has no removal: every case uses device
// names of its own.
class VRDeviceRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = NewTestObject<BuildSettings>();
        SetGameManager(kManagerSlotBuildSettings, settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the settings are destroyed, so that it does not name a
        // destroyed object in between.
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
    }

    void Enable(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            settings->enabledVRDevices.push_back(core::string(name));
    }

    // Registered through the published interface, as a plug-in does.
    static void Register(const char* name, char marker)
    {
        VRDeviceDescriptor descriptor;
        // The fill comes first and the name overwrites its start, so the last byte still holds the
        // marker. Filling afterwards would wipe out the name. The name and its terminator have to
        // be shorter than the array.
        std::memset(descriptor.bytes, marker, sizeof(descriptor.bytes));
        std::strcpy(descriptor.bytes, name);
        auto* registry = static_cast<PluginVRDeviceRegistry*>(GetPluginInterfaces()->FindInterface(kPluginVRDeviceRegistryGUID));
        ASSERT_NE(registry, nullptr);
        registry->RegisterDevice(&descriptor);
    }

    // (name, last byte) of the entries whose names start with the prefix in any case.
    static EntryList Entries(const char* prefix)
    {
        EntryList entries;
        for (const VRDeviceDescriptor& entry : GetRegisteredVRDevices())
        {
            if (strncasecmp(entry.bytes, prefix, std::strlen(prefix)) == 0)
                entries.emplace_back(entry.bytes, entry.bytes[sizeof(entry.bytes) - 1]);
        }
        return entries;
    }

    BuildSettings* settings = nullptr;
};

TEST_F(VRDeviceRegistryTest, ADeviceTheBuildDoesNotEnableIsNotRegistered)
{
    Enable({"absent-other"});
    // Devices of earlier cases may still be listed in the same process, so sizes are compared
    // instead of expecting an empty list.
    const size_t before = GetRegisteredVRDevices().size();
    Register("absent-headset", 'a');
    EXPECT_EQ(GetRegisteredVRDevices().size(), before);
}

TEST_F(VRDeviceRegistryTest, ASecondDescriptorDifferingOnlyInCaseReplacesTheFirstAtTheEnd)
{
    Enable({"CASE-Headset", "case-other"});
    Register("case-headset", '1');
    Register("case-other", '2');
    Register("Case-HEADSET", '3');
    // '1' is dropped, '2' moves up and '3' goes to the end; a replacement in place would give '3',
    // '2'.
    const EntryList expected = {{"case-other", '2'}, {"Case-HEADSET", '3'}};
    EXPECT_EQ(Entries("case-"), expected);
    const dynamic_array<VRDeviceDescriptor>& devices = GetRegisteredVRDevices();
    ASSERT_FALSE(devices.empty());
    EXPECT_STREQ(devices.back().bytes, "Case-HEADSET");
    EXPECT_EQ(devices.back().bytes[831], '3');
}

TEST_F(VRDeviceRegistryTest, TwoDifferentDevicesStayInRegistrationOrder)
{
    // Enabled in the opposite order, so the result can't come from the order in the settings.
    Enable({"order-b", "order-a"});
    Register("order-a", 'x');
    Register("order-b", 'y');
    const EntryList expected = {{"order-a", 'x'}, {"order-b", 'y'}};
    EXPECT_EQ(Entries("order-"), expected);
}

TEST_F(VRDeviceRegistryTest, WithoutBuildSettingsNothingIsRegisteredAndThereIsNoModuleToForwardTo)
{
    // Only the slot is emptied; the settings object lives on until TearDown destroys it.
    SetGameManager(kManagerSlotBuildSettings, nullptr);
    const size_t before = GetRegisteredVRDevices().size();
    Register("nosettings-headset", 'n');
    EXPECT_EQ(GetRegisteredVRDevices().size(), before);
    auto* registry = static_cast<PluginVRDeviceRegistry*>(GetPluginInterfaces()->FindInterface(kPluginVRDeviceRegistryGUID));
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->ForwardToVRModule(), 0);
}
}
