#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

class VurdelBehaviour;

// The script image "Assembly - Game.dll" of the behaviour tests. Every method
// body records "<object name>:<method>" (with its argument in parentheses
// where it has one) and then runs the action the test set for that text,
// if any. Built on first use, after the engine image. Main thread.
struct TestScripts
{
    ScriptingImagePtr image;
    ScriptingClassPtr recorder;        // Awake OnEnable Start Update FixedUpdate LateUpdate OnDisable OnDestroy
    ScriptingClassPtr quiet;           // Awake only
    ScriptingClassPtr startOnly;       // Start only
    ScriptingClassPtr settings;        // ScriptableObject: Awake OnEnable OnDisable OnDestroy
    ScriptingClassPtr shape;           // abstract, Update
    ScriptingClassPtr coroutineStart;  // IEnumerator Start() running the start program
    ScriptingClassPtr badUpdate;       // void Update(int)
    ScriptingClassPtr guiFirst;        // OnGUI() then OnGUI(int)
    ScriptingClassPtr guiIntFirst;     // OnGUI(int) then OnGUI()
    ScriptingClassPtr receiver;        // message and SendMessage targets
    ScriptingClassPtr refused;         // message methods the cache refuses
    ScriptingClassPtr failingConstructor;
    ScriptingClassPtr runner;          // IEnumerator Run(int program), IEnumerator Other()
    ScriptingClassPtr steps;           // the enumerator of the coroutine programs
    ScriptingClassPtr filtered;        // OnRenderImage, OnSerializeNetworkView, OnAudioFilterRead, OnRenderObject, OnEnable, OnDisable
};

const TestScripts& GetTestScripts();

// What the bodies recorded, in order.
std::vector<std::string>& ScriptCalls();
// Runs after the body of the text recorded ("Player:Awake").
void SetScriptAction(const std::string& call, std::function<void()> action);
// Forgets the calls and the actions; programs keep their numbers.
void ResetTestScripts();

// A coroutine: called with the step number (0 first) each time MoveNext
// runs; false ends it, true sets `current` as what it yields.
using CoroutineProgram = std::function<bool(int step, ScriptingObjectPtr& current)>;
int AddCoroutineProgram(CoroutineProgram program);
// A Game.Steps enumerator running the program.
ScriptingObjectPtr NewSteps(int program);
// The program Game.CoroutineStart's Start runs (-1: Start yields null once, then ends).
void SetStartProgram(int program);
// The behaviour a script instance is bound to, or null.
VurdelBehaviour* NativeOf(ScriptingObjectPtr instance);
