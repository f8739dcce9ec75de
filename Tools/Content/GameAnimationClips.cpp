#include "Tools/Content/GameAnimationClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Tools/Content/DenseMuscleClip.h"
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
    // The menu's slowing caption plays it: the player samples the muscle clip.
    BuildDenseMuscleClip(clip, false);
    return clip;
}

// The title falls 2 units and grows from a fifth of its size.
AnimationClip& MakeMenuIntroClip(MadeObjects& made)
{
    AnimationClip& clip = static_cast<AnimationClip&>(*made.Make(AnimationClip::GetTypeRecordStatic()));
    clip.SetName(kMenuIntroClipName);
    clip.m_SampleRate = 60.0f;
    const Vector3f top(0.0f, 3.0f, 0.0f), rest(0.0f, 1.0f, 0.0f), flat(0, 0, 0);
    Vector3Curve drop;
    drop.path = kMenuIntroTitlePath;
    const AnimationCurveVec3::Keyframe dropKeys[] = {{0.0f, top, flat, flat}, {kMenuIntroClipLength, rest, flat, flat}};
    drop.curve.Assign(dropKeys, dropKeys + 2);
    clip.m_PositionCurves.push_back(drop);
    Vector3Curve grow;
    grow.path = kMenuIntroTitlePath;
    const AnimationCurveVec3::Keyframe growKeys[] = {{0.0f, Vector3f(0.2f, 0.2f, 0.2f), flat, flat},
                                                      {kMenuIntroClipLength, Vector3f(1, 1, 1), flat, flat}};
    grow.curve.Assign(growKeys, growKeys + 2);
    clip.m_ScaleCurves.push_back(grow);
    AnimationEvent end;
    end.time = kMenuIntroClipLength;
    end.functionName = kMenuIntroEndFunction;
    clip.m_Events.push_back(end);
    clip.m_Bounds = AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
    // The menu's animator plays it: the player samples the muscle clip.
    BuildDenseMuscleClip(clip, false);
    return clip;
}
} // namespace

GameAnimationClips AddGameAnimationClips(SerializedFileWriter& writer, MadeObjects& made)
{
    AnimationClip& slowing = MakeSlowingClip(made);
    writer.AddObject(kFirstGameAnimationClipLocalIdentifier, slowing);
    AnimationClip& intro = MakeMenuIntroClip(made);
    writer.AddObject(kFirstGameAnimationClipLocalIdentifier + 1, intro);
    return {slowing.GetInstanceID(), intro.GetInstanceID()};
}
