#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/GameObjects/Transform/TransformRootList.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Strings/String.h"

class RuntimeScene;
struct MessageData;

// How SetParent treats the moved transform's values.
enum SetParentOptions : uint32_t
{
    kWorldPositionStays = 1, // keep world position, rotation and scale
    kKeepLocal = 2,          // keep the local values
};

// The component that places a game object in the scene tree: its parent, its
// ordered children, and its entry in the TransformHierarchy of its tree,
// which holds all live local values. The three serialized values are only
// meaningful while there is no hierarchy and during serialization.
//
// Main thread only.
class Transform : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(Transform, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Transform(MemoryLabel label);
    ~Transform() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetHandledMessageMask() const override;
    void HandledMessagesChanged(uint32_t mask) override;
    // Slot 31: a rect transform resets its rectangle values here.
    virtual void ResetRect();

    // Reads.
    TransformAccess GetTransformAccess() const { return m_Access; }
    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    TransformScaleKind GetWorldScaleKind() const;

    // Writes with notification: change systems marked, "OnTransformChanged"
    // sent, the hierarchy queued. Only a changed value marks and sends.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetPosition(const Vector3f& worldPosition);
    void SetRotation(const Quaternionf& worldRotation);
    void SetPositionAndRotation(const Vector3f& worldPosition, const Quaternionf& worldRotation);
    void RotateAroundInternal(const Vector3f& worldAxis, float radians);

    // Writes without notification: change systems marked, the change kept
    // as pending bits until SendPendingChanges or the next send on the subtree.
    void SetLocalPositionWithoutNotification(const Vector3f& position);
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleWithoutNotification(const Vector3f& scale);
    // The three local values at once, each as its own write above.
    void SetLocalTRSWithoutNotification(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // Raw world writes: change systems only. Callers run MarkChanged afterwards.
    void SetPositionWithoutNotification(const Vector3f& worldPosition);
    void SetRotationWithoutNotification(const Quaternionf& worldRotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& worldPosition, const Quaternionf& worldRotation);

    void MarkChanged(uint32_t flags);
    void SendPendingChanges(uint32_t extraFlags);

    // Writes from a job that alone touches the transform's hierarchy, for a
    // transform in a hierarchy with no receiver in its subtree: what the
    // notifying write does then (change systems marked, the subtree's
    // pending bits cleared), but the hierarchy is left for the caller to
    // queue on the main thread. Each answers whether the value changed.
    bool SetLocalPositionInHierarchyJob(const Vector3f& position);
    bool SetLocalRotationInHierarchyJob(const Quaternionf& rotation);
    bool SetLocalScaleInHierarchyJob(const Vector3f& scale);
    // Whether an entry of the subtree takes "OnTransformChanged", so that its
    // writes send messages; false without a hierarchy. Reads only the
    // transform's own hierarchy.
    bool HasChangeReceiverInSubtree() const;

    // Structure.
    bool SetParent(Transform* newParent, uint32_t options = kWorldPositionStays);
    void SetSiblingIndex(int index, bool notify = true);
    void RemoveFromParentOnDestroy();
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;
    int CountTree() const;
    int32_t GetLastDescendantIndex() const;
    void EnsureHierarchy();
    void CopyEntryToSerializedValues();
    RuntimeScene* GetRootScene() const;
    // The transform a "/"-separated path of game object names names, from
    // here; ".." is the parent and a leading "/" searches the roots of all
    // active game objects. With activeOnly, the first step skips children
    // whose game object is inactive. Null when nothing matches or the search
    // goes deeper than kMaxTransformPathDepth.
    Transform* FindRelativeTransformWithPath(const char* path, bool activeOnly) const;
    // The names from below `ancestor` down to this transform joined by "/";
    // up to the root when `ancestor` is none of its ancestors, empty for itself.
    core::string GetPathFrom(const Transform* ancestor) const;

    Transform* GetParent() const { return m_Father; }
    Transform& GetRoot();
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    const dynamic_array<Transform*>& GetChildren() const { return m_Children; }

    // The names other subsystems use for the same operations.
    void PrepareHierarchy() { EnsureHierarchy(); }
    void DetachFromHierarchy();
    void RebuildHierarchy();
    void ReserveHierarchySpace(uint32_t extraEntries);

    // Hierarchy plumbing: the hierarchy build, copy and flatten steps write these.
    void SetTransformAccess(TransformHierarchy* hierarchy, uint32_t index) { m_Access = {hierarchy, index}; }
    dynamic_array<Transform*>& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    Vector3f& SerializedLocalPosition() { return m_LocalPosition; }
    Quaternionf& SerializedLocalRotation() { return m_LocalRotation; }
    Vector3f& SerializedLocalScale() { return m_LocalScale; }
    TransformRootLink& GetSceneRootLink() { return m_SceneRootLink; }
    RuntimeScene* GetScene() const { return m_Scene; }
    void SetScene(RuntimeScene* scene) { m_Scene = scene; }
    bool IsInSceneRootList() const { return m_SceneRootLink.IsInList(); }

protected:
    // Each write stores and answers whether the value changed; marking is the caller's.
    bool StoreLocalPosition(const Vector3f& position);
    bool StoreLocalRotation(const Quaternionf& rotation);
    bool StoreLocalScale(const Vector3f& scale);

private:
    bool CanReparentTo(Transform* newParent) const;
    void JoinSceneRootsAfterParentChange(Transform* oldParent);
    void RestoreWorldValuesAfterReparent(const Vector3f& worldPosition, const Quaternionf& worldRotation, const Matrix3x3f& worldScale);
    void SendChildrenChanged();

    TransformAccess m_Access;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    TransformRootLink m_SceneRootLink;
    RuntimeScene* m_Scene = nullptr;
};

// Sends "OnTransformChanged" with flags to every registered transform of the
// subtree at index (descendants get their inherited bits) and clears the
// subtree's pending bits.
void SendTransformChanged(TransformHierarchy& hierarchy, uint32_t index, uint32_t flags);
