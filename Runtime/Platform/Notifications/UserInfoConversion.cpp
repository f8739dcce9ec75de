/*
 * Converts notification user information between platform property lists and managed objects,
 * recursing through nested dictionaries and lists. Towards scripts, dictionaries become
 * Hashtables, while arrays and data become ArrayLists. Back from scripts, objects are sorted by
 * class, and containers are walked through their own enumerators, with methods found by name at
 * run time. Content of an unsupported kind raises a script exception, whereas null values are left
 * out. The two directions mirror each other in the date arithmetic, and a list of bytes stands for
 * data.
 */
#include "Runtime/Platform/Notifications/UserInfoConversion.h"

#include <cmath>
#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
constexpr const char kInvalidType[] = "Invalid key/value type.";

[[noreturn]] void RaiseInvalidType() { RaiseKestuException("%s", kInvalidType); }

// A method the conversion cannot do without: its absence is content of a
// kind the conversion does not know.
ScriptingMethodPtr RequireMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount, const char* alternative = nullptr)
{
    // The lookup goes by name and parameter count, not by parameter types. The alternative name is
    // tried only when the first is not found.
    ScriptingMethodPtr method = ScriptingFindMethod(klass, name, parameterCount);
    if (method == nullptr && alternative != nullptr)
        method = ScriptingFindMethod(klass, alternative, parameterCount);
    if (method == nullptr)
        RaiseInvalidType();
    return method;
}

// A managed exception thrown by the call goes on to the script.
ScriptingObjectPtr Call(ScriptingMethodPtr method, ScriptingObjectPtr self, void** arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingMethodInvoke(method, self, arguments, &exception);
    // Checked before the result is used, since a call that threw has no meaningful result.
    if (exception != nullptr)
        vurdel_raise_exception(exception);
    return result;
}

template <typename T>
T Unboxed(ScriptingObjectPtr box)
{
    // Copies the raw bytes out of the box without checking its type, so the caller must know that
    // the boxed value is exactly a T.
    T value;
    std::memcpy(&value, ScriptingObjectUnbox(box), sizeof(T));
    return value;
}

// Compares for the exact class, so a derived class does not match. A class missing from the common
// table is null and matches nothing.
bool IsClass(ScriptingObjectPtr object, ScriptingClassPtr klass) { return klass != nullptr && ScriptingObjectGetClass(object) == klass; }

ScriptingObjectPtr NewConstructed(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        RaiseInvalidType();
    // Allocation and construction are separate steps; the constructor has to run before Add is
    // called on the new object.
    ScriptingObjectInvokeDefaultConstructor(object);
    return object;
}

// Hands back the Add method along with the list, so filling it needs one lookup rather than one
// for each element.
ScriptingObjectPtr NewArrayList(const CommonScriptingClasses& classes, ScriptingMethodPtr& add)
{
    ScriptingObjectPtr list = NewConstructed(classes.arrayList);
    add = RequireMethod(classes.arrayList, "Add", 1);
    return list;
}

void AddToList(ScriptingMethodPtr add, ScriptingObjectPtr list, ScriptingObjectPtr element)
{
    // A managed object is passed as the argument itself, whereas a value type such as an index or
    // tick count is passed by its address.
    void* arguments[] = {element};
    Call(add, list, arguments);
}

ScriptingObjectPtr NewDateTime(double secondsSinceReferenceDate)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    // Seconds are scaled to ticks and truncated toward zero before the reference date's own ticks
    // are added. 0 seconds therefore gives exactly kReferenceDateTicks, and a fraction of a tick
    // before that date rounds toward it.
    int64_t ticks = static_cast<int64_t>(std::trunc(secondsSinceReferenceDate * kTicksPerSecond)) + kReferenceDateTicks;
    const int64_t zero = 0;
    // Boxing a zero value gives the constructor an object to write into; the constructor then sets
    // the ticks inside that same box.
    ScriptingObjectPtr date = ScriptingObjectBox(classes.dateTime, &zero);
    void* arguments[] = {&ticks};
    Call(RequireMethod(classes.dateTime, ".ctor", 1), date, arguments);
    return date;
}

ScriptingObjectPtr NumberToScriptObject(const PropertyListValue& number)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    const std::string& code = number.ObjCType();
    // The codes handled below are one character long. A null result makes the calling container
    // leave the value out instead of raising.
    if (code.size() != 1)
        return nullptr;
    switch (code[0])
    {
    // Objective-C encodes a signed char as 'c', which is also how a BOOL can be encoded, so a
    // number with this code becomes a managed Boolean.
    case 'c': {
        const bool value = number.BoolValue();
        return ScriptingObjectBox(classes.boolean, &value);
    }
    case 'd': {
        const double value = number.DoubleValue();
        return ScriptingObjectBox(classes.doubleClass, &value);
    }
    case 'f': {
        const float value = number.FloatValue();
        return ScriptingObjectBox(classes.single, &value);
    }
    case 'i': {
        const int32_t value = number.IntValue();
        return ScriptingObjectBox(classes.int32, &value);
    }
    case 'q': {
        const int64_t value = number.IntegerValue();
        return ScriptingObjectBox(classes.int64, &value);
    }
    default: return nullptr;
    }
}

// The managed list's elements as platform data when its first element is a
// byte (then every element must be one), else as an array.
PropertyListValue ScriptListToNSObject(ScriptingObjectPtr list)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(list);
    // Methods are looked up on the object's own class, which lets ArrayLists and generic lists
    // share this code.
    const int32_t count = Unboxed<int32_t>(Call(RequireMethod(klass, "get_Count", 0), list, nullptr));
    bool isData = false;
    // get_Item is asked for index 0 only when there is an element. An empty list has no first
    // element to judge by and becomes an empty array.
    if (count > 0)
    {
        int32_t index = 0;
        void* arguments[] = {&index};
        ScriptingObjectPtr first = Call(RequireMethod(klass, "get_Item", 1), list, arguments);
        isData = first != nullptr && IsClass(first, classes.byteClass);
    }
    ScriptingObjectPtr enumerator = Call(RequireMethod(klass, "GetEnumerator", 0), list, nullptr);
    if (enumerator == nullptr)
        RaiseInvalidType();
    ScriptingClassPtr enumeratorClass = ScriptingObjectGetClass(enumerator);
    ScriptingMethodPtr moveNext = RequireMethod(enumeratorClass, "MoveNext", 0);
    ScriptingMethodPtr current = RequireMethod(enumeratorClass, "get_Current", 0);

    std::vector<uint8_t> bytes;
    PropertyListValue array = PropertyListValue::Array();
    // MoveNext comes before the first get_Current, because a new enumerator stands ahead of the
    // first element.
    while (Unboxed<bool>(Call(moveNext, enumerator, nullptr)))
    {
        ScriptingObjectPtr element = Call(current, enumerator, nullptr);
        if (isData)
        {
            // Once the first element has chosen data, a null or a non-byte cannot be represented:
            // the list (byte 1, int 2) raises.
            if (element == nullptr || !IsClass(element, classes.byteClass))
                RaiseInvalidType();
            bytes.push_back(Unboxed<uint8_t>(element));
            continue;
        }
        // Null elements are skipped, so later ones move up: ("a", null, "b") becomes an array of
        // two. A byte after a non-byte first element raises inside this call.
        if (std::optional<PropertyListValue> converted = ScriptObjectToNSObject(element))
            array.AddObject(std::move(*converted));
    }
    return isData ? PropertyListValue::Data(std::move(bytes)) : array;
}

PropertyListValue ScriptDateTimeToNSDate(ScriptingObjectPtr date)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(date);
    // A DateTime of this class library holds no kind: without ToUniversalTime it is UTC already.
    if (ScriptingMethodPtr toUniversal = ScriptingFindMethod(klass, "ToUniversalTime", 0))
        date = Call(toUniversal, date, nullptr);
    const int64_t ticks = Unboxed<int64_t>(Call(RequireMethod(klass, "get_Ticks", 0), date, nullptr));
    // Inverse of NewDateTime: the reference date's ticks are subtracted as integers first, and the
    // smaller difference is then divided as a double.
    return PropertyListValue::Date(static_cast<double>(ticks - kReferenceDateTicks) / kTicksPerSecond);
}
}

ScriptingObjectPtr DictionaryToScriptHashtable(const PropertyListValue* dictionary)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    ScriptingObjectPtr table = NewConstructed(classes.hashtable);
    // Looked up before the null test, so even an empty result requires the class to have Add.
    ScriptingMethodPtr add = RequireMethod(classes.hashtable, "Add", 2);
    if (dictionary == nullptr)
        return table;
    for (const PropertyListValue::Entry& entry : dictionary->Entries())
    {
        if (entry.first.kind() != PropertyListValue::Kind::String)
            RaiseInvalidType();
        ScriptingObjectPtr value = NSObjectToScriptObject(entry.second);
        // Null comes from a number whose type code is not handled; its key is left out of the
        // table as well.
        if (value == nullptr)
            continue;
        const std::string& key = entry.first.StringValue();
        void* arguments[] = {ScriptingStringNewWithLength(key.data(), key.size()), value};
        Call(add, table, arguments);
    }
    return table;
}

ScriptingObjectPtr NSObjectToScriptObject(const PropertyListValue& value)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    // Dictionaries and arrays call back into this function for their contents, so a kind without a
    // counterpart raises from any depth and abandons the whole conversion.
    switch (value.kind())
    {
    case PropertyListValue::Kind::Dictionary: return DictionaryToScriptHashtable(&value);
    case PropertyListValue::Kind::Array: {
        ScriptingMethodPtr add = nullptr;
        ScriptingObjectPtr list = NewArrayList(classes, add);
        for (const PropertyListValue& element : value.Elements())
        {
            if (ScriptingObjectPtr converted = NSObjectToScriptObject(element))
                AddToList(add, list, converted);
        }
        return list;
    }
    case PropertyListValue::Kind::String: return ScriptingStringNewWithLength(value.StringValue().data(), value.StringValue().size());
    case PropertyListValue::Kind::Data: {
        ScriptingMethodPtr add = nullptr;
        // Data becomes an ArrayList of boxed bytes; when such a list comes back,
        // ScriptListToNSObject recognises it by its first element.
        ScriptingObjectPtr list = NewArrayList(classes, add);
        for (uint8_t byte : value.DataValue())
            AddToList(add, list, ScriptingObjectBox(classes.byteClass, &byte));
        return list;
    }
    case PropertyListValue::Kind::Date: return NewDateTime(value.TimeIntervalSinceReferenceDate());
    case PropertyListValue::Kind::Number: return NumberToScriptObject(value);
    case PropertyListValue::Kind::Other: break;
    }
    RaiseInvalidType();
}

PropertyListValue ScriptDictionaryToNSDictionary(ScriptingObjectPtr dictionary)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    PropertyListValue result = PropertyListValue::Dictionary();
    ScriptingObjectPtr enumerator = Call(RequireMethod(ScriptingObjectGetClass(dictionary), "GetEnumerator", 0), dictionary, nullptr);
    if (enumerator == nullptr)
        RaiseInvalidType();
    ScriptingClassPtr enumeratorClass = ScriptingObjectGetClass(enumerator);
    ScriptingMethodPtr moveNext = RequireMethod(enumeratorClass, "MoveNext", 0);
    // An enumerator may implement IDictionaryEnumerator explicitly. C# then names the getter with
    // the full interface name, which the second lookup tries.
    ScriptingMethodPtr getKey = RequireMethod(enumeratorClass, "get_Key", 0, "System.Collections.IDictionaryEnumerator.get_Key");
    ScriptingMethodPtr getValue = RequireMethod(enumeratorClass, "get_Value", 0, "System.Collections.IDictionaryEnumerator.get_Value");
    while (Unboxed<bool>(Call(moveNext, enumerator, nullptr)))
    {
        ScriptingObjectPtr key = Call(getKey, enumerator, nullptr);
        // Keys must be managed strings; an Int32 key raises even if its value could be converted.
        if (key == nullptr || !IsClass(key, classes.string))
            RaiseInvalidType();
        std::optional<PropertyListValue> value = ScriptObjectToNSObject(Call(getValue, enumerator, nullptr));
        // A null value stores nothing, so its key is absent from the result.
        if (value.has_value())
            result.SetObjectForKey(std::move(*value), ScriptStringToNSString(reinterpret_cast<ScriptingStringPtr>(key)));
    }
    return result;
}

std::optional<PropertyListValue> ScriptObjectToNSObject(ScriptingObjectPtr object)
{
    // An empty optional tells the calling container to skip the entry; it is not an error.
    if (object == nullptr)
        return std::nullopt;
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    // Interfaces are tested before exact classes, so a script's own IDictionary or IList type is
    // accepted too. A class that is both counts as a dictionary.
    if (classes.iDictionary != nullptr && ScriptingClassIsSubclassOf(klass, classes.iDictionary))
        return ScriptDictionaryToNSDictionary(object);
    // The class library's generic list implements no non-generic interface:
    // it counts as a list by its class.
    if ((classes.iList != nullptr && ScriptingClassIsSubclassOf(klass, classes.iList)) || IsScriptingGenericListClass(klass))
        return ScriptListToNSObject(object);
    // From here on the class must match exactly. The caller's Unboxed type must fit the class
    // tested, for example int64_t for Int64, because the copy itself checks nothing.
    if (klass == classes.string)
        return ScriptStringToNSString(reinterpret_cast<ScriptingStringPtr>(object));
    if (klass == classes.dateTime)
        return ScriptDateTimeToNSDate(object);
    if (klass == classes.int32)
        return PropertyListValue::NumberWithInt(Unboxed<int32_t>(object));
    if (klass == classes.int64)
        return PropertyListValue::NumberWithInteger(Unboxed<int64_t>(object));
    if (klass == classes.single)
        return PropertyListValue::NumberWithFloat(Unboxed<float>(object));
    if (klass == classes.doubleClass)
        return PropertyListValue::NumberWithDouble(Unboxed<double>(object));
    if (klass == classes.boolean)
        return PropertyListValue::NumberWithBool(Unboxed<bool>(object));
    // Reached by the remaining classes, including a single Byte outside a list.
    RaiseInvalidType();
}

PropertyListValue ScriptStringToNSString(ScriptingStringPtr string) { return PropertyListValue::String(ScriptingStringToString(string).c_str()); }
