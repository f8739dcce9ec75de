/*
 * Times the posing of a hundred humanoids that share one avatar, each with its own memory, scratch
 * and output. The kestu row takes muscle values and goals through retargeting, inverse kinematics
 * and the final skeleton write. The generic row copies ready transforms, converts them to global
 * space and maps them to the avatar's pose, which gives a lower bound to compare with. New input
 * for each frame is computed while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"

namespace
{
// A hundred animators sharing one reference humanoid, each with its own
// records, posed once per benchmark iteration.
constexpr int kHumanoids = 100;

struct Crowd
{
    Crowd() : humanoid(gaitrix::testing::CreateReferenceHumanoid(allocator))
    {
        for (int i = 0; i < kHumanoids; ++i)
        {
            Records r;
            r.memory = gaitrix::CreateAvatarMemory(humanoid.avatar, allocator);
            r.scratch = gaitrix::CreateAvatarScratch(humanoid.avatar, true, allocator);
            r.output = gaitrix::CreateAvatarPoseOutput(humanoid.avatar, allocator);
            // Places each humanoid at its own x, so that the hundred do not start from identical
            // records.
            r.memory->m_AvatarX.t = gaitrix::float4{float(i), 0, 0, 0};
            gaitrix::HumanPose::Init(*r.scratch->m_HumanPose);
            gaitrix::HumanPose::Init(*r.scratch->m_HumanPoseBase);
            records.push_back(r);
        }
    }
    ~Crowd()
    {
        // The records were created from the avatar, so they are released before the humanoid that
        // holds it.
        for (Records& r : records)
        {
            gaitrix::DestroyAvatarPoseOutput(r.output, allocator);
            gaitrix::DestroyAvatarScratch(r.scratch, allocator);
            allocator.Free(r.memory);
        }
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
    }
    // What the graph would have blended: every muscle moving, both feet and
    // one hand reaching.
    void Animate(int frame)
    {
        for (int i = 0; i < kHumanoids; ++i)
        {
            gaitrix::HumanPose& pose = *records[i].scratch->m_HumanPoseBase;
            // The phase depends on frame, humanoid and muscle, so the pose changes from frame to
            // frame and differs between neighbours.
            for (int m = 0; m < gaitrix::kHumanMuscleCount; ++m)
                pose.m_DoFArray[m] = 0.3f * std::sin(0.1f * float(frame + i + m));
            for (int g = 0; g < 3; ++g)
            {
                pose.m_GoalArray[g].m_WeightT = 1.0f;
                // The three goals sit at x = -0.2, 0 and 0.2. The first two are at height 0.1 and
                // the third at 1.2, and all of them swing along z with the frame.
                pose.m_GoalArray[g].m_X.t = gaitrix::float4{0.2f * (g - 1), g < 2 ? 0.1f : 1.2f, 0.1f * std::sin(0.2f * frame), 0};
            }
        }
    }

    struct Records
    {
        gaitrix::AvatarMemory* memory;
        gaitrix::AvatarScratch* scratch;
        gaitrix::AvatarPoseOutput* output;
    };
    // Must be declared before the humanoid: members are initialised in declaration order, and the
    // constructor creates the humanoid with this allocator.
    gaitrix::memory::GaitrixAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid;
    std::vector<Records> records;
    gaitrix::AvatarFrameInput input{};
};

void HumanoidKestu(benchmark::State& state)
{
    Crowd crowd;
    int frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        crowd.Animate(frame++);
        state.ResumeTiming();
        for (Crowd::Records& r : crowd.records)
        {
            // The three calls hand results on through the same scratch, memory and output, so
            // their order matters: retarget, then solve the goals, then write the skeleton pose.
            gaitrix::RetargetAvatar(*crowd.humanoid.avatar, crowd.input, *r.scratch, *r.memory, *r.output, true);
            // The retargeting cleared the IK inputs the animator then sets again.
            for (int g = 0; g < 3; ++g)
                r.scratch->m_HumanPoseBase->m_GoalArray[g].m_WeightT = 1.0f;
            // Only the goal weights were put back above; the goal positions are not written again
            // in this loop.
            gaitrix::EvaluateAvatarIK(*crowd.humanoid.avatar, crowd.input, *r.scratch, *r.memory, *r.output, false);
            gaitrix::WriteAvatarSkeletonPose(*crowd.humanoid.avatar, crowd.input, *r.scratch, *r.memory, *r.output);
        }
        benchmark::DoNotOptimize(crowd.records[0].scratch->m_SkeletonPose->m_X[1].q.x);
    }
    state.SetItemsProcessed(state.iterations() * kHumanoids);
}

// The floor: the same skeletons posed from generic values, one position,
// rotation and scale per node, made global and mapped into the avatar pose.
void HumanoidGeneric(benchmark::State& state)
{
    Crowd crowd;
    const gaitrix::Skeleton* skeleton = crowd.humanoid.skeleton;
    const uint32_t nodes = skeleton->m_NodeCount;
    // One flat array, where node n of humanoid i is at i * nodes + n. Positions and scales keep
    // their identity values, and only the rotations change per frame.
    std::vector<gaitrix::xform> values(size_t(nodes) * kHumanoids, gaitrix::XformIdentity());
    int frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Small rotations about x, normalised because the raw value is slightly longer than 1.
        for (size_t v = 0; v < values.size(); ++v)
            values[v].q = gaitrix::QuatNormalize(gaitrix::float4{0.1f * std::sin(0.1f * float(frame + v)), 0, 0, 1});
        ++frame;
        state.ResumeTiming();
        for (int i = 0; i < kHumanoids; ++i)
        {
            Crowd::Records& r = crowd.records[i];
            gaitrix::SkeletonPose& local = *r.output->m_SkeletonPose;
            // The copy is timed on purpose, as it stands for writing the animated values into the
            // pose.
            for (uint32_t n = 0; n < nodes; ++n)
                local.m_X[n] = values[size_t(i) * nodes + n];
            gaitrix::LocalToGlobal(skeleton, &local, r.output->m_SkeletonPoseA);
            // Maps from the local pose, not from the global one computed just before. The index
            // array of the avatar relates its human skeleton to the nodes of the full skeleton.
            gaitrix::SkeletonPoseCopyMapped(&local, r.scratch->m_SkeletonPose, nodes, crowd.humanoid.avatar->m_HumanSkeletonIndices.Get());
        }
        benchmark::DoNotOptimize(crowd.records[0].scratch->m_SkeletonPose->m_X[1].q.x);
    }
    state.SetItemsProcessed(state.iterations() * kHumanoids);
}
} // namespace

BENCHMARK(HumanoidKestu)->Name("Animation/Humanoid100/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(HumanoidGeneric)->Name("Animation/Humanoid100/generic")->Unit(benchmark::kMicrosecond);
