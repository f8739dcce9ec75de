/*
 * Stores and reads single preference entries in the platform's standard user defaults. Writer and
 * readers pass keys through the same mapping, so a value is found under the key it was written
 * with. A reader checks the kind of the stored entry first and converts only a matching one.
 */
#include "Runtime/Platform/PlayerPreferences.h"

#include <algorithm>
#include <cstring>

#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "Runtime/Platform/PlatformStrings.h"

namespace
{
// The integer type codes of number objects: char, int, short, long and long
// long, signed and unsigned.
constexpr const char kIntegerTypeCodes[] = "cCiIsSlLqQ";

bool IsIntegerTypeCode(char code)
{
    // strchr also finds the terminating zero, so without the first test a code of '\0' would pass
    // as an integer type.
    return code != '\0' && std::strchr(kIntegerTypeCodes, code) != nullptr;
}
}

std::string UserDefaultsKey(const core::string& key)
{
    std::string mapped = NSStringFromString(key);
    // Replacing single bytes is enough, because in UTF-8 an ASCII byte never occurs inside a
    // longer sequence. For example, "save@1" is stored as "save_1".
    std::replace(mapped.begin(), mapped.end(), '@', '_');
    return mapped;
}

bool UserDefaultsSetString(const core::string& key, const core::string& value)
{
    NSUserDefaults::standardUserDefaults().setObject(NSStringFromString(value), UserDefaultsKey(key));
    return true;
}

int32_t UserDefaultsGetInt(const core::string& key, int32_t defaultValue)
{
    const NSUserDefaultsValue value = NSUserDefaults::standardUserDefaults().valueForKey(UserDefaultsKey(key));
    if (value.kind != NSUserDefaultsValue::kNumber || !IsIntegerTypeCode(value.objCType))
        return defaultValue;
    return value.intValue();
}

core::string UserDefaultsGetString(const core::string& key, const core::string& defaultValue)
{
    const NSUserDefaultsValue value = NSUserDefaults::standardUserDefaults().valueForKey(UserDefaultsKey(key));
    if (value.kind != NSUserDefaultsValue::kString)
        return defaultValue;
    return StringFromNSString(value.string);
}

void UserDefaultsSynchronize()
{
    NSUserDefaults::standardUserDefaults().synchronize();
}
