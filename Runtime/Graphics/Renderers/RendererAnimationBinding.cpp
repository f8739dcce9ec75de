/*
 * Turns a path to a material slot into an index kept in the attribute, and on each read or write
 * checks that index against the material count the renderer has at that moment. Binding therefore
 * needs no target, and a renderer whose material count changes later stays within its slots.
 */
#include "Runtime/Graphics/Renderers/RendererAnimationBinding.h"

#include <cstring>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Graphics/Renderers/Renderer.h"

namespace
{
constexpr const char kMaterialsPrefix[] = "m_Materials.Array.data[";

// The decimal number at text (optionally negative), up to the first
// non-digit; 0 without digits. Clamped so a long run of digits cannot wrap.
int64_t ReadIndex(const char* text)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    int64_t value = 0;
    // Digits stop being added once the value reaches 2^40; what has been gathered by then is far
    // above INT32_MAX, so GenerateBinding's range check refuses it.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < (int64_t{1} << 40))
            value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

// The material slot the attribute names on the target, or -1.
int32_t MaterialSlot(const AnimationBoundProperty& bound)
{
    const Renderer& renderer = *static_cast<const Renderer*>(bound.targetObject);
    const int32_t slot = static_cast<int32_t>(bound.attribute);
    return slot >= 0 && slot < renderer.GetMaterialCount() ? slot : -1;
}
} // namespace

bool RendererAnimationBinding::GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const
{
    if (propertyPath == nullptr || *propertyPath == '\0')
        return false;
    if (std::strchr(propertyPath, ']') == nullptr || std::strncmp(propertyPath, kMaterialsPrefix, sizeof(kMaterialsPrefix) - 1) != 0)
        return false;
    // The prefix compared above contains '[', so the search cannot return null here.
    const int64_t index = ReadIndex(std::strchr(propertyPath, '[') + 1);
    // Negative indices other than -1 still bind: -2 becomes 0xFFFFFFFE, which MaterialSlot casts
    // back to -2 and answers with -1.
    if (index == -1 || (requestFlags & 1u) == 0 || index < INT32_MIN || index > INT32_MAX)
        return false;
    attribute = static_cast<uint32_t>(static_cast<int32_t>(index));
    return true;
}

const TypeRecord* RendererAnimationBinding::ResolveBoundValue(Object&, uint32_t, bool isReferenceCurve) const
{
    return isReferenceCurve ? &NativeType::Material : nullptr;
}

int32_t RendererAnimationBinding::GetReferenceValue(const AnimationBoundProperty& bound) const
{
    const int32_t slot = MaterialSlot(bound);
    return slot >= 0 ? static_cast<int32_t>(static_cast<const Renderer*>(bound.targetObject)->GetMaterialInstanceID(slot)) : 0;
}

void RendererAnimationBinding::SetReferenceValue(const AnimationBoundProperty& bound, int32_t instanceID) const
{
    const int32_t slot = MaterialSlot(bound);
    if (slot >= 0)
        static_cast<Renderer*>(bound.targetObject)->SetMaterial(slot, InstanceID(instanceID));
}
