#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Notifications.h"
#include "Tests/Scripts/Engine/Periphery/PeripheryStandIns.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/ScopedTimeZone.h"

using namespace KestuEngine;

namespace NotificationTests
{
namespace
{
// One tick is 100 nanoseconds, so each second from this date adds or takes 10,000,000 ticks.
constexpr int64_t kReference = 631139040000000000;  // 2001-01-01 00:00:00

class NotificationScripts : public PeripheryTest
{
protected:
    // Allocating does not run the constructor, so it is called here by hand. Keep comes first, so
    // the object is already rooted when the constructor runs.
    LocalNotification_t* NewNotification()
    {
        auto* made = Keep(static_cast<LocalNotification_t*>(vurdel::NewObject(vurdel::ClassOf<LocalNotification_t>())));
        LocalNotification_ctor(made);
        return made;
    }
};

TEST_F(NotificationScripts, TheConstructorMakesTheNativeNotificationAndTheFinaliserDestroysIt)
{
    LocalNotification_t* notification = NewNotification();
    EXPECT_EQ(Heard(), std::vector<std::string>{"InitWrapper"});
    LocalNotification_Finalize(notification);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"InitWrapper", "Destroy"}));
}

TEST_F(NotificationScripts, FireDatesReadAsTicksAfterTheReferenceDateOfUnspecifiedKind)
{
    // The fourth row is 1.9 ticks and must give 1, not 2. The fifth is its mirror below the
    // reference date, where rounding down would give -2 instead of -1.
    const struct
    {
        double seconds;
        int64_t ticks;
    } cases[] = {
        {0.0, kReference},
        {1.5, kReference + 15000000},
        {86400.0, kReference + 864000000000},
        // Truncated toward zero, as a cast to long is.
        {0.00000019, kReference + 1},
        {-0.00000019, kReference - 1},
    };
    LocalNotification_t* notification = NewNotification();
    for (const auto& c : cases)
    {
        Answers().fireDate = c.seconds;
        const vurdel::DateTimeValue date = LocalNotification_get_fireDate(notification);
        EXPECT_EQ(vurdel::DateTimeTicks(date), c.ticks) << c.seconds;
        EXPECT_EQ(vurdel::DateTimeKind(date), 0) << c.seconds;
    }
}

TEST_F(NotificationScripts, AUniversalDateStoresItsOffsetAndOtherKindsAreTakenAsLocalTime)
{
    // Two hours east of universal time, all year.
    ScopedTimeZone zone("XYZ-2");
    const struct
    {
        int64_t ticks;
        int32_t kind;
        const char* stored;
    } cases[] = {
        {kReference + 15000000, 1, "SetFireDate 1.5"},
        {kReference, 1, "SetFireDate 0"},
        {kReference + 36000000000, 1, "SetFireDate 3600"},
        // 02:00 local is midnight universal time.
        {kReference + 72000000000, 2, "SetFireDate 0"},
        {kReference + 72000000000, 0, "SetFireDate 0"},
        {kReference + 72015000000, 0, "SetFireDate 1.5"},
    };
    LocalNotification_t* notification = NewNotification();
    for (const auto& c : cases)
    {
        // Clearing per row leaves exactly one line to compare. Kind 1 is universal, 2 local and 0
        // unspecified; 72,000,000,000 ticks are the zone's two hours, which only kinds 2 and 0
        // lose on the way.
        Heard().clear();
        LocalNotification_set_fireDate(notification, vurdel::MakeDateTime(c.ticks, c.kind));
        EXPECT_EQ(Heard(), std::vector<std::string>{c.stored}) << c.ticks << " kind " << c.kind;
    }
}

TEST_F(NotificationScripts, TheCalendarEnumerationsPassTheirValuesThrough)
{
    VurdelClass* unit = EngineClass("KestuEngine.iOS", "CalendarUnit");
    VurdelClass* calendar = EngineClass("KestuEngine.iOS", "CalendarIdentifier");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(calendar, nullptr);
    // int32 values, passed to the platform as they are.
    EXPECT_TRUE(vurdel_class_is_enum(unit));
    EXPECT_EQ(unit->elementClass, vurdel::Corlib().int32);
    EXPECT_EQ(calendar->elementClass, vurdel::Corlib().int32);
}
}
}
