#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Color.h"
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
    MeshTest() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        SetGfxDevice(&device);
    }
    ~MeshTest() override
    {
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObjectImmediately(mesh);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    Mesh& NewMesh(const char* name = "Fixture")
    {
        Mesh* mesh = NewTestObject<Mesh>();
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    RecordingGfxDevice device;

private:
    std::vector<Mesh*> m_Meshes;
    GraphicsCaps m_SavedCaps;
};

inline std::vector<uint16_t> IndicesOf(const Mesh& mesh)
{
    const uint16_t* indices = mesh.GetSharedMeshData().GetIndices();
    return std::vector<uint16_t>(indices, indices + mesh.GetIndexCount());
}

inline std::vector<float> PositionsOf(const Mesh& mesh)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    mesh.GetVertices(positions);
    std::vector<float> values;
    for (const Vector3f& p : positions)
        values.insert(values.end(), {p.x, p.y, p.z});
    return values;
}
