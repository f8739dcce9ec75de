/*
 * Moves transforms between a skeleton pose and the typed arrays of a value array, using three slot
 * indices per node. Filling reads the slots and falls back to a default pose, while both writers
 * share one helper that skips absent slots. In the chain forms the pose and the parent links are
 * indexed by the walked node, but the triples and the defaults by its mapped node.
 */
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonChainValues.h"

#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
namespace
{
// Each node touches only its own entries, so the walk may go bottom up.
template <class Visit>
void ForEachChainNode(const Skeleton* skeleton, int32_t node, int32_t stop, Visit visit)
{
    // With parents 3 to 1 to 0 and stop 0, this visits 3 and then 1.
    for (int32_t at = node; at != -1 && at != stop; at = skeleton->m_Nodes[at].parentIndex)
        visit(at);
}

void WriteNode(const xform& x, const int32_t* triple, ValueArray* values)
{
    if (triple[0] != -1)
        values->m_PositionValues[triple[0]] = x.t;
    if (triple[1] != -1)
        values->m_QuaternionValues[triple[1]] = x.q;
    if (triple[2] != -1)
        values->m_ScaleValues[triple[2]] = x.s;
}
} // namespace

void FillSkeletonChainFromValues(const Skeleton* skeleton, const SkeletonPose* defaults, const ValueArray* values, const int32_t* triples,
                                 const int32_t* nodeMap, SkeletonPose* output, int32_t node, int32_t stop)
{
    ForEachChainNode(skeleton, node, stop, [&](int32_t a) {
        // If nodeMap[a] is 4, its slots sit in triples[12], [13] and [14]. The map must hold no -1
        // for a chain node, because the value is used as an index without a test.
        const int32_t c = nodeMap[a];
        const int32_t* triple = triples + 3 * c;
        const xform& fallback = defaults->m_X[c];
        xform& x = output->m_X[a];
        x.t = triple[0] != -1 ? values->m_PositionValues[triple[0]] : fallback.t;
        x.q = triple[1] != -1 ? values->m_QuaternionValues[triple[1]] : fallback.q;
        x.s = triple[2] != -1 ? values->m_ScaleValues[triple[2]] : fallback.s;
    });
}

void WriteSkeletonChainToValues(const Skeleton* skeleton, const SkeletonPose* pose, const int32_t* triples, const int32_t* nodeMap,
                                ValueArray* values, int32_t node, int32_t stop)
{
    ForEachChainNode(skeleton, node, stop, [&](int32_t a) { WriteNode(pose->m_X[a], triples + 3 * nodeMap[a], values); });
}

void WriteSkeletonPoseToValues(const Skeleton* skeleton, const SkeletonPose* pose, const int32_t* triples, ValueArray* values)
{
    for (uint32_t i = 0; i < skeleton->m_NodeCount; ++i)
        WriteNode(pose->m_X[i], triples + 3 * i, values);
}
} // namespace gaitrix
