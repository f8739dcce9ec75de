#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorSkinningPose.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Human/MuscleSpace.h"
#include "Runtime/Animation/Gaitrix/Human/Retargeting.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"
#include "Runtime/Animation/Sampling/CoreClipSteps.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/ClipOutputIntoAnimator.h"
#include "Tests/Runtime/Animation/ManagedStateInfo.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// A humanoid end to end: a character whose transforms follow the reference
// humanoid's skeleton, an avatar asset over its constant and a controller
// playing a clip of muscle curves; the update retargets the clip's human pose
// onto the skeleton's transforms and runs the IK passes of its layers.
namespace animator_humanoid_tests
{
using namespace gaitrix;

struct HeardIK
{
    std::string method;
    int32_t layer;
    bool onMainThread;
    bool destructionRefused;
    bool operator==(const HeardIK&) const = default;
};

std::vector<HeardIK>& HeardIKs()
{
    static std::vector<HeardIK> heard;
    return heard;
}

void Record(const char* method, int32_t layer)
{
    HeardIKs().push_back({method, layer, CurrentThreadIsMainThread(), (GetExecutionRestrictions() & kRestrictImmediateDestruction) != 0});
}

// What the script destroys at once in its OnAnimatorIK, as a DestroyImmediate would.
Object* s_DestroyInIK = nullptr;
void AnimatorIK(VurdelObject*, int32_t layer)
{
    Record("OnAnimatorIK", layer);
    if (Object* doomed = std::exchange(s_DestroyInIK, nullptr))
        DestroyObjectChecked(doomed);
}
void StateIK(VurdelObject*, VurdelObject*, ManagedStateInfo, int32_t layer) { Record("OnStateIK", layer); }

struct Scripts
{
    ScriptingClassPtr animatorIK; // a component's OnAnimatorIK
    ScriptingClassPtr stateIK;    // a state behaviour's OnStateIK
};

Scripts BuildScripts()
{
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - HumanoidScripts.dll", "KestuEngine");
    DeclareManagedStateInfo(builder);
    builder.Class("public class Game.IKListener : VurdelBehaviour").Method<&AnimatorIK>("private void OnAnimatorIK(int layer)");
    builder.Class("public class Game.StateIKListener : VurdelBehaviour")
        .Method<&StateIK>("public void OnStateIK(Component animator, StateInfo info, int layer)");
    VurdelImage* image = BuildTestImageOrAbort(builder, "the humanoid test image");
    AddTestScriptImage(image);
    return {vurdel_class_from_name(image, "Game", "IKListener"), vurdel_class_from_name(image, "Game", "StateIKListener")};
}

const Scripts& ScriptClasses()
{
    static const Scripts scripts = BuildScripts();
    return scripts;
}

ScriptCacheMethod KeepAnyMethod(ScriptCacheMethod method, ScriptingClassPtr, InstanceID) { return method; }

int NameSlots()
{
    RegisterScriptCacheSlot(26, &KeepAnyMethod, "OnStateIK");
    ScriptClasses();
    return 0;
}

// The muscles the clip sets, by body bone and lane (z, y, x of its slots),
// constant over the clip; the spine and the head turn, nothing else.
constexpr float kSpineMuscles[3] = {0.4f, -0.25f, 0.3f};
constexpr float kHeadMuscles[3] = {-0.5f, 0.2f, 0.0f};
constexpr float kClipLength = 1.0f;

// Where the clip's left foot goal stands, in the body's space: within the leg's reach.
constexpr float kLeftFootGoal[3] = {-0.1f, -0.7f, 0.1f};

// Curves 0 to 2 move "Prop" along x; 3 to 5 name the spine's position, a
// human bone's, which the human pose drives instead; 6 to 12 the body's
// translation (along z at the speed given) and rotation; 13 to 19 the left
// foot goal's; then one curve per muscle set above.
constexpr uint32_t kFirstLeftFootGoalCurve = 13;
constexpr uint32_t kFirstMuscleCurve = 20;
void MakeMuscleClip(AnimationClip& clip, float bodySpeed = 0.0f, float muscleScale = 1.0f)
{
    std::vector<std::pair<int32_t, float>> muscles;
    const auto add = [&](int32_t bone, const float (&values)[3]) {
        const BoneMuscleSlot& slots = GetBoneMuscleSlots(bone);
        const int8_t lanes[3] = {slots.z, slots.y, slots.x};
        for (int lane = 0; lane < 3; ++lane)
        {
            if (lanes[lane] >= 0 && values[lane] != 0.0f)
                muscles.push_back({lanes[lane], values[lane]});
        }
    };
    add(kSpine, kSpineMuscles);
    add(kHead, kHeadMuscles);
    constexpr int32_t kFrames = 11;
    const uint32_t curves = kFirstMuscleCurve + uint32_t(muscles.size());
    float* samples = MakeDenseTestClip(clip, curves, kFrames, 10.0f, kClipLength);
    for (int32_t f = 0; f < kFrames; ++f)
    {
        float* frame = samples + size_t(f) * curves;
        frame[0] = 0.1f * float(f);
        frame[1] = frame[2] = 0.0f;
        frame[3] = frame[4] = frame[5] = 5.0f;
        const float body[7] = {0.0f, 0.0f, bodySpeed * 0.1f * float(f), 0.0f, 0.0f, 0.0f, 1.0f};
        std::copy(body, body + 7, frame + 6);
        const float goal[7] = {kLeftFootGoal[0], kLeftFootGoal[1], kLeftFootGoal[2], 0.0f, 0.0f, 0.0f, 1.0f};
        std::copy(goal, goal + 7, frame + kFirstLeftFootGoalCurve);
        for (size_t m = 0; m < muscles.size(); ++m)
            frame[kFirstMuscleCurve + m] = muscleScale * muscles[m].second;
    }
    // Index-array entries 7 to 13 read the body, 14 to 20 the left foot
    // goal, 42 + m muscle m.
    for (int32_t k = 0; k < 7; ++k)
    {
        clip.m_MuscleClip->m_IndexArray[7 + k] = 6 + k;
        clip.m_MuscleClip->m_IndexArray[14 + k] = int32_t(kFirstLeftFootGoalCurve) + k;
    }
    for (size_t m = 0; m < muscles.size(); ++m)
        clip.m_MuscleClip->m_IndexArray[42 + muscles[m].first] = int32_t(kFirstMuscleCurve + m);
    BindTestClipPosition(clip, ZlibCrc("Prop"));
    BindTestClipPosition(clip, ZlibCrc("Hips/Spine"));
    // As a stored clip names them: each human curve an animator curve of
    // the human curve's name; the pose reads them through the index array.
    std::vector<std::string> names;
    for (const char* part : {"RootT", "RootQ", "LeftFootT", "LeftFootQ"})
    {
        const bool rotation = part[std::strlen(part) - 1] == 'Q';
        for (const char* axis : {".x", ".y", ".z", ".w"})
        {
            if (rotation || std::strcmp(axis, ".w") != 0)
                names.push_back(std::string(part) + axis);
        }
    }
    for (const auto& muscle : muscles)
        names.push_back(GetMuscleName(muscle.first));
    for (const std::string& name : names)
    {
        GenericBinding binding;
        binding.attribute = ZlibCrc(name.c_str());
        binding.typeID = NativeType::Animator.classID;
        clip.m_ClipBindingConstant.genericBindings.push_back(binding);
    }
}

class AnimatorHumanoid : public ScriptedWorldTest, public ::testing::WithParamInterface<bool>
{
protected:
    AnimatorHumanoid()
        : ScriptedWorldTest((NameSlots(), kImagesLoaded)), allocator(kMemAnimation), humanoid(gaitrix::testing::CreateReferenceHumanoid(allocator))
    {
        HeardIKs().clear();
        s_DestroyInIK = nullptr;
        if (GetParam())
            CreateJobSystem();
        CreateDirectorManager();
        SetClipEvaluationSteps(&GetCoreClipEvaluationSteps());
        clip = NewTestObject<AnimationClip>(kMemAnimation);
        MakeMuscleClip(*clip);
        avatar = NewTestObject<Avatar>(kMemAnimation);
        avatar->SetName("Reference");
        avatar->SetAvatarConstant(*humanoid.avatar);
        MakeCharacter();
    }
    ~AnimatorHumanoid() override
    {
        SetClipEvaluationSteps(nullptr);
        RegisterScriptCacheSlot(26, nullptr, nullptr);
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
    }
    void TearDown() override
    {
        ScriptedWorldTest::TearDown();
        for (Object* object : made)
            Object::DestroyObjectImmediately(object);
        Object::DestroyObjectImmediately(avatar);
        Object::DestroyObjectImmediately(clip);
        DestroyDirectorManager();
        if (GetParam())
            DestroyJobSystem();
    }

    // The character's transforms, one per skeleton node at its rest pose,
    // named by their bones; and a prop beside them.
    void MakeCharacter()
    {
        const Skeleton& skeleton = *humanoid.skeleton;
        nodes.assign(skeleton.m_NodeCount, nullptr);
        root = &MakeGameObject("Character");
        nodes[0] = root;
        for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
        {
            const int32_t node = humanoid.human->humanBoneNode[bone];
            if (node <= 0)
                continue;
            GameObject& made = MakeGameObject(GetHumanBoneName(bone), nodes[size_t(skeleton.m_Nodes[node].parentIndex)]);
            const float4 t = humanoid.restPose->m_X[node].t;
            made.QueryComponent<Transform>()->SetLocalPosition(Vector3f(t.x, t.y, t.z));
            nodes[size_t(node)] = &made;
        }
        prop = MakeGameObject("Prop", root).QueryComponent<Transform>();
    }

    Transform& Bone(int32_t bone) { return *nodes[size_t(humanoid.human->humanBoneNode[bone])]->QueryComponent<Transform>(); }

    // One state playing the muscle clip on each layer; the layers after the
    // first as given.
    void MakeAnimator(const std::vector<controllerbuilder::Layer>& moreLayers = {}, bool stateIK = false, AnimationClip* played = nullptr)
    {
        using namespace controllerbuilder;
        Controller description = OneStateController("Humanoid", "Pose", (played != nullptr ? played : clip)->GetInstanceID(), true);
        for (const Layer& layer : moreLayers)
            description.layers.push_back(layer);
        if (stateIK)
        {
            VurdelBehaviour* source = NewTestObject<VurdelBehaviour>(kMemAnimation);
            source->SetName("StateIK");
            source->SetScriptClass(ScriptClasses().stateIK);
            made.push_back(source);
            for (uint32_t layer = 0; layer < description.layers.size(); ++layer)
                description.behaviours.push_back({layer, "Pose", source->GetInstanceID()});
        }
        AnimatorController* controller = NewTestObject<AnimatorController>(kMemAnimation);
        made.push_back(controller);
        Build(description, *controller);
        animator = static_cast<Animator*>(AddComponent(*root, &NativeType::Animator));
        animator->SetHasTransformHierarchy(keepHierarchy);
        animator->SetAvatar(avatar->GetInstanceID());
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
    }

    void Frame(float deltaTime)
    {
        DirectorManager& director = *GetDirectorManager();
        director.SampleFrameTime(1.0f, deltaTime, deltaTime);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }

    // The local rotation retargeting gives the bone from the clip's muscles.
    Quaternionf ExpectedRotation(int32_t bone, const float (&values)[3], float scale = 1.0f)
    {
        HumanPose pose;
        HumanPose::Init(pose);
        const BoneMuscleSlot& slots = GetBoneMuscleSlots(bone);
        const int8_t lanes[3] = {slots.z, slots.y, slots.x};
        for (int lane = 0; lane < 3; ++lane)
        {
            if (lanes[lane] >= 0)
                pose.m_DoFArray[lanes[lane]] = scale * values[lane];
        }
        SkeletonPose* local = CreateSkeletonPose(humanoid.skeleton, allocator);
        SkeletonPoseCopy(humanoid.restPose, local);
        ApplyBoneMuscles(*humanoid.human, pose, *local, bone);
        const float4 q = local->m_X[humanoid.human->humanBoneNode[bone]].q;
        DestroySkeletonPose(local, allocator);
        return Quaternionf(q.x, q.y, q.z, q.w);
    }

    memory::GaitrixAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid;
    AnimationClip* clip = nullptr;
    Avatar* avatar = nullptr;
    GameObject* root = nullptr;
    std::vector<GameObject*> nodes;
    Transform* prop = nullptr;
    Animator* animator = nullptr;
    std::vector<Object*> made;
    bool keepHierarchy = true;
};

void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, const char* what)
{
    // q and -q are one rotation.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what;
}

TEST_P(AnimatorHumanoid, TheClipsMusclesTurnTheBonesTheirTransformsAndLeaveTheRestAtRest)
{
    MakeAnimator();
    ASSERT_TRUE(animator->GetEvaluationContext().humanoid);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1f);
    const Quaternionf spine = ExpectedRotation(kSpine, kSpineMuscles);
    const Quaternionf head = ExpectedRotation(kHead, kHeadMuscles);
    ASSERT_GT(1.0f - std::fabs(spine.w), 1e-3f) << "the spine's muscles turn it";
    ExpectSameRotation(Bone(kSpine).GetLocalRotation(), spine, "spine");
    ExpectSameRotation(Bone(kHead).GetLocalRotation(), head, "head");
    ExpectSameRotation(Bone(kChest).GetLocalRotation(), Quaternionf::identity, "a bone without muscles");
    // The human pose drives the spine: the clip's generic curve on its path binds nothing.
    EXPECT_EQ(Bone(kSpine).GetLocalPosition(), Vector3f(0, 0.1f, 0));
    EXPECT_NEAR(prop->GetLocalPosition().x, 0.3f, 1e-4f) << "the generic curves play beside the pose";
    EXPECT_EQ(root->QueryComponent<Transform>()->GetLocalPosition(), Vector3f(0, 0, 0)) << "the root is the move pass's";
}

// The rotation part of a node's skin matrix relative to its parent's (unit scales).
Quaternionf LocalRotationOf(const AnimatorSkinningPose& pose, int32_t node, int32_t parent)
{
    const Matrix4& m = pose.matrices[node];
    const Matrix4& p = pose.matrices[parent];
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const float4& a = p.column[i];
            const float4& b = m.column[j];
            r[i][j] = a.x * b.x + a.y * b.y + a.z * b.z; // (P^T M)[i][j]
        }
    // Rows i, columns j of a rotation matrix to its quaternion (w largest for small turns).
    const float w = 0.5f * std::sqrt(std::max(0.0f, 1.0f + r[0][0] + r[1][1] + r[2][2]));
    return Quaternionf((r[2][1] - r[1][2]) / (4 * w), (r[0][2] - r[2][0]) / (4 * w), (r[1][0] - r[0][1]) / (4 * w), w);
}

// Without a transform hierarchy the human stages pose the skeleton itself:
// the muscles turn the skeleton pose's bones, which the skin matrices read.
TEST_P(AnimatorHumanoid, WithoutAHierarchyTheClipsMusclesMoveTheSkeletonPose)
{
    keepHierarchy = false;
    MakeAnimator();
    ASSERT_FALSE(animator->GetHasTransformHierarchy());
    ASSERT_TRUE(animator->GetEvaluationContext().humanoid);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1f);
    AnimatorSkinningPose pose;
    ASSERT_TRUE(animator->GetSkeletonPoseForSkinning(0, pose));
    const auto nodeOf = [&](int32_t bone) { return humanoid.human->humanBoneNode[bone]; };
    const auto parentOf = [&](int32_t bone) { return humanoid.skeleton->m_Nodes[nodeOf(bone)].parentIndex; };
    struct Case
    {
        const char* name;
        int32_t bone;
        Quaternionf expected;
    } cases[] = {{"spine", kSpine, ExpectedRotation(kSpine, kSpineMuscles)},
                 {"head", kHead, ExpectedRotation(kHead, kHeadMuscles)},
                 {"a bone without muscles", kChest, Quaternionf::identity}};
    ASSERT_GT(1.0f - std::fabs(cases[0].expected.w), 1e-3f) << "the spine's muscles turn it";
    for (const Case& c : cases)
        ExpectSameRotation(LocalRotationOf(pose, nodeOf(c.bone), parentOf(c.bone)), c.expected, c.name);
    Animator::ReleaseSkeletonPoseForSkinning(pose);
}

TEST_P(AnimatorHumanoid, EachLayerWithAnIKPassHearsItsOwnPassOnTheMainThread)
{
    controllerbuilder::Layer second{"Second"};
    controllerbuilder::Layer withoutIK{"WithoutIK"};
    withoutIK.ikPass = false;
    MakeAnimator({second, withoutIK}, true);
    AddComponent(*root, &NativeType::VurdelBehaviour, ScriptClasses().animatorIK);
    Frame(0.1f);
    HeardIKs().clear();
    Frame(0.1f);
    const std::vector<HeardIK> expected = {
        {"OnAnimatorIK", 0, true, false}, {"OnStateIK", 0, true, true}, {"OnAnimatorIK", 1, true, false}, {"OnStateIK", 1, true, true}};
    EXPECT_EQ(HeardIKs(), expected);
    ExpectSameRotation(Bone(kSpine).GetLocalRotation(), ExpectedRotation(kSpine, kSpineMuscles), "the passes keep the pose");
}

TEST_P(AnimatorHumanoid, AScriptDestroyingTheAnimatorInItsIKPassEndsTheRemainingPasses)
{
    controllerbuilder::Layer second{"Second"};
    MakeAnimator({second}, true);
    AddComponent(*root, &NativeType::VurdelBehaviour, ScriptClasses().animatorIK);
    Frame(0.1f);
    const Quaternionf spine = Bone(kSpine).GetLocalRotation();
    HeardIKs().clear();
    s_DestroyInIK = animator;
    Frame(0.1f);
    EXPECT_EQ(root->QueryComponentByType(&NativeType::Animator), nullptr);
    const std::vector<HeardIK> expected = {{"OnAnimatorIK", 0, true, false}};
    EXPECT_EQ(HeardIKs(), expected) << "no behaviour message and no later layer's pass";
    for (int frame = 0; frame < 2; ++frame)
        Frame(0.1f);
    EXPECT_EQ(HeardIKs().size(), 1u);
    ExpectSameRotation(Bone(kSpine).GetLocalRotation(), spine, "the pose stays as last written");
}

TEST_P(AnimatorHumanoid, ASecondLayerPlayingTheSameClipLeavesThePoseAsOneLayerGivesIt)
{
    controllerbuilder::Layer second{"Second"};
    MakeAnimator({second});
    Frame(0.1f);
    Frame(0.1f);
    // The retargeting takes the body from the first pose and the muscles
    // from the working pose: both blend the two layers.
    ExpectSameRotation(Bone(kSpine).GetLocalRotation(), ExpectedRotation(kSpine, kSpineMuscles), "spine");
    ExpectSameRotation(Bone(kHead).GetLocalRotation(), ExpectedRotation(kHead, kHeadMuscles), "head");
}

TEST_P(AnimatorHumanoid, TheBodysMotionMovesTheRootByTheBodyScale)
{
    // The avatar asset copies the constant: the scale goes in first.
    humanoid.human->bodyScale = 2.0f;
    avatar->SetAvatarConstant(*humanoid.avatar);
    AnimationClip* walk = NewTestObject<AnimationClip>(kMemAnimation);
    made.push_back(walk);
    constexpr float kBodySpeed = 0.5f;
    MakeMuscleClip(*walk, kBodySpeed);
    MakeAnimator({}, false, walk);
    animator->SetApplyRootMotion(true);
    animator->Rebind();
    Transform& rootTransform = *root->QueryComponent<Transform>();
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.1f);
        // The first step as the clip gives it; the later ones pivot on feet
        // that move with the body, which corrects nothing.
        EXPECT_NEAR(rootTransform.GetLocalPosition().z, 2.0f * kBodySpeed * 0.1f * float(frame), 1e-4f) << frame;
        EXPECT_NEAR(rootTransform.GetLocalPosition().x, 0.0f, 1e-5f) << frame;
        EXPECT_NEAR(animator->GetRootMotionResults().velocity.z, 2.0f * kBodySpeed, 1e-3f) << frame;
    }
    ExpectSameRotation(Bone(kSpine).GetLocalRotation(), ExpectedRotation(kSpine, kSpineMuscles), "the pose plays on");
}

TEST_P(AnimatorHumanoid, FootIKBringsTheAnkleToTheClipsFootGoalAndLeavesTheOtherLegAlone)
{
    MakeAnimator();
    Frame(0.1f);
    // The goal stands at the ankle a foot's length (the foot bone's rest
    // length) back along its x; the first evaluation's avatar is the root.
    const float footLength = 0.42f;
    const Vector3f goal(kLeftFootGoal[0] - footLength, kLeftFootGoal[1], kLeftFootGoal[2]);
    const Vector3f left = Bone(kLeftFoot).GetPosition();
    const Vector3f right = Bone(kRightFoot).GetPosition();
    // Not exactly on it: turning the foot to its goal's rotation hands twist
    // to the lower leg, and the rig's muscle frames do not run along its
    // bones, so that twist swings the ankle by a few centimetres.
    EXPECT_LT(Magnitude(left - goal), 0.07f);
    EXPECT_GT(Magnitude(right - goal), 0.3f);
    const Vector3f shift(0.0f, 0.1f, 0.0f);
    float* samples = clip->m_MuscleClip->m_Clip->m_DenseClip.m_SampleArray.Get();
    const uint32_t curves = clip->m_MuscleClip->m_Clip->m_DenseClip.m_CurveCount;
    for (int32_t f = 0; f < clip->m_MuscleClip->m_Clip->m_DenseClip.m_FrameCount; ++f)
        samples[size_t(f) * curves + kFirstLeftFootGoalCurve + 1] += shift.y;
    Frame(0.1f);
    EXPECT_NEAR(Bone(kLeftFoot).GetPosition().y - left.y, shift.y, 0.02f) << "the ankle rises with its goal";
    EXPECT_NEAR(Magnitude(Bone(kRightFoot).GetPosition() - right), 0.0f, 1e-5f) << "the other leg keeps its goal";
}

TEST_P(AnimatorHumanoid, AnotherOutputsPoseBlendsInByTheOutputsWeights)
{
    MakeAnimator();
    AnimationClip* still = NewTestObject<AnimationClip>(kMemAnimation);
    made.push_back(still);
    MakeMuscleClip(*still, 0.0f, 0.0f); // every muscle at 0
    ClipOutputIntoAnimator other(still, animator, 0.75f, "Still");
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.1f);
        ExpectSameRotation(Bone(kSpine).GetLocalRotation(), ExpectedRotation(kSpine, kSpineMuscles, 0.25f), "spine");
        ExpectSameRotation(Bone(kHead).GetLocalRotation(), ExpectedRotation(kHead, kHeadMuscles, 0.25f), "head");
    }
}

// Every bone's local transform after each frame of the first run.
std::vector<std::vector<float>>& FirstRun()
{
    static std::vector<std::vector<float>> run;
    return run;
}

TEST_P(AnimatorHumanoid, JobsAndTheMainThreadPoseTheBonesBitForBit)
{
    controllerbuilder::Layer second{"Second"};
    second.defaultWeight = 0.5f;
    MakeAnimator({second});
    std::vector<std::vector<float>> run;
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(0.05f + 0.01f * float(frame % 3));
        std::vector<float>& values = run.emplace_back();
        for (GameObject* node : nodes)
        {
            const Transform& t = *node->QueryComponent<Transform>();
            const Vector3f p = t.GetLocalPosition();
            const Quaternionf q = t.GetLocalRotation();
            values.insert(values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    if (FirstRun().empty())
    {
        FirstRun() = run; // the first of the two runs: the other compares with it
        return;
    }
    ASSERT_EQ(run.size(), FirstRun().size());
    for (size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(std::memcmp(run[i].data(), FirstRun()[i].data(), run[i].size() * sizeof(float)), 0) << "frame " << i;
}

TEST_P(AnimatorHumanoid, ABoneDestroyedAfterBindingIsNoLongerWritten)
{
    MakeAnimator();
    Frame(0.1f);
    DestroyGameObjectHierarchy(*nodes[size_t(humanoid.human->humanBoneNode[kLeftHand])]);
    nodes[size_t(humanoid.human->humanBoneNode[kLeftHand])] = nullptr;
    Frame(0.1f);
    ExpectSameRotation(Bone(kHead).GetLocalRotation(), ExpectedRotation(kHead, kHeadMuscles), "the other bones still follow");
}

INSTANTIATE_TEST_SUITE_P(JobsAndMainThread, AnimatorHumanoid, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InJobs" : "WithoutJobQueue"; });
} // namespace animator_humanoid_tests
