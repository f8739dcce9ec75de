#pragma once
// Dense muscle clips built in code for the animator suites and benchmarks.
#include <cstdint>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Core/Objects/NativeTypes.h"

// Gives the clip a dense muscle clip of `curves` curves over `frames`
// frames at `rate` frames a second, playing from 0 to `length` seconds;
// answers its samples, frame after frame, for the caller to fill.
inline float* MakeDenseTestClip(AnimationClip& clip, uint32_t curves, int32_t frames, float rate, float length)
{
    gaitrix::memory::ChainedAllocator& allocator = clip.GetAllocator();
    gaitrix::ClipMuscleConstant* constant = allocator.Construct<gaitrix::ClipMuscleConstant>();
    constant->m_Clip = allocator.Construct<gaitrix::Clip>();
    gaitrix::DenseClip& dense = constant->m_Clip->m_DenseClip;
    dense.m_CurveCount = curves;
    dense.m_FrameCount = frames;
    dense.m_SampleRate = rate;
    dense.m_SampleArraySize = curves * uint32_t(frames);
    float* samples = allocator.ConstructArray<float>(curves * uint32_t(frames));
    dense.m_SampleArray = samples;
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = length;
    clip.m_MuscleClip = constant;
    clip.m_MuscleClipSize = sizeof(gaitrix::ClipMuscleConstant);
    return samples;
}

// The clip's next three curves: the position of the transform at the path.
inline void BindTestClipPosition(AnimationClip& clip, uint32_t pathHash)
{
    GenericBinding binding;
    binding.path = pathHash;
    binding.attribute = 1; // position
    binding.typeID = NativeType::Transform.classID;
    clip.m_ClipBindingConstant.genericBindings.push_back(binding);
}

