#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Support/Animation/TestSkeletons.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// The avatar asset: its stored constant and path table, and the animator
// binding its curves below the transform that matches the avatar's skeleton.
namespace animator_avatar_tests
{
using namespace gaitrix;

// A rig of three nodes: the root, "Hips" and "Hips/Spine".
struct TestRig
{
    explicit TestRig(memory::Allocator& allocator) : allocator(allocator)
    {
        skeleton = gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1}, {0, ZlibCrc("Hips"), ZlibCrc("Hips/Spine")});
        pose = CreateSkeletonPose(skeleton, allocator);
        avatar = CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, -1, XformIdentity(), allocator);
    }
    ~TestRig()
    {
        DestroyAvatarConstant(avatar, allocator);
        DestroySkeletonPose(pose, allocator);
        gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }
    memory::Allocator& allocator;
    Skeleton* skeleton;
    SkeletonPose* pose;
    AvatarConstant* avatar;
};

// The clip moves "Hips" along x from 0 to 2 in 2 s.
constexpr float kClipLength = 2.0f;
float HipsAt(float time) { return 2.0f * std::clamp(time / kClipLength, 0.0f, 1.0f); }

void MakeHipsClip(AnimationClip& clip)
{
    constexpr int32_t kFrames = 21;
    float* samples = MakeDenseTestClip(clip, 3, kFrames, 10.0f, kClipLength);
    for (int32_t f = 0; f < kFrames; ++f)
    {
        samples[3 * f] = HipsAt(0.1f * float(f));
        samples[3 * f + 1] = 1.0f;
        samples[3 * f + 2] = 0.0f;
    }
    BindTestClipPosition(clip, ZlibCrc("Hips"));
}

class AnimatorAvatar : public ScriptedWorldTest
{
protected:
    AnimatorAvatar() : ScriptedWorldTest((GetTestEngineImage(), kImagesLoaded)), allocator(kMemAnimation), rig(allocator) {}

    void TearDown() override
    {
        ScriptedWorldTest::TearDown();
        for (Object* object : made)
            Object::DestroyObjectImmediately(object);
        if (GetDirectorManager() != nullptr)
            DestroyDirectorManager();
    }

    Avatar& NewAvatar(const char* name)
    {
        Avatar* avatar = NewTestObject<Avatar>(kMemAnimation);
        avatar->SetName(name);
        made.push_back(avatar);
        return *avatar;
    }

    // The director, and a controller whose one state plays the hips clip once.
    AnimatorController* StartHipsController()
    {
        CreateDirectorManager();
        AnimationClip* clip = NewTestObject<AnimationClip>(kMemAnimation);
        made.push_back(clip);
        MakeHipsClip(*clip);
        AnimatorController* controller = NewTestObject<AnimatorController>(kMemAnimation);
        made.push_back(controller);
        controllerbuilder::Build(controllerbuilder::OneStateController("Rig", "Move", clip->GetInstanceID(), false), *controller);
        return controller;
    }

    void Frame(float deltaTime)
    {
        DirectorManager& director = *GetDirectorManager();
        director.SampleFrameTime(1.0f, deltaTime, deltaTime);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }

    memory::GaitrixAllocator allocator;
    TestRig rig;
    std::vector<Object*> made;
};

TEST_F(AnimatorAvatar, TheAssetsConstantAndPathsReadBackAndADamagedConstantIsRefused)
{
    Avatar& source = NewAvatar("Rig");
    source.SetAvatarConstant(*rig.avatar);
    source.m_TOS = {{ZlibCrc("Hips"), "Hips"}, {ZlibCrc("Hips/Spine"), "Hips/Spine"}};
    ASSERT_NE(source.GetAvatarConstant(), nullptr);
    EXPECT_NE(source.GetAvatarConstant(), rig.avatar) << "a copy in the asset's own memory";
    const std::vector<uint8_t> bytes = WriteObject(source);

    Avatar& read = NewAvatar("Read");
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    read.AwakeAfterLoad(0);
    const AvatarConstant* constant = read.GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    const Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->m_NodeCount, 3u);
    EXPECT_EQ(skeleton->m_Nodes[2].parentIndex, 1);
    EXPECT_EQ(skeleton->m_NodeIDs[2], ZlibCrc("Hips/Spine"));
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    // The stored form holds a default human for none: no humanoid, and no damage.
    EXPECT_FALSE(IsHumanoidAvatar(*constant));
    EXPECT_STREQ(read.PathFromID(ZlibCrc("Hips/Spine")), "Hips/Spine");
    EXPECT_STREQ(read.PathFromID(5), "");
    EXPECT_EQ(WriteObject(read), bytes);
    // And through the type tree, as data of another layout is read.
    TypeTree tree;
    BuildObjectTree(tree, source);
    Avatar& byTree = NewAvatar("ByTree");
    ReadObjectByTree(byTree, tree, bytes);
    byTree.AwakeAfterLoad(0);
    ASSERT_NE(byTree.GetAvatarConstant(), nullptr);
    EXPECT_EQ(WriteObject(byTree), bytes);

    // A node whose parent comes after it: logged once, and no constant.
    rig.skeleton->m_Nodes[1].parentIndex = 2;
    log.Clear();
    Avatar& damaged = NewAvatar("Damaged");
    damaged.SetAvatarConstant(*rig.avatar);
    EXPECT_EQ(damaged.GetAvatarConstant(), nullptr);
    EXPECT_EQ(log.CountContaining("The avatar constant of 'Damaged' is damaged"), 1u);
    rig.skeleton->m_Nodes[1].parentIndex = 0;
}

// Body holds a decoy "Hips" (nothing below it) and the rig under "Rig":
// the rig matches all three nodes, Body only two, so the curve of "Hips"
// moves Rig/Hips. Once the avatar goes, the animator binds below itself
// again and the first "Hips" in depth-first order, the decoy, moves.
TEST_F(AnimatorAvatar, CurvesBindBelowTheTransformMatchingTheSkeletonUntilTheAvatarGoes)
{
    AnimatorController* controller = StartHipsController();

    GameObject& body = MakeGameObject("Body");
    Transform& decoy = *MakeGameObject("Hips", &body).QueryComponent<Transform>();
    GameObject& rigObject = MakeGameObject("Rig", &body);
    GameObject& hipsObject = MakeGameObject("Hips", &rigObject);
    MakeGameObject("Spine", &hipsObject);
    Transform& hips = *hipsObject.QueryComponent<Transform>();
    decoy.SetLocalPosition(Vector3f(0, 0, 3));

    Avatar& avatar = NewAvatar("Rig");
    avatar.SetAvatarConstant(*rig.avatar);
    Animator& animator = *static_cast<Animator*>(AddComponent(body, &NativeType::Animator));
    animator.SetAvatar(avatar.GetInstanceID());
    animator.SetController(controller->GetInstanceID());
    animator.AwakeAfterLoad(0);

    for (int frame = 1; frame <= 5; ++frame)
        Frame(0.1f);
    EXPECT_EQ(animator.GetAvatarRoot(), rigObject.QueryComponent<Transform>());
    EXPECT_EQ(animator.GetAvatarConstant(), avatar.GetAvatarConstant());
    EXPECT_NEAR(hips.GetLocalPosition().x, HipsAt(0.5f), 1e-4f);
    EXPECT_NEAR(hips.GetLocalPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(decoy.GetLocalPosition(), Vector3f(0, 0, 3)) << "the decoy is not below the avatar's root";

    made.erase(std::find(made.begin(), made.end(), &avatar));
    Object::DestroyObjectImmediately(&avatar);
    EXPECT_FALSE(animator.IsBound()) << "told that its avatar went";
    EXPECT_EQ(animator.GetAvatarRoot(), body.QueryComponent<Transform>());
    const float left = hips.GetLocalPosition().x;
    Frame(0.1f);
    EXPECT_EQ(animator.GetAvatarConstant(), nullptr) << "a generated generic avatar";
    EXPECT_NEAR(decoy.GetLocalPosition().x, HipsAt(0.6f), 1e-4f);
    EXPECT_NEAR(decoy.GetLocalPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(hips.GetLocalPosition().x, left);
}

// Without its transform hierarchy the animator animates the avatar's
// skeleton pose: the curve of "Hips" moves node 1, and the exposed child
// "Hips" directly below the animator is placed from the pose relative to
// the root node, which stands at the animator's world pose. The skin
// matrices read the same pose in world space; an unnamed child stays.
TEST_F(AnimatorAvatar, WithoutTheHierarchyTheSkeletonPosePlacesTheExposedTransforms)
{
    AnimatorController* controller = StartHipsController();

    // The bare names of the nodes, which the children's names are matched by.
    const uint32_t names[] = {ZlibCrc("Body"), ZlibCrc("Hips"), ZlibCrc("Spine")};
    rig.avatar->m_SkeletonNameIDCount = 3;
    rig.avatar->m_SkeletonNameIDs = const_cast<uint32_t*>(names);
    Avatar& avatar = NewAvatar("Rig");
    avatar.SetAvatarConstant(*rig.avatar);
    rig.avatar->m_SkeletonNameIDCount = 0;
    rig.avatar->m_SkeletonNameIDs = nullptr;

    GameObject& body = MakeGameObject("Body");
    body.QueryComponent<Transform>()->SetLocalPosition(Vector3f(5, 0, 0));
    Transform& hips = *MakeGameObject("Hips", &body).QueryComponent<Transform>();
    Transform& other = *MakeGameObject("Other", &body).QueryComponent<Transform>();
    other.SetLocalPosition(Vector3f(0, 0, 4));
    Animator& animator = *static_cast<Animator*>(AddComponent(body, &NativeType::Animator));
    animator.SetHasTransformHierarchy(false);
    animator.SetAvatar(avatar.GetInstanceID());
    animator.SetController(controller->GetInstanceID());
    animator.AwakeAfterLoad(0);

    for (int frame = 1; frame <= 5; ++frame)
        Frame(0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(animator.GetGenericBindings(), nullptr);
    ASSERT_EQ(animator.GetGenericBindings()->GetExposedTransforms().size(), 1u);
    EXPECT_NEAR(hips.GetLocalPosition().x, HipsAt(0.5f), 1e-4f);
    EXPECT_NEAR(hips.GetLocalPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(other.GetLocalPosition(), Vector3f(0, 0, 4));
    EXPECT_EQ(body.QueryComponent<Transform>()->GetLocalPosition(), Vector3f(5, 0, 0));

    AnimatorSkinningPose pose;
    ASSERT_TRUE(animator.GetSkeletonPoseForSkinning(0, pose));
    EXPECT_EQ(pose.temporary, nullptr) << "the written pose itself";
    ASSERT_EQ(pose.count, 3u);
    EXPECT_NEAR(pose.matrices[1].column[3].x, 5.0f + HipsAt(0.5f), 1e-4f);
    EXPECT_NEAR(pose.matrices[1].column[3].y, 1.0f, 1e-5f);
    Animator::ReleaseSkeletonPoseForSkinning(pose);

    // A skinning job for no bones takes the pose and lets it go: nothing
    // reported (a job that finds no pose reports), nothing written, its
    // record and its hold on the mesh data given back.
    SharedMeshData* mesh = SharedMeshData::Create(kMemGeometry);
    mesh->AddRef();
    Matrix4x4f out[1];
    std::memset(out, 0, sizeof(out));
    const int16_t bones[] = {1};
    AnimatorSkinningRequest* request = KESTU_NEW(AnimatorSkinningRequest, kMemTempJobAlloc)();
    request->animator = &animator;
    request->skeletonIndices = bones;
    request->matrixCount = 0;
    request->outMatrices = out;
    request->sharedMeshData = mesh;
    CapturedLog log;
    AnimatorSkinMatricesJob(request);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(out[0].m_Data[0], 0.0f);
    EXPECT_EQ(out[0].m_Data[15], 0.0f);
    EXPECT_EQ(mesh->GetRefCount(), 1);
    mesh->Release();
}
} // namespace animator_avatar_tests
