#pragma once
// Stand-in: the least of the Transform component that game objects need
// (parent, children, local values), until the transform hierarchy lands in
// Transform/. It fills the native class row "Transform" and implements
// TransformLinks.h; deleting this folder's two TransformStandIn files and
// implementing TransformLinks.h over the real class is the whole swap.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Transform : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(Transform, Kestu::Component)

public:
    explicit Transform(MemoryLabel label);
    ~Transform() override;

    // Leaves the parent and orphans the children.
    void MainThreadCleanup() override;
    void Reset() override;

    Transform* GetParent() const { return m_Father; }
    size_t GetChildrenCount() const { return m_Children.size(); }
    Transform* GetChild(size_t index) const { return m_Children[index]; }
    // Appends to the new parent's children, then lets the game object
    // re-apply its activation. Refuses cycles.
    bool SetParent(Transform* parent);

    Vector3f m_LocalPosition;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalScale;

private:
    friend struct TransformStandInAccess;
    void RemoveChild(Transform* child);

    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
};
