/*
 * Pins constants and small helpers that other code may depend on by value: platform numbers,
 * language codes, tick conversion, word counts for bit sets, and the stored copy text.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/BitUtility.h"
#include "Runtime/Core/Utilities/PlatformIdentity.h"
#include "Runtime/Core/Utilities/SystemCopyBuffer.h"
#include "Runtime/Core/Utilities/Ticks.h"

namespace
{
TEST(PlatformIdentity, PlatformNumbersNamesAndLanguageCodes)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_STREQ(GetPlayerName(), "iPhonePlayer");
    for (int32_t platform = 0; platform < 10; ++platform)
        EXPECT_EQ(IsWatermarkPlatform(platform), platform >= 3 && platform <= 5) << platform;

    // Valid indices run from 0 to 39; one step outside at either end gives an empty string, not
    // null.
    EXPECT_STREQ(LanguageCode(0), "af");
    EXPECT_STREQ(LanguageCode(10), "en");
    EXPECT_STREQ(LanguageCode(39), "vi");
    EXPECT_STREQ(LanguageCode(40), "");
    EXPECT_STREQ(LanguageCode(-1), "");
}

TEST(Ticks, UnixSecondsCountFromTheFirstDayOfYearOne)
{
    // A tick is 100 ns, so one second adds 10,000,000, and the Unix epoch lies 62135596800 seconds
    // after tick 0.
    EXPECT_EQ(UnixSecondsToTicks(0), 621355968000000000);
    EXPECT_EQ(UnixSecondsToTicks(1), 621355968010000000);
    EXPECT_EQ(UnixSecondsToTicks(-62135596800), 0); // 0001-01-01
    int64_t ticks = 5;
    ZeroTicks(ticks);
    EXPECT_EQ(ticks, 0);
    static_assert(BitCountToWordCount(0) == 0 && BitCountToWordCount(1) == 1 && BitCountToWordCount(32) == 1 &&
                  BitCountToWordCount(33) == 2);
}

TEST(SystemCopyBuffer, KeepsACopyOfTheText)
{
    core::string text("copied text that is longer than the inline part");
    SetSystemCopyBuffer(text);
    // Changing the source afterwards shows that the buffer holds its own copy.
    text = "changed";
    EXPECT_STREQ(GetSystemCopyBuffer().c_str(), "copied text that is longer than the inline part");
    SetSystemCopyBuffer(core::string(""));
    EXPECT_TRUE(GetSystemCopyBuffer().empty());
}
}
