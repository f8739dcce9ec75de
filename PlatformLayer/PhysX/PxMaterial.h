#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"

// Friction and restitution of shapes. A physics object holds at most
// kMaxMaterialCount materials at once; the first one made is the default of
// shapes without another.
namespace physx
{
class PxPhysics;

struct PxCombineMode
{
    enum Enum : PxI32
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3,
    };
};

class PxMaterial : public PxUserAllocated
{
public:
    void release();

    void setDynamicFriction(PxReal value) { m_DynamicFriction = value; }
    PxReal getDynamicFriction() const { return m_DynamicFriction; }
    void setStaticFriction(PxReal value) { m_StaticFriction = value; }
    PxReal getStaticFriction() const { return m_StaticFriction; }
    void setRestitution(PxReal value) { m_Restitution = value; }
    PxReal getRestitution() const { return m_Restitution; }
    void setFrictionCombineMode(PxCombineMode::Enum mode) { m_FrictionCombine = mode; }
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode) { m_RestitutionCombine = mode; }
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }
    // Place in the physics object's material table.
    PxU16 getIndex() const { return m_Index; }

    void* userData = nullptr;

private:
    friend class PxPhysics;
    PxMaterial(PxPhysics& physics, PxU16 index, PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
        : m_Physics(physics), m_Index(index), m_StaticFriction(staticFriction), m_DynamicFriction(dynamicFriction), m_Restitution(restitution)
    {
    }

    PxPhysics& m_Physics;
    PxU16 m_Index;
    PxReal m_StaticFriction;
    PxReal m_DynamicFriction;
    PxReal m_Restitution;
    PxCombineMode::Enum m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum m_RestitutionCombine = PxCombineMode::eAVERAGE;
};

// The combined value of a touching pair's two values by the stronger of the two modes.
PxReal PxCombineMaterialValues(PxReal a, PxCombineMode::Enum modeA, PxReal b, PxCombineMode::Enum modeB);
}
