#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// The evaluation step's transform writes: one job per transform hierarchy
// when no written subtree has a receiver of the change notice and every
// bound transform lies in its animator's hierarchy, the notifying writes on
// the main thread otherwise. Both must leave the same transforms, and any
// worker count the same as none.
namespace animator_transform_writes
{
// Counts the change notices its game object hears.
class ChangeListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ChangeListener, Kestu::Component)

public:
    explicit ChangeListener(MemoryLabel label) : Kestu::Component(label) {}
    int heard = 0;
};

void HearChange(Object* receiver, int, MessageData&) { ++static_cast<ChangeListener*>(receiver)->heard; }

void RegisterChangeListener()
{
    GetMessageHandler().RegisterMessageCallback(&ChangeListener::s_TypeRecord, TransformMessages::kOnTransformChanged, &HearChange, &NativeType::Int);
}

// What a scene adds to the crowd that every run shares.
enum class Extra
{
    kNothing,
    kListenerBelowAnAnimator,  // a bound child with a receiver: the whole step writes on the main thread
    kChildMovedToAnotherRoot,  // a bound child reparented out of its animator's hierarchy: the same
    kChildMovedMidway,         // the same move between two frames of the run, after frames of hierarchy jobs
};

constexpr int kFrames = 12;
constexpr float kStep = 0.05f;

// Looping 1 s clips moving the children along their own paths, a different
// offset per clip.
void MakeClip(AnimationClip& clip, const std::vector<const char*>& paths, float offset)
{
    const uint32_t curves = 3 * static_cast<uint32_t>(paths.size());
    constexpr int32_t kClipFrames = 11;
    float* samples = MakeDenseTestClip(clip, curves, kClipFrames, 10.0f, 1.0f);
    clip.m_MuscleClip->m_LoopTime = true;
    for (int32_t f = 0; f < kClipFrames; ++f)
    {
        for (uint32_t c = 0; c < curves; ++c)
            samples[curves * f + c] = offset + 0.1f * float(f) + 0.01f * float(c);
    }
    for (const char* path : paths)
        BindTestClipPosition(clip, ZlibCrc(path));
}

class AnimatorTransformWrites : public ScriptedWorldTest
{
protected:
    AnimatorTransformWrites() : ScriptedWorldTest((GetTestEngineImage(), kImagesLoaded)) {}
    GameObject& Root(const char* name)
    {
        GameObject& root = MakeGameObject(name);
        roots.push_back(&root);
        return root;
    }

    AnimatorController* Controller(const std::vector<const char*>& paths, float offset)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(kMemAnimation);
        MakeClip(*clip, paths, offset);
        AnimatorController* controller = NewTestObject<AnimatorController>(kMemAnimation);
        controllerbuilder::Build(controllerbuilder::OneStateController("Moves", "Move", clip->GetInstanceID(), true), *controller);
        made.push_back(controller);
        made.push_back(clip);
        return controller;
    }

    void AddAnimator(GameObject& at, AnimatorController& controller)
    {
        Animator* animator = static_cast<Animator*>(AddComponent(at, &NativeType::Animator));
        animator->SetController(controller.GetInstanceID());
        animator->AwakeAfterLoad(0);
    }

    GameObject& Child(const char* name, GameObject& parent)
    {
        GameObject& child = MakeGameObject(name, &parent);
        watched.push_back(child.QueryComponent<Transform>());
        return child;
    }

    // The shared crowd: four animators of their own hierarchies; a root
    // animator and one on its child "Inner" both writing "Inner/A" (the one
    // later in the batch wins), then the extra. Answers the positions of
    // every watched transform after each frame, and the changes a position
    // system harvested each frame.
    std::vector<std::string> Run(int workers, Extra extra)
    {
        if (workers > 0)
            CreateJobSystemWithWorkers(workers);
        CreateDirectorManager();
        TransformChangeDispatch& dispatch = *TransformChangeDispatch::Get();
        TransformChangeSystemHandle system = dispatch.RegisterSystem(kTransformInterestPosition);
        watched.clear();
        AnimatorController* pair = Controller({"A", "B"}, 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            GameObject& root = Root("Member");
            Child("A", root);
            Child("B", root);
            AddAnimator(root, *pair);
        }
        GameObject& outer = Root("Outer");
        GameObject& inner = Child("Inner", outer);
        Child("A", inner);
        Child("B", inner);
        AddAnimator(outer, *Controller({"Inner/A"}, 5.0f));
        AddAnimator(inner, *Controller({"A", "B"}, 9.0f));
        if (extra != Extra::kNothing)
        {
            GameObject& root = Root("Extra");
            GameObject& a = Child("A", root);
            Child("B", root);
            if (extra == Extra::kListenerBelowAnAnimator)
                listener = static_cast<ChangeListener*>(AddComponent(a, ChangeListener::GetTypeRecordStatic()));
            AddAnimator(root, *Controller({"A", "B"}, 20.0f));
            if (extra == Extra::kChildMovedToAnotherRoot)
                a.QueryComponent<Transform>()->SetParent(Root("Elsewhere").QueryComponent<Transform>(), kKeepLocal);
            if (extra == Extra::kChildMovedMidway)
                moving = a.QueryComponent<Transform>();
        }
        for (Transform* transform : watched)
            dispatch.SetSystemInterested(*transform->GetTransformAccess().hierarchy, transform->GetTransformAccess().index, system, true);
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        dispatch.GetAndClearChanged(system, changed);
        std::vector<std::string> frames;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            if (moving != nullptr && frame == kFrames / 2)
            {
                moving->SetParent(Root("Elsewhere").QueryComponent<Transform>(), kKeepLocal);
                dispatch.SetSystemInterested(*moving->GetTransformAccess().hierarchy, moving->GetTransformAccess().index, system, true);
                moving = nullptr;
            }
            DirectorManager& director = *GetDirectorManager();
            director.SampleFrameTime(1.0f, kStep, kStep);
            for (int phase = 2; phase <= 5; ++phase)
                director.Pass(phase);
            std::string line;
            for (const Transform* transform : watched)
            {
                const Vector3f p = transform->GetLocalPosition();
                line += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "; ";
            }
            changed.clear();
            line += "changed " + std::to_string(dispatch.GetAndClearChanged(system, changed));
            frames.push_back(line);
        }
        dispatch.UnregisterSystem(system);
        heard = listener != nullptr ? listener->heard : -1;
        listener = nullptr;
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        roots.clear();
        for (Object* object : made)
            Object::DestroyObjectImmediately(object);
        made.clear();
        DestroyDirectorManager();
        if (workers > 0)
            DestroyJobSystem();
        return frames;
    }

    // The lines of the crowd alone: without the extra's watched transforms.
    static std::vector<std::string> CrowdOnly(const std::vector<std::string>& frames, size_t crowd)
    {
        std::vector<std::string> cut;
        for (const std::string& frame : frames)
        {
            size_t at = 0;
            for (size_t i = 0; i < crowd; ++i)
                at = frame.find("; ", at) + 2;
            cut.push_back(frame.substr(0, at));
        }
        return cut;
    }

    std::vector<GameObject*> roots;
    std::vector<Object*> made;
    std::vector<Transform*> watched; // by position, of the last run
    ChangeListener* listener = nullptr;
    Transform* moving = nullptr; // moved out of its animator's hierarchy halfway
    int heard = -1; // the last run's listener's notices
};
} // namespace animator_transform_writes

using namespace animator_transform_writes;

KESTU_REGISTER_TEST_CLASS(ChangeListener, kFirstTestClassID + 9525, false, &RegisterChangeListener);

TEST_F(AnimatorTransformWrites, AnyWorkerCountWritesWhatTheMainThreadWritesFrameByFrame)
{
    ASSERT_EQ(GetJobQueue(), nullptr);
    const std::vector<std::string> alone = Run(0, Extra::kNothing);
    ASSERT_EQ(alone.size(), size_t(kFrames));
    const size_t crowd = watched.size();
    // Once moved, the child is written as if it had been elsewhere from the start.
    const std::vector<std::string> movedFirst = Run(0, Extra::kChildMovedToAnotherRoot);
    for (const Extra extra : {Extra::kNothing, Extra::kListenerBelowAnAnimator, Extra::kChildMovedToAnotherRoot, Extra::kChildMovedMidway})
    {
        const std::vector<std::string> reference = Run(0, extra);
        if (extra == Extra::kChildMovedMidway)
        {
            for (int frame = kFrames / 2; frame < kFrames; ++frame)
                EXPECT_EQ(reference[frame], movedFirst[frame]) << "frame " << frame << " after the move";
        }
        EXPECT_EQ(CrowdOnly(reference, crowd), CrowdOnly(alone, crowd)) << int(extra) << ": the main thread's writes leave the crowd as the hierarchy jobs do";
        for (const int workers : {1, 4})
        {
            const std::vector<std::string> threaded = Run(workers, extra);
            EXPECT_EQ(threaded, reference) << int(extra) << " on " << workers << " workers";
            if (extra == Extra::kListenerBelowAnAnimator)
                EXPECT_EQ(heard, kFrames) << "one notice a frame for its moving transform";
        }
    }
}

// Every moved hierarchy is queued for its change notices, however the writes
// were made: a system interested in the moving children hears of them each
// frame, with the hierarchy jobs as with the main thread's writes.
TEST_F(AnimatorTransformWrites, EveryMovedHierarchyIsQueuedForItsChangeNotices)
{
    for (const Extra extra : {Extra::kNothing, Extra::kListenerBelowAnAnimator})
    {
        for (const int workers : {0, 4})
        {
            const std::vector<std::string> frames = Run(workers, extra);
            ASSERT_EQ(frames.size(), size_t(kFrames));
            for (int frame = 0; frame < kFrames; ++frame)
            {
                const size_t at = frames[frame].rfind("changed ");
                ASSERT_NE(at, std::string::npos);
                EXPECT_GE(std::stoi(frames[frame].substr(at + 8)), int(watched.size()) - 1)
                    << int(extra) << " on " << workers << " workers, frame " << frame;
            }
        }
    }
}
