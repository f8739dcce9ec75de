/*
 * Checks how a list of animation clips is merged into one shared set of bindings, with a table for
 * each clip that says which curve feeds which binding. A test makes clips in which sampled curves
 * are numbered before constant ones, hands them to the builder, and reads the shared lists and the
 * clip entries from the result. Transform bindings whose constants agree across clips become
 * default values, while varying ones are counted as animated and sorted to the front. The set
 * comes from a counting allocator, and the fixture must destroy it before it checks for leaks and
 * before the clips go.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"

using gaitrix::ClipSetCurveIndices;
using gaitrix::ClipCurveIndices;
using gaitrix::ClipMuscleConstant;

namespace
{
GenericBinding TransformBinding(uint32_t path, uint32_t attribute, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.typeID = NativeType::Transform.classID;
    binding.customType = customType;
    return binding;
}

GenericBinding FloatBinding(uint32_t attribute, int32_t typeID, uint8_t customType = 0, uint32_t path = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.typeID = typeID;
    binding.customType = customType;
    return binding;
}

class ClipSetGenericBindingsTest : public ClipObjectsTest
{
protected:
    // A clip with a muscle clip of `sampled` dense curves followed by the
    // given constant curves, animating the bindings in order.
    AnimationClip& MuscleClip(std::initializer_list<GenericBinding> bindings, uint32_t sampled, std::initializer_list<float> constants = {})
    {
        // A binding's first curve is the sum of the widths before it: one curve for a float or
        // reference, three for a position, scale or Euler rotation, four for a quaternion.
        // Numbering runs on from the sampled curves into the constants, so with `sampled` 1 and
        // three constants, the constants are curves 1 to 3.
        AnimationClip& clip = NewClip();
        AddMuscleClip(clip, bindings, sampled, constants);
        return clip;
    }

    ClipSetGenericBindings* Build(std::initializer_list<AnimationClip*> list)
    {
        std::vector<AnimationClip*> pointers(list);
        // The fixture keeps one set, so a second Build in the same test would lose the first one
        // and leave its blocks in the live count.
        built = BuildClipSetGenericBindings(pointers.data(), pointers.size(), allocator);
        return built;
    }

    void TearDown() override
    {
        // The set has to be released before the live count can reach zero, and the base class
        // destroys the clips last because the set's entries still point to them. gtest runs this
        // after a failed ASSERT too, so a test that returns early still frees its set.
        DestroyClipSetGenericBindings(built, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
        EXPECT_EQ(allocator.unknownFrees, 0u);
        ClipObjectsTest::TearDown();
    }

    std::vector<float> Defaults() const { return {built->defaultValues, built->defaultValues + built->defaultValueCount}; }
    const ClipCurveIndices& Entry(size_t i) const { return built->clipSet->entries[i]; }

    CountingAllocator allocator;
    ClipSetGenericBindings* built = nullptr;
};

constexpr uint32_t kRootPath = 0x1234;
constexpr uint32_t kOtherPath = 0x10;
} // namespace

TEST_F(ClipSetGenericBindingsTest, ConstantsWithinTheToleranceStayOneDefaultOfTheFirstClip)
{
    AnimationClip& first = MuscleClip({TransformBinding(kRootPath, kBindTransformPosition)}, 0, {0, 1, 0});
    // The last component differs from the first clip's by 0.0000005, which counts as equal, and
    // the default kept is the first clip's 0, not this value.
    AnimationClip& second = MuscleClip({TransformBinding(kRootPath, kBindTransformPosition)}, 0, {0, 1, 0.0000005f});
    Build({&first, &second});
    ASSERT_EQ(built->transformBindingCount, 1u);
    EXPECT_EQ(built->transformBindings[0].path, kRootPath);
    EXPECT_EQ(built->transformBindings[0].attribute, uint32_t(kBindTransformPosition));
    EXPECT_EQ(built->animatedTransformCount, 0u);
    EXPECT_EQ(Defaults(), (std::vector<float>{0, 1, 0}));
    // Both clips still name their constant curves.
    EXPECT_EQ(Entry(0).positionIndices[0], 0);
    EXPECT_EQ(Entry(1).positionIndices[0], 0);
    // A binding served by a default needs no curve, so the count is 0 although the clip has three
    // constant curves.
    EXPECT_EQ(Entry(0).neededCurveCount, 0);
}

TEST_F(ClipSetGenericBindingsTest, ConstantsThatDifferMakeTheBindingVaryingAndFirst)
{
    // The other path sorts before the root path unless the root varies.
    AnimationClip& first = MuscleClip({TransformBinding(kOtherPath, kBindTransformPosition), TransformBinding(kRootPath, kBindTransformPosition)}, 0,
                                      {5, 5, 5, 0, 1, 0});
    AnimationClip& second = MuscleClip({TransformBinding(kRootPath, kBindTransformPosition)}, 0, {0, 1, 0.1f});
    Build({&first, &second});
    ASSERT_EQ(built->transformBindingCount, 2u);
    EXPECT_EQ(built->transformBindings[0].path, kRootPath);
    EXPECT_EQ(built->transformBindings[1].path, kOtherPath);
    EXPECT_EQ(built->animatedTransformCount, 1u);
    EXPECT_EQ(Defaults(), (std::vector<float>{5, 5, 5}));
    EXPECT_EQ(Entry(0).positionIndices[0], 3);
    EXPECT_EQ(Entry(0).positionIndices[1], 0);
    EXPECT_EQ(Entry(1).positionIndices[0], 0);
    EXPECT_EQ(Entry(1).positionIndices[1], -1);
    // The varying binding ends at curve 6 of the first clip and 3 of the second.
    EXPECT_EQ(Entry(0).neededCurveCount, 6);
    EXPECT_EQ(Entry(1).neededCurveCount, 3);
}

TEST_F(ClipSetGenericBindingsTest, QuaternionAndEulerRotationsOfOnePathShareOneEntry)
{
    AnimationClip& quaternion = MuscleClip({TransformBinding(kRootPath, kBindTransformRotation, 3)}, 4);
    // The position takes curves 0 to 2, so the Euler rotation starts at curve 3. Its custom type
    // 14 comes out as rotation order 4 in the entry.
    AnimationClip& euler = MuscleClip({TransformBinding(kRootPath, kBindTransformPosition), TransformBinding(kRootPath, kBindTransformEuler, 14)}, 6);
    Build({&quaternion, &euler});
    ASSERT_EQ(built->transformBindingCount, 2u);
    EXPECT_EQ(built->transformBindings[0].attribute, uint32_t(kBindTransformPosition));
    // The Euler attribute is folded into the rotation attribute, so both clips fill the same slot,
    // each in just one of the two index arrays.
    EXPECT_EQ(built->transformBindings[1].attribute, uint32_t(kBindTransformRotation));
    EXPECT_EQ(Entry(0).quaternionIndices[0], 0);
    EXPECT_EQ(Entry(0).eulerIndices[0], -1);
    EXPECT_EQ(Entry(1).quaternionIndices[0], -1);
    EXPECT_EQ(Entry(1).eulerIndices[0], 3);
    EXPECT_EQ(Entry(1).rotationOrders[0], 4);
    const gaitrix::ValueArrayConstant& values = *built->clipSet->valueConstant;
    ASSERT_EQ(values.m_Count, 2u);
    EXPECT_EQ(values.m_ValueArray[1].m_Type, uint32_t(gaitrix::kQuaternionType));
    // m_Index counts within a value type, so the first quaternion is 0 even though it is the
    // second value in the array.
    EXPECT_EQ(values.m_ValueArray[1].m_Index, 0u);
}

TEST_F(ClipSetGenericBindingsTest, AnimatorParameterCurvesGetNoFloatSlot)
{
    const int32_t animator = NativeType::Animator.classID;
    AnimationClip& clip = MuscleClip({FloatBinding(0xAAAA, animator, 8), FloatBinding(0xBBBB, animator, 0)}, 2);
    Build({&clip});
    ASSERT_EQ(built->floatBindingCount, 1u);
    EXPECT_EQ(built->floatBindings[0].attribute, 0xBBBBu);
    // The skipped parameter binding still occupies curve 0 of the clip, so the remaining float
    // reads curve 1.
    EXPECT_EQ(Entry(0).floatIndices[0], 1);
    EXPECT_EQ(built->clipSet->valueConstant->m_Count, 1u);
}

TEST_F(ClipSetGenericBindingsTest, AnEmptyClipListGivesEmptyLists)
{
    built = BuildClipSetGenericBindings(nullptr, 0, allocator);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->floatBindingCount, 0u);
    EXPECT_EQ(built->objectBindingCount, 0u);
    EXPECT_EQ(built->transformBindingCount, 0u);
    EXPECT_EQ(built->animatedTransformCount, 0u);
    EXPECT_EQ(built->defaultValueCount, 0u);
    EXPECT_EQ(built->clipSet->entryCount, 0u);
    EXPECT_EQ(built->clipSet->valueConstant->m_Count, 0u);
    EXPECT_EQ(built->clipSet->gravityWeightIndex, -1);
    EXPECT_EQ(built->clipSet->parameter, 4);
    EXPECT_EQ(built->clipSet->hasRootMotion, 0);
}

TEST_F(ClipSetGenericBindingsTest, MissingClipsAndClipsWithoutMuscleClipTakeNoPart)
{
    AnimationClip& bare = NewClip();
    // This clip has a binding but no muscle clip, so 0x77 must not reach the union.
    bare.m_ClipBindingConstant.genericBindings.push_back(FloatBinding(0x77, 114));
    AnimationClip& clip = MuscleClip({FloatBinding(0x55, 114)}, 1);
    Build({nullptr, &bare, &clip});
    // Entries stay parallel to the input: the null clip and the bare clip keep their places, so
    // the third clip is still entry 2.
    ASSERT_EQ(built->clipSet->entryCount, 3u);
    EXPECT_EQ(Entry(0).clip, nullptr);
    EXPECT_EQ(Entry(1).clip, &bare);
    EXPECT_EQ(Entry(1).floatIndices, nullptr);
    EXPECT_EQ(Entry(2).clip, &clip);
    ASSERT_EQ(built->floatBindingCount, 1u);
    EXPECT_EQ(built->floatBindings[0].attribute, 0x55u);
    EXPECT_EQ(Entry(2).floatIndices[0], 0);
}

TEST_F(ClipSetGenericBindingsTest, TheValueConstantListsFloatsReferencesThenTransforms)
{
    GenericBinding reference = FloatBinding(0x99, 212);
    reference.isPPtrCurve = 1;
    const uint32_t gravity = gaitrix::GetValueNameID(gaitrix::kGravityWeightValueName);
    // In binding order the scale takes curves 0 to 2, the reference 3, 0x42 takes 4, gravity 5 and
    // the position 6 to 8, nine in all. The index checks at the end trace back to these numbers.
    AnimationClip& clip = MuscleClip({TransformBinding(kRootPath, kBindTransformScale), reference, FloatBinding(0x42, 114),
                                      FloatBinding(gravity, 95), TransformBinding(kRootPath, kBindTransformPosition)},
                                     9);
    clip.m_ClipBindingConstant.pptrCurveMapping.push_back(PPtr<Object>(321));
    Build({&clip});
    const gaitrix::ValueArrayConstant& values = *built->clipSet->valueConstant;
    ASSERT_EQ(values.m_Count, 5u);
    // Floats by class ID: the animator's (95) before 114.
    const gaitrix::ValueConstant expected[] = {
        {gravity, gaitrix::kFloatType, 0}, {0x42, gaitrix::kFloatType, 1}, {0x99, gaitrix::kIntType, 0},
        {kRootPath, gaitrix::kPositionType, 0}, {kRootPath, gaitrix::kScaleType, 0}};
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(values.m_ValueArray[i].m_ID, expected[i].m_ID);
        EXPECT_EQ(values.m_ValueArray[i].m_Type, expected[i].m_Type);
        EXPECT_EQ(values.m_ValueArray[i].m_Index, expected[i].m_Index);
    }
    EXPECT_EQ(built->clipSet->gravityWeightIndex, 0);
    EXPECT_EQ(Entry(0).scaleIndices[0], 0);
    EXPECT_EQ(Entry(0).intIndices[0], 3);
    EXPECT_EQ(Entry(0).floatIndices[0], 5);
    EXPECT_EQ(Entry(0).floatIndices[1], 4);
    EXPECT_EQ(Entry(0).positionIndices[0], 6);
    ASSERT_NE(Entry(0).discreteValues, nullptr);
    EXPECT_EQ(Entry(0).discreteValues[0], 321);
    EXPECT_EQ(Entry(0).discreteValueCount, 1u);
}

TEST_F(ClipSetGenericBindingsTest, IndexArrayEntriesOutsideTheClipsCurvesCountAsNone)
{
    struct Case
    {
        int32_t rootEntry;
        int32_t humanEntry;
        int32_t needed;
        uint8_t rootMotion;
    };
    // The sampled float alone needs one curve, and the constant position adds none. An index entry
    // inside the four curves raises the count to at least entry + 1, so 2 gives 3 and 3 gives 4,
    // while -5, 7 and 30000 lie outside and leave it alone. A root entry inside the range also
    // sets the root motion flag, as 0 does.
    const Case cases[] = {{-1, -1, 1, 0}, {0, -1, 1, 1}, {-1, 2, 3, 0}, {7, -1, 1, 0}, {-1, 30000, 1, 0}, {-5, 3, 4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rootEntry);
        SCOPED_TRACE(c.humanEntry);
        // Four curves: one sampled float, three constant position values.
        AnimationClip& clip = MuscleClip({FloatBinding(0x1, 114), TransformBinding(kRootPath, kBindTransformPosition)}, 1, {1, 2, 3});
        clip.m_MuscleClip->m_IndexArray[3] = c.rootEntry;
        clip.m_MuscleClip->m_IndexArray[gaitrix::kFirstHumanCurveIndex + 5] = c.humanEntry;
        ClipSetGenericBindings* set = BuildClipSetGenericBindings(std::vector<AnimationClip*>{&clip}.data(), 1, allocator);
        EXPECT_EQ(set->clipSet->entries[0].neededCurveCount, c.needed);
        EXPECT_EQ(set->clipSet->hasRootMotion, c.rootMotion);
        DestroyClipSetGenericBindings(set, allocator);
    }
}

TEST_F(ClipSetGenericBindingsTest, ConstantsPastTheClipsConstantCurvesCountAsVarying)
{
    // The position needs curves 0 to 2 but there are two constants, so its third component has no
    // value that could serve as a default.
    AnimationClip& clip = MuscleClip({TransformBinding(kRootPath, kBindTransformPosition)}, 0, {0, 1});
    Build({&clip});
    EXPECT_EQ(built->animatedTransformCount, 1u);
    EXPECT_EQ(built->defaultValueCount, 0u);
}

TEST_F(ClipSetGenericBindingsTest, ManyClipsShareOneUnionWhateverTheirOrder)
{
    constexpr uint32_t kCount = 300;
    // Property hashes; the rotation codes 2 and 4 would count as one.
    constexpr uint32_t kFirstHash = 1000;
    std::vector<AnimationClip*> clipList;
    for (int c = 0; c < 60; ++c)
    {
        AnimationClip& clip = MuscleClip({}, kCount);
        // Even clips list the hashes upwards and odd ones downwards, so curve i of one kind and
        // curve 299 - i of the other carry the same hash.
        for (uint32_t i = 0; i < kCount; ++i)
            clip.m_ClipBindingConstant.genericBindings.push_back(FloatBinding(kFirstHash + (c % 2 == 0 ? i : kCount - 1 - i), 114));
        clipList.push_back(&clip);
    }
    built = BuildClipSetGenericBindings(clipList.data(), clipList.size(), allocator);
    ASSERT_EQ(built->floatBindingCount, kCount);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        ASSERT_EQ(built->floatBindings[i].attribute, kFirstHash + i);
        ASSERT_EQ(Entry(0).floatIndices[i], int16_t(i));
        ASSERT_EQ(Entry(1).floatIndices[i], int16_t(kCount - 1 - i));
    }
}

TEST_F(ClipSetGenericBindingsTest, ReferencesThatNameNoClipGiveNullEntries)
{
    AnimationClip& clip = MuscleClip({FloatBinding(0x3, 114)}, 1);
    // The second ID belongs to no clip; its entry stays in place with a null clip, so later
    // positions would not shift.
    const InstanceID references[] = {clip.GetInstanceID(), 987654321};
    built = BuildClipSetGenericBindingsFromReferences(references, 2, allocator);
    EXPECT_EQ(Entry(0).clip, &clip);
    EXPECT_EQ(Entry(1).clip, nullptr);
    EXPECT_EQ(built->floatBindingCount, 1u);
}

TEST_F(ClipSetGenericBindingsTest, CurvesPastTheIndexRangeStayUnbound)
{
    // Curve indices must fit a signed 16-bit value, which ends at 32767, so the last two of these
    // 32770 curves fall outside.
    constexpr uint32_t kCount = 32770;
    AnimationClip& clip = MuscleClip({}, kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        clip.m_ClipBindingConstant.genericBindings.push_back(FloatBinding(1000 + i, 114));
    Build({&clip});
    ASSERT_EQ(built->floatBindingCount, kCount);
    EXPECT_EQ(Entry(0).floatIndices[32767], 32767);
    EXPECT_EQ(Entry(0).floatIndices[32768], -1);
    EXPECT_EQ(Entry(0).floatIndices[32769], -1);
    EXPECT_EQ(Entry(0).neededCurveCount, int32_t(kCount));
}

TEST_F(ClipSetGenericBindingsTest, BindingsWhoseCurvesRunPastTheClipNameNoCurve)
{
    // Four curves: the float and the position fit, the scale would need three more.
    AnimationClip& clip = MuscleClip({FloatBinding(0xF1, 114), TransformBinding(kRootPath, kBindTransformPosition),
                                      TransformBinding(kRootPath, kBindTransformScale)},
                                     4);
    Build({&clip});
    EXPECT_EQ(Entry(0).floatIndices[0], 0);
    EXPECT_EQ(Entry(0).positionIndices[0], 1);
    // The scale would take curves 4 to 6, past the last curve 3, so the binding keeps its slot but
    // gets no index.
    EXPECT_EQ(Entry(0).scaleIndices[0], -1);
}
