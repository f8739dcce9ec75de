/*
 * Checks the script calls of local and remote notifications through their registered names,
 * against managed classes built here with one pointer field. A local notification gets its native
 * holder from InitWrapper, and the holder in turn owns the platform notification; setters and
 * getters pass through both, and Destroy frees the holder and clears the pointer. A remote
 * notification is instead given a record that the test fills by hand. Several tests cover the
 * levels at which something can be absent, and others count live allocations to pin down
 * ownership.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Platform/Notifications/LocalNotifications.h"
#include "Runtime/Platform/Notifications/NotificationCalendars.h"
#include "Runtime/Scripting/Bindings/Notifications/NotificationsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Tests/Runtime/Platform/Notifications/NotificationTestSupport.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
constexpr const char kLocal[] = "KestuEngine.iOS.LocalNotification::";
constexpr const char kRemote[] = "KestuEngine.iOS.RemoteNotification::";

std::string Name(const char* klass, const char* method) { return std::string(klass) + method; }

// Calls LocalNotification's or RemoteNotification's body registered under the method's name.
template <typename Result, typename... Args>
Result Local(const char* method, Args... arguments)
{
    // The temporary name lives until the end of this full expression, so its c_str pointer holds
    // for the whole call. Argument types are deduced from what the caller writes, hence spellings
    // such as int32_t{7} or ScriptingStringPtr{nullptr}: a bare nullptr would be deduced as
    // nullptr_t.
    return CallInternalCall<Result>(Name(kLocal, method).c_str(), arguments...);
}
template <typename Result, typename... Args>
Result Remote(const char* method, Args... arguments)
{
    return CallInternalCall<Result>(Name(kRemote, method).c_str(), arguments...);
}

// Null gets a visible text of its own, so a comparison with "" passes for an empty string and
// fails for a null one.
std::string Text(ScriptingStringPtr string) { return string != nullptr ? ScriptingStringToString(string).c_str() : "<null>"; }

struct NotificationClasses
{
    ScriptingClassPtr local = nullptr;
    ScriptingClassPtr remote = nullptr;
};

// The managed classes as scripts see them: a native pointer first.
const NotificationClasses& Classes()
{
    // Built on first use and kept for the whole process, so the image and its two classes are made
    // once however many tests ask for them.
    static const NotificationClasses classes = [] {
        const VurdelType* intPtr = vurdel_class_get_type(vurdel::Corlib().intPtr);
        VurdelImage* image = vurdel::CreateImage("KestuEngine.NotificationBindingTests.dll");
        NotificationClasses made;
        vurdel::ClassBuilder local(image, "KestuEngine.iOS", "LocalNotification");
        // An IntPtr field is as wide as a native pointer. It is the class's only field, so the
        // holder's address has its place at the front of the object's data, and a new object
        // starts with it null.
        made.local = local.Field("notificationWrapper", intPtr).Build();
        vurdel::ClassBuilder remote(image, "KestuEngine.iOS", "RemoteNotification");
        made.remote = remote.Field("notificationWrapper", intPtr).Build();
        return made;
    }();
    return classes;
}

class NotificationBindings : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The calls are looked up by name, so the
    // registry has to be filled before any test makes one.
    static void SetUpTestSuite()
    {
        BuildClassLibraryTable();
        RegisterInternalCallList();
    }

    // A managed LocalNotification made as its constructor makes it.
    ScriptingObjectPtr NewLocal()
    {
        // A new object has no holder until InitWrapper allocates one and stores its address. The
        // holder is a native allocation, so a test that makes a notification here ends with
        // Destroy.
        ScriptingObjectPtr notification = ScriptingObjectNew(Classes().local);
        Local<void>("InitWrapper", notification);
        return notification;
    }
    // Follows managed object, holder and platform notification in turn. The holder must exist, as
    // it is dereferenced unchecked: do not call this for an object without InitWrapper or after
    // Destroy. The result is borrowed from the holder, and is null if the platform class was
    // unavailable when the holder was made.
    static UILocalNotification* PlatformOf(ScriptingObjectPtr notification)
    {
        return static_cast<LocalNotificationWrapper*>(ScriptingObjectGetCachedPtr(notification))->notification.get();
    }
};

TEST_F(NotificationBindings, EveryCallIsRegisteredUnderItsName)
{
    // The pinned count makes adding or dropping a registered call a deliberate change here too.
    EXPECT_EQ(InternalCallTable<NotificationsInternalCalls>::count, 31u);
    for (const char* name : InternalCallTable<NotificationsInternalCalls>::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(NotificationBindings, PropertiesReachThePlatformNotification)
{
    ScriptingObjectPtr notification = NewLocal();
    UILocalNotification* platform = PlatformOf(notification);
    // The pointer is dereferenced from here on, so a missing platform notification has to end the
    // test.
    ASSERT_NE(platform, nullptr);

    // 2026-01-01 00:00:00 UTC, counted from 2001-01-01.
    Local<void>("SetFireDate", notification, 788918400.0);
    // The span covers 25 years with six leap days: 25 * 365 + 6 = 9131 days, times 86400 seconds
    // gives 788918400. The same number on both sides shows that the call applies no change of
    // epoch.
    EXPECT_EQ(platform->fireDate(), 788918400.0);
    EXPECT_EQ(Local<double>("GetFireDate", notification), 788918400.0);

    Local<void>("set_repeatInterval", notification, int32_t{1 << 4});
    // 1 << 4 is 16. The signed argument reaches the unsigned platform property unchanged, and the
    // getter brings it back the same way.
    EXPECT_EQ(platform->repeatInterval(), 16u);
    EXPECT_EQ(Local<int32_t>("get_repeatInterval", notification), 16);

    const struct
    {
        const char* getter;
        const char* setter;
    } texts[] = {{"get_alertBody", "set_alertBody"},
                 {"get_alertAction", "set_alertAction"},
                 {"get_alertLaunchImage", "set_alertLaunchImage"},
                 {"get_soundName", "set_soundName"}};
    // The four texts share one contract: null on a new notification, the given text after a set,
    // and null again after setting null. The umlaut makes sure that the conversion is not limited
    // to ASCII.
    for (const auto& text : texts)
    {
        EXPECT_EQ(Local<ScriptingStringPtr>(text.getter, notification), nullptr) << text.getter;
        Local<void>(text.setter, notification, ScriptingStringNew("Zurück"));
        EXPECT_EQ(Text(Local<ScriptingStringPtr>(text.getter, notification)), "Zurück") << text.getter;
        Local<void>(text.setter, notification, ScriptingStringPtr{nullptr});
        EXPECT_EQ(Local<ScriptingStringPtr>(text.getter, notification), nullptr) << text.getter;
    }
    Local<void>("set_alertBody", notification, ScriptingStringNew(""));
    EXPECT_EQ(platform->alertBody(), std::string());
    Local<void>("set_alertBody", notification, ScriptingStringNew("Come back"));
    EXPECT_EQ(platform->alertBody(), "Come back");

    // A new notification has its action switched on without any setter having run, so the test has
    // to switch it off to see an effect.
    EXPECT_TRUE(Local<bool>("get_hasAction", notification));
    Local<void>("set_hasAction", notification, false);
    EXPECT_FALSE(platform->hasAction());
    // This getter takes no notification: the default sound name belongs to the platform and not to
    // one object.
    EXPECT_EQ(Text(Local<ScriptingStringPtr>("get_defaultSoundName")), "UILocalNotificationDefaultSoundName");
    Local<void>("Destroy", notification);
}

TEST_F(NotificationBindings, ANegativeBadgeNumberIsStoredAsZero)
{
    ScriptingObjectPtr notification = NewLocal();
    // A nonzero number goes in first. If the negative one were ignored the badge would stay at 7,
    // so the later 0 shows that it was replaced.
    Local<void>("set_applicationIconBadgeNumber", notification, int32_t{7});
    EXPECT_EQ(Local<int32_t>("get_applicationIconBadgeNumber", notification), 7);
    Local<void>("set_applicationIconBadgeNumber", notification, int32_t{-3});
    EXPECT_EQ(PlatformOf(notification)->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(Local<int32_t>("get_applicationIconBadgeNumber", notification), 0);
    Local<void>("Destroy", notification);
}

TEST_F(NotificationBindings, ANullTimeZoneRemovesTheTimeZone)
{
    ScriptingObjectPtr notification = NewLocal();
    EXPECT_EQ(Local<ScriptingStringPtr>("get_timeZone", notification), nullptr);
    Local<void>("set_timeZone", notification, ScriptingStringNew("Pacific/Auckland"));
    EXPECT_EQ(Text(Local<ScriptingStringPtr>("get_timeZone", notification)), "Pacific/Auckland");
    Local<void>("set_timeZone", notification, ScriptingStringPtr{nullptr});
    // Checked on the platform side as well, so that null from the getter means the time zone is
    // really gone and not just unreadable.
    EXPECT_EQ(PlatformOf(notification)->timeZone(), nullptr);
    EXPECT_EQ(Local<ScriptingStringPtr>("get_timeZone", notification), nullptr);
    Local<void>("Destroy", notification);
}

TEST_F(NotificationBindings, ARepeatCalendarIndexBeyondTheTableChangesNothing)
{
    ScriptingObjectPtr notification = NewLocal();
    // Without a calendar of its own the notification reports the current (Gregorian) one.
    EXPECT_EQ(Local<int32_t>("get_repeatCalendar", notification), 0);
    // 6 differs from the default 0, so the loop below can tell an ignored index from one that
    // resets the calendar.
    Local<void>("set_repeatCalendar", notification, int32_t{6});
    EXPECT_EQ(Local<int32_t>("get_repeatCalendar", notification), 6);
    // The count itself is the first index past the table, -1 fails a check that looks only at the
    // upper end, and INT32_MAX is the far extreme.
    for (int32_t index : {static_cast<int32_t>(kCalendarIdentifierCount), -1, INT32_MAX})
    {
        Local<void>("set_repeatCalendar", notification, index);
        EXPECT_EQ(Local<int32_t>("get_repeatCalendar", notification), 6) << index;
    }
    // The last index of the table is still accepted. Together with the count in the loop this
    // fixes the limit from both sides.
    Local<void>("set_repeatCalendar", notification, static_cast<int32_t>(kCalendarIdentifierCount - 1));
    EXPECT_EQ(Local<int32_t>("get_repeatCalendar", notification), static_cast<int32_t>(kCalendarIdentifierCount - 1));
    Local<void>("Destroy", notification);
}

TEST_F(NotificationBindings, UserInfoNeedsStringKeysAndSkipsValuesThatDoNotConvert)
{
    ScriptingObjectPtr notification = NewLocal();
    ScriptingObjectPtr given = NewHashtable();
    HashtableAdd(given, "level", ScriptingStringNew("3"));
    // A null value has no converted form. It is left out without an exception, which is why one
    // entry and not two comes back below.
    HashtableAdd(given, "nothing", nullptr);
    Local<void>("set_userInfo", notification, given);
    ScriptingObjectPtr read = Local<ScriptingObjectPtr>("get_userInfo", notification);
    ASSERT_EQ(ClassNameOf(read), "Hashtable");
    EXPECT_EQ(CountOf(read), 1);
    // The cast holds because the value went in as a string and is expected to come back as one.
    EXPECT_EQ(Text(reinterpret_cast<ScriptingStringPtr>(HashtableGet(read, "level"))), "3");

    ScriptingObjectPtr intKey = NewHashtable();
    const int32_t one = 1;
    // HashtableAdd is used here with text keys, so the integer key is boxed by hand and passed to
    // the managed Add method directly.
    void* arguments[] = {ScriptingObjectBox(GetCommonScriptingClasses().int32, &one), ScriptingStringNew("x")};
    Invoke(intKey, "Add", 2, arguments);
    // Unlike a value that does not convert, a key of the wrong type rejects the whole table.
    const CaughtScriptingException caught = CatchScriptingException([&] { Local<void>("set_userInfo", notification, intKey); });
    EXPECT_TRUE(caught.Raised());
    EXPECT_EQ(caught.message, "Invalid key/value type.");
    // The earlier user information stays.
    EXPECT_EQ(CountOf(Local<ScriptingObjectPtr>("get_userInfo", notification)), 1);
    Local<void>("Destroy", notification);
}

TEST_F(NotificationBindings, DestroyTwiceFreesTheHolderOnce)
{
    // The checks compare with this starting count, so allocations already alive for other reasons
    // do not matter.
    const uint64_t before = GetLiveAllocationCount(kMemDefault);
    ScriptingObjectPtr notification = NewLocal();
    EXPECT_EQ(GetLiveAllocationCount(kMemDefault), before + 1);
    // A second InitWrapper replaces the holder instead of leaking it.
    Local<void>("InitWrapper", notification);
    EXPECT_EQ(GetLiveAllocationCount(kMemDefault), before + 1);
    Local<void>("Destroy", notification);
    // Clearing the pointer is what makes the second Destroy harmless: it finds no holder and has
    // nothing left to free.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(notification), nullptr);
    EXPECT_EQ(GetLiveAllocationCount(kMemDefault), before);
    Local<void>("Destroy", notification);
    EXPECT_EQ(GetLiveAllocationCount(kMemDefault), before);
}

// A holder without a platform notification (the platform lacks the class)
// and an object that never got a holder read alike.
TEST_F(NotificationBindings, WithoutThePlatformClassGettersAnswerNeutrallyAndSettersDoNothing)
{
    // The switch is not tied to one object, so it is thrown back as soon as the holder exists.
    // Left off, it would also empty the notifications made later.
    SetUILocalNotificationClassAvailable(false);
    ScriptingObjectPtr empty = NewLocal();
    SetUILocalNotificationClassAvailable(true);
    // PlatformOf reads through the holder, so the holder has to be there before its missing
    // platform notification can be checked.
    ASSERT_NE(ScriptingObjectGetCachedPtr(empty), nullptr);
    EXPECT_EQ(PlatformOf(empty), nullptr);
    // Never goes through InitWrapper, so its cached pointer stays null. PlatformOf must not be
    // used on it.
    ScriptingObjectPtr bare = ScriptingObjectNew(Classes().local);

    for (ScriptingObjectPtr notification : {empty, bare})
    {
        // The first pass reads the untouched state and the second reads again after all setters
        // ran, so a setter that stored anything would be noticed.
        for (int pass = 0; pass < 2; ++pass)
        {
            EXPECT_EQ(Local<double>("GetFireDate", notification), 0.0);
            EXPECT_EQ(Local<ScriptingStringPtr>("get_timeZone", notification), nullptr);
            EXPECT_EQ(Local<int32_t>("get_repeatInterval", notification), 0);
            EXPECT_EQ(Local<int32_t>("get_repeatCalendar", notification), 0);
            EXPECT_EQ(Local<ScriptingStringPtr>("get_alertBody", notification), nullptr);
            EXPECT_EQ(Local<ScriptingStringPtr>("get_alertAction", notification), nullptr);
            EXPECT_FALSE(Local<bool>("get_hasAction", notification));
            EXPECT_EQ(Local<ScriptingStringPtr>("get_alertLaunchImage", notification), nullptr);
            EXPECT_EQ(Local<int32_t>("get_applicationIconBadgeNumber", notification), 0);
            EXPECT_EQ(Local<ScriptingStringPtr>("get_soundName", notification), nullptr);
            EXPECT_EQ(Local<ScriptingObjectPtr>("get_userInfo", notification), nullptr);
            // The second pass reads what the setters left: nothing.
            Local<void>("SetFireDate", notification, 10.0);
            Local<void>("set_timeZone", notification, ScriptingStringNew("Pacific/Auckland"));
            Local<void>("set_repeatInterval", notification, int32_t{4});
            Local<void>("set_repeatCalendar", notification, int32_t{2});
            Local<void>("set_alertBody", notification, ScriptingStringNew("x"));
            Local<void>("set_alertAction", notification, ScriptingStringNew("x"));
            Local<void>("set_hasAction", notification, true);
            Local<void>("set_alertLaunchImage", notification, ScriptingStringNew("x"));
            Local<void>("set_applicationIconBadgeNumber", notification, int32_t{5});
            Local<void>("set_soundName", notification, ScriptingStringNew("x"));
            ScriptingObjectPtr info = NewHashtable();
            HashtableAdd(info, "k", ScriptingStringNew("v"));
            Local<void>("set_userInfo", notification, info);
        }
    }
    Local<void>("Destroy", empty);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(empty), nullptr);
    // Destroy accepts an object that never had a holder.
    Local<void>("Destroy", bare);
}

TEST_F(NotificationBindings, ARemoteNotificationReadsItsRecordAndDestroyFreesItOnce)
{
    ScriptingObjectPtr notification = ScriptingObjectNew(Classes().remote);
    // No record is attached yet; the getters answer null for that and do not raise.
    EXPECT_EQ(Remote<ScriptingStringPtr>("get_alertBody", notification), nullptr);
    EXPECT_EQ(Remote<ScriptingObjectPtr>("get_userInfo", notification), nullptr);

    // Taken before the record is allocated, so coming back to this count after Destroy shows that
    // the record was freed.
    const uint64_t before = GetLiveAllocationCount(kMemDefault);
    // The record is given to the managed object below and Destroy frees it, so the test must not
    // delete it as well.
    RemoteNotificationRecord* record = KESTU_NEW(RemoteNotificationRecord, kMemDefault)();
    record->alertBody = core::string("New level");
    // The flag is a number in the record and comes out of the getter as a bool.
    record->hasAction = 1;
    record->applicationIconBadgeNumber = 4;
    PropertyListValue info = PropertyListValue::Dictionary();
    // The value comes first and the key second: this stores 12 under "coins".
    info.SetObjectForKey(PropertyListValue::NumberWithInt(12), PropertyListValue::String("coins"));
    record->userInfo = info;
    ScriptingObjectSetCachedPtr(notification, record);

    EXPECT_EQ(Text(Remote<ScriptingStringPtr>("get_alertBody", notification)), "New level");
    EXPECT_TRUE(Remote<bool>("get_hasAction", notification));
    EXPECT_EQ(Remote<int32_t>("get_applicationIconBadgeNumber", notification), 4);
    // An empty text reads as an empty string, not null.
    EXPECT_EQ(Text(Remote<ScriptingStringPtr>("get_soundName", notification)), "");
    ScriptingObjectPtr read = Remote<ScriptingObjectPtr>("get_userInfo", notification);
    ASSERT_EQ(ClassNameOf(read), "Hashtable");
    // The number arrives in the managed table as a boxed 32-bit integer and is unboxed as such.
    EXPECT_EQ(UnboxAs<int32_t>(HashtableGet(read, "coins")), 12);

    Remote<void>("Destroy", notification);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(notification), nullptr);
    EXPECT_EQ(GetLiveAllocationCount(kMemDefault), before);
    // The pointer is already null, so this call must leave the allocation count where it is.
    Remote<void>("Destroy", notification);
    EXPECT_EQ(GetLiveAllocationCount(kMemDefault), before);
    // The record had this flag set. False shows that the getter went by the cleared pointer and
    // did not read the freed record.
    EXPECT_FALSE(Remote<bool>("get_hasAction", notification));
}
}
