/*
 * Gives callers a client record for each render state, buffer and surface, and uses that record as
 * the handle. When a command is written, it carries the record itself, and the record's pointer to
 * the real object is not filled on this thread; on the direct path the record is swapped for its
 * real object before the call. Render states are shared by description, while buffers and surfaces
 * get a new record for each creation. Surface records also carry a tracking value that target
 * changes, draws and discards move along, and the active targets are mirrored here so that queries
 * need no answer from the worker.
 */
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientGate.h"

// The client's records: render states, buffers, surfaces and compute handles,
// and the render-target mirror with its content tracking.

template <size_t N>
bool GfxDeviceClient::DescriptionKey<N>::operator<(const DescriptionKey& other) const
{
    // The byte order has no meaning as a number; the map only needs it to be consistent. Two
    // descriptions count as equal only when all N bytes match, padding included.
    return std::memcmp(bytes, other.bytes, N) < 0;
}

namespace
{
template <typename Key, typename Description>
Key KeyOf(const Description& description)
{
    Key key;
    // The key has to be exactly as long as the description. Any bytes left over would be
    // uninitialised and make equal descriptions compare as different.
    std::memcpy(key.bytes, &description, sizeof(description));
    return key;
}

// One cache lookup for the four kinds: an equal description gives the
// record made first, so only the first creation reaches the device.
template <typename Record, typename Map, typename Description, typename MakeReal, typename Encode>
Record* FindOrMakeRecord(Map& cache, const Description& description, bool serializing, GfxStreamWriter& writer, MakeReal makeReal, Encode encode)
{
    const auto key = KeyOf<typename Map::key_type>(description);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Record* record = new Record();
    record->sourceState = description;
    record->realState = nullptr;
    // The record is stored before its real state exists. On the written path realState stays null
    // here, yet the record can be used at once, because it is the record that later commands name.
    // A null from the real device is kept as well: the next equal description gets the same record
    // and creation is not tried again.
    cache.emplace(key, record);
    if (serializing)
        encode(writer, record);
    else
        record->realState = makeReal();
    return record;
}
}

// ---- render states ----

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    // The first callable runs only on a cache miss with nothing to write, and within this call, so
    // capturing `state` by reference is sound. Without a real device the record is still made,
    // with a null realState.
    return FindOrMakeRecord<ClientBlendState>(
        m_BlendStates, state, WritesS(), Writer(), [&] { return m_RealDevice != nullptr ? m_RealDevice->CreateBlendState(state) : nullptr; },
        [](GfxStreamWriter& writer, const void* record) { GfxEncode::CreateBlendState(writer, record); });
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return FindOrMakeRecord<ClientDepthState>(
        m_DepthStates, state, WritesS(), Writer(), [&] { return m_RealDevice != nullptr ? m_RealDevice->CreateDepthState(state) : nullptr; },
        [](GfxStreamWriter& writer, const void* record) { GfxEncode::CreateDepthState(writer, record); });
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return FindOrMakeRecord<ClientStencilState>(
        m_StencilStates, state, WritesS(), Writer(), [&] { return m_RealDevice != nullptr ? m_RealDevice->CreateStencilState(state) : nullptr; },
        [](GfxStreamWriter& writer, const void* record) { GfxEncode::CreateStencilState(writer, record); });
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return FindOrMakeRecord<ClientRasterState>(
        m_RasterStates, state, WritesS(), Writer(), [&] { return m_RealDevice != nullptr ? m_RealDevice->CreateRasterState(state) : nullptr; },
        [](GfxStreamWriter& writer, const void* record) { GfxEncode::CreateRasterState(writer, record); });
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    const ClientBlendState* record = static_cast<const ClientBlendState*>(state);
    // The written command takes the record and not its realState, which may still be null on this
    // thread. The direct path unwraps it, and a null state is passed on as null.
    CLIENT_GATE(S, SetBlendState(Writer(), record), SetBlendState(record != nullptr ? record->realState : nullptr));
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* record = static_cast<const ClientRasterState*>(state);
    CLIENT_GATE(S, SetRasterState(Writer(), record), SetRasterState(record != nullptr ? record->realState : nullptr));
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDepthState* record = static_cast<const ClientDepthState*>(state);
    CLIENT_GATE(S, SetDepthState(Writer(), record), SetDepthState(record != nullptr ? record->realState : nullptr));
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    const ClientStencilState* record = static_cast<const ClientStencilState*>(state);
    // The command carries the reference value as unsigned bits, so -1 travels as 0xFFFFFFFF; the
    // direct call gets the signed value unchanged.
    CLIENT_GATE(S, SetStencilState(Writer(), record, static_cast<uint32_t>(stencilRef)),
                SetStencilState(record != nullptr ? record->realState : nullptr, stencilRef));
}

// ---- buffers ----

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t mode)
{
    ThreadedBuffer* buffer = new ThreadedBuffer(desc);
    // Linked on both paths; DeleteBuffer undoes it before the record goes away.
    LinkBuffer(buffer);
    // The flag tells the reader whether contents came with the creation, since desc.size is passed
    // in either case. When data is given it must cover desc.size bytes.
    if (WritesS())
        GfxEncode::CreateBuffer(Writer(), buffer, data != nullptr ? 1 : 0, mode, desc.size, data);
    else if (m_RealDevice != nullptr)
        buffer->realBuffer = m_RealDevice->CreateBuffer(desc, data, mode);
    return buffer;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t mode)
{
    if (WritesS())
    {
        GfxUpdateBufferRecord update{};
        update.buffer = buffer;
        update.mode = mode;
        update.hasData = data != nullptr ? 1 : 0;
        // No length comes from the caller: the whole buffer size is used, so data, when given,
        // must hold GetBufferSize() bytes.
        GfxEncode::UpdateBuffer(Writer(), update, buffer->GetBufferSize(), data);
        return;
    }
    CLIENT_DIRECT(UpdateBuffer(RealBufferOf(buffer), data, mode));
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // On the direct path the caller writes into memory the real device returns. Otherwise it gets
    // a staging block that belongs to the proxy, and nothing reaches the stream until
    // EndBufferWrite.
    if (!WritesS())
        return m_RealDevice != nullptr ? m_RealDevice->BeginBufferWrite(RealBufferOf(buffer), offset, size) : nullptr;
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(buffer);
    // Offset 0 with size 0 means the whole buffer. For a buffer of 256 bytes, (0, 0) stages 256
    // bytes, while (64, 0) stages none and returns null.
    const size_t staged = offset == 0 && size == 0 ? static_cast<size_t>(proxy->GetBufferSize()) : size;
    // A block left from an earlier begin is released here, so the pointer returned by that begin
    // is no longer valid.
    FreeWithLabel(proxy->stagingBlock, kMemGfxThread);
    proxy->stagingBlock = staged != 0 ? static_cast<uint8_t*>(AllocateWithLabel(staged, 32, kMemGfxThread, kAllocateOptionNone, __FILE__, __LINE__))
                                      : nullptr;
    proxy->stagingOffset = offset;
    proxy->stagingSize = staged;
    return proxy->stagingBlock;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (!WritesS())
    {
        CLIENT_DIRECT(EndBufferWrite(RealBufferOf(buffer), bytesWritten));
        return;
    }
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (bytesWritten > proxy->stagingSize)
    {
        // Never read past the staging block: what was staged is all there is.
        ErrorString("EndBufferWrite: more bytes written than BeginBufferWrite staged; the write is cut to the staged size");
        bytesWritten = proxy->stagingSize;
    }
    // A write of zero bytes adds no command, but the staging block is still released below.
    if (bytesWritten != 0)
    {
        GfxEndBufferWriteRecord write{};
        write.buffer = proxy;
        write.offset = proxy->stagingOffset;
        write.size = bytesWritten;
        // The staging block is freed right after this call, so the command has to carry the bytes
        // themselves and not the block's address.
        GfxEncode::EndBufferWrite(Writer(), write, proxy->stagingBlock);
    }
    FreeWithLabel(proxy->stagingBlock, kMemGfxThread);
    proxy->stagingBlock = nullptr;
    // With the staged size back at 0, a second end without a new begin is cut to zero bytes and
    // writes nothing.
    proxy->stagingOffset = 0;
    proxy->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked at once on this thread, although on the written path the proxy's memory lives on
    // until the worker has read the command. The caller must not use the buffer after this call on
    // either path.
    UnlinkBuffer(buffer);
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(buffer);
    if (WritesS())
    {
        // The worker deletes the real buffer and the proxy after reading this.
        GfxEncode::DeleteBuffer(Writer(), proxy);
        return;
    }
    if (m_RealDevice != nullptr && proxy->realBuffer != nullptr)
        m_RealDevice->DeleteBuffer(proxy->realBuffer);
    // Still set when a write was begun but not ended.
    FreeWithLabel(proxy->stagingBlock, kMemGfxThread);
    delete proxy;
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (WritesS())
    {
        GfxNamedObjectRecord named{};
        named.object = buffer;
        // The length includes the closing zero, so "abc" gives 4. The name must not be null here,
        // because strlen reads it.
        named.length = static_cast<uint32_t>(std::strlen(name) + 1);
        GfxEncode::SetBufferName(Writer(), named, name);
        return;
    }
    CLIENT_DIRECT(SetBufferName(RealBufferOf(buffer), name));
}

void* GfxDeviceClient::GetNativeGfxBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // The real buffer is looked up inside the lambda, when the query runs, and not before: on
    // entry the command that creates it may still be waiting in the stream.
    return QueryWithThreadOwnership([&](GfxDevice& real) { return real.GetNativeGfxBufferPointer(RealBufferOf(buffer)); });
}

void* GfxDeviceClient::GetNativeGfxBufferObject(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return QueryWithThreadOwnership([&](GfxDevice& real) { return real.GetNativeGfxBufferObject(RealBufferOf(buffer)); });
}

// ---- render surfaces ----

size_t GfxDeviceClient::RenderSurfaceStructSize(bool) const { return sizeof(ClientRenderSurface); }

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    // The record is returned at once on both paths. When the command is written, realSurface is
    // not set here, and later commands name the record instead.
    ClientRenderSurface* surface = AllocClientRenderSurface(colorSurface, false);
    if (WritesS())
        GfxEncode::AllocRenderSurface(Writer(), surface, colorSurface ? 1 : 0);
    else if (m_RealDevice != nullptr)
        surface->realSurface = m_RealDevice->AllocRenderSurface(colorSurface);
    return surface;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (WritesS())
    {
        // The command still refers to the record, so it must not be freed on this thread; only the
        // direct path below frees it here.
        GfxEncode::DeallocRenderSurface(Writer(), surface);
        return;
    }
    if (m_RealDevice != nullptr && RealSurfaceOf(surface) != nullptr)
        m_RealDevice->DeallocRenderSurface(RealSurfaceOf(surface));
    FreeClientRenderSurface(AsClientSurface(surface));
}

bool GfxDeviceClient::CreateSurfacePlatform(RenderSurfaceBase* surface, uint32_t format, bool colorSurface)
{
    if (WritesS())
    {
        // Answered before the render thread has tried; a failure marks the surface later.
        if (colorSurface)
            GfxEncode::CreateColorSurfacePlatform(Writer(), surface, format);
        else
            GfxEncode::CreateDepthSurfacePlatform(Writer(), surface, format);
        return true;
    }
    // The caller filled in the client's record, so its base part is copied onto the real surface
    // before the real device creates from it. Without that copy the device would work from an
    // outdated description.
    RenderSurfaceBase* real = RealSurfaceOf(surface);
    if (m_RealDevice == nullptr || real == nullptr)
        return false;
    *real = *static_cast<RenderSurfaceBase*>(surface);
    return colorSurface ? m_RealDevice->CreateColorSurfacePlatform(real, format) : m_RealDevice->CreateDepthSurfacePlatform(real, format);
}

bool GfxDeviceClient::CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) { return CreateSurfacePlatform(surface, format, true); }
bool GfxDeviceClient::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) { return CreateSurfacePlatform(surface, format, false); }

void GfxDeviceClient::AliasRenderSurfacePlatform(RenderSurfaceBase* alias, TextureID sourceTexture)
{
    if (WritesS())
    {
        GfxEncode::AliasRenderSurfacePlatform(Writer(), alias, static_cast<uint32_t>(sourceTexture));
        return;
    }
    // As in CreateSurfacePlatform, the real surface takes over the alias's description before the
    // real device sees it.
    RenderSurfaceBase* real = RealSurfaceOf(alias);
    if (m_RealDevice == nullptr || real == nullptr)
        return;
    *real = *alias;
    m_RealDevice->AliasRenderSurfacePlatform(real, sourceTexture);
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // Both surfaces must be non-null. The assignment goes through the base type, so it leaves the
    // fields that only the client's record has alone; that is why copiedValue is copied by hand.
    // The target keeps its own realSurface.
    ClientRenderSurface* target = AsClientSurface(destination);
    const ClientRenderSurface* from = static_cast<const ClientRenderSurface*>(source);
    *static_cast<RenderSurfaceBase*>(target) = *static_cast<const RenderSurfaceBase*>(from);
    target->copiedValue = from->copiedValue;
    CLIENT_GATE(S, CopyRenderSurfaceDesc(Writer(), destination, source),
                CopyRenderSurfaceDesc(target->realSurface, from->realSurface));
}

void GfxDeviceClient::SetRenderSurfaceStoreMode(RenderSurfaceBase* surface, uint32_t storeMode)
{
    if (WritesS())
    {
        GfxSurfaceStoreModeRecord store{};
        store.surface = surface;
        store.storeMode = storeMode;
        GfxEncode::SetRenderSurfaceStoreMode(Writer(), store);
        return;
    }
    CLIENT_DIRECT(SetRenderSurfaceStoreMode(RealSurfaceOf(surface), storeMode));
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    return m_RealDevice != nullptr && m_RealDevice->IsRenderTargetSizeSupported(width, height);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    CLIENT_GATE(S, ResolveColorSurface(Writer(), source.object, destination.object),
                ResolveColorSurface(RenderSurfaceHandle(RealSurfaceOf(source.object)), RenderSurfaceHandle(RealSurfaceOf(destination.object))));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (WritesS())
    {
        GfxSurfacePairRecord surfaces{};
        surfaces.color = color.object;
        surfaces.depth = depth.object;
        GfxEncode::ResolveDepthIntoTexture(Writer(), surfaces);
        return;
    }
    CLIENT_DIRECT(ResolveDepthIntoTexture(RenderSurfaceHandle(RealSurfaceOf(color.object)), RenderSurfaceHandle(RealSurfaceOf(depth.object))));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface.object == nullptr)
        return;
    ClientRenderSurface* record = AsClientSurface(surface.object);
    // The record changes right away, even when the discard itself is only written, so client code
    // that runs next already sees the surface as untouched.
    record->tracking = kSurfaceUntouched;
    record->loadAction = kRenderBufferDontCare;
    if (WritesS())
    {
        GfxEncode::DiscardContents(Writer(), record);
        return;
    }
    // DiscardContents takes its handle by reference, so the real surface needs a named handle of
    // its own, and the caller's handle stays as it was.
    RenderSurfaceHandle real(record->realSurface);
    CLIENT_DIRECT(DiscardContents(real));
}

void GfxDeviceClient::AfterActiveTargetSet()
{
    // Color slots may be empty in the middle of a setup, so each one is tested before it is
    // marked.
    for (int index = 0; index < m_ActiveColorCount && index < kMaxSupportedRenderTargets; ++index)
    {
        if (m_ActiveColorSurfaces[index] != nullptr)
            m_ActiveColorSurfaces[index]->tracking = kSurfaceUntouched;
    }
    if (m_ActiveDepthSurface != nullptr)
        m_ActiveDepthSurface->tracking = kSurfaceUntouched;
}

void GfxDeviceClient::AfterSurfaceContentsReset(RenderSurfaceHandle surface)
{
    if (surface.object != nullptr)
        AsClientSurface(surface.object)->tracking = kSurfaceUntouched;
}

void GfxDeviceClient::BeforeDrawCall()
{
    // Tracking moves from untouched to drawn here. SetRenderTargetsImpl later turns a drawn
    // surface that is no longer bound into one left with contents, and a discard or reset returns
    // it to untouched.
    for (int index = 0; index < m_ActiveColorCount && index < kMaxSupportedRenderTargets; ++index)
        MarkTracking(m_ActiveColorSurfaces[index], kSurfaceDrawn);
    MarkTracking(m_ActiveDepthSurface, kSurfaceDrawn);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int32_t index) const
{
    // An index out of range gives an empty handle. So does one between the active count and the
    // maximum, because SetRenderTargetsImpl clears those slots.
    if (index < 0 || index >= kMaxSupportedRenderTargets)
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(m_ActiveColorSurfaces[index]);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface() const { return RenderSurfaceHandle(m_ActiveDepthSurface); }
int32_t GfxDeviceClient::GetActiveRenderTargetCount() const { return m_ActiveColorCount; }

int32_t GfxDeviceClient::GetActiveRenderTargetWidth() const
{
    const ClientRenderSurface* surface = m_ActiveColorSurfaces[0];
    if (surface == nullptr)
        return 0;
    // A width of 0 in the client's record means the size is known only to the real surface: 0 here
    // and 1920 there gives 1920. Without a real surface the answer stays 0.
    if (surface->width != 0 || surface->realSurface == nullptr)
        return surface->width;
    return surface->realSurface->width;
}

int32_t GfxDeviceClient::GetActiveRenderTargetHeight() const
{
    const ClientRenderSurface* surface = m_ActiveColorSurfaces[0];
    if (surface == nullptr)
        return 0;
    // The same rule as for the width: the client's own height wins unless it is 0 and a real
    // surface exists.
    if (surface->height != 0 || surface->realSurface == nullptr)
        return surface->height;
    return surface->realSurface->height;
}

bool GfxDeviceClient::IsActiveTargetBackBuffer() const { return m_ActiveColorSurfaces[0] != nullptr && m_ActiveColorSurfaces[0]->backBuffer; }

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    CLIENT_GATE(S, SetBackBufferColorDepthSurface(Writer(), color, depth), SetBackBufferColorDepthSurface(RealSurfaceOf(color), RealSurfaceOf(depth)));
    // The descriptions are copied into the client's two existing back buffer records, so pointers
    // to those records stay valid when the back buffer changes. A null source leaves its record as
    // it was.
    const ClientRenderSurface* sources[2] = {AsClientSurface(color), AsClientSurface(depth)};
    ClientRenderSurface* targets[2] = {m_BackBufferColor, m_BackBufferDepth};
    for (int index = 0; index < 2; ++index)
    {
        if (sources[index] == nullptr)
            continue;
        *static_cast<RenderSurfaceBase*>(targets[index]) = *static_cast<const RenderSurfaceBase*>(sources[index]);
        targets[index]->copiedValue = sources[index]->copiedValue;
        targets[index]->backBuffer = true;
    }
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (WritesS())
    {
        GfxNamedObjectRecord named{};
        named.object = surface;
        // Counts the closing zero too, as SetBufferName does.
        named.length = static_cast<uint32_t>(std::strlen(name) + 1);
        GfxEncode::SetRenderSurfaceName(Writer(), named, name);
        return;
    }
    CLIENT_DIRECT(SetRenderSurfaceName(RealSurfaceOf(surface), name));
}

RenderSurfaceBase* GfxDeviceClient::ResolveRenderSurfaceProxy(RenderSurfaceBase* surface) { return RealSurfaceOf(surface); }

void GfxDeviceClient::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    // Clamped at both ends, so the loops below stay inside the arrays: -1 becomes 0, and anything
    // above kMaxSupportedRenderTargets becomes that maximum.
    const int32_t count = setup.colorCount < 0 ? 0 : (setup.colorCount > kMaxSupportedRenderTargets ? kMaxSupportedRenderTargets : setup.colorCount);
    if (StatisticsActive())
    {
        // Has to run before the slots are overwritten below. Surfaces are compared slot by slot:
        // going from targets A and B to A alone keeps A as it is and marks B as left with
        // contents, provided B was not untouched.
        for (int index = 0; index < kMaxSupportedRenderTargets; ++index)
        {
            ClientRenderSurface* previous = m_ActiveColorSurfaces[index];
            const bool stays = index < count && setup.color[index] == previous;
            if (previous != nullptr && !stays && previous->tracking != kSurfaceUntouched)
                previous->tracking = kSurfaceLeftWithContents;
        }
        if (m_ActiveDepthSurface != nullptr && setup.depth != m_ActiveDepthSurface && m_ActiveDepthSurface->tracking != kSurfaceUntouched)
            m_ActiveDepthSurface->tracking = kSurfaceLeftWithContents;
    }
    // Slots past the count are set to null, so no surface from an earlier, larger setup stays
    // active.
    for (int index = 0; index < kMaxSupportedRenderTargets; ++index)
        m_ActiveColorSurfaces[index] = index < count ? AsClientSurface(setup.color[index]) : nullptr;
    m_ActiveDepthSurface = AsClientSurface(setup.depth);
    m_ActiveColorCount = count;

    const ClientRenderSurface* color = m_ActiveColorSurfaces[0];
    // A size mismatch is only reported, and the targets are set all the same. Only color slot 0 is
    // compared, and a back buffer color is exempt.
    if (color != nullptr && !color->backBuffer && m_ActiveDepthSurface != nullptr &&
        (color->width != m_ActiveDepthSurface->width || color->height != m_ActiveDepthSurface->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    // The mirror above is already up to date, so the GetActive queries answer for the new targets
    // before the worker has read this command.
    if (WritesS())
    {
        GfxEncode::SetRenderTargetsImpl(Writer(), setup);
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    // The real device must not see client records, so it gets a copy of the setup with each
    // surface replaced.
    RenderTargetSetup real = setup;
    for (int index = 0; index < kMaxSupportedRenderTargets; ++index)
    {
        RenderSurfaceBase* surface = index < count ? RealSurfaceOf(setup.color[index]) : nullptr;
        // A slot in use that has no real surface falls back to the real device's back buffer,
        // while slots past the count stay null. With a count of 1, slot 0 can get the back buffer
        // and slots from 1 on are null.
        real.color[index] = surface != nullptr || index >= count ? surface : m_RealDevice->GetBackBufferColorSurface().object;
    }
    RenderSurfaceBase* depth = RealSurfaceOf(setup.depth);
    // Depth has no count, so a null depth in the setup also ends up as the back buffer's depth
    // surface.
    real.depth = depth != nullptr ? depth : m_RealDevice->GetBackBufferDepthSurface().object;
    m_RealDevice->SetRenderTargets(real);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (WritesS())
    {
        GfxGrabRecord grab{};
        grab.color = color.object;
        grab.depth = depth.object;
        // Signed values travel as unsigned with the same bits, so an x of -1 is stored as
        // 0xFFFFFFFF.
        grab.x = static_cast<uint32_t>(x);
        grab.y = static_cast<uint32_t>(y);
        grab.width = static_cast<uint32_t>(width);
        grab.height = static_cast<uint32_t>(height);
        GfxEncode::GrabIntoRenderTexture(Writer(), grab);
        return;
    }
    CLIENT_DIRECT(GrabIntoRenderTexture(RenderSurfaceHandle(RealSurfaceOf(color.object)), RenderSurfaceHandle(RealSurfaceOf(depth.object)), x, y, width,
                                        height));
}

GfxDeviceSideCopy* GfxDeviceClient::CreateDeviceSideCopy(const void*)
{
    // The handle is a client surface record under another type, and the two methods below cast it
    // back. The argument is not used and no command is written.
    return reinterpret_cast<GfxDeviceSideCopy*>(AllocClientRenderSurface(false, false));
}

void GfxDeviceClient::UpdateDeviceSideCopy(GfxDeviceSideCopy*& handle, GfxDeviceSideCopy* record)
{
    ClientRenderSurface* target = reinterpret_cast<ClientRenderSurface*>(handle);
    const RenderSurfaceBase* source = reinterpret_cast<const RenderSurfaceBase*>(record);
    if (target == nullptr || source == nullptr)
        return;
    *static_cast<RenderSurfaceBase*>(target) = *source;
    // The copy points at the source without taking it over, so the source has to outlive each use
    // of the copy. The cast only drops the const added above.
    target->realSurface = const_cast<RenderSurfaceBase*>(source);
    target->tracking = kSurfaceUntouched;
}

void GfxDeviceClient::DestroyDeviceSideCopy(GfxDeviceSideCopy*& handle)
{
    // Frees the client's record without writing a command. The handle comes by reference, so the
    // caller's own variable is cleared.
    FreeClientRenderSurface(reinterpret_cast<ClientRenderSurface*>(handle));
    handle = nullptr;
}
