/*
 * Checks the cached queries about the machine (model, generation, screen density, language,
 * processors, identifiers) against a table of callbacks whose answers come from one shared
 * FakeDevice. Installing a table with SetDevicePlatform also drops the answers kept so far, so the
 * fixture installs it before a test and UseModel installs it again for another model. Within one
 * installation the tests look at what is kept and what is asked for again: a found language or
 * processor count stays, a missing one is queried anew, and the screen density keeps even a first
 * answer of 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/UIKit/SystemFacts.h"
#include "Runtime/Settings/DeviceGeneration.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/Settings/DevicePlatform.h"

namespace
{
// A platform whose answers the test sets, counting how often it is asked.
struct FakeDevice
{
    std::optional<std::string> model;
    std::optional<std::string> language;
    std::optional<std::string> advertisingIdentifier;
    bool hasAdvertisingManager = false;
    bool trackingEnabled = false;
    // -1 is the answer for a count not known yet; GetProcessorCount passes it on and does not keep
    // it.
    int processors = -1;
    int languageQueries = 0;
    int processorQueries = 0;
};
// The callbacks below capture nothing, so what they answer has to sit at namespace scope. Tests
// change it after the platform is installed, and the next query sees the change.
FakeDevice s_Fake;

const DevicePlatform kFakePlatform = {
    .hasAdvertisingManager = [] { return s_Fake.hasAdvertisingManager; },
    .advertisingIdentifier = [] { return s_Fake.advertisingIdentifier; },
    .isAdvertisingTrackingEnabled = [] { return s_Fake.trackingEnabled; },
    .vendorIdentifier = []() -> std::optional<std::string> { return std::string("0F0E0D0C-0B0A-4908-8706-050403020100"); },
    .deviceName = []() -> std::optional<std::string> { return std::nullopt; },
    .systemName = []() -> std::optional<std::string> { return std::string("iOS"); },
    .systemVersion = []() -> std::optional<std::string> { return std::string("10.3"); },
    .hardwareModel = [] { return s_Fake.model; },
    .processorCount = [] { ++s_Fake.processorQueries; return s_Fake.processors; },
    .preferredLanguage = [] { ++s_Fake.languageQueries; return s_Fake.language; },
};

class DeviceInformationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Fake = FakeDevice();
        SetDevicePlatform(&kFakePlatform);
    }
    void TearDown() override { SetDevicePlatform(nullptr); }

    // A fresh process on a device with this model.
    static void UseModel(const char* model)
    {
        s_Fake.model = std::string(model);
        // Changing the string alone would not do: the screen density keeps its first answer until
        // a platform is installed again.
        SetDevicePlatform(&kFakePlatform);
    }
};

TEST_F(DeviceInformationTest, ModelStringsGiveTheirGenerationAndScreenDensity)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    };
    // Listed models have their own generation and density. An unlisted one falls back on its
    // family: 10001 with 326 for iPhone, 10002 with 264 for iPad, 10003 with 326 for iPod. So
    // iPhone2,2 gives 326 although iPhone2,1 gives 163. A string of no known family gives 0 and 0.
    const Case cases[] = {
        {"iPhone2,1", 3, 163},    {"iPhone3,1", 8, 326},    {"iPhone4,1", 11, 326},   {"iPhone5,2", 13, 326},
        {"iPhone5,3", 17, 326},   {"iPhone6,1", 18, 326},   {"iPhone7,2", 21, 326},   {"iPhone7,1", 22, 401},
        {"iPhone8,1", 25, 326},   {"iPhone8,2", 26, 401},   {"iPhone8,4", 29, 326},   {"iPhone9,3", 31, 326},
        {"iPhone9,4", 32, 401},   {"iPod4,1", 9, 326},      {"iPod5,1", 14, 326},     {"iPod7,1", 33, 326},
        {"iPad2,1", 10, 132},     {"iPad2,5", 15, 163},     {"iPad3,3", 12, 264},     {"iPad3,4", 16, 264},
        {"iPad4,3", 19, 264},     {"iPad4,4", 20, 326},     {"iPad4,7", 23, 326},     {"iPad5,2", 28, 326},
        {"iPad5,3", 24, 264},     {"iPad6,3", 30, 264},     {"iPad6,8", 27, 264},     {"iPad6,11", 34, 264},
        {"iPad6,5", 10002, 264},  {"iPad5,0", 10002, 264},  {"iPhone10,1", 10001, 326}, {"iPod9,1", 10003, 326},
        {"iPhone2,2", 10001, 326}, {"x86_64", 0, 0},        {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        UseModel(c.model);
        EXPECT_EQ(GetDeviceGeneration(), c.generation) << c.model;
        EXPECT_EQ(GetScreenDPI(), c.dpi) << c.model;
        EXPECT_STREQ(GetDeviceModel(), c.model);
    }
}

TEST_F(DeviceInformationTest, TheLargeTabletsAreTheProModels)
{
    for (const char* model : {"iPad6,3", "iPad6,4", "iPad6,7", "iPad6,8"})
    {
        UseModel(model);
        EXPECT_TRUE(IsIPadPro()) << model;
    }
    for (const char* model : {"iPad6,11", "iPad5,3", "x86_64"})
    {
        UseModel(model);
        EXPECT_FALSE(IsIPadPro()) << model;
    }
}

TEST_F(DeviceInformationTest, AnUnknownGenerationIsLookedUpAgainButItsDensityIsKept)
{
    EXPECT_EQ(GetDeviceModel(), nullptr) << "no model yet";
    EXPECT_EQ(GetDeviceGeneration(), 0);
    // This call fixes the density at 0: it was worked out for generation 0, and a later model does
    // not change it before the next installation.
    EXPECT_EQ(GetScreenDPI(), 0.0f);
    s_Fake.model = std::string("iPad6,3");
    EXPECT_EQ(GetDeviceGeneration(), 30) << "a null model is asked for again";
    EXPECT_TRUE(IsIPadPro());
    EXPECT_EQ(GetScreenDPI(), 0.0f) << "the density of the first answer stays";
}

TEST_F(DeviceInformationTest, AMissingLanguageIsAskedForAgain)
{
    EXPECT_EQ(GetPreferredLanguage(), nullptr);
    s_Fake.language = std::string("pt-BR");
    EXPECT_STREQ(GetPreferredLanguage(), "pt-BR");
    EXPECT_STREQ(GetPreferredLanguage(), "pt-BR");
    // Three calls make two queries: the first finds nothing, the second finds pt-BR, the third
    // uses the kept string.
    EXPECT_EQ(s_Fake.languageQueries, 2) << "a found language is kept";
}

TEST_F(DeviceInformationTest, TheProcessorCountIsKeptOnceKnown)
{
    EXPECT_EQ(GetProcessorCount(), -1);
    s_Fake.processors = 6;
    EXPECT_EQ(GetProcessorCount(), 6);
    s_Fake.processors = 2;
    EXPECT_EQ(GetProcessorCount(), 6);
    EXPECT_EQ(s_Fake.processorQueries, 2);
}

TEST_F(DeviceInformationTest, TheAdvertisingIdentifierFollowsItsKit)
{
    EXPECT_EQ(QueryAdvertisingIdentifier(), nullptr) << "no advertising kit";
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());

    s_Fake.hasAdvertisingManager = true;
    s_Fake.trackingEnabled = true;
    s_Fake.advertisingIdentifier = std::string("11111111-2222-4333-8444-555555555555");
    const char* first = QueryAdvertisingIdentifier();
    EXPECT_STREQ(first, "11111111-2222-4333-8444-555555555555");
    // EXPECT_EQ on two char pointers compares addresses, not text, so this checks that an equal
    // answer does not move the string a caller may hold.
    EXPECT_EQ(QueryAdvertisingIdentifier(), first) << "an unchanged identifier keeps its copy";
    EXPECT_TRUE(IsAdvertisingTrackingEnabled());

    s_Fake.advertisingIdentifier = std::string("66666666-7777-4888-9999-AAAAAAAAAAAA");
    EXPECT_STREQ(QueryAdvertisingIdentifier(), "66666666-7777-4888-9999-AAAAAAAAAAAA");

    // Without the kit the identifier is not cleared, while the tracking flag falls back to false
    // at once, even though the fake still has it enabled.
    s_Fake.hasAdvertisingManager = false;
    EXPECT_STREQ(QueryAdvertisingIdentifier(), "66666666-7777-4888-9999-AAAAAAAAAAAA") << "the last value stays";
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
}

TEST_F(DeviceInformationTest, IdentityAndSystemStringsAreCopiesOfThePlatformsAnswers)
{
    EXPECT_STREQ(GetVendorIdentifier(), "0F0E0D0C-0B0A-4908-8706-050403020100");
    EXPECT_STREQ(GetDeviceUniqueIdentifier(), GetVendorIdentifier());
    EXPECT_NE(GetDeviceUniqueIdentifier(), GetVendorIdentifier()) << "a cache of its own";
    EXPECT_EQ(GetDeviceName(), nullptr);
    EXPECT_STREQ(GetSystemName(), "iOS");
    EXPECT_STREQ(GetSystemVersion(), "10.3");
}

TEST(DeviceInformation, FeatureFlagsStartCleared)
{
    InitFeatureFlags();
    EXPECT_FALSE(IsGyroscopeFeatureEnabled());
    EXPECT_FALSE(IsStylusFeatureEnabled());
}

TEST(DeviceInformation, ThisMachineIsTheSimulatorCase)
{
    // No fixture here, so the test itself selects the machine's own platform. The zeros below hold
    // where the machine name belongs to no known device family.
    SetDevicePlatform(nullptr);
    EXPECT_EQ(std::string(GetDeviceModel()), HardwareMachine());
    EXPECT_EQ(GetDeviceGeneration(), 0);
    EXPECT_EQ(GetScreenDPI(), 0.0f);
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_EQ(QueryAdvertisingIdentifier(), nullptr);
    SetDevicePlatform(nullptr);
}
}
