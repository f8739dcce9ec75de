/*
 * Turns a managed object graph into compact JSON text, built up in one UTF-16 buffer that
 * ManifestJson_Serialize makes into a managed string at the end. AppendValue chooses the JSON form
 * from the object's runtime class. Lists, arrays and dictionaries lead back into it for their
 * contents, while strings, booleans and numbers end the recursion. An object of no known kind is
 * written as the quoted text that ObjectToString gives for it. Non-ASCII characters are escaped,
 * so the result is plain ASCII.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Game/Manifest/ManifestJson.h"
#include "Scripts/Game/Support/GameDictionaries.h"

namespace
{
// The cast through unsigned char stops a byte of 0x80 or more from being sign-extended: 0xE9
// becomes 0x00E9, not 0xFFE9.
void AppendAscii(std::u16string& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
}

template <typename Number>
void AppendNumber(std::u16string& out, Number value)
{
    // Shortest text that reads back to the same value, never localised.
    char text[64];
    // to_chars writes no terminating null, so the length comes from the returned end pointer. The
    // buffer cannot run out: the longest 64-bit integer takes 20 characters and the longest
    // shortest-form double takes 24.
    const auto written = std::to_chars(text, text + sizeof(text), value);
    AppendAscii(out, text, static_cast<size_t>(written.ptr - text));
}

void AppendQuoted(std::u16string& out, const char16_t* text, size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    out.push_back(u'"');
    for (size_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        switch (c)
        {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            if (c >= 32 && c <= 126)
            {
                out.push_back(c);
                break;
            }
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(static_cast<char16_t>(kHex[(c >> shift) & 0xF]));
        }
    }
    out.push_back(u'"');
}

// A null string gives an empty pair of quotes, not the word null. AppendValue has dealt with null
// objects before it gets here, so this covers a null text from ObjectToString.
void AppendQuoted(std::u16string& out, const VurdelString* text)
{
    if (text == nullptr)
        AppendQuoted(out, u"", 0);
    else
        AppendQuoted(out, text->chars, static_cast<size_t>(text->length));
}

// The number of a boxed primitive number; false for any other object.
bool AppendBoxedNumber(std::u16string& out, VurdelObject* value)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    const void* raw = VurdelBoxedValue(value);
    // The argument serves only to name the type to read. Copying the bytes out avoids reading the
    // boxed data through a pointer of the wrong type.
    auto read = [raw](auto sample) {
        decltype(sample) number;
        std::memcpy(&number, raw, sizeof(number));
        return number;
    };
    VurdelClass* klass = value->klass;
    // The classes are compared exactly. The four small integer types are widened to int32, which
    // leaves their value unchanged.
    if (klass == corlib.sbyte)
        AppendNumber(out, static_cast<int32_t>(read(int8_t{})));
    else if (klass == corlib.byte)
        AppendNumber(out, static_cast<int32_t>(read(uint8_t{})));
    else if (klass == corlib.int16)
        AppendNumber(out, static_cast<int32_t>(read(int16_t{})));
    else if (klass == corlib.uint16)
        AppendNumber(out, static_cast<int32_t>(read(uint16_t{})));
    else if (klass == corlib.int32)
        AppendNumber(out, read(int32_t{}));
    else if (klass == corlib.uint32)
        AppendNumber(out, read(uint32_t{}));
    else if (klass == corlib.int64)
        AppendNumber(out, read(int64_t{}));
    else if (klass == corlib.uint64)
        AppendNumber(out, read(uint64_t{}));
    else if (klass == corlib.single || klass == corlib.doubleClass)
    {
        // The widened value serves the finite test for both types, but a float is printed from its
        // own type: 0.1f gives 0.1, where its double form would give 0.10000000149011612.
        const double number = klass == corlib.single ? static_cast<double>(read(float{})) : read(double{});
        // JSON has no word for these: they are written as null, which reads back.
        if (!std::isfinite(number))
            out += u"null";
        else if (klass == corlib.single)
            AppendNumber(out, read(float{}));
        else
            AppendNumber(out, number);
    }
    else
        return false;
    // Reaching this point means text was written, the null for a non-finite number included. The
    // false path leaves the buffer untouched, so the caller can write another form.
    return true;
}

// Declared ahead because AppendElements and AppendValue call each other.
void AppendValue(std::u16string& out, VurdelObject* value);

// Elements of a List<T> or T[]: references as they are, values boxed.
void AppendElements(std::u16string& out, VurdelClass* elementClass, const char* elements, intptr_t count)
{
    out.push_back(u'[');
    const int32_t size = vurdel_class_array_element_size(elementClass);
    for (intptr_t i = 0; i < count; ++i)
    {
        if (i > 0)
            out.push_back(u',');
        // The offset is in bytes, so the stride must be the element size of this class: with
        // 4-byte elements, element 3 starts at byte 12.
        const char* element = elements + i * size;
        // AppendValue reads the class from the object's header, which a value stored inline in an
        // array lacks, so such an element is boxed first.
        if (vurdel_class_is_valuetype(elementClass))
            AppendValue(out, vurdel::Box(elementClass, element));
        else
        {
            VurdelObject* reference;
            // The slot of a reference type holds the pointer itself. A null one is written as null
            // and keeps its place in the array.
            std::memcpy(&reference, element, sizeof(reference));
            AppendValue(out, reference);
        }
    }
    out.push_back(u']');
}

void AppendValue(std::u16string& out, VurdelObject* value)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    // This test has to come before the class is read from the object.
    if (value == nullptr)
    {
        out += u"null";
        return;
    }
    VurdelClass* klass = value->klass;
    if (klass == corlib.string)
        AppendQuoted(out, static_cast<VurdelString*>(value));
    else if (klass == corlib.boolean)
        out += *static_cast<const bool*>(VurdelBoxedValue(value)) ? u"true" : u"false";
    else if (klass == corlib.charClass)
        AppendQuoted(out, static_cast<const char16_t*>(VurdelBoxedValue(value)), 1);
    else if (klass->genericDefinition == vurdel::ClassOf<VurdelList>())
    {
        // The count is the list's size, not the length of its backing array: three items in an
        // array of four write three elements.
        auto* list = static_cast<VurdelList*>(value);
        AppendElements(out, vurdel::GenericArgumentClass(list, 0), static_cast<const char*>(VurdelArrayElements(list->items)), list->size);
    }
    else if (klass->rank == 1)
    {
        // An array of more than one dimension does not come this way and ends up as quoted text.
        auto* array = static_cast<VurdelArray*>(value);
        AppendElements(out, klass->elementClass, static_cast<const char*>(VurdelArrayElements(array)), static_cast<intptr_t>(array->maxLength));
    }
    else if (KestuGame::IsGenericDictionary(value))
    {
        out.push_back(u'{');
        bool first = true;
        KestuGame::DictionaryForEach(static_cast<VurdelDictionary*>(value), [&](VurdelObject* key, VurdelObject* member) {
            if (!first)
                out.push_back(u',');
            first = false;
            // JSON member names must be strings, so a key of another type is quoted by its text:
            // the integer 7 becomes "7".
            AppendQuoted(out, vurdel::ObjectToString(key));
            out.push_back(u':');
            AppendValue(out, member);
        });
        out.push_back(u'}');
    }
    else if (!AppendBoxedNumber(out, value))
        AppendQuoted(out, vurdel::ObjectToString(value));
}
}

// A null argument gives the four-character text null, not a null string.
VurdelString* ManifestJson_Serialize(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(ManifestJson_Serialize);
    std::u16string out;
    AppendValue(out, value);
    return vurdel::NewStringUTF16(out.data(), out.size());
}

VURDEL_CLASS(ManifestJson_t, "Assembly - Game.dll", "public static class ManifestJson")
{
    VURDEL_METHOD("public static object Parse(string json)", ManifestJson_Parse);
    VURDEL_METHOD("public static string Serialize(object obj)", ManifestJson_Serialize);
}
