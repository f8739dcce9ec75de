#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Scripts/Engine/EngineObject.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

// The translated engine classes over the engine they are written for: the
// compiled-in "KestuEngine.dll" and the script image
// "Assembly - ScriptObjects.dll" of the probes below.

// Game.Probe : VurdelBehaviour, whose methods record their calls in Calls().
struct Probe_t : KestuEngine::VurdelBehaviour_t
{
    int32_t id;
};
// Game.ProbeChild : Probe, for methods found on a base class.
struct ProbeChild_t : Probe_t
{
};
// Game.Other : VurdelBehaviour, a component nobody adds.
struct Other_t : KestuEngine::VurdelBehaviour_t
{
};
// Game.Steps : IEnumerator, stepping a C++ function: each MoveNext runs it
// with the step count so far; it sets current and answers whether it moved.
struct Steps_t : VurdelObject
{
    int32_t scenario;
    int32_t step;
    VurdelObject* current;
};

struct ScriptObjectImage
{
    ScriptingImagePtr engine;
    ScriptingImagePtr image;
    ScriptingClassPtr probe;
    ScriptingClassPtr probeChild;
    ScriptingClassPtr other;
    ScriptingClassPtr steps;
    ScriptingClassPtr sendOrPostCallback;
    ScriptingClassPtr callback;  // KestuEventCallback
};
const ScriptObjectImage& GetScriptObjectImage();

// What the probes, the recorded internal calls and the test's frames wrote,
// in order.
std::vector<std::string>& Calls();

// A method of the test image's class by name (and parameter count, -1 any).
const VurdelMethod* ProbeMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount = -1);
// System.Reflection.MethodInfo of it.
VurdelReflectionMethod* ProbeMethodInfo(ScriptingClassPtr klass, const char* name, int32_t parameterCount = -1);
VurdelString* String(const char* text);

// The event Game.Probe.Grow adds its Ping to and Shrink removes the shrink
// target's Ping from; strong handles (HoldIn replaces what they hold).
VurdelGCHandle& EventUnderTest();
VurdelGCHandle& ShrinkTarget();
void HoldIn(VurdelGCHandle& handle, VurdelObject* object);
// A KestuEventCallback of the target's parameterless method.
VurdelObject* ProbeCallback(VurdelObject* target, const char* method);
// SynchronizationContext.Current of the calling thread.
VurdelObject* CurrentSynchronizationContext();
std::string Text(VurdelString* string);

// An enumerator whose MoveNext runs the function.
Steps_t* NewSteps(std::function<bool(Steps_t*)> step);

// The class Game.<className>, alone in an image of its own, with one static
// method whose body is Body: a target for delegates the engine classes call.
template <auto Body>
VurdelClass* SingleMethodClass(const char* imageName, const char* className, const char* signature)
{
    vurdel::ImageBuilder builder(imageName, "KestuEngine");
    builder.Class((std::string("public class Game.") + className).c_str()).template Method<Body>(signature);
    VurdelImage* image = BuildTestImageOrAbort(builder, std::string("the image ") + imageName);
    return vurdel_class_from_name(image, "Game", className);
}

// Each case runs with both images loaded in the scripted world of
// ScriptedWorldTest; "render" is written into Calls() where a frame would
// render.
class ScriptObjectTest : public ScriptedWorldTest
{
protected:
    ScriptObjectTest();
    void TearDown() override;
    void Rendering() override;

    // `new GameObject(name)` as a script writes it.
    KestuEngine::GameObject_t* NewGameObject(const char* name);
    Probe_t* AddProbe(GameObject& gameObject, int32_t id = 0, ScriptingClassPtr klass = nullptr);
    template <typename T = KestuEngine::Object_t>
    static T* Wrap(Object& object)
    {
        return static_cast<T*>(WrapObject(object));
    }
    static KestuEngine::Object_t* WrapObject(Object& object);

    const ScriptObjectImage& image;
};
