#pragma once
#include "PlatformLayer/PhysX/PxFiltering.h"
#include "PlatformLayer/PhysX/PxGeometry.h"

// A shape: one geometry at a local pose on one actor, with its flags, its
// two sets of filter words and its materials. Shapes are made by their actor
// (PxRigidActor::createShape) and leave with detachShape or release. A shape
// that leaves a scene's actor stays readable, flagged removed, until the
// scene's next fetchResults has reported its lost touches.
namespace physx
{
class PxMaterial;
class PxRigidActor;
class PxScene;
namespace kit { struct ShapeCore; class SceneCore; class ActorAccess; }

struct PxShapeFlag
{
    enum Enum : PxU8
    {
        eSIMULATION_SHAPE = 1u << 0,
        eSCENE_QUERY_SHAPE = 1u << 1,
        eTRIGGER_SHAPE = 1u << 2,
        eVISUALIZATION = 1u << 3,
        ePARTICLE_DRAIN = 1u << 4,
    };
};
using PxShapeFlags = PxU8;

// What createShape sets: simulation, scene query and visualization.
constexpr PxShapeFlags kDefaultShapeFlags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION;

class PxShape : public PxUserAllocated
{
public:
    // Detaches the shape from its actor (waking touching bodies) and frees it.
    void release();

    PxGeometryType::Enum getGeometryType() const { return m_Geometry.getType(); }
    // An invalid geometry, or one of another type than the shape's, is refused.
    void setGeometry(const PxGeometry& geometry);
    const PxGeometryHolder& getGeometry() const { return m_Geometry; }
    bool getBoxGeometry(PxBoxGeometry& geometry) const;
    bool getSphereGeometry(PxSphereGeometry& geometry) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& geometry) const;
    bool getPlaneGeometry(PxPlaneGeometry& geometry) const;

    // Null once the shape has left its actor.
    PxRigidActor* getActor() const { return m_Actor; }
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return m_LocalPose; }

    // Every pair of the shape is filtered again at the next step.
    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return m_SimulationFilterData; }
    void setQueryFilterData(const PxFilterData& data) { m_QueryFilterData = data; }
    PxFilterData getQueryFilterData() const { return m_QueryFilterData; }

    void setMaterials(PxMaterial* const* materials, PxU16 count);
    PxU16 getNbMaterials() const { return m_MaterialCount; }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize) const;

    // A shape is a trigger or a simulation shape, never both: such a request is refused.
    void setFlag(PxShapeFlag::Enum flag, bool value);
    void setFlags(PxShapeFlags flags);
    PxShapeFlags getFlags() const { return m_Flags; }

    void setContactOffset(PxReal offset);
    PxReal getContactOffset() const { return m_ContactOffset; }
    void setRestOffset(PxReal offset);
    PxReal getRestOffset() const { return m_RestOffset; }

    bool isExclusive() const { return true; }
    // Set once the shape has left its actor; it is freed after a report of it.
    bool isRemoved() const { return m_Removed; }
    // Unique for the physics object's lifetime; orders the pairs.
    PxU32 getId() const { return m_Id; }

    void* userData = nullptr;

    // Maximum materials per shape.
    static constexpr PxU16 kMaxMaterials = 4;

private:
    friend class kit::ActorAccess;
    friend class kit::SceneCore;
    friend class PxRigidActor;
    friend class PxRigidBody;
    friend class PxScene;
    PxShape() = default;
    ~PxShape() = default;
    void markFilterChanged();
    bool checkWritable(const char* operation) const;

    PxGeometryHolder m_Geometry;
    PxTransform m_LocalPose = PxTransform(PxIdentity);
    PxFilterData m_SimulationFilterData;
    PxFilterData m_QueryFilterData;
    PxMaterial* m_Materials[kMaxMaterials] = {};
    PxU16 m_MaterialCount = 0;
    PxShapeFlags m_Flags = kDefaultShapeFlags;
    PxReal m_ContactOffset = 0.02f;
    PxReal m_RestOffset = 0.0f;
    PxRigidActor* m_Actor = nullptr;
    PxU32 m_Id = 0;
    // Raised by every change that decides how the shape's pairs are filtered.
    PxU32 m_FilterStamp = 0;
    // Raised by every change of geometry.
    PxU32 m_GeometryStamp = 0;
    bool m_Removed = false;
    kit::ShapeCore* m_Core = nullptr;
};
}
