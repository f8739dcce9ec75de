/*
 * Checks an animation clip in memory: its defaults, the speed derived from its averages, the
 * compression of rotation curves, the messages to its users and the test for humanoid curves. The
 * fixture makes a new clip for each test, and AddUser links MotionUser objects to it. When the
 * clip changes or dies, the registered callbacks lead to Record, which appends to one static list
 * that the tests compare in order. That list outlives a test, so SetUp must clear it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A user of motions: records the motion messages it receives as
// "<name>:<message>", and may unlink itself while it handles one.
class MotionUser : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(MotionUser, NamedObject)

public:
    // The list is constructed with its owner, which is how a message sent through the link finds
    // the object that receives it.
    explicit MotionUser(MemoryLabel label) : NamedObject(label), users(this) {}
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    ReferenceList users;
    bool unlinkWhenTold = false;
};

void Record(Object* receiver, int, MessageData&, const char* message)
{
    MotionUser& user = *static_cast<MotionUser*>(receiver);
    MotionUser::Calls().push_back(std::string(user.GetName()) + ":" + message);
    // Unlinking here changes the clip's list of users while the clip is still going through it,
    // which is the case the notification tests need.
    if (user.unlinkWhenTold)
        ReferenceList::Clear(user.users);
}

// Runs as the registration hook of the MotionUser class below. Both lambdas capture nothing and
// only add the word that tells the two messages apart in the record.
void RegisterMotionUser()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(
        &MotionUser::s_TypeRecord, kDidModifyMotion, [](Object* r, int i, MessageData& d) { Record(r, i, d, "modify"); }, nullptr);
    handler.RegisterMessageCallback(
        &MotionUser::s_TypeRecord, kDidDeleteMotion, [](Object* r, int i, MessageData& d) { Record(r, i, d, "delete"); }, nullptr);
}

// A clip whose blob-derived speeds are given, to check what is derived from them.
class SpeedClip : public AnimationClip
{
    // Overriding both averages lets a test choose the inputs of GetApparentSpeed without building
    // a muscle clip.
    KESTU_TEST_OBJECT_CLASS(SpeedClip, AnimationClip)

public:
    explicit SpeedClip(MemoryLabel label) : AnimationClip(label) {}
    float GetAverageAngularSpeed() const override { return angularSpeed; }
    Vector3f GetAverageSpeed() const override { return speed; }
    Vector3f speed = Vector3f(0.0f, 0.0f, 0.0f);
    float angularSpeed = 0.0f;
};
} // namespace

KESTU_REGISTER_TEST_CLASS(MotionUser, kFirstTestClassID + 9200, false, &RegisterMotionUser);
KESTU_REGISTER_TEST_CLASS(SpeedClip, kFirstTestClassID + 9201);

namespace
{
class AnimationClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MotionUser::Calls().clear();
        clip = NewTestObject<AnimationClip>(kMemAnimation);
    }
    void TearDown() override
    {
        // The users go first, while the clip they may still be linked to exists. A test that
        // destroys the clip itself must set the pointer to null, or it would be destroyed twice.
        for (MotionUser* user : users)
            Object::DestroyObjectImmediately(user);
        if (clip != nullptr)
            Object::DestroyObjectImmediately(clip);
    }
    // Links a new user to the clip and keeps it for TearDown. The order of calls matters, since
    // the tests expect the user linked last to be told first.
    MotionUser& AddUser(const char* name)
    {
        MotionUser* user = NewTestObject<MotionUser>();
        user->SetName(name);
        clip->AddUser(user->users);
        users.push_back(user);
        return *user;
    }
    AnimationClip* clip = nullptr;
    std::vector<MotionUser*> users;
};

QuaternionCurve RotationCurveStartingAt(float firstTime)
{
    QuaternionCurve curve;
    curve.path.assign("Hips");
    // The second rotation has unit length, as 0.6 * 0.6 + 0.8 * 0.8 = 1.
    const AnimationCurveQuat::Keyframe keys[] = {{firstTime, Quaternionf::identity}, {firstTime + 1.0f, Quaternionf(0, 0.6f, 0, 0.8f)}};
    curve.curve.Assign(keys, keys + 2);
    return curve;
}
} // namespace

TEST_F(AnimationClipTest, AFreshClipHasTheDefaultsAndNoMuscleClip)
{
    EXPECT_EQ(clip->m_SampleRate, 60.0f);
    EXPECT_EQ(clip->m_WrapMode, 0);
    EXPECT_FALSE(clip->m_Compressed);
    EXPECT_TRUE(clip->m_UseHighQualityCurve);
    EXPECT_FALSE(clip->IsLegacy());
    EXPECT_TRUE(clip->m_RotationCurves.empty() && clip->m_EulerCurves.empty() && clip->m_PositionCurves.empty() &&
                clip->m_ScaleCurves.empty() && clip->m_FloatCurves.empty() && clip->m_PPtrCurves.empty() && clip->m_Events.empty());
    EXPECT_EQ(clip->m_Bounds.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(clip->m_Bounds.m_Extent, Vector3f(0, 0, 0));
    EXPECT_FALSE(clip->HasMuscleClip());
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(clip->GetClipLength(), 0.0f);
    EXPECT_EQ(clip->GetAverageSpeed(), Vector3f(0, 0, 0));
    EXPECT_EQ(clip->GetApparentSpeed(), 0.0f);
    EXPECT_FALSE(clip->GetLoopTime());
    EXPECT_FALSE(clip->HasHumanoidCurves());
    EXPECT_EQ(clip->GetAllocator().GetBlockCount(), 0u);
    const dynamic_array<int32_t> clips = clip->GetAnimationClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], clip->GetInstanceID());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(clip) % 16, 0u);
}

TEST_F(AnimationClipTest, ApparentSpeedGrowsWithTheSquareOfHalfTheAngularSpeed)
{
    SpeedClip* speedy = NewTestObject<SpeedClip>(kMemAnimation);
    // The vector (3, 4, 0) has length 5. Half the angular speed of 2 is 1, whose square doubles
    // the result to 10; with no angular speed the length alone remains.
    speedy->speed = Vector3f(3.0f, 4.0f, 0.0f);
    speedy->angularSpeed = 2.0f;
    EXPECT_EQ(speedy->GetApparentSpeed(), 10.0f);
    speedy->angularSpeed = 0.0f;
    EXPECT_EQ(speedy->GetApparentSpeed(), 5.0f);
    Object::DestroyObjectImmediately(speedy);
}

TEST_F(AnimationClipTest, CompressingWarnsOnceForCurvesStartingBeforeTheTolerance)
{
    clip->SetName("Walk");
    // Two of the three curves start before zero, yet one warning is expected for the whole clip.
    for (float first : {-1.0f, -2.0f, 0.0f})
        clip->m_RotationCurves.push_back(RotationCurveStartingAt(first));
    CapturedLog log;
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    clip->CompressRotationCurves(compressed);
    EXPECT_EQ(compressed.size(), 3u);
    ASSERT_EQ(log.CountContaining("Animation Clip Walk contains negative time keys"), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, clip->GetInstanceID());

    clip->m_RotationCurves.clear();
    // Slightly negative but within the tolerance, so no warning may appear.
    clip->m_RotationCurves.push_back(RotationCurveStartingAt(-0.00001f));
    log.Clear();
    clip->CompressRotationCurves(compressed);
    EXPECT_EQ(log.CountContaining("negative time keys"), 0u);
    clip->DecompressRotationCurves(compressed);
    // The array held three compressed curves from the first call and the clip still holds its own
    // curve, so a count of one shows that both directions replace their target instead of adding
    // to it.
    ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
    EXPECT_STREQ(clip->m_RotationCurves[0].path.c_str(), "Hips");
}

TEST_F(AnimationClipTest, UsersAreToldLastLinkedFirstAndOneThatUnlinksIsNotToldAgain)
{
    AddUser("a");
    AddUser("b").unlinkWhenTold = true;
    AddUser("c");
    clip->AwakeAfterLoad(0);
    // Although b unlinks itself while it is being told, a, which comes after it, must still be
    // reached.
    EXPECT_EQ(MotionUser::Calls(), (std::vector<std::string>{"c:modify", "b:modify", "a:modify"}));
    MotionUser::Calls().clear();
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(MotionUser::Calls(), (std::vector<std::string>{"c:modify", "a:modify"}));
}

TEST_F(AnimationClipTest, ARenameTellsTheUsersOnlyWhenTheNameChanges)
{
    // The name is set before the user is linked, so this first change is not recorded.
    clip->SetName("Run");
    AddUser("a");
    clip->SetName("Run");
    EXPECT_TRUE(MotionUser::Calls().empty());
    clip->SetName("Walk");
    EXPECT_EQ(MotionUser::Calls(), (std::vector<std::string>{"a:modify"}));
}

TEST_F(AnimationClipTest, CleanupTellsTheUsersOfTheDeletionThenUnlinksEverything)
{
    MotionUser& a = AddUser("a");
    AddUser("b").unlinkWhenTold = true;
    AnimationClip::DependantNode node;
    clip->LinkDependantNode(node);
    EXPECT_TRUE(clip->HasDependantNodes());
    Object::DestroyObjectImmediately(clip);
    // TearDown must not destroy the clip a second time.
    clip = nullptr;
    EXPECT_EQ(MotionUser::Calls(), (std::vector<std::string>{"b:delete", "a:delete"}));
    EXPECT_TRUE(a.users.empty()) << "the clip's side undid the link";
    // Dependant nodes are cut loose as well, so the node on this stack keeps no pointer into the
    // destroyed clip.
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(node.previous, nullptr);
}

TEST_F(AnimationClipTest, WithoutAMuscleClipAnAnimatorCurveOfAHumanMuscleOrGoalMakesItHumanoid)
{
    // Muscle and goal names are looked up in this table, so it has to be built before the first
    // query.
    gaitrix::HumanCurveNameTable::Build();
    struct Case
    {
        const char* attribute;
        const TypeRecord* type;
        bool humanoid;
    };
    const Case cases[] = {
        {"RootQ.w", &NativeType::Animator, false},          // a root value, index 13
        {"LeftFootT.x", &NativeType::Animator, true},       // the first goal value, index 14
        {"Spine Front-Back", &NativeType::Animator, true},  // a muscle
        {"Spine Front-Back", &NativeType::Renderer, false}, // not the animator's
        {"m_Alpha", &NativeType::Animator, false},
    };
    for (const Case& c : cases)
    {
        // Each case must be judged by its own curve alone; a humanoid curve left from the case
        // before would decide the answer.
        clip->m_FloatCurves.clear();
        FloatCurve curve;
        curve.attribute.assign(c.attribute);
        curve.classID = c.type;
        clip->m_FloatCurves.push_back(curve);
        EXPECT_EQ(clip->HasHumanoidCurves(), c.humanoid) << c.attribute;
    }
}
