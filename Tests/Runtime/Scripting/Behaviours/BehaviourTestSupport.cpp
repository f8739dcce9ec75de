/*
 * Gives behaviour tests a player loop that they step by hand, with a clock they control. The
 * constructor points the start-up clock at the fixture's now and installs new time and
 * delayed-call managers, and RunFrame then moves the clock and updates the managers in a fixed
 * order. Objects made through the helpers are kept and destroyed in TearDown, before the
 * destructor takes the managers away. The scripting manager is shared by all cases, and just its
 * script list is emptied between them.
 */
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"

#include <cstdlib>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
VurdelManager& ScriptingManagerForTests()
{
    // Made once: its destruction would unload the script images.
    static VurdelManager* manager = [] {
        VurdelManager* made = NewTestObject<VurdelManager>();
        made->RebuildNativeTypeMap();
        return made;
    }();
    // Done on every call, not only the first, so the slot is filled again if it was changed in
    // between.
    SetGameManager(kManagerSlotVurdelManager, manager);
    return *manager;
}

TimeManager& MakeTime()
{
    TimeManager& time = *NewTestObject<TimeManager>();
    time.Reset();
    time.AwakeAfterLoad(0);
    time.ResetTime();
    return time;
}
}

// An entry counts once, however often the text occurs in it. Sharing one bit with mode is enough,
// so a mode of several bits matches entries of any of those kinds, and 0 matches none.
size_t CountLogged(const CapturedLog& log, uint32_t mode, const std::string& text)
{
    size_t count = 0;
    for (const CapturedLog::Entry& entry : log.Entries())
    {
        if ((entry.mode & mode) != 0 && entry.message.find(text) != std::string::npos)
            ++count;
    }
    return count;
}

BehaviourTest::BehaviourTest() : scripts(GetTestScripts()), time(MakeTime()), calls(*NewTestObject<DelayedCallManager>())
{
    ScriptingManagerForTests();
    ScriptingManagerForTests().m_Scripts.clear();
    // The clock source holds a plain pointer to this fixture, so the destructor has to remove it.
    SetStartupClockSource([](void* self) { return static_cast<BehaviourTest*>(self)->now; }, this);
    SetGameManager(kManagerSlotTimeManager, &time);
    SetGameManager(kManagerSlotDelayedCallManager, &calls);
    // Past the first frame and the nominal step after the reset.
    RunFrame(0.0);
    RunFrame(0.0);
    // Cleared after the two frames above, so that nothing they recorded or logged shows up in a
    // test.
    ResetTestScripts();
    log.Clear();
}

void BehaviourTest::TearDown()
{
    // Goes from the newest object to the oldest and looks each up by ID, because the test or an
    // earlier pass may already have destroyed it; such an ID gives null and is skipped.
    for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    }
    DataFolderTest::TearDown();
    // Continuations of the destroyed behaviours clean up as their object is gone.
    calls.ClearAll();
    ProcessReleasedCoroutines();
}

BehaviourTest::~BehaviourTest()
{
    // The slots are emptied before the managers are destroyed, so that nothing can reach a dead
    // manager through them.
    SetGameManager(kManagerSlotDelayedCallManager, nullptr);
    SetGameManager(kManagerSlotTimeManager, nullptr);
    Object::DestroyObjectImmediately(&calls);
    Object::DestroyObjectImmediately(&time);
    SetStartupClockSource(nullptr, nullptr);
    ScriptingManagerForTests().m_Scripts.clear();
}

// The clock moves first, then time.Update reads it. Fixed steps come before the normal update and
// may run several times or not at all, depending on the time passed. Frame-step calls run twice,
// after the normal and after the late behaviours. With 0 seconds the clock stands still but the
// frame still runs.
void BehaviourTest::RunFrame(double seconds)
{
    now += seconds;
    time.Update();
    calls.Update(kDelayedCallFrameStart);
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        calls.Update(kDelayedCallFixedStep);
    }
    GetBehaviourManager().Update();
    calls.Update(kDelayedCallFrameStep);
    GetLateBehaviourManager().Update();
    calls.Update(kDelayedCallFrameStep);
    calls.Update(kDelayedCallFrameEnd);
}

void BehaviourTest::RunFrames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        RunFrame(seconds);
}

GameObject& BehaviourTest::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject = CreateGameObject(name, active, 0, {"Transform"});
    Keep(*gameObject);
    return *gameObject;
}

VurdelBehaviour* BehaviourTest::AddScriptOrNull(GameObject& gameObject, ScriptingClassPtr klass)
{
    return static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
}

// For tests that need the script to be there. ADD_FAILURE does not leave the function, and there
// is no object to return a reference to, so the process is aborted.
VurdelBehaviour& BehaviourTest::AddScript(GameObject& gameObject, ScriptingClassPtr klass)
{
    VurdelBehaviour* behaviour = AddScriptOrNull(gameObject, klass);
    if (behaviour == nullptr)
    {
        ADD_FAILURE() << "the script was not added";
        std::abort();
    }
    return *behaviour;
}

VurdelScript& BehaviourTest::MakeScript(ScriptingClassPtr klass)
{
    VurdelScript* script = CreateVurdelScriptForClass(klass);
    Keep(*script);
    return *script;
}
