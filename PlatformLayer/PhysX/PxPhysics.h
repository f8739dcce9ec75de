#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"
#include "PlatformLayer/PhysX/PxMath.h"
#include "PlatformLayer/PhysX/PxScene.h"

// The physics object: makes scenes, actors and materials, and counts what
// lives. One exists at a time, on the foundation.
namespace physx
{
class PxConvexMesh;
class PxHeightField;
class PxInputStream;
class PxMaterial;
class PxRigidActor;
class PxTriangleMesh;
struct PxHeightFieldDesc;
class PxRigidDynamic;
class PxRigidStatic;
class PxProfileZoneManager;
namespace kit { class ActorAccess; }

class PxPhysics
{
public:
    // Releases every scene (with its actors) and material.
    void release();
    PxFoundation& getFoundation() const { return m_Foundation; }
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }

    // Null (with an error) for an invalid descriptor.
    PxScene* createScene(const PxSceneDesc& desc);
    PxU32 getNbScenes() const { return m_SceneCount; }
    PxU32 getScenes(PxScene** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    // Null (with an error) for a pose that is not valid.
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);

    // Null (with an error) once kMaxMaterialCount materials exist.
    PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    PxU32 getNbMaterials() const { return m_MaterialCount; }
    // The live materials in index order, from startIndex.
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    // Meshes from cooked bytes: null (with an error) when the bytes are not a
    // mesh of that kind.
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxHeightField* createHeightField(const PxHeightFieldDesc& desc);

    // Shapes that exist, on any actor.
    PxU32 getNbShapes() const { return m_ShapeCount; }

private:
    friend PxPhysics* PxCreateBasePhysics(PxU32, PxFoundation&, const PxTolerancesScale&, bool, PxProfileZoneManager*);
    friend class PxMaterial;
    friend class PxScene;
    friend class kit::ActorAccess;
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale) : m_Foundation(foundation), m_Scale(scale) {}
    ~PxPhysics() = default;
    PxPhysics(const PxPhysics&) = delete;
    PxPhysics& operator=(const PxPhysics&) = delete;
    void forgetMaterial(PxMaterial& material);
    void forgetScene(PxScene& scene);

    PxFoundation& m_Foundation;
    PxTolerancesScale m_Scale;
    PxScene** m_Scenes = nullptr;
    PxU32 m_SceneCount = 0;
    PxU32 m_SceneCapacity = 0;
    // Indexed by material index; null where free.
    PxMaterial** m_Materials = nullptr;
    PxU32 m_MaterialSlots = 0;
    PxU32 m_MaterialCount = 0;
    // No free index lies below it.
    PxU32 m_FirstFreeMaterial = 0;
    PxU32 m_ShapeCount = 0;
    PxU32 m_NextShapeId = 1;
};

// Null for another version, without a foundation, or when one exists.
PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool trackOutstandingAllocations = false,
                               PxProfileZoneManager* profileZoneManager = nullptr);
// Optional parts of the physics object; the kit has them built in.
void PxRegisterArticulations(PxPhysics& physics);
void PxRegisterHeightFields(PxPhysics& physics);
// PxCreateBasePhysics with both registrations.
PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool trackOutstandingAllocations = false,
                           PxProfileZoneManager* profileZoneManager = nullptr);
// The physics object, or null.
PxPhysics* PxGetPhysics();
}
