/*
 * Checks composite string formatting: placeholders, alignment, standard and custom number formats,
 * enums, objects and the exceptions for bad input. Most number cases call the runtime's formatting
 * function directly with an object array. The other tests go through the managed String.Format
 * method, whose call result carries either the text or the exception. Small helpers box native
 * values into the objects that both paths take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"

namespace
{
// String.Format(string, params object[]) as a script calls it.
CallResult Format(const char* format, std::initializer_list<VurdelObject*> arguments)
{
    // String.Format has several overloads, and this lookup by name and count may find one taking a
    // single object. It is the fallback if the loop finds no better match.
    const VurdelMethod* method = MethodOf(vurdel::Corlib().string, "Format", 2);
    for (void* iterator = nullptr; const VurdelMethod* candidate = vurdel_class_get_methods(vurdel::Corlib().string, &iterator);)
    {
        // A rank above zero means the second parameter is an array, which singles out the params
        // overload.
        if (std::strcmp(candidate->name, "Format") == 0 && candidate->parameterCount == 2 && candidate->parameters[1].type->klass->rank > 0)
            method = candidate;
    }
    // A null format stays a null managed string, so the method itself has to raise for it.
    VurdelString* text = format != nullptr ? vurdel_string_new_wrapper(format) : nullptr;
    return Call(method, nullptr, {text, ObjectArray(arguments)});
}

// Shorthands that box a value with the corlib class matching its native type; the class decides
// which default format applies, as with 7 digits for a float and 15 for a double.
VurdelObject* Int(int32_t value) { return BoxOf(vurdel::Corlib().int32, value); }
VurdelObject* Float(float value) { return BoxOf(vurdel::Corlib().single, value); }
VurdelObject* Double(double value) { return BoxOf(vurdel::Corlib().doubleClass, value); }
VurdelObject* Text(const char* value) { return vurdel_string_new_wrapper(value); }

TEST(VurdelStringFormat, CompositeFormattingAndDefaultNumberFormats)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    struct Case
    {
        const char* format;
        std::vector<VurdelObject*> arguments;
        const char* expected;
    };
    // Some results need care. F1 of 1.05f is 1.1 although the stored float lies slightly below
    // 1.05, so it has to be rounded to its 7 significant digits first. Halves then go away from
    // zero: 2.25 gives 2.3 and 2.5 with F0 gives 3. A negative value that rounds to zero loses its
    // sign, so -0.04 gives 0.0. E2 writes three exponent digits where G3 writes two.
    const Case cases[] = {
        {"{0}", {Int(42)}, "42"},
        {"{0} and {1}", {Text("a"), Int(-3)}, "a and -3"},
        {"{1}{0}{1}", {Text("x"), Text("y")}, "yxy"},
        {"[{0,5}|{1,-4}]", {Int(7), Text("ab")}, "[    7|ab  ]"},
        {"{{{0}}}", {Int(1)}, "{1}"},
        {"{0}", {nullptr}, ""},
        {"{0} {1}", {BoxOf(corlib.boolean, uint8_t(1)), BoxOf(corlib.charClass, char16_t(u'x'))}, "True x"},
        // Default formats: float keeps 7 significant digits, double 15.
        {"{0}", {Float(0.1f)}, "0.1"},
        {"{0}", {Float(1.0f / 3.0f)}, "0.3333333"},
        {"{0}", {Float(1e10f)}, "1E+10"},
        {"{0}", {Double(1e-5)}, "1E-05"},
        {"{0}", {Double(0.0001)}, "0.0001"},
        {"{0}", {Double(1.0 / 3.0)}, "0.333333333333333"},
        {"{0}", {Double(-2.5)}, "-2.5"},
        {"{0}", {Float(std::numeric_limits<float>::quiet_NaN())}, "NaN"},
        {"{0}", {Double(-std::numeric_limits<double>::infinity())}, "-Infinity"},
        {"{0}", {BoxOf(corlib.int64, int64_t(-9223372036854775807LL - 1))}, "-9223372036854775808"},
        // Standard formats.
        {"{0:F2}", {Float(3.14159f)}, "3.14"},
        {"{0:F1}", {Float(1.05f)}, "1.1"},
        {"({0:F1}, {1:F1}, {2:F1})", {Float(1.0f), Float(-0.04f), Float(2.25f)}, "(1.0, 0.0, 2.3)"},
        {"{0:F0}", {Double(2.5)}, "3"},
        {"{0:D4}", {Int(42)}, "0042"},
        {"{0:X}", {Int(255)}, "FF"},
        {"{0:x8}", {Int(-1)}, "ffffffff"},
        {"{0:X2}", {BoxOf(corlib.byte, uint8_t(10))}, "0A"},
        {"{0:N2}", {Double(1234567.891)}, "1,234,567.89"},
        {"{0:P1}", {Double(0.125)}, "12.5 %"},
        {"{0:E2}", {Double(12345.678)}, "1.23E+004"},
        {"{0:G3}", {Double(12345.678)}, "1.23E+04"},
        {"{0:R}", {Double(0.1)}, "0.1"},
        // Custom formats.
        {"{0:0.00}", {Double(2.5)}, "2.50"},
        {"{0:0.##}", {Double(2.5)}, "2.5"},
        {"{0:#,##0}", {Int(1234567)}, "1,234,567"},
        {"{0:0%}", {Double(0.5)}, "50%"},
        {"{0:00.0}", {Double(-3.14)}, "-03.1"},
        {"{0:0;(0)}", {Int(-5)}, "(5)"},
    };
    for (const Case& test : cases)
    {
        // The array is as long as the argument list, so a placeholder index is checked against the
        // real count.
        VurdelArray* arguments = vurdel_array_new(corlib.object, test.arguments.size());
        for (size_t i = 0; i < test.arguments.size(); ++i)
            static_cast<VurdelObject**>(VurdelArrayElements(arguments))[i] = test.arguments[i];
        VurdelString* formatted = vurdel::FormatString(vurdel_string_new_wrapper(test.format), arguments);
        EXPECT_EQ(vurdel::ToUTF8(formatted), test.expected) << test.format;
    }
    // Through the managed method, as a script calls it.
    EXPECT_EQ(Format("{0}-{1}", {Int(1), Text("two")}).Text(), "1-two");
}

TEST(VurdelStringFormat, EnumsFormatByNameAndObjectsByToString)
{
    VurdelClass* bindingFlags = CorlibClass("System.Reflection", "BindingFlags");
    ASSERT_NE(bindingFlags, nullptr);
    EXPECT_EQ(Format("{0}", {BoxOf(bindingFlags, int32_t(16))}).Text(), "Public");
    // 16 | 4 is 20, which has no single name, so the flags are listed in ascending order of value:
    // Instance is 4 and Public is 16.
    EXPECT_EQ(Format("{0}", {BoxOf(bindingFlags, int32_t(16 | 4))}).Text(), "Instance, Public");
    EXPECT_EQ(Format("{0:D}", {BoxOf(bindingFlags, int32_t(20))}).Text(), "20");
    // Hexadecimal output of an enum is padded to the width of its underlying type: 20 is 14 in
    // hexadecimal, and four bytes make eight digits.
    EXPECT_EQ(Format("{0:X}", {BoxOf(bindingFlags, int32_t(20))}).Text(), "00000014");
    VurdelObject* plain = vurdel_object_new(vurdel::Corlib().object);
    // A plain object has no text of its own, so ToString gives its full class name.
    EXPECT_EQ(Format("<{0}>", {plain}).Text(), "<System.Object>");
    EXPECT_EQ(Format("{0}", {vurdel_type_get_object(vurdel_class_get_type(vurdel::Corlib().int32))}).Text(), "System.Int32");
}

TEST(VurdelStringFormat, BadFormatsRaiseFormatException)
{
    struct Case
    {
        const char* format;
        const char* exception;
        const char* message;
    };
    const Case cases[] = {
        {"{", "System.FormatException", "Input string was not in a correct format."},
        {"}", "System.FormatException", "Input string was not in a correct format."},
        {"{x}", "System.FormatException", "Input string was not in a correct format."},
        {"{0,}", "System.FormatException", "Input string was not in a correct format."},
        {"{1}", "System.FormatException", "Index (zero based) must be greater than or equal to zero and less than the size of the argument list."},
        {"{0:Q}", "System.FormatException", "Format specifier was invalid."},
        {nullptr, "System.ArgumentNullException", "Value cannot be null.\nParameter name: format"},
    };
    for (const Case& test : cases)
    {
        // Each format gets exactly one argument, so index 0 is valid and {1} is the first index
        // out of range.
        const CallResult result = Format(test.format, {Int(1)});
        EXPECT_EQ(result.ExceptionClass(), test.exception) << (test.format != nullptr ? test.format : "null");
        EXPECT_EQ(result.ExceptionMessage(), test.message) << (test.format != nullptr ? test.format : "null");
    }
}
}
