/*
 * Links animation curves to particle settings through the hash of a property's path. A read or
 * write casts the bound object, gathers its main settings and modules into a target, and lets the
 * table find the row for the hash. The way back from hash to path scans the rows themselves.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemPropertyBinding.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleSystem* AsParticleSystem(Object* object)
{
    return CheckedObjectCast<ParticleSystem>(object);
}
} // namespace

float ParticleSystemPropertyBinding::GetFloatValue(const AnimationBoundProperty& bound) const
{
    ParticleSystem* system = AsParticleSystem(bound.targetObject);
    if (system == nullptr)
        return 0.0f;
    ParticleBindingTarget target{system->GetMainSettings(), system->GetModules()};
    // The cast keeps the bits: the table is sorted by signed values, so 0xFFFFFFFF is looked up as
    // -1.
    return m_Table.GetFloatValue(target, static_cast<int32_t>(bound.attribute));
}

void ParticleSystemPropertyBinding::SetFloatValue(const AnimationBoundProperty& bound, float value) const
{
    ParticleSystem* system = AsParticleSystem(bound.targetObject);
    if (system == nullptr)
        return;
    // The update job reads the settings.
    system->SyncJobs(true);
    ParticleBindingTarget target{system->GetMainSettings(), system->GetModules()};
    m_Table.SetFloatValue(target, static_cast<int32_t>(bound.attribute), value);
}

bool ParticleSystemPropertyBinding::GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const
{
    // Particle systems animate no object references.
    if ((requestFlags & 1u) != 0 || propertyPath == nullptr)
        return false;
    int32_t hash = 0;
    const bool bound = m_Table.BindAttribute(propertyPath, hash);
    // Stored even when no property matched, so only the return value tells whether the binding is
    // usable. The early return above leaves the caller's attribute untouched.
    attribute = static_cast<uint32_t>(hash);
    return bound;
}

const char* ParticleSystemPropertyBinding::BindingToPropertyPath(uint32_t attribute) const
{
    size_t count = 0;
    const ParticlePropertyRow* rows = GetParticlePropertyRows(count);
    // Hashes each name in table order; the first match wins, and the result points at the row's
    // own name.
    for (size_t i = 0; i < count; ++i)
        if (static_cast<uint32_t>(ParticlePropertyHash(rows[i].name)) == attribute)
            return rows[i].name;
    return nullptr;
}

void ParticleSystemPropertyBinding::GetAnimatableProperties(dynamic_array<const char*>& paths) const
{
    size_t count = 0;
    const ParticlePropertyRow* rows = GetParticlePropertyRows(count);
    for (size_t i = 0; i < count; ++i)
        paths.push_back(rows[i].name);
}
