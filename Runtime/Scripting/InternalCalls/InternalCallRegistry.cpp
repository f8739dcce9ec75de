#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallFamily.h"

namespace
{
// Linked by static initialisers, so constant-initialised.
constinit InternalCallFamilyRegistration* s_Families = nullptr;
}

InternalCallFamilyRegistration::InternalCallFamilyRegistration(const char* familyName, const InternalCallEntry* familyEntries, size_t entryCount)
    : family(familyName), entries(familyEntries), count(entryCount), next(s_Families)
{
    s_Families = this;
}

void RegisterInternalCall(const char* name, const void* function)
{
    vurdel_add_internal_call(name, function);
}

void RegisterInternalCallList()
{
    for (const InternalCallFamilyRegistration* family = s_Families; family != nullptr; family = family->next)
    {
        for (size_t i = 0; i < family->count; ++i)
            RegisterInternalCall(family->entries[i].name, family->entries[i].function);
    }
}

const void* ResolveInternalCall(const char* name)
{
    return vurdel_resolve_internal_call(name);
}

const void* ResolveInternalCallOrRaise(const char* name)
{
    return vurdel::ResolveInternalCallOrRaise(name);
}

size_t GetLinkedInternalCallCount()
{
    size_t count = 0;
    for (const InternalCallFamilyRegistration* family = s_Families; family != nullptr; family = family->next)
        count += family->count;
    return count;
}
