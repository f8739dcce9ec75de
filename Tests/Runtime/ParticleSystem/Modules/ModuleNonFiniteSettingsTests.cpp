/*
 * Stores NaN, infinities and huge numbers in particle module settings and checks what
 * CheckConsistency turns them into. Each case goes through a fresh module: store the value, run
 * the check, read it back and compare. Curve settings take a second pass that evaluates the curve,
 * while plain floats are reached through member pointers. The expected values in the tables
 * therefore spell out the range of each setting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"

// Named: the batched build puts several suites in one translation unit.
namespace module_non_finite_settings_tests
{
// NaN compares unequal to everything, itself included, so EXPECT_EQ fails if a NaN survives the
// check. Infinity equals itself and can be an expected value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One setting of a module after its consistency check, given the stored value.
struct Case
{
    const char* name;
    float stored;
    float expected;
};

// The module type cannot be deduced from the lambdas, which only convert to std::function, so
// callers name it explicitly.
template <class Module>
void ExpectChecked(const char* setting, std::function<void(Module&, float)> store, std::function<float(const Module&)> read,
                   std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
    {
        // A new module for each case keeps one stored value from affecting the next.
        Module module;
        store(module, c.stored);
        module.CheckConsistency();
        EXPECT_EQ(read(module), c.expected) << setting << ": " << c.name;
    }
}

// Checks the scalar as read back, then evaluates the curve at its middle with a middle random
// value. The second pass shows that the value handed to particles is finite too, not just the
// stored scalar.
template <class Module>
void ExpectCurveChecked(const char* setting, MinMaxCurve Module::*curve, std::initializer_list<Case> cases)
{
    ExpectChecked<Module>(
        setting, [curve](Module& m, float v) { (m.*curve).SetScalar(v); }, [curve](const Module& m) { return (m.*curve).GetScalar(); }, cases);
    for (const Case& c : cases)
    {
        Module module;
        (module.*curve).SetScalar(c.stored);
        module.CheckConsistency();
        EXPECT_TRUE(std::isfinite((module.*curve).Evaluate(0.5f, 0.5f))) << setting << ": " << c.name;
    }
}

template <class Module>
void ExpectFloatChecked(const char* setting, float Module::*field, std::initializer_list<Case> cases)
{
    ExpectChecked<Module>(setting, [field](Module& m, float v) { m.*field = v; }, [field](const Module& m) { return m.*field; }, cases);
}

TEST(ModuleNonFiniteSettings, InitialModuleClampsNaNToTheLowBoundAndInfinitiesToTheirEnds)
{
    // 3e38 is still a finite float, so this case exercises the plain upper bound and not the
    // handling of infinity.
    ExpectCurveChecked("startLifetime", &InitialModule::startLifetime,
                       {{"NaN", kNaN, 0.05f}, {"+inf", kInf, 100000.0f}, {"-inf", -kInf, 0.05f}, {"huge", 3e38f, 100000.0f}});
    ExpectCurveChecked("startSpeed", &InitialModule::startSpeed, {{"NaN", kNaN, -100000.0f}, {"+inf", kInf, 100000.0f}, {"-inf", -kInf, -100000.0f}});
    for (MinMaxCurve InitialModule::*size : {&InitialModule::startSize, &InitialModule::startSizeY, &InitialModule::startSizeZ})
        ExpectCurveChecked("a start size", size, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 100000.0f}, {"-huge", -3e38f, 0.0f}});
    ExpectCurveChecked("gravityModifier", &InitialModule::gravityModifier,
                       {{"NaN", kNaN, -100000.0f}, {"+inf", kInf, 100000.0f}, {"-inf", -kInf, -100000.0f}});
    ExpectFloatChecked("randomizeRotationDirection", &InitialModule::randomizeRotationDirection,
                       {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 1.0f}, {"-inf", -kInf, 0.0f}, {"inside", 0.25f, 0.25f}});
}

TEST(ModuleNonFiniteSettings, CollisionAndTriggerModulesKeepNoNaNBound)
{
    ExpectCurveChecked("m_Dampen", &CollisionModule::m_Dampen, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 1.0f}});
    ExpectCurveChecked("m_Bounce", &CollisionModule::m_Bounce, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 2.0f}, {"-inf", -kInf, 0.0f}});
    ExpectCurveChecked("m_EnergyLossOnCollision", &CollisionModule::m_EnergyLossOnCollision, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 1.0f}});
    // maxKillSpeed has no finite upper bound here: +inf is kept as it is, while NaN and -inf
    // become 0.
    ExpectFloatChecked("maxKillSpeed", &CollisionModule::maxKillSpeed, {{"NaN", kNaN, 0.0f}, {"-inf", -kInf, 0.0f}, {"+inf", kInf, kInf}});
    // +inf does not go to a high end for minKillSpeed; it becomes 0, the same as NaN.
    ExpectFloatChecked("minKillSpeed", &CollisionModule::minKillSpeed, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 0.0f}, {"inside", 5.0f, 5.0f}});
    ExpectFloatChecked("radiusScale", &CollisionModule::radiusScale, {{"NaN", kNaN, 0.01f}, {"-inf", -kInf, 0.01f}});
    ExpectFloatChecked("colliderForce", &CollisionModule::colliderForce, {{"NaN", kNaN, 0.0f}, {"-inf", -kInf, 0.0f}});
    ExpectFloatChecked("trigger radiusScale", &TriggerModule::radiusScale, {{"NaN", kNaN, 0.01f}, {"-inf", -kInf, 0.01f}, {"2", 2.0f, 2.0f}});
}

TEST(ModuleNonFiniteSettings, UVModuleHoldsItsFramesAndFlipsInsideTheSheet)
{
    // The upper end is 0.9999 and not 1, so a frame fraction stays below the end of the sheet.
    ExpectCurveChecked("frameOverTime", &UVModule::frameOverTime, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 0.9999f}, {"-inf", -kInf, 0.0f}});
    ExpectCurveChecked("startFrame", &UVModule::startFrame, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 0.9999f}});
    // The low bound of cycles is 1, so NaN ends there and not at 0; a huge finite count passes
    // unchanged.
    ExpectFloatChecked("cycles", &UVModule::cycles, {{"NaN", kNaN, 1.0f}, {"-inf", -kInf, 1.0f}, {"huge", 3e38f, 3e38f}});
    ExpectFloatChecked("flipU", &UVModule::flipU, {{"NaN", kNaN, 0.0f}, {"+inf", kInf, 1.0f}});
    ExpectFloatChecked("flipV", &UVModule::flipV, {{"NaN", kNaN, 0.0f}, {"-inf", -kInf, 0.0f}});
}
} // namespace module_non_finite_settings_tests
