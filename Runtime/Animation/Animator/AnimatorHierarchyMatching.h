#pragma once
// Finding transforms by the CRC-32 of their paths below a search root, and
// the transform of a hierarchy that matches an avatar's skeleton best. Paths
// are hashed incrementally from the parent's running CRC, never built as
// text. Main thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Transform;

namespace gaitrix
{
struct Skeleton;
}

// The running CRC-32 register of the empty path (the search root itself).
constexpr uint32_t kEmptyPathHashState = 0xFFFFFFFFu;

// The state of the parent path followed by "/" and the name; of the name
// alone when the parent is the empty path. The path's hash is ~state.
uint32_t AppendPathHash(uint32_t parentState, const char* name);

// A transform below a search root with the hash of its path.
struct PathedTransform
{
    Transform* transform;
    uint32_t hash;
};

// The transform and every one below it, depth first, with their path
// hashes; state is the running CRC of the transform's own path.
void CollectPathedTransforms(Transform& transform, uint32_t state, dynamic_array<PathedTransform>& out);
// The first transform in depth-first order with the path hash, or null.
Transform* FindPathedTransform(const dynamic_array<PathedTransform>& paths, uint32_t hash);

struct PathHashChild
{
    Transform* child; // null for none
    uint32_t state;
};

// The first child whose path hash is the wanted one, looking from the start
// index on and wrapping round to the first child.
PathHashChild FindChildByPathHash(const Transform& transform, uint32_t parentState, uint32_t wantedHash, uint32_t startIndex);

// How many skeleton nodes below node n are found, level by level, as
// transforms below the transform whose path state is given.
uint32_t CountSkeletonMatches(const Transform& transform, const gaitrix::Skeleton& skeleton, uint32_t node, uint32_t state);

// How many (direct child, node) pairs agree on the bare name's CRC-32.
uint32_t CountNameMatches(const Transform& transform, uint32_t nodeCount, const uint32_t* nameHashes);

// The transform of the hierarchy (pre-order, the root first) with the
// strictly highest score, the earlier one on ties; null when none scores.
// With a transform hierarchy the score counts skeleton paths, without one
// the children's names.
Transform* FindAvatarRoot(const gaitrix::Skeleton& skeleton, const uint32_t* nameHashes, Transform& hierarchyRoot, bool hasTransformHierarchy);
