/*
 * Turns an animation clip's keyed curves into one flat table of floats, a row per frame and a
 * column per curve component, and hangs it on the clip as its muscle constant. The latest last key
 * across the four curve lists sets the duration, and duration times rate sets the number of rows.
 * Samples and bindings are filled in separate passes over the same lists, and only their shared
 * order ties a column to its binding, so a change to one pass needs the same change in the other.
 */
#include "Tools/Content/DenseMuscleClip.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
// The transform channels as clip bindings name them.
constexpr uint32_t kPositionChannel = 1;
constexpr uint32_t kRotationChannel = 2;
constexpr uint32_t kScaleChannel = 3;

// CRC32 over the string's bytes; attribute names go through it as well as paths.
uint32_t PathHash(const core::string& path) { return CRC32Finish(CRC32Update(CRC32Begin(), path.c_str(), path.size())); }

GenericBinding TransformBinding(const core::string& path, uint32_t channel)
{
    GenericBinding binding;
    binding.path = PathHash(path);
    binding.attribute = channel;
    binding.typeID = NativeType::Transform.classID;
    return binding;
}

// A float property of a component class, by the attribute's name hash (an
// animator's parameter is its name hash too).
GenericBinding PropertyBinding(const FloatCurve& curve)
{
    GenericBinding binding;
    binding.path = PathHash(curve.path);
    binding.attribute = PathHash(curve.attribute);
    // A curve without a class gets -1 as its type.
    binding.typeID = curve.classID != nullptr ? curve.classID->classID : -1;
    return binding;
}

// Returns the later of latest and the final key times of these curves, so calls nest to cover
// lists of different curve types. Only the final key is read, which relies on keys being in time
// order; a curve without keys is passed over.
template <class Curve>
float LastKeyTime(const dynamic_array<Curve>& curves, float latest)
{
    for (const Curve& curve : curves)
    {
        if (curve.curve.GetKeyCount() != 0)
            latest = std::max(latest, curve.curve.GetKey(curve.curve.GetKeyCount() - 1).time);
    }
    return latest;
}
} // namespace

void BuildDenseMuscleClip(AnimationClip& clip, bool loops)
{
    // Counts floats per frame, not curves: one position and one rotation curve make 3 + 4 = 7.
    const uint32_t curveCount =
        uint32_t(clip.m_PositionCurves.size() * 3 + clip.m_RotationCurves.size() * 4 + clip.m_ScaleCurves.size() * 3 + clip.m_FloatCurves.size());
    const float rate = clip.m_SampleRate > 0.0f ? clip.m_SampleRate : 60.0f;
    if (curveCount == 0)
        return;
    const float length = LastKeyTime(clip.m_FloatCurves,
                                     LastKeyTime(clip.m_ScaleCurves, LastKeyTime(clip.m_RotationCurves, LastKeyTime(clip.m_PositionCurves, 0.0f))));
    // The added one is the frame at time 0: 1.5 seconds at 60 gives 90 steps and 91 frames. A part
    // step rounds up so that the last key still gets a frame.
    const int32_t frames = int32_t(std::ceil(length * rate)) + 1;

    gaitrix::memory::ChainedAllocator& allocator = clip.GetAllocator();
    gaitrix::ClipMuscleConstant* constant = allocator.Construct<gaitrix::ClipMuscleConstant>();
    constant->m_Clip = allocator.Construct<gaitrix::Clip>();
    gaitrix::DenseClip& dense = constant->m_Clip->m_DenseClip;
    dense.m_CurveCount = curveCount;
    dense.m_FrameCount = frames;
    dense.m_SampleRate = rate;
    dense.m_BeginTime = 0.0f;
    dense.m_SampleArraySize = curveCount * uint32_t(frames);
    float* samples = allocator.ConstructArray<float>(dense.m_SampleArraySize);
    dense.m_SampleArray = samples;
    // Frame by frame, the groups in binding order: positions, rotations, scales.
    for (int32_t f = 0; f < frames; ++f)
    {
        // Rounding up can carry the last frame past the last key: 1.01 seconds at 60 makes 62
        // frames, and frame 61 would fall near 1.017, so it is held at 1.01.
        const float time = std::min(float(f) / rate, length);
        float* at = samples + size_t(f) * curveCount;
        for (const Vector3Curve& curve : clip.m_PositionCurves)
        {
            const Vector3f v = curve.curve.Evaluate(time);
            *at++ = v.x, *at++ = v.y, *at++ = v.z;
        }
        for (const QuaternionCurve& curve : clip.m_RotationCurves)
        {
            const Quaternionf q = curve.curve.Evaluate(time);
            *at++ = q.x, *at++ = q.y, *at++ = q.z, *at++ = q.w;
        }
        for (const Vector3Curve& curve : clip.m_ScaleCurves)
        {
            const Vector3f v = curve.curve.Evaluate(time);
            *at++ = v.x, *at++ = v.y, *at++ = v.z;
        }
        for (const FloatCurve& curve : clip.m_FloatCurves)
            *at++ = curve.curve.Evaluate(time);
    }
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = length;
    constant->m_LoopTime = loops;
    // Clearing first keeps a second build from doubling the bindings. Each covers a whole group,
    // so the 7 columns of a position and a rotation curve have 2 bindings.
    clip.m_ClipBindingConstant.genericBindings.clear();
    for (const Vector3Curve& curve : clip.m_PositionCurves)
        clip.m_ClipBindingConstant.genericBindings.push_back(TransformBinding(curve.path, kPositionChannel));
    for (const QuaternionCurve& curve : clip.m_RotationCurves)
        clip.m_ClipBindingConstant.genericBindings.push_back(TransformBinding(curve.path, kRotationChannel));
    for (const Vector3Curve& curve : clip.m_ScaleCurves)
        clip.m_ClipBindingConstant.genericBindings.push_back(TransformBinding(curve.path, kScaleChannel));
    for (const FloatCurve& curve : clip.m_FloatCurves)
        clip.m_ClipBindingConstant.genericBindings.push_back(PropertyBinding(curve));
    clip.m_MuscleClip = constant;
    clip.m_MuscleClipSize = sizeof(gaitrix::ClipMuscleConstant);
}
