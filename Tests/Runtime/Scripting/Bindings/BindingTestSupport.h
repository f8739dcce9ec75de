#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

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

// Each case runs with the test engine and binding images loaded, in the
// scripted world of ScriptedWorldTest.
class BindingTest : public ScriptedWorldTest
{
protected:
    BindingTest();

    VurdelBehaviour& AddMover(GameObject& gameObject);
    // The managed wrapper of the native object.
    static ScriptingObjectPtr Wrap(Object& object);
    // A new Tests.Holder whose native pointer is null.
    static ScriptingObjectPtr NewHolder();

    const BindingTestImage& image;
};

// What the cases pass to and read from internal calls.
inline ScriptingStringPtr String(const char* text) { return ScriptingStringNew(text); }
inline ScriptingSystemTypeObjectPtr TypeOf(ScriptingClassPtr klass) { return ScriptingClassGetSystemType(klass); }
template <class T = Object>
T* NativeOf(ScriptingObjectPtr managed)
{
    return static_cast<T*>(ScriptingObjectGetCachedPtr(managed));
}
