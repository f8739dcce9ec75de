/*
 * Checks the conversion between property-list values and managed objects in both directions, and
 * the user information of local and remote notifications that is read through it. The tests build
 * a value or a Hashtable, convert it, then look at the class and content of the result, in places
 * by converting it back. The scripting class table is built once before the first test, and the
 * class lookups in the tests depend on it.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Platform/Notifications/LocalNotifications.h"
#include "Runtime/Platform/Notifications/UserInfoConversion.h"
#include "Tests/Runtime/Platform/Notifications/NotificationTestSupport.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
using Value = PropertyListValue;

class UserInfoConversion : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BuildClassLibraryTable(); }
};

Value Key(const char* text) { return Value::String(text); }

// Ten entries that are expected to survive a round trip unchanged, two of them containers, so that
// the conversion has to go down a level.
Value EveryKind()
{
    Value nested = Value::Dictionary();
    nested.SetObjectForKey(Value::String("deep"), Key("inner"));
    Value array = Value::Array();
    array.AddObject(Value::NumberWithInt(1));
    array.AddObject(Value::String("two"));
    Value info = Value::Dictionary();
    // The é is two bytes in UTF-8 but one UTF-16 unit in a managed string, so a bytewise copy
    // would show up.
    info.SetObjectForKey(Value::String("héllo"), Key("text"));
    info.SetObjectForKey(Value::NumberWithInt(-12), Key("int"));
    // 2^40 doesn't fit in 32 bits; a conversion that narrowed it would lose the value.
    info.SetObjectForKey(Value::NumberWithInteger(INT64_C(1) << 40), Key("long"));
    // 1.5 here and 2.25 below are exact in binary, so the round trip can be compared with plain
    // equality.
    info.SetObjectForKey(Value::NumberWithFloat(1.5f), Key("float"));
    info.SetObjectForKey(Value::NumberWithDouble(2.25), Key("double"));
    info.SetObjectForKey(Value::NumberWithBool(true), Key("bool"));
    // One day and half a second after the reference date. The half second is 5,000,000 ticks, so a
    // conversion to whole seconds would fail.
    info.SetObjectForKey(Value::Date(86400.5), Key("date"));
    info.SetObjectForKey(Value::Data({0, 7, 255}), Key("data"));
    info.SetObjectForKey(nested, Key("nested"));
    info.SetObjectForKey(array, Key("list"));
    return info;
}

TEST_F(UserInfoConversion, UserInformationRoundTripsWithItsKinds)
{
    const Value info = EveryKind();
    ScriptingObjectPtr table = DictionaryToScriptHashtable(&info);
    ASSERT_EQ(ClassNameOf(table), "Hashtable");
    // Goes with the number of entries in EveryKind; an entry that is dropped in silence shows
    // here.
    EXPECT_EQ(CountOf(table), 10);
    // Both data and list arrive as an ArrayList. On the way back it is the elements that tell them
    // apart, bytes giving data again.
    const struct
    {
        const char* key;
        const char* className;
    } kinds[] = {{"text", "String"}, {"int", "Int32"},    {"long", "Int64"},       {"float", "Single"},    {"double", "Double"},
                 {"bool", "Boolean"}, {"date", "DateTime"}, {"data", "ArrayList"}, {"nested", "Hashtable"}, {"list", "ArrayList"}};
    for (const auto& kind : kinds)
        EXPECT_EQ(ClassNameOf(HashtableGet(table, kind.key)), kind.className) << kind.key;
    EXPECT_EQ(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(HashtableGet(table, "text"))), "héllo");
    EXPECT_EQ(UnboxAs<int64_t>(HashtableGet(table, "long")), INT64_C(1) << 40);

    // Compares the whole value, and with it the contents of the nested dictionary and the list,
    // which the class names above don't look into.
    EXPECT_EQ(ScriptDictionaryToNSDictionary(table), info);
}

// The first argument of Number is an Objective-C type code. Five numbers go in and one comes out;
// the other four are left out without an exception, unlike the content that raises further below.
TEST_F(UserInfoConversion, NumbersWithoutAManagedKindAreDroppedAndACharArrivesAsABoolean)
{
    Value info = Value::Dictionary();
    info.SetObjectForKey(Value::Number("s", 3), Key("short"));
    info.SetObjectForKey(Value::Number("I", 4), Key("unsigned"));
    info.SetObjectForKey(Value::Number("Q", 5), Key("unsigned long"));
    // Begins with the code of an int but has two characters, so a check of the first character
    // alone would let it through.
    info.SetObjectForKey(Value::Number("ii", 6), Key("long code"));
    // Objective-C's BOOL is a signed char on some Apple platforms and then has this same code, so
    // a char can't be told from a flag.
    info.SetObjectForKey(Value::Number("c", 1), Key("char"));
    ScriptingObjectPtr table = DictionaryToScriptHashtable(&info);
    EXPECT_EQ(CountOf(table), 1);
    ScriptingObjectPtr flag = HashtableGet(table, "char");
    ASSERT_EQ(ClassNameOf(flag), "Boolean");
    EXPECT_TRUE(UnboxAs<bool>(flag));
}

TEST_F(UserInfoConversion, AListOfBytesArrivesAsDataAndAnEmptyOneAsAnEmptyArray)
{
    ScriptingClassPtr byteClass = GetCommonScriptingClasses().byteClass;
    VurdelList* bytes = vurdel::NewList(byteClass);
    // ListAdd takes the address of the element, for a byte as well as for an object reference.
    for (uint8_t byte : {uint8_t(3), uint8_t(1), uint8_t(4)})
        vurdel::ListAdd(bytes, &byte);
    VurdelList* empty = vurdel::NewList(byteClass);
    ScriptingObjectPtr table = NewHashtable();
    HashtableAdd(table, "bytes", bytes);
    HashtableAdd(table, "empty", empty);

    const Value info = ScriptDictionaryToNSDictionary(table);
    const Value* data = info.ObjectForKey(Key("bytes"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind(), Value::Kind::Data);
    EXPECT_EQ(data->DataValue(), std::vector<uint8_t>({3, 1, 4}));
    // With no element to judge by, the result is an array, even though the list was made for
    // bytes.
    const Value* none = info.ObjectForKey(Key("empty"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(*none, Value::Array());

    // Back from the platform, data is a list of bytes.
    ScriptingObjectPtr back = NSObjectToScriptObject(*data);
    ASSERT_EQ(ClassNameOf(back), "ArrayList");
    int32_t index = 2;
    // A value-type argument is passed as the address of its value, while strings and other objects
    // are passed as they are. Index 2 is the third byte, 4.
    void* arguments[] = {&index};
    ScriptingObjectPtr third = Invoke(back, "get_Item", 1, arguments);
    ASSERT_EQ(ClassNameOf(third), "Byte");
    EXPECT_EQ(UnboxAs<uint8_t>(third), 4);
}

TEST_F(UserInfoConversion, TheReferenceDateIsItsTicksAndBack)
{
    ScriptingObjectPtr date = NSObjectToScriptObject(Value::Date(0.0));
    ASSERT_EQ(ClassNameOf(date), "DateTime");
    // Ticks are 100 nanoseconds long and count from the start of the year 1; this many reach 1
    // January 2001, the zero of property-list dates.
    EXPECT_EQ(UnboxAs<int64_t>(date), INT64_C(631139040000000000));
    const std::optional<Value> back = ScriptObjectToNSObject(date);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kind(), Value::Kind::Date);
    EXPECT_EQ(back->TimeIntervalSinceReferenceDate(), 0.0);
    // Ticks are cut toward zero.
    EXPECT_EQ(UnboxAs<int64_t>(NSObjectToScriptObject(Value::Date(-0.00000019))), INT64_C(631139040000000000) - 1);
}

// Two conversions fail on the way to the script and three on the way back, with the same message.
// A bad key counts as much as a bad value: each side has a case with a number as key.
TEST_F(UserInfoConversion, ContentWithoutACounterpartRaisesInvalidKeyValueType)
{
    Value otherClass = Value::Dictionary();
    otherClass.SetObjectForKey(Value::Other("NSNull"), Key("null"));
    Value numberKey = Value::Dictionary();
    numberKey.SetObjectForKey(Value::String("x"), Value::NumberWithInt(1));
    ScriptingObjectPtr charValue = NewHashtable();
    const char16_t letter = u'k';
    HashtableAdd(charValue, "char", ScriptingObjectBox(GetCommonScriptingClasses().charClass, &letter));
    ScriptingObjectPtr intKey = NewHashtable();
    const int32_t one = 1;
    // Add takes its key as an object, so the int has to be boxed here, unlike the index given to
    // get_Item above.
    void* arguments[] = {ScriptingObjectBox(GetCommonScriptingClasses().int32, &one), ScriptingStringNew("x")};
    Invoke(intKey, "Add", 2, arguments);
    // A list of objects that starts with a byte and goes on with a string. Judging it by its first
    // element alone would take it for data.
    VurdelList* mixed = vurdel::NewList(vurdel::Corlib().object);
    const uint8_t byte = 1;
    VurdelObject* elements[] = {ScriptingObjectBox(GetCommonScriptingClasses().byteClass, &byte), ScriptingStringNew("not a byte")};
    for (VurdelObject* element : elements)
        vurdel::ListAdd(mixed, &element);
    ScriptingObjectPtr mixedList = NewHashtable();
    HashtableAdd(mixedList, "mixed", mixed);

    // Kept as callables so that each conversion runs inside CatchScriptingException and one that
    // raises doesn't end the test before the others are tried.
    const std::function<void()> conversions[] = {
        [&] { DictionaryToScriptHashtable(&otherClass); },
        [&] { DictionaryToScriptHashtable(&numberKey); },
        [&] { ScriptDictionaryToNSDictionary(charValue); },
        [&] { ScriptDictionaryToNSDictionary(intKey); },
        [&] { ScriptDictionaryToNSDictionary(mixedList); },
    };
    for (size_t i = 0; i < std::size(conversions); ++i)
    {
        const CaughtScriptingException caught = CatchScriptingException(conversions[i]);
        EXPECT_EQ(caught.message, "Invalid key/value type.") << "conversion " << i;
    }
}

TEST_F(UserInfoConversion, ANotificationWithoutUserInformationReadsAnEmptyHashtable)
{
    LocalNotificationWrapper* wrapper = CreateLocalNotificationWrapper();
    // A wrapper that was given nothing still yields a table, so a script can read it without
    // testing for null.
    ScriptingObjectPtr table = LocalNotificationGetUserInfo(wrapper);
    ASSERT_EQ(ClassNameOf(table), "Hashtable");
    EXPECT_EQ(CountOf(table), 0);

    ScriptingObjectPtr given = NewHashtable();
    HashtableAdd(given, "level", ScriptingStringNew("3"));
    LocalNotificationSetUserInfo(wrapper, given);
    ScriptingObjectPtr read = LocalNotificationGetUserInfo(wrapper);
    // The table read is another object than the one set, so its content and not its identity is
    // what a caller may rely on.
    EXPECT_NE(read, given);
    EXPECT_EQ(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(HashtableGet(read, "level"))), "3");
    // Setting null takes the earlier entries away; the next read is empty again, not the table
    // with "level".
    LocalNotificationSetUserInfo(wrapper, nullptr);
    EXPECT_EQ(CountOf(LocalNotificationGetUserInfo(wrapper)), 0);
    DestroyLocalNotificationWrapper(wrapper);

    RemoteNotificationRecord remote;
    EXPECT_EQ(CountOf(RemoteNotificationGetUserInfo(&remote)), 0);
}
}
