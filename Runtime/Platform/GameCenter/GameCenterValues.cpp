/*
 * Turns service values into managed strings, arrays and 32-bit times, answering null or 0 where a
 * value has no counterpart.
 */
#include "Runtime/Platform/GameCenter/GameCenterValues.h"

#include <cmath>
#include <ctime>

#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

ScriptingStringPtr NewScriptingStringOrNull(const std::optional<std::string>& text)
{
    return text ? ScriptingStringNewWithLength(text->data(), text->size()) : nullptr;
}

int32_t DateSecondsSince1970(double seconds)
{
    // The open bounds admit what truncation brings into range: 2147483647.9 gives 2147483647. NaN
    // fails both comparisons, so the negated test also catches it.
    if (!(seconds > -2147483649.0 && seconds < 2147483648.0))
        return 0;
    return static_cast<int32_t>(std::trunc(seconds));
}

std::string DescribeDate(double seconds)
{
    const std::time_t when = static_cast<std::time_t>(std::isfinite(seconds) ? seconds : 0.0);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

ScriptingArrayPtr NewValueArray(ScriptingClassPtr elementClass, size_t length, size_t elementSize)
{
    if (elementClass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, length);
    // Native records can only be laid over the elements if the sizes agree, so a mismatch discards
    // the new array.
    if (array == nullptr ||
        ScriptingArrayElementSizeOfClass(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array))) != static_cast<int32_t>(elementSize))
        return nullptr;
    return array;
}
