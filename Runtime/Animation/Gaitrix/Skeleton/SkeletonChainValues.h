#pragma once
// Transforms between a skeleton pose and a value array through each node's
// index triple (position, rotation, scale slot; -1 for none). A chain runs
// from a node up to, not including, a stop node, or to and including the root
// when the stop is no ancestor; node -1 or the stop itself is an empty chain.
// Inside one animator's job; indices are trusted.
#include <cstdint>

namespace gaitrix
{
struct Skeleton;
struct SkeletonPose;
struct ValueArray;

// Chain node a from the triple of nodeMap[a], each missing slot taking the
// default pose's entry nodeMap[a].
void FillSkeletonChainFromValues(const Skeleton* skeleton, const SkeletonPose* defaults, const ValueArray* values, const int32_t* triples,
                                 const int32_t* nodeMap, SkeletonPose* output, int32_t node, int32_t stop);
// Chain node a into the slots of the triple of nodeMap[a] that exist.
void WriteSkeletonChainToValues(const Skeleton* skeleton, const SkeletonPose* pose, const int32_t* triples, const int32_t* nodeMap,
                                ValueArray* values, int32_t node, int32_t stop);
// Every node i into the slots of triple i.
void WriteSkeletonPoseToValues(const Skeleton* skeleton, const SkeletonPose* pose, const int32_t* triples, ValueArray* values);
} // namespace gaitrix
