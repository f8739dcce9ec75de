#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"

// The animation binding of particle systems: a property path binds by the
// CRC-32 of its text; reads never wait, writes complete the animated
// system's pending update job first. Main thread.
class ParticleSystemPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundProperty& bound) const override;
    void SetFloatValue(const AnimationBoundProperty& bound, float value) const override;
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    const char* BindingToPropertyPath(uint32_t attribute) const override;
    void GetAnimatableProperties(dynamic_array<const char*>& paths) const override;

    const ParticlePropertyBindingTable& GetTable() const { return m_Table; }

private:
    ParticlePropertyBindingTable m_Table;
};
