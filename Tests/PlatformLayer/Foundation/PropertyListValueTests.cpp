/*
 * Checks the in-memory property list values: numbers that remember their type code, dictionaries
 * that keep their order, and arrays. Reading a number as another type converts it, while equality
 * looks at kind and value.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Foundation/PropertyListValue.h"

namespace
{
using Kind = PropertyListValue::Kind;

TEST(PropertyListValue, NumbersKeepTheirTypeCodeAndAnswerEveryReading)
{
    // Each row gives one number and its three readings. Reals are cut toward zero, so 2.5 reads as
    // 2 and -0.75 as 0, yet -0.75 is still true. The long integer is 2^53 + 1, which a double
    // can't hold, so its real reading ends in 992 and not 993.
    const struct
    {
        PropertyListValue number;
        const char* code;
        int64_t integer;
        double real;
        bool boolean;
    } cases[] = {
        {PropertyListValue::NumberWithBool(true), "c", 1, 1.0, true},
        {PropertyListValue::NumberWithInt(-7), "i", -7, -7.0, true},
        {PropertyListValue::NumberWithInteger(INT64_C(9007199254740993)), "q", INT64_C(9007199254740993), 9007199254740992.0, true},
        {PropertyListValue::NumberWithFloat(2.5f), "f", 2, 2.5, true},
        {PropertyListValue::NumberWithDouble(-0.75), "d", 0, -0.75, true},
        {PropertyListValue::Number("s", 3), "s", 3, 3.0, true},
        {PropertyListValue::Number("Q", 0), "Q", 0, 0.0, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.number.kind(), Kind::Number);
        EXPECT_EQ(c.number.ObjCType(), c.code);
        EXPECT_EQ(c.number.IntegerValue(), c.integer) << c.code;
        EXPECT_EQ(c.number.DoubleValue(), c.real) << c.code;
        EXPECT_EQ(c.number.BoolValue(), c.boolean) << c.code;
    }
    // The type code plays no part in equality: "i" with 4 equals "d" with 4.0.
    EXPECT_EQ(PropertyListValue::NumberWithInt(4), PropertyListValue::NumberWithDouble(4.0));
}

TEST(PropertyListValue, DictionariesKeepInsertionOrderAndReplaceAnEqualKeyInPlace)
{
    PropertyListValue dictionary = PropertyListValue::Dictionary();
    dictionary.SetObjectForKey(PropertyListValue::String("one"), PropertyListValue::String("a"));
    dictionary.SetObjectForKey(PropertyListValue::Data({1, 2}), PropertyListValue::String("b"));
    // The key "a" is already there, so its value changes from a string to a date while the entry
    // stays at index 0 and the count at 2.
    dictionary.SetObjectForKey(PropertyListValue::Date(0.0), PropertyListValue::String("a"));
    ASSERT_EQ(dictionary.Entries().size(), 2u);
    EXPECT_EQ(dictionary.Entries()[0].first.StringValue(), "a");
    EXPECT_EQ(dictionary.Entries()[0].second.kind(), Kind::Date);
    const PropertyListValue* data = dictionary.ObjectForKey(PropertyListValue::String("b"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DataValue(), std::vector<uint8_t>({1, 2}));
    EXPECT_EQ(dictionary.ObjectForKey(PropertyListValue::String("c")), nullptr);

    PropertyListValue array = PropertyListValue::Array();
    array.AddObject(dictionary);
    array.AddObject(PropertyListValue::Other("NSNull"));
    EXPECT_EQ(array.Elements()[0], dictionary);
    EXPECT_EQ(array.Elements()[1].StringValue(), "NSNull");
    // Both give the same text, but their kinds differ, so they are not equal.
    EXPECT_FALSE(array.Elements()[1] == PropertyListValue::String("NSNull"));
}
}
