#pragma once
#include <cstdint>
#include <string>

struct VurdelClass;
struct VurdelImage;
struct VurdelType;

// Generic classes. A generic definition's methods are shared by all its
// instances: bodies find their type arguments through their self's class,
// and take and give values of generic parameter type by address
// (GenericArgument, GenericResult). An instance copies the definition's
// members with the arguments put in; its layout is the definition's unless a
// field holds a value of parameter type, in which case the runtime lays the
// fields out per instance.
namespace vurdel
{
// The placeholder class of one generic parameter ("T"): of a class's
// parameters when owner is the definition, of a method's when owner is null.
VurdelClass* MakeGenericParameter(VurdelImage* image, const char* name, bool ofMethod, uint32_t position, VurdelClass* owner);

// The instance of a generic definition for the arguments (one per
// parameter, none by reference or void), made once per argument list and
// found again afterwards; the definition itself for its own parameters.
// Null when the arguments do not fit the definition or the instance cannot
// be built, with the reason in *error. Any thread.
// During a metadata load an instance that is not needed built at once
// (buildNow false) is built when the load ends, so that the definition and
// the argument classes may still be loading.
VurdelClass* InflateClass(VurdelClass* definition, const VurdelType* const* arguments, uint32_t count, bool buildNow, std::string* error);

// The type with the definition's parameters replaced by the arguments.
const VurdelType* SubstituteType(const VurdelType* type, const VurdelClass* definition, const VurdelType* const* arguments, bool buildNow,
                                 std::string* error);

// Held by a metadata load: instances asked for while it runs are built when
// the outermost deferral ends (BuildPendingInflations).
class InflationDeferral
{
public:
    InflationDeferral();
    ~InflationDeferral();
    InflationDeferral(const InflationDeferral&) = delete;
    InflationDeferral& operator=(const InflationDeferral&) = delete;
};

// Builds the instances deferred so far; false with the first failure.
bool BuildPendingInflations(std::string& error);
// Drops the deferred instances of a load that failed: their classes stay
// unbuilt and unusable, and no later load trips over them.
void DiscardPendingInflations();
}
