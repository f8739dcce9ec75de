/*
 * Plays float and colour tweens in a live scripted world and checks the values their listeners
 * receive. A small managed image, built at run time, supplies a listener whose static methods push
 * what they are given into two global vectors, and a host behaviour for the runner. A test wraps a
 * listener method in a delegate and attaches it to a tween. It then either starts the tween on a
 * runner and advances frames, or applies a fraction directly, and reads the vectors. The fixture's
 * constructor empties both vectors, so recordings do not carry over between cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "Scripts/UI/Core/Tweens.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
std::vector<Color_t> gColors;
std::vector<float> gValues;

void TweenListener_TakeColor(Color_t color) { gColors.push_back(color); }
void TweenListener_TakeValue(float value) { gValues.push_back(value); }

struct TweenListener_t : VurdelObject
{
};
struct TweenHost_t : VurdelBehaviour_t
{
};

VurdelClass* ListenerClass()
{
    // The static local builds and loads the image on the first call and keeps the class for the
    // rest of the process. TweenHost goes into the same image, which is how NewHost finds it from
    // this class.
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - UITweenTests.dll", "KestuEngine");
        {
            auto c = builder.Class<TweenListener_t>("public class Tests.TweenListener");
            c.Method<&TweenListener_TakeColor>("public static void TakeColor(Color color)");
            c.Method<&TweenListener_TakeValue>("public static void TakeValue(float value)");
        }
        builder.Class<TweenHost_t>("public class Tests.TweenHost : VurdelBehaviour");
        return vurdel_class_from_name(BuildTestImageOrAbort(builder, "the tween test image"), "Tests", "TweenListener");
    }();
    return klass;
}

VurdelObject* Callback(VurdelClass* argument, const char* method)
{
    // The target is null because the listener methods are static. The argument class closes the
    // one-parameter callback type, so it has to agree with the method named: Color_t with
    // TakeColor, the corlib single with TakeValue.
    return vurdel::NewDelegate(EventCallbackClass(&argument, 1), nullptr, vurdel::FindMethod(ListenerClass(), method, 1));
}

class Tweens : public UICoreTest
{
protected:
    Tweens()
    {
        gColors.clear();
        gValues.clear();
    }
    // The active flag picks the path the runner takes: stepping frame by frame, or applying the
    // end at once.
    VurdelBehaviour_t* NewHost(bool active)
    {
        GameObject& gameObject = MakeGameObject("host", nullptr, active);
        VurdelClass* host = vurdel_class_from_name(vurdel_class_get_image(ListenerClass()), "Tests", "TweenHost");
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, host));
        return static_cast<VurdelBehaviour_t*>(behaviour->GetInstance());
    }
    static FloatTween_t ZeroToOne(float duration)
    {
        // The start value stays 0 from the initialisation, so the listener receives the played
        // fraction itself.
        FloatTween_t tween{};
        tween.m_TargetValue = 1;
        tween.m_Duration = duration;
        FloatTween_AddListenerCallback(&tween, Callback(vurdel::Corlib().single, "TakeValue"));
        return tween;
    }
};

TEST_F(Tweens, ARunnerPlaysOneStepPerFrameAndAppliesTheEndOnceMore)
{
    TweenCoroutineRunner_t* runner = TweenCoroutineRunner_New(vurdel::ClassOf<FloatTween_t>());
    TweenCoroutineRunner_BindHost(runner, NewHost(true));
    RunFrame(0.05);  // the frame time the first step reads
    FloatTween_t tween = ZeroToOne(0.1f);
    TweenCoroutineRunner_RunTween(runner, &tween);
    ASSERT_EQ(gValues.size(), 1u) << "the first step runs at once";
    // The first step already reached 0.05 / 0.1 = 0.5. The next frame reaches 1 and the finish
    // applies 1 again; the frames after that must add nothing, which the count of three checks.
    for (int frame = 0; frame < 4; ++frame)
        RunFrame(0.05);
    ASSERT_EQ(gValues.size(), 3u);
    EXPECT_FLOAT_EQ(gValues[0], 0.5f);
    EXPECT_FLOAT_EQ(gValues[1], 1.0f);
    EXPECT_FLOAT_EQ(gValues[2], 1.0f);
}

TEST_F(Tweens, ARunnerOnAnInactiveHostAppliesTheEndAtOnceAndOneWithoutHostWarns)
{
    TweenCoroutineRunner_t* runner = TweenCoroutineRunner_New(vurdel::ClassOf<FloatTween_t>());
    FloatTween_t tween = ZeroToOne(0.1f);
    TweenCoroutineRunner_RunTween(runner, &tween);
    EXPECT_TRUE(gValues.empty());
    EXPECT_EQ(log.CountContaining("without host behaviour"), 1u);

    // The same tween now runs with a host. One value of 1, still alone after a frame, shows that
    // nothing was left running.
    TweenCoroutineRunner_BindHost(runner, NewHost(false));
    TweenCoroutineRunner_RunTween(runner, &tween);
    RunFrame(0.05);
    EXPECT_EQ(gValues, (std::vector<float>{1.0f}));
}

TEST_F(Tweens, StartingATweenStopsTheOneBefore)
{
    TweenCoroutineRunner_t* runner = TweenCoroutineRunner_New(vurdel::ClassOf<FloatTween_t>());
    TweenCoroutineRunner_BindHost(runner, NewHost(true));
    RunFrame(0.05);
    FloatTween_t slow = ZeroToOne(10.0f);
    TweenCoroutineRunner_RunTween(runner, &slow);
    FloatTween_t fast = ZeroToOne(0.05f);
    // A start of 5 makes a partial blend visible, since it would land above 1. The duration equals
    // one frame, so the first step is already at the end.
    fast.m_StartValue = 5;
    TweenCoroutineRunner_RunTween(runner, &fast);
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.05);
    // The slow one's first step, then only the fast one's: 5 to 1 at full.
    EXPECT_EQ(gValues.size(), 3u);
    // Index 0 is left out because it holds the slow tween's first step, 0.05 / 10 = 0.005.
    for (size_t i = 1; i < gValues.size(); ++i)
        EXPECT_FLOAT_EQ(gValues[i], 1.0f) << i;
}

TEST_F(Tweens, AColourTweenBlendsOnlyTheChannelsOfItsPart)
{
    struct Case
    {
        const char* name;
        int32_t part;
        float fraction;
        Color_t expected;
    };
    // Halfway from (1, 0, 0, 1) to (0, 1, 0, 0) is 0.5 in red, green and alpha. Channels outside
    // the chosen part keep their start value, so alpha only leaves red at 1 and colour only leaves
    // alpha at 1.
    const Case cases[] = {
        {"alpha only", kAlphaOnly, 0.5f, {1, 0, 0, 0.5f}},
        {"colour only", kColorOnly, 0.5f, {0.5f, 0.5f, 0, 1}},
        {"whole colour", kWholeColor, 0.5f, {0.5f, 0.5f, 0, 0.5f}},
        {"a fraction past the end is clamped", kWholeColor, 2.0f, {0, 1, 0, 0}},
        {"a fraction before the start is clamped", kWholeColor, -1.0f, {1, 0, 0, 1}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        gColors.clear();
        ColorTween_t tween{};
        tween.m_StartColor = {1, 0, 0, 1};
        tween.m_TargetColor = {0, 1, 0, 0};
        tween.m_TweenMode = test.part;
        ColorTween_AddListenerCallback(&tween, Callback(vurdel::ClassOf<Color_t>(), "TakeColor"));
        ColorTween_ApplyAt(&tween, test.fraction);
        ASSERT_EQ(gColors.size(), 1u);
        // Exact comparison works here because 0, 0.5 and 1 have exact float representations.
        EXPECT_EQ(gColors[0].r, test.expected.r);
        EXPECT_EQ(gColors[0].g, test.expected.g);
        EXPECT_EQ(gColors[0].b, test.expected.b);
        EXPECT_EQ(gColors[0].a, test.expected.a);
    }
}

TEST_F(Tweens, ATweenWithoutListenerAppliesNothingAndAFloatTweenBlendsItsValue)
{
    ColorTween_t silent{};
    ColorTween_ApplyAt(&silent, 0.5f);
    EXPECT_TRUE(gColors.empty());

    FloatTween_t tween{};
    tween.m_StartValue = 2;
    tween.m_TargetValue = 6;
    FloatTween_ApplyAt(&tween, 0.5f);
    EXPECT_TRUE(gValues.empty());
    FloatTween_AddListenerCallback(&tween, Callback(vurdel::Corlib().single, "TakeValue"));
    // A quarter of the way from 2 to 6 is 3. The fraction 3 is clamped to 1 and gives the target,
    // 6.
    FloatTween_ApplyAt(&tween, 0.25f);
    FloatTween_ApplyAt(&tween, 3.0f);
    EXPECT_EQ(gValues, (std::vector<float>{3.0f, 6.0f}));
}
}
