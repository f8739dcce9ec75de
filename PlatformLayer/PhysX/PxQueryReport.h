#pragma once
#include "PlatformLayer/PhysX/PxMath.h"

// What scene and geometry queries answer: hit records, the flags that ask
// for their fields, and the callbacks that receive them. A query keeps at
// most one blocking hit (the closest, or the first with any-hit) and hands
// touching hits over through the callback's touch buffer: whenever the buffer
// is full processTouches gets it (answering false stops the query, true
// empties the buffer and goes on), and once more at the end for what remains.
// Touches farther than the blocking hit are dropped.
namespace physx
{
class PxRigidActor;
class PxShape;

struct PxHitFlag
{
    enum Enum : PxU16
    {
        ePOSITION = 1u << 0,
        eNORMAL = 1u << 1,
        eDISTANCE = 1u << 2,
        eUV = 1u << 3,
        eASSUME_NO_INITIAL_OVERLAP = 1u << 4,
        eMESH_MULTIPLE = 1u << 5,
        eMESH_ANY = 1u << 6,
        // Triangles are hit from behind as well as from the front.
        eMESH_BOTH_SIDES = 1u << 7,
        ePRECISE_SWEEP = 1u << 8,
        // A sweep that starts in overlap answers the depth (as a negative
        // distance) and the direction that separates, instead of distance 0.
        eMTD = 1u << 9,
        eDEFAULT = ePOSITION | eNORMAL | eDISTANCE,
    };
};
using PxHitFlags = PxU16;

// Face index of a hit on anything but a triangle mesh.
constexpr PxU32 kPxNoFace = 0xFFFFFFFFu;

struct PxActorShape
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
};

struct PxQueryHit : PxActorShape
{
    PxU32 faceIndex = kPxNoFace;
};

struct PxLocationHit : PxQueryHit
{
    // The fields filled in.
    PxHitFlags flags = 0;
    PxVec3 position = PxVec3(0.0f);
    PxVec3 normal = PxVec3(0.0f);
    PxReal distance = 0.0f;
};

struct PxRaycastHit : PxLocationHit
{
    // Barycentric coordinates on the hit triangle; 0 on other geometries.
    PxReal u = 0.0f, v = 0.0f;
};

struct PxSweepHit : PxLocationHit
{
};

struct PxOverlapHit : PxQueryHit
{
};

template <class HitType>
class PxHitCallback
{
public:
    PxHitCallback(HitType* touchBuffer, PxU32 touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
    virtual ~PxHitCallback() = default;
    // Answers whether the query goes on.
    virtual bool processTouches(const HitType* buffer, PxU32 count) = 0;
    // After the last processTouches.
    virtual void finalizeQuery() {}
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    HitType block = HitType();
    bool hasBlock = false;
    HitType* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;
};

// A callback that keeps what fits: the blocking hit and one buffer of touches.
template <class HitType>
class PxHitBuffer : public PxHitCallback<HitType>
{
public:
    explicit PxHitBuffer(HitType* touchBuffer = nullptr, PxU32 touchCapacity = 0) : PxHitCallback<HitType>(touchBuffer, touchCapacity) {}
    bool processTouches(const HitType*, PxU32) override { return false; }
    void finalizeQuery() override {}
    PxU32 getNbTouches() const { return this->nbTouches; }
    const HitType* getTouches() const { return this->touches; }
    const HitType& getTouch(PxU32 index) const { return this->touches[index]; }
};

using PxRaycastCallback = PxHitCallback<PxRaycastHit>;
using PxSweepCallback = PxHitCallback<PxSweepHit>;
using PxOverlapCallback = PxHitCallback<PxOverlapHit>;
using PxRaycastBuffer = PxHitBuffer<PxRaycastHit>;
using PxSweepBuffer = PxHitBuffer<PxSweepHit>;
using PxOverlapBuffer = PxHitBuffer<PxOverlapHit>;

// A buffer with room for N touches of its own.
template <PxU32 N>
class PxOverlapBufferN : public PxOverlapBuffer
{
public:
    PxOverlapBufferN() : PxOverlapBuffer(m_Storage, N) {}

private:
    PxOverlapHit m_Storage[N];
};
}
