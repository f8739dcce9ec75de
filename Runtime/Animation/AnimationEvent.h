#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"

class Object;

// What a window of clip playback carries to the script functions it calls
// beside the event itself: the 36-byte record of the animator state that
// played the clip, handed to scripts unchanged.
struct AnimatorStateInfo
{
    uint8_t bytes[36];
};

// The clip and its weight in the window being fired.
struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};

// A named script function to call when playback passes the time (seconds
// from the clip's start), with its parameters. The three runtime pointers
// are set only while the event is dispatched.
struct AnimationEvent
{
    AnimationEvent() : functionName(kMemAnimation), stringParameter(kMemAnimation) {}

    float time = 0.0f;
    core::string functionName;
    core::string stringParameter; // stored as "data"
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    Object* stateSender = nullptr; // an AnimationState, when one fired it
    const AnimatorStateInfo* stateInfo = nullptr;
    const AnimatorClipInfo* clipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(stringParameter, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
