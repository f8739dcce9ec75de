/*
 * Times two physics worlds through the same drop. RunDrops builds a world off the clock, steps it
 * kStepsPerRun times on the clock and destroys it off the clock, so an iteration starts from
 * untouched boxes. KitWorld and BulletWorld share no base class: the template needs a constructor
 * that ends in the box count, and a Step method. GridPosition and the constants feed both sides,
 * while a setting made inside one world needs its counterpart in the other to keep the comparison
 * fair.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "bench/Physics/BenchKit.h"

// Boxes dropped in a grid onto a plane and stepped for a fixed number of
// steps of 1/50 s with 6 solver iterations: our kit against a plain
// btDiscreteDynamicsWorld set up the same way, both on the calling thread
// and neither letting bodies sleep, so both simulate every box every step.
// Reports body-steps per second.

namespace
{
constexpr float kStep = 0.02f;
// 60 steps of 0.02 s are 1.2 s of fall. The lowest boxes start with their undersides 1.5 above the
// ground and land near step 28, so a run covers free fall as well as contacts.
constexpr int kStepsPerRun = 60;
constexpr int kSolverIterations = 6;

// Fills one layer row by row, then starts the next one up. Index 537 of 1000 has side 10, so x =
// 7, z = 3, y = 5 and the position is (10.5, 9.5, 4.5); 100 boxes have side 5 and make four layers
// of 25. The 1.5 spacing leaves gaps of 0.5 between unit boxes, so none touch at the start.
physx::PxVec3 GridPosition(int index, int count)
{
    const int side = count >= 1000 ? 10 : 5;
    const int x = index % side;
    const int z = (index / side) % side;
    const int y = index / (side * side);
    return physx::PxVec3(1.5f * static_cast<float>(x), 2.0f + 1.5f * static_cast<float>(y), 1.5f * static_cast<float>(z));
}

using benchkit::InlineDispatcher;
using benchkit::KitObjects;

class KitWorld
{
public:
    KitWorld(KitObjects& kit, int boxes)
    {
        physx::PxSceneDesc desc(kit.physics->getTolerancesScale());
        desc.gravity = physx::PxVec3(0.0f, -9.81f, 0.0f);
        desc.cpuDispatcher = &m_Dispatcher;
        m_Scene = kit.physics->createScene(desc);
        // The plane's x = 0 turned to face up.
        physx::PxRigidStatic* ground = kit.physics->createRigidStatic(physx::PxTransform(physx::PxQuat(1.5707964f, physx::PxVec3(0.0f, 0.0f, 1.0f))));
        ground->createShape(physx::PxPlaneGeometry(), *kit.material);
        m_Scene->addActor(*ground);
        for (int i = 0; i < boxes; ++i)
        {
            physx::PxRigidDynamic* box = kit.physics->createRigidDynamic(physx::PxTransform(GridPosition(i, boxes)));
            box->createShape(physx::PxBoxGeometry(0.5f, 0.5f, 0.5f), *kit.material);
            // The inertia is computed from the shapes already attached, so this must follow
            // createShape.
            physx::PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
            box->setSolverIterationCounts(kSolverIterations, 1);
            box->setSleepThreshold(0.0f);
            // PhysX damps spin by default and Bullet's construction info does not; zero makes them
            // agree.
            box->setAngularDamping(0.0f);
            m_Scene->addActor(*box);
        }
    }
    // Runs before the members are destroyed, so the dispatcher outlives the scene that points to
    // it.
    ~KitWorld() { m_Scene->release(); }
    void Step()
    {
        m_Scene->simulate(kStep);
        m_Scene->fetchResults(true);
    }

private:
    InlineDispatcher m_Dispatcher;
    physx::PxScene* m_Scene = nullptr;
};

class BulletWorld
{
public:
    explicit BulletWorld(int boxes)
        : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration), m_Ground(btVector3(0.0f, 1.0f, 0.0f), 0.0f),
          m_Box(btVector3(0.5f, 0.5f, 0.5f))
    {
        m_World.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        m_World.getSolverInfo().m_numIterations = kSolverIterations;
        AddBody(0.0f, &m_Ground, btVector3(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < boxes; ++i)
        {
            const physx::PxVec3 p = GridPosition(i, boxes);
            AddBody(1.0f, &m_Box, btVector3(p.x, p.y, p.z));
        }
    }
    ~BulletWorld()
    {
        // m_Bodies is declared last and so destroyed first; the world must let go of the bodies
        // before they are freed.
        for (auto& body : m_Bodies)
            m_World.removeRigidBody(body.get());
    }
    // Zero substeps makes Bullet take one step of exactly kStep. Its default would advance in
    // fixed steps of 1/60 s and carry the rest of the 0.02 s over.
    void Step() { m_World.stepSimulation(kStep, 0); }

private:
    // A mass of zero makes a static body, which needs no inertia and no activation state.
    void AddBody(float mass, btCollisionShape* shape, const btVector3& position)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = 0.6f;
        m_Bodies.push_back(std::make_unique<btRigidBody>(info));
        if (mass > 0.0f)
            m_Bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        m_World.addRigidBody(m_Bodies.back().get());
    }

    // The world is built from pointers to the four members above it, so they must stay declared
    // before it.
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    btStaticPlaneShape m_Ground;
    btBoxShape m_Box;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
};

template <class World, class... Args>
void RunDrops(benchmark::State& state, int boxes, Args&... args)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<World>(args..., boxes);
        state.ResumeTiming();
        for (int step = 0; step < kStepsPerRun; ++step)
            world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerRun * boxes);
}

void KitStep(benchmark::State& state, int boxes)
{
    KitObjects kit;
    RunDrops<KitWorld>(state, boxes, kit);
}

void BulletStep(benchmark::State& state, int boxes) { RunDrops<BulletWorld>(state, boxes); }

void Step1000BoxesKit(benchmark::State& state) { KitStep(state, 1000); }
void Step1000BoxesBullet(benchmark::State& state) { BulletStep(state, 1000); }
void Step100BoxesKit(benchmark::State& state) { KitStep(state, 100); }
void Step100BoxesBullet(benchmark::State& state) { BulletStep(state, 100); }
}

BENCHMARK(Step1000BoxesKit)->Name("Physics/Step1000Boxes/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(Step1000BoxesBullet)->Name("Physics/Step1000Boxes/bullet")->Unit(benchmark::kMillisecond);
BENCHMARK(Step100BoxesKit)->Name("Physics/Step100Boxes/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(Step100BoxesBullet)->Name("Physics/Step100Boxes/bullet")->Unit(benchmark::kMillisecond);
