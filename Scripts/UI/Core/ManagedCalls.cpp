/*
 * Builds the closed class of a generic definition from its argument classes, taken in order.
 */
#include "Scripts/UI/Core/ManagedCalls.h"

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"

namespace KestuEngine::UI
{
VurdelClass* InflatedClass(VurdelClass* definition, std::initializer_list<VurdelClass*> arguments)
{
    std::vector<const VurdelType*> types;
    types.reserve(arguments.size());
    for (VurdelClass* argument : arguments)
        types.push_back(vurdel_class_get_type(argument));
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(definition, types.data(), static_cast<uint32_t>(types.size()), true, &error);
    // A null class is the sign of a misfit; the text in error then becomes the exception's
    // message, so callers need no null test.
    if (klass == nullptr)
        vurdel::RaiseArgument(error.c_str());
    return klass;
}
}
