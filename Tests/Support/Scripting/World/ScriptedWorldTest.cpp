/*
 * Builds and takes down a small player world for one script test case. The constructor makes the
 * time, delayed-call and tag managers, puts them in their slots and ties the startup clock to the
 * case's now. RunFrame moves that clock and runs the script passes in a fixed order. TearDown
 * destroys the kept objects while the managers are still in their slots; the destructor empties
 * the slots before it destroys the managers.
 */
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

void UseTestScriptingManager()
{
    // Made on the first call only, while the slot is set again on every call.
    static VurdelManager* manager = [] {
        VurdelManager* made = NewTestObject<VurdelManager>();
        made->RebuildNativeTypeMap();
        return made;
    }();
    SetGameManager(kManagerSlotVurdelManager, manager);
}

namespace
{
TimeManager& MakeTime()
{
    TimeManager& time = *NewTestObject<TimeManager>();
    time.Reset();
    time.AwakeAfterLoad(0);
    time.ResetTime();
    return time;
}

TagManager& MakeTags()
{
    TagManager& tags = *NewTestObject<TagManager>();
    tags.ResetToDefaults();
    return tags;
}
}

ScriptedWorldTest::ScriptedWorldTest(ImagesLoaded) : time(MakeTime()), calls(*NewTestObject<DelayedCallManager>()), tags(MakeTags())
{
    UseTestScriptingManager();
    SetStartupClockSource([](void* self) { return static_cast<ScriptedWorldTest*>(self)->now; }, this);
    SetGameManager(kManagerSlotTimeManager, &time);
    SetGameManager(kManagerSlotDelayedCallManager, &calls);
    SetGameManager(kManagerSlotTagManager, &tags);
    // During this constructor the virtual Rendering and FixedStep are the empty ones of this
    // class, so no subclass override sees these two frames.
    RunFrame(0.0);
    RunFrame(0.0);
    log.Clear();
}

void ScriptedWorldTest::TearDown()
{
    // Newest first, so a child made after its parent goes before it. An ID whose object is already
    // gone gives null and is skipped.
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    }
    DataFolderTest::TearDown();
    calls.ClearAll();
    ProcessReleasedCoroutines();
}

ScriptedWorldTest::~ScriptedWorldTest()
{
    SetGameManager(kManagerSlotTagManager, nullptr);
    SetGameManager(kManagerSlotDelayedCallManager, nullptr);
    SetGameManager(kManagerSlotTimeManager, nullptr);
    Object::DestroyObjectImmediately(&tags);
    Object::DestroyObjectImmediately(&calls);
    Object::DestroyObjectImmediately(&time);
    SetStartupClockSource(nullptr, nullptr);
}

void ScriptedWorldTest::RunFrame(double seconds)
{
    now += seconds;
    time.Update();
    calls.Update(kDelayedCallFrameStart);
    // May run no step or several, depending on the time that has built up.
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        calls.Update(kDelayedCallFixedStep);
        FixedStep();
    }
    GetBehaviourManager().Update();
    calls.Update(kDelayedCallFrameStep);
    GetLateBehaviourManager().Update();
    calls.Update(kDelayedCallFrameStep);
    Rendering();
    calls.Update(kDelayedCallFrameEnd);
}

GameObject& ScriptedWorldTest::MakeGameObject(const char* name, GameObject* parent, bool active)
{
    GameObject* gameObject = CreateGameObject(name, active, 0, {"Transform"});
    Keep(*gameObject);
    // kKeepLocal: the child's local values stay and its world position follows the parent.
    if (parent != nullptr)
        gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), kKeepLocal);
    return *gameObject;
}
