/*
 * Gathers the managed methods into a plain struct, with which another thread can then run a clip's
 * reader or set-position method. Both calls refuse a missing clip or method, attach the thread for
 * their scope, and turn a raised exception into false. The reader fills a new managed array, which
 * is copied to the kit's memory only after the call succeeded.
 */
#include "Runtime/Audio/ScriptSampleCallbacks.h"

#include <cstring>

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

namespace
{
// Attached for the scope's lifetime; the main thread and threads already
// attached are left as they are.
class AttachedForCall
{
public:
    explicit AttachedForCall(ScriptingDomainPtr domain) { AttachCurrentThreadToScripting(m_Scope, domain); }
    ~AttachedForCall() { DetachCurrentThreadFromScripting(m_Scope); }
    // A copy would detach the same scope a second time.
    AttachedForCall(const AttachedForCall&) = delete;
    AttachedForCall& operator=(const AttachedForCall&) = delete;

private:
    ScriptingAttachScope m_Scope;
};
}

ScriptSampleMethods ResolveScriptSampleMethods()
{
    ScriptSampleMethods methods;
    const AudioModuleScriptingClasses& audio = GetAudioModuleScriptingClasses();
    methods.reader = audio.audioClip_InvokePCMReaderCallback_Internal;
    methods.setPosition = audio.audioClip_InvokePCMSetPositionCallback_Internal;
    methods.single = GetCommonScriptingClasses().single;
    methods.domain = ScriptingGetDomain();
    return methods;
}

bool ReadSamplesFromScript(const ScriptSampleMethods& methods, ScriptingObjectPtr clip, float* data, uint32_t byteCount)
{
    if (clip == nullptr || methods.reader == nullptr || methods.single == nullptr || data == nullptr)
        return false;
    // Attached before the array is made, since the allocation already uses the runtime; the
    // destructor detaches on each return path, after the samples are copied.
    AttachedForCall attached(methods.domain);
    // Rounds down: 4098 bytes ask for 1024 floats and the last 2 bytes are not written. With 0 the
    // callback still runs, on an empty array.
    const uint32_t count = byteCount / sizeof(float);
    ScriptingArrayPtr array = ScriptingArrayNew(methods.single, count);
    if (array == nullptr)
        return false;
    ScriptMethodCall call;
    call.InitWithTarget(clip, methods.reader);
    call.AddArray(array);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // A callback that raised may have filled part of the array: none of it is used.
    if (exception != nullptr)
        return false;
    if (count > 0)
        std::memcpy(data, ScriptingArrayElementAddress(array, 0, sizeof(float)), sizeof(float) * count);
    return true;
}

bool SetScriptSamplePosition(const ScriptSampleMethods& methods, ScriptingObjectPtr clip, int32_t position)
{
    if (clip == nullptr || methods.setPosition == nullptr)
        return false;
    AttachedForCall attached(methods.domain);
    ScriptMethodCall call;
    call.InitWithTarget(clip, methods.setPosition);
    call.AddInt(position);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr;
}
