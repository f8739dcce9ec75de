/*
 * Checks the property storage of a local notification; nothing is scheduled or shown. The first
 * test fixes what a new object reports before any setter runs. The second fills the properties,
 * copies the object and then changes the original, to show that the copy carries the values and no
 * longer follows their source.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/UIKit/UILocalNotification.h"

namespace
{
TEST(UILocalNotification, ANewNotificationHasNothingSetButItsAction)
{
    const StrongRef<UILocalNotification> notification = MakeObject<UILocalNotification>();
    EXPECT_FALSE(notification->fireDate().has_value());
    EXPECT_EQ(notification->timeZone(), nullptr);
    EXPECT_EQ(notification->repeatCalendar(), nullptr);
    EXPECT_FALSE(notification->alertBody().has_value());
    // The one flag that starts as true. The copy test sets it to false, because a copy that merely
    // kept the default would otherwise pass.
    EXPECT_TRUE(notification->hasAction());
    EXPECT_EQ(notification->applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(notification->userInfo().has_value());
}

TEST(UILocalNotification, ACopyHoldsEveryPropertyAndChangesApart)
{
    const StrongRef<UILocalNotification> original = MakeObject<UILocalNotification>();
    original->setFireDate(120.5);
    original->setTimeZone(NSTimeZone::TimeZoneWithName("Asia/Tokyo"));
    original->setRepeatInterval(16);
    original->setRepeatCalendar(NSCalendar::CalendarWithIdentifier(NSHebrewCalendar));
    original->setAlertBody(std::string("Time to play"));
    original->setAlertAction(std::string("Play"));
    original->setHasAction(false);
    original->setAlertLaunchImage(std::string("Launch.png"));
    original->setApplicationIconBadgeNumber(3);
    original->setSoundName(std::string(UILocalNotificationDefaultSoundName));
    PropertyListValue info = PropertyListValue::Dictionary();
    info.SetObjectForKey(PropertyListValue::NumberWithInt(1), PropertyListValue::String("level"));
    original->setUserInfo(info);

    const StrongRef<UILocalNotification> copied = original->copy();
    // Clearing the body after the copy was made shows that the two objects do not share it; the
    // copy must still say Time to play.
    original->setAlertBody(std::nullopt);
    EXPECT_EQ(copied->fireDate(), 120.5);
    EXPECT_EQ(copied->timeZone()->name(), "Asia/Tokyo");
    EXPECT_EQ(copied->repeatInterval(), 16u);
    EXPECT_EQ(copied->repeatCalendar()->calendarIdentifier(), NSHebrewCalendar);
    EXPECT_EQ(copied->alertBody(), "Time to play");
    EXPECT_EQ(copied->alertAction(), "Play");
    EXPECT_FALSE(copied->hasAction());
    EXPECT_EQ(copied->alertLaunchImage(), "Launch.png");
    EXPECT_EQ(copied->applicationIconBadgeNumber(), 3);
    // The text of the default sound constant is its own name, so the literal is compared here.
    EXPECT_EQ(copied->soundName(), "UILocalNotificationDefaultSoundName");
    // The dictionaries are compared with the equality of PropertyListValue, so the nested level
    // entry must match too.
    EXPECT_EQ(copied->userInfo(), info);
}
}
