#pragma once
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Objects/PPtr.h"

class Mesh;

// Names the mesh its game object draws: pushes the reference into the game
// object's mesh renderer on load, whenever a component is added, and takes
// it back when the game object is about to be destroyed. Every push ends
// with "OnMeshFilterChanged". Main thread.
class MeshFilter : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(MeshFilter, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit MeshFilter(MemoryLabel label);

    void AwakeAfterLoad(int mode) override;
    void WillBeDestroyed() override;

    void SetMesh(InstanceID mesh);
    InstanceID GetMeshID() const { return m_Mesh.GetInstanceID(); }
    void SetMeshOnRenderer();

    static void InitializeClass();

private:
    PPtr<Mesh> m_Mesh;
};
