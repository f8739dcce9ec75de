/*
 * Copies native vectors into new managed arrays of the same length and order. References and plain
 * values take separate paths, and text becomes managed strings first, then goes the reference way.
 * An empty vector gives an array of length 0, not null.
 */
#include "Tools/Content/ScriptArrays.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

VurdelArray* ObjectArray(VurdelClass* elementClass, const std::vector<VurdelObject*>& objects)
{
    VurdelArray* array = vurdel::NewArray(elementClass, static_cast<intptr_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        vurdel::ArraySetReference(array, static_cast<intptr_t>(i), objects[i]);
    return array;
}

// T must have the size and layout of elementClass's values, as slots are addressed as T: with
// int32_t, element 3 starts 12 bytes into the data.
template <class T>
VurdelArray* ValueArray(VurdelClass* elementClass, const std::vector<T>& values)
{
    VurdelArray* array = vurdel::NewArray(elementClass, static_cast<intptr_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        vurdel::ArrayAt<T>(array, static_cast<intptr_t>(i)) = values[i];
    return array;
}

VurdelArray* FloatArray(const std::vector<float>& values) { return ValueArray(vurdel::Corlib().single, values); }

VurdelArray* IntArray(const std::vector<int32_t>& values) { return ValueArray(vurdel::Corlib().int32, values); }

VurdelArray* StringArray(const std::vector<const char*>& texts)
{
    std::vector<VurdelObject*> strings;
    for (const char* text : texts)
        strings.push_back(vurdel::NewString(text));
    return ObjectArray(vurdel::Corlib().string, strings);
}
