#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

// The script image "Assembly - Bindings.dll" of the binding tests.
struct BindingTestImage
{
    ScriptingImagePtr image;
    ScriptingClassPtr mover;    // Game.Mover : VurdelBehaviour, no methods
    ScriptingClassPtr steps;    // Game.Steps : IEnumerator, ends at once
    ScriptingClassPtr holder;   // Tests.Holder: a plain object with a native pointer first
    ScriptingClassPtr keyframe; // Tests.Keyframe: four floats
};
const BindingTestImage& GetBindingTestImage();

// One managed Keyframe value as scripts pass it.
struct TestKeyframe
{
    float time, value, inTangent, outTangent;
};

// Each case runs with the test engine and binding images loaded, a
// scripting manager (with its native-type map), a time manager on a clock
// the case moves, a delayed-call manager and a tag manager with the built-in
// tags; the case's objects are destroyed afterwards.
class BindingTest : public DataFolderTest
{
protected:
    BindingTest();
    ~BindingTest() override;
    void TearDown() override;

    // One frame of the player loop's passes the bindings reach.
    void RunFrame(double seconds = 0.02);

    GameObject& MakeGameObject(const char* name, GameObject* parent = nullptr, bool active = true);
    VurdelBehaviour& AddMover(GameObject& gameObject);
    // The managed wrapper of the native object.
    static ScriptingObjectPtr Wrap(Object& object);
    // A new Tests.Holder whose native pointer is null.
    static ScriptingObjectPtr NewHolder();
    void Keep(Object& object) { m_Kept.push_back(object.GetInstanceID()); }

    const BindingTestImage& image;
    TimeManager& time;
    DelayedCallManager& calls;
    TagManager& tags;
    CapturedLog log;
    double now = 100.0;

private:
    std::vector<InstanceID> m_Kept;
};

// What the cases pass to and read from internal calls.
inline ScriptingStringPtr String(const char* text) { return ScriptingStringNew(text); }
inline ScriptingSystemTypeObjectPtr TypeOf(ScriptingClassPtr klass) { return ScriptingClassGetSystemType(klass); }
template <class T = Object>
T* NativeOf(ScriptingObjectPtr managed)
{
    return static_cast<T*>(ScriptingObjectGetCachedPtr(managed));
}
