/*
 * Turns GUID text into a GuidValue and back, and compares and hashes such values. The string
 * constructor and Parse both go through ParseGuid, which raises on null or malformed text. Under
 * it, ParseText trims the text, picks a form by length, has ReadDigits turn it into 32 numbers of
 * 0 to 15 and packs these into the fields. Digits are read and printed highest first, so parsing
 * what GuidToString wrote gives an equal value.
 */
#include <cstddef>
#include <cstdio>
#include <string>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Guid: parsed from its text forms, compared, hashed and printed in
// the dashed form.
namespace vurdel
{
namespace
{
constexpr const char kNotAGuid[] = "The text is not a GUID: 32 hexadecimal digits, alone or as xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, optionally in braces or parentheses.";

// Gives 0 to 15 for a hexadecimal digit of either case, so u'c' is 2 + 10 = 12, and -1 for other
// characters, which makes ReadDigits fail.
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed;
// U+00A0 is the no-break space.
bool IsGuidWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u00A0'; }

// The 32 digits of a form without separators, or with dashes after digits
// 8, 12, 16 and 20; false for any other text.
bool ReadDigits(const std::u16string& text, bool dashed, uint8_t (&digits)[32])
{
    const size_t expected = dashed ? 36 : 32;
    if (text.size() != expected)
        return false;
    size_t digit = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // These are positions in the text, not digit counts: the dash after digit 12 stands at 13
        // because one dash came before it.
        if (dashed && (i == 8 || i == 13 || i == 18 || i == 23))
        {
            if (text[i] != u'-')
                return false;
            continue;
        }
        const int value = HexValue(text[i]);
        if (value < 0)
            return false;
        // The length check less the four dashes leaves 36 - 4 = 32 digits, so the array is filled
        // exactly and never overrun.
        digits[digit++] = static_cast<uint8_t>(value);
    }
    return true;
}

bool ParseText(std::u16string text, GuidValue& guid)
{
    // Text of nothing but white space ends with begin equal to end and becomes empty, which
    // matches no form below.
    size_t begin = 0, end = text.size();
    while (begin < end && IsGuidWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsGuidWhiteSpace(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    uint8_t digits[32];
    bool read = false;
    if (text.size() == 32)
        read = ReadDigits(text, false, digits);
    else if (text.size() == 36)
        read = ReadDigits(text, true, digits);
    else if (text.size() == 38 && ((text.front() == u'{' && text.back() == u'}') || (text.front() == u'(' && text.back() == u')')))
        read = ReadDigits(text.substr(1, 36), true, digits);
    // The caller's guid is written only past this point, so refused text leaves it untouched.
    if (!read)
        return false;
    // Joins digits at four bits apiece, first digit highest: 1, 2, a, b gives 0x12ab. Eight digits
    // fill the 32 bits, so count must not exceed 8.
    auto number = [&](size_t first, size_t count) {
        uint32_t value = 0;
        for (size_t i = first; i < first + count; ++i)
            value = value << 4 | digits[i];
        return value;
    };
    guid.a = static_cast<int32_t>(number(0, 8));
    guid.b = static_cast<int16_t>(number(8, 4));
    guid.c = static_cast<int16_t>(number(12, 4));
    // Byte i comes from digits 16 + 2i and the one after; byte 7 takes digits 30 and 31.
    for (size_t i = 0; i < 8; ++i)
        guid.d[i] = static_cast<uint8_t>(number(16 + 2 * i, 2));
    return true;
}

void Guid_ctorString(GuidValue* self, VurdelString* text) { *self = ParseGuid(text); }
GuidValue Guid_Parse(VurdelString* input) { return ParseGuid(input); }
bool Guid_EqualsGuid(GuidValue* self, GuidValue other) { return GuidsEqual(*self, other); }
bool Guid_Equals(GuidValue* self, VurdelObject* other)
{
    // The class must match exactly before unboxing, because the unboxed bytes are read as a
    // GuidValue. Null and other classes give false instead of raising.
    const VurdelClass* klass = ClassOf<GuidValue>();
    return other != nullptr && vurdel_object_get_class(other) == klass && GuidsEqual(*self, *static_cast<const GuidValue*>(vurdel_object_unbox(other)));
}
int32_t Guid_GetHashCode(GuidValue* self)
{
    // The cast of c to unsigned keeps a negative value from spreading its sign over the half that
    // holds b. With a = 1, b = 2, c = 3 and zero bytes, the result is 1 ^ 0x00020003 = 0x00020002.
    return self->a ^ ((static_cast<int32_t>(self->b) << 16) | static_cast<uint16_t>(self->c)) ^ ((static_cast<int32_t>(self->d[2]) << 24) | self->d[7]);
}
bool Guid_op_Equality(GuidValue a, GuidValue b) { return GuidsEqual(a, b); }
bool Guid_op_Inequality(GuidValue a, GuidValue b) { return !GuidsEqual(a, b); }
VurdelString* Guid_ToString(GuidValue* self) { return GuidToString(*self); }
}

GuidValue ParseGuid(VurdelString* text)
{
    if (text == nullptr)
        Raise(vurdel_get_exception_argument_null("input"));
    GuidValue guid{};
    if (!ParseText(ToUTF16(text), guid))
        RaiseNew(Corlib().formatException, kNotAGuid);
    return guid;
}

VurdelString* GuidToString(const GuidValue& guid)
{
    // The dashed form takes 36 characters and a terminator, 37 in all.
    char text[40];
    // Without the unsigned 16-bit casts a negative short would be widened with its sign, and -1
    // would print as ffffffff instead of ffff.
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<uint32_t>(guid.a),
                  static_cast<uint16_t>(guid.b), static_cast<uint16_t>(guid.c), guid.d[0], guid.d[1], guid.d[2], guid.d[3], guid.d[4], guid.d[5],
                  guid.d[6], guid.d[7]);
    return NewString(text);
}

bool GuidsEqual(const GuidValue& a, const GuidValue& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && __builtin_memcmp(a.d, b.d, sizeof(a.d)) == 0;
}

VURDEL_CLASS(GuidValue, "mscorlib.dll", "[Serializable] public struct System.Guid")
{
    VURDEL_FIELD("private int _a", a);
    VURDEL_FIELD("private short _b", b);
    VURDEL_FIELD("private short _c", c);
    // The eight trailing bytes are fields of their own, _d to _k.
    static const char* const kByteFields[] = {"private byte _d", "private byte _e", "private byte _f", "private byte _g",
                                              "private byte _h", "private byte _i", "private byte _j", "private byte _k"};
    for (size_t i = 0; i < 8; ++i)
        c.Field<uint8_t>(kByteFields[i], offsetof(GuidValue, d) + i);
    VURDEL_METHOD("public .ctor(string g)", Guid_ctorString);
    VURDEL_METHOD("public static Guid Parse(string input)", Guid_Parse);
    VURDEL_METHOD("public bool Equals(Guid g)", Guid_EqualsGuid);
    VURDEL_METHOD("public override bool Equals(object o)", Guid_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Guid_GetHashCode);
    VURDEL_METHOD("public static bool op_Equality(Guid a, Guid b)", Guid_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Guid a, Guid b)", Guid_op_Inequality);
    VURDEL_METHOD("public override string ToString()", Guid_ToString);
}
}
