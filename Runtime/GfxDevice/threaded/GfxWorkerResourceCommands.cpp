/*
 * Carries out decoded resource commands on the real device. Commands that make a buffer, pose
 * buffer, render surface, compute program or constant buffer store the real object in the client's
 * record, and later commands look it up there, so a create has to run before any use. Textures and
 * compute buffers go by id and are passed on unchanged. Commands the client waits for write their
 * result into client memory first and signal the reply last. Releasing a dynamic chunk leaves a
 * pair of handles in the worker that the following draws use.
 */
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/GfxWorkerCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

// Buffers, draws, geometry jobs, skinning, render surfaces, textures and
// compute: the plain call with every client record (buffer, surface, compute
// handle, declaration) swapped for its real object.

namespace
{
// Records carry surfaces as const void pointers. The cast goes to RenderSurfaceBase, the type they
// were stored as, before the real surface is looked up.
RenderSurfaceBase* RealOf(const void* surface) { return RealSurfaceOf(static_cast<RenderSurfaceBase*>(const_cast<void*>(surface))); }
ClientRenderSurface* ClientOf(void* surface) { return AsClientSurface(static_cast<RenderSurfaceBase*>(surface)); }
// The pointer must have been stored as a GfxBuffer pointer: a static_cast from void does no
// adjustment between base and derived class.
GfxBuffer* RealBuffer(const void* buffer) { return RealBufferOf(static_cast<GfxBuffer*>(const_cast<void*>(buffer))); }
ComputeProgramHandle* RealProgram(const void* program)
{
    // A null program stays null on its way to the device. Otherwise the result is what
    // CreateComputeProgram stored in the record.
    return program != nullptr ? static_cast<const ClientComputeProgram*>(program)->realProgram : nullptr;
}

// The streams with their real buffers, at most the device's stream count.
int32_t RealStreams(const std::vector<VertexStreamSource>& streams, VertexStreamSource (&real)[kMaxVertexStreams])
{
    // The sizes are compared as size_t before narrowing, so a huge vector cannot turn into a
    // negative count. Streams past the limit are dropped, since the caller's array has no slot for
    // them.
    const int32_t count = streams.size() < size_t(kMaxVertexStreams) ? static_cast<int32_t>(streams.size()) : kMaxVertexStreams;
    for (int32_t index = 0; index < count; ++index)
    {
        // The whole entry is copied first, then its buffer replaced, so the other fields reach the
        // device unchanged and the command keeps the client's pointers.
        real[index] = streams[index];
        real[index].buffer = RealBufferOf(streams[index].buffer);
    }
    return count;
}

// The 16 handle records a constant-buffer command may carry, or false when it carries more.
bool ConstantBufferRecordsFit(uint32_t count)
{
    // A count equal to the limit passes. The callers index stack arrays of exactly this length by
    // the count, so they have to call this before touching them.
    if (count <= kMaxComputeConstantBuffersPerCall)
        return true;
    ErrorString("Compute constant buffer command with more than 16 buffers refused");
    return false;
}

void CopySurfaceDescription(RenderSurfaceBase* real, const ClientRenderSurface* client)
{
    // The cast cuts the copy down to the RenderSurfaceBase part. The link to the real surface
    // stays in the client record, and whatever a back end adds to its own surface type is not
    // overwritten. The flags are part of what is copied.
    if (real != nullptr && client != nullptr)
        *real = *static_cast<const RenderSurfaceBase*>(client);
}

// Set with a bitwise or, so a surface's other flags survive a failed creation.
constexpr uint32_t kSurfaceCreationFailed = 0x40;

// The real streaming buffer, when the device can take chunk work; the chunk's bytes were consumed either way.
DynamicVBO* ValidDynamicVBO(GfxDevice& device) { return device.IsValidState() ? device.GetDynamicVBO() : nullptr; }

DynamicVBOChunkHandle ChunkHandleFrom(const uint8_t (&bytes)[24])
{
    DynamicVBOChunkHandle handle;
    // The bytes are copied as they stand, so a handle that changes size has to stop the build
    // here.
    static_assert(sizeof(handle) == sizeof(bytes), "chunk handles travel as 24 bytes");
    std::memcpy(&handle, bytes, sizeof(handle));
    return handle;
}

// Copies the client's description into the real surface and creates it; a failure marks both.
template <typename Create>
void CreateSurfacePlatform(void* surface, Create create)
{
    // The create callback runs with a non-null real surface or not at all. Creating the platform
    // part needs an earlier AllocRenderSurface, which is what fills realSurface.
    ClientRenderSurface* client = ClientOf(surface);
    if (client == nullptr)
        return;
    RenderSurfaceBase* real = client->realSurface;
    // Comes before create, so that the back end finds the client's description in the real
    // surface. It also has to come before the failure bit is set, because the copy overwrites the
    // real surface's flags.
    CopySurfaceDescription(real, client);
    // A missing real surface counts as a failed creation; then there is just the client's record
    // to mark.
    if (real == nullptr || !create(real))
    {
        if (real != nullptr)
            real->flags |= kSurfaceCreationFailed;
        client->flags |= kSurfaceCreationFailed;
    }
}
}

using Do = GfxWorkerCommands;

// ---- buffers and draws ----

void Do::operator()(const GfxCmdCreateBuffer& c)
{
    // Cast in two steps: the command holds a GfxBuffer pointer, and the step down to
    // ThreadedBuffer is where the compiler can adjust the address.
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(static_cast<GfxBuffer*>(c.buffer));
    // The description comes from the proxy, not from the command. Without hasData the device gets
    // null, which keeps a buffer made without contents apart from one with data.
    proxy->realBuffer = device.CreateBuffer(proxy->GetDesc(), c.hasData != 0 ? PayloadBytes(c.data) : nullptr, c.mode);
}
void Do::operator()(const GfxCmdDeleteBuffer& c)
{
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(static_cast<GfxBuffer*>(c.buffer));
    if (proxy == nullptr)
        return;
    // The real buffer and the staging block are reached through the proxy, so the proxy goes last.
    // After this command the client's pointer is dangling, so no later command in the stream may
    // name the buffer.
    if (proxy->realBuffer != nullptr)
        device.DeleteBuffer(proxy->realBuffer);
    FreeWithLabel(proxy->stagingBlock, kMemGfxThread);
    delete proxy;
}
void Do::operator()(const GfxCmdUpdateBuffer& c)
{
    // As in CreateBuffer, hasData decides whether the device sees bytes or null.
    device.UpdateBuffer(RealBuffer(c.update.buffer), c.update.hasData != 0 ? PayloadBytes(c.data) : nullptr, c.update.mode);
}
void Do::operator()(const GfxCmdEndBufferWrite& c)
{
    // The client's whole write arrives as one command, so begin, copy and end all happen here.
    // Returning early does not upset the stream, as the payload was already read when the command
    // was decoded.
    GfxBuffer* real = RealBuffer(c.write.buffer);
    if (real == nullptr)
        return;
    const uint64_t size = real->GetBufferSize();
    // Offset and size are each held against the buffer before their sum, so one huge value is
    // refused on its own. In a buffer of 256 bytes, offset 192 with size 64 passes, since the sum
    // is exactly 256; offset 200 with size 64 gives 264 and is refused.
    if (c.write.offset > size || c.write.size > size || c.write.offset + c.write.size > size)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return;
    }
    void* target = device.BeginBufferWrite(real, c.write.offset, c.write.size);
    // With no memory to write to, the write is not ended either.
    if (target == nullptr)
        return;
    // Without payload bytes nothing is copied, but the write that was begun is still ended.
    if (const uint8_t* bytes = PayloadBytes(c.data))
        std::memcpy(target, bytes, c.write.size);
    device.EndBufferWrite(real, c.write.size);
}
void Do::operator()(const GfxCmdDrawBuffers& c)
{
    // The swapped streams live on this stack frame, so the device gets them for the length of the
    // call.
    VertexStreamSource streams[kMaxVertexStreams];
    const int32_t count = RealStreams(c.streams, streams);
    device.DrawBuffers(RealBuffer(c.draw.indexBuffer), streams, count, c.ranges.data(), static_cast<int32_t>(c.ranges.size()),
                       RealDeclarationOf(static_cast<VertexDeclaration*>(const_cast<void*>(c.draw.declaration)), device), c.draw.availableChannels);
}
void Do::operator()(const GfxCmdDrawBuffersIndirect& c)
{
    // The index buffer and the streams are proxies and are swapped. The argument buffer is an id,
    // which the device takes as it is.
    VertexStreamSource streams[kMaxVertexStreams];
    const int32_t count = RealStreams(c.streams, streams);
    device.DrawBuffersIndirect(RealBuffer(c.draw.indexBuffer), streams, count,
                               RealDeclarationOf(static_cast<VertexDeclaration*>(const_cast<void*>(c.draw.declaration)), device),
                               static_cast<GfxPrimitiveType>(c.draw.topology), static_cast<ComputeBufferID>(c.draw.argsBuffer), c.draw.argsOffset,
                               c.draw.availableChannels);
}
void Do::operator()(const GfxCmdDynamicVBOEndFrame& c) { device.DynamicVBOEndFrame(c.frameNumber); }
void Do::operator()(const GfxCmdDynamicVBOReleaseChunk& c)
{
    // The client filled its chunk in memory of its own. Here a real chunk of the same stride and
    // counts is obtained, the bytes are copied in and the chunk is released, ready to be drawn.
    DynamicVBO* vbo = ValidDynamicVBO(device);
    if (vbo == nullptr)
        return;
    DynamicVBOChunkHandle handle = ChunkHandleFrom(c.chunk.chunk);
    // Saved before GetChunk fills handle with the real chunk. This copy is the key by which
    // DrawChunk recognises the client's handle.
    worker.m_ClientChunk = handle;
    if (!vbo->GetChunk(c.chunk.stride, c.chunk.vertexCount, c.chunk.indexCount, static_cast<GfxPrimitiveType>(c.chunk.renderMode), handle))
        return;
    // Vertices and indices are tested apart, so a chunk that has just one of them still gets its
    // bytes.
    if (handle.vertexPointer != nullptr && !c.vertices.bytes.empty())
        std::memcpy(handle.vertexPointer, c.vertices.bytes.data(), c.vertices.bytes.size());
    if (handle.indexPointer != nullptr && !c.indices.bytes.empty())
        std::memcpy(handle.indexPointer, c.indices.bytes.data(), c.indices.bytes.size());
    vbo->ReleaseChunk(handle, c.chunk.vertexCount, c.chunk.indexCount);
    // The worker keeps a single pair of handles, and the next release replaces it. Draws of a
    // chunk therefore have to come before the release of another.
    worker.m_LastChunk = handle;
}
void Do::operator()(const GfxCmdDynamicVBODrawChunk& c)
{
    DynamicVBO* vbo = ValidDynamicVBO(device);
    if (vbo == nullptr)
        return;
    // Index and frame must both match. If the last release came with index 3 of frame 120, a draw
    // naming 3 and 120 uses the real chunk, while one naming 3 and 121 keeps the handle it
    // brought.
    DynamicVBOChunkHandle handle = ChunkHandleFrom(c.draw.chunk);
    // The render thread's own chunk stands in for the client's handle of the same chunk.
    if (handle.chunkIndex == worker.m_ClientChunk.chunkIndex && handle.frameID == worker.m_ClientChunk.frameID)
        handle = worker.m_LastChunk;
    // Empty ranges become an explicit null, because data() of an empty vector need not be null.
    vbo->DrawChunk(handle, c.draw.argument2, c.draw.argument3, RealDeclarationOf(static_cast<VertexDeclaration*>(const_cast<void*>(c.draw.declaration)), device),
                   c.ranges.empty() ? nullptr : c.ranges.data(), static_cast<int32_t>(c.ranges.size()));
}

// ---- geometry jobs, dynamic batching and skinning ----

void Do::operator()(const GfxCmdEndAllGeometryJobs&) { device.GfxDevice::EndAllGeometryJobs(); }
// Naming the base class bypasses virtual dispatch: GfxDevice's own version runs even if the back
// end overrides it. The other geometry-job commands do the same.
void Do::operator()(const GfxCmdEndGeometryJob& c) { device.GfxDevice::EndGeometryJob(c.fence); }
void Do::operator()(const GfxCmdAddGeometryJobs& c)
{
    // Works on a copy, as the command is const and the buffers in the items have to be replaced.
    // The copy ends with this function, so the job system cannot keep pointers into it.
    std::vector<GeometryJobBufferItem> items(c.jobs.size());
    // The items are copied as one block of bytes, which needs both types to have the same size.
    static_assert(sizeof(GeometryJobBufferItem) == sizeof(GfxGeometryJobRecord), "geometry-job records are job items");
    if (!items.empty())
        std::memcpy(items.data(), c.jobs.data(), items.size() * sizeof(GeometryJobBufferItem));
    for (GeometryJobBufferItem& item : items)
    {
        // Jobs write into real buffers, so both proxies are exchanged before the items are handed
        // on.
        item.vertexBuffer = RealBufferOf(item.vertexBuffer);
        item.indexBuffer = RealBufferOf(item.indexBuffer);
    }
    device.GfxDevice::AddGeometryJobs(reinterpret_cast<GeometryJobFunc>(c.jobFunction), items.data(), static_cast<uint32_t>(items.size()));
}
void Do::operator()(const GfxCmdScheduleGeometryJobs& c)
{
    // The chunk handle travels by value, but the items are an address. The client's array has to
    // stay alive until this command has run.
    DynamicVBOChunkHandle chunk = ChunkHandleFrom(c.chunk.chunk);
    device.GfxDevice::ScheduleGeometryJobs(reinterpret_cast<GeometryJobFinishFunc>(c.finishFunction), reinterpret_cast<GeometryJobForEachFunc>(c.jobFunction),
                                           reinterpret_cast<GeometryJobFunc>(c.releaseFunction), static_cast<GeometryJobChunkItem* const*>(c.items),
                                           c.count, static_cast<GfxPrimitiveType>(c.topology), chunk);
}
void Do::operator()(const GfxCmdBeginDynamicBatching& c)
{
    device.BeginDynamicBatching(c.batch.channelMask, c.batch.availableChannels, c.batch.stride,
                                RealDeclarationOf(static_cast<VertexDeclaration*>(const_cast<void*>(c.batch.declaration)), device), c.batch.maxVertices,
                                c.batch.maxIndices, static_cast<GfxPrimitiveType>(c.batch.topology));
}
void Do::operator()(const GfxCmdDynamicBatchMesh& c)
{
    // Copied into a proper Matrix4x4f, as the device takes a matrix and the record holds its raw
    // bytes. The indices are reached through a pointer to 16-bit values, which must still be valid
    // when the command runs.
    Matrix4x4f matrix;
    std::memcpy(&matrix, c.mesh.matrix, sizeof(matrix));
    device.DynamicBatchMesh(matrix, *reinterpret_cast<const DynamicBatchVertexSource*>(c.mesh.vertices), c.mesh.firstVertex, c.mesh.vertexCount,
                            static_cast<const uint16_t*>(c.mesh.indices), c.mesh.indexCount, c.mesh.transformFlags, c.mesh.vertexFlags);
}
void Do::operator()(const GfxCmdEndDynamicBatching& c) { device.EndDynamicBatching(c.transformType); }
void Do::operator()(const GfxCmdNotifySetPass&) { device.NotifySetPass(); }
// The shared data only loses the reference the client handed over; no back-end call.
void Do::operator()(const GfxCmdReleaseSharedMeshData& c) { device.GfxDevice::ReleaseSharedMeshData(static_cast<SharedMeshData*>(c.data)); }
void Do::operator()(const GfxCmdReleaseSharedArrayData& c) { device.GfxDevice::ReleaseSharedArrayData(static_cast<SharedArrayData*>(c.data)); }
void Do::operator()(const GfxCmdReleaseThreadSharedObject& c)
{
    device.GfxDevice::ReleaseThreadSharedObject(static_cast<ThreadSharedObjectBase*>(c.object));
}
void Do::operator()(const GfxCmdCreateGPUSkinPoseBuffer& c)
{
    // Same scheme as CreateBuffer: the proxy exists already and here receives the real pose buffer
    // that updates and skinning look up.
    ThreadedGPUSkinPoseBuffer* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(static_cast<GPUSkinPoseBuffer*>(c.poseBuffer));
    proxy->realPoseBuffer = device.CreateGPUSkinPoseBuffer();
}
void Do::operator()(const GfxCmdDeleteGPUSkinPoseBuffer& c)
{
    ThreadedGPUSkinPoseBuffer* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(static_cast<GPUSkinPoseBuffer*>(c.poseBuffer));
    if (proxy == nullptr)
        return;
    // The real buffer goes back to the device that made it, then the proxy to the allocator. A
    // proxy that never got a real buffer is still freed.
    if (proxy->realPoseBuffer != nullptr)
        device.DeleteGPUSkinPoseBuffer(proxy->realPoseBuffer);
    KESTU_DELETE(proxy, kMemGfxThread);
}
void Do::operator()(const GfxCmdUpdateSkinPoseBuffer& c)
{
    // The poses are an address in the command, with no count beside it, so the matrices must still
    // be there when the worker arrives.
    device.UpdateSkinPoseBuffer(RealPoseBufferOf(static_cast<GPUSkinPoseBuffer*>(c.poseBuffer)), static_cast<const Matrix4x4f*>(c.poses));
}
void Do::operator()(const GfxCmdSkinOnGPU& c)
{
    // Source, destination and poses are all client proxies and each is swapped; the skin
    // description is passed by reference and not changed here.
    device.SkinOnGPU(*reinterpret_cast<const SkinMeshInfo*>(c.skin.skin), RealBuffer(c.skin.sourceBuffer),
                     RealPoseBufferOf(static_cast<GPUSkinPoseBuffer*>(const_cast<void*>(c.skin.poseBuffer))), RealBuffer(c.skin.destBuffer),
                     c.skin.vertexCount, c.skin.bonesPerVertex, c.skin.channelMask, c.skin.lastThisFrame != 0);
}

// ---- render surfaces and targets ----

void Do::operator()(const GfxCmdAllocRenderSurface& c) { ClientOf(c.surface)->realSurface = device.AllocRenderSurface(c.colorSurface != 0); }
void Do::operator()(const GfxCmdDeallocRenderSurface& c)
{
    // Ends what AllocRenderSurface began. The client's record is freed even if there is no real
    // surface, and the real one goes first because its pointer is in that record.
    ClientRenderSurface* client = ClientOf(c.surface);
    if (client == nullptr)
        return;
    if (client->realSurface != nullptr)
        device.DeallocRenderSurface(client->realSurface);
    FreeClientRenderSurface(client);
}
void Do::operator()(const GfxCmdCopyRenderSurfaceDesc& c) { device.CopyRenderSurfaceDesc(RealOf(c.destination), RealOf(c.source)); }
void Do::operator()(const GfxCmdCreateColorSurfacePlatform& c)
{
    // The format comes from the command; the rest of the description has been copied into the real
    // surface by the time the lambda runs.
    CreateSurfacePlatform(c.surface, [&](RenderSurfaceBase* real) { return device.CreateColorSurfacePlatform(real, c.format); });
}
void Do::operator()(const GfxCmdCreateDepthSurfacePlatform& c)
{
    CreateSurfacePlatform(c.surface, [&](RenderSurfaceBase* real) { return device.CreateDepthSurfacePlatform(real, c.format); });
}
void Do::operator()(const GfxCmdColorSurfaceHook& c) { device.ColorSurfaceHook(RealOf(c.surface), c.before != 0); }
void Do::operator()(const GfxCmdDepthSurfaceHook& c) { device.DepthSurfaceHook(RealOf(c.surface), c.before != 0); }
void Do::operator()(const GfxCmdColorSurfaceRegionHook& c)
{
    device.ColorSurfaceRegionHook(RealOf(c.surface), c.mipLevel, c.slice, c.before != 0, c.scale);
}
void Do::operator()(const GfxCmdDepthSurfaceRegionHook& c)
{
    device.DepthSurfaceRegionHook(RealOf(c.surface), c.clearStencil != 0, c.mipLevel, c.slice, c.before != 0, c.scale);
}
void Do::operator()(const GfxCmdAliasRenderSurfacePlatform& c)
{
    // Without a real surface there is nothing to alias, and unlike a failed creation this leaves
    // no mark in the flags.
    ClientRenderSurface* client = ClientOf(c.surface);
    RenderSurfaceBase* real = client != nullptr ? client->realSurface : nullptr;
    if (real == nullptr)
        return;
    // Brings the real surface up to date before the device ties it to the source texture.
    CopySurfaceDescription(real, client);
    device.AliasRenderSurfacePlatform(real, static_cast<TextureID>(c.sourceTexture));
}
void Do::operator()(const GfxCmdDestroyRenderSurfacePlatform& c) { device.DestroyRenderSurfacePlatform(RealOf(c.surface)); }
void Do::operator()(const GfxCmdDiscardContents& c)
{
    RenderSurfaceHandle real(RealOf(c.surface));
    device.DiscardContents(real);
}
void Do::operator()(const GfxCmdSetRenderTargetsImpl& c)
{
    // The setup is copied whole, so fields other than the surfaces pass through, and then its
    // pointers are exchanged.
    RenderTargetSetup real = c.setup;
    // Clamped to the range from 0 to kMaxSupportedRenderTargets, because it decides which slots of
    // the fixed array hold a surface: -1 gives 0, and 2 stays 2.
    const int32_t count = c.setup.colorCount < 0 ? 0 : (c.setup.colorCount > kMaxSupportedRenderTargets ? kMaxSupportedRenderTargets : c.setup.colorCount);
    for (int index = 0; index < kMaxSupportedRenderTargets; ++index)
    {
        RenderSurfaceBase* surface = index < count ? RealSurfaceOf(c.setup.color[index]) : nullptr;
        // A slot in use without a real surface means the back buffer, while slots past the count
        // become null. With a count of 2, slots 0 and 1 get a surface and the rest are cleared.
        real.color[index] = surface != nullptr || index >= count ? surface : device.GetBackBufferColorSurface().object;
    }
    RenderSurfaceBase* depth = RealSurfaceOf(c.setup.depth);
    // Depth has no count, so a missing real surface here means the back buffer's depth.
    real.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface().object;
    device.SetRenderTargets(real);
}
void Do::operator()(const GfxCmdResolveColorSurface& c)
{
    device.ResolveColorSurface(RenderSurfaceHandle(RealOf(c.source)), RenderSurfaceHandle(RealOf(c.destination)));
}
void Do::operator()(const GfxCmdResolveDepthIntoTexture& c)
{
    device.ResolveDepthIntoTexture(RenderSurfaceHandle(RealOf(c.surfaces.color)), RenderSurfaceHandle(RealOf(c.surfaces.depth)));
}
void Do::operator()(const GfxCmdSetBackBufferColorDepthSurface& c) { device.SetBackBufferColorDepthSurface(RealOf(c.color), RealOf(c.depth)); }
void Do::operator()(const GfxCmdSetRenderSurfaceStoreMode& c) { device.SetRenderSurfaceStoreMode(RealOf(c.store.surface), c.store.storeMode); }
void Do::operator()(const GfxCmdGrabIntoRenderTexture& c)
{
    device.GrabIntoRenderTexture(RenderSurfaceHandle(RealOf(c.grab.color)), RenderSurfaceHandle(RealOf(c.grab.depth)), static_cast<int32_t>(c.grab.x),
                                 static_cast<int32_t>(c.grab.y), static_cast<int32_t>(c.grab.width), static_cast<int32_t>(c.grab.height));
}

// ---- textures ----

void Do::operator()(const GfxCmdRegisterNativeTexture& c)
{
    // Registers under the id the client already uses, so later commands can name the texture
    // without any lookup.
    device.RegisterNativeTexture(static_cast<TextureID>(c.native.texture), const_cast<void*>(c.native.nativeTexture),
                                 static_cast<TextureDimension>(c.native.dimension));
}
void Do::operator()(const GfxCmdUnregisterNativeTexture& c) { device.UnregisterNativeTexture(static_cast<TextureID>(c.texture)); }
void Do::operator()(const GfxCmdUploadTexture2D& c)
{
    // PayloadBytes hides how the data came: inline, handed over or assembled in the scratch
    // buffer. Scratch memory is reused by the next payload, so the device must be done with the
    // bytes when the call returns. This holds for the other texture uploads too.
    const GfxUpload2DRecord& u = c.upload;
    device.UploadTexture2D(static_cast<TextureID>(u.texture), static_cast<TextureDimension>(u.dimension), PayloadBytes(c.data), u.dataSize,
                           static_cast<int32_t>(u.width), static_cast<int32_t>(u.height), u.format, static_cast<int32_t>(u.mipCount), u.uploadFlags,
                           u.usageMode);
}
void Do::operator()(const GfxCmdUploadTextureSubData2D& c)
{
    const GfxUploadSubData2DRecord& u = c.upload;
    device.UploadTextureSubData2D(static_cast<TextureID>(u.texture), PayloadBytes(c.data), u.dataSize, static_cast<int32_t>(u.mipLevel),
                                  static_cast<int32_t>(u.x), static_cast<int32_t>(u.y), static_cast<int32_t>(u.width), static_cast<int32_t>(u.height),
                                  u.format);
}
void Do::operator()(const GfxCmdUploadTextureCube& c)
{
    const GfxUploadCubeRecord& u = c.upload;
    // Both the total size and the size of one face are passed on.
    device.UploadTextureCube(static_cast<TextureID>(u.texture), PayloadBytes(c.data), u.dataSize, u.faceDataSize, static_cast<int32_t>(u.size), u.format,
                             static_cast<int32_t>(u.mipCount), u.uploadFlags);
}
void Do::operator()(const GfxCmdUploadTexture3D& c)
{
    const GfxUpload3DRecord& u = c.upload;
    device.UploadTexture3D(static_cast<TextureID>(u.texture), PayloadBytes(c.data), u.dataSize, static_cast<int32_t>(u.width),
                           static_cast<int32_t>(u.height), static_cast<int32_t>(u.depth), u.format, static_cast<int32_t>(u.mipCount), u.uploadFlags);
}
void Do::operator()(const GfxCmdUploadTexture2DArray& c)
{
    const GfxTextureArrayUploadRecord& u = c.upload;
    // No total goes to the device here, just the bytes of one slice beside the number of slices.
    device.UploadTexture2DArray(static_cast<TextureID>(u.texture), PayloadBytes(c.data), u.sliceDataSize, static_cast<int32_t>(u.width),
                                static_cast<int32_t>(u.height), static_cast<int32_t>(u.sliceCount), u.format, static_cast<int32_t>(u.mipCount),
                                u.uploadFlags);
}
void Do::operator()(const GfxCmdUploadTextureCubeArray& c)
{
    const GfxCubeArrayUploadRecord& u = c.upload;
    // The size is that of one face and the count is in cubes, so a count of 2 stands for 12 faces.
    device.UploadTextureCubeArray(static_cast<TextureID>(u.texture), PayloadBytes(c.data), u.faceDataSize, static_cast<int32_t>(u.size),
                                  static_cast<int32_t>(u.cubeCount), u.format, static_cast<int32_t>(u.mipCount), u.uploadFlags);
}
void Do::operator()(const GfxCmdUploadTextureSubData3D& c)
{
    const GfxUploadSubData3DRecord& u = c.upload;
    device.UploadTextureSubData3D(static_cast<TextureID>(u.texture), static_cast<int32_t>(u.mipLevel), static_cast<int32_t>(u.x),
                                  static_cast<int32_t>(u.y), PayloadBytes(c.data), u.dataSize, u.format);
}
void Do::operator()(const GfxCmdDeleteTexture& c) { device.DeleteTexture(static_cast<TextureID>(c.texture)); }
void Do::operator()(const GfxCmdGenerateMips& c) { device.GenerateMips(RealOf(c.surface)); }
void Do::operator()(const GfxCmdGetSupportedMSAASampleCount& c)
{
    const GfxMSAASampleCountRecord& q = c.query;
    // The answer is narrowed to one byte on its way into the client's memory. It has to be stored
    // before the reply is signalled, since the client may read it as soon as it wakes.
    const int32_t samples = device.GetSupportedMSAASampleCount(static_cast<int32_t>(q.width), static_cast<int32_t>(q.height), q.format,
                                                               static_cast<int32_t>(q.samples), q.flags);
    *static_cast<uint8_t*>(const_cast<void*>(q.result)) = static_cast<uint8_t>(samples);
    // Done before the reply, so that the ring space is already free when the client goes on
    // writing.
    reader.stream->PublishReads();
    worker.SignalReply();
}
void Do::operator()(const GfxCmdCopyTexture& c)
{
    // Two ids share one 64-bit value, the source in the low half and the destination in the high
    // half: 0x0000000700000003 copies texture 3 to texture 7.
    device.CopyTexture(static_cast<TextureID>(static_cast<uint32_t>(c.sourceAndDestination)), static_cast<TextureID>(static_cast<uint32_t>(c.sourceAndDestination >> 32)));
}
void Do::operator()(const GfxCmdCopyTextureRegion& c)
{
    const GfxCopyRegionRecord& r = c.copy;
    // The record gives a width and height but no origin; CopyTextureRect is the command with
    // positions on both sides.
    device.CopyTextureRegion(static_cast<TextureID>(r.source), static_cast<int32_t>(r.sourceElement), static_cast<int32_t>(r.sourceMip),
                             static_cast<TextureID>(r.destination), static_cast<int32_t>(r.destinationElement), static_cast<int32_t>(r.destinationMip),
                             static_cast<int32_t>(r.width), static_cast<int32_t>(r.height));
}
void Do::operator()(const GfxCmdCopyTextureRect& c)
{
    const GfxCopyRectRecord& r = c.copy;
    // One width and height serve both sides, so source and destination differ in origin, element,
    // mip and format but not in the size passed.
    device.CopyTextureRect(static_cast<TextureID>(r.source), static_cast<int32_t>(r.sourceElement), static_cast<int32_t>(r.sourceMip),
                           static_cast<int32_t>(r.sourceX), static_cast<int32_t>(r.sourceY), static_cast<int32_t>(r.width), static_cast<int32_t>(r.height),
                           static_cast<TextureID>(r.destination), static_cast<int32_t>(r.destinationElement), static_cast<int32_t>(r.destinationMip),
                           static_cast<int32_t>(r.destinationX), static_cast<int32_t>(r.destinationY), static_cast<int32_t>(r.sourceFormat),
                           static_cast<int32_t>(r.destinationFormat));
}

// ---- compute ----

void Do::operator()(const GfxCmdSetComputeBufferData& c)
{
    // Reads the inline bytes directly instead of through PayloadBytes, so this data must not
    // arrive as a pointer.
    device.SetComputeBufferData(static_cast<ComputeBufferID>(c.buffer), c.data.bytes.data(), c.size, c.offset);
}
void Do::operator()(const GfxCmdGetComputeBufferData& c)
{
    // Writes straight into the client's memory, which has to stay valid until the reply below. The
    // client may use it only after that reply.
    device.GetComputeBufferData(static_cast<ComputeBufferID>(c.buffer), c.destination, c.size, c.offset);
    reader.stream->PublishReads();
    worker.SignalReply();
}
void Do::operator()(const GfxCmdSetComputeBufferCounter& c) { device.SetComputeBufferCounter(static_cast<ComputeBufferID>(c.buffer), c.value); }
void Do::operator()(const GfxCmdCopyComputeBuffer& c)
{
    device.CopyComputeBuffer(static_cast<ComputeBufferID>(c.source), static_cast<ComputeBufferID>(c.destination), c.offset);
}
void Do::operator()(const GfxCmdSetRandomWriteTargetTexture& c)
{
    device.SetRandomWriteTargetTexture(static_cast<int32_t>(c.index), static_cast<TextureID>(c.texture));
}
void Do::operator()(const GfxCmdSetRandomWriteTargetBuffer& c)
{
    device.SetRandomWriteTargetBuffer(static_cast<int32_t>(c.index), static_cast<ComputeBufferID>(c.buffer));
}
void Do::operator()(const GfxCmdClearRandomWriteTargets&) { device.ClearRandomWriteTargets(); }
void Do::operator()(const GfxCmdCreateComputeProgram& c)
{
    // The record must exist before this runs; RealProgram finds the handle there for dispatches.
    // The code bytes belong to the command and go away with it.
    static_cast<ClientComputeProgram*>(c.program)->realProgram = device.CreateComputeProgram(c.code.bytes.data(), c.code.bytes.size());
}
void Do::operator()(const GfxCmdDestroyComputeProgram& c)
{
    ClientComputeProgram* record = static_cast<ClientComputeProgram*>(c.program);
    if (record == nullptr)
        return;
    // The real program is released before the record that holds its handle. A record without one
    // is just freed.
    if (record->realProgram != nullptr)
        device.DestroyComputeProgram(record->realProgram);
    FreeWithLabel(record, kMemGfxThread);
}
void Do::operator()(const GfxCmdResolveComputeProgramResources& c)
{
    const GfxResolveComputeRecord& r = c.resolve;
    // The kernel, constant buffers and resources are client addresses carried as integers. They
    // have to remain valid until the reply is signalled, which happens after the device has
    // returned.
    device.ResolveComputeProgramResources(RealProgram(r.program), reinterpret_cast<void*>(r.kernel), reinterpret_cast<void*>(r.constantBuffers),
                                          reinterpret_cast<void*>(r.resources), r.preResolved != 0);
    worker.SignalReply();
}
void Do::operator()(const GfxCmdCreateComputeConstantBuffers& c)
{
    if (!ConstantBufferRecordsFit(c.count))
        return;
    // Creation is one device call for the whole group, so the sizes are first gathered from the
    // records. Each entry must point at a record, as its size is read at once.
    uint32_t sizes[kMaxComputeConstantBuffersPerCall] = {};
    ComputeConstantBufferHandle* real[kMaxComputeConstantBuffersPerCall] = {};
    for (uint32_t index = 0; index < c.count; ++index)
        sizes[index] = static_cast<uint32_t>(static_cast<const ClientComputeConstantBuffer*>(c.buffers[index])->size);
    device.CreateComputeConstantBuffers(c.count, sizes, real);
    // Handles come back in the order of the sizes, so index 2 of the result belongs to the third
    // record.
    for (uint32_t index = 0; index < c.count; ++index)
        static_cast<ClientComputeConstantBuffer*>(const_cast<void*>(c.buffers[index]))->realBuffer = real[index];
}
void Do::operator()(const GfxCmdDestroyComputeConstantBuffers& c)
{
    if (!ConstantBufferRecordsFit(c.count))
        return;
    // Starts out all null, so a null entry keeps its place in the array and the handles after it
    // do not move up.
    ComputeConstantBufferHandle* real[kMaxComputeConstantBuffersPerCall] = {};
    for (uint32_t index = 0; index < c.count; ++index)
    {
        if (c.buffers[index] != nullptr)
            real[index] = static_cast<const ClientComputeConstantBuffer*>(c.buffers[index])->realBuffer;
    }
    // The handles were collected above, so the device lets go of the real buffers before the
    // client's records are freed.
    device.DestroyComputeConstantBuffers(c.count, real);
    for (uint32_t index = 0; index < c.count; ++index)
        FreeWithLabel(const_cast<void*>(c.buffers[index]), kMemGfxThread);
}
void Do::operator()(const GfxCmdUpdateComputeConstantBuffers& c)
{
    if (!ConstantBufferRecordsFit(c.count))
        return;
    ComputeConstantBufferHandle* real[kMaxComputeConstantBuffersPerCall] = {};
    // A null entry is passed on as null instead of being left out, which keeps the handles in step
    // with the parallel arrays of sizes, offsets and bind points.
    for (uint32_t index = 0; index < c.count; ++index)
        real[index] = c.buffers[index] != nullptr ? static_cast<const ClientComputeConstantBuffer*>(c.buffers[index])->realBuffer : nullptr;
    device.UpdateComputeConstantBuffers(c.count, real, c.dirtyMask, c.dataSize, c.data.bytes.data(), c.sizes.data(), c.offsets.data(),
                                        reinterpret_cast<const int32_t*>(c.bindPoints.data()));
}
void Do::operator()(const GfxCmdUpdateComputeResources& c)
{
    // The arrays are viewed as ids and signed bind points without a copy. That works as long as
    // TextureID and ComputeBufferID are as large as the decoded elements. The counts are passed
    // apart from the arrays, so they must match what was decoded.
    device.UpdateComputeResources(c.textureCount, reinterpret_cast<const TextureID*>(c.textures.data()), reinterpret_cast<const int32_t*>(c.textureBindPoints.data()),
                                  c.textureSamplers.data(), c.samplerCount, c.samplers.data(), c.bufferCount,
                                  reinterpret_cast<const ComputeBufferID*>(c.buffers.data()), reinterpret_cast<const int32_t*>(c.bufferBindPoints.data()),
                                  c.bufferCounters.data(), c.uavCount, reinterpret_cast<const TextureID*>(c.uavTextures.data()),
                                  reinterpret_cast<const int32_t*>(c.uavBindPoints.data()), c.uavMips.data(), c.uavFlags.data(), c.uavCounters.data());
}
void Do::operator()(const GfxCmdBeginComputeEncoding& c) { device.BeginComputeEncoding(RealProgram(c.program)); }
void Do::operator()(const GfxCmdDispatchComputeProgram& c) { device.DispatchComputeProgram(RealProgram(c.program), c.groupsX, c.groupsY, c.groupsZ); }
void Do::operator()(const GfxCmdDispatchComputeProgramIndirect& c)
{
    // The program is a client record and is swapped; the argument buffer is an id and is not.
    device.DispatchComputeProgramIndirect(RealProgram(c.program), static_cast<ComputeBufferID>(c.argsBuffer), c.argsOffset);
}
void Do::operator()(const GfxCmdDrawNullGeometry& c)
{
    device.DrawNullGeometry(static_cast<GfxPrimitiveType>(c.topology), static_cast<int32_t>(c.vertexCount), static_cast<int32_t>(c.instanceCount));
}
void Do::operator()(const GfxCmdDrawNullGeometryIndirect& c)
{
    device.DrawNullGeometryIndirect(static_cast<GfxPrimitiveType>(c.topology), static_cast<ComputeBufferID>(c.argsBuffer), c.argsOffset);
}
void Do::operator()(const GfxCmdDrawIndexedNullGeometry& c)
{
    // Although no vertex streams are bound, the index buffer is still a proxy and has to be
    // exchanged for the real one.
    device.DrawIndexedNullGeometry(static_cast<GfxPrimitiveType>(c.topology), RealBuffer(c.indexBuffer), static_cast<int32_t>(c.indexCount),
                                   static_cast<int32_t>(c.instanceCount), c.firstIndex);
}
void Do::operator()(const GfxCmdDrawIndexedNullGeometryIndirect& c)
{
    device.DrawIndexedNullGeometryIndirect(static_cast<GfxPrimitiveType>(c.topology), RealBuffer(c.indexBuffer), static_cast<ComputeBufferID>(c.argsBuffer),
                                           c.argsOffset);
}
