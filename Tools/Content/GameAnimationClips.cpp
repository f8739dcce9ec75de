#include "Tools/Content/GameAnimationClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Forward speed at the start, in units per second; it falls to 0 at the end.
constexpr float kGlideSpeed = 4.0f;
// The lean at the start: a small rotation about X.
constexpr Quaternionf kLeanBack(-0.0998334f, 0.0f, 0.0f, 0.9950042f);

AnimationClip& MakeSlowingClip(MadeObjects& made)
{
    AnimationClip& clip = static_cast<AnimationClip&>(*made.Make(AnimationClip::GetTypeRecordStatic()));
    clip.SetName(kSlowingClipName);
    clip.m_SampleRate = 60.0f;
    // A quadratic ease-out: distance speed * L / 2 with the slope falling to 0.
    const float distance = kGlideSpeed * kSlowingClipLength * 0.5f;
    Vector3Curve glide;
    const AnimationCurveVec3::Keyframe glideKeys[] = {
        {0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, kGlideSpeed), Vector3f(0, 0, kGlideSpeed)},
        {kSlowingClipLength, Vector3f(0, 0, distance), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    glide.curve.Assign(glideKeys, glideKeys + 2);
    clip.m_PositionCurves.push_back(glide);
    QuaternionCurve settle;
    const AnimationCurveQuat::Keyframe settleKeys[] = {{0.0f, kLeanBack}, {kSlowingClipLength, Quaternionf::identity}};
    settle.curve.Assign(settleKeys, settleKeys + 2);
    clip.m_RotationCurves.push_back(settle);
    clip.m_Bounds = AABB(Vector3f(0, 0, distance * 0.5f), Vector3f(0.5f, 0.5f, distance * 0.5f + 0.5f));
    return clip;
}
} // namespace

InstanceID AddGameAnimationClips(SerializedFileWriter& writer, MadeObjects& made)
{
    AnimationClip& slowing = MakeSlowingClip(made);
    writer.AddObject(kFirstGameAnimationClipLocalIdentifier, slowing);
    return slowing.GetInstanceID();
}
