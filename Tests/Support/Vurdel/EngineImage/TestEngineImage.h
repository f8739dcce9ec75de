#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The engine's own image "KestuEngine.dll" with its script classes, and
// beside it the image "Assembly - EngineTestExtras.dll" of the engine classes
// the bridge's tests need that the engine does not declare yet: Texture,
// RenderTexture, BitStream, NetworkMessageInfo, the RPC and image-effect
// attributes, Collision, AsyncOperation, StackTraceUtility,
// AttributeHelperEngine, and the value types and wrapper classes
// (AnimationCurve, Gradient, RectOffset) of script field serialization. The
// core table's entries the engine image leaves empty are filled from the
// extras, and native code's SetupCoroutine.InvokeMember calls are recorded
// on their way to the engine's. Built on first use on the main thread; the
// engine image becomes the first loaded image and the class tables are
// built again.

struct TestEngineImage
{
    ScriptingImagePtr image;   // the engine's
    ScriptingImagePtr extras;
    ScriptingClassPtr object;
    ScriptingClassPtr component;
    ScriptingClassPtr behaviour;
    ScriptingClassPtr transform;
    ScriptingClassPtr gameObject;
    ScriptingClassPtr vurdelBehaviour;
    ScriptingClassPtr scriptableObject;
    ScriptingClassPtr coroutine;
    ScriptingClassPtr waitForSeconds;
    ScriptingClassPtr waitForFixedUpdate;
    ScriptingClassPtr waitForEndOfFrame;
    ScriptingClassPtr asyncOperation;
    ScriptingClassPtr renderTexture;
    ScriptingClassPtr rpc;
};

const TestEngineImage& GetTestEngineImage();

// The native records the wrapper constructors made; a binary that makes them
// frees them before it ends.
void FreeTestEngineRecords();

// Adds a script image after the engine's to the loaded images and builds
// the class tables again. Main thread.
void AddTestScriptImage(ScriptingImagePtr image);

// What AttributeHelperEngine.GetDefaultExecutionOrderFor answers for the
// class (0 by default).
void SetTestDefaultExecutionOrder(ScriptingClassPtr klass, int32_t order);

// The calls of SetupCoroutine.InvokeMember so far: the method name and the
// argument as text ("null", a number, or the string itself).
std::vector<std::string>& InvokeMemberCalls();

// A managed WaitForSeconds of the seconds (the constructor's work).
ScriptingObjectPtr NewWaitForSeconds(float seconds);
ScriptingObjectPtr NewWaitForFixedUpdate();
ScriptingObjectPtr NewWaitForEndOfFrame();
// A managed AsyncOperation over the native operation.
ScriptingObjectPtr NewAsyncOperationObject(void* operation);
