/*
 * Routes program, shader, draw, texture, plug-in and compute calls down one of two paths: a
 * command encoded onto the stream that Writer() gives, or a direct call on m_RealDevice. WritesS
 * or WritesT usually picks the path at the start of a call. Pose buffers, compute programs and
 * compute constant buffers are handed out as client records that hold a pointer to the real
 * object; the stream carries the record, while a direct call has to swap it for the real object
 * first. Shader calls also keep stage flags and replay state in m_CurrentState, which
 * IsShaderActive and recordings depend on.
 */
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/ShaderDataHooks.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientGate.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/RecordedShaderPatches.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

// Programs, shader constants, textures, draws, compute and plug-ins through
// the client: the methods that do more than write their command or call the
// real device (make a proxy, count a name, turn proxies inside an array into
// real objects, keep client state, pack an argument no row packing covers).
// The plain forwarders are GFX_FORWARD rows of GfxCommands.inc.

namespace
{
// The count includes the terminating zero, so "abc" gives 4, and a null or an empty name gives 1.
// Send it together with NameOrEmpty, which turns null into a string that really has that one byte
// to read.
uint32_t NameLength(const char* name) { return static_cast<uint32_t>(std::strlen(name != nullptr ? name : "") + 1); }
const char* NameOrEmpty(const char* name) { return name != nullptr ? name : ""; }
// The handles that CreateComputeProgram gives out are ClientComputeProgram addresses in disguise,
// so this cast undoes the one made there. The result is null for a null handle and also for a
// record whose real program has not been attached.
ComputeProgramHandle* RealProgramOf(ComputeProgramHandle* program)
{
    return program != nullptr ? reinterpret_cast<ClientComputeProgram*>(program)->realProgram : nullptr;
}

// The caller's vertex streams with their real buffers, at most the device's stream count.
int32_t RealStreams(const VertexStreamSource* streams, int32_t streamCount, VertexStreamSource (&real)[kMaxVertexStreams])
{
    // The clamp keeps the loop inside the caller's fixed array. Streams past the limit are
    // dropped, so callers must pass on the returned count and not their own.
    const int32_t count = streamCount < kMaxVertexStreams ? streamCount : kMaxVertexStreams;
    for (int32_t index = 0; index < count; ++index)
    {
        // The whole entry is copied first, so that the buffer pointer is the one member that
        // differs from the caller's stream.
        real[index] = streams[index];
        real[index].buffer = RealBufferOf(streams[index].buffer);
    }
    return count;
}
}

// ---- programs and shader constants ----

bool GfxDeviceClient::WritesPropertySheet(const ShaderPropertySheet& properties, void (GfxDevice::*direct)(const ShaderPropertySheet&))
{
    // True tells the caller to write the command itself. False means nothing is left to do: either
    // the sheet is empty and no command is worth writing, or the direct call has been made here.
    // The direct call is made for an empty sheet too.
    if (WritesS())
        return GetShaderDataHooks().propertyCount(properties) != 0;
    if (m_RealDevice != nullptr)
        (m_RealDevice->*direct)(properties);
    return false;
}

// Flattens the sheet into bytes during the call, so the command does not depend on the sheet
// afterwards and the caller may change it. The flat block is a local, which means the encoder has
// to take its bytes before this method returns.
void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!WritesPropertySheet(properties, &GfxDevice::SetShaderPropertiesCopied))
        return;
    const ShaderDataHooks& shaderData = GetShaderDataHooks();
    const size_t size = shaderData.flatSize(properties);
    dynamic_array<uint8_t> flat(kMemTempAlloc);
    // The bytes start out uninitialized because writeFlat fills them. The size must come from the
    // same unchanged sheet, or the block and its contents would not match.
    flat.resize_uninitialized(size);
    shaderData.writeFlat(properties, flat.data());
    GfxEncode::SetShaderPropertiesCopied(Writer(), size, flat.data());
}

// Sends the sheet's address instead of its contents. That spares the flattening done by
// SetShaderPropertiesCopied, but the sheet must then live until the command has been handled,
// which is why a reference is taken. The direct path takes none.
void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    if (!WritesPropertySheet(properties, &GfxDevice::SetShaderPropertiesShared))
        return;
    // The worker drops this reference once it has applied the sheet.
    GetShaderDataHooks().retain(properties);
    // This comes after the retain, because the worker may handle the command and drop its
    // reference as soon as the command is on the stream.
    GfxEncode::SetShaderPropertiesShared(Writer(), &properties);
}

// Returns a finished program on either route, so it blocks when another thread owns the device.
// The request then holds plain pointers to the caller's source and output, which stay valid
// because the caller is held here until the work is done.
GpuProgram* GfxDeviceClient::CreateGpuProgram(int32_t programType, const void* source, size_t sourceSize, CreateGpuProgramOutput& output)
{
    if (m_Threaded && m_Worker != nullptr && !IsRealGfxDeviceThreadOwner())
    {
        // The render thread owns the device: it makes the program while this thread waits.
        GpuProgram* program = nullptr;
        GpuProgramRequest* request = KESTU_NEW(GpuProgramRequest, kMemTempJobAlloc)();
        request->programType = programType;
        request->source = source;
        request->sourceSize = sourceSize;
        request->output = &output;
        // The result lands in a local of this stack frame, so the frame must not be left before
        // the done signal has arrived.
        request->result = &program;
        // The request is handed over before its command is written. The command has no arguments
        // of its own, so the render thread must be able to find the request when it reaches the
        // command.
        const bool queued = m_Worker->SubmitGpuProgramRequest(request);
        if (queued)
        {
            // Never into a recording: the program is needed now, not when a list plays.
            GfxStreamWriter main;
            main.stream = m_StreamStates[0].stream;
            GfxEncode::CreateGpuProgram(main);
            request->done.WaitForSignal();
        }
        // This side frees the request whether or not it was queued, and once queued it does so
        // after the wait. If it was not queued, control goes on to the direct call below.
        KESTU_DELETE(request, kMemTempJobAlloc);
        if (queued)
            return program;
    }
    return m_RealDevice != nullptr ? m_RealDevice->CreateGpuProgram(programType, source, sourceSize, output) : nullptr;
}

// Decides by thread ownership, as CreateGpuProgram does, and not by WritesS. The program pointer
// is sent as it is, since these programs have no client record around them.
void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (m_Threaded && !IsRealGfxDeviceThreadOwner())
    {
        GfxEncode::DestroyGpuProgram(Writer(), program);
        return;
    }
    CLIENT_DIRECT(DestroyGpuProgram(program));
}

// First notes which stages are active, then either sets the shaders on the real device or packs
// the values of each stage into a single command. When that command goes into a recording, it also
// gathers patches that let a later play refresh the values. The flags are set before the paths
// part, so IsShaderActive gives the same answer on both.
void GfxDeviceClient::SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties,
                                           const ShaderPropertySheet* contextProperties)
{
    const ShaderDataHooks& shaderData = GetShaderDataHooks();
    SubProgram* const* stages = subPrograms;
    GpuProgram* programs[kGfxShaderStageCount] = {};
    // A stage missing from this call must not keep its flag from the previous one, so all flags
    // are lowered before any is raised.
    for (bool& active : m_CurrentState->stageActive)
        active = false;
    for (int stage = 0; stage < kGfxShaderStageCount; ++stage)
    {
        // A missing sub-program and a sub-program without a GPU program are treated alike:
        // programs[stage] stays null, and the later loops skip the stage on that sign.
        GpuProgram* program = stages[stage] != nullptr ? shaderData.gpuProgram(*stages[stage]) : nullptr;
        if (program == nullptr)
            continue;
        programs[stage] = program;
        const int32_t type = shaderData.gpuProgramType(*stages[stage]);
        // The slot alone does not make a stage active; the program's type has to match it. A
        // program of type 6 in slot 0, for example, leaves flag 0 down and raises flags 1 and 2
        // through the next test.
        if (type == stage)
            m_CurrentState->stageActive[stage] = true;
        if (type == 6)
            m_CurrentState->stageActive[1] = m_CurrentState->stageActive[2] = true;
    }
    m_CurrentState->shadersSet = true;

    if (!WritesS())
    {
        if (m_RealDevice == nullptr)
            return;
        // Both conditions are needed: the device has to implement GfxThreadableDevice and also
        // report that it uses threadable shaders. Otherwise it is given the sub-programs and
        // sheets unpacked.
        GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
        if (threadable != nullptr && m_RealDevice->UsesThreadableShaders())
        {
            // The back end takes packed parameters, as it does from the render thread.
            dynamic_array<uint8_t> packed(kMemTempAlloc);
            // These arrays are not initialized here, so packStageValues has to fill in the
            // entries, those of absent stages included, before the device reads them.
            GpuProgram* packedPrograms[kShaderTypeCount];
            const GpuProgramParameters* parameters[kShaderTypeCount];
            const uint8_t* blocks[kShaderTypeCount];
            shaderData.packStageValues(packed, packedPrograms, parameters, blocks, stages, properties, contextProperties);
            threadable->SetShadersThreadable(packedPrograms, parameters, blocks);
        }
        else
        {
            m_RealDevice->SetShadersMainThread(subPrograms, properties, contextProperties);
        }
        // The worker clears the same flags after it sets shaders.
        m_RealDevice->ClearChangedMatrices(~0);
        return;
    }
    // Zeroed, so a stage that is skipped below travels with a null program and null parameters.
    GfxShaderSetRecord shaders{};
    // One array per stage. They must stay alive and unchanged up to the patch loop at the end,
    // which reads the values again after they have been encoded.
    dynamic_array<uint8_t> values[kGfxShaderStageCount] = {dynamic_array<uint8_t>(kMemTempAlloc), dynamic_array<uint8_t>(kMemTempAlloc),
                                                           dynamic_array<uint8_t>(kMemTempAlloc), dynamic_array<uint8_t>(kMemTempAlloc),
                                                           dynamic_array<uint8_t>(kMemTempAlloc), dynamic_array<uint8_t>(kMemTempAlloc)};
    GfxStageBlock blocks[kGfxShaderStageCount];
    const bool recording = IsRecording();
    ParameterValueStream::ValuePatchLists patches[kGfxShaderStageCount];
    bool usedDefaultTexture = false;
    for (int stage = 0; stage < kGfxShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        // The record is treated as two runs of pointers, first the programs and then the
        // parameters. With six stages and eight-byte pointers, the program of stage 2 goes to byte
        // 16 and its parameters to byte 64. Reordering the record's members would break this.
        std::memcpy(reinterpret_cast<uint8_t*>(&shaders) + stage * sizeof(void*), &programs[stage], sizeof(void*));
        const GpuProgramParameters* parameters = shaderData.parameters(*stages[stage]);
        std::memcpy(reinterpret_cast<uint8_t*>(&shaders) + (kGfxShaderStageCount + stage) * sizeof(void*), &parameters, sizeof(void*));
        // The patch list is requested only while recording; otherwise null is passed, because
        // nothing will be replayed from this command.
        shaderData.writeValues(*parameters, properties, contextProperties, values[stage], 0, recording ? &patches[stage] : nullptr,
                               &usedDefaultTexture, &GetBuiltinParamValues());
        // The address is taken after writeValues has run, since filling the array can move its
        // storage.
        blocks[stage].data = values[stage].data();
        blocks[stage].size = static_cast<uint32_t>(values[stage].size());
    }
    // Must run before the patch loop: that loop reads writtenAt of each block, which nothing in
    // this method sets ahead of this call.
    GfxEncode::SetShadersMainThread(Writer(), shaders, blocks);
    if (!recording)
        return;
    // A play writes the patched values over the recorded ones, so it sets the
    // shaders with the sheet and built-ins of its own time. A texture that fell
    // back to its default cannot be found again at play.
    bool replayable = !usedDefaultTexture;
    for (int stage = 0; stage < kGfxShaderStageCount; ++stage)
    {
        // Patches are added for each stage that has a program, even when an earlier stage has
        // already failed. A failure is remembered in replayable and later successes do not undo
        // it.
        if (programs[stage] != nullptr &&
            !AddRecordedStagePatches(patches[stage], values[stage].data(), blocks[stage].size, blocks[stage].writtenAt, m_CurrentState->patches))
            replayable = false;
    }
    // The flag is raised here and not lowered by a later replayable call, so one set of shaders
    // that cannot be replayed marks the whole recorded state.
    if (!replayable)
        m_CurrentState->notReplayable = true;
}

// Answers from the flags that SetShadersMainThread left on the client, without asking the device
// or waiting for the worker. A stage outside the range gives false instead of reading past the
// array.
bool GfxDeviceClient::IsShaderActive(ShaderType stage) const
{
    return stage >= 0 && stage < kGfxShaderStageCount && m_CurrentState->stageActive[stage];
}

// By hand: whether data follows is a member of the record, not a parameter.
void GfxDeviceClient::UpdateConstantBuffer(int32_t bufferID, size_t size, const void* data)
{
    if (!WritesS())
    {
        CLIENT_DIRECT(UpdateConstantBuffer(bufferID, size, data));
        return;
    }
    GfxConstantBufferRecord buffer{};
    buffer.bufferID = static_cast<uint32_t>(bufferID);
    buffer.size = size;
    // The size is sent either way, so this flag is what tells a null pointer from real contents. A
    // call with size 256 and no data gives a record with size 256 and hasData 0.
    buffer.hasData = data != nullptr ? 1 : 0;
    GfxEncode::UpdateConstantBuffer(Writer(), buffer, data);
}

// By hand: the record carries the name's length, counted here.
void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (WritesS())
    {
        GfxNamedObjectRecord named{};
        named.object = program;
        // A null name goes out as an empty string of length 1, whereas the direct call below hands
        // the device the null pointer itself.
        named.length = NameLength(name);
        GfxEncode::SetGpuProgramName(Writer(), named, NameOrEmpty(name));
        return;
    }
    CLIENT_DIRECT(SetGpuProgramName(program, name));
}

// Works the same on both paths, as it neither writes a command nor touches the real device. The
// direct draws below turn the proxy into a real declaration through RealDeclarationOf.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    // A proxy shared by every client; the real declaration is made by the first side that draws with it.
    return GetThreadedVertexDeclarationCache().GetVertexDeclaration(channels);
}

// ---- draws ----

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                                  int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels)
{
    // On the stream the index buffer, the streams and the declaration travel as the client objects
    // the caller passed. They are swapped for real ones on this side just for the direct call.
    if (WritesT())
    {
        GfxDrawBuffersRecord draw{};
        draw.indexBuffer = indexBuffer;
        draw.streamCount = static_cast<uint32_t>(streamCount);
        draw.rangeCount = static_cast<uint32_t>(rangeCount);
        draw.declaration = declaration;
        draw.availableChannels = availableChannels;
        GfxEncode::DrawBuffers(Writer(), draw, streams, ranges);
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource real[kMaxVertexStreams];
    // The device gets this count and not streamCount, because only that many entries of the local
    // array are filled in.
    const int32_t count = RealStreams(streams, streamCount, real);
    m_RealDevice->DrawBuffers(RealBufferOf(indexBuffer), real, count, ranges, rangeCount, RealDeclarationOf(declaration, *m_RealDevice), availableChannels);
}

// Follows the same two paths as DrawBuffers, but takes no ranges: argsBuffer and argsOffset say
// where the draw arguments are. The arguments buffer is named by an identifier, so unlike the
// index and vertex buffers it needs no swap.
void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount,
                                          VertexDeclaration* declaration, GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset,
                                          uint32_t availableChannels)
{
    if (WritesT())
    {
        GfxDrawBuffersIndirectRecord draw{};
        draw.indexBuffer = indexBuffer;
        draw.streamCount = static_cast<uint32_t>(streamCount);
        draw.declaration = declaration;
        draw.topology = static_cast<uint32_t>(topology);
        draw.argsBuffer = static_cast<uint32_t>(argsBuffer);
        draw.argsOffset = argsOffset;
        draw.availableChannels = availableChannels;
        GfxEncode::DrawBuffersIndirect(Writer(), draw, streams);
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource real[kMaxVertexStreams];
    const int32_t count = RealStreams(streams, streamCount, real);
    m_RealDevice->DrawBuffersIndirect(RealBufferOf(indexBuffer), real, count, RealDeclarationOf(declaration, *m_RealDevice), topology, argsBuffer, argsOffset,
                                      availableChannels);
}

// ---- geometry jobs, dynamic batching and skinning ----

// By hand: the job function travels as an address, the items as records of their own layout.
void GfxDeviceClient::AddGeometryJobs(GeometryJobFunc jobFunction, const GeometryJobBufferItem* items, uint32_t count)
{
    if (WritesT())
    {
        // The items are reinterpreted and not converted, so GeometryJobBufferItem must keep the
        // exact layout of GfxGeometryJobRecord. The assertion pins the record's size: three items
        // take 144 bytes.
        static_assert(sizeof(GfxGeometryJobRecord) == 48, "geometry-job records travel as 48 bytes");
        GfxEncode::AddGeometryJobs(Writer(), reinterpret_cast<const void*>(jobFunction), count, reinterpret_cast<const GfxGeometryJobRecord*>(items));
        return;
    }
    CLIENT_DIRECT(AddGeometryJobs(jobFunction, items, count));
}

// By hand: only the handle's low 24 bits name the fence on the stream.
void GfxDeviceClient::EndGeometryJob(uint32_t handle)
{
    // A handle of 0x05000012 is written as 0x000012, while the direct call receives all 32 bits.
    CLIENT_GATE(T, EndGeometryJob(Writer(), handle & 0xFFFFFFu), EndGeometryJob(handle));
}

// Returns a proxy at once, without waiting for the real buffer. The direct path attaches the real
// buffer here; on the stream the proxy's address goes out with the command, and later commands can
// already name it.
GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* proxy = KESTU_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    if (WritesT())
        GfxEncode::CreateGPUSkinPoseBuffer(Writer(), proxy);
    else if (m_RealDevice != nullptr)
        proxy->realPoseBuffer = m_RealDevice->CreateGPUSkinPoseBuffer();
    return proxy;
}

// Ends the proxy's life on both paths. Once the command is written the proxy belongs to the
// worker, so this side must not touch it again.
void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    if (poseBuffer == nullptr)
        return;
    ThreadedGPUSkinPoseBuffer* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (WritesT())
    {
        // The worker deletes the real pose buffer and the proxy after reading this.
        GfxEncode::DeleteGPUSkinPoseBuffer(Writer(), proxy);
        return;
    }
    // The real buffer goes first, because the proxy holds the pointer to it. The proxy is freed
    // even when no real buffer was ever attached.
    if (m_RealDevice != nullptr && proxy->realPoseBuffer != nullptr)
        m_RealDevice->DeleteGPUSkinPoseBuffer(proxy->realPoseBuffer);
    KESTU_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses)
{
    if (poseBuffer != nullptr && poses != nullptr)
    {
        uint32_t value = 0;
        std::memcpy(&value, poses, sizeof(value));
        poseBuffer->SetValue(value);
    }
    // The proxy itself goes onto the stream; the direct call needs the real pose buffer behind it.
    CLIENT_GATE(T, UpdateSkinPoseBuffer(Writer(), poseBuffer, poses), UpdateSkinPoseBuffer(RealPoseBufferOf(poseBuffer), poses));
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // Serializing, chunks are staged here and streamed; direct, it forwards to the real device's
    // buffer with the real declarations of the client's proxies.
    return KESTU_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

// ---- textures ----

// By hand: the answer is true once written, the device's own otherwise.
bool GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (WritesS())
    {
        GfxEncode::UnregisterNativeTexture(Writer(), static_cast<uint32_t>(texture));
        // Says that the command was written, not that the device knew the texture; its verdict is
        // not waited for.
        return true;
    }
    return m_RealDevice != nullptr && m_RealDevice->UnregisterNativeTexture(texture);
}

// By hand: geometry jobs may still read the texture; they end first.
void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    // The wait stands ahead of the gate so that it covers both paths. It is skipped when there is
    // no global device to ask.
    if (IsGfxDevice())
        GetGfxDevice().WaitGeometryJobFences();
    CLIENT_GATE(S, DeleteTexture(Writer(), uint32_t(texture)), DeleteTexture(texture));
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    const uint32_t length = NameLength(name);
    // Packs two values into 64 bits, the texture in the low half and the name's length in the high
    // half. Texture 5 named "sky" has length 4 and gives 0x0000000400000005. The inner cast to
    // uint32_t keeps a sign bit in the identifier from spreading into the length.
    CLIENT_GATE(S, SetTextureName(Writer(), uint64_t(uint32_t(texture)) | (uint64_t(length) << 32), NameOrEmpty(name)), SetTextureName(texture, name));
}

RenderTextureFormat GfxDeviceClient::GetDefaultRenderTextureFormat() const
{
    // The fallback names the base class explicitly. An unqualified call would come back to this
    // override and recurse without end.
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRenderTextureFormat() : GfxDevice::GetDefaultRenderTextureFormat();
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRenderTextureFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRenderTextureFormat() : GfxDevice::GetDefaultHDRRenderTextureFormat();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // The caller needs the answer now, and a one-way stream command could not bring it back, so
    // the real device is asked through QueryWithThreadOwnership.
    return QueryWithThreadOwnership([](GfxDevice& real) { return real.GetNativeGfxDevice(); });
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    return QueryWithThreadOwnership([&](GfxDevice& real) { return real.GetNativeTexturePointer(texture); });
}

void* GfxDeviceClient::GetNativeBufferPointer(ComputeBufferID buffer)
{
    // Zero is answered here, which spares the ownership step for a buffer that was not given.
    if (buffer == 0)
        return nullptr;
    return QueryWithThreadOwnership([&](GfxDevice& real) { return real.GetNativeBufferPointer(buffer); });
}

// ---- plug-ins and asynchronous uploads ----

void GfxDeviceClient::IssuePluginEventAndData(GfxPluginRenderEventAndDataFunc callback, int32_t eventID, void* data)
{
    // The caller's data block is passed through as a pointer: its size is not known here.
    CLIENT_GATE(S, IssuePluginEventAndData(Writer(), reinterpret_cast<const void*>(callback), uint32_t(eventID), 0, nullptr, data),
                IssuePluginEventAndData(callback, eventID, data));
}

// By hand: the parameters are optional, a zeroed record without them.
void GfxDeviceClient::IssuePluginCustomBlit(GfxPluginRenderEventAndDataFunc callback, GfxPluginCustomBlitParams* params)
{
    if (WritesS())
    {
        GfxPluginBlitRecord record{};
        // The parameters are copied by value, so on the stream path the caller's block need not
        // outlive the call. The length is that of the record's field, so the caller's structure
        // must be at least as large.
        if (params != nullptr)
            std::memcpy(record.params, params, sizeof(record.params));
        GfxEncode::IssuePluginCustomBlit(Writer(), reinterpret_cast<const void*>(callback), record);
        return;
    }
    CLIENT_DIRECT(IssuePluginCustomBlit(callback, params));
}

// By hand: the callback travels as an address.
void GfxDeviceClient::IssuePluginEvent(GfxPluginRenderEventFunc callback, int32_t eventID)
{
    CLIENT_GATE(S, IssuePluginEvent(Writer(), reinterpret_cast<const void*>(callback), uint32_t(eventID)), IssuePluginEvent(callback, eventID));
}

// By hand: the record stands between two 32-bit items.
void GfxDeviceClient::SyncAsyncUpload(TextureID texture, const AsyncUploadCommand* command, uint64_t fence, int32_t bufferSizeMegabytes)
{
    if (WritesS())
    {
        GfxAsyncUploadRecord upload{};
        // Only the address of the upload command is recorded, not its contents, so the command has
        // to stay alive until this record has been handled.
        upload.command = reinterpret_cast<uintptr_t>(command);
        upload.fence = fence;
        GfxEncode::SyncAsyncUpload(Writer(), uint32_t(texture), upload, uint32_t(bufferSizeMegabytes));
        return;
    }
    CLIENT_DIRECT(SyncAsyncUpload(texture, command, fence, bufferSizeMegabytes));
}

// ---- compute ----

// By hand, like the other two: the client keeps whether a target is set.
void GfxDeviceClient::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    // Raised on either path and whatever texture is passed, even a zero identifier. Of the methods
    // here, ClearRandomWriteTargets is the one that lowers it.
    m_RandomWriteTargets = true;
    CLIENT_GATE(S, SetRandomWriteTargetTexture(Writer(), uint32_t(index), uint32_t(texture)), SetRandomWriteTargetTexture(index, texture));
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    m_RandomWriteTargets = true;
    CLIENT_GATE(S, SetRandomWriteTargetBuffer(Writer(), uint32_t(index), uint32_t(buffer)), SetRandomWriteTargetBuffer(index, buffer));
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    // One flag covers all indices, so a clear drops every target at once and no count per index is
    // kept.
    m_RandomWriteTargets = false;
    CLIENT_GATE(S, ClearRandomWriteTargets(Writer()), ClearRandomWriteTargets());
}

// Answered from client state without a trip to the worker. Where the capability is missing the
// answer is false, even after a target has been set.
bool GfxDeviceClient::HasActiveRandomWriteTarget() const { return GetGraphicsCaps().hasRandomWrite && m_RandomWriteTargets; }

ComputeProgramHandle* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    // This is raw memory on which no constructor runs, so the members have to be set by hand. It
    // must be given back through FreeWithLabel under the same label, as DestroyComputeProgram
    // does.
    ClientComputeProgram* record =
        static_cast<ClientComputeProgram*>(AllocateWithLabel(sizeof(ClientComputeProgram), 16, kMemGfxThread, kAllocateOptionNone, __FILE__, __LINE__));
    // Cleared before the command is written: once the record's address is on the stream the other
    // side may fill this in, and a later store here would wipe it out.
    record->realProgram = nullptr;
    if (WritesS())
        GfxEncode::CreateComputeProgram(Writer(), record, codeSize, code);
    else if (m_RealDevice != nullptr)
        record->realProgram = m_RealDevice->CreateComputeProgram(code, codeSize);
    return reinterpret_cast<ComputeProgramHandle*>(record);
}

// Clears the caller's handle through the reference, so a second call with the same variable does
// nothing. On the stream path the record is not freed here, since commands written earlier may
// still name it; on the direct path the real program goes first and then the record.
void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle*& program)
{
    if (program == nullptr)
        return;
    ClientComputeProgram* record = reinterpret_cast<ClientComputeProgram*>(program);
    program = nullptr;
    if (WritesS())
    {
        GfxEncode::DestroyComputeProgram(Writer(), record);
        return;
    }
    if (m_RealDevice != nullptr && record->realProgram != nullptr)
        m_RealDevice->DestroyComputeProgram(record->realProgram);
    FreeWithLabel(record, kMemGfxThread);
}

void GfxDeviceClient::CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers)
{
    // Keeps the index inside the fixed arrays below. Entries of the caller's array past the limit
    // are left untouched.
    count = count < kMaxComputeConstantBuffersPerCall ? count : kMaxComputeConstantBuffersPerCall;
    GfxPointer records[kMaxComputeConstantBuffersPerCall] = {};
    for (uint32_t index = 0; index < count; ++index)
    {
        ClientComputeConstantBuffer* record = static_cast<ClientComputeConstantBuffer*>(
            AllocateWithLabel(sizeof(ClientComputeConstantBuffer), 16, kMemGfxThread, kAllocateOptionNone, __FILE__, __LINE__));
        // As with compute programs, the memory is raw and the real pointer is cleared before the
        // record's address goes out on the stream.
        record->realBuffer = nullptr;
        record->size = static_cast<int32_t>(sizes[index]);
        record->reserved = 0;
        buffers[index] = reinterpret_cast<ComputeConstantBufferHandle*>(record);
        records[index] = record;
    }
    if (WritesS())
    {
        GfxEncode::CreateComputeConstantBuffers(Writer(), count, records);
        return;
    }
    // The caller's handles are already filled in by now, so without a device they are still valid
    // records whose realBuffer stays null.
    if (m_RealDevice == nullptr)
        return;
    ComputeConstantBufferHandle* real[kMaxComputeConstantBuffersPerCall] = {};
    m_RealDevice->CreateComputeConstantBuffers(count, sizes, real);
    // The device wrote its buffers into a separate array, so they are attached to the matching
    // records by index and the caller's handles keep pointing at the records.
    for (uint32_t index = 0; index < count; ++index)
        reinterpret_cast<ClientComputeConstantBuffer*>(buffers[index])->realBuffer = real[index];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers)
{
    count = count < kMaxComputeConstantBuffersPerCall ? count : kMaxComputeConstantBuffersPerCall;
    GfxPointer records[kMaxComputeConstantBuffersPerCall] = {};
    ComputeConstantBufferHandle* real[kMaxComputeConstantBuffersPerCall] = {};
    for (uint32_t index = 0; index < count; ++index)
    {
        records[index] = buffers[index];
        // The real pointers are collected before anything is freed, because the records that hold
        // them are released further down. A null handle leaves a null entry at its index.
        if (buffers[index] != nullptr)
            real[index] = reinterpret_cast<ClientComputeConstantBuffer*>(buffers[index])->realBuffer;
    }
    if (WritesS())
    {
        // The records are not freed on this path; their addresses travel with the command, and
        // earlier commands may still refer to them.
        GfxEncode::DestroyComputeConstantBuffers(Writer(), count, records);
    }
    else
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DestroyComputeConstantBuffers(count, real);
        for (uint32_t index = 0; index < count; ++index)
            FreeWithLabel(buffers[index], kMemGfxThread);
    }
    // The caller's handles are cleared on both paths, for the clamped count. The stream command is
    // unaffected, as it was given the separate records array.
    for (uint32_t index = 0; index < count; ++index)
        buffers[index] = nullptr;
}

// By hand: the handles travel as records; the real device gets the real buffers.
void GfxDeviceClient::UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                                   const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints)
{
    if (WritesS())
    {
        // An update of no buffers writes no command, while the direct path below passes a zero
        // count on to the device.
        if (count == 0)
            return;
        GfxEncode::UpdateComputeConstantBuffers(Writer(), count, dirtyMask, reinterpret_cast<const void* const*>(buffers), sizes, offsets,
                                                reinterpret_cast<const uint32_t*>(bindPoints), dataSize, data);
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    count = count < kMaxComputeConstantBuffersPerCall ? count : kMaxComputeConstantBuffersPerCall;
    ComputeConstantBufferHandle* real[kMaxComputeConstantBuffersPerCall] = {};
    // Null handles keep their place as null entries, so the indices still line up with those of
    // sizes, offsets and bindPoints.
    for (uint32_t index = 0; index < count; ++index)
        real[index] = buffers[index] != nullptr ? reinterpret_cast<ClientComputeConstantBuffer*>(buffers[index])->realBuffer : nullptr;
    m_RealDevice->UpdateComputeConstantBuffers(count, real, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
}

// By hand: identifiers and bind points travel as unsigned 32-bit arrays.
void GfxDeviceClient::UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints,
                                             const uint32_t* textureSamplers, uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount,
                                             const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters,
                                             uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t* uavMips,
                                             const uint32_t* uavFlags, const uint64_t* uavCounters)
{
    if (WritesS())
    {
        // The identifier arrays are cast and not converted element by element. With a type of any
        // other width, every element after the first would be read from the wrong place.
        static_assert(sizeof(TextureID) == 4 && sizeof(ComputeBufferID) == 4, "identifiers travel as 32-bit values");
        GfxEncode::UpdateComputeResources(Writer(), textureCount, reinterpret_cast<const uint32_t*>(textures),
                                          reinterpret_cast<const uint32_t*>(textureBindPoints), textureSamplers, samplerCount, samplers, bufferCount,
                                          reinterpret_cast<const uint32_t*>(buffers), reinterpret_cast<const uint32_t*>(bufferBindPoints),
                                          bufferCounters, uavCount, reinterpret_cast<const uint32_t*>(uavTextures),
                                          reinterpret_cast<const uint32_t*>(uavBindPoints), uavMips, uavFlags, uavCounters);
        return;
    }
    CLIENT_DIRECT(UpdateComputeResources(textureCount, textures, textureBindPoints, textureSamplers, samplerCount, samplers, bufferCount, buffers,
                                         bufferBindPoints, bufferCounters, uavCount, uavTextures, uavBindPoints, uavMips, uavFlags, uavCounters));
}

// By hand: nothing is written for no program.
void GfxDeviceClient::BeginComputeEncoding(ComputeProgramHandle* program)
{
    if (WritesS())
    {
        // The client record is what travels, since its real program may not have been attached yet
        // when this is written.
        if (program != nullptr)
            GfxEncode::BeginComputeEncoding(Writer(), program);
        return;
    }
    // Unlike the stream path, a null program is still passed on here, because RealProgramOf
    // answers null with null.
    CLIENT_DIRECT(BeginComputeEncoding(RealProgramOf(program)));
}
