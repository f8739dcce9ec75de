#pragma once
// What the clip suites share: clips made for one case, and clip stream
// bytes laid out by hand as the stream writer lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// The clips a case made are destroyed after it.
class ClipObjectsTest : public ::testing::Test
{
protected:
    AnimationClip& NewClip()
    {
        clips.push_back(NewTestObject<AnimationClip>(kMemAnimation));
        return *clips.back();
    }
    void TearDown() override
    {
        for (AnimationClip* clip : clips)
            Object::DestroyObjectImmediately(clip);
    }
    std::vector<AnimationClip*> clips;
};

// Gives the clip a muscle clip of `sampled` dense curves followed by the
// given constant curves, animating the bindings in order.
inline void AddMuscleClip(AnimationClip& clip, std::initializer_list<GenericBinding> bindings, uint32_t sampled,
                          std::initializer_list<float> constants = {})
{
    gaitrix::memory::ChainedAllocator& allocator = clip.GetAllocator();
    gaitrix::ClipMuscleConstant* constant = allocator.Construct<gaitrix::ClipMuscleConstant>();
    constant->m_Clip = allocator.Construct<gaitrix::Clip>();
    constant->m_Clip->m_DenseClip.m_CurveCount = sampled;
    gaitrix::ConstantClip& constantClip = constant->m_Clip->m_ConstantClip;
    constantClip.dataSize = static_cast<uint32_t>(constants.size());
    float* values = allocator.ConstructArray<float>(constants.size());
    std::copy(constants.begin(), constants.end(), values);
    constantClip.data = values;
    clip.m_MuscleClip = constant;
    clip.m_MuscleClipSize = sizeof(gaitrix::ClipMuscleConstant);
    for (const GenericBinding& binding : bindings)
        clip.m_ClipBindingConstant.genericBindings.push_back(binding);
}

inline void PutString(std::vector<uint8_t>& bytes, const char* text)
{
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    Put(bytes, length);
    bytes.insert(bytes.end(), text, text + length);
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

inline void PutReference(std::vector<uint8_t>& bytes, int32_t instanceID)
{
    Put(bytes, instanceID);
    Put<int64_t>(bytes, 0);
}

inline void PutFloats(std::vector<uint8_t>& bytes, std::initializer_list<float> values)
{
    for (float v : values)
        Put(bytes, v);
}

inline void PutZeros(std::vector<uint8_t>& bytes, int floats)
{
    for (int i = 0; i < floats; ++i)
        Put(bytes, 0.0f);
}

inline void PutIdentityXform(std::vector<uint8_t>& bytes) { PutFloats(bytes, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}); }

// A muscle clip as the stream holds it: the defaults, with the index array's
// stored entries and the value deltas given.
inline void PutMuscleClip(std::vector<uint8_t>& bytes, const std::vector<int32_t>& indexEntries, const std::vector<float>& valueDeltas = {})
{
    PutIdentityXform(bytes); // m_DeltaPose.m_RootX
    PutZeros(bytes, 3 + 4);  // look-at position and weight
    Put<int32_t>(bytes, 4);
    for (int goal = 0; goal < 4; ++goal)
    {
        PutIdentityXform(bytes);
        PutZeros(bytes, 2 + 3 + 1); // weights, hint, hint weight
    }
    for (int hand = 0; hand < 2; ++hand)
    {
        PutIdentityXform(bytes);
        Put<int32_t>(bytes, 20);
        PutZeros(bytes, 20 + 4);
    }
    Put<int32_t>(bytes, 55);
    PutZeros(bytes, 55);
    Put<int32_t>(bytes, 8);
    PutZeros(bytes, 8 * 3);
    for (int x = 0; x < 4; ++x) // start, stop and the two feet
        PutIdentityXform(bytes);
    PutZeros(bytes, 3);         // average speed
    Put<int32_t>(bytes, 0);     // m_Clip: streamed data, curve count
    Put<int32_t>(bytes, 0);
    Put<int32_t>(bytes, 0);     // dense: frames, curves, rate, begin, samples
    Put<int32_t>(bytes, 0);
    PutZeros(bytes, 2);
    Put<int32_t>(bytes, 0);
    Put<int32_t>(bytes, 0);     // constant values
    Put<int32_t>(bytes, 0);     // the binding's values
    PutFloats(bytes, {0, 1, 0, 0, 0, 0}); // start and stop time, orientation, level, cycle, angular speed
    Put<int32_t>(bytes, static_cast<int32_t>(indexEntries.size()));
    for (int32_t entry : indexEntries)
        Put<int32_t>(bytes, entry);
    Put<int32_t>(bytes, static_cast<int32_t>(valueDeltas.size() / 2));
    for (float v : valueDeltas)
        Put(bytes, v);
    Put<int32_t>(bytes, 0); // reference pose
    for (uint8_t flag : {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}) // eleven flags and the padding
        Put(bytes, flag);
}


// Where the dense clip's frame count (then its curve count) lies in those
// bytes: after the pose (932 bytes), the four start transforms, the average
// speed and the streamed clip's two words.
constexpr size_t kMuscleClipDenseFrameCountOffset = 932 + 4 * 40 + 12 + 8;

inline void PutDefaultMuscleClip(std::vector<uint8_t>& bytes) { PutMuscleClip(bytes, std::vector<int32_t>(161, -1)); }

// A clip with nothing but the given muscle clip bytes, named "Blob".
inline std::vector<uint8_t> ClipBytesWithMuscleClip(uint32_t muscleClipSize, const std::vector<uint8_t>& muscleClip)
{
    std::vector<uint8_t> bytes;
    PutString(bytes, "Blob");
    for (uint8_t flag : {0, 0, 1, 0})
        Put(bytes, flag);
    for (int i = 0; i < 7; ++i)
        Put<int32_t>(bytes, 0);
    PutFloats(bytes, {60.0f});
    Put<int32_t>(bytes, 0);
    PutZeros(bytes, 6);
    Put(bytes, muscleClipSize);
    bytes.insert(bytes.end(), muscleClip.begin(), muscleClip.end());
    for (int i = 0; i < 3; ++i)
        Put<int32_t>(bytes, 0);
    return bytes;
}
