/*
 * Plays recorded commands back on the shared `device`: the type of the command picks the
 * `operator()` overload, which unpacks its fields, casts them to the device's types and makes the
 * call. Little is kept between commands here, so the result rests on the order in which they are
 * run. Blend, depth, stencil and raster states take two steps: a create command writes the real
 * state into the client's record, and later set commands read it from there. Variable-sized data
 * such as names, constants and plug-in data is passed on as pointers into the command, so the
 * command must outlive the call.
 */
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderDataHooks.h"
#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/GfxWorkerCommands.h"

// Render states, transforms, shader constants and programs, immediate mode,
// plug-in events, object names and stereo: the plain call, with the client's
// state records swapped for the real states.

namespace
{
// The return type is taken from the record's own `realState` field, so one template serves all
// four state kinds. A null record gives a null state, which the set commands hand to the device as
// it is.
template <typename Record>
auto RealStateOf(const void* record) -> decltype(static_cast<const Record*>(record)->realState)
{
    return record != nullptr ? static_cast<const Record*>(record)->realState : nullptr;
}

// Stores the real state made from the record's description into the record.
template <typename Record, typename Make>
void MakeRealState(void* record, Make make)
{
    // Unlike RealStateOf, this needs a non-null record. The result goes into the record and not
    // back to a caller, so the create command must have run before a set command that uses the
    // same record.
    Record* client = static_cast<Record*>(record);
    client->realState = make(client->sourceState);
}

// No length is handed on, so a non-empty block must carry its own terminating zero. An empty block
// may have a null data pointer, hence the literal. The returned pointer is good only as long as
// the block.
const char* NameText(const GfxStreamBlock& name) { return name.bytes.empty() ? "" : reinterpret_cast<const char*>(name.bytes.data()); }
}

using Do = GfxWorkerCommands;

// ---- state and transforms ----

void Do::operator()(const GfxCmdInvalidateState&) { device.InvalidateState(); }
void Do::operator()(const GfxCmdSetMaxBufferedFrames& c) { device.SetMaxBufferedFrames(static_cast<int32_t>(c.count)); }
void Do::operator()(const GfxCmdClear& c)
{
    device.Clear(c.clear.clearFlags, ColorRGBAf(c.clear.r, c.clear.g, c.clear.b, c.clear.a), c.clear.depth, c.clear.stencil);
}
void Do::operator()(const GfxCmdSetUserBackfaceMode& c) { device.SetUserBackfaceMode(c.enable != 0); }
void Do::operator()(const GfxCmdSetForceCullMode& c) { device.SetForceCullMode(static_cast<CullMode>(c.mode)); }
void Do::operator()(const GfxCmdSetInvertProjectionMatrix& c) { device.SetInvertProjectionMatrix(c.invert != 0); }
void Do::operator()(const GfxCmdBlendBarrier&) { device.BlendBarrier(); }
// The lambda takes `auto&` because the type of `sourceState` depends on the record; the four
// create commands differ only in record type and device call.
void Do::operator()(const GfxCmdCreateBlendState& c) { MakeRealState<ClientBlendState>(c.record, [&](auto& d) { return device.CreateBlendState(d); }); }
void Do::operator()(const GfxCmdCreateDepthState& c) { MakeRealState<ClientDepthState>(c.record, [&](auto& d) { return device.CreateDepthState(d); }); }
void Do::operator()(const GfxCmdCreateStencilState& c) { MakeRealState<ClientStencilState>(c.record, [&](auto& d) { return device.CreateStencilState(d); }); }
void Do::operator()(const GfxCmdCreateRasterState& c) { MakeRealState<ClientRasterState>(c.record, [&](auto& d) { return device.CreateRasterState(d); }); }
void Do::operator()(const GfxCmdSetBlendState& c) { device.SetBlendState(RealStateOf<ClientBlendState>(c.record)); }
void Do::operator()(const GfxCmdSetDepthState& c) { device.SetDepthState(RealStateOf<ClientDepthState>(c.record)); }
void Do::operator()(const GfxCmdSetStencilState& c)
{
    device.SetStencilState(RealStateOf<ClientStencilState>(c.record), static_cast<int32_t>(c.stencilRef));
}
void Do::operator()(const GfxCmdSetStencilRefOnly& c) { device.SetStencilRefOnly(static_cast<int32_t>(c.stencilRef)); }
void Do::operator()(const GfxCmdSetRasterState& c) { device.SetRasterState(RealStateOf<ClientRasterState>(c.record)); }
void Do::operator()(const GfxCmdSetSRGBWrite& c) { device.SetSRGBWrite(c.enable != 0); }
void Do::operator()(const GfxCmdSetWireframe& c) { device.SetWireframe(c.enable != 0); }
void Do::operator()(const GfxCmdSetWorldMatrix& c) { device.SetWorldMatrix(c.matrix); }
void Do::operator()(const GfxCmdSetViewMatrix& c) { device.SetViewMatrix(c.matrix); }
void Do::operator()(const GfxCmdSetProjectionMatrix& c) { device.SetProjectionMatrix(c.matrix); }
void Do::operator()(const GfxCmdUpdateViewProjectionMatrix&) { device.UpdateViewProjectionMatrix(); }
void Do::operator()(const GfxCmdSetInvertWindingFromTransform& c) { device.SetInvertWindingFromTransform(c.invert != 0); }
void Do::operator()(const GfxCmdSetViewport& c) { device.SetViewport(RectInt{c.rect.x, c.rect.y, c.rect.width, c.rect.height}); }
void Do::operator()(const GfxCmdSetScissorRect& c) { device.SetScissorRect(RectInt{c.rect.x, c.rect.y, c.rect.width, c.rect.height}); }
void Do::operator()(const GfxCmdDisableScissor&) { device.DisableScissor(); }
void Do::operator()(const GfxCmdSetGlobalDepthBias& c) { device.SetGlobalDepthBias(c.bias, c.slopeBias); }
void Do::operator()(const GfxCmdSetStereoTarget& c) { device.SetStereoTarget(static_cast<int32_t>(c.eye)); }
void Do::operator()(const GfxCmdSetSinglePassStereo& c) { device.SetSinglePassStereo(static_cast<int32_t>(c.mode)); }
void Do::operator()(const GfxCmdForwardToVRModule& c)
{
    // Two 32-bit values share one 64-bit word, first argument in the low half: 0x0000000500000002
    // is passed on as 2 and then 5.
    device.ForwardToVRModule(static_cast<uint32_t>(c.eventAndData), static_cast<uint32_t>(c.eventAndData >> 32));
}
void Do::operator()(const GfxCmdSetActiveDisplay& c) { device.SetActiveDisplay(static_cast<int32_t>(c.displayIndex)); }

// ---- textures of programs, shader constants and programs ----

void Do::operator()(const GfxCmdSetTextures& c)
{
    // Stage in the low half, count in the high half: 0x0000000300000001 means stage 1 with three
    // textures. The count comes from this word and not from the array, so the array must hold at
    // least that many entries.
    device.SetTextures(static_cast<ShaderType>(static_cast<uint32_t>(c.stageAndCount)), static_cast<int32_t>(c.stageAndCount >> 32), c.textures.data());
}
void Do::operator()(const GfxCmdSetStageResourceArray& c)
{
    device.SetStageResourceArray(static_cast<ShaderType>(static_cast<uint32_t>(c.stageAndCount)), static_cast<int32_t>(c.stageAndCount >> 32),
                                 c.resources.data());
}
void Do::operator()(const GfxCmdSetTextureParams& c) { device.SetTextureParams(static_cast<TextureID>(c.texture), c.params); }
void Do::operator()(const GfxCmdSetShaderPropertiesCopied& c)
{
    // Captures nothing; the device comes in through the untyped `target` pointer, which must
    // therefore be the `&device` given to the hook below.
    auto apply = [](const ShaderPropertySheet& sheet, void* target) { static_cast<GfxDevice*>(target)->SetShaderPropertiesCopied(sheet); };
    GetShaderDataHooks().useFlat(c.sheet.bytes.data(), c.sheet.bytes.size(), apply, &device);
}
void Do::operator()(const GfxCmdSetShaderPropertiesShared& c)
{
    const ShaderPropertySheet* sheet = static_cast<const ShaderPropertySheet*>(c.sheet);
    // Without a sheet there is nothing to set and nothing to release.
    if (sheet == nullptr)
        return;
    // The device reads the sheet through a reference, so the release has to come after this call.
    // Each run of the command releases once.
    device.SetShaderPropertiesShared(*sheet);
    GetShaderDataHooks().release(*sheet);
}
void Do::operator()(const GfxCmdSetShadersMainThread& c)
{
    // Zeroed so that stages the loop below doesn't reach, or that have no program, are passed as
    // null.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    const uint8_t* blocks[kShaderTypeCount] = {};
    for (int stage = 0; stage < kGfxShaderStageCount && stage < kShaderTypeCount; ++stage)
    {
        // `c.shaders` is read as a flat run of pointers: one program per stage, then one parameter
        // set per stage. With 8-byte pointers and, say, six stages, stage 2 has its program at
        // byte 16 and its parameters at (6 + 2) * 8 = 64. Changing the order of those fields
        // breaks both copies.
        std::memcpy(&programs[stage], reinterpret_cast<const uint8_t*>(&c.shaders) + stage * sizeof(void*), sizeof(void*));
        std::memcpy(&parameters[stage], reinterpret_cast<const uint8_t*>(&c.shaders) + (kGfxShaderStageCount + stage) * sizeof(void*), sizeof(void*));
        // A stage gets a constant block only if it has a program and the block holds bytes;
        // otherwise its pointer stays null.
        if (programs[stage] != nullptr && !c.blocks[stage].bytes.empty())
            blocks[stage] = c.blocks[stage].bytes.data();
    }
    // SetShadersThreadable is reached through GfxThreadableDevice, so the device's actual type is
    // checked at run time.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        threadable->SetShadersThreadable(programs, parameters, blocks);
    // Runs whatever the cast gave; `~0` has every bit of the mask set.
    device.ClearChangedMatrices(~0);
}
// Program pointers are passed on as they came, with no client record to look through.
void Do::operator()(const GfxCmdDestroySubProgram& c) { device.DestroySubProgram(static_cast<SubProgram*>(c.subProgram)); }
void Do::operator()(const GfxCmdDestroyGpuProgram& c) { device.DestroyGpuProgram(static_cast<GpuProgram*>(c.program)); }
void Do::operator()(const GfxCmdUpdateConstantBuffer& c)
{
    // With `hasData` zero the device still gets the size, but a null data pointer.
    device.UpdateConstantBuffer(static_cast<int32_t>(c.buffer.bufferID), c.buffer.size, c.buffer.hasData != 0 ? c.data.bytes.data() : nullptr);
}

// ---- immediate mode ----

void Do::operator()(const GfxCmdImmediateBegin& c)
{
    // Packed like the stage and count above: primitive type in the low half, channels in the high
    // half.
    device.ImmediateBegin(static_cast<GfxPrimitiveType>(static_cast<uint32_t>(c.typeAndChannels)), static_cast<uint32_t>(c.typeAndChannels >> 32));
}
void Do::operator()(const GfxCmdImmediateVertex& c) { device.ImmediateVertex(c.x, c.y, c.z); }
void Do::operator()(const GfxCmdImmediateNormal& c) { device.ImmediateNormal(c.x, c.y, c.z); }
void Do::operator()(const GfxCmdImmediateColor& c) { device.ImmediateColor(c.r, c.g, c.b, c.a); }
void Do::operator()(const GfxCmdImmediateTexCoordAll& c) { device.ImmediateTexCoordAll(c.x, c.y, c.z); }
void Do::operator()(const GfxCmdImmediateTexCoord& c) { device.ImmediateTexCoord(static_cast<int32_t>(c.unit), c.x, c.y, c.z); }
void Do::operator()(const GfxCmdImmediateEnd&) { device.ImmediateEnd(); }

// ---- native plug-ins and object names ----

void Do::operator()(const GfxCmdIssuePluginEvent& c)
{
    device.IssuePluginEvent(reinterpret_cast<GfxPluginRenderEventFunc>(c.callback), static_cast<int32_t>(c.eventID));
}
void Do::operator()(const GfxCmdIssuePluginEventAndData& c)
{
    // A non-zero size means the data travelled inside the command, so the plug-in gets a pointer
    // that lasts only as long as the command. With size 0 the caller's own pointer is passed
    // through, and what it points to must still be alive when this runs. The cast drops const
    // because the device takes a plain `void*`.
    void* data = c.dataSize != 0 ? const_cast<uint8_t*>(c.data.bytes.data()) : c.dataPointer;
    device.IssuePluginEventAndData(reinterpret_cast<GfxPluginRenderEventAndDataFunc>(c.callback), static_cast<int32_t>(c.eventID), data);
}
void Do::operator()(const GfxCmdIssuePluginCustomBlit& c)
{
    // The command is const while the device takes a mutable pointer, so it gets a local copy, and
    // changes to it never reach the command. The copy ends with this function. The cast below
    // relies on both structs having the same layout.
    GfxPluginBlitRecord params = c.params;
    device.IssuePluginCustomBlit(reinterpret_cast<GfxPluginRenderEventAndDataFunc>(c.callback), reinterpret_cast<GfxPluginCustomBlitParams*>(&params));
}
void Do::operator()(const GfxCmdIssueRenderEventToPlugins& c) { device.IssueRenderEventToPlugins(static_cast<int32_t>(c.eventID)); }
// Only the low 32 bits, the texture ID, are used; the end of the name is found by its terminating
// zero.
void Do::operator()(const GfxCmdSetTextureName& c) { device.SetTextureName(static_cast<TextureID>(static_cast<uint32_t>(c.textureAndLength)), NameText(c.name)); }
void Do::operator()(const GfxCmdSetRenderSurfaceName& c)
{
    // The recorded object is the client's surface, so it is turned into the real one first;
    // buffers below go the same way, while GPU programs need no such step.
    device.SetRenderSurfaceName(RealSurfaceOf(static_cast<RenderSurfaceBase*>(const_cast<void*>(c.named.object))), NameText(c.name));
}
void Do::operator()(const GfxCmdSetBufferName& c)
{
    device.SetBufferName(RealBufferOf(static_cast<GfxBuffer*>(const_cast<void*>(c.named.object))), NameText(c.name));
}
void Do::operator()(const GfxCmdSetGpuProgramName& c)
{
    device.SetGpuProgramName(static_cast<GpuProgram*>(const_cast<void*>(c.named.object)), NameText(c.name));
}
