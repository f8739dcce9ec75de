/*
 * Lets the GUI code work with engine classes and managed dictionaries that have no C++ declaration
 * of their own. Classes are found or inflated at run time, and tables are created, read and
 * written by invoking their managed methods. A separate helper folds names to upper case for use
 * as keys.
 */
#include "Scripts/Engine/IMGUI/IMGUIScriptSupport.h"

#include <cwctype>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
// Searches only the image that holds Event_t, and raises instead of returning null.
VurdelClass* EngineTypeClass(const char* name)
{
    VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Event_t>()), "KestuEngine", name);
    if (klass == nullptr)
        vurdel::RaiseMissingMethod(name);
    return klass;
}

VurdelClass* InflatedDictionaryClass(VurdelClass* keyClass, VurdelClass* valueClass)
{
    // The generic definition is looked up once; the inflation below runs on each call.
    static VurdelClass* definition = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
    const VurdelType* arguments[] = {vurdel_class_get_type(keyClass), vurdel_class_get_type(valueClass)};
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(definition, arguments, 2, true, &error);
    if (klass == nullptr)
        vurdel::RaiseArgument(error.c_str());
    return klass;
}

VurdelDictionary* NewDictionary(VurdelClass* dictionaryClass)
{
    VurdelObject* table = vurdel::NewObject(dictionaryClass);
    vurdel::Invoke(LibraryMethod(dictionaryClass, ".ctor", 0), table, nullptr);
    return static_cast<VurdelDictionary*>(table);
}

// Gives null both for a missing key and for a stored null. Values must be reference types, since
// found receives an object pointer.
VurdelObject* DictionaryLookup(VurdelDictionary* table, void* keyArgument)
{
    VurdelObject* found = nullptr;
    void* arguments[] = {keyArgument, &found};
    vurdel::Invoke(vurdel::FindMethod(vurdel::CheckNotNull(table)->klass, "TryGetValue", 2), table, arguments);
    return found;
}

// Goes through the indexer, so an existing key is overwritten and not refused.
void DictionaryAssign(VurdelDictionary* table, void* keyArgument, VurdelObject* value)
{
    void* arguments[] = {keyArgument, value};
    vurdel::Invoke(vurdel::FindMethod(vurdel::CheckNotNull(table)->klass, "set_Item", 2), table, arguments);
}

VurdelString* OrdinalUpperCase(VurdelString* text)
{
    if (text == nullptr)
        return nullptr;
    std::u16string upper(text->chars, static_cast<size_t>(text->length));
    // Works unit by unit, so the length never changes: "box" becomes "BOX". Surrogates are left
    // alone because half a pair has no case.
    for (char16_t& unit : upper)
        if (unit < 0xD800 || unit > 0xDFFF)
            unit = static_cast<char16_t>(std::towupper(static_cast<wint_t>(unit)));
    return vurdel::NewStringUTF16(upper.data(), upper.size());
}
}
