/*
 * Checks the script calls behind animation curves, gradients and rectangle offsets, small managed
 * classes that each keep a native block behind a cached pointer. The cases follow one pattern:
 * Init creates the block, NativeOf reads it directly, and Cleanup frees it and clears the pointer.
 * No collector is relied on here, so a case that calls Init also calls Cleanup.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"

namespace
{
class NativeValueClassesBindings : public ::testing::Test
{
protected:
    NativeValueClassesBindings() : image(GetBindingTestImage()) {}

    // A managed Keyframe[] of the keys, laid out as scripts hold them.
    ScriptingArrayPtr Keys(std::initializer_list<TestKeyframe> keys) const
    {
        ScriptingArrayPtr array = ScriptingArrayNew(image.keyframe, keys.size());
        size_t i = 0;
        // The bytes are copied as they stand, one element every sizeof(TestKeyframe), so that
        // struct must keep the same layout as the managed keyframe.
        for (const TestKeyframe& key : keys)
            std::memcpy(ScriptingArrayElementAddress(array, i++, sizeof(TestKeyframe)), &key, sizeof(TestKeyframe));
        return array;
    }

    const BindingTestImage& image;
};

TEST_F(NativeValueClassesBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<NativeValueClassesInternalCalls>;
    // A compile-time check, so the number has to change together with the table.
    static_assert(Table::count == 16);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(NativeValueClassesBindings, CurveKeysAreSortedByTime)
{
    ScriptingObjectPtr curve = ScriptingObjectNew(image.holder);
    // The keys arrive with times 2, 0 and 1, and each value is ten times its time. Once sorted,
    // key i must have time i and value 10 * i, which is what the loop checks.
    CallInternalCall<void>("KestuEngine.AnimationCurve::Init", curve, Keys({{2.0f, 20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 2.0f}, {1.0f, 10.0f, 0.0f, 0.0f}}));
    const AnimationCurve* native = NativeOf<AnimationCurve>(curve);
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->GetKeyCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(native->GetKey(i).time, static_cast<float>(i));
        EXPECT_EQ(native->GetKey(i).value, 10.0f * static_cast<float>(i));
    }
    // The slopes 1 and 2 came with the key at time 0, which was second in the array, so they show
    // that sorting moves whole keys and not just times and values.
    EXPECT_EQ(native->GetKey(0).inSlope, 1.0f);
    EXPECT_EQ(native->GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(native->GetPreInfinity(), 2);
    EXPECT_EQ(native->GetPostInfinity(), 2);
    EXPECT_EQ(native->GetRotationOrder(), 4);
    // Time 1 falls exactly on a key, so the curve must give that key's value of 10.
    EXPECT_FLOAT_EQ(native->Evaluate(1.0f), 10.0f);

    CallInternalCall<void>("KestuEngine.AnimationCurve::Cleanup", curve);
    // The cached pointer is cleared along with the block, which is how the second clean-up can
    // tell that there is nothing left. The native pointer taken above is dead from here on.
    EXPECT_EQ(NativeOf<AnimationCurve>(curve), nullptr);
    // A second clean-up frees nothing.
    CallInternalCall<void>("KestuEngine.AnimationCurve::Cleanup", curve);
}

TEST_F(NativeValueClassesBindings, ACurveMadeWithoutKeysIsEmpty)
{
    ScriptingObjectPtr curve = ScriptingObjectNew(image.holder);
    // A null array counts as no keys and not as an error: the native curve is still made.
    CallInternalCall<void>("KestuEngine.AnimationCurve::Init", curve, ScriptingArrayPtr(nullptr));
    ASSERT_NE(NativeOf<AnimationCurve>(curve), nullptr);
    EXPECT_EQ(NativeOf<AnimationCurve>(curve)->GetKeyCount(), 0u);
    EXPECT_EQ(NativeOf<AnimationCurve>(curve)->GetFirstCache().index, 0);
    CallInternalCall<void>("KestuEngine.AnimationCurve::Cleanup", curve);
}

TEST_F(NativeValueClassesBindings, AnArrayOfAnotherElementSizeIsRefused)
{
    ScriptingObjectPtr curve = ScriptingObjectNew(image.holder);
    // The elements are object references, which are smaller than a keyframe with its four floats.
    // Read as keyframes, they would run past the end of the array.
    ScriptingArrayPtr objects = ScriptingArrayNew(image.holder, 2);
    const CaughtScriptingException caught =
        CatchScriptingException([&] { CallInternalCall<void>("KestuEngine.AnimationCurve::Init", curve, objects); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    // The refusal comes with a native curve already in place, though an empty one, so the object
    // still needs its Cleanup.
    EXPECT_EQ(NativeOf<AnimationCurve>(curve)->GetKeyCount(), 0u);
    CallInternalCall<void>("KestuEngine.AnimationCurve::Cleanup", curve);
}

TEST_F(NativeValueClassesBindings, AGradientStartsAtTheDefaultAndIsFreedOnce)
{
    ScriptingObjectPtr gradient = ScriptingObjectNew(image.holder);
    CallInternalCall<void>("KestuEngine.Gradient::Init", gradient);
    const Gradient* native = NativeOf<Gradient>(gradient);
    ASSERT_NE(native, nullptr);
    // A new gradient isn't empty: it begins with two colour keys and two alpha keys.
    EXPECT_EQ(native->m_NumColorKeys, 2);
    EXPECT_EQ(native->m_NumAlphaKeys, 2);
    CallInternalCall<void>("KestuEngine.Gradient::Cleanup", gradient);
    EXPECT_EQ(NativeOf<Gradient>(gradient), nullptr);
    CallInternalCall<void>("KestuEngine.Gradient::Cleanup", gradient);
}

TEST_F(NativeValueClassesBindings, RectOffsetsReadZeroThenSumTheirSides)
{
    ScriptingObjectPtr offsets = ScriptingObjectNew(image.holder);
    CallInternalCall<void>("KestuEngine.RectOffset::Init", offsets);
    for (const char* getter : {"get_left", "get_right", "get_top", "get_bottom", "get_horizontal", "get_vertical"})
        EXPECT_EQ(CallInternalCall<int32_t>((std::string("KestuEngine.RectOffset::") + getter).c_str(), offsets), 0) << getter;
    // Each side gets a different value, so swapped sides would show. Horizontal is 3 + 4 = 7 and
    // vertical is 5 + (-1) = 4, which also shows that a negative side is kept and not raised to
    // zero.
    CallInternalCall<void>("KestuEngine.RectOffset::set_left", offsets, int32_t(3));
    CallInternalCall<void>("KestuEngine.RectOffset::set_right", offsets, int32_t(4));
    CallInternalCall<void>("KestuEngine.RectOffset::set_top", offsets, int32_t(5));
    CallInternalCall<void>("KestuEngine.RectOffset::set_bottom", offsets, int32_t(-1));
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.RectOffset::get_horizontal", offsets), 7);
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.RectOffset::get_vertical", offsets), 4);
    // The block is four int32 in the order left, right, top, bottom.
    int32_t block[4];
    // Reading the raw bytes checks the memory layout itself, which the getters would hide if two
    // fields changed places.
    std::memcpy(block, NativeOf<RectOffset>(offsets), sizeof(block));
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[1], 4);
    EXPECT_EQ(block[2], 5);
    EXPECT_EQ(block[3], -1);
    CallInternalCall<void>("KestuEngine.RectOffset::Cleanup", offsets);
    CallInternalCall<void>("KestuEngine.RectOffset::Cleanup", offsets);
}

TEST_F(NativeValueClassesBindings, RectOffsetAccessorsWithoutABlockRaiseGetRef)
{
    ScriptingObjectPtr offsets = ScriptingObjectNew(image.holder);
    // The first object never went through Init and the second is null. Both must raise the same
    // exception.
    for (ScriptingObjectPtr self : {offsets, ScriptingObjectPtr(nullptr)})
    {
        for (const char* getter : {"get_left", "get_bottom", "get_horizontal", "get_vertical"})
        {
            const CaughtScriptingException caught = CatchScriptingException(
                [&] { CallInternalCall<int32_t>((std::string("KestuEngine.RectOffset::") + getter).c_str(), self); });
            EXPECT_EQ(caught.className, "System.NullReferenceException") << getter;
            EXPECT_EQ(caught.message, "GetRef") << getter;
        }
        // The setter has to raise as well, before it writes anything through the missing block.
        const CaughtScriptingException caught =
            CatchScriptingException([&] { CallInternalCall<void>("KestuEngine.RectOffset::set_top", self, int32_t(1)); });
        EXPECT_EQ(caught.message, "GetRef");
    }
}
}
