/*
 * Keeps the list of enabled probes and serves two flows from it. For shading, UpdateCullingData
 * turns the list into parallel arrays of boxes and shading records plus a sky block, from which
 * GetBlendInfo picks up to two probes for a renderer. For refreshes, RequestRefresh splits a
 * capture into ordered steps on an immediate or a time-sliced queue and records the state in the
 * probe's own fields. Changes to the list reach shading at the next UpdateCullingData, because a
 * cullingIndex refers to the arrays of the latest rebuild. One global instance is made on demand
 * and listens for active scene changes.
 */
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Math/MathLimits.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
ReflectionProbeManager* s_Manager = nullptr;

// The render settings hand over their default reflection when applied.
void TakeDefaultReflection(InstanceID cubemap, float intensity)
{
    // The sky block holds a copy of the default texture and its decode values, so it has to be
    // rebuilt here or renderers would keep the previous default.
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    manager.SetDefaultReflection(cubemap, intensity);
    manager.UpdateCullingData();
}

// The constructor of this static object installs both function pointers during static
// initialisation, before a manager exists; the functions therefore have to cope with a null
// s_Manager or create the manager themselves.
const struct AnchorRegistration
{
    AnchorRegistration()
    {
        GetReflectionProbeAnchorResolver() = &ReflectionProbeManager::ResolveAnchor;
        GetDefaultReflectionSink() = &TakeDefaultReflection;
    }
} s_AnchorRegistration;

constexpr int32_t kAllFaces = 63;

int32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Extents are half sizes, so the volume is 2x * 2y * 2z: extents (1, 1, 1) give 8.
float Volume(const Vector3f& extents) { return 8.0f * extents.x * extents.y * extents.z; }

// The intersection's volume, or a negative value when the boxes are apart.
float IntersectionVolume(const AABB& a, const AABB& b)
{
    const Vector3f lo = Max(a.GetMin(), b.GetMin());
    const Vector3f hi = Min(a.GetMax(), b.GetMax());
    // The comparison is strict, so boxes that merely touch yield 0 rather than -1 and still count
    // as overlapping in GetBlendInfo.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        return -1.0f;
    return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
}

bool Inside(const AABB& inner, const AABB& outer)
{
    const Vector3f a = inner.GetMin(), b = inner.GetMax(), c = outer.GetMin(), d = outer.GetMax();
    // Shared faces count as inside, so two equal boxes are each inside the other.
    return a.x >= c.x && a.y >= c.y && a.z >= c.z && b.x <= d.x && b.y <= d.y && b.z <= d.z;
}

AABB Enclose(const AABB& box, const AABB& other)
{
    const Vector3f lo = Min(box.GetMin(), other.GetMin());
    const Vector3f hi = Max(box.GetMax(), other.GetMax());
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// One probe in the running for a renderer: its index into the snapshot, the overlap volume as
// weight, and the squared distance between the box centres.
struct Candidate
{
    int32_t index;
    float weight;
    int32_t importance;
    float centreDistance;
};
}  // namespace

Vector4f GetReflectionTextureDecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, 0);
    const int32_t colorSpace = GetActiveColorSpace();
    // The stored colour space matters only when rendering in linear; in any other colour space 0
    // is passed.
    const int32_t sRGB = colorSpace == kLinearColorSpace ? texture->GetStoredColorSpace() : 0;
    return GetTextureDecodeValuesWithIntensity(texture->GetLightmapFormat(), sRGB, colorSpace, intensity);
}

void ClearBlendInfo(ReflectionProbeBlendBlock& block) { std::memset(&block, 0, sizeof(block)); }

void ReflectionProbeManager::AddProbe(ReflectionProbe& probe)
{
    // A second entry for the same probe would give it two culling entries and let it fill both
    // blend slots.
    if (!HasProbe(probe))
        m_Probes.push_back(&probe);
}

// Reached from RemoveFromManager, MainThreadCleanup and the probe's destructor, so it also runs
// for probes that are no longer listed. The culling arrays are left alone, which keeps the other
// probes' indices right until the next rebuild.
void ReflectionProbeManager::RemoveProbe(ReflectionProbe& probe)
{
    m_Probes.erase(std::remove(m_Probes.begin(), m_Probes.end(), &probe), m_Probes.end());
    DropRequestsOf(probe);
    ReturnInFlightRecord(probe);
    probe.refreshPending = false;
    // With -1, UpdateProbeCullingEntry and ResolveAnchor pass over the probe instead of using its
    // stale slot.
    probe.cullingIndex = -1;
}

bool ReflectionProbeManager::HasProbe(const ReflectionProbe& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

void ReflectionProbeManager::SetDefaultReflection(InstanceID texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
}

TextureID ReflectionProbeManager::GetDefaultReflectionTextureID(bool* usedBuiltin) const
{
    const Texture* texture = PPtr<Texture>(m_DefaultTexture).Get();
    if (usedBuiltin != nullptr)
        *usedBuiltin = texture == nullptr;
    return texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
}

Vector4f ReflectionProbeManager::GetDefaultReflectionDecodeValues() const
{
    return GetReflectionTextureDecodeValues(PPtr<Texture>(m_DefaultTexture).Get(), m_DefaultIntensity);
}

void ReflectionProbeManager::BuildSkyBlock(ReflectionProbeBlendBlock& block) const
{
    ClearBlendInfo(block);
    // Both entries hold the same default reflection, so the cleared blend of 0 makes no difference
    // to the result. The cleared boxProjection goes with the infinite box.
    for (ReflectionProbeBlendEntry& entry : block.entries)
    {
        entry.boxExtents = Vector3f(kFloatInfinity, kFloatInfinity, kFloatInfinity);
        entry.texture = GetDefaultReflectionTextureID(nullptr);
        entry.hdrDecode = GetDefaultReflectionDecodeValues();
    }
}

void ReflectionProbeManager::FillShadingData(ReflectionProbe& probe, ReflectionProbeShadingData& data) const
{
    // Also clears the padding bytes behind the one-byte boxProjection.
    std::memset(&data, 0, sizeof(data));
    const Texture* texture = probe.GetTexture();
    data.texture = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
    data.hdrDecode = GetReflectionTextureDecodeValues(texture, probe.intensity);
    data.centerOffset = probe.centerOffset;
    data.blendDistance = probe.blendDistance;
    // Stays identity without a game object or transform, which puts the probe at the origin just
    // as GetPosition does.
    data.localToWorld = Matrix4x4f::identity;
    const GameObject* gameObject = probe.GetGameObjectPtr();
    if (const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr)
        data.localToWorld = transform->GetLocalToWorldMatrix();
    data.importance = probe.importance;
    data.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    data.boxProjection = probe.boxProjection ? 1 : 0;
    data.probeInstanceID = probe.GetInstanceID();
    data.valid = 1;
    data.transformRoot = gameObject != nullptr ? gameObject->GetTransformRootValue() : 0;
}

void ReflectionProbeManager::UpdateCullingData()
{
    m_Culling.bounds.clear();
    m_Culling.probes.clear();
    m_Culling.bounds.reserve(m_Probes.size());
    m_Culling.probes.reserve(m_Probes.size());
    BuildSkyBlock(m_Culling.sky);
    for (ReflectionProbe* probe : m_Probes)
    {
        // Index 0 is also what the first cube probe gets, so an index means something only
        // together with the type. A list of cube, card, cube receives 0, 0, 1.
        if (probe->type != kReflectionProbeTypeCube)
        {
            probe->cullingIndex = 0;
            continue;
        }
        // Taken before the push, so it is the slot that the box and the shading record are about
        // to fill.
        probe->cullingIndex = static_cast<int32_t>(m_Culling.bounds.size());
        m_Culling.bounds.push_back(probe->GetWorldBounds());
        m_Culling.probes.emplace_back();
        FillShadingData(*probe, m_Culling.probes.back());
    }
}

void ReflectionProbeManager::UpdateProbeCullingEntry(ReflectionProbe& probe)
{
    // Guards against a probe added since the last rebuild, which has no slot yet, and against card
    // probes, whose index 0 belongs to a cube probe.
    if (probe.type != kReflectionProbeTypeCube || probe.cullingIndex < 0 || static_cast<size_t>(probe.cullingIndex) >= m_Culling.probes.size())
        return;
    m_Culling.bounds[probe.cullingIndex] = probe.GetWorldBounds();
    FillShadingData(probe, m_Culling.probes[probe.cullingIndex]);
}

// Copies both vectors, so the destination is unaffected by later rebuilds.
void ReflectionProbeManager::CopyCullingData(ReflectionProbeCullingData& destination) const { destination = m_Culling; }

// Works from its arguments alone and touches no manager state. It chooses up to two candidates,
// fills both entries, with the sky standing in for a second probe, and then works out the weight
// of the first.
void ReflectionProbeManager::GetBlendInfo(const ReflectionProbeCullingData& snapshot, const AABB& bounds, int32_t usage, int32_t anchorIndex,
                                          const ReflectionProbeBlendBlock& defaultBlock, ReflectionProbeBlendBlock& out)
{
    if (usage == 0)
    {
        out = defaultBlock;
        return;
    }
    const int32_t probeCount = static_cast<int32_t>(snapshot.bounds.size());
    if (probeCount == 0)
    {
        out = snapshot.sky;
        return;
    }

    Candidate candidates[2];
    int32_t found = 0;
    // An index outside the snapshot is ignored and the search below runs instead. A valid anchor
    // skips the overlap test, and forcing usage 3 gives it the full weight.
    if (anchorIndex >= 0 && anchorIndex < probeCount)
    {
        candidates[0] = Candidate{anchorIndex, 1.0f, snapshot.probes[anchorIndex].importance, 0.0f};
        found = 1;
        usage = 3;
    }
    else
    {
        // Only the best two are kept: an insertion into a list of two.
        auto before = [](const Candidate& a, const Candidate& b) {
            // Higher importance wins outright. Next comes the larger overlap, but only if the
            // volumes differ by more than about 0.003 (the square root of 1e-5); closer than that,
            // the nearer centre decides.
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float d = a.weight - b.weight;
            if (d * d > 1e-5f)
                return a.weight > b.weight;
            return a.centreDistance < b.centreDistance;
        };
        for (int32_t i = 0; i < probeCount; ++i)
        {
            const float volume = IntersectionVolume(snapshot.bounds[i], bounds);
            if (volume < 0.0f)
                continue;
            // The floor keeps a merely touching box, with volume 0, at a positive weight, so w1 +
            // w2 below can't be zero.
            const Candidate candidate{i, std::max(volume, 1e-5f), snapshot.probes[i].importance,
                                      SqrMagnitude(snapshot.bounds[i].GetCenter() - bounds.GetCenter())};
            // With importances 1, 3, 2 in list order: 1 is stored, 3 is added and swapped to the
            // front, and 2 replaces 1 in the second slot without a swap.
            if (found < 2)
                candidates[found++] = candidate;
            else if (before(candidate, candidates[1]))
                candidates[1] = candidate;
            if (found == 2 && before(candidates[1], candidates[0]))
                std::swap(candidates[0], candidates[1]);
        }
    }
    if (found == 0)
    {
        out = snapshot.sky;
        return;
    }

    for (int32_t e = 0; e < 2; ++e)
    {
        ReflectionProbeBlendEntry& entry = out.entries[e];
        if (e >= found)
        {
            entry = snapshot.sky.entries[e];
            continue;
        }
        const AABB& box = snapshot.bounds[candidates[e].index];
        const ReflectionProbeShadingData& data = snapshot.probes[candidates[e].index];
        // Box projection needs the renderer within the box, so the probe's box is widened to take
        // in the renderer's bounds; without projection it stays as it is.
        const AABB grown = data.boxProjection != 0 ? Enclose(box, bounds) : box;
        entry.boxCenter = grown.GetCenter();
        entry.boxExtents = grown.GetExtent();
        entry.texture = data.texture;
        entry.hdrDecode = data.hdrDecode;
        // The capture position comes from the transform and leaves out the centre offset, which is
        // already part of the box's centre.
        entry.probePosition = data.localToWorld.GetPosition();
        entry.boxProjection = data.boxProjection != 0 ? 1.0f : 0.0f;
    }

    // Usage 3, which includes anchored renderers, leaves the first probe at full weight.
    float factor = 1.0f;
    if (usage != 3)
    {
        // The renderer's own volume, floored so that flat bounds don't cause a division by zero.
        const float f = std::max(1e-5f, Volume(bounds.GetExtent()));
        const float w1 = candidates[0].weight;
        // With a single probe, usage 2 lets the sky fill the uncovered share: an overlap of 2 in a
        // volume of 8 gives the probe 0.25. Other usages give it 1.
        if (found == 2)
        {
            const float w2 = candidates[1].weight;
            const AABB& first = snapshot.bounds[candidates[0].index];
            const AABB& second = snapshot.bounds[candidates[1].index];
            // Examples for a renderer volume of 8. When the first probe is more important or lies
            // inside the second, an overlap of 6 gives it 6 / 8 = 0.75. When neither box contains
            // the other, overlaps of 6 and 2 give 6 / (6 + 2) = 0.75. When the second lies inside
            // the first, it takes its own share, so an overlap of 2 leaves the first 1 - 2 / 8 =
            // 0.75.
            if (candidates[1].importance < candidates[0].importance)
                factor = w1 / f;
            else if (Inside(first, second))
                factor = w1 / f;
            else if (!Inside(second, first))
                factor = w1 / (w1 + w2);
            else
                factor = 1.0f - w2 / f;
        }
        else
            factor = usage == 2 ? std::clamp(w1 / f, 0.0f, 1.0f) : 1.0f;
    }
    out.blend = factor;
}

void ReflectionProbeManager::ResolveAnchor(const Transform& anchor, const AABB& rendererBounds, AABB& outBounds, int32_t& outIndex,
                                           int32_t& outImportance)
{
    const GameObject* gameObject = anchor.GetGameObjectPtr();
    const ReflectionProbe* probe = gameObject != nullptr ? gameObject->QueryComponent<ReflectionProbe>() : nullptr;
    // Having the component is not enough: a disabled probe is off the list, and one added since
    // the last rebuild still has index -1.
    if (probe != nullptr && probe->type == kReflectionProbeTypeCube && probe->cullingIndex >= 0 && s_Manager != nullptr &&
        s_Manager->HasProbe(*probe))
    {
        outBounds = rendererBounds;
        outIndex = probe->cullingIndex;
        outImportance = probe->importance;
        return;
    }
    // The GI module's anchor type does not exist here.
    outBounds = AABB(anchor.GetPosition(), rendererBounds.GetExtent());
    outIndex = -1;
    outImportance = -1;
}

void ReflectionProbeManager::DropRequestsOf(const ReflectionProbe& probe)
{
    // Erasing by predicate keeps the remaining requests in their order, which other probes' render
    // and convolve steps depend on.
    auto ofProbe = [&probe](const Request& request) { return request.probe == &probe; };
    m_Immediate.erase(std::remove_if(m_Immediate.begin(), m_Immediate.end(), ofProbe), m_Immediate.end());
    m_TimeSliced.erase(std::remove_if(m_TimeSliced.begin(), m_TimeSliced.end(), ofProbe), m_TimeSliced.end());
}

void ReflectionProbeManager::Enqueue(int32_t type, ReflectionProbe& probe, int32_t faceMask)
{
    if (!HasProbe(probe))
        return;
    if (!m_CanSchedule)
    {
        WarningStringObject(Format("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering has been detected.",
                                   probe.GetName()),
                            probe.GetInstanceID());
        return;
    }
    if (type == kRequestRenderAll)
    {
        // One render-all request covers a complete refresh, so a second would repeat the work. The
        // time-sliced steps below are not checked this way, as one refresh needs several of them.
        const bool queued = std::any_of(m_Immediate.begin(), m_Immediate.end(),
                                        [&probe](const Request& r) { return r.probe == &probe && r.type == kRequestRenderAll; });
        if (!queued)
            m_Immediate.push_back(Request{&probe, type, faceMask});
        probe.refreshPending = true;
        return;
    }
    m_TimeSliced.push_back(Request{&probe, type, faceMask});
}

// Replaces whatever refresh the probe has under way, or leaves it running when one is pending and
// force is false; in that case the new slicing and target are ignored and the old render id comes
// back.
int32_t ReflectionProbeManager::RequestRefresh(ReflectionProbe& probe, int32_t timeSlicing, InstanceID targetOverride, bool force)
{
    if (!HasProbe(probe))
    {
        WarningStringObject("Attempting to update a disabled Reflection Probe. Action will be ignored.", probe.GetInstanceID());
        return probe.renderID;
    }
    if (probe.refreshPending && !force)
        return probe.renderID;

    // A forced request over a pending one: the old steps would render into a
    // record this request no longer owns, and that record goes back to the pool.
    if (probe.refreshPending)
        DropRequestsOf(probe);
    ReturnInFlightRecord(probe);
    probe.refreshPending = false;
    probe.targetOverride = PPtr<Texture>(targetOverride);
    probe.renderState = 1;
    // Without time slicing one request does everything from the immediate queue. Rendering all
    // faces at once still goes through the time-sliced queue, as three steps.
    if (timeSlicing == kReflectionProbeNoTimeSlicing)
        Enqueue(kRequestRenderAll, probe, kAllFaces);
    else
    {
        if (timeSlicing == kReflectionProbeIndividualFaces)
        {
            // Masks 1, 2, 4, 8, 16 and 32 queue one face each. With the two convolution steps that
            // makes eight requests, and the faces have to come first because convolution reads
            // them.
            for (int32_t face = 0; face < 6; ++face)
                Enqueue(kRequestRenderFaces, probe, 1 << face);
        }
        else
            Enqueue(kRequestRenderFaces, probe, kAllFaces);
        Enqueue(kRequestConvolveFaces, probe, kAllFaces);
        Enqueue(kRequestConvolveAndPublish, probe, kAllFaces);
        probe.refreshPending = true;
    }
    // Requests made in the same frame share an id, since it is the frame count.
    probe.renderID = CurrentFrame();
    return probe.renderID;
}

void ReflectionProbeManager::ScheduleEveryFrameProbes()
{
    // Walks a copy of the list, so a change to m_Probes during the loop can't invalidate the
    // iteration.
    for (ReflectionProbe* probe : std::vector<ReflectionProbe*>(m_Probes))
    {
        // Not forced, so a time-sliced refresh spanning several frames is left to finish; forcing
        // it would restart it each frame.
        if (probe->mode == kReflectionProbeModeRealtime && probe->refreshMode == 1)
            RequestRefresh(*probe, probe->timeSlicing, kInstanceIDNone, false);
    }
}

void ReflectionProbeManager::RefreshAllProbes()
{
    // Probes of every mode are included. Passing no target also replaces an override left by an
    // earlier request.
    for (ReflectionProbe* probe : std::vector<ReflectionProbe*>(m_Probes))
        RequestRefresh(*probe, kReflectionProbeNoTimeSlicing, kInstanceIDNone, true);
}

ReflectionProbeRenderKey MakeReflectionProbeRenderKey(uint64_t deviceType, int32_t probeType, int32_t resolution, bool hdr, int32_t colorSpace)
{
    ReflectionProbeRenderKey key{0, 0};
    // Each call takes the previous hash as its seed and overwrites it, so changing the order or
    // the width of a field changes every key.
    auto chain = [&key](const void* data, size_t size) { SpookyHash::Hash128(data, size, &key.a, &key.b); };
    const uint8_t hdrByte = hdr ? 1 : 0;
    const uint8_t linearLDR = colorSpace == kLinearColorSpace && !hdr ? 1 : 0;
    chain(&deviceType, sizeof(deviceType));
    chain(&probeType, sizeof(probeType));
    chain(&resolution, sizeof(resolution));
    chain(&hdrByte, sizeof(hdrByte));
    chain(&colorSpace, sizeof(colorSpace));
    chain(&linearLDR, sizeof(linearLDR));
    return key;
}

int32_t ClampReflectionProbeResolution(int32_t resolution, const char* probeName)
{
    const char* name = probeName != nullptr ? probeName : "";
    // The limits themselves pass without a warning: 16 stays 16, 8 becomes 16 and 4096 becomes
    // 2048. Values in between are not rounded, so 100 stays 100.
    if (resolution < kMinReflectionProbeResolution)
    {
        WarningString(Format("The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
                             kMinReflectionProbeResolution, name));
        return kMinReflectionProbeResolution;
    }
    if (resolution > kMaxReflectionProbeResolution)
    {
        WarningString(Format("The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
                             kMaxReflectionProbeResolution, name));
        return kMaxReflectionProbeResolution;
    }
    return resolution;
}

ReflectionProbeManager& GetReflectionProbeManager()
{
    if (s_Manager == nullptr)
        CreateReflectionProbeManager();
    return *s_Manager;
}

// For teardown and other callers that must not bring a manager into being; the result may be null.
ReflectionProbeManager* GetReflectionProbeManagerPtr() { return s_Manager; }

namespace
{
// A new active scene: the free targets of the old one go, and every probe
// captures the new scene at once.
void OnActiveSceneChanged(int32_t, int32_t)
{
    if (s_Manager == nullptr)
        return;
    // Goes before the refreshes, so they can't pick up a free record left from the previous scene.
    s_Manager->ReleaseFreeRenderRecords(true);
    s_Manager->RefreshAllProbes();
}
}  // namespace

void CreateReflectionProbeManager()
{
    // Returning early also keeps the scene callback from being registered twice.
    if (s_Manager != nullptr)
        return;
    s_Manager = KESTU_NEW(ReflectionProbeManager, kMemRenderer)();
    GlobalCallbacks::Get().activeSceneChanged.Register(&OnActiveSceneChanged);
}

void DestroyReflectionProbeManager()
{
    if (s_Manager == nullptr)
        return;
    // Unregistered first, so a scene change can't call into a manager that is being taken down.
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&OnActiveSceneChanged);
    s_Manager->ReleaseFreeRenderRecords(false);
    KESTU_DELETE(s_Manager, kMemRenderer);
    // Probes destroyed after this point see null and skip their removal; a later
    // GetReflectionProbeManager would create a fresh manager.
    s_Manager = nullptr;
}
