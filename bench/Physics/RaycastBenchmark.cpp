/*
 * Casts 256 fixed rays at 1000 static shapes, in a PhysX scene and in a Bullet collision world.
 * MakeShapes and MakeRays each start a new Stream from the same seed, so both scenes get identical
 * input whichever benchmark runs first. RunRays is shared and needs only a Cast that returns
 * whether the ray hit and writes the distance. Scenes and rays are built before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "bench/Physics/BenchKit.h"

// 1000 static boxes and spheres in a 10 x 10 x 10 grid, and the same rays
// (closest hit) through them: the kit's scene raycast against Bullet's
// btCollisionWorld::rayTest over the same shapes. Reports rays per second.
// The hit counts (and some distances) differ a little: Bullet's ray test
// against convex shapes is an approximate convex cast, where the kit's
// closed forms are exact.

namespace
{
constexpr int kShapes = 1000;
constexpr int kRays = 256;
// Shapes reach less than 1 from their centres along each axis, so neighbours 3 apart never touch.
constexpr float kSpacing = 3.0f;
// Long enough to cross the whole grid: a ray starts 40 from the centre, and the far corner is
// about 25 beyond it.
constexpr float kRayLength = 100.0f;

struct ShapeSpec
{
    bool box;
    // Half the edge length of a box, or the radius of a sphere.
    float size;
    physx::PxVec3 position;
};

struct RaySpec
{
    physx::PxVec3 origin, direction;
};

// A fixed stream, so both sides see the same scene and rays.
class Stream
{
public:
    float Next()
    {
        // Unsigned overflow wraps, which the generator relies on. The top 24 bits fit a float
        // exactly, and dividing by 2^24 gives a value from 0 up to but not including 1.
        m_State = m_State * 1664525u + 1013904223u;
        return static_cast<float>(m_State >> 8) / 16777216.0f;
    }

private:
    uint32_t m_State = 12345u;
};

std::vector<ShapeSpec> MakeShapes()
{
    Stream stream;
    std::vector<ShapeSpec> shapes;
    for (int i = 0; i < kShapes; ++i)
    {
        // The digits of the index are the cell: shape 427 is at x 7, y 2, z 4, which the spacing
        // turns into (21, 6, 12).
        const physx::PxVec3 cell(static_cast<float>(i % 10), static_cast<float>((i / 10) % 10), static_cast<float>(i / 100));
        shapes.push_back({i % 2 == 0, 0.5f + 0.5f * stream.Next(), cell * kSpacing});
    }
    return shapes;
}

std::vector<RaySpec> MakeRays()
{
    Stream stream;
    std::vector<RaySpec> rays;
    // The middle of the grid, whose shape centres run from 0 to 27 on each axis.
    const physx::PxVec3 centre(13.5f, 13.5f, 13.5f);
    for (int i = 0; i < kRays; ++i)
    {
        // The origin lies on a sphere of radius 40 around the centre, outside every shape. The
        // target is within 13.5 of the centre on each axis, so the rays head into the grid from
        // all around.
        const physx::PxVec3 from = centre + physx::PxVec3(stream.Next() - 0.5f, stream.Next() - 0.5f, stream.Next() - 0.5f).getNormalized() * 40.0f;
        const physx::PxVec3 to = centre + physx::PxVec3(stream.Next() - 0.5f, stream.Next() - 0.5f, stream.Next() - 0.5f) * 27.0f;
        // The direction must have unit length: PhysX expects it, and the Bullet side multiplies it
        // by the ray length to find the end point.
        rays.push_back({from, (to - from).getNormalized()});
    }
    return rays;
}

class KitScene
{
public:
    explicit KitScene(benchkit::KitObjects& kit)
    {
        physx::PxSceneDesc desc(kit.physics->getTolerancesScale());
        desc.cpuDispatcher = &m_Dispatcher;
        m_Scene = kit.physics->createScene(desc);
        for (const ShapeSpec& spec : MakeShapes())
        {
            physx::PxRigidStatic* actor = kit.physics->createRigidStatic(physx::PxTransform(spec.position));
            if (spec.box)
                actor->createShape(physx::PxBoxGeometry(physx::PxVec3(spec.size)), *kit.material);
            else
                actor->createShape(physx::PxSphereGeometry(spec.size), *kit.material);
            m_Scene->addActor(*actor);
        }
    }
    // Runs before the members are destroyed, so the dispatcher is still there while the scene
    // shuts down.
    ~KitScene() { m_Scene->release(); }
    bool Cast(const RaySpec& ray, float& distance)
    {
        physx::PxRaycastBuffer buffer;
        m_Scene->raycast(ray.origin, ray.direction, kRayLength, buffer);
        distance = buffer.block.distance;
        return buffer.hasBlock;
    }

private:
    benchkit::InlineDispatcher m_Dispatcher;
    physx::PxScene* m_Scene = nullptr;
};

class BulletScene
{
public:
    BulletScene() : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Configuration)
    {
        for (const ShapeSpec& spec : MakeShapes())
        {
            // Bullet's box takes half extents, as the PhysX box does, so the same size gives the
            // same box.
            if (spec.box)
                m_Shapes.push_back(std::make_unique<btBoxShape>(btVector3(spec.size, spec.size, spec.size)));
            else
                m_Shapes.push_back(std::make_unique<btSphereShape>(spec.size));
            // The world and the objects keep raw pointers, so shapes and objects are allocated one
            // by one and stay put when the vectors grow.
            m_Objects.push_back(std::make_unique<btCollisionObject>());
            m_Objects.back()->setCollisionShape(m_Shapes.back().get());
            m_Objects.back()->getWorldTransform().setOrigin(btVector3(spec.position.x, spec.position.y, spec.position.z));
            m_World.addCollisionObject(m_Objects.back().get());
        }
        // Nothing moves after this, so the bounds are brought up to date once, outside the timed
        // loop.
        m_World.updateAabbs();
    }
    ~BulletScene()
    {
        // The objects are declared after the world and so are destroyed before it; taking them out
        // first keeps the world from touching dead objects.
        for (auto& object : m_Objects)
            m_World.removeCollisionObject(object.get());
    }
    bool Cast(const RaySpec& ray, float& distance)
    {
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * kRayLength;
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        m_World.rayTest(from, to, result);
        // The fraction starts at 1 and shrinks with closer hits: 0.25 means a distance of 25, and
        // a miss leaves 100.
        distance = result.m_closestHitFraction * kRayLength;
        return result.hasHit();
    }

private:
    // Declaration order matters: the world is built from the three members above it, so they must
    // be constructed first and destroyed last.
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btCollisionWorld m_World;
    std::vector<std::unique_ptr<btCollisionShape>> m_Shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_Objects;
};

template <class Scene>
void RunRays(benchmark::State& state, Scene& scene)
{
    const std::vector<RaySpec> rays = MakeRays();
    int hits = 0;
    for (auto _ : state)
    {
        for (const RaySpec& ray : rays)
        {
            float distance = 0.0f;
            hits += scene.Cast(ray, distance) ? 1 : 0;
            benchmark::DoNotOptimize(distance);
        }
    }
    // Hits add up over all iterations, so they are divided by all rays cast: 128 hits a pass over
    // 10 passes is 1280 / 2560 = 0.5.
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kRays);
    state.SetItemsProcessed(state.iterations() * kRays);
}

void KitRaycast(benchmark::State& state)
{
    // Declared before the scene so that it is destroyed after it.
    benchkit::KitObjects kit;
    KitScene scene(kit);
    RunRays(state, scene);
}

void BulletRaycast(benchmark::State& state)
{
    BulletScene scene;
    RunRays(state, scene);
}
}

BENCHMARK(KitRaycast)->Name("Physics/Raycast1000Shapes/kestu");
BENCHMARK(BulletRaycast)->Name("Physics/Raycast1000Shapes/bullet");
