/*
 * Matches the transforms below a search root to skeleton nodes by comparing CRC-32 values of their
 * slash-separated name paths. The walks carry the parent's unfinished CRC register down the
 * hierarchy and finish it only to compare or store it, so one register can be extended for each
 * child. FindAvatarRoot lists the hierarchy in pre-order, scores each candidate as if it were the
 * search root, and keeps the best. Nothing is kept between calls.
 */
#include "Runtime/Animation/Animator/AnimatorHierarchyMatching.h"

#include <cstring>

#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
const char* NameOf(const Transform& transform) { return transform.GetGameObject().GetName(); }

void CollectPreOrder(Transform& transform, dynamic_array<Transform*>& out)
{
    out.push_back(&transform);
    for (Transform* child : transform.GetChildren())
        CollectPreOrder(*child, out);
}
} // namespace

uint32_t AppendPathHash(uint32_t parentState, const char* name)
{
    uint32_t state = parentState;
    // The first name gets no slash in front: from the empty path, "Hips" and then "Spine" below it
    // hash as "Hips" and "Hips/Spine".
    if (state != kEmptyPathHashState)
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, name, std::strlen(name));
}

void CollectPathedTransforms(Transform& transform, uint32_t state, dynamic_array<PathedTransform>& out)
{
    // The search root's own name is in no path; started with the empty state, its entry gets the
    // hash 0, the complement of the register.
    out.push_back({&transform, CRC32Finish(state)});
    for (Transform* child : transform.GetChildren())
        CollectPathedTransforms(*child, AppendPathHash(state, NameOf(*child)), out);
}

Transform* FindPathedTransform(const dynamic_array<PathedTransform>& paths, uint32_t hash)
{
    for (const PathedTransform& entry : paths)
    {
        if (entry.hash == hash)
            return entry.transform;
    }
    return nullptr;
}

PathHashChild FindChildByPathHash(const Transform& transform, uint32_t parentState, uint32_t wantedHash, uint32_t startIndex)
{
    const uint32_t count = static_cast<uint32_t>(transform.GetChildrenCount());
    for (uint32_t k = 0; k < count; ++k)
    {
        // With 3 children and start index 2 the order is 2, 0, 1; without children the loop never
        // reaches the modulo.
        Transform& child = transform.GetChild(static_cast<int>((startIndex + k) % count));
        const uint32_t state = AppendPathHash(parentState, NameOf(child));
        if (CRC32Finish(state) == wantedHash)
            return {&child, state};
    }
    return {nullptr, 0};
}

uint32_t CountSkeletonMatches(const Transform& transform, const gaitrix::Skeleton& skeleton, uint32_t node, uint32_t state)
{
    if (node >= skeleton.m_NodeCount)
        return 0;
    uint32_t matches = 0;
    uint32_t total = 0;
    for (uint32_t j = node; j < skeleton.m_NodeCount; ++j)
    {
        // The scan starts at the node itself, so it relies on children being stored after their
        // parent.
        if (skeleton.m_Nodes[j].parentIndex != static_cast<int32_t>(node))
            continue;
        // Children usually come in skeleton order: start where the last match left off.
        const PathHashChild found = FindChildByPathHash(transform, state, skeleton.m_NodeIDs[j], matches);
        // Only direct children of the node are tried here, so a node that is not found drops its
        // whole subtree from the count.
        if (found.child == nullptr)
            continue;
        total += 1 + CountSkeletonMatches(*found.child, skeleton, j, found.state);
        ++matches;
    }
    return total;
}

uint32_t CountNameMatches(const Transform& transform, uint32_t nodeCount, const uint32_t* nameHashes)
{
    uint32_t count = 0;
    for (const Transform* child : transform.GetChildren())
    {
        const char* name = NameOf(*child);
        const uint32_t hash = CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        for (uint32_t node = 0; node < nodeCount; ++node)
            count += nameHashes[node] == hash ? 1 : 0;
    }
    return count;
}

Transform* FindAvatarRoot(const gaitrix::Skeleton& skeleton, const uint32_t* nameHashes, Transform& hierarchyRoot, bool hasTransformHierarchy)
{
    dynamic_array<Transform*> transforms(kMemTempAlloc);
    transforms.reserve(skeleton.m_NodeCount * 2);
    CollectPreOrder(hierarchyRoot, transforms);

    Transform* best = nullptr;
    uint32_t bestScore = 0;
    const size_t count = transforms.size();
    for (size_t i = 0; i < count; ++i)
    {
        Transform& candidate = *transforms[i];
        // Node 0 stands for the candidate itself, whose name is not compared; scoring starts with
        // that node's children.
        const uint32_t score = hasTransformHierarchy ? CountSkeletonMatches(candidate, skeleton, 0, kEmptyPathHashState)
                                                     : CountNameMatches(candidate, skeleton.m_NodeCount, nameHashes);
        if (score > bestScore)
        {
            best = &candidate;
            bestScore = score;
        }
        // No later transform has enough descendants left to beat the best.
        if (bestScore >= count - 1 - i)
            break;
    }
    return best;
}
