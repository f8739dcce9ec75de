#pragma once
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// Moves and turns the root of its input; a time set on it reaches its inputs.
class AnimationOffsetPlayable : public AnimationPlayable
{
public:
    // KestuEngine.Animations.AnimationOffsetPlayable of the module's class table.
    ScriptingClassPtr GetScriptClass() const override;
    AnimationOffsetPlayable(const Vector3f& position = Vector3f(0, 0, 0), const Quaternionf& rotation = Quaternionf(0, 0, 0, 1));

    const Vector3f& GetPosition() const { return m_Position; }
    void SetPosition(const Vector3f& position) { m_Position = position; }
    // Normalised; a rotation of length 0 reads as the identity.
    Quaternionf GetRotation() const;
    void SetRotation(const Quaternionf& rotation) { m_Rotation = rotation; }

    // The inputs' pass, then the root moved by the position and turned by
    // the rotation (on the left).
    void ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                           AnimationNodeOutput& output) override;

private:
    Vector3f m_Position;
    Quaternionf m_Rotation; // as set, not normalised
};
