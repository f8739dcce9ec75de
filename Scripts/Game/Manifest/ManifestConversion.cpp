/*
 * Converts a managed value to a requested class and writes the result into raw storage.
 * ConvertManifestValue first handles the cases that need no parsing: null, a value already of the
 * target class, and text. Otherwise it reduces the value to one of four kinds and calls the
 * conversion for the target. Those conversions signal failure with an empty optional, and Store
 * writes only when there is a value, so the zeros set at the start survive a failure.
 */
#include "Scripts/Game/Manifest/ManifestConversion.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace
{
// A stored value seen as one of the kinds conversions start from.
struct StoredValue
{
    enum Kind
    {
        kBoolean,
        kInteger,
        kReal,
        kText,
    } kind;
    // Only the member that matches kind has meaning; the others keep their defaults. ReadSource
    // fills these by position in braces, so their order must not change.
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

std::string Trimmed(const std::string& text)
{
    // Text of nothing but white space becomes empty, which the number and boolean conversions
    // reject.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // For " 42 " first is 1 and the last match is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The value must not be null, since its class is read at once; the caller has dealt with null
// before. Classes are compared exactly, so types outside this list give no source.
std::optional<StoredValue> ReadSource(VurdelObject* value)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelClass* klass = value->klass;
    // For a string this pointer is left unread; only the boxed number and boolean branches use it.
    const void* raw = VurdelBoxedValue(value);
    StoredValue source{StoredValue::kInteger};
    // The argument only supplies the type, and with it the number of bytes copied out of the box.
    auto read = [raw](auto sample) {
        decltype(sample) number;
        std::memcpy(&number, raw, sizeof(number));
        return number;
    };
    if (klass == corlib.boolean)
        source = StoredValue{StoredValue::kBoolean, read(bool{})};
    else if (klass == corlib.int32)
        source.integer = read(int32_t{});
    else if (klass == corlib.int64)
        source.integer = read(int64_t{});
    else if (klass == corlib.single)
        source = StoredValue{StoredValue::kReal, false, 0, read(float{})};
    else if (klass == corlib.doubleClass)
        source = StoredValue{StoredValue::kReal, false, 0, read(double{})};
    else if (klass == corlib.string)
        source = StoredValue{StoredValue::kText, false, 0, 0.0, Trimmed(vurdel::ToUTF8(static_cast<VurdelString*>(value)))};
    else
        return std::nullopt;
    return source;
}

std::optional<bool> ToBoolean(const StoredValue& source)
{
    switch (source.kind)
    {
    case StoredValue::kBoolean: return source.boolean;
    case StoredValue::kInteger: return source.integer != 0;
    // NaN compares unequal to zero and so becomes true.
    case StoredValue::kReal: return source.real != 0.0;
    case StoredValue::kText:
    {
        // Letter case is folded for ASCII only: "TRUE" is accepted, while "1" and "yes" are not.
        std::string lower;
        for (char c : source.text)
            lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        if (lower == "true")
            return true;
        if (lower == "false")
            return false;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<double> ToReal(const StoredValue& source)
{
    switch (source.kind)
    {
    case StoredValue::kBoolean: return source.boolean ? 1.0 : 0.0;
    // Integers beyond 2^53 may lose their low digits: 9007199254740993 becomes 9007199254740992.
    case StoredValue::kInteger: return static_cast<double>(source.integer);
    case StoredValue::kReal: return source.real;
    case StoredValue::kText:
    {
        // from_chars does not accept a leading plus sign, so one is stepped over here.
        const char* first = source.text.data() + (!source.text.empty() && source.text[0] == '+' ? 1 : 0);
        const char* last = source.text.data() + source.text.size();
        double value = 0.0;
        const auto parsed = std::from_chars(first, last, value);
        // The parse must reach the end of the text, otherwise "1.5x" would pass as 1.5.
        if (source.text.empty() || parsed.ec != std::errc() || parsed.ptr != last)
            return std::nullopt;
        return value;
    }
    }
    return std::nullopt;
}

// An integer of the range [low, high].
std::optional<int64_t> ToInteger(const StoredValue& source, int64_t low, int64_t high)
{
    int64_t value = 0;
    if (source.kind == StoredValue::kInteger || source.kind == StoredValue::kBoolean)
        value = source.kind == StoredValue::kInteger ? source.integer : (source.boolean ? 1 : 0);
    else if (source.kind == StoredValue::kReal)
    {
        const double rounded = std::nearbyint(source.real);  // the default mode: half to even
        // The upper bound is exclusive because 2^63 is exact as a double but one more than the
        // largest Int64. Written as a negated test, it also turns NaN away, and the cast below
        // stays within range.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            return std::nullopt;
        value = static_cast<int64_t>(rounded);
    }
    else
    {
        const char* first = source.text.data() + (!source.text.empty() && source.text[0] == '+' ? 1 : 0);
        const char* last = source.text.data() + source.text.size();
        // Only whole-number text is read: "3.0" stops at the full stop and fails, although a
        // stored double 3.0 converts to 3.
        const auto parsed = std::from_chars(first, last, value);
        if (source.text.empty() || parsed.ec != std::errc() || parsed.ptr != last)
            return std::nullopt;
    }
    // Out-of-range values fail and do not wrap: 3000000000 is refused for Int32, whose largest
    // value is 2147483647.
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// T decides how many bytes are written, so the caller has to pair each target class with the
// native type of the same size.
template <typename T>
bool Store(void* result, std::optional<T> value)
{
    if (!value)
        return false;
    std::memcpy(result, &*value, sizeof(T));
    return true;
}
}

bool ConvertManifestValue(VurdelObject* value, VurdelClass* target, void* result)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    // Runs before every return, so that false leaves zeros. References take the size of a pointer.
    std::memset(result, 0, target->isValueType ? static_cast<size_t>(vurdel_class_array_element_size(target)) : sizeof(VurdelObject*));
    if (value == nullptr)
        return !target->isValueType;  // null converts to references only
    // This also covers a target of object, where a boxed number is stored as the reference to its
    // box. A value-type target gets the bytes from inside the box.
    if (vurdel_object_isinst(value, target) != nullptr)
    {
        if (target->isValueType)
            std::memcpy(result, VurdelBoxedValue(value), static_cast<size_t>(vurdel_class_array_element_size(target)));
        else
            std::memcpy(result, &value, sizeof(value));
        return true;
    }
    // Comes before ReadSource, so classes without a source kind, lists for example, still have a
    // text form.
    if (target == corlib.string)
    {
        VurdelString* text = vurdel::ObjectToString(value);
        std::memcpy(result, &text, sizeof(text));
        return true;
    }
    const std::optional<StoredValue> source = ReadSource(value);
    if (!source)
        return false;
    if (target == corlib.boolean)
        return Store(result, ToBoolean(*source));
    if (target == corlib.int32)
    {
        // The Int32 limits are applied while the number is still 64 bits wide, so the narrowing
        // below loses nothing. Storing the wide value would write eight bytes into four.
        const std::optional<int64_t> wide = ToInteger(*source, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        return Store(result, wide ? std::optional<int32_t>(static_cast<int32_t>(*wide)) : std::nullopt);
    }
    if (target == corlib.int64)
        return Store(result, ToInteger(*source, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
    if (target == corlib.doubleClass)
        return Store(result, ToReal(*source));
    if (target == corlib.single)
    {
        // Parsed or widened as a double first, then rounded to a float.
        const std::optional<double> wide = ToReal(*source);
        return Store(result, wide ? std::optional<float>(static_cast<float>(*wide)) : std::nullopt);
    }
    return false;
}
