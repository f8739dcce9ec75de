/*
 * Checks the device facts that are worked out from the process environment, the data folder and
 * the kernel. Locale names are turned into language tags, first one at a time and then as the
 * ordered list built from four environment variables. Vendor identifiers are checked for their
 * form and for surviving in a file between calls. The environment and the current device are
 * shared by the whole process, so the tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PlatformLayer/UIKit/PreferredLanguages.h"
#include "PlatformLayer/UIKit/SystemFacts.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The codeset after the dot and the modifier after the at sign are dropped, and the underscore
// becomes a hyphen. Chinese with a region also gains a script: CN gives Hans, TW and HK give Hant,
// and a bare zh stays as it is. Names that stand for no language give an empty tag.
TEST(PreferredLanguages, LocaleNamesBecomeLanguageTags)
{
    struct Case
    {
        const char* locale;
        const char* tag;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt-BR"}, {"de", "de"},         {"nb_NO.ISO-8859-1@euro", "nb-NO"}, {"zh_CN.UTF-8", "zh-Hans-CN"},
        {"zh_TW@radical", "zh-Hant-TW"}, {"zh_HK", "zh-Hant-HK"}, {"zh", "zh"},          {"C", ""},
        {"POSIX", ""},            {"C.UTF-8", ""},      {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageTagFromLocaleName(c.locale), c.tag) << c.locale;
}

// Sets the locale environment for one test and puts it back afterwards.
class LocaleEnvironment
{
public:
    // A null argument unsets its variable, which differs from setting it to an empty string. The
    // argument order must match kNames, because both are walked with one index.
    LocaleEnvironment(const char* language, const char* all, const char* messages, const char* lang)
    {
        const char* values[4] = {language, all, messages, lang};
        for (int i = 0; i < 4; ++i)
        {
            const char* old = std::getenv(kNames[i]);
            m_Had[i] = old != nullptr;
            // The old value is copied into a string because the pointer from getenv may not
            // outlive the setenv or unsetenv below.
            m_Old[i] = old != nullptr ? old : "";
            if (values[i] != nullptr)
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 4; ++i)
        {
            if (m_Had[i])
                setenv(kNames[i], m_Old[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Tells a variable that was unset from one that was set but empty; m_Old holds an empty string
    // for both.
    bool m_Had[4];
    std::string m_Old[4];
};

TEST(PreferredLanguages, TheLanguageListComesFirstThenTheLocaleVariablesOnce)
{
    {
        // LANGUAGE gives fr-CA and en, LC_MESSAGES repeats fr-CA and adds nothing, and LANG adds
        // de-DE at the end.
        LocaleEnvironment environment("fr_CA:en", nullptr, "fr_CA.UTF-8", "de_DE.UTF-8");
        EXPECT_EQ(PreferredLanguages(), (std::vector<std::string>{"fr-CA", "en", "de-DE"}));
    }
    {
        LocaleEnvironment environment(nullptr, "C", nullptr, "C.UTF-8");
        EXPECT_TRUE(PreferredLanguages().empty());
    }
}

TEST(VendorIdentifier, RandomIdentifiersAreVersionFourUUIDs)
{
    const std::string first = MakeRandomUUIDString();
    const std::string second = MakeRandomUUIDString();
    EXPECT_TRUE(IsUUIDString(first)) << first;
    EXPECT_NE(first, second);
    // In the 8-4-4-4-12 layout, index 14 opens the third group and holds the version digit. Index
    // 19 opens the fourth group, whose top two bits are the variant, leaving 8, 9, A or B.
    EXPECT_EQ(first[14], '4');
    EXPECT_NE(std::string("89AB").find(first[19]), std::string::npos);
    // One digit short, then a wrong separator, then a character that is not hexadecimal.
    EXPECT_FALSE(IsUUIDString("0F0E0D0C-0B0A-4908-8706-05040302010"));
    EXPECT_FALSE(IsUUIDString("0F0E0D0C_0B0A-4908-8706-050403020100"));
    EXPECT_FALSE(IsUUIDString("0F0E0D0C-0B0A-4908-8706-05040302010G"));
}

TEST(VendorIdentifier, TheDataFolderKeepsTheSameIdentifier)
{
    TemporaryFolder folder;
    const std::string playerData = folder.Join("player/data");
    const std::string made = LoadOrCreateVendorIdentifier(playerData.c_str());
    EXPECT_TRUE(IsUUIDString(made));
    EXPECT_EQ(LoadOrCreateVendorIdentifier(playerData.c_str()), made) << "read back, not made anew";
    EXPECT_EQ(TemporaryFolder::ReadFile(playerData + "/VendorIdentifier"), made + "\n");

    // Content that does not parse as a UUID is replaced, and the replacement is written back so
    // that the next call returns it.
    TemporaryFolder::WriteFile(playerData + "/VendorIdentifier", "not an identifier\n");
    const std::string replaced = LoadOrCreateVendorIdentifier(playerData.c_str());
    EXPECT_TRUE(IsUUIDString(replaced));
    EXPECT_NE(replaced, made);
    EXPECT_EQ(LoadOrCreateVendorIdentifier(playerData.c_str()), replaced);

    EXPECT_NE(LoadOrCreateVendorIdentifier(nullptr), LoadOrCreateVendorIdentifier(nullptr)) << "no folder, no memory";
}

TEST(SystemFacts, TheKernelAnswersTheHardwareFacts)
{
    EXPECT_FALSE(HardwareMachine().empty());
    EXPECT_GE(ProcessorCount(), 1);
    EXPECT_GT(PhysicalMemoryBytes(), 0u);
    EXPECT_TRUE(UIDevice::currentDevice().systemName().has_value());
}

TEST(UIDevice, OrientationNotificationsStartAndEnd)
{
    UIDevice& device = UIDevice::currentDevice();
    device.beginGeneratingDeviceOrientationNotifications();
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications());
    device.endGeneratingDeviceOrientationNotifications();
    EXPECT_FALSE(device.isGeneratingDeviceOrientationNotifications());
}
}
