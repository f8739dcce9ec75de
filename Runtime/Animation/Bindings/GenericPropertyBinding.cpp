#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"

#include <cstring>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Core/Utilities/CRC32.h"

uint32_t AnimationNameHash(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

bool GenericPropertyBinding::Register(const char* name, const TypeRecord* valueType, Getter getter, Setter setter)
{
    if (m_Count == kMaxProperties)
        return false;
    m_Hashes[m_Count] = AnimationNameHash(name);
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = valueType;
    ++m_Count;
    return true;
}

int32_t GenericPropertyBinding::FindHash(uint32_t hash) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Hashes[i] == hash)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool GenericPropertyBinding::MatchAttribute(const char* name, bool isPPtrCurve, GenericBinding& binding) const
{
    const uint32_t hash = AnimationNameHash(name);
    if (isPPtrCurve || FindHash(hash) < 0)
        return false;
    binding.attribute = hash;
    return true;
}

const TypeRecord* GenericPropertyBinding::ResolveBoundValue(const GenericBinding& binding, uint32_t& index) const
{
    const int32_t found = FindHash(binding.attribute);
    if (found < 0 || binding.isPPtrCurve != 0)
        return nullptr;
    index = static_cast<uint32_t>(found);
    return m_ValueTypes[found];
}

const TypeRecord* GenericPropertyBinding::ResolveBoundValue(Object&, uint32_t attribute, bool isReferenceCurve) const
{
    const int32_t found = FindHash(attribute);
    return found >= 0 && !isReferenceCurve ? m_ValueTypes[found] : nullptr;
}

float GenericPropertyBinding::GetFloatValue(const AnimationBoundProperty& bound) const
{
    const int32_t index = FindHash(bound.attribute);
    return index >= 0 ? ReadFloat(*bound.targetObject, static_cast<uint32_t>(index)) : 0.0f;
}

void GenericPropertyBinding::SetFloatValue(const AnimationBoundProperty& bound, float value) const
{
    const int32_t index = FindHash(bound.attribute);
    if (index >= 0)
        WriteFloat(*bound.targetObject, static_cast<uint32_t>(index), value);
}

bool GenericPropertyBinding::GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const
{
    GenericBinding binding;
    if (!MatchAttribute(propertyPath, (requestFlags & 1u) != 0, binding))
        return false;
    attribute = binding.attribute;
    return true;
}
