#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"
#include "PlatformLayer/PhysX/PxScene.h"

// The cooking object: turns meshes into the kit's collision data. Here it
// keeps its parameters; the mesh formats come with the mesh geometries.
namespace physx
{
struct PxPlatform
{
    enum Enum : PxI32
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3,
    };
};

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& sc) : scale(sc) {}
    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    PxReal skinWidth = 0.025f;
    PxTolerancesScale scale;
};

class PxCooking : public PxUserAllocated
{
public:
    void release();
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    ~PxCooking() = default;
    PxCookingParams m_Params;
};

// Null for another version.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
}
