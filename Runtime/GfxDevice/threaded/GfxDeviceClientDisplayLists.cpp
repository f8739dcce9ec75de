#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

// Recording a sequence of operations into a display list, and playing lists.

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0)
    {
        // One recording stream only: a nested recording would overwrite the open one.
        ErrorString("BeginRecording while a recording is open is refused");
        return false;
    }
    ++m_RecordingDepth;
    SetRecording(true);
    ClientStreamState& previous = *m_CurrentState;
    ClientStreamState& recording = m_StreamStates[m_RecordingDepth];
    std::memcpy(recording.stageActive, previous.stageActive, sizeof(recording.stageActive));
    recording.shadersSet = false;
    recording.stencilRefBits = 0;
    UseStreamState(m_RecordingDepth);
    m_Serializing = true;
    return true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList** out, const ShaderPropertySheet* sheet)
{
    if (out != nullptr)
        *out = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("EndRecording without an open recording");
        return false;
    }
    GfxEncode::EndOfDisplayList(Writer());
    ClientStreamState& state = *m_CurrentState;
    ThreadedStreamBuffer& stream = *state.stream;
    const bool notReplayable = state.notReplayable;
    ThreadedDisplayList* list = KESTU_NEW(ThreadedDisplayList, kMemGfxDevice)(*this, stream.GetBuffer(), stream.GetRecordedSize(), state.patches);
    list->shadersSet = state.shadersSet;
    std::memcpy(list->stageActive, state.stageActive, sizeof(list->stageActive));
    list->stencilRefBits = state.stencilRefBits;
    for (ThreadedDisplayList* called : state.calledLists)
        list->HoldCalledList(called);
    state.calledLists.clear();

    // The stream keeps its memory for the next recording.
    state.stencilRefBits = 0;
    state.notReplayable = false;
    state.shadersSet = false;
    std::memset(state.stageActive, 0, sizeof(state.stageActive));
    stream.ResetGrowable();
    state.patches.Clear();

    --m_RecordingDepth;
    SetRecording(m_RecordingDepth != 0);
    m_Serializing = m_RecordingDepth != 0 || (m_Threaded && m_ThreadOwnershipDepth == 0);
    UseStreamState(m_RecordingDepth);

    // Played once now, so the recorded work happens whether or not the list is kept.
    list->Call(sheet);
    if (notReplayable)
    {
        list->Release();
        return false;
    }
    if (out != nullptr)
        *out = list;
    else
        list->Release();
    return true;
}

void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet)
{
    dynamic_array<uint8_t> values(kMemTempAlloc);
    list.ResolvePatchValues(sheet, GetBuiltinParamValues(), values);
    if (WritesS())
    {
        // Into the ring: the render thread drops this reference at the list's end.
        // Into a recording: the new list holds it, and each play takes its own.
        list.Retain();
        if (IsRecording())
            m_CurrentState->calledLists.push_back(&list);
        GfxEncode::CallDisplayList(Writer(), &list, values.data(), static_cast<uint32_t>(values.size()));
    }
    else if (m_ListPlayer != nullptr)
    {
        list.ApplyPatchValues(values.data(), values.size());
        m_ListPlayer->CallDisplayList(&list);
    }
    else
    {
        ErrorString("A display list cannot be played: the device has no worker to play it");
    }
    if (list.shadersSet)
        std::memcpy(m_CurrentState->stageActive, list.stageActive, sizeof(list.stageActive));
    SetStencilRefBits(list.stencilRefBits);
}

void GfxDeviceClient::HandRealDeviceToWorker(GfxDeviceWorker* worker)
{
    m_OwnedWorker = worker;
    m_Worker = worker;
    m_ListPlayer = worker;
    worker->SetRealDevice(m_RealDevice, m_DestroysRealDevice);
    m_DestroysRealDevice = false;
}
