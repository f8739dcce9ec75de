#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// The controller step's main-thread passes leave out the animators whose
// job found nothing for them to do, for as long as no receiver has run:
// what a receiver changes for an animator later in the batch must reach it
// in the same frame, as the full walk would.
namespace animator_main_passes
{
// Counts the "OnAnimatorMove" its game object hears; the first one heard
// may give another game object a mover of its own.
class MoveCounter : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(MoveCounter, Kestu::Component)

public:
    explicit MoveCounter(MemoryLabel label) : Kestu::Component(label) {}
    int heard = 0;
    GameObject* giveTo = nullptr;
    MoveCounter* given = nullptr;
};

void HearMove(Object* receiver, int, MessageData&)
{
    MoveCounter& counter = *static_cast<MoveCounter*>(receiver);
    ++counter.heard;
    if (counter.giveTo != nullptr)
    {
        counter.given = static_cast<MoveCounter*>(AddComponent(*counter.giveTo, MoveCounter::GetTypeRecordStatic()));
        counter.giveTo = nullptr;
    }
}

void RegisterMoveCounter() { GetMessageHandler().RegisterMessageCallback(&MoveCounter::s_TypeRecord, BuiltinMessages::kOnAnimatorMove, &HearMove, nullptr); }

constexpr int kAnimators = 6;
constexpr int kFrames = 6;

class AnimatorMainPasses : public ScriptedWorldTest
{
protected:
    AnimatorMainPasses() : ScriptedWorldTest((GetTestEngineImage(), kImagesLoaded)) {}

    // Six animators of one looping clip moving their child "A"; the director
    // lists the graphs last made first, so the batch runs from the last
    // member to the first.
    void MakeCrowd(int workers)
    {
        if (workers > 0)
            CreateJobSystemWithWorkers(workers);
        CreateDirectorManager();
        clip = NewTestObject<AnimationClip>(kMemAnimation);
        float* samples = MakeDenseTestClip(*clip, 3, 11, 10.0f, 1.0f);
        clip->m_MuscleClip->m_LoopTime = true;
        for (int i = 0; i < 33; ++i)
            samples[i] = 0.1f * float(i);
        BindTestClipPosition(*clip, ZlibCrc("A"));
        controller = NewTestObject<AnimatorController>(kMemAnimation);
        controllerbuilder::Build(controllerbuilder::OneStateController("Moves", "Move", clip->GetInstanceID(), true), *controller);
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject& root = MakeGameObject("Member");
            MakeGameObject("A", &root);
            Animator* animator = static_cast<Animator*>(AddComponent(root, &NativeType::Animator));
            animator->SetController(controller->GetInstanceID());
            animator->AwakeAfterLoad(0);
            roots.push_back(&root);
        }
    }

    void Frame()
    {
        DirectorManager& director = *GetDirectorManager();
        director.SampleFrameTime(1.0f, 0.05f, 0.05f);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }

    void TearDown() override
    {
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        roots.clear();
        Object::DestroyObjectImmediately(controller);
        Object::DestroyObjectImmediately(clip);
        DestroyDirectorManager();
        if (GetJobQueue() != nullptr)
            DestroyJobSystem();
        ScriptedWorldTest::TearDown();
    }

    MoveCounter& AddCounter(int member) { return *static_cast<MoveCounter*>(AddComponent(*roots[member], MoveCounter::GetTypeRecordStatic())); }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<GameObject*> roots;
};

class AnimatorMainPassesOnWorkers : public AnimatorMainPasses, public ::testing::WithParamInterface<int>
{
};
} // namespace animator_main_passes

using namespace animator_main_passes;

KESTU_REGISTER_TEST_CLASS(MoveCounter, kFirstTestClassID + 9526, false, &RegisterMoveCounter);

// A receiver added between frames, to an animator in the middle of a batch
// whose other animators have nothing for the move pass, hears every frame
// from then on; one removed hears no more.
TEST_P(AnimatorMainPassesOnWorkers, AReceiverAddedBetweenFramesHearsFromTheNextFrameOn)
{
    MakeCrowd(GetParam());
    Frame();
    Frame();
    MoveCounter& counter = AddCounter(3);
    for (int frame = 0; frame < kFrames; ++frame)
        Frame();
    EXPECT_EQ(counter.heard, kFrames);
    const InstanceID id = counter.GetInstanceID();
    ASSERT_TRUE(DestroyObjectChecked(&counter));
    ASSERT_EQ(Object::IDToPointer(id), nullptr);
    MoveCounter& later = AddCounter(1);
    Frame();
    EXPECT_EQ(later.heard, 1);
}

// A receiver that gives a later animator of the batch its own receiver: the
// later one hears in the same frame, as in a walk over every animator.
TEST_P(AnimatorMainPassesOnWorkers, AReceiverAddedByAnEarlierAnimatorsReceiverHearsInTheSameFrame)
{
    MakeCrowd(GetParam());
    Frame();
    MoveCounter& first = AddCounter(4);
    first.giveTo = roots[1];
    Frame();
    ASSERT_NE(first.given, nullptr);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(first.given->heard, 1) << "its animator comes after the giver's in the batch";
    for (int frame = 1; frame < kFrames; ++frame)
        Frame();
    EXPECT_EQ(first.heard, kFrames);
    EXPECT_EQ(first.given->heard, kFrames);
}

// The same for a receiver given to an earlier animator: it hears from the
// next frame on.
TEST_P(AnimatorMainPassesOnWorkers, AReceiverGivenToAnEarlierAnimatorHearsFromTheNextFrame)
{
    MakeCrowd(GetParam());
    MoveCounter& giver = AddCounter(1);
    giver.giveTo = roots[3];
    Frame();
    ASSERT_NE(giver.given, nullptr);
    EXPECT_EQ(giver.given->heard, 0);
    Frame();
    EXPECT_EQ(giver.given->heard, 1);
    EXPECT_EQ(giver.heard, 2);
}

INSTANTIATE_TEST_SUITE_P(Workers, AnimatorMainPassesOnWorkers, ::testing::Values(0, 1, 4));
