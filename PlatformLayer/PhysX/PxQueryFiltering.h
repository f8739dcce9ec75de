#pragma once
#include "PlatformLayer/PhysX/PxFiltering.h"
#include "PlatformLayer/PhysX/PxQueryReport.h"

// Which shapes a scene query considers and what their hits count as. Only
// shapes with the scene-query flag take part, of the actor kinds the flags
// select. With the pre-filter flag the callback's preFilter decides for every
// shape whose bounds meet the query, before the exact test; without it, query
// filter words that are not all zero keep only shapes sharing a bit with them
// in some word, and a hit blocks. With the post-filter flag postFilter decides
// again after the exact test, seeing the hit.
namespace physx
{
struct PxQueryFlag
{
    enum Enum : PxU16
    {
        eSTATIC = 1u << 0,
        eDYNAMIC = 1u << 1,
        ePREFILTER = 1u << 2,
        ePOSTFILTER = 1u << 3,
        // The first blocking hit ends the query; hits carry no data.
        eANY_HIT = 1u << 4,
        // Every hit is a touch.
        eNO_BLOCK = 1u << 5,
    };
};
using PxQueryFlags = PxU16;

struct PxQueryHitType
{
    enum Enum : PxU32
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2,
    };
};

struct PxQueryFilterData
{
    PxQueryFilterData() = default;
    PxQueryFilterData(const PxFilterData& words, PxQueryFlags queryFlags) : data(words), flags(queryFlags) {}
    explicit PxQueryFilterData(PxQueryFlags queryFlags) : flags(queryFlags) {}

    PxFilterData data;
    PxQueryFlags flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

class PxQueryFilterCallback
{
public:
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
    virtual ~PxQueryFilterCallback() = default;
};
}
