/*
 * Binds a clip set to the nodes of a skeleton rather than to one transform per path, and copies
 * the evaluated pose to the few transforms that are exposed. BindToSkeleton resolves path hashes
 * to nodes, gives each evaluated transform channel an index into the default array of its slot,
 * fills those defaults from the default pose and records the root's matching children.
 * WriteExposedTransforms later relies on that record and its scale flags, so binding has to come
 * first.
 */
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animator/AnimatorChannels.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
using namespace animator_channels;

// Linear search over the node hashes; the first match wins, and -1 means the skeleton has no such
// path.
int32_t NodeOfPath(const gaitrix::Skeleton& skeleton, uint32_t pathHash)
{
    for (uint32_t node = 0; node < skeleton.m_NodeCount; ++node)
    {
        if (skeleton.m_NodeIDs[node] == pathHash)
            return static_cast<int32_t>(node);
    }
    return -1;
}

Quaternionf ToQuaternion(const gaitrix::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
Vector3f ToVector(const gaitrix::float4& v) { return Vector3f(v.x, v.y, v.z); }

// The pose's value of the channel as the clip stores it.
void ReadPoseChannel(const gaitrix::xform& x, uint32_t kind, float* out)
{
    switch (kind)
    {
        case kBindTransformPosition: std::memcpy(out, &x.t, 3 * sizeof(float)); break;
        case kBindTransformScale: std::memcpy(out, &x.s, 3 * sizeof(float)); break;
        case kBindTransformRotation: std::memcpy(out, &x.q, 4 * sizeof(float)); break;
        default:
        {
            // The remaining transform kind is stored as Euler angles in degrees, so the quaternion
            // is converted before it can be compared with the clip's constants.
            const Vector3f euler = QuaternionToEuler(ToQuaternion(x.q), kOrderZXY);
            out[0] = euler.x * kRadiansToDegrees;
            out[1] = euler.y * kRadiansToDegrees;
            out[2] = euler.z * kRadiansToDegrees;
            break;
        }
    }
}

// Returns how many leading groups must be evaluated. Groups past the animated ones are constant
// and can be dropped only from the end, so the prefix reaches to the last constant that differs
// from the pose. With 2 animated groups out of 5 and a difference in group 3 alone, the result is
// 4: group 2 stays although it matches, and group 4 goes.
size_t EvaluatedPosePrefix(const ClipSetGenericBindings& clipSet, const dynamic_array<int32_t>& nodes, const gaitrix::SkeletonPose& pose)
{
    size_t prefix = static_cast<size_t>(clipSet.animatedTransformCount);
    // The first constant belongs to the first group after the animated ones.
    const float* constants = clipSet.defaultValues;
    for (size_t g = prefix; g < clipSet.transformBindingCount; ++g)
    {
        const uint32_t kind = clipSet.transformBindings[g].attribute;
        const uint32_t count = CurveCountOf(kind);
        // A group that is not a transform channel, or whose node is absent from the pose, never
        // lengthens the prefix by itself.
        if (IsTransformChannel(kind) && nodes[g] >= 0 && static_cast<uint32_t>(nodes[g]) < pose.m_Count)
        {
            float current[4];
            ReadPoseChannel(pose.m_X[nodes[g]], kind, current);
            // Once one component differs, prefix is g + 1 and the second condition ends the loop.
            for (uint32_t c = 0; c < count && prefix <= g; ++c)
            {
                if (std::fabs(current[c] - constants[c]) > kConstantClipTolerance)
                    prefix = g + 1;
            }
        }
        // Advances for skipped groups too, or every later group would be compared with the wrong
        // constants.
        constants += count;
    }
    return prefix;
}
} // namespace

void AnimatorGenericBindings::BindToSkeleton(const ClipSetGenericBindings& clipSet, Transform& root, const gaitrix::Skeleton& skeleton,
                                             const gaitrix::SkeletonPose& defaultPose, bool allowConstantClipOptimization, AnimationBindingCache& cache)
{
    // Drops the previous binding first, since the lists below are appended to.
    Release();
    m_ClipSet = &clipSet;
    const size_t groupCount = static_cast<size_t>(clipSet.transformBindingCount);
    dynamic_array<int32_t> nodes(kMemTempAlloc);
    nodes.resize_initialized(groupCount, -1);
    for (size_t g = 0; g < groupCount; ++g)
        nodes[g] = NodeOfPath(skeleton, clipSet.transformBindings[g].path);

    const size_t evaluated = allowConstantClipOptimization ? EvaluatedPosePrefix(clipSet, nodes, defaultPose) : groupCount;
    // A node carries scale when a scale group animates it or its parent carries scale.
    dynamic_array<uint8_t> carriesScale(kMemTempAlloc);
    carriesScale.resize_initialized(skeleton.m_NodeCount, 0);
    uint32_t slotCounts[kSlotCount] = {};
    for (size_t g = 0; g < evaluated; ++g)
    {
        const uint32_t kind = clipSet.transformBindings[g].attribute;
        if (!IsTransformChannel(kind))
        {
            // The placeholder keeps m_Transforms in step with the clip's groups; it uses up no
            // value index, and its node of -1 makes the defaults loop pass over it.
            m_Transforms.push_back({kind, nullptr, 0u, -1});
            continue;
        }
        const ValueSlot slot = SlotOf(kind);
        // Indices count per slot: position, rotation, position get 0, 0 and 1.
        const int32_t index = static_cast<int32_t>(slotCounts[slot]++);
        m_Transforms.push_back({kind, nullptr, static_cast<uint32_t>(index), nodes[g]});
        // A group without a node has already taken its value index, so the indices after it stay
        // aligned, but it sets no change bits and marks no scale.
        if (nodes[g] < 0)
            continue;
        m_ChangeBits |= 3u;
        if (slot == kSlotScale)
        {
            m_ChangeBits |= 8u;
            carriesScale[nodes[g]] = 1;
        }
        if (clipSet.transformBindings[g].path == 0)
        {
            // Remembers where the root's value lies within its slot. If several groups address the
            // same slot of the root, the last one wins.
            int32_t& rootIndex = slot == kSlotPosition ? m_RootPosition : slot == kSlotRotation ? m_RootRotation : m_RootScale;
            rootIndex = index;
        }
    }
    // Parents come before their children.
    for (uint32_t node = 0; node < skeleton.m_NodeCount; ++node)
    {
        // Because of that order one pass is enough: with a chain 0, 1, 2 and scale on node 0, node
        // 1 is marked first and then passes it on to node 2.
        const int32_t parent = skeleton.m_Nodes[node].parentIndex;
        if (parent >= 0 && carriesScale[parent] != 0)
            carriesScale[node] = 1;
    }

    // Channels whose node is missing from the skeleton or the default pose keep these identity
    // values.
    m_DefaultPositions.resize_initialized(slotCounts[kSlotPosition], Vector3f(0, 0, 0));
    m_DefaultRotations.resize_initialized(slotCounts[kSlotRotation], Quaternionf(0, 0, 0, 1));
    m_DefaultScales.resize_initialized(slotCounts[kSlotScale], Vector3f(1, 1, 1));
    for (const AnimatorTransformBinding& binding : m_Transforms)
    {
        if (binding.skeletonNode < 0 || static_cast<uint32_t>(binding.skeletonNode) >= defaultPose.m_Count)
            continue;
        const gaitrix::xform& x = defaultPose.m_X[binding.skeletonNode];
        switch (SlotOf(binding.kind))
        {
            case kSlotPosition: m_DefaultPositions[binding.valueIndex] = ToVector(x.t); break;
            case kSlotRotation: m_DefaultRotations[binding.valueIndex] = ToQuaternion(x.q); break;
            default: m_DefaultScales[binding.valueIndex] = ToVector(x.s); break;
        }
    }

    for (Transform* child : root.GetChildren())
    {
        const char* name = child->GetGameObject().GetName();
        // Only direct children of the root are looked at, so the bare name is hashed as the whole
        // path.
        const int32_t node = NodeOfPath(skeleton, CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))));
        if (node < 0)
            continue;
        // The scale flag is copied here, so it must already have been passed down from the
        // parents.
        m_Exposed.push_back({child, node, carriesScale[node] != 0});
        Listen(child);
    }

    BindProperties(clipSet, root, cache);
    // The transform defaults came from the pose; only the properties read theirs.
    dynamic_array<Vector3f> positions(m_DefaultPositions);
    dynamic_array<Quaternionf> rotations(m_DefaultRotations);
    dynamic_array<Vector3f> scales(m_DefaultScales);
    // Needs the properties bound above. The three copies are put back afterwards, so the pose's
    // transform defaults survive whatever this call stores in those arrays.
    ReadDefaults();
    m_DefaultPositions = positions;
    m_DefaultRotations = rotations;
    m_DefaultScales = scales;
}

// Expresses each exposed node relative to the root node: subtract the root's position, undo its
// rotation, then divide by its scale. With an unrotated root at (1, 0, 0) with scale 2, a node at
// (5, 0, 0) gets local position (2, 0, 0). A root node outside the pose leaves every transform
// untouched.
void AnimatorGenericBindings::WriteExposedTransforms(const gaitrix::SkeletonPose& globalPose, int32_t rootNode) const
{
    if (rootNode < 0 || static_cast<uint32_t>(rootNode) >= globalPose.m_Count)
        return;
    const gaitrix::xform& rootX = globalPose.m_X[rootNode];
    const Quaternionf inverseRotation = Inverse(ToQuaternion(rootX.q));
    // Scales below 1e-9 have no inverse: their reciprocal is taken as 0.
    const Vector3f inverseScale = ToVector(gaitrix::SafeReciprocal(rootX.s));
    for (const AnimatorExposedTransform& exposed : m_Exposed)
    {
        if (exposed.transform == nullptr || static_cast<uint32_t>(exposed.skeletonNode) >= globalPose.m_Count)
            continue;
        const gaitrix::xform& x = globalPose.m_X[exposed.skeletonNode];
        const Vector3f offset = RotateVectorByQuat(inverseRotation, ToVector(x.t) - ToVector(rootX.t));
        exposed.transform->SetLocalPosition(Scale(offset, inverseScale));
        exposed.transform->SetLocalRotation(inverseRotation * ToQuaternion(x.q));
        // Other transforms keep the local scale they have, as no scale channel reaches their node.
        if (exposed.carriesScale)
            exposed.transform->SetLocalScale(Scale(ToVector(x.s), inverseScale));
    }
}
