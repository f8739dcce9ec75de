/*
 * Resolves the curves of a clip set to live transforms and object properties, remembers their
 * values at binding time and writes evaluated values back. Bind lays out the transform entries and
 * value slots, binds the float and reference properties, then reads the defaults, so the write
 * methods can index the value arrays directly. Each bound object is listened to, and its
 * destruction blanks its entries without moving the others. Transforms can be written with
 * notifications or from a hierarchy job, the latter only after the matching check has agreed.
 */
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Animator/AnimatorChannels.h"
#include "Runtime/Animation/Animator/AnimatorHierarchyMatching.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
using namespace animator_channels;

// The transform's current value of the channel as the clip stores it.
void ReadChannel(const Transform& transform, uint32_t kind, float* out)
{
    // Rotations fill four floats and the other kinds three, so the output needs room for four. A
    // kind that is no transform channel would end up in the Euler case; callers filter those out
    // first.
    switch (kind)
    {
        case kBindTransformPosition:
        case kBindTransformScale:
        {
            const Vector3f v = kind == kBindTransformPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            out[0] = v.x;
            out[1] = v.y;
            out[2] = v.z;
            break;
        }
        case kBindTransformRotation:
        {
            const Quaternionf q = transform.GetLocalRotation();
            out[0] = q.x;
            out[1] = q.y;
            out[2] = q.z;
            out[3] = q.w;
            break;
        }
        default:
        {
            // Euler curves are compared in degrees and in ZXY order, so the current rotation is
            // converted to that form before the comparison.
            const Vector3f euler = QuaternionToEuler(transform.GetLocalRotation(), kOrderZXY);
            out[0] = euler.x * kRadiansToDegrees;
            out[1] = euler.y * kRadiansToDegrees;
            out[2] = euler.z * kRadiansToDegrees;
            break;
        }
    }
}

// The length of the prefix of groups that must be evaluated: the animated
// ones and every constant one up to the last that differs from its transform.
size_t EvaluatedPrefix(const ClipSetGenericBindings& clipSet, const dynamic_array<Transform*>& targets)
{
    // The result is a prefix, not a selection. With 2 animated groups and constant groups 2 to 5
    // of which only 4 differs, the answer is 5: group 3 is evaluated although it matches, and
    // group 5 is left out.
    size_t prefix = static_cast<size_t>(clipSet.animatedTransformCount);
    const float* constants = clipSet.defaultValues;
    for (size_t g = prefix; g < clipSet.transformBindingCount; ++g)
    {
        const uint32_t kind = clipSet.transformBindings[g].attribute;
        const uint32_t count = CurveCountOf(kind);
        // A group without a target or without a transform channel cannot extend the prefix, yet
        // its constants still have to be stepped over below.
        if (targets[g] != nullptr && IsTransformChannel(kind))
        {
            float current[4];
            ReadChannel(*targets[g], kind, current);
            for (uint32_t c = 0; c < count; ++c)
            {
                if (std::fabs(current[c] - constants[c]) > kConstantClipTolerance)
                {
                    prefix = g + 1;
                    break;
                }
            }
        }
        // The constants are packed without padding. For a position, a rotation and a scale group
        // in that order they start at offsets 0, 3 and 7, so one wrong count would shift those
        // that follow.
        constants += count;
    }
    return prefix;
}

// Only changes to these kinds cause WriteProperties to notify the owning object.
bool IsDirectField(int32_t kind) { return kind == kBoundValueFloat || kind == kBoundValueBool || kind == kBoundValueScriptReference; }
} // namespace

AnimatorGenericBindings::AnimatorGenericBindings()
    : m_Transforms(kMemAnimation), m_Floats(kMemAnimation), m_References(kMemAnimation), m_Listened(kMemAnimation), m_Exposed(kMemAnimation),
      m_DefaultPositions(kMemAnimation), m_DefaultRotations(kMemAnimation), m_DefaultScales(kMemAnimation), m_DefaultFloats(kMemAnimation),
      m_DefaultReferences(kMemAnimation)
{
}

// Removing the listeners here keeps a later destruction event from calling into a deleted bindings
// object.
AnimatorGenericBindings::~AnimatorGenericBindings() { Release(); }

void AnimatorGenericBindings::Bind(const ClipSetGenericBindings& clipSet, Transform& root, bool allowConstantClipOptimization, AnimationBindingCache& cache,
                                   const dynamic_array<Transform*>* humanTransforms)
{
    // Starting from empty matters for more than the arrays: change bits are only ever added below,
    // and the root indices are written only when a group targets the root.
    Release();
    // Only the address is kept, so the clip set has to outlive these bindings or their next
    // Release.
    m_ClipSet = &clipSet;
    dynamic_array<PathedTransform> paths(kMemTempAlloc);
    CollectPathedTransforms(root, kEmptyPathHashState, paths);

    const size_t groupCount = static_cast<size_t>(clipSet.transformBindingCount);
    dynamic_array<Transform*> targets(kMemTempAlloc);
    targets.resize_initialized(groupCount, nullptr);
    for (size_t g = 0; g < groupCount; ++g)
    {
        targets[g] = FindPathedTransform(paths, clipSet.transformBindings[g].path);
        // A human bone is treated like a path that was not found: the group keeps its place and
        // value slot, but nothing is written to the transform.
        if (humanTransforms != nullptr && std::find(humanTransforms->begin(), humanTransforms->end(), targets[g]) != humanTransforms->end())
            targets[g] = nullptr;
    }

    // Groups beyond the prefix get no entry and no value slot. Their constants already match the
    // transforms within the tolerance, so leaving them unwritten changes nothing noticeable.
    const size_t evaluated = allowConstantClipOptimization ? EvaluatedPrefix(clipSet, targets) : groupCount;
    uint32_t slotCounts[kSlotCount] = {};
    for (size_t g = 0; g < evaluated; ++g)
    {
        const uint32_t kind = clipSet.transformBindings[g].attribute;
        if (!IsTransformChannel(kind))
        {
            // The placeholder keeps entry g of m_Transforms matched to group g of the clip set. It
            // has no transform, so reading and writing both skip it.
            m_Transforms.push_back({kind, nullptr, 0u, -1});
            continue;
        }
        const ValueSlot slot = SlotOf(kind);
        // Each value array is numbered on its own, and groups without a target are counted too,
        // because the values are laid out for the clip set and not for what was found. The kinds
        // position, rotation, position get indices 0, 0 and 1.
        const int32_t index = static_cast<int32_t>(slotCounts[slot]++);
        m_Transforms.push_back({kind, targets[g], static_cast<uint32_t>(index), -1});
        if (targets[g] == nullptr)
            continue;
        m_ChangeBits |= 3u;
        if (slot == kSlotScale)
            m_ChangeBits |= 8u;
        // The index into the value array is remembered for the root's own channels. Where two
        // groups drive the same channel, for example a quaternion and an Euler rotation, the later
        // one is kept.
        if (targets[g] == &root)
        {
            int32_t& rootIndex = slot == kSlotPosition ? m_RootPosition : slot == kSlotRotation ? m_RootRotation : m_RootScale;
            rootIndex = index;
        }
        Listen(targets[g]);
    }
    // Slots whose group has no transform keep these neutral values, since ReadDefaults fills in
    // only the bound ones.
    m_DefaultPositions.resize_initialized(slotCounts[kSlotPosition], Vector3f(0, 0, 0));
    m_DefaultRotations.resize_initialized(slotCounts[kSlotRotation], Quaternionf(0, 0, 0, 1));
    m_DefaultScales.resize_initialized(slotCounts[kSlotScale], Vector3f(1, 1, 1));

    BindProperties(clipSet, root, cache);
    // The defaults are read last because they cover the transforms as well as the float and
    // reference bindings made just before.
    ReadDefaults();
}

void AnimatorGenericBindings::BindProperties(const ClipSetGenericBindings& clipSet, Transform& root, AnimationBindingCache& cache)
{
    dynamic_array<PathedTransform> paths(kMemTempAlloc);
    CollectPathedTransforms(root, kEmptyPathHashState, paths);
    auto bindAll = [&](const GenericBinding* bindings, uint64_t count, bool reference, dynamic_array<BoundValue>& out) {
        // There is one entry per binding of the clip set, found or not, so that entry i matches
        // value i when the arrays are written.
        out.resize_initialized(static_cast<size_t>(count), BoundValue());
        for (size_t i = 0; i < count; ++i)
        {
            Transform* target = FindPathedTransform(paths, bindings[i].path);
            if (target == nullptr)
                continue;
            BoundValue& bound = out[i];
            // Animator parameters are the core's own values: the cache keeps what is set up here.
            if (!reference && bindings[i].typeID == NativeType::Animator.classID && bindings[i].customType == 0)
            {
                // These fields are filled in before the cache is called, because it receives the
                // same entry and leaves this kind as it is.
                bound.kind = kBoundValueAnimatorBlob;
                bound.targetObject = target->GetGameObject().QueryComponentByType(&NativeType::Animator);
            }
            const TypeRecord* type = reference ? cache.BindReference(bindings[i], *target, bound) : cache.BindFloat(bindings[i], *target, bound);
            // A binding the cache rejects is reset completely, which also removes an animator kind
            // set above. The entry then reads as unbound and later loops pass over it.
            if (type == nullptr)
                bound = BoundValue();
            else if (bound.targetObject != nullptr)
                Listen(bound.targetObject);
        }
    };
    bindAll(clipSet.floatBindings, clipSet.floatBindingCount, false, m_Floats);
    bindAll(clipSet.objectBindings, clipSet.objectBindingCount, true, m_References);
}

void AnimatorGenericBindings::ReadDefaults()
{
    for (const AnimatorTransformBinding& binding : m_Transforms)
    {
        if (binding.transform == nullptr)
            continue;
        // SlotOf sends Euler groups to the rotation array, so their default is the quaternion
        // itself, in the form in which evaluated values are written.
        switch (SlotOf(binding.kind))
        {
            case kSlotPosition: m_DefaultPositions[binding.valueIndex] = binding.transform->GetLocalPosition(); break;
            case kSlotRotation: m_DefaultRotations[binding.valueIndex] = binding.transform->GetLocalRotation(); break;
            default: m_DefaultScales[binding.valueIndex] = binding.transform->GetLocalScale(); break;
        }
    }
    m_DefaultFloats.resize_initialized(m_Floats.size(), 0.0f);
    // Unbound entries have no object to read from and get a fixed 0, which keeps the array as long
    // as m_Floats.
    for (size_t i = 0; i < m_Floats.size(); ++i)
        m_DefaultFloats[i] = m_Floats[i].kind != kBoundValueUnbound ? GetFloatValue(m_Floats[i]) : 0.0f;
    m_DefaultReferences.resize_initialized(m_References.size(), kInstanceIDNone);
    for (size_t i = 0; i < m_References.size(); ++i)
        m_DefaultReferences[i] = m_References[i].kind != kBoundValueUnbound ? GetReferenceValue(m_References[i]) : kInstanceIDNone;
}

void AnimatorGenericBindings::Release()
{
    // The pointers can be used here because ForgetObject takes a destroyed object out of the list
    // when its event arrives.
    for (Object* object : m_Listened)
        Object::RemoveEvent(object, &AnimatorGenericBindings::OnBoundObjectEvent, this);
    m_Listened.clear();
    m_Exposed.clear();
    m_ClipSet = nullptr;
    m_Transforms.clear();
    m_Floats.clear();
    m_References.clear();
    m_DefaultPositions.clear();
    m_DefaultRotations.clear();
    m_DefaultScales.clear();
    m_DefaultFloats.clear();
    m_DefaultReferences.clear();
    m_RootPosition = m_RootRotation = m_RootScale = -1;
    m_ChangeBits = 0;
    m_HierarchyCheck = HierarchyCheck();
}

void AnimatorGenericBindings::Listen(Object* object)
{
    // An object may be reached by several bindings, such as a transform with position and rotation
    // curves. It is registered once, matching the single RemoveEvent in Release.
    if (std::find(m_Listened.begin(), m_Listened.end(), object) != m_Listened.end())
        return;
    Object::AddEvent(object, &AnimatorGenericBindings::OnBoundObjectEvent, this);
    m_Listened.push_back(object);
}

void AnimatorGenericBindings::OnBoundObjectEvent(void* userData, Object* object, int32_t kind)
{
    if (kind == kObjectEventDestroyed)
        static_cast<AnimatorGenericBindings*>(userData)->ForgetObject(object);
}

void AnimatorGenericBindings::ForgetObject(Object* object)
{
    // The kept answer depends on the set of bound transforms, which is about to change.
    m_HierarchyCheck = HierarchyCheck();
    for (AnimatorTransformBinding& binding : m_Transforms)
    {
        // Only the pointer is cleared. Erasing the entry would break the match between entries and
        // clip set groups, while valueIndex remains right for the others.
        if (binding.transform == object)
            binding.transform = nullptr;
    }
    m_Exposed.erase(std::remove_if(m_Exposed.begin(), m_Exposed.end(), [object](const AnimatorExposedTransform& e) { return e.transform == object; }),
                    m_Exposed.end());
    for (dynamic_array<BoundValue>* values : {&m_Floats, &m_References})
    {
        for (BoundValue& bound : *values)
        {
            // Blanked in place for the same reason: the write loops use the position in the array
            // as the index of the value.
            if (bound.targetObject == object)
                bound = BoundValue();
        }
    }
    // The dying object drops its own listener list.
    m_Listened.erase(std::remove(m_Listened.begin(), m_Listened.end(), object), m_Listened.end());
}

namespace generic_bindings_writes
{
// Each bound transform but the excluded one given its value when that
// differs, through the writer's setters; answers whether any was written.
template <class Writer>
bool WriteBoundTransforms(const dynamic_array<AnimatorTransformBinding>& bindings, const AnimatorTransformValues& values, const Transform* excluded)
{
    // In the assignments below the setter stands to the left of the or. The other way round, the
    // first successful write would short-circuit the expression and the remaining transforms would
    // never be set.
    bool written = false;
    for (const AnimatorTransformBinding& binding : bindings)
    {
        Transform* transform = binding.transform;
        if (transform == nullptr || transform == excluded)
            continue;
        switch (SlotOf(binding.kind))
        {
            case kSlotPosition:
                // Equal values are skipped, so a pose that does not change makes no setter calls
                // and the result stays false.
                if (!(transform->GetLocalPosition() == values.positions[binding.valueIndex]))
                    written = Writer::Position(*transform, values.positions[binding.valueIndex]) || written;
                break;
            case kSlotRotation:
                if (!(transform->GetLocalRotation() == values.rotations[binding.valueIndex]))
                    written = Writer::Rotation(*transform, values.rotations[binding.valueIndex]) || written;
                break;
            default:
                if (!(transform->GetLocalScale() == values.scales[binding.valueIndex]))
                    written = Writer::Scale(*transform, values.scales[binding.valueIndex]) || written;
                break;
        }
    }
    return written;
}

// The setters' own results are not used: the comma expression gives true for each call made, and
// the comparison before it has already ruled out equal values.
struct NotifyingWriter
{
    static bool Position(Transform& t, const Vector3f& v) { return t.SetLocalPosition(v), true; }
    static bool Rotation(Transform& t, const Quaternionf& q) { return t.SetLocalRotation(q), true; }
    static bool Scale(Transform& t, const Vector3f& v) { return t.SetLocalScale(v), true; }
};

// Whether any entry of the hierarchy (a free one with a stale bit included)
// receives "OnTransformChanged".
bool HasAnyChangeReceiver(const TransformHierarchy& hierarchy)
{
    // One word holds 32 entries and the division rounds up: a capacity of 32 reads one word and 33
    // reads two. A capacity of 0 reads none and gives false.
    for (uint32_t word = 0; word < (hierarchy.capacity + 31) / 32; ++word)
    {
        if (hierarchy.changedMessageBits[word] != 0)
            return true;
    }
    return false;
}

// Here the result is the setter's own, so a call that returns false does not count as a write.
struct HierarchyJobWriter
{
    static bool Position(Transform& t, const Vector3f& v) { return t.SetLocalPositionInHierarchyJob(v); }
    static bool Rotation(Transform& t, const Quaternionf& q) { return t.SetLocalRotationInHierarchyJob(q); }
    static bool Scale(Transform& t, const Vector3f& v) { return t.SetLocalScaleInHierarchyJob(v); }
};
} // namespace generic_bindings_writes

void AnimatorGenericBindings::WriteTransforms(const AnimatorTransformValues& values, const Transform* excluded) const
{
    generic_bindings_writes::WriteBoundTransforms<generic_bindings_writes::NotifyingWriter>(m_Transforms, values, excluded);
}

bool AnimatorGenericBindings::CanWriteTransformsInHierarchyJob(const TransformHierarchy* hierarchy, const Transform* excluded) const
{
    // Without a hierarchy there is nothing a job could own, so the caller has to use
    // WriteTransforms.
    if (hierarchy == nullptr)
        return false;
    // Most hierarchies have no receiver at all: one look at their bits spares the walk per binding.
    const bool receivers = generic_bindings_writes::HasAnyChangeReceiver(*hierarchy);
    // Without receivers the answer is where the bound transforms lie, which
    // holds while the structure count and the bindings do.
    const uint64_t version = ObjectStructureVersion::Current();
    HierarchyCheck& kept = m_HierarchyCheck;
    // The kept answer is valid only for the same hierarchy, the same excluded transform and an
    // unchanged structure count. With receivers present it is neither used nor stored, as it says
    // nothing about where the receivers are.
    if (!receivers && kept.structureVersion == version && kept.hierarchy == hierarchy && kept.excluded == excluded)
        return kept.allInHierarchy;
    bool allInHierarchy = true;
    for (const AnimatorTransformBinding& binding : m_Transforms)
    {
        const Transform* transform = binding.transform;
        if (transform == nullptr || transform == excluded)
            continue;
        // The hierarchy first: a receiver is looked for only in the job's own one.
        if (transform->GetTransformAccess().hierarchy != hierarchy)
        {
            // Leaving by break rather than return lets the negative answer be kept below, so later
            // calls need not walk the bindings again.
            allInHierarchy = false;
            break;
        }
        // A receiver in the subtree has to be told of the change, which rules the job out. This
        // returns directly because an answer that depends on receivers must not be kept.
        if (receivers && transform->HasChangeReceiverInSubtree())
            return false;
    }
    if (!receivers)
        kept = HierarchyCheck{version, hierarchy, excluded, allInHierarchy};
    return allInHierarchy;
}

// To be called only after CanWriteTransformsInHierarchyJob has agreed for the same excluded
// transform. The result tells whether any setter reported a write, which WriteTransforms does not
// pass on.
bool AnimatorGenericBindings::WriteTransformsInHierarchyJob(const AnimatorTransformValues& values, const Transform* excluded) const
{
    return generic_bindings_writes::WriteBoundTransforms<generic_bindings_writes::HierarchyJobWriter>(m_Transforms, values, excluded);
}

void AnimatorGenericBindings::RestoreDefaultTransforms(const Transform* excluded) const
{
    // The default arrays share the layout of evaluated values, so the ordinary write path can
    // restore them through the same indices.
    WriteTransforms({m_DefaultPositions.data(), m_DefaultRotations.data(), m_DefaultScales.data()}, excluded);
}

bool AnimatorGenericBindings::WriteProperties(const float* floats, const InstanceID* references) const
{
    bool anyChanged = false;
    // Consecutive bindings of one object form a run, and the object is notified once at its end
    // instead of once per property. For floats on A, A, B, where both of A's change, A is notified
    // when B begins. If A came back after B, it would start a new run.
    Object* runObject = nullptr;
    bool runChanged = false;
    auto endRun = [&](Object* next) {
        if (next == runObject)
            return;
        if (runChanged && runObject != nullptr)
            NotifyAnimatedObject(*runObject);
        runObject = next;
        runChanged = false;
    };
    for (size_t i = 0; i < m_Floats.size(); ++i)
    {
        const BoundValue& bound = m_Floats[i];
        // The core writes the animator's parameters itself.
        if (bound.kind == kBoundValueUnbound || bound.kind == kBoundValueAnimatorBlob)
            continue;
        endRun(bound.targetObject);
        const bool changed = SetFloatValue(bound, floats[i]);
        anyChanged |= changed;
        // The two flags differ: a changed property of a kind that is not a direct field counts for
        // the return value but does not notify the object.
        runChanged |= changed && IsDirectField(bound.kind);
    }
    // The run stays open from the float loop, so an object that ends the floats and begins the
    // references is still notified only once.
    for (size_t i = 0; i < m_References.size(); ++i)
    {
        const BoundValue& bound = m_References[i];
        if (bound.kind == kBoundValueUnbound)
            continue;
        endRun(bound.targetObject);
        const bool changed = SetReferenceValue(bound, references[i]);
        anyChanged |= changed;
        runChanged |= changed && IsDirectField(bound.kind);
    }
    // No further binding follows to close the last run, so null does it; otherwise the final
    // object would miss its notification.
    endRun(nullptr);
    return anyChanged;
}
