/*
 * Supplies the fixture and the callback objects shared by the kit tests. SetUp builds the
 * foundation, the physics object, a material and a scene in that order, and hands them the
 * fixture's own allocator, error recorder, dispatcher and event recorder. A test adds actors with
 * the helpers, calls Step, and reads what the callbacks stored. Tasks run at the point of
 * submission, so a step finishes on the calling thread and the recorders need no locking.
 */
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"

// A kit of its own for each test: foundation, physics object, the default
// material and one scene with gravity, stepped on the calling thread, whose
// reports are recorded.
namespace kittest
{
using namespace physx;

class HeapAllocator : public PxAllocatorCallback
{
public:
    // PhysX expects 16-byte alignment, and aligned_alloc wants a size that is a multiple of it, so
    // the size is rounded up: 20 becomes 35 and then 32.
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* ptr) override { std::free(ptr); }
};

// Both lists grow together, so codes[i] and messages[i] describe the same report. The text is
// copied, as the pointer is only lent for the call.
class RecordingErrors : public PxErrorCallback
{
public:
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.emplace_back(message);
    }
    std::vector<PxErrorCode::Enum> codes;
    std::vector<std::string> messages;
};

// Runs each task where it is submitted.
class InlineDispatcher : public PxCpuDispatcher
{
public:
    // PhysX leaves it to the dispatcher to call release after run. That release can drop the last
    // reference of a continuation and so enter this method again before it returns. The task is
    // not touched afterwards.
    void submitTask(PxBaseTask& task) override
    {
        ++submitted;
        task.run();
        task.release();
    }
    PxU32 getWorkerCount() const override { return 1; }
    int submitted = 0;
};

// A copy of the reported fields, since the callback's array is not to be kept. The shape pointers
// are not owned and may name a removed shape, so compare them and don't follow them.
struct TriggerRecord
{
    PxShape* trigger;
    PxShape* other;
    PxPairFlag::Enum status;
    PxU8 flags;
};

// One record for each pair; the header's flags are repeated in each record of the same header.
struct ContactRecord
{
    PxShape* shapes[2];
    PxPairFlags events;
    PxU16 pairFlags;
    PxU16 headerFlags;
    std::vector<PxContactPairPoint> points;
};

class RecordingEvents : public PxSimulationEventCallback
{
public:
    void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) override { breaks.insert(breaks.end(), constraints, constraints + count); }
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            // Filled by position, so the order here must follow the order of the fields in
            // ContactRecord.
            ContactRecord record{{pairs[i].shapes[0], pairs[i].shapes[1]}, pairs[i].events, pairs[i].flags, header.flags, {}};
            // Sized first because extractContacts writes straight into the buffer; a pair without
            // points leaves it empty.
            record.points.resize(pairs[i].contactCount);
            pairs[i].extractContacts(record.points.data(), pairs[i].contactCount);
            contacts.push_back(record);
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            triggers.push_back({pairs[i].triggerShape, pairs[i].otherShape, pairs[i].status, pairs[i].flags});
    }
    void Clear()
    {
        breaks.clear();
        contacts.clear();
        triggers.clear();
    }
    // Events are a set of bits, so a record with both found and lost counts for either one when
    // asked.
    size_t CountContacts(PxPairFlag::Enum event) const
    {
        size_t count = 0;
        for (const ContactRecord& record : contacts)
            count += (record.events & event) != 0 ? 1 : 0;
        return count;
    }
    // A trigger's status is a single value, hence equality here and not a bit test.
    size_t CountTriggers(PxPairFlag::Enum status) const
    {
        size_t count = 0;
        for (const TriggerRecord& record : triggers)
            count += record.status == status ? 1 : 0;
        return count;
    }

    std::vector<PxConstraintInfo> breaks;
    std::vector<ContactRecord> contacts;
    std::vector<TriggerRecord> triggers;
};

// Contacts solved and every touch reported, with points; trigger pairs
// reported found and lost. Word 2 bit 0x10 on either side suppresses.
inline PxFilterFlags ReportingShader(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1, PxFilterData d1, PxPairFlags& flags,
                                     const void*, PxU32)
{
    // Returns before flags is written, as a suppressed pair has no use for them.
    if (((d0.word2 | d1.word2) & 0x10) != 0)
        return PxFilterFlag::eSUPPRESS;
    if (PxFilterObjectIsTrigger(a0) || PxFilterObjectIsTrigger(a1))
        flags = PxPairFlag::eTRIGGER_DEFAULT;
    else
        flags = PxPairFlag::eCONTACT_DEFAULT | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST |
                PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

// GoogleTest builds a new object for each test, so the recorders start empty and nothing carries
// over.
class KitWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        ASSERT_NE(physics, nullptr);
        // The first material made, which gives it index 0.
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
        // The scene keeps the addresses of the dispatcher and the event recorder. Both are members
        // of the fixture and outlive TearDown.
        desc.cpuDispatcher = &dispatcher;
        desc.filterShader = &ReportingShader;
        desc.simulationEventCallback = &events;
        scene = physics->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }
    // Runs even when an assert in SetUp failed, hence the null checks. The physics object goes
    // first because it was built on the foundation.
    void TearDown() override
    {
        if (physics != nullptr)
            physics->release();
        if (foundation != nullptr)
            foundation->release();
    }

    // Reports are delivered inside fetchResults, so they can be read once this returns. A failed
    // assert leaves this method but not the calling test. Fifty steps of 0.02 make one simulated
    // second.
    void Step(PxReal dt = 0.02f, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    // Takes half extents: PxVec3(1) gives a box 2 wide. The scene owns neither pointer for the
    // caller; the actor is returned for later use or release.
    PxRigidStatic* AddStaticBox(const PxVec3& position, const PxVec3& halfExtents, bool trigger = false)
    {
        PxRigidStatic* actor = physics->createRigidStatic(PxTransform(position));
        actor->createShape(PxBoxGeometry(halfExtents), *material, ShapeFlags(trigger));
        scene->addActor(*actor);
        return actor;
    }

    // The mass is used for non-kinematic bodies alone. The shape has to be attached before the
    // mass is set, since the inertia is computed from the actor's shapes.
    PxRigidDynamic* AddBody(const PxGeometry& geometry, const PxVec3& position, bool kinematic = false, bool trigger = false, PxReal mass = 1.0f)
    {
        PxRigidDynamic* actor = physics->createRigidDynamic(PxTransform(position));
        actor->createShape(geometry, *material, ShapeFlags(trigger));
        if (kinematic)
            actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
        else
            PxRigidBodyExt::setMassAndUpdateInertia(*actor, mass);
        scene->addActor(*actor);
        return actor;
    }

    // A trigger leaves out the simulation flag, which PhysX does not allow beside it, but can
    // still be found by scene queries.
    static PxShapeFlags ShapeFlags(bool trigger)
    {
        return trigger ? PxShapeFlags(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE) : kDefaultShapeFlags;
    }

    // Asks for one shape at most and gives null when the actor has none.
    static PxShape* FirstShape(PxRigidActor& actor)
    {
        PxShape* shape = nullptr;
        actor.getShapes(&shape, 1);
        return shape;
    }

    // These four are handed to the library by reference or address, so they are members and not
    // locals of SetUp.
    HeapAllocator allocator;
    RecordingErrors errors;
    InlineDispatcher dispatcher;
    RecordingEvents events;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
};
}
