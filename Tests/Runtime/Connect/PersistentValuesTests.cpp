#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Connect/PersistentValues.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;
using KestuEngine::CloudWebService::CloudServiceHandler;

namespace
{
PersistentValues FilledValues()
{
    PersistentValues values;
    values.configEtag = "W/\"e1\"";
    values.engineVersion = "6.1.0";
    values.appVersion = "1.2";
    values.appInfoHash = 4000000000u;
    values.appInstalled = true;
    values.customEventTime = 18446744073709551615ull;
    values.customEventCount = 3;
    return values;
}

TEST(PersistentValues, TheJsonFormListsTheMembersInItsFixedOrder)
{
    PersistentValues values = FilledValues();
    EXPECT_EQ(Std(ValuesToJson(values)), "{\"config_etag\":\"W/\\\"e1\\\"\",\"app_info_hash\":4000000000,\"app_installed\":true,"
                                         "\"engine_ver\":\"6.1.0\",\"app_ver\":\"1.2\",\"custom_event_time\":18446744073709551615,"
                                         "\"custom_event_count\":3}");
    PersistentValues fresh;
    EXPECT_EQ(Std(ValuesToJson(fresh)), "{\"config_etag\":\"\",\"app_info_hash\":0,\"app_installed\":false,\"engine_ver\":\"\","
                                        "\"app_ver\":\"\",\"custom_event_time\":0,\"custom_event_count\":0}");
    BasePersistentValues& base = values;
    EXPECT_EQ(Std(ValuesToJson(base)), Std(ValuesToJson(values))) << "the derived slots write through the base";
}

TEST(PersistentValues, ReadingRestoresOnlyTheMembersPresent)
{
    PersistentValues values;
    values.appVersion = "kept";
    values.customEventCount = 9;
    EXPECT_TRUE(ValuesFromJson(values, core::string("{\"app_installed\":true}")));
    EXPECT_TRUE(values.appInstalled);
    EXPECT_EQ(Std(values.appVersion), "kept");
    EXPECT_EQ(values.customEventCount, 9u);
    EXPECT_EQ(values.appInfoHash, 0u);

    EXPECT_FALSE(ValuesFromJson(values, core::string()));
    EXPECT_TRUE(ValuesFromJson(values, core::string("{\"app_ver\":")));
    EXPECT_EQ(Std(values.appVersion), "kept") << "malformed text changes nothing";

    PersistentValues copy;
    PersistentValues filled = FilledValues();
    ASSERT_TRUE(ValuesFromJson(copy, ValuesToJson(filled)));
    EXPECT_EQ(Std(ValuesToJson(copy)), Std(ValuesToJson(filled)));
}

TEST(PersistentValues, ResetForgetsTheReportedStateButKeepsTheVersions)
{
    PersistentValues values = FilledValues();
    values.Reset();
    EXPECT_EQ(values.appInfoHash, 0u);
    EXPECT_FALSE(values.appInstalled);
    EXPECT_TRUE(values.configEtag.empty());
    EXPECT_EQ(values.customEventTime, 0u);
    EXPECT_EQ(values.customEventCount, 0u);
    EXPECT_EQ(Std(values.engineVersion), "6.1.0");
    EXPECT_EQ(Std(values.appVersion), "1.2");
}

// Preferences in the test's folder and an initialised analytics handler.
class StoredValuesTest : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        NSUserDefaults::setStandardUserDefaultsPath(m_Folder.Join("Preferences/player.plist"));
        handler = CreateCloudServiceHandler(&manager, KestuEngine::CloudWebService::kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Initialize(core::string("project-1"), 0));
        stored.handler = handler;
    }
    void TearDown() override
    {
        handler->Release();
        NSUserDefaults::setStandardUserDefaultsPath("");
        ConnectFixture::TearDown();
    }
    std::string ValuesFile() const { return Std(handler->GetRootFolder()) + "/values"; }
    static std::string Pref(const char* key) { return Std(UserDefaultsGetString(key, "none")); }

    ScopedVariable dataHome{"XDG_DATA_HOME", m_Folder.Join("data").c_str()};
    CloudWebServicesManager manager;
    CloudServiceHandler* handler = nullptr;
    StoredValues stored;
};

TEST_F(StoredValuesTest, ADataFolderKeepsTheValuesInAFileAndNeverInThePreferences)
{
    stored.hasDataFolder = true;
    LoadValues(stored);
    stored.values = FilledValues();
    SaveValues(stored);
    core::string text;
    ASSERT_TRUE(ReadWholeFile(text, ValuesFile().c_str()));
    EXPECT_EQ(Std(text), Std(ValuesToJson(stored.values)));
    EXPECT_EQ(Pref(kAnalyticsValuesPref), "none");

    StoredValues again;
    again.hasDataFolder = true;
    again.handler = handler;
    LoadValues(again);
    EXPECT_EQ(Std(ValuesToJson(again.values)), Std(text));
}

TEST_F(StoredValuesTest, WithoutADataFolderThePreferenceHoldsTheValuesAndNoFileIsWritten)
{
    LoadValues(stored);
    stored.values = FilledValues();
    SaveValues(stored);
    EXPECT_EQ(Pref(kAnalyticsValuesPref), Std(ValuesToJson(stored.values)));
    EXPECT_FALSE(PathExists(ValuesFile().c_str()));

    StoredValues again;
    LoadValues(again);
    EXPECT_EQ(Std(ValuesToJson(again.values)), Pref(kAnalyticsValuesPref));
}

TEST_F(StoredValuesTest, NothingIsSavedBeforeTheFirstLoad)
{
    const std::string earlier = "{\"app_installed\":true,\"app_ver\":\"1.0\"}";
    UserDefaultsSetString(kAnalyticsValuesPref, earlier.c_str());
    SaveValues(stored);
    EXPECT_EQ(Pref(kAnalyticsValuesPref), earlier);

    LoadValues(stored);
    EXPECT_TRUE(stored.values.appInstalled);
    EXPECT_EQ(Std(stored.values.appVersion), "1.0");

    stored.hasDataFolder = true;
    stored.loaded = false;
    SaveValues(stored);
    EXPECT_FALSE(PathExists(ValuesFile().c_str()));
}

TEST_F(StoredValuesTest, AStoredUserIdOfZerosIsReplacedAndWrittenBack)
{
    const core::string persistent(m_Folder.Join("persistent").c_str());
    UserDefaultsSetString(kCloudUserIdPref, "00000000000000000000000000000000");
    core::string cached;
    const std::string made = Std(GetCloudUserId(cached, persistent, core::string("project-1")));
    ASSERT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos) << made;
    EXPECT_NE(made, "00000000000000000000000000000000");
    EXPECT_EQ(Pref(kCloudUserIdPref), made);
    EXPECT_EQ(Std(cached), made);

    // The cached text answers without looking again.
    UserDefaultsSetString(kCloudUserIdPref, "other");
    EXPECT_EQ(Std(GetCloudUserId(cached, persistent, core::string("project-1"))), made);

    // A stored identifier is taken as it is.
    core::string second;
    EXPECT_EQ(Std(GetCloudUserId(second, persistent, core::string("project-1"))), "other");

    // Zeros give way to the older installation's identifier, which is stored.
    UserDefaultsSetString(kCloudUserIdPref, "00000000000000000000000000000000");
    for (const char* part : {"", "/Kestu", "/Kestu/project-1", "/Kestu/project-1/Analytics"})
        TemporaryFolder::MakeFolder(Std(persistent) + part);
    TemporaryFolder::WriteFile(Std(persistent) + "/Kestu/project-1/Analytics/values", "{\"userid\":\"older-id\"}");
    core::string third;
    EXPECT_EQ(Std(GetCloudUserId(third, persistent, core::string("project-1"))), "older-id");
    EXPECT_EQ(Pref(kCloudUserIdPref), "older-id");
}
} // namespace
