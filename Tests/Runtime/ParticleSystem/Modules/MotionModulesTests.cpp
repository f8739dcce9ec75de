/*
 * Runs the velocity, inherit-velocity, force and limit modules on small particle buffers and
 * compares the results with values worked out by hand, with single curve evaluations, or with
 * thousands of small steps. Velocity and inherited velocity add to the animated velocity, which a
 * caller clears before each step; force and limits change the stored velocity. The closed forms
 * instead compute position and speed straight from a particle's age. Random values depend on a
 * particle's seed, so both routes must be given the same seeds. Other tests cover serialized
 * bytes, range checks and animated properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/MotionAxes.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_motion_tests
{
using particle_transfer_test::ForEveryReader;
using particle_transfer_test::ModulesHolder;
using particle_transfer_test::OneModule;

// Particles with seeds 1, 2, ..., the given age percentages, a four-second
// life, velocity and animated velocity as given.
struct Particles
{
    // Ages are percentages of the lifetime, so with the four-second life an age of 50 means two
    // seconds lived.
    explicit Particles(std::vector<float> ages, Vector3f velocity = Vector3f(0, 0, 0), Vector3f animated = Vector3f(0, 0, 0))
    {
        buffer = ParticleBuffer::Create(kMemParticles);
        // Rounds the capacity up to a multiple of 32: 5 particles give (5 + 31) & ~31 = 32, and 33
        // give 64. This leaves room for a last group of four that is only partly filled.
        buffer->Reserve((ages.size() + 31) & ~size_t{31});
        buffer->Resize(ages.size());
        for (size_t i = 0; i < ages.size(); ++i)
        {
            buffer->age[i] = ages[i];
            buffer->inverseLifetime[i] = 0.25f;
            // Seeds start at 1 and differ between particles, so two-constant curves can give each
            // particle a value of its own.
            buffer->randomSeed[i] = static_cast<uint32_t>(i + 1);
            for (int a = 0; a < 3; ++a)
            {
                buffer->velocity[a][i] = velocity[a];
                buffer->animatedVelocity[a][i] = animated[a];
            }
        }
    }
    // The holder owns the buffer and gives it back here, so helpers take a Particles by reference.
    ~Particles() { ParticleBuffer::Release(buffer); }
    size_t Count() const { return buffer->Count(); }
    Vector3f Velocity(size_t i) const { return {buffer->velocity[0][i], buffer->velocity[1][i], buffer->velocity[2][i]}; }
    Vector3f Animated(size_t i) const { return {buffer->animatedVelocity[0][i], buffer->animatedVelocity[1][i], buffer->animatedVelocity[2][i]}; }
    // The modules add to the animated velocity and do not overwrite it. Without this call between
    // updates, the second result would contain the first.
    void ClearAnimated()
    {
        for (int a = 0; a < 3; ++a)
            std::fill(buffer->animatedVelocity[a].begin(), buffer->animatedVelocity[a].end(), 0.0f);
    }

    ParticleBuffer* buffer = nullptr;
};

// Makes a curve that runs in a straight line: both keys have the slope of the line as their
// tangents, so the cubic between them has no bend. From 2 to 0 the slope is -2 and the value
// half-way is 1.
void SetRamp(MinMaxCurve& curve, float from, float to)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    const float slope = to - from;
    const Keyframe keys[2] = {Keyframe(0.0f, from, slope, slope), Keyframe(1.0f, to, slope, slope)};
    curve.GetMaxCurve().Assign(keys, keys + 2);
    // Comes after the keys are in place, as at the other places here that change the keys or state
    // of a curve, so that what is evaluated matches them.
    curve.RebuildReady();
}

// The settings and state that a module update reads. The default is a local simulation; tests that
// need a world simulation pass true and then set the scale, the velocity or the turn they want.
struct Spaces
{
    ParticleMainSettings settings;
    ParticleRuntimeState state;
    explicit Spaces(bool worldSimulation = false) { settings.moveWithTransform = worldSimulation ? kParticleSpaceWorld : kParticleSpaceLocal; }
    // The emitter turned a quarter about z (local x along world y).
    void TurnEmitter()
    {
        // The angle is in radians, a quarter turn. The translation of 5 should never show in a
        // result, because velocities and forces are directions and not points.
        state.emitterMatrix.SetTRS(Vector3f(5, 0, 0), EulerToQuaternion(Vector3f(0, 0, 1.5707964f), 0), Vector3f(1, 1, 1));
        // The inverse is stored separately and has to be renewed with the matrix; limits in local
        // space and world-space curves in a local simulation need the way back.
        Matrix4x4f::InvertFull(state.emitterMatrix, state.inverseEmitterMatrix);
    }
};

// Takes the expected value first and the actual one second; the tolerance is absolute and applies
// to each axis by itself.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
{
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], tolerance) << what << " axis " << a;
}

// Starts with default curves, which add nothing. The first constant can therefore be tested
// without clearing, while the later updates of the same particles each need a clear first.
TEST(VelocityModule, AddsItsCurvesToTheAnimatedVelocityInTheSimulationSpace)
{
    Spaces local;
    VelocityModule module;
    Particles p({0.0f, 30.0f, 50.0f, 99.0f, 10.0f});
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.Animated(i), Vector3f(0, 0, 0)) << "the defaults change nothing";

    module.x.Reset(kMinMaxCurveConstant, 2.0f);
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.Animated(i), Vector3f(2, 0, 0)) << "exactly, at any age";

    // Two constants: each particle keeps its value, seeds differ, all in range.
    module.x.Reset(kMinMaxCurveTwoConstants, 10.0f);
    // Reset sets the upper constant to 10; the lower one is set separately, giving the range 0 to
    // 10.
    module.x.SetMinScalar(0.0f);
    p.ClearAnimated();
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    std::vector<float> first;
    std::set<float> distinct;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        first.push_back(p.Animated(i).x);
        distinct.insert(p.Animated(i).x);
        EXPECT_TRUE(p.Animated(i).x >= 0.0f && p.Animated(i).x <= 10.0f);
    }
    // A set drops duplicates, so its size equals the particle count only if the five seeds gave
    // five different values.
    EXPECT_EQ(distinct.size(), p.Count());
    p.ClearAnimated();
    // The draw comes from the particle's seed and not from a running generator, so a second update
    // must give the same bits and exact comparison is right.
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.Animated(i).x, first[i]) << "the same value on every update";

    // World module in a world system: per axis by the emitter scale.
    Spaces world(true);
    // With curves of 1 on each axis the result is the scale itself, which shows that no axis takes
    // its neighbour's factor.
    world.state.particleScale = Vector3f(2, 3, 4);
    VelocityModule scaled;
    scaled.inWorldSpace = true;
    for (MinMaxCurve* axis : {&scaled.x, &scaled.y, &scaled.z})
        axis->Reset(kMinMaxCurveConstant, 1.0f);
    Particles q({50.0f});
    scaled.Update(world.settings, world.state, *q.buffer, 0, 1);
    EXPECT_EQ(q.Animated(0), Vector3f(2, 3, 4));
    // A local module in a world system turns with the emitter.
    world.TurnEmitter();
    // The particle scale of (2, 3, 4) is still set, yet the expected length is 1. A local module
    // goes through the emitter matrix, whose own scale is 1, and not through the particle scale.
    VelocityModule turned;
    turned.x.Reset(kMinMaxCurveConstant, 1.0f);
    Particles r({50.0f});
    turned.Update(world.settings, world.state, *r.buffer, 0, 1);
    ExpectNear(Vector3f(0, 1, 0), r.Animated(0), 1e-6f, "local x is world y");
}

TEST(VelocityModule, AxesStoredInDifferentModesAreEachEvaluatedByTheirOwn)
{
    Spaces local;
    VelocityModule module;
    module.x.Reset(kMinMaxCurveConstant, 1.0f);
    SetRamp(module.y, 0.0f, 1.0f);
    SetRamp(module.z, 2.0f, 0.0f);
    // At age 50 the ramps give 0.5 and 2 - 2 * 0.5 = 1; at age 0 they give their first keys, 0 and
    // 2. The constant x must not push the other axes into its own mode.
    Particles p({50.0f, 0.0f});
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    ExpectNear(Vector3f(1.0f, 0.5f, 1.0f), p.Animated(0), 1e-5f, "half-way");
    ExpectNear(Vector3f(1.0f, 0.0f, 2.0f), p.Animated(1), 1e-5f, "at birth");
}

// The limit applies to the sum of velocity and animated velocity, but only the velocity is changed
// to meet it. In the first case the total is 6 + 4 = 10 and the limit 4, so the velocity becomes 4
// - 4 = 0.
TEST(ClampVelocityModule, DampedLimitsBringTheTotalTowardsTheLimit)
{
    struct Case
    {
        const char* what;
        bool separate;
        float dampen;
        float dt;
        Vector3f velocity;
        Vector3f animated;
        Vector3f limits; // magnitude in x without separate axes
        // The velocity alone after the update, without the animated part.
        Vector3f expected;
        // Zero asks for exact equality; the one case with a fractional dampen allows for rounding.
        float tolerance;
    };
    // In the second case the excess is 10 - 4 = 6 and half of it goes in one step of 1/30 s,
    // leaving 7. The cases with separate axes compare sizes: -3 against a limit of 1 becomes -1,
    // and a limit of -1 acts as 1.
    const Case cases[] = {
        {"dampen 1 cuts to the limit", false, 1.0f, 0.02f, {6, 0, 0}, {4, 0, 0}, {4, 0, 0}, {0, 0, 0}, 0.0f},
        {"dampen 0.5 at 1/30 s removes half the excess", false, 0.5f, 1.0f / 30.0f, {10, 0, 0}, {0, 0, 0}, {4, 0, 0}, {7, 0, 0}, 2e-5f},
        {"dampen 0 reduces nothing", false, 0.0f, 0.02f, {10, 0, 0}, {0, 0, 0}, {4, 0, 0}, {10, 0, 0}, 0.0f},
        {"a zero step reduces nothing", false, 1.0f, 0.0f, {0, 10, 0}, {0, 0, 0}, {4, 0, 0}, {0, 10, 0}, 0.0f},
        {"a zero total stays zero", false, 1.0f, 0.02f, {-1, 2, 0}, {1, -2, 0}, {4, 0, 0}, {-1, 2, 0}, 0.0f},
        {"a total under the limit is kept", false, 1.0f, 0.02f, {0, 3, 0}, {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0.0f},
        {"separate axes keep signs", true, 1.0f, 0.02f, {-3, 2, 0}, {0, 0, 0}, {1, 100, 100}, {-1, 2, 0}, 0.0f},
        {"a negative limit from a binding keeps the sign", true, 1.0f, 0.02f, {3, 2, 0}, {0, 0, 0}, {-1, 100, 100}, {1, 2, 0}, 0.0f},
        {"a binding's dampen of 2 acts as 1", false, 2.0f, 0.02f, {10, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, 0.0f},
        {"a binding's dampen of -1 acts as 0", false, -1.0f, 0.02f, {10, 0, 0}, {0, 0, 0}, {4, 0, 0}, {10, 0, 0}, 0.0f},
    };
    Spaces local;
    for (const Case& c : cases)
    {
        ClampVelocityModule module;
        module.separateAxis = c.separate;
        module.dampen = c.dampen;
        // The first limit goes into both the magnitude and the x curve, so one table serves both
        // kinds of case; separateAxis decides which of them counts.
        module.magnitude.Reset(kMinMaxCurveConstant, c.limits.x);
        module.x.Reset(kMinMaxCurveConstant, c.limits.x);
        module.y.Reset(kMinMaxCurveConstant, c.limits.y);
        module.z.Reset(kMinMaxCurveConstant, c.limits.z);
        Particles p({10.0f, 60.0f}, c.velocity, c.animated);
        // With a null step array, the single dt applies to the whole range.
        module.Update(local.settings, local.state, *p.buffer, 0, p.Count(), c.dt, nullptr);
        for (size_t i = 0; i < p.Count(); ++i)
        {
            if (c.tolerance == 0.0f)
                EXPECT_EQ(p.Velocity(i), c.expected) << c.what;
            else
                ExpectNear(c.expected, p.Velocity(i), c.tolerance, c.what);
            // Force and limits work on the stored velocity; a limit that also changed the animated
            // part would count its reduction twice.
            EXPECT_EQ(p.Animated(i), c.animated) << c.what << ": the animated velocity is untouched";
            EXPECT_TRUE(std::isfinite(p.Velocity(i).x)) << c.what;
        }
    }
    // Per-particle steps: the one of step 0 is not limited.
    ClampVelocityModule module;
    module.magnitude.Reset(kMinMaxCurveConstant, 4.0f);
    Particles p({10.0f, 10.0f}, {10, 0, 0});
    const float steps[2] = {0.0f, 0.02f};
    // The array takes the place of the single step: particle 0 keeps its 10 although dt is 0.5,
    // and particle 1 is cut to 4 by its own step of 0.02.
    module.Update(local.settings, local.state, *p.buffer, 0, 2, 0.5f, steps);
    EXPECT_EQ(p.Velocity(0), Vector3f(10, 0, 0));
    EXPECT_EQ(p.Velocity(1), Vector3f(4, 0, 0));
}

TEST(ClampVelocityModule, SeparateAxesLimitInTheModulesSpace)
{
    // A world simulation with local limits: world (0, -3, 0) is local
    // (-3, 0, 0) for an emitter turned a quarter about z.
    Spaces world(true);
    world.TurnEmitter();
    ClampVelocityModule module;
    module.separateAxis = true;
    // Only local x has a tight limit. The total is turned into local space as (-3, 0, 0), cut to
    // (-1, 0, 0) and turned back to world (0, -1, 0).
    module.x.Reset(kMinMaxCurveConstant, 1.0f);
    module.y.Reset(kMinMaxCurveConstant, 100.0f);
    module.z.Reset(kMinMaxCurveConstant, 100.0f);
    Particles p({10.0f}, {0, -3, 0});
    module.Update(world.settings, world.state, *p.buffer, 0, 1, 0.02f, nullptr);
    ExpectNear(Vector3f(0, -1, 0), p.Velocity(0), 1e-6f, "limited along local x");
    // In world limits the same total is world y's, under 100.
    module.inWorldSpace = true;
    Particles q({10.0f}, {0, -3, 0});
    module.Update(world.settings, world.state, *q.buffer, 0, 1, 0.02f, nullptr);
    EXPECT_EQ(q.Velocity(0), Vector3f(0, -3, 0));
}

TEST(MotionModules, ReadValuesAreBroughtIntoRange)
{
    ClampVelocityModule clamp;
    clamp.dampen = 2.0f;
    clamp.magnitude.Reset(kMinMaxCurveConstant, -5.0f);
    // Only the upper constant of the curve is brought into range: -1 rises to 0, while the lower
    // constant of -3 stays.
    clamp.x.Reset(kMinMaxCurveTwoConstants, -1.0f);
    clamp.x.SetMinScalar(-3.0f);
    clamp.CheckConsistency();
    EXPECT_EQ(clamp.dampen, 1.0f);
    EXPECT_EQ(clamp.magnitude.GetScalar(), 0.0f);
    EXPECT_EQ(clamp.x.GetScalar(), 0.0f);
    EXPECT_EQ(clamp.x.GetMinScalar(), -3.0f) << "minScalar is left alone";
    clamp.dampen = -0.5f;
    clamp.CheckConsistency();
    EXPECT_EQ(clamp.dampen, 0.0f);

    struct Case
    {
        int32_t mode;
        float scalar;
        int32_t readMode;
        float readScalar;
    };
    // Modes 7 and -1 both fall back to 0 while 1 is kept. The curve is held within 100000 either
    // way, independent of the mode, so the valid 3 survives beside a bad mode.
    for (const Case c : {Case{7, 250000.0f, 0, 100000.0f}, Case{1, -250000.0f, 1, -100000.0f}, Case{-1, 3.0f, 0, 3.0f}})
    {
        InheritVelocityModule inherit;
        inherit.m_Mode = c.mode;
        inherit.m_Curve.Reset(kMinMaxCurveConstant, c.scalar);
        inherit.CheckConsistency();
        EXPECT_EQ(inherit.m_Mode, c.readMode) << c.mode;
        EXPECT_EQ(inherit.m_Curve.GetScalar(), c.readScalar) << c.scalar;
    }
    // A new limit module has all four limits at 1; a reset keeps them.
    ClampVelocityModule fresh;
    for (const MinMaxCurve* limit : {&fresh.x, &fresh.y, &fresh.z, &fresh.magnitude})
        EXPECT_EQ(limit->GetScalar(), 1.0f);
    fresh.magnitude.SetScalar(9.0f);
    fresh.dampen = 0.25f;
    // Reset puts dampen back to 1 but does not touch the limit curves, so the 9 written before it
    // is still there.
    fresh.Reset();
    EXPECT_EQ(fresh.magnitude.GetScalar(), 9.0f);
    EXPECT_EQ(fresh.dampen, 1.0f);
}

// Runs the same module through local and world simulation and through both modes. The local update
// leaves the particles at zero, so the first world update needs no clearing.
TEST(InheritVelocityModule, FollowsTheEmitterOnlyInAWorldSimulation)
{
    InheritVelocityModule module;
    module.enabled = true;
    module.m_Mode = 1;
    module.m_Curve.Reset(kMinMaxCurveConstant, 0.5f);
    Spaces local;
    local.state.emitterVelocity = Vector3f(4, 0, 0);
    Particles p({20.0f, 70.0f});
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    EXPECT_EQ(p.Animated(0), Vector3f(0, 0, 0)) << "local space changes nothing";

    Spaces world(true);
    world.state.emitterVelocity = Vector3f(4, 0, 0);
    // The constant 0.5 times the emitter's velocity of 4 gives 2, whatever the age of the
    // particle.
    module.Update(world.settings, world.state, *p.buffer, 0, p.Count());
    EXPECT_EQ(p.Animated(0), Vector3f(2, 0, 0)) << "current mode: half of the emitter's velocity now";
    EXPECT_EQ(p.Animated(1), Vector3f(2, 0, 0));
    p.ClearAnimated();
    // In this mode the particle holds no memory of the emitter's speed: with the emitter stopped,
    // the next update adds nothing.
    world.state.emitterVelocity = Vector3f(0, 0, 0);
    module.Update(world.settings, world.state, *p.buffer, 0, p.Count());
    EXPECT_EQ(p.Animated(0), Vector3f(0, 0, 0)) << "gone once the emitter stops";

    // Initial mode with a constant was applied at emission: no update part.
    module.m_Mode = 0;
    // The emitter moves again, so a zero result comes from the mode and not from an emitter at
    // rest.
    world.state.emitterVelocity = Vector3f(4, 0, 0);
    module.Update(world.settings, world.state, *p.buffer, 0, p.Count());
    EXPECT_EQ(p.Animated(0), Vector3f(0, 0, 0));

    // Initial mode with a curve from 1 to 0 scales the velocity recorded at emission.
    SetRamp(module.m_Curve, 1.0f, 0.0f);
    Particles q({0.0f, 100.0f});
    // The recorded emitter velocity has to be enabled before its arrays are written.
    q.buffer->EnableEmitterVelocity();
    for (size_t i = 0; i < 2; ++i)
        q.buffer->emitterVelocity[0][i] = 2.0f;
    // The emitter now stands still, so the 2 at birth can only come from the velocity recorded in
    // the buffer: 2 * 1 at age 0 and 2 * 0 at age 100.
    world.state.emitterVelocity = Vector3f(0, 0, 0);
    module.Update(world.settings, world.state, *q.buffer, 0, q.Count());
    ExpectNear(Vector3f(2, 0, 0), q.Animated(0), 1e-6f, "at birth");
    ExpectNear(Vector3f(0, 0, 0), q.Animated(1), 1e-6f, "at death");
}

TEST(ForceModule, AddsTheStepTimesTheForceToTheVelocity)
{
    Spaces local;
    ForceModule module;
    module.x.Reset(kMinMaxCurveConstant, 10.0f);
    Particles p({10.0f, 50.0f, 90.0f});
    // A force of 10 over a step of 0.1 adds 1. Constant curves ignore age, so three particles of
    // different ages gain the same.
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count(), 0.1f, nullptr);
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.Velocity(i), Vector3f(1, 0, 0)) << "(1, 0, 0) per update";
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count(), 0.0f, nullptr);
    EXPECT_EQ(p.Velocity(0), Vector3f(1, 0, 0)) << "a zero step changes nothing";

    // Two constants 0 .. 10: one acceleration per particle, unless drawn per update.
    ForceModule random;
    random.x.Reset(kMinMaxCurveTwoConstants, 10.0f);
    random.x.SetMinScalar(0.0f);
    // Measures acceleration as the gain in velocity over a step of 1. The velocity from before is
    // subtracted because the stored velocity keeps what earlier updates added.
    auto accelerations = [&](ForceModule& m, Particles& q) {
        const std::vector<float> before = {q.Velocity(0).x, q.Velocity(1).x, q.Velocity(2).x};
        m.Update(local.settings, local.state, *q.buffer, 0, q.Count(), 1.0f, nullptr);
        return std::vector<float>{q.Velocity(0).x - before[0], q.Velocity(1).x - before[1], q.Velocity(2).x - before[2]};
    };
    Particles fixed({10.0f, 20.0f, 30.0f});
    const std::vector<float> once = accelerations(random, fixed);
    // The second run starts from the first gains. Doubling a float and taking the original off
    // again is exact, so equality holds without a tolerance.
    EXPECT_EQ(accelerations(random, fixed), once) << "randomizePerFrame off keeps each particle's acceleration";

    random.randomizePerFrame = true;
    // With randomizePerFrame the draws come from the module's own sequence, so the seed must be
    // set before the first update for a run to be repeatable.
    random.SeedRandom(7);
    Particles drawn({10.0f, 20.0f, 30.0f});
    const std::vector<float> a = accelerations(random, drawn);
    const std::vector<float> b = accelerations(random, drawn);
    EXPECT_NE(a, b) << "new values each update";
    random.SeedRandom(7);
    // New particles are needed as well as the same seed: b is measured as (a + b) - a, and its
    // rounding repeats only from the same starting velocity.
    Particles again({10.0f, 20.0f, 30.0f});
    EXPECT_EQ(accelerations(random, again), a) << "a restart with the seed repeats the sequence";
    EXPECT_EQ(accelerations(random, again), b);
}

// The dampen, mode and limit values used here lie inside their ranges, so a reader that runs the
// consistency check must still return them unchanged.
TEST(MotionModulesTransfer, EveryReaderKeepsTheSettings)
{
    ModulesHolder stored;
    ParticleModuleSet& m = stored.modules;
    m.velocity.enabled = true;
    m.velocity.y.Reset(kMinMaxCurveConstant, 3.0f);
    m.velocity.inWorldSpace = true;
    m.inheritVelocity.enabled = true;
    m.inheritVelocity.m_Mode = 1;
    m.inheritVelocity.m_Curve.Reset(kMinMaxCurveConstant, 0.75f);
    m.force.z.Reset(kMinMaxCurveConstant, -2.0f);
    m.force.inWorldSpace = true;
    m.force.randomizePerFrame = true;
    m.clampVelocity.enabled = true;
    m.clampVelocity.magnitude.Reset(kMinMaxCurveConstant, 6.0f);
    m.clampVelocity.separateAxis = true;
    m.clampVelocity.dampen = 0.25f;
    // The lambda runs for each way of reading, and how names the one that failed.
    ForEveryReader<ModulesHolder>(stored, [](const ModulesHolder& read, const char* how) {
        const ParticleModuleSet& r = read.modules;
        EXPECT_TRUE(r.velocity.enabled) << how;
        EXPECT_EQ(r.velocity.y.GetScalar(), 3.0f) << how;
        EXPECT_TRUE(r.velocity.inWorldSpace) << how;
        EXPECT_EQ(r.inheritVelocity.m_Mode, 1) << how;
        EXPECT_EQ(r.inheritVelocity.m_Curve.GetScalar(), 0.75f) << how;
        EXPECT_EQ(r.force.z.GetScalar(), -2.0f) << how;
        EXPECT_TRUE(r.force.inWorldSpace && r.force.randomizePerFrame) << how;
        EXPECT_EQ(r.clampVelocity.magnitude.GetScalar(), 6.0f) << how;
        EXPECT_TRUE(r.clampVelocity.separateAxis) << how;
        // Never set above, so this catches a reader that takes the byte of the neighbouring
        // switch, separateAxis, for this one.
        EXPECT_FALSE(r.clampVelocity.inWorldSpace) << how;
        EXPECT_EQ(r.clampVelocity.dampen, 0.25f) << how;
    });
}

// Pins the byte layout. A switch takes one byte and the stream is padded to four before the next
// wider value and at the end, so reordering two switches would change what stored data means.
TEST(MotionModulesTransfer, TheStreamsEndWithTheSwitchesInTheirOrder)
{
    OneModule<ClampVelocityModule> clamp;
    clamp.module.enabled = true;
    clamp.module.separateAxis = true;
    clamp.module.dampen = 0.5f;
    // The first four bytes are the enabled switch and its padding. At the end, 0.5 has the bits
    // 0x3F000000, written with the low byte first.
    const std::vector<uint8_t> bytes = Write(clamp);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    // separateAxis, inWorldSpace, padding, then dampen.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), (std::vector<uint8_t>{1, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F}));

    OneModule<ForceModule> force;
    force.module.randomizePerFrame = true;
    // Two switches share the last four bytes: inWorldSpace is 0, randomizePerFrame is 1, and two
    // padding bytes follow.
    const std::vector<uint8_t> forceBytes = Write(force);
    EXPECT_EQ(std::vector<uint8_t>(forceBytes.end() - 4, forceBytes.end()), (std::vector<uint8_t>{0, 1, 0, 0}));

    OneModule<VelocityModule> velocity;
    velocity.module.inWorldSpace = true;
    const std::vector<uint8_t> velocityBytes = Write(velocity);
    EXPECT_EQ(std::vector<uint8_t>(velocityBytes.end() - 4, velocityBytes.end()), (std::vector<uint8_t>{1, 0, 0, 0}));

    OneModule<InheritVelocityModule> inherit;
    inherit.module.enabled = true;
    inherit.module.m_Mode = 1;
    // The mode is a 32-bit integer directly after the padded enabled switch, ahead of the curve.
    const std::vector<uint8_t> inheritBytes = Write(inherit);
    EXPECT_EQ(std::vector<uint8_t>(inheritBytes.begin(), inheritBytes.begin() + 8), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
}

// A property is addressed by its position within its module's list, so inserting or moving a name
// changes what an existing index writes to.
TEST(MotionModulesProperties, EachModulePublishesItsPropertiesInOrder)
{
    struct Case
    {
        ParticleModuleBindingsId module;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {ParticleModuleBindingsId::Velocity,
         {"VelocityModule.enabled", "VelocityModule.x.scalar", "VelocityModule.x.minScalar", "VelocityModule.y.scalar", "VelocityModule.y.minScalar",
          "VelocityModule.z.scalar", "VelocityModule.z.minScalar"}},
        {ParticleModuleBindingsId::InheritVelocity,
         {"InheritVelocityModule.enabled", "InheritVelocityModule.m_Curve.scalar", "InheritVelocityModule.m_Curve.minScalar"}},
        {ParticleModuleBindingsId::Force,
         {"ForceModule.enabled", "ForceModule.x.scalar", "ForceModule.x.minScalar", "ForceModule.y.scalar", "ForceModule.y.minScalar",
          "ForceModule.z.scalar", "ForceModule.z.minScalar", "ForceModule.randomizePerFrame"}},
        {ParticleModuleBindingsId::ClampVelocity,
         {"ClampVelocityModule.enabled", "ClampVelocityModule.x.scalar", "ClampVelocityModule.x.minScalar", "ClampVelocityModule.y.scalar",
          "ClampVelocityModule.y.minScalar", "ClampVelocityModule.z.scalar", "ClampVelocityModule.z.minScalar",
          "ClampVelocityModule.magnitude.scalar", "ClampVelocityModule.magnitude.minScalar", "ClampVelocityModule.dampen"}},
    };
    // GetParticlePropertyRows sets count. The rows of all modules share one table, and filtering
    // by module keeps their order, so a missing, extra or moved name fails the comparison.
    size_t count = 0;
    const ParticlePropertyRow* rows = GetParticlePropertyRows(count);
    for (const Case& c : cases)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i)
            if (rows[i].module == c.module)
                names.push_back(rows[i].name);
        EXPECT_EQ(names, c.names);
    }

    // Writes are stored unclamped; a dampen of 2 stays 2 until the next read.
    ParticleMainSettings main;
    ParticleModuleSet modules;
    ParticleBindingTarget target{main, modules};
    const ParticleModulePropertyBindings clamp(ParticleModuleBindingsId::ClampVelocity);
    // Index 9 is the last name in the ClampVelocity list above, dampen.
    clamp.SetFloatValue(target, 9, 2.0f);
    EXPECT_EQ(modules.clampVelocity.dampen, 2.0f);
    const ParticleModulePropertyBindings force(ParticleModuleBindingsId::Force);
    // Index 7 is randomizePerFrame. A switch travels as a float: 1 sets it and is read back as 1.
    force.SetFloatValue(target, 7, 1.0f);
    EXPECT_TRUE(modules.force.randomizePerFrame);
    EXPECT_EQ(force.GetFloatValue(target, 7), 1.0f);
}
} // namespace particle_motion_tests

namespace particle_motion_tests
{
// Particle positions come straight from age and lifetime, without stepping. At constant velocity 3
// a particle at 50 percent of 4 s has moved 3 * 2 = 6.
TEST(MotionClosedForm, VelocityAndForceMoveParticlesByTheirIntegrals)
{
    Spaces local;
    // Velocity: nothing at birth; half of a 4 s life at constant c moves 2c.
    VelocityModule velocity;
    velocity.x.Reset(kMinMaxCurveConstant, 3.0f);
    Particles v({0.0f, 50.0f});
    velocity.UpdateProcedural(local.settings, local.state, *v.buffer);
    EXPECT_EQ(v.buffer->position[0][0], 0.0f);
    EXPECT_FLOAT_EQ(v.buffer->position[0][1], 6.0f);
    EXPECT_EQ(v.Animated(1), Vector3f(3, 0, 0)) << "and the velocity now";

    // Force: c over half of a 2 s life moves c/2 and gains c.
    ForceModule force;
    force.z.Reset(kMinMaxCurveConstant, 4.0f);
    Particles f({50.0f});
    // A life of 2 s at 50 percent is one second under force 4: the distance is 4 * 1 / 2 = 2 and
    // the speed gained is 4.
    f.buffer->inverseLifetime[0] = 0.5f;
    force.UpdateProcedural(local.settings, local.state, *f.buffer);
    EXPECT_FLOAT_EQ(f.buffer->position[2][0], 2.0f);
    EXPECT_FLOAT_EQ(f.Velocity(0).z, 4.0f);

    // Bounds over the longest life of 3 s: force 4 reaches 18, velocity 2 reaches 6.
    Vector3f low, high;
    // The distance under a force grows with the square of time, 4 * 3 * 3 / 2 = 18. The axes
    // without force stay at 0.
    force.CalculateProceduralBounds(low, high, Matrix4x4f::identity, 3.0f);
    EXPECT_FLOAT_EQ(low.z, 0.0f);
    EXPECT_FLOAT_EQ(high.z, 18.0f);
    EXPECT_EQ(low.x, 0.0f);
    EXPECT_EQ(high.x, 0.0f);
    VelocityModule two;
    two.y.Reset(kMinMaxCurveConstant, -2.0f);
    // The bounds include the starting point, so movement along -y gives -6 to 0. The call replaces
    // what low and high held before.
    two.CalculateProceduralBounds(low, high, Matrix4x4f::identity, 3.0f);
    EXPECT_FLOAT_EQ(low.y, -6.0f);
    EXPECT_FLOAT_EQ(high.y, 0.0f);
    // World-space curves are turned into the emitter's space.
    Matrix4x4f turn;
    turn.SetTRS(Vector3f(9, 9, 9), EulerToQuaternion(Vector3f(0, 0, 1.5707964f), 0), Vector3f(1, 1, 1));
    two.inWorldSpace = true;
    // The matrix is applied to world vectors as it stands: a quarter about z takes (0, -2, 0) to
    // (2, 0, 0), and 3 s make that 6. Its translation of 9 does not shift the bounds.
    two.CalculateProceduralBounds(low, high, turn, 3.0f);
    EXPECT_NEAR(low.x, 0.0f, 1e-5f);
    EXPECT_NEAR(high.x, 6.0f, 1e-5f) << "world -y is the emitter's +x";
    EXPECT_NEAR(low.y, 0.0f, 1e-5f);
}

// A curve of one form: 0 constant, 1 two constants, 2 a ramp and 3 two
// ramps (both with split-cubic forms), 4 five keys (no split-cubic form,
// integrated piecewise); 5 picks one of those at random.
void ShapedCurve(MinMaxCurve& curve, int form, std::mt19937& random)
{
    // Values of both signs make ramps cross zero and let a lower constant exceed the upper one, so
    // nothing may rely on their order.
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    switch (form == 5 ? static_cast<int>(random() % 5) : form)
    {
    case 0: curve.Reset(kMinMaxCurveConstant, value(random)); break;
    case 1:
        curve.Reset(kMinMaxCurveTwoConstants, value(random));
        curve.SetMinScalar(value(random));
        break;
    case 2: SetRamp(curve, value(random), value(random)); break;
    case 3:
    {
        SetRamp(curve, value(random), value(random));
        const float a = value(random), b = value(random);
        const Keyframe keys[2] = {Keyframe(0.0f, a, b - a, b - a), Keyframe(1.0f, b, b - a, b - a)};
        // SetRamp resets the curve to a single-curve mode, so the two-curve state is set after it;
        // the second ramp then goes into the min curve.
        curve.SetState(kMinMaxCurveTwoCurves);
        curve.GetMinCurve().Assign(keys, keys + 2);
        curve.RebuildReady();
        break;
    }
    default:
    {
        // The scalar lies between 0.5 and 5.5. It stays away from zero so that the shape of the
        // curve still matters.
        curve.Reset(kMinMaxCurveCurve, 0.5f + std::fabs(value(random)));
        // Keys at 0, 0.25, 0.5, 0.75 and 1, with tangents that differ on the two sides of a key.
        // The slope may therefore jump at a key, and a single cubic cannot stand for the whole
        // curve.
        Keyframe keys[5];
        for (int k = 0; k < 5; ++k)
            keys[k] = Keyframe(0.25f * static_cast<float>(k), value(random), value(random), value(random));
        curve.GetMaxCurve().Assign(keys, keys + 5);
        curve.RebuildReady();
        break;
    }
    }
}

// Stepping a particle through its life in small steps, as the update does
// (the modules' passes, then ageing and moving), reaches where the closed
// form puts it.
TEST(MotionClosedForm, AgreesWithManySmallStepsOverRandomSettings)
{
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 random(2024);
    Spaces local;
    for (int trial = 0; trial < 40; ++trial)
    {
        VelocityModule velocity;
        ForceModule force;
        // Forms 0 to 3 are drawn for each axis on its own, so one module often has axes in
        // different modes.
        for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z, &force.x, &force.y, &force.z})
            ShapedCurve(*curve, static_cast<int>(random() % 4), random);
        const float lifetime = 1.0f + static_cast<float>(random() % 4);
        // Between 20 and 89 percent, so the particle does not reach the end of its life while
        // stepping.
        const float targetAge = 20.0f + static_cast<float>(random() % 70);
        Particles stepped({0.0f});
        stepped.buffer->inverseLifetime[0] = 1.0f / lifetime;
        stepped.buffer->randomSeed[0] = random();
        const int steps = 4000;
        // Splits the time lived into equal steps: 50 percent of 4 s is 2 s, or 0.0005 s a step.
        const float dt = targetAge * 0.01f * lifetime / steps;
        for (int s = 0; s < steps; ++s)
        {
            // Velocity over lifetime adds its current value at each step; left uncleared, it would
            // pile up 4000 times.
            stepped.ClearAnimated();
            velocity.Update(local.settings, local.state, *stepped.buffer, 0, 1);
            force.Update(local.settings, local.state, *stepped.buffer, 0, 1, dt, nullptr);
            // Ages after the modules have run, so they evaluate their curves at the age from the
            // start of the step.
            stepped.buffer->age[0] += dt * 100.0f / lifetime;
            // Moving with the speed from after the force pass overshoots a constant force a over
            // time T by a * T * dt / 2. For a force of 4 over 2 s in steps of 0.0005 that is
            // 0.002, against a tolerance of 0.09 at the position 8.
            for (int a = 0; a < 3; ++a)
                stepped.buffer->position[a][0] += (stepped.buffer->velocity[a][0] + stepped.buffer->animatedVelocity[a][0]) * dt;
        }
        // Uses the age actually reached and not targetAge, because 4000 float additions drift a
        // little.
        Particles closed({stepped.buffer->age[0]});
        closed.buffer->inverseLifetime[0] = 1.0f / lifetime;
        // The seed picks the value between two constants or two curves; with another seed the two
        // routes would follow different curves.
        closed.buffer->randomSeed[0] = stepped.buffer->randomSeed[0];
        velocity.UpdateProcedural(local.settings, local.state, *closed.buffer);
        force.UpdateProcedural(local.settings, local.state, *closed.buffer);
        for (int a = 0; a < 3; ++a)
        {
            // Makes the tolerance relative for long distances and keeps it at 0.01 or more near
            // zero.
            const float scale = 1.0f + std::fabs(closed.buffer->position[a][0]);
            EXPECT_NEAR(closed.buffer->position[a][0], stepped.buffer->position[a][0], 0.01f * scale) << "trial " << trial << " axis " << a;
            EXPECT_NEAR(closed.buffer->velocity[a][0], stepped.buffer->velocity[a][0], 0.01f * (1.0f + std::fabs(closed.buffer->velocity[a][0])))
                << "trial " << trial << " axis " << a;
        }
    }
}
} // namespace particle_motion_tests

namespace particle_motion_tests
{
// Seeds whose first velocity draw (the x axis's) is exactly 0 and exactly 1.
constexpr uint32_t kVelocityDrawZeroSeed = 523717203u;
constexpr uint32_t kVelocityDrawOneSeed = 527963991u;

TEST(VelocityModule, TwoConstantsReachBothEnds)
{
    // Confirms that the two seeds still draw exactly 0 and 1 before the module relies on them. A
    // change to the random function stops the test here and calls for new seeds.
    ASSERT_EQ(ParticleRandom01(kVelocityDrawZeroSeed, 0xE0FBD834u, 1), 0.0f);
    ASSERT_EQ(ParticleRandom01(kVelocityDrawOneSeed, 0xE0FBD834u, 1), 1.0f);
    Spaces local;
    VelocityModule module;
    module.x.Reset(kMinMaxCurveTwoConstants, 10.0f);
    module.x.SetMinScalar(-2.0f);
    Particles p({10.0f, 60.0f});
    p.buffer->randomSeed[0] = kVelocityDrawZeroSeed;
    p.buffer->randomSeed[1] = kVelocityDrawOneSeed;
    // A draw of 0 must give the lower constant -2 and a draw of 1 the upper constant 10, both
    // without rounding.
    module.Update(local.settings, local.state, *p.buffer, 0, p.Count());
    EXPECT_EQ(p.Animated(0).x, -2.0f) << "minScalar";
    EXPECT_EQ(p.Animated(1).x, 10.0f) << "scalar";
}

// Random settings of every form, over ranges that start and end inside a
// group of four: the passes agree with evaluating each particle's curves by
// hand, and leave the particles outside the range alone.
TEST(MotionModules, EveryFormAgreesWithEvaluatingEachParticle)
{
    std::mt19937 random(77);
    Spaces world(true);
    world.TurnEmitter();
    world.state.particleScale = Vector3f(1.5f, 2.0f, 0.5f);
    // Takes only the turn and scale of the emitter, leaving its translation out. The particle
    // scale set above is not part of the expected values, because both modules keep their curves
    // in local space.
    const Matrix3x3f toSimulation(world.state.emitterMatrix);
    for (int trial = 0; trial < 48; ++trial)
    {
        SCOPED_TRACE(trial);
        VelocityModule velocity;
        ForceModule force;
        // Over 48 trials each form comes up eight times; form 5 mixes the modes of the axes.
        for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z, &force.x, &force.y, &force.z})
            ShapedCurve(*curve, trial % 6, random);
        std::vector<float> ages;
        for (int i = 0; i < 11; ++i)
            ages.push_back(static_cast<float>(random() % 100));
        Particles p(ages, Vector3f(1, 2, 3));
        for (size_t i = 0; i < p.Count(); ++i)
            p.buffer->randomSeed[i] = random();
        // The range is half open. Trial 5 runs from 3 to 10 of 11 particles, so particles 0 to 2
        // and particle 10 must come out unchanged.
        const size_t first = 1 + trial % 3, end = p.Count() - trial % 2;
        velocity.Update(world.settings, world.state, *p.buffer, first, end);
        force.Update(world.settings, world.state, *p.buffer, first, end, 0.5f, nullptr);
        const MinMaxCurve* const velocityCurves[3] = {&velocity.x, &velocity.y, &velocity.z};
        const MinMaxCurve* const forceCurves[3] = {&force.x, &force.y, &force.z};
        for (size_t i = 0; i < p.Count(); ++i)
        {
            const bool inside = i >= first && i < end;
            Vector3f v, f;
            for (int a = 0; a < 3; ++a)
            {
                const float t = ages[i] * 0.01f;
                // The axes use draws 1, 2 and 3 of the particle's seed. Velocity and force pass
                // different constants to the draw, so their random values are separate. Outside
                // the range the expected contribution is 0.
                v[a] = inside ? velocityCurves[a]->Evaluate(t, ParticleRandom01(p.buffer->randomSeed[i], 0xE0FBD834u, a + 1)) : 0.0f;
                f[a] = inside ? forceCurves[a]->Evaluate(t, ParticleRandom01(p.buffer->randomSeed[i], 0x12460F3Bu, a + 1)) : 0.0f;
            }
            const Vector3f expectedAnimated = toSimulation.MultiplyVector3(v);
            const Vector3f gained = toSimulation.MultiplyVector3(f);
            // The step of 0.5 adds half of the turned force to the starting velocity; only the
            // animated velocity takes its curve value unscaled by time.
            const Vector3f expectedVelocity = Vector3f(1, 2, 3) + Vector3f(gained.x * 0.5f, gained.y * 0.5f, gained.z * 0.5f);
            ExpectNear(expectedAnimated, p.Animated(i), 1e-5f, "velocity over lifetime, particle " + std::to_string(i));
            ExpectNear(expectedVelocity, p.Velocity(i), 1e-5f, "force, particle " + std::to_string(i));
        }
    }
}

TEST(ClampVelocityModule, ADampenAboveOneWrittenThroughTheBindingLimitsAsOne)
{
    ParticleMainSettings main;
    ParticleModuleSet modules;
    ParticleBindingTarget target{main, modules};
    const ParticleModulePropertyBindings clamp(ParticleModuleBindingsId::ClampVelocity);
    // Indices 0, 7 and 9 are enabled, magnitude.scalar and dampen in the published order.
    clamp.SetFloatValue(target, 0, 1.0f);
    clamp.SetFloatValue(target, 7, 4.0f);
    clamp.SetFloatValue(target, 9, 2.0f);
    ASSERT_EQ(modules.clampVelocity.dampen, 2.0f);
    Spaces local;
    for (const float dt : {0.0f, 1.0f / 60.0f, 0.02f, 0.5f})
    {
        Particles p({10.0f, 50.0f, 90.0f}, {10, 0, 0}, {0, 1, 0});
        modules.clampVelocity.Update(local.settings, local.state, *p.buffer, 0, p.Count(), dt, nullptr);
        for (size_t i = 0; i < p.Count(); ++i)
        {
            for (int a = 0; a < 3; ++a)
                EXPECT_TRUE(std::isfinite(p.Velocity(i)[a])) << dt;
            const Vector3f total = p.Velocity(i) + p.Animated(i);
            // The starting total is (10, 1, 0), of length sqrt(101), about 10.05. A step of 0
            // keeps it; any longer step cuts it to 4 at once, because a dampen of 1 does not
            // depend on the step length.
            EXPECT_NEAR(Magnitude(total), dt > 0.0f ? 4.0f : std::sqrt(101.0f), 1e-5f) << dt;
        }
    }
}

TEST(MotionModules, AxesInDifferentModesAreEvaluatedCurveByCurve)
{
    // x constant beside curves: each axis reads its own state, in the
    // update and in the closed form, and stays finite.
    Spaces local;
    ForceModule force;
    force.x.Reset(kMinMaxCurveConstant, 1.0f);
    SetRamp(force.y, 0.0f, 2.0f);
    SetRamp(force.z, 4.0f, 0.0f);
    // The min curve gets no keys of its own here, so below z is only required to be finite and is
    // not compared with a value.
    force.z.SetState(kMinMaxCurveTwoCurves);
    force.z.RebuildReady();
    Particles p({50.0f});
    force.Update(local.settings, local.state, *p.buffer, 0, 1, 1.0f, nullptr);
    EXPECT_NEAR(p.Velocity(0).x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.Velocity(0).y, 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(p.Velocity(0).z));
    VelocityModule velocity;
    velocity.x.Reset(kMinMaxCurveConstant, 1.0f);
    SetRamp(velocity.y, 0.0f, 2.0f);
    // A ramp from 2 to 2 has the value of a constant but the mode of a curve, so this axis goes
    // through curve integration while x does not.
    SetRamp(velocity.z, 2.0f, 2.0f);
    Particles q({50.0f});
    velocity.UpdateProcedural(local.settings, local.state, *q.buffer);
    // Half of a 4 s life: 2 s at 1, the ramp's area 0.25 x 4, 2 s at 2.
    ExpectNear(Vector3f(2.0f, 1.0f, 4.0f), Vector3f(q.buffer->position[0][0], q.buffer->position[1][0], q.buffer->position[2][0]), 1e-4f,
               "closed form");
}

TEST(MotionModules, TheFourWideDrawsAreEachParticlesOwn)
{
    // Six particles make one full group of four and one of two. The last two lanes of the second
    // group lie past the count, within the reserved capacity, and are not compared.
    Particles p({0, 0, 0, 0, 0, 0});
    for (size_t i = 0; i < p.Count(); ++i)
        p.buffer->randomSeed[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 3);
    for (const ParticleGroup4 group : {ParticleGroup4{0, 4}, ParticleGroup4{4, 2}})
    {
        simd::Float4 r[3];
        // Fills three vectors, one per axis; entry n holds draw n + 1 for the particles in its
        // lanes.
        MotionRandoms4(*p.buffer, group, 0x12460F3Bu, r);
        for (int n = 0; n < 3; ++n)
        {
            float lanes[4];
            simd::Store(lanes, r[n]);
            for (int l = 0; l < group.lanes; ++l)
                EXPECT_EQ(lanes[l], ParticleRandom01(p.buffer->randomSeed[group.first + l], 0x12460F3Bu, n + 1)) << n << " " << l;
        }
    }
}
} // namespace particle_motion_tests

namespace particle_motion_tests
{
// The closed form of every form (split cubics integrated directly, five-key
// curves piecewise, constants, mixed axes) against many small steps of the
// same settings, with world-space curves in a turned, scaled emitter.
TEST(MotionClosedForm, EveryFormAgreesWithManySmallSteps)
{
    std::mt19937 random(4242);
    Spaces local;
    // The simulation is local, so the turn matters only to world-space curves, which have to be
    // brought into the emitter's space. Both routes must do this in the same way.
    local.TurnEmitter();
    local.state.particleScale = Vector3f(2.0f, 1.0f, 0.5f);
    for (int trial = 0; trial < 36; ++trial)
    {
        SCOPED_TRACE(trial);
        VelocityModule velocity;
        ForceModule force;
        for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z, &force.x, &force.y, &force.z})
            ShapedCurve(*curve, trial % 6, random);
        // World space goes to velocity in trials 1, 5, 9 and so on, and to force in 2, 6, 10.
        // Together with trial % 6 this gives velocity the odd forms and force the even ones in
        // world space, so changing either modulus changes the pairs covered.
        velocity.inWorldSpace = trial % 4 == 1;
        force.inWorldSpace = trial % 4 == 2;
        const float lifetime = 0.5f + static_cast<float>(random() % 4);
        const float targetAge = 10.0f + static_cast<float>(random() % 85);
        // Four particles of one life and seeds of their own, one group wide.
        Particles stepped({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        // Five particles fill one group of four and start a second, so a partly filled group is
        // stepped and integrated too.
        for (size_t i = 0; i < stepped.Count(); ++i)
        {
            stepped.buffer->inverseLifetime[i] = 1.0f / lifetime;
            stepped.buffer->randomSeed[i] = random();
        }
        const int steps = 4000;
        const float dt = targetAge * 0.01f * lifetime / steps;
        for (int s = 0; s < steps; ++s)
        {
            // Clears the five particles together, before either pass adds to them.
            stepped.ClearAnimated();
            velocity.Update(local.settings, local.state, *stepped.buffer, 0, stepped.Count());
            force.Update(local.settings, local.state, *stepped.buffer, 0, stepped.Count(), dt, nullptr);
            for (size_t i = 0; i < stepped.Count(); ++i)
            {
                stepped.buffer->age[i] += dt * 100.0f / lifetime;
                for (int a = 0; a < 3; ++a)
                    stepped.buffer->position[a][i] += (stepped.buffer->velocity[a][i] + stepped.buffer->animatedVelocity[a][i]) * dt;
            }
        }
        // One age serves them all: they start at 0 and share a lifetime, so each went through the
        // same additions.
        Particles closed(std::vector<float>(stepped.Count(), stepped.buffer->age[0]));
        for (size_t i = 0; i < closed.Count(); ++i)
        {
            closed.buffer->inverseLifetime[i] = 1.0f / lifetime;
            // Copied for each particle, since their seeds differ and decide where between two
            // constants or curves each one lies.
            closed.buffer->randomSeed[i] = stepped.buffer->randomSeed[i];
        }
        velocity.UpdateProcedural(local.settings, local.state, *closed.buffer);
        force.UpdateProcedural(local.settings, local.state, *closed.buffer);
        for (size_t i = 0; i < closed.Count(); ++i)
            for (int a = 0; a < 3; ++a)
            {
                // Position and speed are compared separately, because an error in the integral for
                // one need not show in the other.
                const float position = closed.buffer->position[a][i], speed = closed.buffer->velocity[a][i];
                EXPECT_NEAR(position, stepped.buffer->position[a][i], 0.01f * (1.0f + std::fabs(position))) << "particle " << i << " axis " << a;
                EXPECT_NEAR(speed, stepped.buffer->velocity[a][i], 0.01f * (1.0f + std::fabs(speed))) << "particle " << i << " axis " << a;
            }
    }
}
} // namespace particle_motion_tests
