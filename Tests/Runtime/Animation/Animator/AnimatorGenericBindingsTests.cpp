/*
 * Binds hand-made clip sets to a small transform hierarchy or to a skeleton, then checks which
 * groups and curves were bound, which value slots they took and what writing them does. A test
 * fills the clip set, calls Bind or BindToSkeleton, inspects the bindings and often passes value
 * arrays to the write methods. Values are found by slot, and positions, rotations and scales are
 * numbered separately, so much of the checking is about slots staying aligned when a group is
 * unbound, constant or of an unknown attribute. Bindings refer to live transforms, skeletons and
 * poses, which makes the order of destruction matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Tests/Runtime/Animation/Animator/AnimatedTestComponents.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
// A clip set laid out by hand: transform groups (animated ones first), the
// constants of the others, and float curves.
struct HandClipSet
{
    std::vector<ClipSetTransformBinding> transforms;
    std::vector<float> constants;
    std::vector<GenericBinding> floats;
    // Number of leading entries in transforms that are animated. The rest are constant and take
    // their values from constants in group order: three floats for a position or scale, four for a
    // rotation.
    uint64_t animated = 0;
    ClipSetGenericBindings record{};

    // Refreshes the record on each call, because it points into the vectors. Growing or
    // reassigning a vector can leave an earlier record dangling, so call this again for each bind.
    const ClipSetGenericBindings& Get()
    {
        record.transformBindingCount = transforms.size();
        record.transformBindings = transforms.data();
        record.animatedTransformCount = animated;
        record.defaultValueCount = constants.size();
        record.defaultValues = constants.data();
        record.floatBindingCount = floats.size();
        record.floatBindings = floats.data();
        return record;
    }
    // Adds a float curve for a property of a component type, with path and attribute stored as
    // CRCs. The custom type stays at its default; a test that needs another one builds the binding
    // itself.
    void Float(const char* path, const TypeRecord& type, const char* attribute)
    {
        GenericBinding binding;
        binding.path = ZlibCrc(path);
        binding.attribute = ZlibCrc(attribute);
        binding.typeID = type.classID;
        floats.push_back(binding);
    }
};

Kestu::Component* AddProbe(Transform& transform)
{
    return AddComponent(transform.GetGameObject(), &AnimatedProbe::s_TypeRecord);
}

// Holds the hierarchy Root/Body/Arm, a clip set and the bindings under test. Member order matters:
// the hierarchy must exist before the references into it are initialised, and the bindings,
// declared last, are destroyed before the transforms they point to.
class AnimatorGenericBindingsTest : public ::testing::Test
{
protected:
    AnimatorGenericBindingsTest() : root(objects.Make("Root")), body(objects.Make("Body", &root)), arm(objects.Make("Arm", &body)) {}

    // Binds the current contents of clips. With optimise off, constant groups are kept even if
    // they equal the transform's present value.
    void Bind(bool optimise = true) { bindings.Bind(clips.Get(), root, optimise, *AnimationBindingCache::Get()); }

    AnimatorTestHierarchy objects;
    Transform& root;
    Transform& body;
    Transform& arm;
    HandClipSet clips;
    AnimatorGenericBindings bindings;
};
} // namespace

TEST_F(AnimatorGenericBindingsTest, TransformCurvesBindByTheirPathBelowTheRoot)
{
    objects.Make("Arm", &root);
    clips.transforms = {{ZlibCrc("Body/Arm"), kBindTransformPosition}, {ZlibCrc("Arm"), kBindTransformRotation}, {ZlibCrc("Nowhere"), kBindTransformScale},
                        {0, kBindTransformPosition}};
    // All four groups are animated, so no constants are needed.
    clips.animated = 4;
    Bind();
    const auto& transforms = bindings.GetTransforms();
    ASSERT_EQ(transforms.size(), 4u);
    EXPECT_EQ(transforms[0].transform, &arm);
    // "Arm" names the root's own child of that name, not the arm below Body.
    EXPECT_EQ(transforms[1].transform, &root.GetChild(1));
    // A path that matches nothing keeps its entry with a null transform, so the groups after it
    // keep their places.
    EXPECT_EQ(transforms[2].transform, nullptr);
    EXPECT_EQ(transforms[3].transform, &root);
    // Slots count per channel: Body/Arm's position took position slot 0, so the root's takes 1,
    // although it is the fourth group.
    EXPECT_EQ(transforms[3].valueIndex, 1u);
    EXPECT_EQ(bindings.GetRootPositionIndex(), 1);
    // No group rotates the root, which is reported as -1. The rotation of the child Arm does not
    // count.
    EXPECT_EQ(bindings.GetRootRotationIndex(), -1);
    // The scale group found no transform and adds nothing here; a bound scale group gives 11
    // instead of 3.
    EXPECT_EQ(bindings.GetTransformChangeBits(), 3u);
}

TEST_F(AnimatorGenericBindingsTest, OfTwoTransformsWithOnePathTheFirstInDepthFirstOrderBinds)
{
    // Both twins hash to the same path, so only their order among Body's children can decide
    // between them.
    Transform& first = objects.Make("Twin", &body);
    objects.Make("Twin", &body);
    clips.transforms = {{ZlibCrc("Body/Twin"), kBindTransformScale}};
    clips.animated = 1;
    Bind();
    EXPECT_EQ(bindings.GetTransforms()[0].transform, &first);
    EXPECT_EQ(bindings.GetTransformChangeBits(), 11u);
}

TEST_F(AnimatorGenericBindingsTest, ConstantCurvesEqualToTheTransformAreNotEvaluated)
{
    arm.SetLocalPosition(Vector3f(1, 2, 3));
    body.SetLocalScale(Vector3f(2, 2, 2));
    clips.transforms = {{ZlibCrc("Body"), kBindTransformRotation}, {ZlibCrc("Body/Arm"), kBindTransformPosition}, {ZlibCrc("Gone"), kBindTransformPosition},
                        {ZlibCrc("Body"), kBindTransformScale}};
    // Only Body's rotation is animated. The nine constants are three each for Arm's position, the
    // unbound position and Body's scale.
    clips.animated = 1;
    // Within the tolerance, an unbound group, and an equal scale.
    clips.constants = {1.000005f, 2, 3, 0, 0, 0, 2, 2, 2};
    struct Case
    {
        Vector3f armPosition;
        bool optimise;
        // Number of groups expected to remain after the bind: the animated ones plus the constants
        // up to the last one that differs.
        size_t evaluated;
    };
    const Case cases[] = {
        {Vector3f(1, 2, 3), true, 1},
        {Vector3f(1, 2.1f, 3), true, 2}, // the arm now differs
        {Vector3f(1, 2, 3), false, 4},
    };
    for (const Case& c : cases)
    {
        // The comparison is made against the transform's value at bind time, so the position is
        // set before each bind.
        arm.SetLocalPosition(c.armPosition);
        Bind(c.optimise);
        EXPECT_EQ(bindings.GetTransforms().size(), c.evaluated) << c.armPosition.y << " " << c.optimise;
    }
    // A differing later group keeps every group before it.
    body.SetLocalScale(Vector3f(2, 2, 3));
    arm.SetLocalPosition(Vector3f(1, 2, 3));
    Bind();
    EXPECT_EQ(bindings.GetTransforms().size(), 4u);
}

TEST_F(AnimatorGenericBindingsTest, WrittenTransformsSkipTheExcludedOneAndRestoreTheirDefaults)
{
    arm.SetLocalPosition(Vector3f(1, 1, 1));
    clips.transforms = {{0, kBindTransformPosition}, {ZlibCrc("Body/Arm"), kBindTransformPosition}, {ZlibCrc("Body"), kBindTransformEuler}};
    clips.animated = 3;
    Bind();
    // Defaults are taken from the transforms during Bind and indexed by slot: Arm's position is
    // slot 1, after the root's.
    EXPECT_EQ(bindings.GetDefaultPositions()[1], Vector3f(1, 1, 1));
    const Vector3f positions[] = {Vector3f(9, 9, 9), Vector3f(4, 5, 6)};
    // The Euler group takes its value from the rotation array as a quaternion, in slot 0 of that
    // channel.
    const Quaternionf rotations[] = {Quaternionf(0, 0.6f, 0, 0.8f)};
    // The root is excluded, so the value 9 in slot 0 is passed over and Arm still reads slot 1.
    // The last array may be null because no group uses it.
    bindings.WriteTransforms({positions, rotations, nullptr}, &root);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(arm.GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_NEAR(body.GetLocalRotation().y, 0.6f, 1e-6f);
    // With no transform excluded, the values captured at bind time come back, undoing the write.
    bindings.RestoreDefaultTransforms(nullptr);
    EXPECT_EQ(arm.GetLocalPosition(), Vector3f(1, 1, 1));
    EXPECT_EQ(body.GetLocalRotation(), Quaternionf(0, 0, 0, 1));
}

// A transform group of an attribute that names no channel (damaged data, or
// a later kind) has no value slot in the clip set: it binds nothing and
// takes no index, so the root's slots index the value arrays the clip set
// sizes; its constant is one value.
TEST_F(AnimatorGenericBindingsTest, GroupsOfOtherAttributesTakeNoSlotAndOneConstant)
{
    const uint32_t attributes[] = {0u, 5u, 0x00040002u, 0xFFFFFFFFu};
    for (uint32_t attribute : attributes)
    {
        clips.transforms = {{0, attribute}, {0, kBindTransformPosition}, {0, kBindTransformRotation}, {ZlibCrc("Body"), attribute},
                            {ZlibCrc("Body"), kBindTransformScale}};
        // The three root groups are animated; the two Body groups are constant.
        clips.animated = 3;
        // The unknown group's one constant, then Body's scale: equal to the
        // transform, so only a misread constant would make it evaluated.
        clips.constants = {7.0f, 1, 1, 1};
        Bind();
        const auto& groups = bindings.GetTransforms();
        // Had the unknown group used no constant, Body's scale would be read as 7, 1, 1, would
        // differ from the transform and would add a group.
        ASSERT_EQ(groups.size(), 3u) << attribute;
        EXPECT_EQ(groups[0].transform, nullptr) << attribute;
        EXPECT_EQ(groups[1].valueIndex, 0u) << attribute;
        EXPECT_EQ(groups[2].valueIndex, 0u) << attribute;
        EXPECT_EQ(bindings.GetRootPositionIndex(), 0) << attribute;
        EXPECT_EQ(bindings.GetRootRotationIndex(), 0) << attribute;
        EXPECT_EQ(bindings.GetRootScaleIndex(), -1) << attribute;
        EXPECT_EQ(bindings.GetDefaultPositions().size(), 1u) << attribute;
        EXPECT_EQ(bindings.GetDefaultRotations().size(), 1u) << attribute;
        EXPECT_EQ(bindings.GetDefaultScales().size(), 0u) << attribute;
        // Written values reach the channels only.
        const Vector3f positions[] = {Vector3f(1, 2, 3)};
        const Quaternionf rotations[] = {Quaternionf(0, 0.6f, 0, 0.8f)};
        bindings.WriteTransforms({positions, rotations, nullptr}, nullptr);
        EXPECT_EQ(root.GetLocalPosition(), Vector3f(1, 2, 3)) << attribute;
        EXPECT_EQ(body.GetLocalPosition(), Vector3f(0, 0, 0)) << attribute;
        // Back to the starting pose, so that the next attribute's position check cannot pass on a
        // value left by this one.
        root.SetLocalPosition(Vector3f(0, 0, 0));
        root.SetLocalRotation(Quaternionf(0, 0, 0, 1));
    }
}

TEST_F(AnimatorGenericBindingsTest, BoolPropertiesWriteTheThresholdAndAwakeTheirObjectOncePerRun)
{
    AnimatedProbe& probe = *static_cast<AnimatedProbe*>(AddProbe(arm));
    clips.Float("Body/Arm", AnimatedProbe::s_TypeRecord, "visible");
    clips.Float("Body/Arm", AnimatedProbe::s_TypeRecord, "speed");
    clips.Float("Body/Arm", AnimatedProbe::s_TypeRecord, "missing");
    Bind();
    ASSERT_EQ(bindings.GetFloats().size(), 3u);
    // A property the type does not have stays in the list as unbound, so the curves keep matching
    // the value array by index.
    EXPECT_EQ(bindings.GetFloats()[2].kind, kBoundValueUnbound);
    struct Step
    {
        float visible;
        bool stored;
        int32_t awakenings;
    };
    // The first write changes the speed, the second the flag, the third nothing.
    const Step steps[] = {{0.0005f, false, 1}, {-0.002f, true, 2}, {-0.002f, true, 2}};
    // Adding the component may already have awakened it, so awakenings are counted from here.
    const int32_t before = probe.awakeCount;
    for (const Step& step : steps)
    {
        // The third value belongs to the unbound curve and must be ignored.
        const float values[] = {step.visible, 1.5f, 7.0f};
        bindings.WriteProperties(values, nullptr);
        EXPECT_EQ(probe.visible, step.stored) << step.visible;
        EXPECT_EQ(probe.awakeCount - before, step.awakenings) << step.visible;
    }
    EXPECT_EQ(probe.lastAwakeMode, 16);
    EXPECT_EQ(probe.speed, 1.5f);
}

TEST_F(AnimatorGenericBindingsTest, DestroyedBoundObjectsLeaveTheBindingsThatUsedThem)
{
    AddProbe(body);
    clips.Float("Body", AnimatedProbe::s_TypeRecord, "speed");
    clips.Float("Body", NativeType::GameObject, "m_IsActive");
    clips.transforms = {{ZlibCrc("Body/Arm"), kBindTransformPosition}};
    clips.animated = 1;
    Bind();
    ASSERT_EQ(bindings.GetFloats()[0].kind, kBoundValueFloat);
    // The entry must turn unbound through the destruction itself, as there is no new bind before
    // the next check.
    DestroyObjectChecked(body.GetGameObject().QueryComponent<AnimatedProbe>());
    EXPECT_EQ(bindings.GetFloats()[0].kind, kBoundValueUnbound);
    EXPECT_EQ(bindings.GetFloats()[1].kind, kBoundValueGameObjectActive);
    // The writes go on without the probe.
    const float values[] = {3.0f, 1.0f};
    EXPECT_FALSE(bindings.WriteProperties(values, nullptr));

    // A destroyed transform leaves a null in its group. The following write has to skip it, and
    // releasing afterwards must also cope with the missing target.
    DestroyGameObjectHierarchy(arm.GetGameObject());
    EXPECT_EQ(bindings.GetTransforms()[0].transform, nullptr);
    const Vector3f positions[] = {Vector3f(1, 2, 3)};
    bindings.WriteTransforms({positions, nullptr, nullptr}, nullptr);
    bindings.Release();
}

namespace
{
gaitrix::float4 F4(float x, float y, float z, float w = 0.0f) { return gaitrix::float4{x, y, z, w}; }

// A skeleton of the root, Hips, Hips/Leg and Arm with a pose the case sets.
class AnimatorSkeletonBindingsTest : public AnimatorGenericBindingsTest
{
protected:
    AnimatorSkeletonBindingsTest()
    {
        skeleton = gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1, 0}, {0, ZlibCrc("Hips"), ZlibCrc("Hips/Leg"), ZlibCrc("Arm")});
        pose = gaitrix::CreateSkeletonPose(skeleton, allocator);
        // Node i is placed at x = i with no rotation and unit scale, so Hips, node 1, has the
        // position (1, 0, 0) that later tests compare with.
        for (uint32_t i = 0; i < pose->m_Count; ++i)
            pose->m_X[i] = {F4(float(i), 0, 0), F4(0, 0, 0, 1), F4(1, 1, 1)};
    }
    ~AnimatorSkeletonBindingsTest() override
    {
        // The bindings belong to the base fixture and would outlive this body, so they are
        // released before the pose and skeleton they were bound to are freed.
        bindings.Release();
        gaitrix::DestroySkeletonPose(pose, allocator);
        gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }
    // Here constants are compared with the pose and defaults are read from it, not from the
    // transforms. The pose must be filled in before the call.
    void BindToSkeleton(bool optimise = true) { bindings.BindToSkeleton(clips.Get(), root, *skeleton, *pose, optimise, *AnimationBindingCache::Get()); }

    gaitrix::memory::GaitrixAllocator allocator{kMemAnimation};
    gaitrix::Skeleton* skeleton = nullptr;
    gaitrix::SkeletonPose* pose = nullptr;
};
} // namespace

TEST_F(AnimatorSkeletonBindingsTest, GroupsBindToNodesAndScaleMarksPassToDescendants)
{
    // Below the root: Body (no node), and two that name nodes.
    Transform& hips = objects.Make("Hips", &root);
    Transform& shoulder = objects.Make("Arm", &root);
    clips.transforms = {{ZlibCrc("Hips"), kBindTransformPosition}, {ZlibCrc("Hips"), kBindTransformScale}, {ZlibCrc("Nowhere"), kBindTransformPosition},
                        {ZlibCrc("Arm"), kBindTransformRotation}};
    clips.animated = 3;
    clips.constants = {0, 0, 0, 1}; // Arm's rotation, equal to the pose's
    BindToSkeleton();
    const auto& groups = bindings.GetTransforms();
    // Arm's constant rotation equals the pose's and is dropped, which leaves the three animated
    // groups.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].skeletonNode, 1);
    EXPECT_EQ(groups[1].skeletonNode, 1);
    // An animated group whose path names no node is kept, with node -1.
    EXPECT_EQ(groups[2].skeletonNode, -1);
    EXPECT_EQ(groups[0].transform, nullptr);
    // This is the pose's position for Hips; the Hips transform itself was not moved.
    EXPECT_EQ(bindings.GetDefaultPositions()[0], Vector3f(1, 0, 0));
    EXPECT_EQ(bindings.GetTransformChangeBits(), 11u);

    const auto& exposed = bindings.GetExposedTransforms();
    // The exposed transforms are those whose path below the root names a node. Body and Body/Arm
    // name none and are left out.
    ASSERT_EQ(exposed.size(), 2u);
    EXPECT_EQ(exposed[0].transform, &hips);
    EXPECT_EQ(exposed[0].skeletonNode, 1);
    // Hips is marked because a scale group animates its node. Arm has only a rotation group and
    // stays unmarked.
    EXPECT_TRUE(exposed[0].carriesScale);
    EXPECT_EQ(exposed[1].transform, &shoulder);
    EXPECT_FALSE(exposed[1].carriesScale);

    // The pose now differs from the constant: the group is evaluated.
    pose->m_X[3].q = F4(0, 0.6f, 0, 0.8f);
    BindToSkeleton();
    EXPECT_EQ(bindings.GetTransforms().size(), 4u);
}

TEST_F(AnimatorSkeletonBindingsTest, GroupsOfOtherAttributesTakeNoSlotOrNode)
{
    objects.Make("Hips", &root);
    const uint32_t attributes[] = {0u, 5u, 0x00040002u};
    for (uint32_t attribute : attributes)
    {
        clips.transforms = {{0, attribute}, {0, kBindTransformRotation}, {ZlibCrc("Hips"), attribute}, {ZlibCrc("Hips"), kBindTransformPosition}};
        // The first two groups are animated. The constants then serve the unknown group (7) and
        // Hips's position (1, 0, 0), which equals the pose and is dropped.
        clips.animated = 2;
        // One value for the unknown group, then Hips's position as the pose has it.
        clips.constants = {7.0f, 1, 0, 0};
        BindToSkeleton();
        const auto& groups = bindings.GetTransforms();
        ASSERT_EQ(groups.size(), 2u) << attribute;
        EXPECT_EQ(groups[0].skeletonNode, -1) << attribute;
        EXPECT_EQ(groups[1].valueIndex, 0u) << attribute;
        EXPECT_EQ(bindings.GetRootRotationIndex(), 0) << attribute;
        EXPECT_EQ(bindings.GetRootPositionIndex(), -1) << attribute;
        EXPECT_EQ(bindings.GetDefaultRotations().size(), 1u) << attribute;
        EXPECT_EQ(bindings.GetDefaultPositions().size(), 0u) << attribute;
    }
}

TEST_F(AnimatorSkeletonBindingsTest, ExposedTransformsArePlacedRelativeToTheRootNode)
{
    Transform& hips = objects.Make("Hips", &root);
    Transform& shoulder = objects.Make("Arm", &root);
    // A scale unlike the one the pose would give (6 / 2 = 3), so an unwanted write would show.
    shoulder.SetLocalScale(Vector3f(5, 5, 5));
    clips.transforms = {{ZlibCrc("Hips"), kBindTransformScale}};
    clips.animated = 1;
    BindToSkeleton();

    // A separate pose, which the test must free itself, as the fixture frees only its own.
    gaitrix::SkeletonPose* global = gaitrix::CreateSkeletonPose(skeleton, allocator);
    global->m_X[0] = {F4(1, 0, 0), F4(0, 0, 0, 1), F4(2, 2, 2)};
    global->m_X[1] = {F4(3, 0, 0), F4(0, 0, 0, 1), F4(4, 4, 4)};
    global->m_X[2] = global->m_X[1];
    global->m_X[3] = {F4(1, 2, 0), F4(0, 0, 0.6f, 0.8f), F4(6, 6, 6)};
    // Each placement is taken out of node 0's frame, here at x = 1 with scale 2. Hips gets (3 - 1)
    // / 2 = 1 for x and 4 / 2 = 2 for scale; Arm gets (1 - 1, 2 - 0, 0) / 2 = (0, 1, 0).
    bindings.WriteExposedTransforms(*global, 0);
    EXPECT_EQ(hips.GetLocalPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(hips.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(shoulder.GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_NEAR(shoulder.GetLocalRotation().z, 0.6f, 1e-6f);
    // Arm's node carries no scale: its own stays.
    EXPECT_EQ(shoulder.GetLocalScale(), Vector3f(5, 5, 5));
    gaitrix::DestroySkeletonPose(global, allocator);
}

TEST_F(AnimatorGenericBindingsTest, AnimatorParameterCurvesStayTheCoresAndAreNotWritten)
{
    // The animator has to be on the root before the bind, since the curve's path 0 stands for the
    // root and the binding must find it there.
    Animator& animator = *static_cast<Animator*>(AddComponent(root.GetGameObject(), &NativeType::Animator));
    GenericBinding parameter;
    parameter.path = 0;
    parameter.attribute = ZlibCrc("Speed");
    parameter.typeID = NativeType::Animator.classID;
    clips.floats.push_back(parameter);
    // The same curve under the custom kind has no binding in the cache's slot.
    parameter.customType = kBoundValueAnimatorBlob;
    clips.floats.push_back(parameter);
    Bind();
    ASSERT_EQ(bindings.GetFloats().size(), 2u);
    EXPECT_EQ(bindings.GetFloats()[0].kind, kBoundValueAnimatorBlob);
    // The bound curve keeps the animator as its target, yet writing the properties below reports
    // false for it.
    EXPECT_EQ(bindings.GetFloats()[0].targetObject, &animator);
    EXPECT_EQ(bindings.GetFloats()[1].kind, kBoundValueUnbound);
    const float values[] = {3.0f, 4.0f};
    EXPECT_FALSE(bindings.WriteProperties(values, nullptr));
}
