/*
 * Checks the GI solver against results worked out by hand: direct light, environment, bounce
 * between clusters, and light probes. Each test builds a workspace, queues systems, albedo, lights
 * and environment on a manager, calls Update and then waits with FlushAndWait. The solve runs on
 * other threads, so outputs may be read only after that wait. Other tests cover the size and
 * set-up of the worker group, equal results for different thread counts, and the recording mode,
 * which logs commands as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "PlatformLayer/Enlighten/ProbeLighting.h"
#include "PlatformLayer/Enlighten/UpdateManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/GIData/GIDataWriter.h"

namespace
{
TEST(GIWorkerThreads, CountFromTheTierBudget)
{
    struct Case
    {
        // The count is processors x percent / 100, kept between 1 and the number of processors. So
        // 6 at 50 gives 3, while 4 at -30 is raised to 1 and 8 at 101 is held at 8.
        int32_t processors, percent, threads;
    } cases[] = {{4, 25, 1}, {4, 75, 3}, {4, 100, 4}, {4, 0, 1}, {4, -30, 1}, {4, 150, 4}, {8, 101, 8}, {1, 100, 1}, {6, 50, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(GetWorkerThreadCount(c.processors, c.percent), c.threads) << c.processors << " x " << c.percent;
}

Hash128 HashOf(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(first + i);
    return hash;
}

// A plain copy of the 16 bytes, with their order unchanged.
Enlighten::SystemId IdOf(const Hash128& hash)
{
    Enlighten::SystemId id;
    std::memcpy(id.bytes, hash.bytes, 16);
    return id;
}

// A plane tilted so that N.L varies per texel is not needed: the normal
// varies instead, as a bent sheet would have it.
Enlighten::InputWorkspace BentPlane(int32_t width, int32_t height, int32_t clusters, float albedoWeight)
{
    float origin[] = {0, 0, 0}, u[] = {4, 0, 0}, v[] = {0, 0, 4}, n[] = {0, 1, 0};
    GIDataWriter::SystemSource source = GIDataWriter::MakePlaneSystem(HashOf(1), width, height, origin, u, v, n, clusters, clusters ? 1 : 0, 0.5f, albedoWeight);
    Enlighten::InputWorkspace workspace;
    // The identifier is the same for each sheet made here, so a test that puts two into one kit
    // has to change one of them.
    workspace.id = IdOf(source.hash);
    workspace.width = width;
    workspace.height = height;
    workspace.clusterCount = static_cast<uint32_t>(source.clusters.size());
    workspace.texels = source.texels;
    workspace.links = source.links;
    for (int32_t i = 0; i < width * height; ++i)
    {
        float angle = 1.2f * i / (width * height);
        workspace.texels[i].normal[0] = std::sin(angle);
        workspace.texels[i].normal[1] = std::cos(angle);
        workspace.texels[i].normal[2] = 0;
    }
    return workspace;
}

// The member order matters. The log must exist before the group, to catch its set-up lines, and
// the group before the manager, which gets a pointer to it.
struct Kit
{
    explicit Kit(int32_t threads) : group(threads)
    {
        Enlighten::UpdateManagerProperties properties;
        properties.threadGroup = &group;
        manager = std::make_unique<HLRTManager>(properties);
    }
    // The manager goes first, while the thread group it runs on is still there.
    ~Kit() { manager.reset(); }
    CapturedLog log; // the group's set-up lines
    HLRTThreadGroup group;
    std::unique_ptr<HLRTManager> manager;
};

// Black on all six faces, so whatever light turns up comes from lamps and bounces.
const float kNoEnvironment[6][3] = {};

// The host's log takes the set-up line and each worker's line at the
// manager's making, before the command thread has anything to run.
TEST(GISolver, TheWorkersAreSetUpWhenTheManagerIsMade)
{
    Kit kit(3);
    const std::string console = kit.log.Console();
    const size_t setUp = console.find("Setting up 3 worker threads for Enlighten.\n");
    ASSERT_NE(setUp, std::string::npos) << console;
    size_t workers = 0;
    // Searching on from one past the last hit counts each worker's line once, beginning after the
    // set-up line.
    for (size_t at = console.find("  Thread -> id: ", setUp); at != std::string::npos; at = console.find("  Thread -> id: ", at + 1))
        ++workers;
    EXPECT_EQ(workers, 3u) << console;
}

TEST(GISolver, DirectionalLightGivesNDotLTimesColourTimesIntensity)
{
    // No clusters, so the output is direct light alone.
    Enlighten::InputWorkspace workspace = BentPlane(16, 8, 0, 0);
    Kit kit(4);
    Enlighten::CpuSystem* system = kit.manager->CreateSystem(workspace.id, &workspace, nullptr);
    ASSERT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
    kit.manager->EnqueueAddSystem(system);
    Enlighten::InputLight light;
    // The direction is the way the light travels, so N.L uses its negative, (0.6, 0.8, 0), which
    // has length 1. Texel 0 with the normal (0, 1, 0) gets 0.8 x 2.5 = 2.0 red, 1.0 green and 0.5
    // blue.
    light.direction[0] = -0.6f;
    light.direction[1] = -0.8f;
    light.colour[0] = 1.0f;
    light.colour[1] = 0.5f;
    light.colour[2] = 0.25f;
    light.intensity = 2.5f;
    kit.manager->EnqueueSetLights({light});
    kit.manager->EnqueueSetEnvironment(kNoEnvironment);
    kit.manager->Update();
    // Returns once the queued commands and the solve are finished. Before that neither the output
    // nor the idle state can be relied on.
    kit.manager->FlushAndWait();
    EXPECT_FALSE(kit.manager->IsBusy());
    const std::vector<float>& out = system->Output();
    ASSERT_EQ(out.size(), 16u * 8 * 4);
    for (size_t i = 0; i < workspace.texels.size(); ++i)
    {
        const float* normal = workspace.texels[i].normal;
        float nDotL = std::max(0.0f, normal[0] * 0.6f + normal[1] * 0.8f);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out[i * 4 + c], nDotL * light.colour[c] * 2.5f, 1e-4) << i << " " << c;
    }
    EXPECT_NE(kit.log.Console().find("Setting up 4 worker threads for Enlighten.\n"), std::string::npos);
    EXPECT_NE(kit.log.Console().find("  Thread -> id: "), std::string::npos);
}

TEST(GISolver, EnvironmentAloneGivesItsAverageAndTheBounceAddsClusterLight)
{
    Enlighten::InputWorkspace workspace = BentPlane(8, 4, 2, 0.5f);
    Kit kit(2);
    Enlighten::CpuSystem* system = kit.manager->CreateSystem(workspace.id, &workspace, nullptr);
    kit.manager->EnqueueAddSystem(system);
    const float faces[6][3] = {{0.6f, 0, 0}, {0, 0.6f, 0}, {0, 0, 0.6f}, {0.6f, 0.6f, 0.6f}, {0, 0, 0}, {1.2f, 0, 0}};
    kit.manager->EnqueueSetEnvironment(faces);
    kit.manager->Update();
    kit.manager->FlushAndWait();
    // The mean of the six faces: red (0.6 + 0.6 + 1.2) / 6 = 0.4, green and blue 1.2 / 6 = 0.2.
    // The normal plays no part, so all texels expect the same. No albedo has been sent yet, hence
    // no bounce.
    const float average[3] = {0.4f, 0.2f, 0.2f};
    for (size_t i = 0; i < workspace.texels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(system->Output()[i * 4 + c], average[c], 1e-5);
    // Albedo 0.5 on both clusters: the bounce adds weight x albedo x the cluster's light.
    kit.manager->EnqueueSetMaterialAlbedo(workspace.id, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    // The new albedo takes effect with this step. Weight 0.5 times albedo 0.5 adds a quarter of
    // the cluster's light, so red rises from 0.4 to 0.5 and green from 0.2 to 0.25.
    kit.manager->Update();
    kit.manager->FlushAndWait();
    for (size_t i = 0; i < workspace.texels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(system->Output()[i * 4 + c], average[c] * (1 + 0.5f * 0.5f), 1e-5);
}

// The writer's floor and wall under a sun straight down: the floor's
// texels see 1, the wall's none. Each cluster's light is the mean of the
// texels linking it: a floor cluster's 12 floor texels see 1, the 24 wall
// texels that also gather from it 0, a third; a wall cluster's none. So the
// floor gets 1 + 0.5 x 0.5 / 3 and the wall 2 x 0.25 x 0.5 / 3.
TEST(GISolver, TheBounceGathersTheMeanLightOfEachClustersTexels)
{
    const GIDataWriter::SystemSource source = GIDataWriter::MakeFloorAndWallSystem(HashOf(2), 8, 3, 0.5f, 0.5f, 0.25f);
    Enlighten::InputWorkspace workspace;
    workspace.id = IdOf(source.hash);
    workspace.width = source.width;
    workspace.height = source.height;
    workspace.clusterCount = static_cast<uint32_t>(source.clusters.size());
    workspace.texels = source.texels;
    workspace.links = source.links;
    // The albedo list below depends on this count: three channels for each of four clusters make
    // 12 values.
    ASSERT_EQ(workspace.clusterCount, 4u);
    Kit kit(3);
    Enlighten::CpuSystem* system = kit.manager->CreateSystem(workspace.id, &workspace, nullptr);
    kit.manager->EnqueueAddSystem(system);
    kit.manager->EnqueueSetMaterialAlbedo(workspace.id, std::vector<float>(12, 0.5f));
    Enlighten::InputLight sun;
    sun.direction[1] = -1;
    kit.manager->EnqueueSetLights({sun});
    kit.manager->EnqueueSetEnvironment(kNoEnvironment);
    // A single step suffices: the bounce uses the direct light found in the same solve.
    kit.manager->Update();
    kit.manager->FlushAndWait();
    const std::vector<float>& out = system->Output();
    // Rows 0 to 2 are the floor and rows 3 to 5 the wall. The expected values are about 1.0833 and
    // 0.0833.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out[(y * 8 + x) * 4 + c], y < 3 ? 1.0f + 0.25f / 3 : 0.25f / 3, 1e-5) << x << ", " << y;
}

TEST(GISolver, WorkersAgreeWithOnePlainLoopOverManySteps)
{
    Enlighten::InputWorkspace a = BentPlane(32, 32, 4, 0.7f), b = BentPlane(24, 12, 2, 0.3f);
    // Both sheets carry the same identifier, and the kit tells its systems apart by it.
    b.id.bytes[0] = 99;
    Enlighten::InputLight sun, lamp;
    sun.direction[1] = -1;
    lamp.type = Enlighten::kPointLight;
    lamp.position[0] = 2;
    lamp.position[1] = 1;
    lamp.position[2] = 2;
    // The falloff table drops evenly from 1 in entry 0 to 0 in entry 15; entry 6, for example, is
    // 0.6.
    for (int i = 0; i < 16; ++i)
        lamp.falloff[i] = (15 - i) / 15.0f;
    std::vector<float> expected[2];
    // One thread has to come first, because its run fills in the results that the others are
    // compared with.
    for (int32_t threads : {1, 4, 3})
    {
        Kit kit(threads);
        Enlighten::CpuSystem* systems[] = {kit.manager->CreateSystem(a.id, &a, nullptr), kit.manager->CreateSystem(b.id, &b, nullptr)};
        for (Enlighten::CpuSystem* system : systems)
            kit.manager->EnqueueAddSystem(system);
        kit.manager->EnqueueSetMaterialAlbedo(a.id, std::vector<float>(12, 0.4f));
        kit.manager->EnqueueSetLights({sun, lamp});
        // The steps are queued without waiting in between, so they also test that successive
        // solves keep their order.
        for (int step = 0; step < 5; ++step)
            kit.manager->Update();
        kit.manager->FlushAndWait();
        for (int s = 0; s < 2; ++s)
        {
            // The comparison is for exactly equal floats. Sharing out the work must therefore not
            // change the order in which values are summed, since float addition gives other last
            // digits in another order.
            if (threads == 1)
                expected[s] = systems[s]->Output();
            else
                EXPECT_EQ(systems[s]->Output(), expected[s]) << threads << " threads, system " << s;
        }
    }
}

TEST(GIKitRecording, LogsCommandsAndAnswersBusyAsSet)
{
    Enlighten::UpdateManagerProperties properties;
    // The second argument selects recording: commands are written to a log as text.
    HLRTManager manager(properties, true);
    Enlighten::InputWorkspace workspace = BentPlane(2, 2, 0, 0);
    manager.EnqueueAddSystem(manager.CreateSystem(workspace.id, &workspace, nullptr));
    Enlighten::UpdateManagerWorkerProperties worker;
    worker.mode = 2;
    worker.bounceScale = 1.5f;
    EXPECT_TRUE(manager.EnqueueWorkerProperties(worker));
    // With this field at 0 the call is refused and leaves no line, so the expected log below holds
    // a single WorkerProperties entry.
    worker.positive = 0;
    EXPECT_FALSE(manager.EnqueueWorkerProperties(worker));
    manager.EnqueueSetAllUpdateCounters(-1);
    manager.FlushAndWait();
    manager.EnqueueRemoveSystem(workspace.id);
    std::vector<std::string> expected = {"AddSystem " + Enlighten::IdToHex(workspace.id), "WorkerProperties 2 1 1.5 1", "SetAllUpdateCounters -1",
                                         "FlushAndWait", "RemoveSystem " + Enlighten::IdToHex(workspace.id)};
    EXPECT_EQ(manager.TakeLog(), expected);
    EXPECT_EQ(manager.GetSystemCount(), 0u);
    EXPECT_FALSE(manager.IsBusy());
    // While recording, the busy state is whatever the test sets it to.
    manager.SetRecordedBusy(true);
    EXPECT_TRUE(manager.IsBusy());
}
} // namespace

namespace
{
// One probe at the position, solved with whatever the kit holds.
struct SolvedProbe
{
    explicit SolvedProbe(HLRTManager& manager, float x, float y, float z)
    {
        auto* probes = new Enlighten::ProbeSet;
        probes->id.bytes[0] = 0x77;
        probes->core = &core;
        // Four floats per probe; the fourth is 0 here.
        probes->positions = {x, y, z, 0};
        probes->output = sh.data();
        probes->outputBytes = sh.size() * sizeof(float);
        manager.EnqueueAddProbeSet(probes);
    }
    // Evaluates the stored coefficients for a surface facing the given way. Call it after
    // FlushAndWait, since sh is all zeros until the solve has written it.
    std::array<float, 3> At(float nx, float ny, float nz) const
    {
        float irradiance[3];
        Enlighten::EvaluateProbe(sh.data(), {nx, ny, nz}, irradiance);
        return {irradiance[0], irradiance[1], irradiance[2]};
    }
    Enlighten::RadProbeSetCore core{{}, 1};
    // Nine coefficients for each of three colour channels.
    std::array<float, 27> sh{};
};

// A red lamp two units along +x, a faint blue environment: the probe is red
// on the lamp's side and hardly at all on the other, blue everywhere.
TEST(GISolver, AProbeBesideARedLightIsRedOnTheLightsSide)
{
    Kit kit(2);
    Enlighten::InputLight lamp;
    lamp.type = Enlighten::kPointLight;
    lamp.position[0] = 2;
    lamp.colour[1] = lamp.colour[2] = 0;
    // A falloff of 1 throughout takes distance out of the result, so the lamp counts in full from
    // two units away.
    std::fill(std::begin(lamp.falloff), std::end(lamp.falloff), 1.0f);
    kit.manager->EnqueueSetLights({lamp});
    const float faces[6][3] = {{0, 0, 0.2f}, {0, 0, 0.2f}, {0, 0, 0.2f}, {0, 0, 0.2f}, {0, 0, 0.2f}, {0, 0, 0.2f}};
    kit.manager->EnqueueSetEnvironment(faces);
    SolvedProbe probe(*kit.manager, 0, 0, 0);
    kit.manager->Update();
    kit.manager->FlushAndWait();
    struct Case
    {
        const char* name;
        float n[3];
        // Nine coefficients can only approximate the clamped cosine, as 1/4 + t/2 + 5/16 x (3t^2 -
        // 1)/2. That gives 1.06 for t = 1, 0.06 for t = -1 and 0.09 for t = 0, so the ranges allow
        // a little red on the far side and an overshoot in front.
        float minRed, maxRed;
    } cases[] = {{"facing the lamp", {1, 0, 0}, 0.95f, 1.1f}, {"facing away", {-1, 0, 0}, -0.01f, 0.1f}, {"side on", {0, 1, 0}, 0.0f, 0.2f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::array<float, 3> e = probe.At(c.n[0], c.n[1], c.n[2]);
        EXPECT_GE(e[0], c.minRed);
        EXPECT_LE(e[0], c.maxRed);
        EXPECT_NEAR(e[1], 0.0f, 1e-6f);
        EXPECT_NEAR(e[2], 0.2f, 1e-6f) << "the environment, from every side";
    }
}

// Above a sunlit floor the probe's underside takes the floor's bounce, which
// grows with the floor's albedo; its upper side sees the sun alike.
TEST(GISolver, AProbeAboveALitFloorTakesItsBounceFromBelow)
{
    float origin[] = {0, 0, 0}, u[] = {4, 0, 0}, v[] = {0, 0, 4}, n[] = {0, 1, 0};
    const GIDataWriter::SystemSource source = GIDataWriter::MakePlaneSystem(HashOf(3), 8, 8, origin, u, v, n, 2, 2, 0.5f, 0.5f);
    Enlighten::InputWorkspace workspace;
    workspace.id = IdOf(source.hash);
    workspace.width = source.width;
    workspace.height = source.height;
    workspace.clusterCount = static_cast<uint32_t>(source.clusters.size());
    workspace.texels = source.texels;
    workspace.links = source.links;
    std::array<float, 3> below[2], above[2];
    // Each round gets its own kit, so nothing of the black floor carries over to the bright one.
    // The floor's albedo is the one difference between them.
    for (int albedoCase = 0; albedoCase < 2; ++albedoCase)
    {
        Kit kit(2);
        kit.manager->EnqueueAddSystem(kit.manager->CreateSystem(workspace.id, &workspace, nullptr));
        kit.manager->EnqueueSetMaterialAlbedo(workspace.id, std::vector<float>(workspace.clusterCount * 3, albedoCase == 0 ? 0.0f : 0.8f));
        Enlighten::InputLight sun;
        sun.direction[1] = -1;
        kit.manager->EnqueueSetLights({sun});
        kit.manager->EnqueueSetEnvironment(kNoEnvironment);
        // One unit above the middle of the 4 x 4 floor.
        SolvedProbe probe(*kit.manager, 2, 1, 2);
        kit.manager->Update();
        kit.manager->FlushAndWait();
        // Copied out here, because the probe and the kit end with the round.
        below[albedoCase] = probe.At(0, -1, 0);
        above[albedoCase] = probe.At(0, 1, 0);
    }
    // Not compared with zero, as the approximation leaves about 0.06 of the sun on the side turned
    // away from it.
    EXPECT_LT(below[0][0], 0.1f) << "a black floor sends nothing back";
    EXPECT_GT(below[1][0], below[0][0] + 0.05f) << "the lit floor's bounce arrives from below";
    // The bounce may leak a little into the upper side for the same reason, hence a tolerance of a
    // tenth of the value plus 0.05.
    EXPECT_NEAR(above[1][0], above[0][0], 0.1f * above[0][0] + 0.05f);
    EXPECT_GT(above[0][0], 0.9f) << "the sun from above";
}
}
