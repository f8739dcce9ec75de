/*
 * Creates and frees pose, matrix and mask records, and converts poses between parent-relative and
 * global space. Whole-pose passes make one forward sweep that relies on parents coming before
 * their children. Chain passes follow parent links between a node and a stop, and read the global
 * transform just above the stop, which must already be current. The index builders at the end
 * relate two skeletons by node ID.
 */
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"

#include <algorithm>
#include <cmath>

namespace gaitrix
{
namespace
{
int32_t ParentOf(const Skeleton* skeleton, int32_t node) { return skeleton->m_Nodes[node].parentIndex; }

// The rotation's own x, y, z, w negated by the signs of a mirroring scale.
float4 MirrorByScale(const float4& r, const float4& s)
{
    // A mirror along one axis keeps rotation about that axis and reverses it about the other two,
    // so each component takes the signs of the other two scales. Scale (-1, 1, 1) flips y and z;
    // (-1, -1, 1) flips x and y.
    const float sx = std::signbit(s.x) ? -1.0f : 1.0f;
    const float sy = std::signbit(s.y) ? -1.0f : 1.0f;
    const float sz = std::signbit(s.z) ? -1.0f : 1.0f;
    return float4{r.x * sy * sz, r.y * sx * sz, r.z * sx * sy, r.w};
}

// Applies the three axis columns without the translation, so it serves directions as they are; for
// a point the caller adds column 3.
float4 Combine(const Matrix4& m, const float4& v)
{
    return m.column[0] * v.x + m.column[1] * v.y + m.column[2] * v.z;
}

template <class Header, class Element>
Header* CreateArrayRecord(uint32_t count, memory::Allocator& allocator, uint32_t Header::*countField, OffsetPtr<Element> Header::*data)
{
    Header* header = allocator.Construct<Header>();
    if (header == nullptr)
        return nullptr;
    header->*countField = count;
    header->*data = allocator.ConstructArray<Element>(count);
    return header;
}

template <class Header, class Element>
void DestroyArrayRecord(Header* header, memory::Allocator& allocator, OffsetPtr<Element> Header::*data)
{
    if (header == nullptr)
        return;
    // The array must go first, since its pointer is read out of the header.
    allocator.Free((header->*data).Get());
    allocator.Free(header);
}
} // namespace

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = CreateArrayRecord(skeleton->m_NodeCount, allocator, &SkeletonPose::m_Count, &SkeletonPose::m_X);
    if (pose != nullptr && !pose->m_X.IsNull())
        std::fill_n(pose->m_X.Get(), pose->m_Count, XformIdentity());
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator) { DestroyArrayRecord(pose, allocator, &SkeletonPose::m_X); }

SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    SkeletonMatrixPose* pose =
        CreateArrayRecord(skeleton->m_NodeCount, allocator, &SkeletonMatrixPose::m_Count, &SkeletonMatrixPose::m_Matrices);
    // The translation column ends in 0 rather than the usual 1. That works because
    // LocalToGlobalMatrices adds the parent's translation outright instead of scaling it by that
    // lane.
    if (pose != nullptr && !pose->m_Matrices.IsNull())
        std::fill_n(pose->m_Matrices.Get(), pose->m_Count, Matrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}});
    return pose;
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator)
{
    DestroyArrayRecord(pose, allocator, &SkeletonMatrixPose::m_Matrices);
}

SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = CreateArrayRecord(count, allocator, &SkeletonMask::m_Count, &SkeletonMask::m_Data);
    if (mask != nullptr && !mask->m_Data.IsNull())
        std::copy_n(elements, count, mask->m_Data.Get());
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator) { DestroyArrayRecord(mask, allocator, &SkeletonMask::m_Data); }

void SkeletonPoseCopy(const SkeletonPose* src, SkeletonPose* dst)
{
    // The smaller count bounds the copy, so the surplus entries of a larger destination keep their
    // values.
    std::copy_n(src->m_X.Get(), std::min(src->m_Count, dst->m_Count), dst->m_X.Get());
}

void SkeletonPoseCopyMapped(const SkeletonPose* src, SkeletonPose* dst, uint32_t count, const int32_t* map)
{
    // Entries of dst that the map does not name stay as they were, and of two sources with one
    // target the later stays. The map must hold no -1.
    for (uint32_t i = 0; i < count; ++i)
        dst->m_X[map[i]] = src->m_X[i];
}

void SkeletonPoseToMatrices(const SkeletonPose* pose, SkeletonMatrixPose* matrices)
{
    const uint32_t count = std::min(pose->m_Count, matrices->m_Count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const xform& x = pose->m_X[i];
        const float4& q = x.q;
        Matrix4& m = matrices->m_Matrices[i];
        // The formula holds for unit quaternions only. A quarter turn about z, q = (0, 0, 0.707,
        // 0.707), with x scale 2 gives column 0 = (0, 1, 0) * 2 = (0, 2, 0).
        m.column[0] = float4{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y), 0} * x.s.x;
        m.column[1] = float4{2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x), 0} * x.s.y;
        m.column[2] = float4{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y), 0} * x.s.z;
        m.column[3] = x.t;
    }
}

void LocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    const uint32_t count = skeleton->m_NodeCount;
    if (count == 0)
        return;
    const SkeletonNode* nodes = skeleton->m_Nodes.Get();
    const xform* l = local->m_X.Get();
    xform* g = global->m_X.Get();
    // Node 0 has parent -1 and must stay out of the loop, where the parent is used as an index.
    // Each later node reads a parent entry that is already final.
    g[0] = l[0];
    for (uint32_t i = 1; i < count; ++i)
        g[i] = XformMul(g[nodes[i].parentIndex], l[i]);
}

void LocalToGlobalMatrices(const Skeleton* skeleton, const SkeletonMatrixPose* local, SkeletonMatrixPose* global)
{
    const uint32_t count = skeleton->m_NodeCount;
    if (count == 0)
        return;
    const SkeletonNode* nodes = skeleton->m_Nodes.Get();
    const Matrix4* l = local->m_Matrices.Get();
    Matrix4* g = global->m_Matrices.Get();
    g[0] = l[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const Matrix4 parent = g[nodes[i].parentIndex];
        Matrix4& result = g[i];
        // Axis columns are directions and take only the parent's axes; the translation also takes
        // the parent's offset. A parent with scale 2 and offset (1, 0, 0) moves a child offset (3,
        // 0, 0) to 1 + 2 * 3 = 7 on x.
        for (int c = 0; c < 3; ++c)
            result.column[c] = Combine(parent, l[i].column[c]);
        result.column[3] = parent.column[3] + Combine(parent, l[i].column[3]);
    }
}

namespace
{
// From stop (or the root) down to node: the root takes its own transform,
// every other node is composed from its parent's current one.
template <class Root, class Compose>
void DownChain(const Skeleton* skeleton, int32_t node, int32_t stop, Root root, Compose compose)
{
    // The recursion climbs first and composes on the way back, so a parent is updated before its
    // child reads it. On the path 0-1-2-3 with node 3 and stop 2, it composes 2 from the existing
    // global of 1, then 3 from 2. The node must not be -1, as its parent is read at once.
    const int32_t parent = ParentOf(skeleton, node);
    if (parent == -1)
    {
        root(node);
        return;
    }
    if (node != stop)
        DownChain(skeleton, parent, stop, root, compose);
    compose(node, parent);
}

// From node up to stop, or to and including the root.
template <class Root, class Relate>
void UpChain(const Skeleton* skeleton, int32_t node, int32_t stop, Root root, Relate relate)
{
    // Going bottom up, a node is converted before its parent is, so the parent's global is still
    // intact even if both poses are the same object. The stop node is converted too.
    for (int32_t at = node;;)
    {
        const int32_t parent = ParentOf(skeleton, at);
        if (parent == -1)
        {
            root(at);
            return;
        }
        relate(at, parent);
        if (at == stop)
            return;
        at = parent;
    }
}
} // namespace

void LocalToGlobalChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop)
{
    DownChain(
        skeleton, node, stop, [&](int32_t n) { global->m_X[n] = local->m_X[n]; },
        [&](int32_t n, int32_t p) { global->m_X[n] = XformMul(global->m_X[p], local->m_X[n]); });
}

void GlobalToLocalChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop)
{
    UpChain(
        skeleton, node, stop, [&](int32_t n) { local->m_X[n] = global->m_X[n]; },
        [&](int32_t n, int32_t p) { local->m_X[n] = XformInvMul(global->m_X[p], global->m_X[n]); });
}

void LocalToGlobalRotationChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop)
{
    // Positions and scales are left alone, and scale signs play no part, unlike in GlobalRotation.
    // Normalising at each step keeps rounding errors from growing along the chain.
    DownChain(
        skeleton, node, stop, [&](int32_t n) { global->m_X[n].q = local->m_X[n].q; },
        [&](int32_t n, int32_t p) { global->m_X[n].q = QuatNormalize(QuatMul(global->m_X[p].q, local->m_X[n].q)); });
}

void GlobalToLocalRotationChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop)
{
    // The conjugate equals the inverse only for a unit quaternion, so the parent's global rotation
    // must be normalised.
    UpChain(
        skeleton, node, stop, [&](int32_t n) { local->m_X[n].q = global->m_X[n].q; },
        [&](int32_t n, int32_t p) { local->m_X[n].q = QuatNormalize(QuatMul(QuatConj(global->m_X[p].q), global->m_X[n].q)); });
}

float4 GlobalRotation(const Skeleton* skeleton, const SkeletonPose* local, int32_t node)
{
    // Climbs from the node and multiplies each ancestor in on the left, so no global pose is
    // needed. An ancestor's scale mirrors the whole rotation gathered below it; the node's own
    // scale does not enter.
    float4 rotation = local->m_X[node].q;
    for (int32_t parent = ParentOf(skeleton, node); parent != -1; parent = ParentOf(skeleton, parent))
    {
        const xform& p = local->m_X[parent];
        rotation = QuatMul(p.q, MirrorByScale(rotation, p.s));
    }
    return rotation;
}

int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton->m_NodeIDs.Get();
    // A linear search in which the first match wins if an ID occurs twice. Node IDs are stored in
    // node order, so the position found is the node index.
    for (uint32_t i = 0; i < skeleton->m_NodeIDCount; ++i)
    {
        if (ids[i] == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void SkeletonBuildIndexArray(int32_t* out, const Skeleton* a, const Skeleton* b)
{
    for (uint32_t i = 0; i < a->m_NodeCount; ++i)
        out[i] = SkeletonFindNode(b, a->m_NodeIDs[i]);
}

void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indices, const Skeleton* a, const Skeleton* b)
{
    // Presetting -1 marks the nodes of b that no node of a reaches. If several nodes of a map to
    // one node of b, the highest index stays.
    std::fill_n(out, b->m_NodeCount, -1);
    for (uint32_t i = 0; i < a->m_NodeCount; ++i)
    {
        if (indices[i] != -1)
            out[indices[i]] = static_cast<int32_t>(i);
    }
}
} // namespace gaitrix
