/*
 * Implements the managed string methods and the UTF-16 helpers they are built on. Searches go
 * through one unit matcher, equality and ordering through two shared comparers, and all the Format
 * overloads through one parser. Methods that edit text usually build a std::u16string copy and
 * turn it into a new string object at the end, leaving the receiver untouched. ConcatStrings is
 * the exception: it fills a newly allocated string directly and may return an operand as it is.
 * The table at the end ties managed signatures to these functions, so a function's parameters have
 * to match the signature beside it.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Foundation/UnicodeConversion.h"

// System.String. Comparisons and searches are ordinal (UTF-16 unit by unit).
namespace vurdel
{
namespace
{
constexpr const char kFormatError[] = "Input string was not in a correct format.";
constexpr const char kFormatIndexError[] = "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";

// Builds the empty string through StringFromUTF16 instead of reading the static Empty field, so it
// does not depend on String_cctor having run.
VurdelString* Empty()
{
    return StringFromUTF16(nullptr, 0);
}

// Being noreturn, it lets callers dereference the checked argument straight after the null test
// without an else branch.
[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    Raise(vurdel_get_exception_argument_null(parameter));
}

// ConcatStrings returns through this when its second operand is empty, which keeps a null first
// operand from leaking out as a null result.
VurdelString* Text(VurdelString* string)
{
    return string != nullptr ? string : Empty();
}

// Returns the first match at or after start, or -1. The caller must already have start within 0 to
// self->length, since it is not checked here.
int32_t IndexOfUnits(const VurdelString* self, const char16_t* units, int32_t count, int32_t start)
{
    // An empty needle matches at start itself, even when start equals the length, so IndexOf of an
    // empty string gives 0 and Contains gives true.
    if (count == 0)
        return start;
    // The bound keeps the whole needle inside the string: with length 5 and count 2 the last
    // position tried is 3. A needle longer than the rest skips the loop.
    for (int32_t i = start; i + count <= self->length; ++i)
    {
        if (std::memcmp(self->chars + i, units, static_cast<size_t>(count) * sizeof(char16_t)) == 0)
            return i;
    }
    return -1;
}

// ---- members ----------------------------------------------------------------

void String_cctor()
{
    static_cast<VurdelString::Statics*>(vurdel_class_get_static_field_data(Corlib().string))->Empty = NewString("");
}

int32_t String_get_Length(VurdelString* self) { return self->length; }

char16_t String_get_Chars(VurdelString* self, int32_t index)
{
    VURDEL_METHOD_FRAME(String_get_Chars);
    // Both ends are tested because the index is signed; an index equal to the length is rejected
    // too.
    if (index < 0 || index >= self->length)
        RaiseIndexOutOfRange();
    return self->chars[index];
}

bool String_Equals(VurdelString* self, VurdelObject* other)
{
    // The class comparison has to come before the cast, which is only valid once other is known to
    // be a string. A null or an object of another class is simply unequal, with no exception.
    return other != nullptr && other->klass == self->klass && StringsEqual(self, static_cast<VurdelString*>(other));
}
bool String_EqualsString(VurdelString* self, VurdelString* other) { return StringsEqual(self, other); }
bool String_StaticEquals(VurdelString* a, VurdelString* b) { return StringsEqual(a, b); }
bool String_op_Inequality(VurdelString* a, VurdelString* b) { return !StringsEqual(a, b); }
int32_t String_GetHashCode(VurdelString* self) { return ObjectHashCode(self); }
VurdelString* String_ToString(VurdelString* self) { return self; }
bool String_IsNullOrEmpty(VurdelString* value) { return value == nullptr || value->length == 0; }

VurdelString* String_Concat2(VurdelString* a, VurdelString* b) { return ConcatStrings(a, b); }
// Nested pairs mean an intermediate string is allocated when both a and b have text. Null operands
// count as empty inside ConcatStrings.
VurdelString* String_Concat3(VurdelString* a, VurdelString* b, VurdelString* c) { return ConcatStrings(ConcatStrings(a, b), c); }
VurdelString* String_Concat4(VurdelString* a, VurdelString* b, VurdelString* c, VurdelString* d)
{
    return ConcatStrings(ConcatStrings(ConcatStrings(a, b), c), d);
}
VurdelString* String_ConcatObject2(VurdelObject* a, VurdelObject* b) { return ConcatStrings(ObjectToString(a), ObjectToString(b)); }
VurdelString* String_ConcatObject3(VurdelObject* a, VurdelObject* b, VurdelObject* c)
{
    return ConcatStrings(ConcatStrings(ObjectToString(a), ObjectToString(b)), ObjectToString(c));
}
// Collects all the pieces in one buffer, so a long array costs one final string instead of an
// intermediate one per element.
VurdelString* String_ConcatArray(VurdelArray* values)
{
    VURDEL_METHOD_FRAME(String_ConcatArray);
    if (values == nullptr)
        RaiseArgumentNull("values");
    std::u16string text;
    // ToUTF16 turns a null ToString result into no text, so such an element adds nothing.
    for (uintptr_t i = 0; i < values->maxLength; ++i)
        text += ToUTF16(ObjectToString(static_cast<VurdelObject**>(VurdelArrayElements(values))[i]));
    return StringFromUTF16(text.data(), text.size());
}

// The fixed-argument overloads pack their values into an object[] so that index checks and
// formatting live in FormatString alone. Here only {0} is valid; {1} raises the index error.
VurdelString* String_Format1(VurdelString* format, VurdelObject* a)
{
    VURDEL_METHOD_FRAME(String_Format1);
    VurdelArray* args = NewArray(Corlib().object, 1);
    static_cast<VurdelObject**>(VurdelArrayElements(args))[0] = a;
    return FormatString(format, args);
}
VurdelString* String_Format2(VurdelString* format, VurdelObject* a, VurdelObject* b)
{
    VURDEL_METHOD_FRAME(String_Format2);
    VurdelArray* args = NewArray(Corlib().object, 2);
    VurdelObject** elements = static_cast<VurdelObject**>(VurdelArrayElements(args));
    elements[0] = a;
    elements[1] = b;
    return FormatString(format, args);
}
VurdelString* String_Format3(VurdelString* format, VurdelObject* a, VurdelObject* b, VurdelObject* c)
{
    VURDEL_METHOD_FRAME(String_Format3);
    VurdelArray* args = NewArray(Corlib().object, 3);
    VurdelObject** elements = static_cast<VurdelObject**>(VurdelArrayElements(args));
    elements[0] = a;
    elements[1] = b;
    elements[2] = c;
    return FormatString(format, args);
}
VurdelString* String_FormatArray(VurdelString* format, VurdelArray* args)
{
    VURDEL_METHOD_FRAME(String_FormatArray);
    // FormatString would accept a null array as having no arguments, so the managed rule that args
    // may not be null has to be enforced here.
    if (args == nullptr)
        RaiseArgumentNull("args");
    return FormatString(format, args);
}

VurdelString* String_Substring2(VurdelString* self, int32_t start, int32_t length)
{
    VURDEL_METHOD_FRAME(String_Substring2);
    // A start equal to the length is allowed and leaves room only for an empty result.
    if (start < 0 || start > self->length)
        RaiseOutOfRange("startIndex", "StartIndex cannot be less than zero or greater than the length.");
    // Comparing with the remaining length avoids the overflow that start + length could hit. The
    // earlier check on start keeps the subtraction from going negative: with length 5 and start 2,
    // at most 3 units may be taken.
    if (length < 0 || length > self->length - start)
        RaiseOutOfRange("length", "Index and length must refer to a location within the string.");
    return StringFromUTF16(self->chars + start, static_cast<size_t>(length));
}
VurdelString* String_Substring1(VurdelString* self, int32_t start)
{
    VURDEL_METHOD_FRAME(String_Substring1);
    if (start < 0 || start > self->length)
        RaiseOutOfRange("startIndex", "StartIndex cannot be less than zero or greater than the length.");
    return StringFromUTF16(self->chars + start, static_cast<size_t>(self->length - start));
}

// The by-value parameter serves as a one-unit needle, so character and string searches share the
// same loop.
int32_t String_IndexOfChar(VurdelString* self, char16_t value) { return IndexOfUnits(self, &value, 1, 0); }
int32_t String_IndexOfCharFrom(VurdelString* self, char16_t value, int32_t start)
{
    VURDEL_METHOD_FRAME(String_IndexOfCharFrom);
    // A start equal to the length passes, and the search then finds nothing and returns -1.
    if (start < 0 || start > self->length)
        RaiseOutOfRange("startIndex", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return IndexOfUnits(self, &value, 1, start);
}
int32_t String_IndexOfString(VurdelString* self, VurdelString* value)
{
    VURDEL_METHOD_FRAME(String_IndexOfString);
    if (value == nullptr)
        RaiseArgumentNull("value");
    return IndexOfUnits(self, value->chars, value->length, 0);
}
int32_t String_IndexOfStringFrom(VurdelString* self, VurdelString* value, int32_t start)
{
    VURDEL_METHOD_FRAME(String_IndexOfStringFrom);
    if (value == nullptr)
        RaiseArgumentNull("value");
    // This check also protects the empty-value case, where IndexOfUnits returns start unexamined.
    if (start < 0 || start > self->length)
        RaiseOutOfRange("startIndex", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return IndexOfUnits(self, value->chars, value->length, start);
}
int32_t String_LastIndexOfChar(VurdelString* self, char16_t value)
{
    // The test happens before the decrement takes effect in the body, so i runs from length - 1
    // down to 0, and an empty string goes straight to -1.
    for (int32_t i = self->length; i-- > 0;)
    {
        if (self->chars[i] == value)
            return i;
    }
    return -1;
}
bool String_StartsWith(VurdelString* self, VurdelString* value)
{
    VURDEL_METHOD_FRAME(String_StartsWith);
    if (value == nullptr)
        RaiseArgumentNull("value");
    // The length test must come first: it stops memcmp from reading past the end of a shorter
    // self. An empty value matches any string.
    return value->length <= self->length && std::memcmp(self->chars, value->chars, static_cast<size_t>(value->length) * sizeof(char16_t)) == 0;
}
bool String_EndsWith(VurdelString* self, VurdelString* value)
{
    VURDEL_METHOD_FRAME(String_EndsWith);
    if (value == nullptr)
        RaiseArgumentNull("value");
    // The offset is only computed once value is known to fit. With lengths 7 and 3 the comparison
    // begins at unit 4.
    return value->length <= self->length &&
           std::memcmp(self->chars + self->length - value->length, value->chars, static_cast<size_t>(value->length) * sizeof(char16_t)) == 0;
}
bool String_Contains(VurdelString* self, VurdelString* value)
{
    VURDEL_METHOD_FRAME(String_Contains);
    if (value == nullptr)
        RaiseArgumentNull("value");
    return IndexOfUnits(self, value->chars, value->length, 0) >= 0;
}
// Scans left to right, copying the text between matches and putting the replacement in place of
// each match. Replacement text is not searched again, and matches do not overlap: replacing "aa"
// with "b" in "aaa" finds 0, moves at to 2, and gives "ba".
VurdelString* String_ReplaceString(VurdelString* self, VurdelString* oldValue, VurdelString* newValue)
{
    VURDEL_METHOD_FRAME(String_ReplaceString);
    if (oldValue == nullptr)
        RaiseArgumentNull("oldValue");
    // An empty oldValue would match at the same position every time without moving at forward, so
    // the loop below would not end.
    if (oldValue->length == 0)
        RaiseArgument("String cannot be of zero length.\nParameter name: oldValue");
    std::u16string text;
    // A null newValue becomes empty text, which makes the call delete the matches.
    const std::u16string replacement = ToUTF16(newValue);
    int32_t at = 0;
    for (int32_t found; (found = IndexOfUnits(self, oldValue->chars, oldValue->length, at)) >= 0; at = found + oldValue->length)
    {
        text.append(self->chars + at, self->chars + found);
        text += replacement;
    }
    // Copies what follows the last match, or the whole string when there was none.
    text.append(self->chars + at, self->chars + self->length);
    return StringFromUTF16(text.data(), text.size());
}
VurdelString* String_ReplaceChar(VurdelString* self, char16_t oldChar, char16_t newChar)
{
    std::u16string text = ToUTF16(self);
    std::replace(text.begin(), text.end(), oldChar, newChar);
    return StringFromUTF16(text.data(), text.size());
}
// Maps only A to Z, by adding 32: 'Q' (81) becomes 'q' (113). Accented and non-Latin letters pass
// through unchanged, so the length stays the same.
VurdelString* String_ToLowerInvariant(VurdelString* self)
{
    std::u16string text = ToUTF16(self);
    for (char16_t& c : text)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
    return StringFromUTF16(text.data(), text.size());
}
// The mirror of String_ToLowerInvariant, with the same restriction to the 26 basic letters.
VurdelString* String_ToUpperInvariant(VurdelString* self)
{
    std::u16string text = ToUTF16(self);
    for (char16_t& c : text)
    {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    }
    return StringFromUTF16(text.data(), text.size());
}
// Decides what Trim strips and where Split cuts when it is given no separators, so a change here
// affects both.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200A);
}
VurdelString* String_Trim(VurdelString* self)
{
    int32_t start = 0;
    int32_t end = self->length;
    // Both loops stop when start and end meet, so an all-blank string yields a length of zero. For
    // two blanks, "ab" and one blank, start is 2 and end is 4, giving 2 units.
    while (start < end && IsWhiteSpace(self->chars[start]))
        ++start;
    while (end > start && IsWhiteSpace(self->chars[end - 1]))
        --end;
    return StringFromUTF16(self->chars + start, static_cast<size_t>(end - start));
}
VurdelString* String_Join(VurdelString* separator, VurdelArray* values)
{
    VURDEL_METHOD_FRAME(String_Join);
    if (values == nullptr)
        RaiseArgumentNull("value");
    std::u16string text;
    // A null separator joins the values with nothing between them.
    const std::u16string between = ToUTF16(separator);
    for (uintptr_t i = 0; i < values->maxLength; ++i)
    {
        if (i > 0)
            text += between;
        // A null element adds no text but keeps its separators: "a", null, "b" joined with ","
        // gives "a,,b".
        text += ToUTF16(static_cast<VurdelString**>(VurdelArrayElements(values))[i]);
    }
    return StringFromUTF16(text.data(), text.size());
}
// Works in two passes: the first counts separators to size the array, the second cuts the pieces.
// Empty pieces are kept, so "a,,b" split at ',' gives "a", "" and "b", and an empty string gives
// one empty piece.
VurdelArray* String_Split(VurdelString* self, VurdelArray* separators)
{
    const char16_t* marks = separators != nullptr ? static_cast<const char16_t*>(VurdelArrayElements(separators)) : nullptr;
    const uintptr_t markCount = separators != nullptr ? separators->maxLength : 0;
    // Both passes must use this same test, or part could run past the size computed for the array.
    // A null or an empty separator array falls back to white space.
    auto isSeparator = [&](char16_t c) {
        if (markCount == 0)
            return IsWhiteSpace(c);
        return std::find(marks, marks + markCount, c) != marks + markCount;
    };
    int32_t parts = 1;
    for (int32_t i = 0; i < self->length; ++i)
        parts += isSeparator(self->chars[i]) ? 1 : 0;
    VurdelArray* result = NewArray(Corlib().string, parts);
    int32_t start = 0;
    int32_t part = 0;
    for (int32_t i = 0; i <= self->length; ++i)
    {
        // The end of the string closes the last piece. Testing it first keeps the separator test
        // from looking at a unit beyond the text.
        if (i == self->length || isSeparator(self->chars[i]))
        {
            VurdelString* piece = StringFromUTF16(self->chars + start, static_cast<size_t>(i - start));
            static_cast<VurdelString**>(VurdelArrayElements(result))[part++] = piece;
            start = i + 1;
        }
    }
    return result;
}
// Null sorts before any string, and two nulls are equal through the pointer test. Callers should
// use only the sign, as the size varies: "abc" against "abd" gives -1, "ab" against "abcd" gives
// -2.
int32_t CompareOrdinal(const VurdelString* a, const VurdelString* b)
{
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    const int32_t common = std::min(a->length, b->length);
    for (int32_t i = 0; i < common; ++i)
    {
        // Units widen to int32_t before subtracting, so the difference stays within -65535 to
        // 65535 and cannot wrap.
        if (a->chars[i] != b->chars[i])
            return static_cast<int32_t>(a->chars[i]) - static_cast<int32_t>(b->chars[i]);
    }
    return a->length - b->length;
}
int32_t String_CompareOrdinal(VurdelString* a, VurdelString* b)
{
    return CompareOrdinal(a, b);
}
int32_t String_CompareTo(VurdelString* self, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(String_CompareTo);
    // Null is let through on purpose of the ordering: CompareOrdinal then returns 1. Other classes
    // must be refused before the cast below.
    if (value != nullptr && value->klass != self->klass)
        RaiseArgument("Object must be of type String.");
    return CompareOrdinal(self, static_cast<VurdelString*>(value));
}
VurdelArray* String_ToCharArray(VurdelString* self)
{
    // The units are copied into a new array, so writing to it does not alter the string.
    VurdelArray* result = NewArray(Corlib().charClass, self->length);
    std::memcpy(VurdelArrayElements(result), self->chars, static_cast<size_t>(self->length) * sizeof(char16_t));
    return result;
}
}

VurdelString* StringFromUTF16(const char16_t* text, size_t length)
{
    return NewStringUTF16(text, length);
}

// Reading null as empty text is something Replace, Join, Concat and FormatString rely on. The copy
// goes by length, so zero units inside the string survive.
std::u16string ToUTF16(const VurdelString* string)
{
    return string != nullptr ? std::u16string(string->chars, static_cast<size_t>(string->length)) : std::u16string();
}

bool StringsEqual(const VurdelString* a, const VurdelString* b)
{
    // Covers the same object as well as two nulls, so the next test only has to reject a single
    // null. Equal lengths must be established before memcmp reads both buffers.
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    return std::memcmp(a->chars, b->chars, static_cast<size_t>(a->length) * sizeof(char16_t)) == 0;
}

// The result is not always a new object: when one side is empty or null, the other is returned
// itself. Two nulls give an empty string, not null.
VurdelString* ConcatStrings(VurdelString* a, VurdelString* b)
{
    const int32_t lengthA = a != nullptr ? a->length : 0;
    const int32_t lengthB = b != nullptr ? b->length : 0;
    if (lengthB == 0)
        return Text(a);
    if (lengthA == 0)
        return b;
    // Written as a subtraction because lengthA + lengthB could overflow int32_t before being
    // compared.
    if (lengthA > INT32_MAX - lengthB)
        RaiseOutOfMemory();
    VurdelString* result = AllocateString(static_cast<size_t>(lengthA) + static_cast<size_t>(lengthB));
    if (result == nullptr)
        RaiseOutOfMemory();
    std::memcpy(result->chars, a->chars, static_cast<size_t>(lengthA) * sizeof(char16_t));
    std::memcpy(result->chars + lengthA, b->chars, static_cast<size_t>(lengthB) * sizeof(char16_t));
    return result;
}

// Composite formatting: {index[,alignment][:format]}, braces doubled to
// stand for themselves.
VurdelString* FormatString(VurdelString* format, VurdelArray* args)
{
    if (format == nullptr)
        Raise(vurdel_get_exception_argument_null("format"));
    const std::u16string pattern = ToUTF16(format);
    // A null args counts as zero arguments, so a pattern without items still formats, while any
    // well-formed item fails the index check.
    const uintptr_t count = args != nullptr ? args->maxLength : 0;
    std::u16string out;
    size_t i = 0;
    // The parser has no recovery path after calling this and counts on the raise not returning;
    // otherwise a lone closing brace would be copied as plain text.
    auto formatError = [] { RaiseNew(Corlib().formatException, kFormatError); };
    while (i < pattern.size())
    {
        const char16_t c = pattern[i];
        if (c == u'}')
        {
            // Together with the doubled opening brace below, this turns "{{0}}" into the literal
            // "{0}" without looking at any argument.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'}')
            {
                out += u'}';
                i += 2;
                continue;
            }
            formatError();
        }
        if (c != u'{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == u'{')
        {
            out += u'{';
            i += 2;
            continue;
        }
        ++i;
        // Index.
        size_t index = 0;
        size_t digits = 0;
        while (i < pattern.size() && pattern[i] >= u'0' && pattern[i] <= u'9')
        {
            index = index * 10 + static_cast<size_t>(pattern[i] - u'0');
            // Checking after every digit keeps the next multiplication small, so a long run of
            // digits raises an error instead of wrapping round to a valid index.
            if (index > 1000000)
                formatError();
            ++i;
            ++digits;
        }
        // Blanks are skipped only after the digits, so "{}" and "{ 0}" both end here.
        if (digits == 0)
            formatError();
        while (i < pattern.size() && pattern[i] == u' ')
            ++i;
        // Alignment.
        int64_t alignment = 0;
        if (i < pattern.size() && pattern[i] == u',')
        {
            ++i;
            while (i < pattern.size() && pattern[i] == u' ')
                ++i;
            // A minus sign means left-justified. It is remembered apart from the digits and
            // applied once the number is complete.
            const bool left = i < pattern.size() && pattern[i] == u'-';
            if (left)
                ++i;
            size_t alignmentDigits = 0;
            while (i < pattern.size() && pattern[i] >= u'0' && pattern[i] <= u'9')
            {
                alignment = alignment * 10 + (pattern[i] - u'0');
                // The limit also bounds how much padding a single item can add.
                if (alignment > 1000000)
                    formatError();
                ++i;
                ++alignmentDigits;
            }
            if (alignmentDigits == 0)
                formatError();
            if (left)
                alignment = -alignment;
            while (i < pattern.size() && pattern[i] == u' ')
                ++i;
        }
        // Format text.
        std::u16string itemFormat;
        // Kept apart from itemFormat because "{0:}" and "{0}" both leave that empty, yet the first
        // hands an empty string to the formattable call and the second hands it null.
        bool hasFormat = false;
        if (i < pattern.size() && pattern[i] == u':')
        {
            hasFormat = true;
            ++i;
            // The format text ends at the first closing brace, so it cannot contain braces itself.
            while (i < pattern.size() && pattern[i] != u'}')
            {
                if (pattern[i] == u'{')
                    formatError();
                itemFormat += pattern[i++];
            }
        }
        // Catches both a pattern that ends inside an item and stray text after the index or
        // alignment, as in "{0x}".
        if (i >= pattern.size() || pattern[i] != u'}')
            formatError();
        ++i;
        // Must precede the element read below; with null args the count is 0, so args is not
        // dereferenced. Coming after the syntax checks, it lets a malformed item report the format
        // error first.
        if (index >= count)
            RaiseNew(Corlib().formatException, kFormatIndexError);

        VurdelObject* argument = static_cast<VurdelObject**>(VurdelArrayElements(args))[index];
        // A null argument leaves this empty, but the padding below still applies to it.
        std::u16string item;
        if (argument != nullptr)
        {
            const PrimitiveKind kind = PrimitiveOf(argument->klass);
            // Booleans, characters and enums are kept off the numeric path, so they take the
            // formattable or plain ToString route.
            const bool isNumber = kind != PrimitiveKind::kNone && kind != PrimitiveKind::kBoolean && kind != PrimitiveKind::kChar && !argument->klass->isEnum;
            if (isNumber)
            {
                std::string text;
                std::string formatText;
                for (char16_t unit : itemFormat)
                    formatText += static_cast<char>(unit < 0x80 ? unit : '?');
                // FormatNumber works on narrow text, so format units outside ASCII arrive as '?'.
                // A false result means the specifier was refused.
                if (!FormatNumber(kind, VurdelBoxedValue(argument), formatText, text))
                    RaiseNew(Corlib().formatException, "Format specifier was invalid.");
                item.assign(text.begin(), text.end());
            }
            else if (vurdel_class_is_subclass_of(argument->klass, Corlib().formattable, true))
            {
                // Looks up the two-parameter ToString on the interface, then resolves it to the
                // argument's own implementation. The second parameter is always passed as null.
                const VurdelMethod* method = FindOwnMethod(Corlib().formattable, "ToString", 2, false);
                const VurdelMethod* implementation = vurdel_object_get_virtual_method(argument, method);
                void* arguments[] = {hasFormat ? StringFromUTF16(itemFormat.data(), itemFormat.size()) : nullptr, nullptr};
                item = ToUTF16(reinterpret_cast<VurdelString*>(Invoke(implementation, argument, arguments)));
            }
            else
            {
                item = ToUTF16(ObjectToString(argument));
            }
        }
        // The width is a minimum, so longer items are not cut. With "42", "{0,5}" puts three
        // blanks before it and "{0,-5}" puts three after it.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (alignment > 0 && item.size() < width)
            out.append(width - item.size(), u' ');
        out += item;
        if (alignment < 0 && item.size() < width)
            out.append(width - item.size(), u' ');
    }
    return StringFromUTF16(out.data(), out.size());
}

// Binds managed signatures to the functions above; instance methods take the receiver as their
// first parameter. The overloads differ only in their signature text, so pairing one with the
// wrong function would pass it arguments it does not expect.
VURDEL_CLASS(VurdelString, "mscorlib.dll", "[Serializable] public sealed class System.String : IComparable")
{
    VURDEL_FIELD("private int m_stringLength", length);
    VURDEL_FIELD("private char m_firstChar", chars);
    VURDEL_STATIC_FIELD("public static readonly string Empty", Empty);
    VURDEL_METHOD("private static .cctor()", String_cctor);
    VURDEL_METHOD("public int get_Length()", String_get_Length);
    VURDEL_METHOD("public char get_Chars(int index)", String_get_Chars);
    VURDEL_METHOD("public override bool Equals(object obj)", String_Equals);
    VURDEL_METHOD("public bool Equals(string value)", String_EqualsString);
    VURDEL_METHOD("public static bool Equals(string a, string b)", String_StaticEquals);
    // Shares the function of the static Equals, so the operator accepts null on either side.
    VURDEL_METHOD("public static bool op_Equality(string a, string b)", String_StaticEquals);
    VURDEL_METHOD("public static bool op_Inequality(string a, string b)", String_op_Inequality);
    VURDEL_METHOD("public override int GetHashCode()", String_GetHashCode);
    VURDEL_METHOD("public override string ToString()", String_ToString);
    VURDEL_METHOD("public int CompareTo(object value)", String_CompareTo);
    VURDEL_METHOD("public static bool IsNullOrEmpty(string value)", String_IsNullOrEmpty);
    VURDEL_METHOD("public static string Concat(string str0, string str1)", String_Concat2);
    VURDEL_METHOD("public static string Concat(string str0, string str1, string str2)", String_Concat3);
    VURDEL_METHOD("public static string Concat(string str0, string str1, string str2, string str3)", String_Concat4);
    VURDEL_METHOD("public static string Concat(object arg0, object arg1)", String_ConcatObject2);
    VURDEL_METHOD("public static string Concat(object arg0, object arg1, object arg2)", String_ConcatObject3);
    VURDEL_METHOD("public static string Concat(params object[] args)", String_ConcatArray);
    VURDEL_METHOD("public static string Format(string format, object arg0)", String_Format1);
    VURDEL_METHOD("public static string Format(string format, object arg0, object arg1)", String_Format2);
    VURDEL_METHOD("public static string Format(string format, object arg0, object arg1, object arg2)", String_Format3);
    VURDEL_METHOD("public static string Format(string format, params object[] args)", String_FormatArray);
    VURDEL_METHOD("public string Substring(int startIndex)", String_Substring1);
    VURDEL_METHOD("public string Substring(int startIndex, int length)", String_Substring2);
    VURDEL_METHOD("public int IndexOf(char value)", String_IndexOfChar);
    VURDEL_METHOD("public int IndexOf(char value, int startIndex)", String_IndexOfCharFrom);
    VURDEL_METHOD("public int IndexOf(string value)", String_IndexOfString);
    VURDEL_METHOD("public int IndexOf(string value, int startIndex)", String_IndexOfStringFrom);
    VURDEL_METHOD("public int LastIndexOf(char value)", String_LastIndexOfChar);
    VURDEL_METHOD("public bool StartsWith(string value)", String_StartsWith);
    VURDEL_METHOD("public bool EndsWith(string value)", String_EndsWith);
    VURDEL_METHOD("public bool Contains(string value)", String_Contains);
    VURDEL_METHOD("public string Replace(string oldValue, string newValue)", String_ReplaceString);
    VURDEL_METHOD("public string Replace(char oldChar, char newChar)", String_ReplaceChar);
    VURDEL_METHOD("public string ToLowerInvariant()", String_ToLowerInvariant);
    VURDEL_METHOD("public string ToUpperInvariant()", String_ToUpperInvariant);
    // ToLower and ToUpper use the invariant functions, so their results do not depend on a
    // culture.
    VURDEL_METHOD("public string ToLower()", String_ToLowerInvariant);
    VURDEL_METHOD("public string ToUpper()", String_ToUpperInvariant);
    VURDEL_METHOD("public string Trim()", String_Trim);
    VURDEL_METHOD("public static string Join(string separator, string[] value)", String_Join);
    VURDEL_METHOD("public string[] Split(params char[] separator)", String_Split);
    VURDEL_METHOD("public static int CompareOrdinal(string strA, string strB)", String_CompareOrdinal);
    VURDEL_METHOD("public char[] ToCharArray()", String_ToCharArray);
}
}
