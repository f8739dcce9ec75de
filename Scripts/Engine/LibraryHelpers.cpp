/*
 * Closes a generic definition from the core library over given argument classes, and joins string
 * parts by repeated concatenation.
 */
#include "Scripts/Engine/LibraryHelpers.h"

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"

namespace KestuEngine
{
VurdelClass* InflateLibraryClass(const char* namespaze, const char* name, std::initializer_list<VurdelClass*> arguments)
{
    VurdelClass* definition = vurdel_class_from_name(vurdel_get_corlib(), namespaze, name);
    std::vector<const VurdelType*> types;
    // The types keep the order of the arguments, which is the order of the generic parameters: key
    // before value for a dictionary.
    for (VurdelClass* argument : arguments)
        types.push_back(vurdel_class_get_type(argument));
    std::string error;
    VurdelClass* made = vurdel::InflateClass(definition, types.data(), static_cast<uint32_t>(types.size()), true, &error);
    if (made == nullptr)
        vurdel::RaiseArgument(error.c_str());
    return made;
}

VurdelString* ConcatParts(VurdelString* const* parts, size_t count)
{
    // Starting from a string object instead of null means that a count of zero still returns a
    // string.
    VurdelString* text = vurdel_string_new_wrapper("");
    for (size_t i = 0; i < count; ++i)
        text = vurdel::ConcatStrings(text, parts[i]);
    return text;
}
}
