/*
 * Checks the play state of a particle system as Play, Pause, Stop, Simulate and culling change it,
 * together with its place in the manager's update list. Play lists a system and a restart draws a
 * seed and clears the cycle time; Pause and a cull take it off the list, while a system that stops
 * leaves at the frame end. Culling tests go through the renderer's visibility calls, PostUpdate or
 * TryCull, and CatchUpAfterCulling brings a system back. Some tests write the runtime state
 * directly to reach a moment without playing up to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_play_control_tests
{
using particle_test::ParticleSystemTest;

class ParticlePlayControl : public ParticleSystemTest
{
protected:
    // The query result is dereferenced unchecked, so the system's game object must have been made
    // with a Transform, as MakeSystem does.
    static Transform& TransformOf(ParticleSystem& system) { return *system.GetGameObject().QueryComponent<Transform>(); }
    static void Parent(ParticleSystem& child, ParticleSystem& parent) { TransformOf(child).SetParent(&TransformOf(parent)); }
    // The manager index is the system's place in the update list, and -1 when it is not there.
    static bool Listed(const ParticleSystem& system) { return system.GetManagerIndex() >= 0; }
    // A system that has been stopped, as one waiting for its first Play.
    ParticleSystem& MakeStopped(const char* name = "Particles")
    {
        ParticleSystem& system = MakeSystem(name);
        system.Stop(false);
        // A finished system leaves the update list at the frame end.
        GetParticleSystemManager().FinishFrameUpdate();
        return system;
    }
};

TEST_F(ParticlePlayControl, PlayPauseAndStopFollowTheStateTable)
{
    ParticleSystem& system = MakeStopped();
    ASSERT_EQ(system.GetState().playState, kParticleStopped);
    ASSERT_FALSE(Listed(system));

    // The number is drawn from a copy of the manager's generator. The generator itself does not
    // advance, so the restart in Play draws this same number.
    const uint32_t expectedSeed = Rand(GetParticleSystemManager().GetRandomState()).Get();
    system.Play();
    EXPECT_EQ(system.GetState().playState, kParticlePlaying);
    EXPECT_EQ(system.GetMainSettings().randomSeed, expectedSeed) << "autoRandomSeed draws at a restart";
    EXPECT_TRUE(Listed(system));
    // The emission's random state starts from the same seed, so a seed fixes what is emitted.
    EXPECT_EQ(system.GetState().emission.random.x, expectedSeed);

    // A restart would set the cycle time back to 0, so a value other than 0 shows whether the
    // second Play continues or starts over.
    system.GetState().cycleTime = 1.5f;
    system.Pause();
    EXPECT_EQ(system.GetState().playState, kParticlePaused);
    // Pause leaves this flag clear, which is why the next Play keeps the cycle time and the seed.
    EXPECT_FALSE(system.GetState().needsRestart);
    EXPECT_FALSE(Listed(system));
    system.Play();
    EXPECT_EQ(system.GetState().cycleTime, 1.5f) << "a paused system continues";
    EXPECT_EQ(system.GetMainSettings().randomSeed, expectedSeed);

    // With particles alive, stopping the emission cannot end the system at once, as it does for an
    // empty one.
    AddParticles(system, 3);
    system.Stop(true);
    EXPECT_EQ(system.GetState().playState, kParticlePlaying) << "StopEmitting lets the particles live";
    EXPECT_TRUE(system.GetState().emissionStopped);
    // The restart is already due while the last particles still play.
    EXPECT_TRUE(system.GetState().needsRestart);
    EXPECT_EQ(system.GetParticles().Count(), 3u);

    system.Stop(false);
    EXPECT_EQ(system.GetState().playState, kParticleStopped);
    EXPECT_EQ(system.GetParticles().Count(), 0u);
}

TEST_F(ParticlePlayControl, StopEmittingPlaysOnUntilTheLastParticleDies)
{
    // Lives of 1 s and 0.5 s, in frames of 0.25 s through the real update.
    ParticleSystem& system = MakePlayingSystem(3);
    ParticleBuffer& buffer = system.GetParticles();
    // The buffer holds the inverse of the lifetime: 1 is a life of 1 s, and 2 is a life of 0.5 s.
    buffer.inverseLifetime[0] = 1.0f;
    buffer.inverseLifetime[1] = buffer.inverseLifetime[2] = 2.0f;
    system.Stop(true);
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.SetDeltaTimes(0.25f, 0.25f);
    // Three frames make 0.75 s: past the 0.5 s lives and short of the 1 s life. Neither count
    // depends on a particle dying exactly on a frame's edge.
    for (int frame = 0; frame < 3; ++frame)
    {
        manager.StartFrameUpdate();
        manager.FinishFrameUpdate();
    }
    EXPECT_EQ(buffer.Count(), 1u) << "the shorter lives are over";
    EXPECT_EQ(system.GetState().playState, kParticlePlaying);
    EXPECT_TRUE(Listed(system));
    // Two more frames make 1.25 s, which is past the last life.
    for (int frame = 0; frame < 2; ++frame)
    {
        manager.StartFrameUpdate();
        manager.FinishFrameUpdate();
    }
    EXPECT_EQ(buffer.Count(), 0u);
    EXPECT_EQ(system.GetState().playState, kParticleStopped) << "the frame end stops it with its last particle";
    EXPECT_FALSE(Listed(system));
    // The step belongs to the manager and not to the system, so the fixture's 1/50 s is put back.
    manager.SetDeltaTimes(0.02f, 0.02f);
}

TEST_F(ParticlePlayControl, StopEmittingOnAnEmptySystemStopsAtOnce)
{
    ParticleSystem& system = MakeSystem();
    system.Play();
    // No particle is left whose death could end the system later, so this Stop has to do it
    // itself.
    system.Stop(true);
    EXPECT_EQ(system.GetState().playState, kParticleStopped);
}

TEST_F(ParticlePlayControl, ARestartKeepsAFixedSeed)
{
    ParticleSystem& system = MakeStopped();
    // With the automatic seed off, the restart after Stop must keep 77 and still set the cycle
    // time back to 0.
    system.GetMainSettings().autoRandomSeed = false;
    system.GetMainSettings().randomSeed = 77;
    system.Play();
    system.Stop(false);
    system.Play();
    EXPECT_EQ(system.GetMainSettings().randomSeed, 77u);
    EXPECT_EQ(system.GetState().cycleTime, 0.0f);
}

TEST_F(ParticlePlayControl, PlayOnAPlayingSubEmitterChangesNothing)
{
    ParticleSystem& system = MakeSystem();
    system.Play();
    // The flag is set after the first Play, so that it bears on the second one alone.
    system.GetState().isSubEmitter = true;
    const uint32_t seed = system.GetMainSettings().randomSeed;
    system.Play();
    // A restart would have drawn a new seed, as autoRandomSeed is on by default, so an unchanged
    // seed shows that there was none.
    EXPECT_EQ(system.GetMainSettings().randomSeed, seed);
}

TEST_F(ParticlePlayControl, SimulateLeavesTheSystemPausedAndOutOfTheList)
{
    ParticleSystem& system = MakeSystem();
    // A cycle of 10 s keeps the 1.5 s simulated below within one cycle.
    system.GetMainSettings().lengthInSec = 10.0f;
    system.Simulate(1u << 1, 1.0f);
    EXPECT_EQ(system.GetState().playState, kParticlePaused);
    EXPECT_FALSE(Listed(system));
    EXPECT_NEAR(static_cast<float>(system.GetParticles().Count()), 10.0f, 1.0f) << "10 per second for a second";
    // Without flags the call goes on from where the last one ended: 10 particles and 10 x 0.5 more
    // make 15. None has died yet, since they live for 5 s.
    system.Simulate(0, 0.5f);
    EXPECT_NEAR(static_cast<float>(system.GetParticles().Count()), 15.0f, 1.0f);
    EXPECT_EQ(system.GetState().playState, kParticlePaused);
}

TEST_F(ParticlePlayControl, SimulatingAHugeSpanReturns)
{
    for (bool looping : {true, false})
    {
        ParticleSystem& system = MakeSystem();
        system.GetMainSettings().looping = looping;
        // Stepping through 1e9 seconds in frame-sized steps would not end in a usable time, so
        // that the call returns at all is part of the test.
        system.Simulate(1u << 1, 1e9f);
        // A span past the duration and the longest life leaves nothing of a
        // system that does not loop: it ends stopped and cleared.
        EXPECT_EQ(system.GetState().playState, looping ? kParticlePaused : kParticleStopped) << looping;
        EXPECT_LE(system.GetParticles().Count(), looping ? 1000u : 0u);
    }
}

TEST_F(ParticlePlayControl, ThePlayReserveIsTheEstimatedPeakWithinLimits)
{
    ParticleSystem& system = MakeSystem();
    InitialModule& initial = system.GetModules().initial;
    EmissionModule& emission = system.GetModules().emission;
    initial.maxNumParticles = 100000;
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 12000.0f); // 5 s x 12000
    // The 60000 particles of 5 s x 12000 lie below the system's own maximum of 100000 but are cut
    // to 50000. That is then rounded up to a multiple of 32: 1563 x 32 = 50016.
    EXPECT_EQ(system.EstimateCapacity(), 50016u);
    initial.maxNumParticles = 70;
    // Now the system's maximum is the limit: 70 rounds up to 3 x 32 = 96.
    EXPECT_EQ(system.EstimateCapacity(), 96u);
    initial.maxNumParticles = 1000;
    initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    // With no steady rate, the estimate comes from the bursts alone.
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    emission.m_BurstCount = 3;
    // The bursts at 0, 0.5 and 0.8 s all fall within one life of 1 s, so their particles can be
    // alive together. The larger count of each one is used: 30 + 20 + 45 = 95, rounded up to 96.
    emission.m_Bursts[0] = {0.0f, 10, 30, 1, 0.01f};
    emission.m_Bursts[1] = {0.5f, 20, 20, 1, 0.01f};
    emission.m_Bursts[2] = {0.8f, 40, 45, 1, 0.01f};
    EXPECT_EQ(system.EstimateCapacity(), 96u) << "30 + 20 + 45 overlap";
    // The full stop makes the following Play a restart, which reserves the estimated capacity.
    system.Stop(false);
    system.Play();
    EXPECT_GE(system.GetParticles().Capacity(), 96u);
}

TEST_F(ParticlePlayControl, HierarchyOperationsLeaveSubEmittersToTheirParents)
{
    ParticleSystem& parent = MakeStopped("parent");
    ParticleSystem& child = MakeStopped("child");
    Parent(child, parent);
    // Parenting alone does not make the child a sub-emitter; the entry in the parent's sub module
    // does. Both are needed here, as the calls below walk the hierarchy and have to tell the two
    // kinds of children apart.
    ListSubEmitter(parent, child);
    parent.PlayFromScript(true);
    EXPECT_EQ(parent.GetState().playState, kParticlePlaying);
    EXPECT_EQ(child.GetState().playState, kParticleStopped) << "played by its parent's update, not directly";

    // The child is started by hand, because playing the parent has left it stopped.
    child.Play();
    // Both need live particles, or stopping the emission would end an empty system at once and
    // hide the difference tested here.
    AddParticles(child, 2);
    AddParticles(parent, 2);
    parent.StopFromScript(true, 1);
    EXPECT_EQ(child.GetState().playState, kParticlePlaying) << "StopEmitting leaves the sub-emitters running";
    EXPECT_FALSE(child.GetState().emissionStopped);
    EXPECT_TRUE(parent.GetState().emissionStopped);
    // Mode 0 clears the particles and, unlike mode 1 above, reaches the sub-emitter too.
    parent.StopFromScript(true, 0);
    EXPECT_EQ(child.GetParticles().Count(), 0u);
    EXPECT_EQ(child.GetState().playState, kParticleStopped);
    EXPECT_EQ(parent.GetState().playState, kParticleStopped);

    parent.PlayFromScript(false);
    child.Play();
    // A pause goes down to the sub-emitters as well; otherwise the child would run on below a
    // paused parent.
    parent.PauseFromScript(true);
    EXPECT_EQ(parent.GetState().playState, kParticlePaused);
    EXPECT_EQ(child.GetState().playState, kParticlePaused);
}

TEST_F(ParticlePlayControl, ACulledSystemIsAliveUntilItsLastParticleCouldHaveDied)
{
    ParticleSystem& system = MakeSystem();
    system.GetMainSettings().looping = false;
    system.GetMainSettings().lengthInSec = 2.0f;
    ParticleRuntimeState& state = system.GetState();
    // The system was culled at time 10 with 1 s of its cycle played. Its last particle can be born
    // at the cycle's end, 2 s, and then live for 5 s, so it is alive up to a cycle time of 7.
    state.cullTime = 10.0;
    state.cycleTime = 1.0f;
    EXPECT_TRUE(system.IsAliveAt(15.9));  // 5.9 + 1 <= 2 + 5
    // 6.1 s after the cull the cycle would stand at 7.1, past the limit of 7.
    EXPECT_FALSE(system.IsAliveAt(16.1));
    system.GetMainSettings().looping = true;
    // A looping system has no end of its own. Once its emission is stopped, the limit counts from
    // the stop time: 12 + 5 = 17.
    state.emissionStopped = true;
    state.stopTime = 12.0;
    EXPECT_TRUE(system.IsAliveAt(16.9));
    EXPECT_FALSE(system.IsAliveAt(17.1));
}
TEST_F(ParticlePlayControl, ACulledSystemLeavesTheListAndComesBackWhenSeen)
{
    ParticleSystem& system = MakeSystem();
    system.Play();
    AddParticles(system, 3);
    // Cull is called directly and acts without a renderer; the conditions for culling are tested
    // further down.
    system.Cull();
    EXPECT_TRUE(system.GetState().culled);
    EXPECT_FALSE(Listed(system));
    // IsPlaying must not go by the list, since a culled system is out of it and still counts as
    // playing.
    EXPECT_TRUE(system.IsPlaying()) << "culled, but still alive";
    system.CatchUpAfterCulling();
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_TRUE(Listed(system));
    EXPECT_EQ(system.GetState().playState, kParticlePlaying);
}

TEST_F(ParticlePlayControl, ASystemCulledPastItsLastLifeIsStoppedWhenSeen)
{
    ParticleSystem& system = MakeSystem();
    system.GetMainSettings().looping = false;
    system.Play();
    AddParticles(system, 3);
    system.Cull();
    // Its cycle ran out longer ago than its particles live.
    system.GetState().cycleTime = system.GetMainSettings().lengthInSec + 6.0f;
    system.CatchUpAfterCulling();
    EXPECT_EQ(system.GetParticles().Count(), 0u);
    EXPECT_EQ(system.GetState().playState, kParticleStopped);
    EXPECT_TRUE(system.GetState().needsRestart);
}
// A renderer that no camera sees culls its system only when the system is
// procedural, not culling-blocked and the renderer is in the renderer scene.
TEST_F(ParticlePlayControl, AnInvisibleRendererCullsOnlyAProceduralSystem)
{
    struct Case
    {
        const char* name;
        int32_t space;
        bool blocked;
        bool rendererEnabled;
        bool culled;
    };
    // The first row meets every condition, and each of the others breaks one of them, so a row
    // that fails points to the condition at fault.
    const Case cases[] = {
        {"local and free", kParticleSpaceLocal, false, true, true},
        {"world space is not procedural", kParticleSpaceWorld, false, true, false},
        {"culling blocked", kParticleSpaceLocal, true, true, false},
        {"renderer out of the scene", kParticleSpaceLocal, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeGameObject(c.name, {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
        ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
        if (!c.rendererEnabled)
            renderer.SetEnabled(false);
        system.GetMainSettings().moveWithTransform = c.space;
        // A restart takes the procedural test again.
        system.Stop(false);
        system.Play();
        // This is written after Play, so that the restart cannot replace the value of the case.
        system.GetState().cullingBlocked = c.blocked;
        if (c.rendererEnabled)
            ASSERT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);
        // The renderer is seen first, so that the following call is a change from visible to
        // invisible.
        renderer.RendererBecameVisible();
        renderer.RendererBecameInvisible();
        EXPECT_EQ(system.GetState().culled, c.culled);
        EXPECT_EQ(Listed(system), !c.culled);
        // The post-update of an unseen renderer tries the same.
        system.GetState().culled = false;
        // The cull above is undone by hand, flag and list entry, so that PostUpdate has a listed
        // system to cull. Where nothing was culled, the system is still listed when this is called
        // and has to stay so.
        system.AddToManager();
        system.PostUpdate();
        EXPECT_EQ(system.GetState().culled, c.culled);
        if (c.culled)
        {
            // Seen again: caught up and back in the list.
            renderer.RendererBecameVisible();
            EXPECT_FALSE(system.GetState().culled);
            EXPECT_TRUE(Listed(system));
            EXPECT_EQ(system.GetState().playState, kParticlePlaying);
        }
    }
}

// Play on a culled procedural system keeps it out of the list and hands the
// renderer the bounds its next cull tests.
TEST_F(ParticlePlayControl, PlayingACulledSystemRefreshesTheRendererBounds)
{
    GameObject& gameObject = MakeGameObject("culled", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
    ParticleSystemRenderer& renderer = *gameObject.QueryComponent<ParticleSystemRenderer>();
    system.Play();
    system.Cull();
    ASSERT_TRUE(system.GetState().culled);
    // The pause gives the next Play something to do, and the culled flag has to outlast both
    // calls.
    system.Pause();
    gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // Zero bounds make sure that the centre checked below was written by Play and is not left from
    // before.
    renderer.SetParticleBounds(AABB::zero);
    system.Play();
    EXPECT_TRUE(system.GetState().culled);
    EXPECT_FALSE(Listed(system));
    EXPECT_NEAR(renderer.GetParticleBounds().GetCenter().x, 10.0f, 1e-4f) << "the world bounds at the moved emitter";
}
// A prewarmed looping system starts as if its whole cycle had played: it
// holds the particles of the cycle's last lifetime and plays on from there.
TEST_F(ParticlePlayControl, PrewarmStartsWithAWholeCyclePlayed)
{
    for (bool prewarm : {true, false})
    {
        SCOPED_TRACE(prewarm);
        ParticleSystem& system = MakeStopped(prewarm ? "prewarmed" : "cold");
        ParticleMainSettings& settings = system.GetMainSettings();
        settings.lengthInSec = 5.0f;
        settings.looping = true;
        settings.prewarm = prewarm;
        // A life of 2 s at 10 per second leaves 20 particles alive at the end of the cycle; the
        // checks allow one more or less for where the steps fall.
        system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
        system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
        system.Play();
        const size_t count = system.GetParticles().Count();
        if (prewarm)
        {
            EXPECT_GE(count, 19u);
            EXPECT_LE(count, 21u);
            const float cycle = system.GetState().cycleTime;
            // The cycle time may stand just before 5 or have wrapped to just after 0. Both count
            // as the end of the cycle, so the smaller distance is measured: 4.99 and 0.01 both
            // give 0.01.
            EXPECT_LT(std::min(cycle, 5.0f - cycle), 0.03f) << "at the end of the cycle: " << cycle;
        }
        else
            EXPECT_EQ(count, 0u);
        EXPECT_EQ(system.GetState().playState, kParticlePlaying);
        EXPECT_TRUE(Listed(system));
    }
}
// Systems culled by their post-update leave the list while the frame end
// walks it: the entry moved into a culled one's place is still completed.
TEST_F(ParticlePlayControl, TheFrameEndCompletesEveryJobWhileItsSystemsAreCulled)
{
    std::vector<ParticleSystem*> systems;
    // Several systems are needed, since the removal moves one entry into another's place. If "a"
    // is culled at index 0 and "d" moves there, a walk that goes straight on to index 1 passes "d"
    // by and leaves its job pending.
    for (const char* name : {"a", "b", "c", "d"})
    {
        GameObject& gameObject = MakeGameObject(name, {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
        system.Stop(false);
        system.Play();
        systems.push_back(&system);
    }
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.StartFrameUpdate();
    manager.FinishFrameUpdate();
    for (ParticleSystem* system : systems)
    {
        // The flag has to be clear for systems that left the list during the walk too.
        EXPECT_FALSE(system->m_JobPending) << system->GetGameObject().GetName();
        EXPECT_TRUE(system->GetState().culled) << "no camera saw it";
        EXPECT_FALSE(Listed(*system));
    }
}

TEST_F(ParticlePlayControl, OnlyAnInvisibleProceduralSystemWithARendererInTheSceneIsCulled)
{
    struct Case
    {
        const char* name;
        bool renderer;
        bool inScene;
        bool procedural;
        bool blocked;
        bool culled;
    };
    // The third row meets all conditions. The others lack the renderer, its place in the scene or
    // the procedural flag, or have culling blocked.
    const Case cases[] = {
        {"no renderer", false, false, true, false, false},
        {"renderer outside the scene", true, false, true, false, false},
        {"renderer in the scene", true, true, true, false, true},
        {"not procedural", true, true, false, false, false},
        {"culling blocked", true, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = c.renderer ? MakeGameObject(c.name, {"Transform", "ParticleSystem", "ParticleSystemRenderer"})
                                            : MakeGameObject(c.name, {"Transform", "ParticleSystem"});
        ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
        system.Play();
        if (ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>())
            renderer->SetSceneHandle(c.inScene ? 0 : kInvalidSceneHandle);
        // Both flags are set after Play, because a restart takes the procedural test again and
        // would overwrite them.
        system.GetState().procedural = c.procedural;
        system.GetState().cullingBlocked = c.blocked;
        system.TryCull();
        EXPECT_EQ(system.GetState().culled, c.culled);
        EXPECT_EQ(Listed(system), !c.culled);
        if (ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>())
            renderer->SetSceneHandle(kInvalidSceneHandle);
    }
}
} // namespace particle_play_control_tests
