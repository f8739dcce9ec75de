#pragma once
// What an animator's curves animate in its hierarchy: each transform curve
// group's transform, each float and object curve's bound value, and the
// values found there at binding time. Built and released on the main thread
// (after the animator's last job finished); jobs only read it. Bound objects
// that are destroyed clear themselves out of it.
#include <cstdint>

#include "Runtime/Animation/BindingCache/BoundValue.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"

class AnimationBindingCache;
class Object;
class Transform;
struct TransformHierarchy;
struct ClipSetGenericBindings;
namespace gaitrix
{
struct Skeleton;
struct SkeletonPose;
}

struct AnimatorTransformBinding
{
    uint32_t kind;         // 1 position, 2 rotation, 3 scale, 4 Euler rotation
    Transform* transform;  // null when no transform has the path, or it was destroyed
    uint32_t valueIndex;   // in the positions, rotations (kinds 2 and 4) or scales
    int32_t skeletonNode = -1; // without a transform hierarchy: the node the group animates
};

// A transform directly below the root of an optimized hierarchy, placed from
// its skeleton node's pose.
struct AnimatorExposedTransform
{
    Transform* transform;
    int32_t skeletonNode;
    bool carriesScale; // a scale curve animates the node or one of its ancestors
};

// The values an evaluation produced, in value-slot order per kind.
struct AnimatorTransformValues
{
    const Vector3f* positions;
    const Quaternionf* rotations;
    const Vector3f* scales;
};

// A constant curve that lies within this of the bound value is not evaluated.
constexpr float kConstantClipTolerance = 1e-5f;

class AnimatorGenericBindings
{
public:
    AnimatorGenericBindings();
    ~AnimatorGenericBindings();
    AnimatorGenericBindings(const AnimatorGenericBindings&) = delete;
    AnimatorGenericBindings& operator=(const AnimatorGenericBindings&) = delete;

    // Binds the clip set's curves below the root by path hash (the root's
    // own path is empty, hash 0) and reads the defaults. With the constant
    // clip optimisation the constant groups after the last one that differs
    // from its transform's value are left out. The human transforms given
    // (a humanoid's bones, which its human pose drives) stay unbound.
    void Bind(const ClipSetGenericBindings& clipSet, Transform& root, bool allowConstantClipOptimization, AnimationBindingCache& cache,
              const dynamic_array<Transform*>* humanTransforms = nullptr);
    // The same for a hierarchy animated only as a skeleton pose: groups bind
    // to skeleton nodes by path hash, the defaults and the constant-clip
    // comparison come from the default pose, and each transform directly
    // below the root that names a node is exposed.
    void BindToSkeleton(const ClipSetGenericBindings& clipSet, Transform& root, const gaitrix::Skeleton& skeleton, const gaitrix::SkeletonPose& defaultPose,
                        bool allowConstantClipOptimization, AnimationBindingCache& cache);
    const dynamic_array<AnimatorExposedTransform>& GetExposedTransforms() const { return m_Exposed; }
    // Places each exposed transform from the global pose, relative to the
    // root node's global pose; the local scale only where a node carries scale.
    void WriteExposedTransforms(const gaitrix::SkeletonPose& globalPose, int32_t rootNode) const;
    // Drops every binding and its destroyed-object listeners.
    void Release();

    // The clip set bound, null before Bind and after Release.
    const ClipSetGenericBindings* GetClipSet() const { return m_ClipSet; }
    // The transform groups that are evaluated, the prefix of the clip set's.
    const dynamic_array<AnimatorTransformBinding>& GetTransforms() const { return m_Transforms; }
    const dynamic_array<BoundValue>& GetFloats() const { return m_Floats; }
    const dynamic_array<BoundValue>& GetReferences() const { return m_References; }
    int32_t GetRootPositionIndex() const { return m_RootPosition; }
    int32_t GetRootRotationIndex() const { return m_RootRotation; }
    int32_t GetRootScaleIndex() const { return m_RootScale; }
    // 3 (position and rotation) with any bound transform, plus 8 with a bound scale.
    uint32_t GetTransformChangeBits() const { return m_ChangeBits; }

    // The values read at binding time, per value slot.
    const dynamic_array<Vector3f>& GetDefaultPositions() const { return m_DefaultPositions; }
    const dynamic_array<Quaternionf>& GetDefaultRotations() const { return m_DefaultRotations; }
    const dynamic_array<Vector3f>& GetDefaultScales() const { return m_DefaultScales; }
    const dynamic_array<float>& GetDefaultFloats() const { return m_DefaultFloats; }
    const dynamic_array<InstanceID>& GetDefaultReferences() const { return m_DefaultReferences; }

    // Local values of every bound transform but the excluded one; a setter
    // marks its transform changed only for a different value.
    void WriteTransforms(const AnimatorTransformValues& values, const Transform* excluded) const;
    // Whether WriteTransformsInHierarchyJob may take the place of the above:
    // every bound transform but the excluded one lies in the hierarchy and
    // has no receiver of "OnTransformChanged" in its subtree. Reads only.
    bool CanWriteTransformsInHierarchyJob(const TransformHierarchy* hierarchy, const Transform* excluded) const;
    // The same writes from a job that alone touches the hierarchy, leaving
    // its queueing to the main thread; answers whether any value changed.
    bool WriteTransformsInHierarchyJob(const AnimatorTransformValues& values, const Transform* excluded) const;
    // The values into the bound properties, one per float binding and one
    // instance ID per reference binding; each run of consecutive changed
    // values of one object awakes that object once. Answers whether any changed.
    bool WriteProperties(const float* floats, const InstanceID* references) const;
    // The values read at binding time back into the transforms.
    void RestoreDefaultTransforms(const Transform* excluded) const;

private:
    static void OnBoundObjectEvent(void* userData, Object* object, int32_t kind);
    void Listen(Object* object);
    void ForgetObject(Object* object);
    void ReadDefaults();
    void BindProperties(const ClipSetGenericBindings& clipSet, Transform& root, AnimationBindingCache& cache);

    const ClipSetGenericBindings* m_ClipSet = nullptr;
    dynamic_array<AnimatorTransformBinding> m_Transforms;
    dynamic_array<BoundValue> m_Floats;
    dynamic_array<BoundValue> m_References;
    dynamic_array<Object*> m_Listened;
    dynamic_array<AnimatorExposedTransform> m_Exposed;
    int32_t m_RootPosition = -1;
    int32_t m_RootRotation = -1;
    int32_t m_RootScale = -1;
    uint32_t m_ChangeBits = 0;
    dynamic_array<Vector3f> m_DefaultPositions;
    dynamic_array<Quaternionf> m_DefaultRotations;
    dynamic_array<Vector3f> m_DefaultScales;
    dynamic_array<float> m_DefaultFloats;
    dynamic_array<InstanceID> m_DefaultReferences;
    // The last answer of the hierarchy check for a hierarchy without
    // receivers: which bound transforms lie in which hierarchy moves only
    // with the object structure count, or with the bindings themselves
    // (they forget it). Main thread.
    struct HierarchyCheck
    {
        uint64_t structureVersion = ~uint64_t{0};
        const TransformHierarchy* hierarchy = nullptr;
        const Transform* excluded = nullptr;
        bool allInHierarchy = false;
    };
    mutable HierarchyCheck m_HierarchyCheck;
};
