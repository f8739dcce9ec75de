/*
 * Lets animation read and write the local z of a rect transform as a float. A property path is
 * matched against one fixed string and turned into that string's CRC-32; the reverse lookup
 * compares an attribute with the same CRC, so both directions agree. Reads and writes cast the
 * bound object and do not look at the bound attribute.
 */
#include "Runtime/Core/GameObjects/Transform/RectTransformPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
// Updates with notification and asks scripts to reapply driven properties.
constexpr int kAnimatedAwakeMode = 16;

RectTransform* AsRectTransform(Object* object)
{
    return CheckedObjectCast<RectTransform>(object);
}
}

const char* const RectTransformPropertyBinding::kLocalPositionZ = "m_LocalPosition.z";

uint32_t RectTransformPropertyBinding::GetLocalPositionZAttribute()
{
    return CRC32Finish(CRC32Update(CRC32Begin(), kLocalPositionZ, std::strlen(kLocalPositionZ)));
}

float RectTransformPropertyBinding::GetFloatValue(const AnimationBoundProperty& bound) const
{
    RectTransform* rect = AsRectTransform(bound.targetObject);
    return rect != nullptr ? rect->GetLocalPosition().z : 0.0f;
}

void RectTransformPropertyBinding::SetFloatValue(const AnimationBoundProperty& bound, float value) const
{
    RectTransform* rect = AsRectTransform(bound.targetObject);
    if (rect == nullptr)
        return;
    const Vector3f position = rect->GetLocalPosition();
    // An unchanged z skips the awake below; NaN compares unequal even to itself, so it is written
    // each time.
    if (position.z == value)
        return;
    // x and y go back as just read, so only z moves. The value is stored before the awake, which
    // then runs with it in place.
    rect->SetLocalPositionWithoutNotification(Vector3f(position.x, position.y, value));
    rect->AwakeAfterLoad(kAnimatedAwakeMode);
}

bool RectTransformPropertyBinding::GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const
{
    // Bit 0 asks for an object reference, which a float property cannot serve; on refusal the
    // attribute is left untouched.
    if ((requestFlags & 1u) != 0 || propertyPath == nullptr || std::strcmp(propertyPath, kLocalPositionZ) != 0)
        return false;
    attribute = GetLocalPositionZAttribute();
    return true;
}

const char* RectTransformPropertyBinding::BindingToPropertyPath(uint32_t attribute) const
{
    return attribute == GetLocalPositionZAttribute() ? kLocalPositionZ : nullptr;
}

void RectTransformPropertyBinding::GetAnimatableProperties(dynamic_array<const char*>& paths) const { paths.push_back(kLocalPositionZ); }
