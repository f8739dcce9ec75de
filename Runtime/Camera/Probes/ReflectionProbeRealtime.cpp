/*
 * Refreshes realtime reflection probes by working through queued requests whenever
 * RenderRealtimeProbes is called. Execute gives a probe a pooled render record, which holds a pair
 * of textures, and takes it through capture, convolution and publishing; these stages can come as
 * separate requests or all in one. The record stays attached to the probe between requests until
 * Publish has copied the result out and returned it to the pool, so the stages of a refresh have
 * to run in that order. Drawing goes through a shared table of function pointers, and a null
 * drawing entry is skipped.
 */
#include <algorithm>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/Probes/ReflectionProbeRenderHooks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySetting.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Time/TimeManager.h"

namespace reflection_probe_realtime
{
// One bit per cube face: 63 is binary 111111, which selects faces 0 to 5.
constexpr int32_t kEveryFace = 63;
constexpr int32_t kHiddenFlags = 61;
// The whole chain from level 2 (level 1 was convolved the frame before).
constexpr int32_t kRestFirstLevel = 2;

int32_t FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Publish writes into the override through this cast, whereas ProbeResolution takes the width of
// an override whatever its texture type.
RenderTexture* OverrideTarget(const ReflectionProbe& probe)
{
    Texture* texture = probe.targetOverride.Get();
    return CheckedObjectCast<RenderTexture>(texture);
}

// An override's data width wins over the probe's own resolution. Both go through the same clamp,
// so record keys hold clamped sizes.
int32_t ProbeResolution(const ReflectionProbe& probe)
{
    const Texture* target = probe.targetOverride.Get();
    return ClampReflectionProbeResolution(target != nullptr ? target->GetDataWidth() : probe.resolution, probe.GetName());
}

// Takes the pointer by reference and clears it, so the owner is not left with a dangling pointer
// and a second call does nothing.
void DestroyTexture(RenderTexture*& texture)
{
    if (texture != nullptr)
        Object::DestroyObjectImmediately(texture);
    texture = nullptr;
}
}  // namespace reflection_probe_realtime

using namespace reflection_probe_realtime;

// The table is built on first use and returned by reference, so whoever fills an entry changes it
// for all callers.
ReflectionProbeRenderHooks& GetReflectionProbeRenderHooks()
{
    static ReflectionProbeRenderHooks hooks;
    return hooks;
}

ReflectionProbeManager::~ReflectionProbeManager()
{
    // The textures of records still in use go with their objects at clean-up.
    for (ReflectionProbeRenderRecord* record : m_RenderRecords)
        KESTU_DELETE(record, kMemRenderer);
    // The records are gone by now, so probes that outlive the manager must not keep pointers to
    // them.
    for (ReflectionProbe* probe : m_Probes)
        probe->inFlightRecord = nullptr;
}

// Builds a hidden texture without depth: 2D for card probes, a cube for other types. Returns null
// if the object cannot be created; callers have to check, as Execute does for both textures of a
// record.
RenderTexture* ReflectionProbeManager::CreateProbeTexture(const ReflectionProbe& probe, int32_t resolution, bool mipMaps)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateFromType(&NativeType::RenderTexture, kInstanceIDNone, kMemBaseObject));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetName(probe.GetName());
    texture->SetHideFlags(kHiddenFlags);
    RenderTextureDescriptor desc;
    desc.width = resolution;
    desc.height = resolution;
    desc.colorFormat = static_cast<int32_t>(device == nullptr ? 0
                                            : probe.hdr     ? device->GetDefaultHDRRenderTextureFormat()
                                                            : device->GetDefaultRenderTextureFormat());
    desc.depthFormat = 0;
    desc.dimension = probe.type == kReflectionProbeTypeCard ? kTexDim2D : kTexDimCube;
    desc.flags = 0;
    // HDR probes do not get the sRGB flag; it applies to low-range colour formats in linear colour
    // space.
    if (GetActiveColorSpace() == kLinearColorSpace && !probe.hdr)
        desc.flags |= kRTFlagSRGB;
    if (mipMaps)
        desc.flags |= kRTFlagMipMap;
    // The description has to be in place before AwakeAfterLoad and Create, since Create allocates
    // from it.
    texture->SetRenderTextureDesc(desc);
    if (mipMaps)
        texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetAnisoLevel(0);
    texture->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
    texture->Create();
    return texture;
}

// Looks for a free record with an equal key before making a new one. The key combines renderer,
// probe type, clamped resolution, HDR and colour space, so a change to one of these leads to a
// different record.
ReflectionProbeRenderRecord* ReflectionProbeManager::AcquireRenderRecord(const ReflectionProbe& probe)
{
    const GfxDevice* device = GetGfxDevicePtr();
    const int32_t resolution = ProbeResolution(probe);
    const ReflectionProbeRenderKey key = MakeReflectionProbeRenderKey(device != nullptr ? static_cast<uint64_t>(device->GetRenderer()) : 0, probe.type,
                                                                      resolution, probe.hdr, GetActiveColorSpace());
    for (ReflectionProbeRenderRecord* record : m_RenderRecords)
    {
        if (record->free && record->key == key)
        {
            record->free = false;
            return record;
        }
    }
    const Texture* target = probe.targetOverride.Get();
    const bool mipMaps = GetGraphicsCaps().hasMipmappedRenderTextures && (target == nullptr || target->HasMipMap());
    // A new record starts in use and owns its two textures, which is what later lets
    // ReleaseFreeRenderRecords destroy them.
    ReflectionProbeRenderRecord* record = KESTU_NEW(ReflectionProbeRenderRecord, kMemRenderer)();
    *record = ReflectionProbeRenderRecord{key, false, CreateProbeTexture(probe, resolution, mipMaps),
                                          CreateProbeTexture(probe, resolution, mipMaps), true};
    m_RenderRecords.push_back(record);
    return record;
}

// Releasing just marks the record: its textures stay allocated for the next probe with the same
// key. Null is accepted.
void ReflectionProbeManager::ReleaseRenderRecord(ReflectionProbeRenderRecord* record)
{
    if (record != nullptr)
        record->free = true;
}

// Shrinks the pool to the records in use. With destroyTextures false the records go but their
// texture objects are left alone.
void ReflectionProbeManager::ReleaseFreeRenderRecords(bool destroyTextures)
{
    // The predicate deletes as it goes, which works because remove_if calls it exactly once per
    // element.
    auto kept = std::remove_if(m_RenderRecords.begin(), m_RenderRecords.end(), [destroyTextures](ReflectionProbeRenderRecord* record) {
        if (!record->free)
            return false;
        if (destroyTextures && record->ownsTextures)
        {
            DestroyTexture(record->renderTarget);
            DestroyTexture(record->convolutionTarget);
        }
        KESTU_DELETE(record, kMemRenderer);
        return true;
    });
    // The slots past the kept range may still hold pointers to deleted records, so they are cut
    // off without being read.
    m_RenderRecords.erase(kept, m_RenderRecords.end());
}

// Clearing the probe's pointer together with the release matters: the record may be handed to
// another probe straight away. A probe without a record is fine too.
void ReflectionProbeManager::ReturnInFlightRecord(ReflectionProbe& probe)
{
    ReleaseRenderRecord(probe.inFlightRecord);
    probe.inFlightRecord = nullptr;
}

// Runs the immediate requests that are allowed to go, then at most one time-sliced request, which
// spreads the cost of those refreshes over calls. Nothing is drawn, and the queues stay as they
// are, when the quality level has realtime probes off.
void ReflectionProbeManager::RenderRealtimeProbes()
{
    const QualitySetting* quality = GetCurrentQualityLevel();
    m_RealtimeProbesEnabled = quality != nullptr && quality->realtimeReflectionProbes ? 1 : 0;
    if (m_RealtimeProbesEnabled == 0)
        return;

    const ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
    // Stays false for as long as requests are being executed and is set again at the end.
    m_CanSchedule = false;
    // Awake-time probes wait for the GI to light the scene they capture.
    const bool giReady = hooks.giOutputsReady == nullptr || hooks.giOutputsReady();
    // The index moves on past waiting requests only, because erasing shifts the next request into
    // the current slot. Take a queue of A with refresh mode 0 and B with mode 1 while the GI is
    // not ready: A is skipped at 0, B is erased and executed at 1, and A waits for the next call.
    for (size_t i = 0; i < m_Immediate.size();)
    {
        // Copied, since the erase below would invalidate a reference into the queue.
        const Request request = m_Immediate[i];
        if (request.probe->refreshMode == 0 && !giReady)
        {
            ++i;
            continue;
        }
        m_Immediate.erase(m_Immediate.begin() + static_cast<std::ptrdiff_t>(i));
        Execute(request);
    }
    if (!m_TimeSliced.empty())
    {
        const Request request = m_TimeSliced.front();
        m_TimeSliced.pop_front();
        Execute(request);
    }
    m_CanSchedule = true;
}

// Performs one stage, or the whole refresh, on the probe's in-flight record. A record acquired by
// an earlier stage is reused, which is how the captured faces reach the convolution requests that
// follow.
void ReflectionProbeManager::Execute(const Request& request)
{
    ReflectionProbe& probe = *request.probe;
    if (probe.inFlightRecord == nullptr)
        probe.inFlightRecord = AcquireRenderRecord(probe);
    ReflectionProbeRenderRecord* record = probe.inFlightRecord;
    if (record == nullptr || record->renderTarget == nullptr || record->convolutionTarget == nullptr)
        return;
    switch (request.type)
    {
    case kRequestRenderFaces:
        RenderFaces(probe, *record, request.faceMask);
        break;
    case kRequestConvolveFaces:
        CopyAndConvolve(*record, request.faceMask, 1, 1, false);
        break;
    // Finishes what a convolve-faces request began: that one filters level 1, this one the levels
    // from 2 on for all six faces, and then publishes.
    case kRequestConvolveAndPublish:
        CopyAndConvolve(*record, kEveryFace, kRestFirstLevel, -1, true);
        Publish(probe, *record);
        break;
    case kRequestRenderAll:
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const int32_t bounces = settings != nullptr ? settings->m_ReflectionBounces : 1;
        for (int32_t bounce = 0; bounce < bounces; ++bounce)
        {
            // Publish hands the record back at the end of a bounce, so the second and later
            // bounces have to acquire one again.
            if (probe.inFlightRecord == nullptr)
                probe.inFlightRecord = AcquireRenderRecord(probe);
            ReflectionProbeRenderRecord& current = *probe.inFlightRecord;
            RenderFaces(probe, current, kEveryFace);
            CopyAndConvolve(current, kEveryFace, 1, 1, false);
            CopyAndConvolve(current, kEveryFace, kRestFirstLevel, -1, true);
            Publish(probe, current);
        }
        break;
    }
    default:
        break;
    }
}

// Draws the selected faces into the record's render target. How other probes appear in the capture
// depends on the bounce count; without render settings it counts as one.
void ReflectionProbeManager::RenderFaces(ReflectionProbe& probe, ReflectionProbeRenderRecord& record, int32_t faceMask)
{
    const ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
    if (hooks.renderProbe == nullptr)
        return;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool oneBounce = settings == nullptr || settings->m_ReflectionBounces == 1;
    if (!oneBounce)
    {
        hooks.renderProbe(&probe, *record.renderTarget, faceMask, probe.occlusionCulling);
        return;
    }
    // One bounce: probes must not see each other in the capture.
    for (ReflectionProbeShadingData& data : m_Culling.probes)
    {
        // This overwrites the shared culling entries, not a copy, which is why UpdateCullingData
        // has to follow the capture.
        data.texture = GetBlackCubeTextureID();
        data.hdrDecode = GetReflectionTextureDecodeValues(nullptr, 1.0f);
    }
    hooks.renderProbe(&probe, *record.renderTarget, faceMask, probe.occlusionCulling);
    UpdateCullingData();
}

// The render target's top level goes into the convolution target, whose
// chain is then blurred from it with the render target as the scratch cube.
void ReflectionProbeManager::CopyAndConvolve(ReflectionProbeRenderRecord& record, int32_t faceMask, int32_t firstLevel, int32_t lastLevel, bool finalize)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderTexture& source = *record.renderTarget;
    RenderTexture& destination = *record.convolutionTarget;
    if (device == nullptr || !source.IsCreated() || !destination.IsCreated())
        return;
    // A card probe has a single 2D image, so just bit 0 of the mask matters for it.
    const int32_t faces = source.GetDimension() == kTexDimCube ? 6 : 1;
    for (int32_t face = 0; face < faces; ++face)
    {
        // Bit n stands for face n: a mask of 5 copies faces 0 and 2.
        if ((faceMask & (1 << face)) != 0)
            device->CopyTextureRegion(source.GetTextureID(), face, 0, destination.GetTextureID(), face, 0, source.GetWidth(), source.GetHeight());
    }
    const ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
    // Filtering needs a cube with a mip chain; otherwise the top-level copy above is the whole
    // result.
    if (source.GetMipMap() && faces == 6 && hooks.convolve != nullptr)
        hooks.convolve(&destination, &source, 1, static_cast<uint32_t>(faceMask), firstLevel, lastLevel, finalize);
}

// Moves the convolved result to where the probe shows it, then ends the refresh. A render texture
// override replaces the probe's own texture, which is destroyed; without one, that texture is
// created when missing and reused afterwards.
void ReflectionProbeManager::Publish(ReflectionProbe& probe, ReflectionProbeRenderRecord& record)
{
    const ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
    RenderTexture* destination = OverrideTarget(probe);
    if (destination != nullptr)
        DestroyTexture(probe.realtimeTexture);
    else
    {
        if (probe.realtimeTexture == nullptr)
            probe.realtimeTexture = CreateProbeTexture(probe, record.convolutionTarget->GetWidth(), record.convolutionTarget->GetMipMap());
        destination = probe.realtimeTexture;
    }
    // Both inputs are the same cube, so the blend acts as a copy.
    if (destination != nullptr && hooks.blend != nullptr)
        hooks.blend(record.convolutionTarget, record.convolutionTarget, destination, 1.0f);
    probe.realtimeTextureValid = true;
    probe.refreshPending = false;
    probe.completedFrame = FrameCount();
    // Comes after the destination and the valid flag are settled, so the entry is updated from the
    // new state.
    UpdateProbeCullingEntry(probe);
    probe.renderState = 0;
    // Last, because the blend above still reads the record's convolution target, and a released
    // record is open to other probes.
    ReturnInFlightRecord(probe);
}
