/*
 * Checks System.Guid by calling its managed methods: accepted spellings must give the same fields
 * and print in one dashed lower-case form, near misses must raise, and equality must depend on the
 * value alone. The tests go through Parse, which wraps the text in a managed string and hands back
 * either a value or an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"

namespace
{
VurdelClass* GuidClass() { return CorlibClass("System", "Guid"); }

// A null text is passed on as a null reference, which keeps it distinct from an empty string: the
// two raise different exceptions.
CallResult Parse(const char* text)
{
    VurdelString* input = text != nullptr ? vurdel::NewString(text) : nullptr;
    return Call(MethodOf(GuidClass(), "Parse", 1), nullptr, {input});
}

TEST(VurdelGuid, EveryTextFormParsesToTheSameFieldsAndPrintsDashed)
{
    const char* forms[] = {
        "0f8fad5b-d9cb-469f-a165-70867728950e",   "0F8FAD5BD9CB469FA16570867728950E",     "{0f8fad5b-d9cb-469f-a165-70867728950e}",
        "(0F8FAD5B-D9CB-469F-A165-70867728950E)", "  0f8fad5b-d9cb-469f-a165-70867728950e\t",
    };
    for (const char* form : forms)
    {
        SCOPED_TRACE(form);
        const CallResult result = Parse(form);
        ASSERT_EQ(result.exception, nullptr) << result.ExceptionMessage();
        const vurdel::GuidValue guid = result.As<vurdel::GuidValue>();
        // The first three groups are stored as numbers and the rest as single bytes in text order.
        // The unsigned casts matter for a value such as 0xd9cb, which a signed 16-bit field would
        // report as negative.
        EXPECT_EQ(static_cast<uint32_t>(guid.a), 0x0f8fad5bu);
        EXPECT_EQ(static_cast<uint16_t>(guid.b), 0xd9cbu);
        EXPECT_EQ(static_cast<uint16_t>(guid.c), 0x469fu);
        const uint8_t tail[8] = {0xa1, 0x65, 0x70, 0x86, 0x77, 0x28, 0x95, 0x0e};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(guid.d[i], tail[i]) << i;
        vurdel::GuidValue copy = guid;
        EXPECT_EQ(Call(MethodOf(GuidClass(), "ToString", 0), &copy, {}).Text(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    }
}

TEST(VurdelGuid, AnythingElseIsAFormatError)
{
    // The rows stay close to valid forms. The fourth drops a dash but adds a digit, so its length
    // is still 36 and a length check alone would accept it. Braces must match and may not enclose
    // the undashed form, and neither spaces nor a sign may stand in for a dash or digit.
    const char* malformed[] = {
        "",
        "0f8fad5b-d9cb-469f-a165-70867728950",
        "0f8fad5b-d9cb-469f-a165-70867728950e0",
        "0f8fad5bd9cb-469f-a165-70867728950e0",
        "0f8fad5b-d9cb-469f-a165-70867728950g",
        "{0f8fad5b-d9cb-469f-a165-70867728950e)",
        "{0F8FAD5BD9CB469FA16570867728950E}",
        "0f8fad5b d9cb 469f a165 70867728950e",
        "+f8fad5b-d9cb-469f-a165-70867728950e",
    };
    for (const char* text : malformed)
    {
        const CallResult result = Parse(text);
        EXPECT_EQ(result.ExceptionClass(), "System.FormatException") << text;
    }
    EXPECT_EQ(Parse(nullptr).ExceptionClass(), "System.ArgumentNullException");
}

TEST(VurdelGuid, GuidsCompareByValue)
{
    vurdel::GuidValue a = Parse("0f8fad5b-d9cb-469f-a165-70867728950e").As<vurdel::GuidValue>();
    // The same value as the first in another spelling, while the next one differs only in its last
    // digit.
    vurdel::GuidValue b = Parse("0F8FAD5BD9CB469FA16570867728950E").As<vurdel::GuidValue>();
    vurdel::GuidValue c = Parse("0f8fad5b-d9cb-469f-a165-70867728950f").As<vurdel::GuidValue>();
    EXPECT_TRUE(Call(MethodOf(GuidClass(), "op_Equality", 2), nullptr, {&a, &b}).As<bool>());
    EXPECT_FALSE(Call(MethodOf(GuidClass(), "op_Equality", 2), nullptr, {&a, &c}).As<bool>());
    EXPECT_TRUE(Call(MethodOf(GuidClass(), "op_Inequality", 2), nullptr, {&a, &c}).As<bool>());
    EXPECT_EQ(Call(MethodOf(GuidClass(), "GetHashCode", 0), &a, {}).As<int32_t>(), Call(MethodOf(GuidClass(), "GetHashCode", 0), &b, {}).As<int32_t>());
    // Each Box call is given its own value, so equality has to come from comparing contents and
    // not object identity.
    VurdelObject* boxed = vurdel::Box(GuidClass(), &b);
    EXPECT_TRUE(vurdel::ObjectEquals(vurdel::Box(GuidClass(), &a), boxed));
    EXPECT_FALSE(vurdel::ObjectEquals(vurdel::Box(GuidClass(), &c), boxed));
}
}
