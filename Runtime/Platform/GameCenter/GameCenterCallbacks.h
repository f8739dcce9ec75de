#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class ScriptMethodCall;
struct ModuleCallbackLists;

// How the game service's results reach scripts: as calls of named static
// methods of GameCenterPlatform (or instance methods of a GcLeaderboard),
// either at once on the calling thread, which is attached to the scripting
// runtime for the call, or queued for the player loop, which runs the oldest
// one late in each frame.

// A script's callback object, held strongly from the request until its
// result is delivered. Completion handlers share it; the last one to let go
// releases the handle (any thread).
class GameCenterCallbackObject
{
public:
    explicit GameCenterCallbackObject(ScriptingObjectPtr callback);  // main thread
    ~GameCenterCallbackObject();
    GameCenterCallbackObject(const GameCenterCallbackObject&) = delete;
    GameCenterCallbackObject& operator=(const GameCenterCallbackObject&) = delete;

    // Null for a null callback or once the handle was taken.
    ScriptingObjectPtr Get() const { return m_Handle.Resolve(); }
    // The handle leaves the holder (a queued result owns it then).
    ScriptingObjectHandle Take();

private:
    ScriptingObjectHandle m_Handle;
};
using GameCenterCallback = std::shared_ptr<GameCenterCallbackObject>;
GameCenterCallback HoldGameCenterCallback(ScriptingObjectPtr callback);

// One argument of a queued result, kept as native data until the call: a
// managed string made when the result is queued would be invisible to the
// collector while it waits.
struct GameCenterValue
{
    enum Kind : uint8_t
    {
        kInt,
        kText,
        kNullText,
    };
    Kind kind = kInt;
    int32_t number = 0;
    core::string text;

    static GameCenterValue Int(int32_t value);
    // Null text stays a null string.
    static GameCenterValue Text(const char* text);
};

// The scripting domain that threads delivering results attach to,
// remembered when the bridge is made.
void SetGameCenterScriptingDomain(ScriptingDomainPtr domain);
ScriptingDomainPtr GetGameCenterScriptingDomain();

// GameCenterPlatform's static method of the name, now, with the arguments
// of the record (its own method is not used). Any thread: the thread is
// attached for the call. What the method throws is logged.
void InvokeGameCenterCallback(const char* methodName, const ScriptMethodCall& arguments);
// The instance method of the name in the target's class, with the
// arguments; with requireArgumentCount only when the method takes exactly
// that many. The caller has attached the thread.
void InvokeGcLeaderboardMethod(ScriptingObjectPtr target, const char* methodName, const ScriptMethodCall& arguments, bool requireArgumentCount);

// Appends a result for the player loop. With a callback, the call's first
// argument is its object (null when the script gave none) and the record
// owns its handle until the call ran; the values follow. Any thread.
void QueueGameCenterCallback(const char* methodName, const GameCenterCallback& callback, std::initializer_list<GameCenterValue> values);

// Appends an action that makes its own call when the player loop runs it:
// for results whose arguments are engine objects (textures), which are made
// on the main thread only. Any thread.
void QueueGameCenterAction(std::function<void()> action);

// The frame's step: runs the oldest queued result, if any, after taking it
// out of the queue, so a completion queuing meanwhile never waits for a
// script. Main thread.
void RunPendingGameCenterCallback();
size_t GetPendingGameCenterCallbackCount();

// The module's hooks: the engine-initialisation hook puts the frame step
// into its player-loop slot; the other two do nothing.
void RegisterGameCenterModuleHooks(ModuleCallbackLists& lists);
