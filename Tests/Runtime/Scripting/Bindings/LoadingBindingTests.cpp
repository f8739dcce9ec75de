/*
 * Checks the script calls for asynchronous operations and resource loading, mostly by their
 * registered names, as managed code reaches them. Operations are native, reference-counted objects
 * whose pointer sits in a managed holder, and CountedOperation reports its own destruction so that
 * the cases can follow the count. The loading case puts a resource manager of its own in the
 * global slot and has to put the previous one back.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/Bindings/LoadingBindings.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
// An operation that counts its destruction and keeps the priority it is given.
class CountedOperation : public AsyncOperation
{
public:
    // The counter is only pointed to, so it must outlive the operation: the destructor writes to
    // it.
    explicit CountedOperation(MemoryLabel label, int* destroyed) : AsyncOperation(label), m_Destroyed(destroyed) {}
    ~CountedOperation() override { ++*m_Destroyed; }
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }
    int GetPriority() const override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

private:
    int* m_Destroyed;
    // Starts above zero, so a priority of 0 read later must come from a set call.
    int m_Priority = 7;
};

class LoadingBindings : public BindingTest
{
protected:
    // Stores the pointer without a Retain, so the holder takes over the reference the operation
    // was created with. InternalDestroy on the holder gives that reference up.
    ScriptingObjectPtr HolderOf(AsyncOperation* operation)
    {
        ScriptingObjectPtr holder = NewHolder();
        ScriptingObjectSetCachedPtr(holder, operation);
        return holder;
    }
};

TEST_F(LoadingBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<LoadingInternalCalls>;
    // Checked while compiling, so a change to the table's size has to be made here too.
    static_assert(Table::count == 15);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(LoadingBindings, NegativePriorityLogsAndSetsZero)
{
    int destroyed = 0;
    auto* operation = KESTU_NEW(CountedOperation, kMemDefault)(kMemDefault, &destroyed);
    ScriptingObjectPtr managed = HolderOf(operation);
    // The value -5 is reported and replaced by 0. Had the call merely been ignored, the getter
    // would still answer the initial 7.
    CallInternalCall<void>("KestuEngine.AsyncOperation::set_priority", managed, -5);
    EXPECT_EQ(log.CountContaining("Priority can't be set to negative value"), 1u);
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.AsyncOperation::get_priority", managed), 0);
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.AsyncOperation::get_isDone", managed));
    CallInternalCall<void>("KestuEngine.AsyncOperation::InternalDestroy", managed);
    // The holder had the only reference, so giving it up runs the destructor at once.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(LoadingBindings, InternalDestroyReleasesOnceAndToleratesNull)
{
    // Neither a null object nor a holder without an operation may raise.
    CallInternalCall<void>("KestuEngine.AsyncOperation::InternalDestroy", ScriptingObjectPtr(nullptr));
    ScriptingObjectPtr empty = NewHolder();
    CallInternalCall<void>("KestuEngine.AsyncOperation::InternalDestroy", empty);

    int destroyed = 0;
    auto* operation = KESTU_NEW(CountedOperation, kMemDefault)(kMemDefault, &destroyed);
    // The second reference keeps the operation alive through the first InternalDestroy, which
    // takes the count from 2 to 1 and clears the holder's pointer. The second call finds no
    // pointer and leaves the count alone, so the Release below is the one that destroys it.
    operation->Retain(); // the test's own reference
    ScriptingObjectPtr managed = HolderOf(operation);
    CallInternalCall<void>("KestuEngine.AsyncOperation::InternalDestroy", managed);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(managed), nullptr);
    CallInternalCall<void>("KestuEngine.AsyncOperation::InternalDestroy", managed);
    EXPECT_EQ(destroyed, 0) << "the second call releases nothing";
    operation->Release();
    EXPECT_EQ(destroyed, 1);

    // Unlike InternalDestroy, a getter has no answer to give without an operation, so the emptied
    // holder raises.
    const CaughtScriptingException caught = CatchScriptingException([&] { CallInternalCall<bool>("KestuEngine.AsyncOperation::get_isDone", managed); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "GetRef");
}

TEST_F(LoadingBindings, ResourcesLoadFindsPathsInAnyCaseAndComponentsOfGameObjects)
{
    GameObject& hero = MakeGameObject("Hero");
    VurdelBehaviour& mover = AddMover(hero);
    GameObject& plain = MakeGameObject("Plain");
    auto* resources = static_cast<ResourceManager*>(Object::CreateFromType(&NativeType::ResourceManager, kInstanceIDNone));
    // The keys are lower case with forward slashes. A script's path is matched to that form, so
    // "Props\HERO" has to find "props/hero".
    resources->GetContainer().emplace(core::string("props/hero", kMemResource), PPtr<Object>(hero.GetInstanceID()));
    resources->GetContainer().emplace(core::string("props/plain", kMemResource), PPtr<Object>(plain.GetInstanceID()));
    // The slot is shared by the whole process, so its earlier manager is kept for the end of the
    // case.
    GameManager* previous = GetGameManager(kManagerSlotResourceManager);
    SetGameManager(kManagerSlotResourceManager, resources);

    const TestEngineImage& engine = GetTestEngineImage();
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Resources::Load", ScriptingStringNew("Props\\HERO"), TypeOf(engine.gameObject)),
              Wrap(hero));
    // The entry is a game object but the type asked for is a component, so the answer is the
    // component's managed object. The plain object has no such component, and the same request on
    // it gives null.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Resources::Load", ScriptingStringNew("props/hero"), TypeOf(image.mover)),
              mover.GetInstance());
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Resources::Load", ScriptingStringNew("props/plain"), TypeOf(image.mover)), nullptr);
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Resources::Load", ScriptingStringNew("props/none"), TypeOf(engine.gameObject)),
              nullptr);
    const CaughtScriptingException caught = CatchScriptingException([&] {
        // The path exists, so the missing type is what raises.
        CallInternalCall<ScriptingObjectPtr>("KestuEngine.Resources::Load", ScriptingStringNew("props/hero"), ScriptingSystemTypeObjectPtr(nullptr));
    });
    EXPECT_EQ(caught.className, "System.NullReferenceException");

    // The slot is restored before the manager is destroyed, so it doesn't point at a dead object
    // in between.
    SetGameManager(kManagerSlotResourceManager, previous);
    Object::DestroyObjectImmediately(resources);
}

TEST_F(LoadingBindings, BuiltinResourceWithAnEmptyPathRaisesInvalidPath)
{
    const CaughtScriptingException caught = CatchScriptingException([&] {
        CallInternalCall<ScriptingObjectPtr>("KestuEngine.Resources::GetBuiltinResource", TypeOf(GetTestEngineImage().object), ScriptingStringNew(""));
    });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Invalid path");
}
} // namespace
