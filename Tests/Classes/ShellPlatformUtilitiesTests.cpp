/*
 * Checks small shell helpers that stand apart from each other: the order of fallback fonts by
 * language, font lookup by family, parsing of the provisioning profile, the start-up clock and the
 * device switches. Most feed a fixed input and compare the answer; the font lookup and the phone
 * check depend on the machine that runs them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/Kestu/BundleInformation.h"
#include "Classes/Kestu/DeviceGlue.h"
#include "Classes/Kestu/StartupClock.h"
#include "Classes/Kestu/SystemFonts.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIDevice.h"

namespace
{
// Joins the first names, each followed by a semicolon, and checks the end of the list on every
// call. The count must stay within kFallbackFontCount, because the entry after it is null.
std::string FirstFonts(const char* language, int count)
{
    // One slot more than there are fonts, for the null that ends the list.
    const char* fonts[kFallbackFontCount + 1];
    ArrangeFallbackFonts(language, fonts);
    EXPECT_EQ(fonts[kFallbackFontCount], nullptr);
    EXPECT_STREQ(fonts[kFallbackFontCount - 1], ".LastResort");
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(fonts[i]) + ";";
    return text;
}

TEST(SystemFonts, KoreanAndChineseFindTheirOwnFontsFirst)
{
    const std::string standard = "Hiragino Kaku Gothic ProN;Heiti TC;Heiti SC;Apple SD Gothic Neo;.Sukhumvit Set UI;";
    EXPECT_EQ(FirstFonts("ja", 5), standard);
    EXPECT_EQ(FirstFonts(nullptr, 5), standard);
    // A language moves its own fonts to the front and the rest keep their order: Korean lifts one
    // name from fourth place, Chinese lifts a pair together. Region and script suffixes do not
    // prevent the match, and a null language gives the standard order.
    EXPECT_EQ(FirstFonts("ko-KR", 5), "Apple SD Gothic Neo;Hiragino Kaku Gothic ProN;Heiti TC;Heiti SC;.Sukhumvit Set UI;");
    EXPECT_EQ(FirstFonts("zh-Hans", 5), "Heiti TC;Heiti SC;Hiragino Kaku Gothic ProN;Apple SD Gothic Neo;.Sukhumvit Set UI;");
    EXPECT_EQ(GetFallbackFontNames(), ShellFallbackFonts());
}

TEST(SystemFonts, AFamilyLookupFillsTheRecordOrLeavesItEmpty)
{
    // Needs the DejaVu Sans family, with its bold face, installed on the machine.
    const SystemFont bold = FindSystemFont("DejaVu Sans", true, 0);
    EXPECT_STREQ(bold.name.c_str(), "DejaVu Sans Bold");
    EXPECT_STREQ(bold.family.c_str(), "DejaVu Sans");
    EXPECT_STREQ(bold.style.c_str(), "Bold");
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    EXPECT_NE(std::string(bold.path.c_str()).find("DejaVuSans-Bold.ttf"), std::string::npos);

    // Bold can be asked for by the flag or by the trait, and both must lead to the same file.
    const SystemFont traitBold = FindSystemFont("DejaVu Sans", false, kSystemFontTraitBold);
    EXPECT_STREQ(traitBold.path.c_str(), bold.path.c_str());

    const SystemFont missing = FindSystemFont("Kestu No Such Family", true, 0);
    EXPECT_TRUE(missing.name.empty() && missing.family.empty() && missing.style.empty() && missing.path.empty());
    EXPECT_FALSE(missing.bold || missing.italic);
}

TEST(ProvisioningProfile, TheListBetweenTheMarkersIsParsed)
{
    // The list lies between bytes that are not text, and the trailer holds a second end marker, so
    // parsing has to stop at the first one. The trailer begins with a zero byte, hence its
    // explicit length of 17: 2 bytes, 7 letters and the 8 characters of the marker.
    const std::string envelope = std::string("\x30\x82signed\xff\xfe") +
                                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ProvisionsAllDevices</key><true/>"
                                 "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict></dict></plist>" +
                                 std::string("\x00\x01trailer</plist>", 17);
    std::unique_ptr<PropertyList> profile = ParseProvisioningProfile(envelope);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Root().ObjectForKey("ProvisionsAllDevices").BoolValue(), true);
    EXPECT_EQ(profile->Root().ObjectForKey("Entitlements").ObjectForKey("get-task-allow").BoolValue(), false);

    EXPECT_EQ(ParseProvisioningProfile("no list here"), nullptr);
    EXPECT_EQ(ParseProvisioningProfile("<plist version=\"1.0\"><dict>"), nullptr) << "no end marker";
    // Both markers are found here, but the key has no value and the dictionary is not closed, so
    // the parse itself fails.
    EXPECT_EQ(ParseProvisioningProfile("<plist><dict><key>a</key></plist>"), nullptr) << "no valid list";
    EXPECT_EQ(ReadEmbeddedProvisioningProfile(), nullptr) << "the test binary's folder holds no profile";
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);
}

TEST(StartupClock, SecondsCountFromTheRecordedLaunch)
{
    // The ticks are nanoseconds: a launch set back by 2000000000 of them reads as at least 2.0
    // seconds. The upper bound is loose so that a slow machine still passes.
    RecordLaunchTime(GetAbsoluteTimeTicks() - 2000000000ull);
    const double first = GetTimeSinceLaunch();
    EXPECT_GE(first, 2.0);
    EXPECT_LT(first, 60.0);
    EXPECT_GE(GetTimeSinceLaunch(), first);
}

TEST(DeviceGlue, IdleTimerPhoneModelAndOrientationNotifications)
{
    // The shell speaks of the timer as enabled and the application as disabled, so the two checks
    // expect opposite values.
    SetIdleTimerEnabled(false);
    EXPECT_FALSE(IsIdleTimerEnabled());
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());

    EXPECT_FALSE(IsPhoneModel()) << "this machine's model is no phone";

    UIDevice::currentDevice().beginGeneratingDeviceOrientationNotifications();
    EndDeviceOrientationNotifications();
    EXPECT_FALSE(UIDevice::currentDevice().isGeneratingDeviceOrientationNotifications());
    // Ending again when nothing is being generated must leave the state off.
    EndDeviceOrientationNotifications();
    EXPECT_FALSE(UIDevice::currentDevice().isGeneratingDeviceOrientationNotifications());
}
}
