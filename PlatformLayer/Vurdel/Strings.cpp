/*
 * Turns UTF-8 or UTF-16 text into managed strings and back. The creation paths meet in
 * AllocateString, which sets class and length and leaves the text for its caller to fill in.
 * Inside the namespace a failed allocation is raised as a managed exception; the C functions at
 * the end catch it, report it and answer null, so it doesn't unwind into native callers.
 */
#include <climits>
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Foundation/UnicodeConversion.h"

namespace vurdel
{
VurdelString* AllocateString(size_t length)
{
    // Keeps the byte size and the length within int32_t, and runs before the multiplication below
    // so that a huge length can't wrap. A length of 5 needs the header offset plus 12 bytes.
    if (length > static_cast<size_t>(INT32_MAX) / 2 - kVurdelStringCharsOffset)
        return nullptr;
    // The text keeps a terminating zero unit after its length.
    const size_t size = kVurdelStringCharsOffset + (length + 1) * sizeof(char16_t);
    VurdelString* string = static_cast<VurdelString*>(collector::AllocateAtomic(size));
    if (string == nullptr)
        return nullptr;
    string->klass = Corlib().string;
    string->length = static_cast<int32_t>(length);
    return string;
}

VurdelString* NewString(const char* utf8, size_t byteLength)
{
    // Counting first gives an exact allocation; the conversion below must produce the same number
    // of units.
    const size_t units = CountUTF16UnitsOfUTF8(utf8, byteLength);
    VurdelString* string = AllocateString(units);
    if (string == nullptr)
        RaiseOutOfMemory();
    UTF8ToUTF16(utf8, byteLength, string->chars);
    return string;
}

VurdelString* NewString(const char* utf8)
{
    return NewString(utf8, std::strlen(utf8));
}

VurdelString* NewStringUTF16(const char16_t* text, size_t length)
{
    VurdelString* string = AllocateString(length);
    if (string == nullptr)
        RaiseOutOfMemory();
    if (length > 0)
        std::memcpy(string->chars, text, length * sizeof(char16_t));
    return string;
}

std::string ToUTF8(const VurdelString* string)
{
    if (string == nullptr || string->length <= 0)
        return std::string();
    // Sized for the worst case, then cut to the bytes really written.
    std::string text(static_cast<size_t>(string->length) * kUTF8BytesPerUTF16Unit, '\0');
    size_t written = 0;
    UTF16ToUTF8(string->chars, static_cast<size_t>(string->length), text.data(), written);
    text.resize(written);
    return text;
}
}

extern "C" {

VurdelString* vurdel_string_new_wrapper(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    return vurdel_string_new_len(utf8, static_cast<uint32_t>(std::strlen(utf8)));
}

VurdelString* vurdel_string_new_len(const char* utf8, uint32_t byteLength)
{
    // Null with a length of zero passes and gives an empty string, whereas
    // vurdel_string_new_wrapper answers null for null.
    if (utf8 == nullptr && byteLength > 0)
        return nullptr;
    try
    {
        return vurdel::NewString(utf8 != nullptr ? utf8 : "", byteLength);
    }
    catch (const VurdelManagedException& exception)
    {
        vurdel::ReportUnhandledException(exception.GetException(), "vurdel_string_new_len");
        return nullptr;
    }
}

VurdelString* vurdel_string_new_utf16(const char16_t* text, int32_t length)
{
    // A negative length must stop here, since the cast to size_t would make it enormous.
    if (length < 0 || (text == nullptr && length > 0))
        return nullptr;
    try
    {
        return vurdel::NewStringUTF16(text, static_cast<size_t>(length));
    }
    catch (const VurdelManagedException& exception)
    {
        vurdel::ReportUnhandledException(exception.GetException(), "vurdel_string_new_utf16");
        return nullptr;
    }
}

int32_t vurdel_string_length(VurdelString* string)
{
    return string != nullptr ? string->length : 0;
}

const char16_t* vurdel_string_chars(VurdelString* string)
{
    // Points into the object itself, so the string must stay reachable while the text is read.
    return string != nullptr ? string->chars : nullptr;
}

} // extern "C"
