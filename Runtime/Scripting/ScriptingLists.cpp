/*
 * Fills script-side lists directly, by viewing the object as the class library's list layout
 * instead of calling script code. The view is not checked here, so callers test the object with
 * IsScriptingList first.
 */
#include "Runtime/Scripting/ScriptingLists.h"

#include <cstring>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"

bool IsScriptingList(ScriptingObjectPtr list)
{
    return list != nullptr && IsScriptingGenericListClass(ScriptingObjectGetClass(list));
}

ScriptingArrayPtr GetScriptingListItems(ScriptingObjectPtr list)
{
    return list != nullptr ? reinterpret_cast<VurdelList*>(list)->items : nullptr;
}

ScriptingArrayPtr PrepareScriptingListForResults(ScriptingObjectPtr list, ScriptingClassPtr elementClass, uint32_t count)
{
    VurdelList* fields = reinterpret_cast<VurdelList*>(list);
    ScriptingArrayPtr items = fields->items;
    // For 5 results an array of 4 is replaced by one of exactly 5, while an array of 8 stays and
    // its elements 5 to 7 keep their old contents.
    if (ScriptingArrayLength(items) < count)
    {
        items = ScriptingArrayNew(elementClass, count);
        // Nothing has been written to the list yet, which is what leaves it unchanged on failure.
        if (items == nullptr)
            return nullptr;
        fields->items = items;
    }
    fields->size = static_cast<int32_t>(count);
    // Script enumerators compare this number to notice that the list changed under them.
    ++fields->version;
    return items;
}

bool FillScriptingList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const void* values, uint32_t count, size_t elementSize)
{
    ScriptingArrayPtr items = PrepareScriptingListForResults(list, elementClass, count);
    if (items == nullptr)
        return false;
    // With no results there may be no element 0 to address and no values to read.
    if (count != 0)
        std::memcpy(ScriptingArrayElementAddress(items, 0, elementSize), values, elementSize * count);
    return true;
}
