#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/MeshShapeTriangles.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix3x3f;
class Matrix4x4f;
class ParticleBuffer;
class MeshRenderer;
class Object;
class SharedMeshData;
class SkinnedMeshRenderer;
struct SkinJobRecord;

// How a place inside a range parameter is chosen (its `mode`); any other
// value behaves as spread evenly.
enum MultiModeParameterMode : int32_t
{
    kMultiModeRandom = 0,
    kMultiModeLoop = 1,
    kMultiModePingPong = 2,
    kMultiModeSpreadEvenly = 3,
};

// The shape types (`type`); 1, 3, 7, 9 and 11 are old surface-only
// variants, converted when read from old data and emitting nothing otherwise.
enum ShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeHemisphere = 2,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeVolume = 8,
    kShapeCircle = 10,
    kShapeEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeBoxSurface = 15,
    kShapeBoxEdges = 16,
    kShapeDonut = 17,
};

// A range parameter of the emission shape (radius, arc) and how places in it are chosen.
struct MultiModeParameter
{
    DECLARE_SERIALIZE(MultiModeParameter)

public:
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
    // Disabled until Reset enables it; the generator at the state of seed 0.
    ShapeModule()
    {
        enabled = false;
        Reset();
    }
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;
    // Geometry still held (a system destroyed after an update that did not
    // advance time) is let go with the module.
    ~ShapeModule() { ReleaseMeshData(); }
    // Activation and restart: the generator from the system's seed (lane i
    // from seed + 367 i), both phases back to 0.
    void AwakeFromSeed(uint32_t systemSeed)
    {
        random = SeedRandom4(systemSeed);
        ResetPhases();
    }
    // Leaves the resolved mesh's list of users.
    void Cleanup() { meshUser.Unlink(); }
    void PrepareMainThread(const Matrix4x4f& inverseEmitterMatrix) { PrepareMeshData(inverseEmitterMatrix); }
    // After every transfer: type, placement, angle, sizes, thicknesses,
    // amounts and scale inside their ranges (ShapeModule.cpp).
    void CheckConsistency();
    // Places the particles first .. count of the buffer (ShapeModuleEmit.cpp):
    // adds the shape's offset to each position and writes its direction into
    // the velocity, both carried by `emitterRotation` (the identity in local
    // space). `spacing` and `carry` place each particle's phase inside the
    // step, `placed` is the call's particle count (spread evenly), and
    // `deriveAxes` lets the rotation axes follow the directions. The mesh
    // types sample their held geometry (ShapeModuleMeshEmit.cpp) and place
    // nothing without it.
    void Emit(ParticleBuffer& buffer, RandomState4& generator, const Vector3f& shapeScale, float spacing, float carry, const Matrix3x3f& emitterRotation,
              size_t first, bool deriveAxes, size_t placed) const;
    // Once per simulation step: the phases grow by their speeds at the
    // normalised cycle time `t`.
    void UpdatePhases(float t, float dt);
    // A procedural system's box (minimum, maximum, holding the travel along
    // +z) replaced by the shape's scaled local box grown by the directions
    // over the smallest and largest travel; a random direction makes both
    // travels their absolute values (ShapeModuleBounds.cpp).
    void CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Vector3f& shapeScale, float& travelLow, float& travelHigh) const;
    // The shape's place inside the emitter: rotation (z, then x, then y),
    // the scale times the system's shape scale, then the position.
    Matrix4x4f ComputeShapeMatrix(const Vector3f& shapeScale) const;
    // The mesh this module emits from is gone; the next preparation resolves again.
    void OnMeshDeleted() { resolvedMesh = nullptr; }

    // ---- the mesh types (ShapeModuleMesh.cpp), main thread unless noted
    bool IsMeshType() const { return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer; }
    // The owning system's awake: the owner hears the mesh's messages; the mesh is resolved.
    void AwakeMesh(Object* owner);
    // Before the update job: a mesh type without held geometry checks its
    // mesh, takes a reference on the geometry, refreshes the sub-mesh
    // colours and, for a skinned renderer, takes its pose relative to the
    // emitter (world-to-local). A pose whose bone indices do not fit leaves
    // no mesh, as unreadable index data does.
    void PrepareMeshData(const Matrix4x4f& worldToLocal);
    // The mesh and bounds of the current type; joins the mesh's users,
    // clamps the material index and rebuilds the tables.
    void ResolveMesh();
    // The area-sorted triangles of the included sub-meshes and the colour
    // table's size; a sub-mesh whose indices cannot be read leaves no mesh.
    void RebuildTriangleTable();
    // One colour per included sub-mesh from the renderer's materials
    // ("_Color", else "_TintColor", else white).
    void UpdateMeshColors();
    // Lets the held geometry and pose go (any thread: the end of the update job).
    void ReleaseMeshData();
    // Whether the job may sample: a mesh, held geometry that still has the
    // table's vertices, and triangles.
    bool CanEmitFromMesh() const;
    // A new module's settings; the three object references are kept, the
    // resolved mesh and the phases are dropped, the generator is left alone.
    void Reset()
    {
        enabled = true;
        type = kShapeCone;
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
        m_MeshMaterialIndex = 0;
        m_MeshNormalOffset = 0.0f;
        m_UseMeshMaterialIndex = false;
        m_UseMeshColors = true;
        alignToDirection = false;
        randomDirectionAmount = 0.0f;
        sphericalDirectionAmount = 0.0f;
        randomPositionAmount = 0.0f;
        resolvedMesh = nullptr;
        ResetPhases();
    }
    void ResetPhases()
    {
        radiusPhase = previousRadiusPhase = 0.0f;
        arcPhase = previousArcPhase = 0.0f;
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
    // The mesh the shape emits from, resolved from the references above.
    Mesh* resolvedMesh = nullptr;
    // Accumulated radius speed (the edge) and arc speed in turns, for the
    // loop and ping-pong modes, with their values before the last step.
    float radiusPhase = 0.0f;
    float previousRadiusPhase = 0.0f;
    float arcPhase = 0.0f;
    float previousArcPhase = 0.0f;
    // The mesh types' run-time state: the resolved mesh's first sub-mesh or
    // renderer bounds, the geometry held for one update, the triangles by
    // area with their prefix sums, the vertex count they index, and one
    // colour per included sub-mesh; a skinned renderer's pose held with the
    // geometry.
    AABB meshBounds = AABB::zero;
    SharedMeshData* heldGeometry = nullptr;
    SkinJobRecord* skinningSnapshot = nullptr;
    dynamic_array<MeshShapeTriangle> meshTriangles{kMemParticles};
    MeshShapeTrianglePicker meshPicker{kMemParticles};
    float meshTotalArea = 0.0f;
    uint32_t meshTableVertexCount = 0;
    dynamic_array<ColorRGBA32> meshSubMeshColors{kMemParticles};
    MeshUserNode meshUser;
    RandomState4 random = SameLaneRandomState4(0);
};
