#pragma once
// The poses of the skeletons animators evaluate, kept by the animation core
// and read when bone matrices are computed. A skeleton marked changed must
// not be read: its nodes are out of date. Main thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

struct SkeletonPose
{
    int32_t nodeCount = 0;
    int32_t nodeCapacity = 0;
    dynamic_array<int16_t> parents;          // per node; node 0 is the root
    dynamic_array<Vector3f> translations;    // local, per node
    dynamic_array<Quaternionf> rotations;
    dynamic_array<Vector3f> scales;
    dynamic_array<int16_t> boneToNode;       // per bone
    bool flag = false;                       // what a bone-matrix computation from this pose returns
};

struct SkeletonPoseCache
{
    dynamic_array<uint32_t> changedMarks;    // one bit per skeleton index
    dynamic_array<SkeletonPose> skeletons;   // by skeleton index

    bool IsChanged(int32_t index) const
    {
        const size_t word = static_cast<size_t>(index) / 32;
        return word < changedMarks.size() && (changedMarks[word] & (1u << (index % 32))) != 0;
    }
    void MarkChanged(int32_t index, bool changed)
    {
        const size_t word = static_cast<size_t>(index) / 32;
        if (word >= changedMarks.size())
            changedMarks.resize_initialized(word + 1, 0u);
        const uint32_t bit = 1u << (index % 32);
        changedMarks[word] = changed ? changedMarks[word] | bit : changedMarks[word] & ~bit;
    }
};
