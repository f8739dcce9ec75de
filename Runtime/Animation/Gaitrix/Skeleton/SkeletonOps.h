#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

// Skeleton pose operations: plain functions over caller-owned poses; indices,
// counts and the parent order are trusted. Whole-pose passes run forward in
// index order; chain passes touch only the nodes between the two given.
namespace gaitrix
{
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton* skeleton, memory::Allocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator);
SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// The node's parent index (-1 at the root).
inline int32_t ParentNodeOf(const Skeleton* skeleton, int32_t node) { return skeleton->m_Nodes[node].parentIndex; }

void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPose* dst);
// dst[map[i]] := src[i] for i below count.
void SkeletonPoseCopyMapped(const SkeletonPose* src, SkeletonPose* dst, uint32_t count, const int32_t* map);
void SkeletonPoseToMatrices(const SkeletonPose* pose, SkeletonMatrixPose* matrices);

void LocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
void LocalToGlobalMatrices(const Skeleton* skeleton, const SkeletonMatrixPose* local, SkeletonMatrixPose* global);
// Every node from stop (from its parent's current global) down to node.
void LocalToGlobalChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop);
// From node up to stop, or to the root when stop is not an ancestor.
void GlobalToLocalChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop);
void LocalToGlobalRotationChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop);
void GlobalToLocalRotationChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop);
// The node's global rotation, each ancestor's negative scales mirroring the
// rotation below it; not normalised.
float4 GlobalRotation(const Skeleton* skeleton, const SkeletonPose* local, int32_t node);

int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
// out[i] := the node of b with a's node i ID, or -1; one entry per node of a.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton* a, const Skeleton* b);
// out[j] := the node of a that maps to b's node j, or -1.
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indices, const Skeleton* a, const Skeleton* b);
} // namespace gaitrix
