#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"

class Object;
struct GenericBinding;
struct TypeRecord;

// The name hash of animated paths and properties: the standard CRC-32 of the
// name's bytes (zlib's crc32), 0 for the empty name.
uint32_t AnimationNameHash(const char* name);

// A table-driven property binding: up to 16 named scalar properties of one
// class, each read and written through a getter and a setter. Entries are
// added at start-up and live as long as the binding. ReadFloat and WriteFloat
// take the entry index ResolveBoundValue gives; the module interface's
// operations take the attribute hash MatchAttribute stored.
class GenericPropertyBinding : public IAnimationBinding
{
public:
    static constexpr uint32_t kMaxProperties = 16; // entries one binding holds

    using Getter = float (*)(Object& target);
    using Setter = void (*)(Object& target, float value);

    // Appends an entry under the CRC-32 of name; false, with nothing added,
    // once 16 are registered.
    bool Register(const char* name, const TypeRecord* valueType, Getter getter, Setter setter);
    uint32_t GetCount() const { return m_Count; }

    float ReadFloat(Object& target, uint32_t index) const { return m_Getters[index](target); }
    void WriteFloat(Object& target, uint32_t index, float value) const { m_Setters[index](target, value); }
    // True when the named property is registered and the curve is not an
    // object-reference curve; the binding's attribute becomes its hash.
    bool MatchAttribute(const char* name, bool isPPtrCurve, GenericBinding& binding) const;
    // The value type of the property the binding names, with its index
    // stored in index; null (index untouched) when none matches or the
    // binding is an object-reference curve.
    const TypeRecord* ResolveBoundValue(const GenericBinding& binding, uint32_t& index) const;
    using IAnimationBinding::ResolveBoundValue;

    // The module's binding interface; an unknown hash reads 0 and writes nothing.
    float GetFloatValue(const AnimationBoundProperty& bound) const override;
    void SetFloatValue(const AnimationBoundProperty& bound, float value) const override;
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    const char* BindingToPropertyPath(uint32_t) const override { return ""; }
    // The registered value type of the hash; null for another hash or a reference curve.
    const TypeRecord* ResolveBoundValue(Object& target, uint32_t attribute, bool isReferenceCurve) const override;
    void GetAnimatableProperties(dynamic_array<const char*>&) const override {}

private:
    int32_t FindHash(uint32_t hash) const;

    uint32_t m_Count = 0;
    uint32_t m_Hashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    const TypeRecord* m_ValueTypes[kMaxProperties] = {};
};
