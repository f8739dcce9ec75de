/*
 * Runs the inputs' root-motion pass and then applies a fixed position and rotation on top of the
 * resulting root transform; the animation pass is the inherited one.
 */
#include "Runtime/Animation/Playables/AnimationOffsetPlayable.h"

#include <cmath>

#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

AnimationOffsetPlayable::AnimationOffsetPlayable(const Vector3f& position, const Quaternionf& rotation)
    : m_Position(position), m_Rotation(rotation)
{
    SetFlags(kPlayableSetTimePropagates);
}

Quaternionf AnimationOffsetPlayable::GetRotation() const
{
    const Quaternionf& q = m_Rotation;
    const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Avoids dividing by a length near zero: the limit is on the squared length, so it means a
    // length of about 1e-15. A stored (0, 0, 0, 2) reads back as (0, 0, 0, 1).
    if (squared <= 1e-30f)
        return Quaternionf(0, 0, 0, 1);
    const float length = std::sqrt(squared);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

void AnimationOffsetPlayable::ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                                AnimationNodeOutput& output)
{
    // The inputs must run first, because the offset is applied to the motion they leave in the
    // output.
    AnimationPlayable::ProcessRootMotion(context, input, output);
    if (output.m_RootMotion == nullptr)
        return;
    const gaitrix::float4 q{m_Rotation.x, m_Rotation.y, m_Rotation.z, m_Rotation.w};
    gaitrix::xform& root = output.m_RootMotion->motionX;
    // The position itself is not turned: with position (1, 0, 0), a quarter turn about y and a
    // root at (0, 0, 1), the root turns to (1, 0, 0) and ends at (2, 0, 0).
    root.t = gaitrix::float4{m_Position.x, m_Position.y, m_Position.z, 0.0f} + gaitrix::QuatRotate(q, root.t);
    root.q = gaitrix::QuatMul(q, root.q);
}

ScriptingClassPtr AnimationOffsetPlayable::GetScriptClass() const { return GetAnimationModuleScriptingClasses().animationOffsetPlayable; }
