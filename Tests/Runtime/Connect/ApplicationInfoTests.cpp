/*
 * Covers how an application learns its identifier, version, install mode and store name from its
 * bundle and provisioning profile. The first test feeds profile texts straight to
 * InstallModeFromProfile. The fixture tests go through ApplicationInfo, which reaches a temporary
 * bundle folder and a static profile text by way of two installed shell functions. Several tests
 * change the source after the first question, to show that an ApplicationInfo keeps its first
 * answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/Foundation/PropertyList.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Platform/ShellGlue/ShellBundleGlue.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace KestuEngine::Connect;

namespace
{
std::string Plist(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries + "</dict>\n</plist>\n";
}

std::unique_ptr<PropertyList> Parse(const std::string& text) { return PropertyList::Parse(text.data(), text.size()); }

const char* const kDevices = "<key>ProvisionedDevices</key><array><string>00008030-001A</string></array>\n";

// The rows show which entry wins. A device list with get-task-allow true means development, and
// with it false or absent means ad hoc. ProvisionsAllDevices set to true gives enterprise although
// devices are listed as well. An empty list or a false flag counts as no entry and falls back to
// store, as does having no profile.
TEST(InstallMode, TheProfileDecidesHowTheBuildWasInstalled)
{
    struct Case
    {
        const char* what;
        std::string profile; // empty: no profile
        int32_t mode;
        const char* name;
    };
    const Case cases[] = {
        {"no profile", "", kInstallModeStore, "store"},
        {"development", Plist(std::string(kDevices) + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>\n"),
         kInstallModeDevelopment, "dev_release"},
        {"ad hoc", Plist(std::string(kDevices) + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>\n"),
         kInstallModeAdHoc, "adhoc"},
        {"ad hoc without entitlements", Plist(kDevices), kInstallModeAdHoc, "adhoc"},
        {"enterprise", Plist(std::string(kDevices) + "<key>ProvisionsAllDevices</key><true/>\n"), kInstallModeEnterprise, "enterprise"},
        {"empty device list", Plist("<key>ProvisionedDevices</key><array/>\n"), kInstallModeStore, "store"},
        {"all devices false", Plist("<key>ProvisionsAllDevices</key><false/>\n"), kInstallModeStore, "store"},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<PropertyList> profile = c.profile.empty() ? nullptr : Parse(c.profile);
        // A text that fails to parse would give a null profile, which reads as a store build.
        // Stopping here keeps a typing error in the table from passing as that result.
        ASSERT_TRUE(c.profile.empty() || profile != nullptr) << c.what;
        const int32_t mode = InstallModeFromProfile(profile.get());
        EXPECT_EQ(mode, c.mode) << c.what;
        EXPECT_STREQ(InstallModeName(mode), c.name) << c.what;
    }
    EXPECT_STREQ(InstallModeName(kInstallModeEditor), "editor");
    // A number without a mode yields an empty string and not a null pointer, since EXPECT_STREQ
    // tells the two apart.
    for (int32_t other : {0, 6, -1})
        EXPECT_STREQ(InstallModeName(other), "") << other;
}

// A bundle folder whose Info.plist and profile each test writes, installed
// as the shell's.
class ApplicationInfoTest : public ::testing::Test
{
protected:
    // The shell functions are plain function pointers without an object, so the current test's
    // bundle and profile are reached through statics.
    static inline NSBundle* s_Bundle = nullptr;
    static inline std::string s_Profile;
    static NSBundle& Bundle() { return *s_Bundle; }
    // Parses the text anew on each call, so a test that changes s_Profile can tell whether the
    // profile was asked for again.
    static std::unique_ptr<PropertyList> Profile() { return s_Profile.empty() ? nullptr : Parse(s_Profile); }

    ApplicationInfoTest()
    {
        s_Bundle = &bundle;
        // The static outlives each test, so a profile left by the one before must be cleared.
        s_Profile.clear();
        SetShellBundleFunctions({&Bundle, &Profile});
    }
    // The body runs before the members are destroyed, so the shell functions are gone before the
    // bundle they return.
    ~ApplicationInfoTest() override { SetShellBundleFunctions({nullptr, nullptr}); }

    void WriteInfo(const std::string& entries) { TemporaryFolder::WriteFile(folder.Join("Info.plist"), Plist(entries)); }

    TemporaryFolder folder;
    // Declared after the folder because its initializer uses the folder's path; members are built
    // in the order of their declaration.
    NSBundle bundle{folder.Path()};
};

TEST_F(ApplicationInfoTest, AStoreBuildReportsTheStoreAndTheShortVersion)
{
    WriteInfo("<key>CFBundleIdentifier</key><string>com.example.game</string>\n"
              "<key>CFBundleShortVersionString</key><string>1.4</string>\n"
              "<key>CFBundleVersion</key><string>140</string>\n");
    ApplicationInfo info;
    EXPECT_EQ(info.GetBundleIdentifier(), "com.example.game");
    EXPECT_EQ(info.GetApplicationVersion(), "1.4");
    EXPECT_EQ(info.GetInstallMode(), kInstallModeStore);
    EXPECT_EQ(info.GetStoreName(), "Apple Store");

    // Kept once asked.
    bundle.releaseInfoDictionary();
    WriteInfo("<key>CFBundleIdentifier</key><string>other</string>\n");
    EXPECT_EQ(info.GetBundleIdentifier(), "com.example.game");
    EXPECT_EQ(info.GetApplicationVersion(), "1.4");
}

TEST_F(ApplicationInfoTest, WithoutAShortVersionTheBundleVersionIsReported)
{
    WriteInfo("<key>CFBundleVersion</key><string>140</string>\n");
    ApplicationInfo info;
    EXPECT_EQ(info.GetApplicationVersion(), "140");
    EXPECT_EQ(info.GetBundleIdentifier(), "");
}

TEST_F(ApplicationInfoTest, ADevelopmentBuildHasNoStoreAndTheProfileIsReadOnce)
{
    s_Profile = Plist(std::string(kDevices) + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>\n");
    ApplicationInfo info;
    // The store name is asked for first, so it has to work out the install mode by itself. If the
    // mode were read again after the profile is cleared, the missing profile would give a store
    // build.
    EXPECT_EQ(info.GetStoreName(), "");
    EXPECT_EQ(info.GetInstallMode(), kInstallModeDevelopment);
    EXPECT_STREQ(InstallModeName(info.GetInstallMode()), "dev_release");
    s_Profile.clear();
    EXPECT_EQ(info.GetStoreName(), "") << "the mode was settled by the first read";
    EXPECT_EQ(info.GetInstallMode(), kInstallModeDevelopment);
}

TEST_F(ApplicationInfoTest, WithoutTheShellThereIsNoBundleAndAStoreBuild)
{
    // Undoes what the fixture's constructor installed. Without a bundle the texts are empty, and
    // without a profile the mode is store.
    SetShellBundleFunctions({nullptr, nullptr});
    ApplicationInfo info;
    EXPECT_EQ(info.GetBundleIdentifier(), "");
    EXPECT_EQ(info.GetApplicationVersion(), "");
    EXPECT_EQ(info.GetInstallMode(), kInstallModeStore);
    EXPECT_EQ(info.GetStoreName(), "Apple Store");
}
} // namespace
