#include "Runtime/Animation/Playables/AnimationOffsetPlayable.h"

#include <cmath>

AnimationOffsetPlayable::AnimationOffsetPlayable(const Vector3f& position, const Quaternionf& rotation)
    : m_Position(position), m_Rotation(rotation)
{
    SetFlags(kPlayableSetTimePropagates);
}

Quaternionf AnimationOffsetPlayable::GetRotation() const
{
    const Quaternionf& q = m_Rotation;
    const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (squared <= 1e-30f)
        return Quaternionf(0, 0, 0, 1);
    const float length = std::sqrt(squared);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}
