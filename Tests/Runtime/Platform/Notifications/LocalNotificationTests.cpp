#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Platform/Notifications/LocalNotifications.h"
#include "Runtime/Platform/Notifications/NotificationCalendars.h"

namespace
{
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

class LocalNotification : public ::testing::Test
{
protected:
    void SetUp() override { wrapper = CreateLocalNotificationWrapper(); }
    void TearDown() override { DestroyLocalNotificationWrapper(wrapper); }

    LocalNotificationWrapper* wrapper = nullptr;
};

TEST_F(LocalNotification, PropertiesGoStraightToThePlatformNotification)
{
    EXPECT_EQ(LocalNotificationGetFireDate(wrapper), 0.0);
    LocalNotificationSetFireDate(wrapper, 3600.25);
    EXPECT_EQ(wrapper->notification->fireDate(), 3600.25);
    EXPECT_EQ(LocalNotificationGetFireDate(wrapper), 3600.25);

    LocalNotificationSetRepeatInterval(wrapper, 1u << 4);
    EXPECT_EQ(LocalNotificationGetRepeatInterval(wrapper), 16u);

    const LocalNotificationText texts[] = {LocalNotificationText::AlertBody, LocalNotificationText::AlertAction,
                                           LocalNotificationText::AlertLaunchImage, LocalNotificationText::SoundName};
    for (LocalNotificationText property : texts)
    {
        EXPECT_EQ(LocalNotificationGetText(wrapper, property), nullptr);
        LocalNotificationSetText(wrapper, property, "ünïcode");
        EXPECT_EQ(Text(LocalNotificationGetText(wrapper, property)), "ünïcode");
        LocalNotificationSetText(wrapper, property, nullptr);
        EXPECT_EQ(LocalNotificationGetText(wrapper, property), nullptr);
    }
    LocalNotificationSetText(wrapper, LocalNotificationText::AlertBody, "Come back");
    EXPECT_EQ(wrapper->notification->alertBody(), "Come back");

    EXPECT_TRUE(LocalNotificationGetHasAction(wrapper));
    LocalNotificationSetHasAction(wrapper, false);
    EXPECT_FALSE(LocalNotificationGetHasAction(wrapper));
    EXPECT_EQ(Text(LocalNotificationGetDefaultSoundName()), "UILocalNotificationDefaultSoundName");
}

TEST_F(LocalNotification, ANegativeBadgeNumberIsStoredAsZero)
{
    const struct
    {
        int32_t given;
        int32_t stored;
    } cases[] = {{5, 5}, {-1, 0}, {INT32_MIN, 0}, {0, 0}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : cases)
    {
        LocalNotificationSetBadgeNumber(wrapper, c.given);
        EXPECT_EQ(LocalNotificationGetBadgeNumber(wrapper), c.stored) << c.given;
    }
}

TEST_F(LocalNotification, TimeZonesAreNamedFromTheDatabaseAndAnUnknownNameLeavesNone)
{
    EXPECT_EQ(LocalNotificationGetTimeZone(wrapper), nullptr);
    LocalNotificationSetTimeZone(wrapper, "Pacific/Auckland");
    EXPECT_EQ(Text(LocalNotificationGetTimeZone(wrapper)), "Pacific/Auckland");
    LocalNotificationSetTimeZone(wrapper, "Atlantis/Capital");
    EXPECT_EQ(LocalNotificationGetTimeZone(wrapper), nullptr);
    LocalNotificationSetTimeZone(wrapper, "Europe/Oslo");
    LocalNotificationSetTimeZone(wrapper, nullptr);
    EXPECT_EQ(LocalNotificationGetTimeZone(wrapper), nullptr);
}

TEST_F(LocalNotification, RepeatCalendarsFollowTheTableAndIgnoreWhatIsNotInIt)
{
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), 0);  // the current calendar: Gregorian
    for (uint32_t index = 0; index < kCalendarIdentifierCount; ++index)
    {
        LocalNotificationSetRepeatCalendar(wrapper, index);
        EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), static_cast<int32_t>(index));
    }
    LocalNotificationSetRepeatCalendar(wrapper, 3);
    LocalNotificationSetRepeatCalendar(wrapper, 11);
    LocalNotificationSetRepeatCalendar(wrapper, UINT32_MAX);
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), 3);
    EXPECT_EQ(wrapper->notification->repeatCalendar()->calendarIdentifier(), "hebrew");

    wrapper->notification->setRepeatCalendar(std::make_shared<const NSCalendar>("coptic"));
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(wrapper), 0);
}

TEST(NotificationCalendars, OlderSystemsHaveOnlyTheFirstSevenCalendars)
{
    EXPECT_EQ(BuildCalendarIdentifierByIndex("3.2").size(), 7u);
    EXPECT_EQ(BuildCalendarIndexByIdentifier("3.2").count("roc"), 0u);
    const std::map<uint32_t, std::string> current = BuildCalendarIdentifierByIndex("4.0");
    ASSERT_EQ(current.size(), 11u);
    EXPECT_EQ(current.at(7), "roc");
    EXPECT_EQ(current.at(10), "iso8601");
    EXPECT_EQ(BuildCalendarIndexByIdentifier("10.0").at("islamic-civil"), 5u);
}

TEST(LocalNotificationWithoutPlatformObject, EveryOperationIsANoOpWithANeutralResult)
{
    LocalNotificationWrapper empty;
    LocalNotificationSetFireDate(&empty, 5.0);
    LocalNotificationSetTimeZone(&empty, "UTC");
    LocalNotificationSetRepeatCalendar(&empty, 2);
    LocalNotificationSetText(&empty, LocalNotificationText::SoundName, "ding.caf");
    LocalNotificationSetHasAction(&empty, true);
    LocalNotificationSetBadgeNumber(&empty, 4);
    LocalNotificationSetUserInfo(&empty, nullptr);
    EXPECT_EQ(LocalNotificationGetFireDate(&empty), 0.0);
    EXPECT_EQ(LocalNotificationGetTimeZone(&empty), nullptr);
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(&empty), 0);
    EXPECT_EQ(LocalNotificationGetText(&empty, LocalNotificationText::SoundName), nullptr);
    EXPECT_FALSE(LocalNotificationGetHasAction(&empty));
    EXPECT_EQ(LocalNotificationGetBadgeNumber(&empty), 0);
    EXPECT_EQ(LocalNotificationGetRepeatInterval(nullptr), 0u);
}

TEST(ReceivedLocalNotifications, TheListKeepsCopiesInOrder)
{
    const size_t before = GetReceivedLocalNotifications().size();
    const StrongRef<UILocalNotification> received = MakeObject<UILocalNotification>();
    received->setAlertBody(std::string("first"));
    AppendReceivedLocalNotification(*received);
    received->setAlertBody(std::string("second"));
    AppendReceivedLocalNotification(*received);
    const dynamic_array<LocalNotificationWrapper*>& list = GetReceivedLocalNotifications();
    ASSERT_EQ(list.size(), before + 2);
    EXPECT_EQ(Text(LocalNotificationGetText(list[before], LocalNotificationText::AlertBody)), "first");
    EXPECT_EQ(Text(LocalNotificationGetText(list[before + 1], LocalNotificationText::AlertBody)), "second");
    EXPECT_NE(list[before]->notification.get(), received.get());
}
}
