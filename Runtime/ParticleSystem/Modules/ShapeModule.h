#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix4x4f;
class Mesh;
class MeshRenderer;
class SkinnedMeshRenderer;

// A range parameter of the emission shape (radius, arc) and how places in it are chosen.
struct MultiModeParameter
{
    void Reset(float initial)
    {
        value = initial;
        mode = 0;
        spread = 0.0f;
        speed.Reset(kMinMaxCurveConstant, 1.0f);
    }

    float value = 0.0f;
    int32_t mode = 0;
    float spread = 0.0f;
    MinMaxCurve speed;
};

// Where new particles start and which way they go.
class ShapeModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ShapeModule)

public:
    ShapeModule() { Reset(); }
    // Activation, clean-up and main-thread preparation (filled with the module).
    void AwakeFromSeed(uint32_t /*systemSeed*/) {}
    void Cleanup() {}
    void PrepareMainThread(const Matrix4x4f& /*inverseEmitterMatrix*/) {}
    void Reset()
    {
        enabled = true;
        type = 4;
        radius.Reset(1.0f);
        angle = 25.0f;
        length = 5.0f;
        radiusThickness = 1.0f;
        donutRadius = 0.2f;
        boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
        arc.Reset(360.0f);
        m_Position = Vector3f(0.0f, 0.0f, 0.0f);
        m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
        m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
        placementMode = 0;
        m_Mesh = PPtr<Mesh>();
        m_MeshRenderer = PPtr<MeshRenderer>();
        m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>();
        m_MeshMaterialIndex = 0;
        m_MeshNormalOffset = 0.0f;
        m_UseMeshMaterialIndex = false;
        m_UseMeshColors = true;
        alignToDirection = false;
        randomDirectionAmount = 0.0f;
        sphericalDirectionAmount = 0.0f;
        randomPositionAmount = 0.0f;
    }

    int32_t type = 0;
    MultiModeParameter radius;
    float angle = 0.0f;
    float length = 0.0f;
    float radiusThickness = 0.0f;
    float donutRadius = 0.0f;
    Vector3f boxThickness;
    MultiModeParameter arc;
    Vector3f m_Position;
    Vector3f m_Rotation;
    Vector3f m_Scale;
    int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    PPtr<MeshRenderer> m_MeshRenderer;
    PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex = 0;
    float m_MeshNormalOffset = 0.0f;
    bool m_UseMeshMaterialIndex = false;
    bool m_UseMeshColors = false;
    bool alignToDirection = false;
    float randomDirectionAmount = 0.0f;
    float sphericalDirectionAmount = 0.0f;
    float randomPositionAmount = 0.0f;
    // The cached mesh data the shape emits from.
    dynamic_array<float> meshTriangleAreas{kMemParticles};
    dynamic_array<uint32_t> meshTriangleIndices{kMemParticles};
    RandomState4 random = SameLaneRandomState4(0);
};
