/*
 * Installs a recording graphics device and a counting physics module for mesh tests, and flattens
 * mesh data into vectors that can be compared whole. The fixture changes two pieces of global
 * state, the graphics caps and the current device; on the way out it restores the caps and clears
 * the device. The physics module is separate, so a test creates one only where collision meshes
 * matter, and keeps it alive until those meshes are released.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Meshes made through the class registry on a recording device installed as
// the global one; every mesh made here is destroyed before the device goes.
class MeshTest : public ::testing::Test
{
protected:
    // The caps are global, so they are copied in the initialiser list, before the body overwrites
    // them with the preset.
    MeshTest() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        SetGfxDevice(&device);
    }
    ~MeshTest() override
    {
        // The device is a member and outlives this body, so buffers still owned by the meshes are
        // deleted through a live device. Clearing the global pointer first would break that.
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObjectImmediately(mesh);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    Mesh& NewMesh(const char* name = "Fixture")
    {
        Mesh* mesh = NewTestObject<Mesh>();
        mesh->SetName(name);
        // The destructor destroys what is listed here, so a test must not destroy a mesh from this
        // method itself; it would be destroyed twice.
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    RecordingGfxDevice device;

private:
    std::vector<Mesh*> m_Meshes;
    GraphicsCaps m_SavedCaps;
};

// The physics module as far as meshes use it, installed while it lives:
// counts bakes, meshes made from cooked bytes and releases, and answers
// handles that are addresses inside it (distinct, never dereferenced).
class RecordingPhysics : public IPhysics
{
public:
    RecordingPhysics() { SetIPhysics(this); }
    ~RecordingPhysics() override { SetIPhysics(nullptr); }

    int bakes[2] = {};             // per kind (0 triangle, 1 convex)
    int createdFromCooked[2] = {}; // per kind
    int triangleReleases = 0;
    int convexReleases = 0;

    void* CreateCookedMesh(Mesh&, bool convex, bool, const Matrix4x4f&, int32_t, float) override
    {
        // Two bakes of one kind return the same address; only the two kinds differ, with slot 0
        // for triangles and slot 1 for convex.
        ++bakes[convex ? 1 : 0];
        return &m_Handles[convex ? 1 : 0];
    }
    void* CreateMeshFromCookedData(bool convex, const void*, uint32_t) override
    {
        ++createdFromCooked[convex ? 1 : 0];
        return &m_Handles[convex ? 1 : 0];
    }
    void ReleaseKitMesh(void*) override { ++triangleReleases; }
    void ReleaseKitConvexMesh(void*) override { ++convexReleases; }

    bool OverlapBoxCallback(const Vector3f&, const Vector3f&, const Quaternionf&, uint32_t, int32_t, PhysicsOverlapCallback, void*) override { return false; }
    bool GetShapeDescription(Collider&, PhysicsShapeDescription&) override { return false; }
    void GetColliders(GameObject&, int32_t, int32_t, dynamic_array<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetVelocity(Rigidbody&) override { return Vector3f::zero; }
    Vector3f GetGravity() override { return Vector3f::zero; }
    bool IsKinematic(Rigidbody&) override { return false; }
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    ScriptingObjectPtr ConvertCollisionToScript(Collision&) override { return ScriptingObjectPtr(); }
    InstanceID GetColliderMaterial(Collider&) override { return kInstanceIDNone; }
    InstanceID GetMeshColliderMesh(MeshCollider&) override { return kInstanceIDNone; }
    void CookMeshToBytes(Mesh&, bool, bool, bool, dynamic_array<uint8_t>&) override {}
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseKitHeightField(void*) override {}
    void Free(void*) override {}

private:
    char m_Handles[2] = {};
};

// Copies the 16-bit index array as stored on the CPU, without the triangle lists that an upload
// appends for strips and quads.
inline std::vector<uint16_t> IndicesOf(const Mesh& mesh)
{
    const uint16_t* indices = mesh.GetSharedMeshData().GetIndices();
    return std::vector<uint16_t>(indices, indices + mesh.GetIndexCount());
}

// Three floats per vertex in x, y, z order, so vertex i starts at element 3 * i: the x of vertex 2
// is element 6.
inline std::vector<float> PositionsOf(const Mesh& mesh)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    mesh.GetVertices(positions);
    std::vector<float> values;
    for (const Vector3f& p : positions)
        values.insert(values.end(), {p.x, p.y, p.z});
    return values;
}
