/*
 * Tests the evaluator that samples float curves and writes the results into the fields of a script
 * object. Creation matches each curve's attribute to a field of the target's class, and Evaluate
 * then writes the bound curves at a given time. The script class declared here supplies one float,
 * one double and one bool, so conversion from the curve's float is covered as well.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Module/AnimatedPropertyEvaluator.h"

namespace
{
struct Driven_t : VurdelObject
{
    float speed;
    double gain;
    bool enabled;
};

VURDEL_IMAGE("KestuEngine.AnimationModuleTests.dll", "KestuEngine.Playables");
VURDEL_CLASS(Driven_t, "KestuEngine.AnimationModuleTests.dll", "public class KestuEngine.Playables.Driven")
{
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public double gain", gain);
    VURDEL_FIELD("public bool enabled", enabled);
}

FloatCurve Curve(const char* attribute, std::initializer_list<Keyframe> keys)
{
    FloatCurve curve;
    curve.attribute.assign(attribute);
    curve.curve.Assign(keys.begin(), keys.end());
    return curve;
}

Keyframe Key(float time, float value)
{
    Keyframe key{};
    key.time = time;
    key.value = value;
    return key;
}

struct EvaluatorHolder
{
    // Releasing in the destructor also covers a test that returns early from a failed ASSERT.
    ~EvaluatorHolder() { DestroyAnimatedPropertyEvaluator(evaluator); }
    IAnimatedPropertyEvaluator* evaluator = nullptr;
};

Driven_t* NewDriven() { return static_cast<Driven_t*>(vurdel::NewObject(vurdel::ClassOf<Driven_t>())); }
} // namespace

TEST(AnimatedPropertyEvaluator, CurvesNamingNoFieldAreLeftOutAndTheRestWriteInCurveOrder)
{
    Driven_t* target = NewDriven();
    dynamic_array<FloatCurve> curves;
    curves.push_back(Curve("speed", {Key(0, 0), Key(1, 10)}));
    curves.push_back(Curve("missing", {Key(0, 5), Key(1, 5)}));
    // A second curve of the same field overwrites the first.
    curves.push_back(Curve("speed", {Key(0, -1), Key(1, -3)}));
    EvaluatorHolder holder;
    holder.evaluator = CreateAnimatedPropertyEvaluator(&curves, target);
    ASSERT_NE(holder.evaluator, nullptr);
    // Three curves go in and two are bound, since no field is called "missing".
    EXPECT_EQ(static_cast<AnimatedPropertyEvaluator*>(holder.evaluator)->GetBoundCurveCount(), 2u);
    // At 0.5 the first curve gives 5 and the last gives -2, halfway between -1 and -3; the later
    // write stays.
    holder.evaluator->Evaluate(target, 0.5f);
    EXPECT_NEAR(target->speed, -2.0f, 1e-5f);
}

TEST(AnimatedPropertyEvaluator, AOneKeyCurveWritesItsValueAtAnyTime)
{
    Driven_t* target = NewDriven();
    dynamic_array<FloatCurve> curves;
    // The key lies at time 2, so the times below fall before, on and after it.
    curves.push_back(Curve("gain", {Key(2, 0.75f)}));
    curves.push_back(Curve("enabled", {Key(0, 1)}));
    EvaluatorHolder holder;
    holder.evaluator = CreateAnimatedPropertyEvaluator(&curves, target);
    for (float time : {-100.0f, 0.0f, 2.0f, 1e6f})
    {
        // Both fields are reset each round; otherwise a write from the previous time could hide a
        // missing one.
        target->gain = 0;
        target->enabled = false;
        holder.evaluator->Evaluate(target, time);
        EXPECT_EQ(target->gain, 0.75) << time;
        EXPECT_TRUE(target->enabled) << time;
    }
}

TEST(AnimatedPropertyEvaluator, NullListsTargetsAndEvaluatorsAreTolerated)
{
    EXPECT_EQ(CreateAnimatedPropertyEvaluator(nullptr, NewDriven()), nullptr);
    dynamic_array<FloatCurve> curves;
    curves.push_back(Curve("speed", {Key(0, 1)}));
    EvaluatorHolder holder;
    holder.evaluator = CreateAnimatedPropertyEvaluator(&curves, nullptr);
    // A null target still gives an evaluator, only with nothing bound, whereas a null curve list
    // gives none.
    ASSERT_NE(holder.evaluator, nullptr);
    EXPECT_EQ(static_cast<AnimatedPropertyEvaluator*>(holder.evaluator)->GetBoundCurveCount(), 0u);
    holder.evaluator->Evaluate(nullptr, 0.0f);
    IAnimatedPropertyEvaluator* none = nullptr;
    DestroyAnimatedPropertyEvaluator(none);
    EXPECT_EQ(none, nullptr);
}
