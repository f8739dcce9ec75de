/*
 * Checks that a script AnimationCurve builds a native curve from managed keyframes and gives it up
 * on finalisation. Each case makes a bare managed object, runs a constructor function on it by
 * hand, and then reads the key times from the native curve behind m_Ptr.
 */
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

using namespace KestuEngine;

namespace animation_curve_tests
{
// An empty list gives an array of length zero, not null, so the two cases stay distinct.
VurdelArray* Keys(std::initializer_list<Keyframe_t> keys)
{
    VurdelArray* array = vurdel::NewArray(vurdel::ClassOf<Keyframe_t>(), static_cast<intptr_t>(keys.size()));
    auto* out = static_cast<Keyframe_t*>(VurdelArrayElements(array));
    for (const Keyframe_t& key : keys)
        *out++ = key;
    return array;
}

AnimationCurve_t* NewCurve() { return static_cast<AnimationCurve_t*>(vurdel::NewObject(vurdel::ClassOf<AnimationCurve_t>())); }

// Call it only between construction and finalisation: it goes through m_Ptr without a null check.
std::vector<float> TimesOf(AnimationCurve_t* curve)
{
    std::vector<float> times;
    const auto* native = static_cast<const AnimationCurve*>(curve->m_Ptr);
    for (size_t i = 0; i < native->GetKeyCount(); ++i)
        times.push_back(native->GetKey(i).time);
    return times;
}

using AnimationCurveTest = ScriptEngineTest;

TEST_F(AnimationCurveTest, ANewCurveHoldsItsKeysSortedOrNone)
{
    struct Case
    {
        const char* what;
        VurdelArray* keys;
        std::vector<float> times;
    } cases[] = {
        {"out of order", Keys({{2, 20, 0, 0}, {0, 0, 1, 2}, {1, 10, 0, 0}}), {0, 1, 2}},
        {"in order", Keys({{0.5f, 1, 0, 0}, {3, 2, 0, 0}}), {0.5f, 3}},
        {"an empty array", Keys({}), {}},
        {"no array", nullptr, {}},
    };
    for (const Case& c : cases)
    {
        AnimationCurve_t* curve = NewCurve();
        AnimationCurve_ctorKeys(curve, c.keys);
        // This has to stop the test, because TimesOf would read through the null pointer on the
        // next line.
        ASSERT_NE(curve->m_Ptr, nullptr) << c.what;
        EXPECT_EQ(TimesOf(curve), c.times) << c.what;
        AnimationCurve_Finalize(curve);
        EXPECT_EQ(curve->m_Ptr, nullptr) << c.what;
    }
    AnimationCurve_t* plain = NewCurve();
    AnimationCurve_ctor(plain);
    EXPECT_EQ(TimesOf(plain), std::vector<float>{});
    AnimationCurve_Finalize(plain);
    // The engine curve goes once: a second finalisation has nothing left.
    AnimationCurve_Finalize(plain);
}
}
