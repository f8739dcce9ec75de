/*
 * Builds the list of lights that one camera sees, with a counted reference to each light's record.
 * The main thread gathers active lights into a temporary job record, writes the directional ones
 * straight into the output and lets callbacks add their own. Worker jobs test bounding spheres
 * against the culling planes, one range of lights each; a last job packs their results, appends
 * the spot and point lights and frees the record. The output belongs to those jobs until the fence
 * is done. Smaller helpers turn a light's volume into a screen rectangle, a shadow test and a
 * scissor rectangle.
 */
#include "Runtime/Camera/Lighting/ActiveLights.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/PolygonClipping.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"

// Gives back the reference each entry holds, then resets the counts and flags so the object can
// take the next cull. No cull may still be writing to it.
void ActiveLights::Clear()
{
    for (ActiveLight& light : lights)
    {
        if (light.light != nullptr)
            light.light->Release();
    }
    lights.clear();
    hasMainLight = false;
    directionalCount = spotCount = pointCount = offscreenSpotCount = offscreenPointCount = 0;
    directionalShadows = directionalShadowmask = localShadowmask = screenSpaceShadows = false;
}

// Keeps the address of info, so info must outlive the parameters. ScheduleCameraLightCulling
// therefore passes the copy inside its job record, not the caller's.
void SetupLightCullingParameters(const CameraShadowCullInfo& info, LightCullingParameters& parameters)
{
    // The plane passes through the camera, so a point's distance to it is its depth along the
    // view. With forward +z and the camera at z = 10, a point at z = 25 has depth 15.
    parameters.viewPlane = Plane(info.forward, -Dot(info.forward, info.position));
    parameters.farClip = info.farClip;
    parameters.shadowsPossible = info.shadowDistance > info.nearClip;
    parameters.cullingMask = info.cullingMask;
    parameters.cameraInfo = &info;
}

// Range and angle matter for point and spot lights alone; other types pass after the mode, layer
// and intensity tests. A type the cull cannot handle may thus pass here and is sorted out while
// gathering.
bool IsLightActive(const LightDataFields& light, uint32_t cameraCullingMask)
{
    if (GetLightmappingMode(light) == kLightmappingBaked)
        return false;
    if ((light.cullingMask & cameraCullingMask) == 0)
        return false;
    if (light.intensity < kMinimumLightIntensity)
        return false;
    if (light.type == kLightPoint)
        return light.range >= kMinimumPointRange;
    if (light.type == kLightSpot)
        return !(light.range < kMinimumSpotRange || light.spotAngle < kMinimumSpotAngle);
    return true;
}

namespace
{
// Shadows multiply the brightness, so a shadowed light can beat a brighter one. With a factor of
// 16, brightness 1 with shadows weighs 16 and wins over brightness 10 without.
float MainLightWeight(const LightDataFields& data) { return LightBrightness(data) * (data.CastsShadows() ? kShadowedLightBrightnessFactor : 1.0f); }

bool HasShadowmaskBit(const LightDataFields& data) { return (GetEffectiveLightmappingFlags(data.type, data.lightmappingFlags) & kLightmappingFlagShadowmask) != 0; }

// The fields every active light copies from its record; the record gets one
// more reference only when takeReference is set (else the caller's moves in).
void FillCommon(ActiveLight& out, SharedLightData& data, bool takeReference)
{
    // FillLocal asks for the extra reference because the job record releases its own at the end.
    // AppendDirectional passes a record it has just acquired, and a second reference there would
    // leak.
    if (takeReference)
        data.Retain();
    out.light = &data;
    out.bakedOcclusionChannel = data.bakedOcclusionChannel;
    out.bakedOcclusionCompanion = data.bakedOcclusionCompanion;
    out.lightmappingFlags = GetEffectiveLightmappingFlags(data.type, data.lightmappingFlags);
    out.shadowedLightIndex = -1;
    out.lightmappingMode = GetLightmappingMode(data);
    out.cullingMask = data.cullingMask;
    out.hasCookie = data.hasCookie;
    out.renderMode = data.renderMode;
    out.type = data.type;
    out.position = data.GetPosition();
    out.range = data.range;
    out.brightness = LightBrightness(data);
}

// A directional light has no place to test, so it counts as onscreen at full strength in both
// eyes. The shadow flags are only raised here; the caller resets them before the first light.
void AppendDirectional(Light& light, ActiveLights& output)
{
    // The refresh has to come before the record is read or acquired, or the entry would hold the
    // earlier state.
    light.EnsureUpToDate();
    const SharedLightData& data = light.GetLightData();
    ActiveLight& active = output.lights.emplace_back();
    FillCommon(active, *light.AcquireLightData(), false);
    active.shadowsVisible = true;
    active.onscreen = true;
    active.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kFloatInfinity, kFloatInfinity, kFloatInfinity));
    active.screenRects[0] = active.screenRects[1] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    // Built afresh: the cookie may have changed since the light's last refresh.
    GetLightTextureInfo(active.cookieInfo, data.hasCookie ? PPtr<Texture>(data.cookie).Get() : nullptr);
    active.offscreen = false;
    active.fade = 1.0f;
    if (data.CastsShadows())
        output.directionalShadows = true;
    if (HasShadowmaskBit(data))
        output.directionalShadowmask = true;
}

// ---- the cull's record, made on the main thread and freed by its last job

struct LightCullingJob
{
    // Its cameraInfo points at the info member below, so the job record must stay at one address
    // for its whole life.
    LightCullingParameters parameters;
    CameraShadowCullInfo info;
    Plane planes[kMaxCullingPlanes];
    int32_t planeCount;
    int32_t lightCount;
    // One reference each, taken at gathering: the jobs never touch a Light.
    SharedLightData** lights;
    float* spheres;       // centre and radius per light
    Rectf* rects;         // two per light
    // Bit 0 stands for eye 0 and bit 1 for eye 1; zero means no rectangle in any eye.
    uint8_t* onscreenBits;
    // Indices into lights. While the ranges run, each fills slots from its own first light on;
    // CombineLightCulling then closes the gaps.
    int32_t* visible;
    int32_t visibleCount;
    int32_t* offscreen;   // room for every light and every visible one moved there
    float* offscreenFades;
    int32_t offscreenCount;
    JobRange ranges[kMaxLightCullingJobs];
    int32_t visibleCounts[kMaxLightCullingJobs];
    int32_t offscreenCounts[kMaxLightCullingJobs];
    int32_t rangeCount;
    dynamic_array<ActiveLight> added;  // the callbacks' lights, a reference each
    uint64_t addedSpotCount;
    uint64_t addedPointCount;
    // Written by the last job, so it must stay alive and in place until the fence is done.
    ActiveLights* output;

    LightCullingJob() : added(kMemTempJobAlloc) {}
};

// Returns raw memory without running constructors, so an element must be written before it is
// read. A count of zero gives null, which FreeArray accepts.
template <class T>
T* AllocateArray(int32_t count)
{
    if (count <= 0)
        return nullptr;
    return static_cast<T*>(AllocateWithLabel(sizeof(T) * static_cast<size_t>(count), alignof(T), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
}

template <class T>
void FreeArray(T* array)
{
    if (array != nullptr)
        FreeWithLabel(array, kMemTempJobAlloc);
}

// Drops the job's references to gathered and added lights. The output's entries hold their own and
// stay valid. Nothing may touch the record afterwards.
void FreeLightCullingJob(LightCullingJob* job)
{
    // Bounded by lightCount, not by the array's capacity, because slots past it were never
    // written.
    for (int32_t i = 0; i < job->lightCount; ++i)
        job->lights[i]->Release();
    for (ActiveLight& light : job->added)
        light.light->Release();
    FreeArray(job->lights);
    FreeArray(job->spheres);
    FreeArray(job->rects);
    FreeArray(job->onscreenBits);
    FreeArray(job->visible);
    FreeArray(job->offscreen);
    FreeArray(job->offscreenFades);
    // The record was made with placement new, so the destructor is called by hand; it frees the
    // added array before the block itself goes.
    job->~LightCullingJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}

// The centre's distance behind the planes it is behind, to the one it is
// least behind; 0 inside all.
float OutsideDistance(const Vector3f& center, const Plane* planes, int32_t count) { return DistanceOutsidePlanes(center, planes, count); }

// Worker thread: one range of lights, into the range's own part of the
// visible and offscreen lists (which start at the range's first light).
void CullLightRange(void* userData, unsigned index)
{
    LightCullingJob& job = *static_cast<LightCullingJob*>(userData);
    // Set before the early return, because one run is scheduled even when there are no ranges.
    job.visibleCounts[index] = 0;
    job.offscreenCounts[index] = 0;
    if (static_cast<int32_t>(index) >= job.rangeCount)
        return;
    const int32_t first = static_cast<int32_t>(job.ranges[index].start);
    const int32_t end = first + static_cast<int32_t>(job.ranges[index].count);
    int32_t visible = 0;
    int32_t offscreen = 0;
    for (int32_t i = first; i < end; ++i)
    {
        job.onscreenBits[i] = 0;
        job.rects[i * 2] = job.rects[i * 2 + 1] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        const float* sphere = job.spheres + i * 4;
        const float radius = sphere[3];
        const float d = OutsideDistance(Vector3f(sphere[0], sphere[1], sphere[2]), job.planes, job.planeCount);
        // With radius 5, a centre 3 outside is visible, one 7 outside is offscreen with fade 1 -
        // (7 - 5) / 5 = 0.6, and one 10 or more outside is dropped. A radius of 0 fails both
        // tests, so the division below never sees it.
        if (radius > d)
        {
            // The write position cannot run ahead of i, so it stays within this range's own slots
            // and the workers need no lock.
            job.visible[first + visible++] = i;
            const SharedLightData& data = *job.lights[i];
            const int eyes = job.info.stereo ? 2 : 1;
            for (int eye = 0; eye < eyes; ++eye)
            {
                const Matrix4x4f& worldToClip = job.info.stereo ? job.info.eyeWorldToClip[eye] : job.info.worldToClip;
                if (ComputeLightScreenRect(job.info, data, worldToClip, job.rects[i * 2 + eye]))
                    job.onscreenBits[i] |= static_cast<uint8_t>(1u << eye);
            }
        }
        else if (d < 2.0f * radius)
        {
            job.offscreen[first + offscreen] = i;
            job.offscreenFades[first + offscreen] = 1.0f - (d - radius) / radius;
            ++offscreen;
        }
    }
    job.visibleCounts[index] = visible;
    job.offscreenCounts[index] = offscreen;
}

struct LocalDepth
{
    float nearest;
    float minimum;
    float maximum;
};

// Fills a local active light from its record and sphere; answers the
// nearest depth of its volume along the view.
float FillLocal(ActiveLight& out, SharedLightData& data, const float* sphere, const LightCullingJob& job)
{
    FillCommon(out, data, true);
    // The cookie info stored in the record is copied as it is; building it afresh, as
    // AppendDirectional does, would mean resolving the texture on a worker thread.
    out.cookieInfo = data.cookieInfo;
    out.boundingSphere = Vector4f(sphere[0], sphere[1], sphere[2], sphere[3]);
    const Vector3f center(sphere[0], sphere[1], sphere[2]);
    const float r = sphere[3];
    const Plane& view = job.parameters.viewPlane;
    const float c = view.GetDistanceToPoint(center);
    const float nearClip = job.info.nearClip;
    const float farClip = job.info.farClip;
    float nearest = c - r;
    if (data.type == kLightPoint)
    {
        out.bounds = AABB(center, Vector3f(r, r, r));
        // The widened radius and the scaled clip distances make both tests lean towards true. With
        // near 0.3, c = 10 and r = 8, the sphere starts at depth 2, yet 10 - 1.27 * 8 = -0.16
        // counts as crossing.
        out.crossesNearPlane = nearClip * 1.001f >= c - 1.27f * r;
        out.crossesFarPlane = farClip * 0.999f <= c + 1.27f * r;
    }
    else
    {
        const Vector3f position = data.GetPosition();
        const Vector3f forward = Normalize(data.GetForward());
        const Vector3f right = Normalize(data.lightToWorld.GetAxisX());
        const Vector3f up = Normalize(data.lightToWorld.GetAxisY());
        // Half the width of the square base of a pyramid around the cone. Range 10 and cotangent 1
        // give h = 10, so the base is 20 wide; a larger cotangent means a narrower light.
        const float h = data.range / data.spotCotangent;
        const Vector3f base = position + forward * data.range;
        const Vector3f points[5] = {position, base + right * h + up * h, base - right * h + up * h, base + right * h - up * h, base - right * h - up * h};
        MinMaxAABB box;
        float minimum = kFloatInfinity;
        float maximum = -kFloatInfinity;
        for (const Vector3f& p : points)
        {
            box.Encapsulate(p);
            const float distance = view.GetDistanceToPoint(p);
            minimum = std::min(minimum, distance);
            maximum = std::max(maximum, distance);
        }
        out.bounds = AABB(box);
        out.crossesNearPlane = nearClip * 1.001f >= minimum;
        out.crossesFarPlane = farClip * 0.999f <= maximum;
        // Sphere and pyramid both enclose the light, so the larger of their nearest depths is the
        // tighter estimate. A spot at depth 20 pointing away from the camera with r = 12 gives 8
        // from the sphere but 20 from the points.
        nearest = std::max(c - r, minimum);
    }
    return nearest;
}

// Shadows of an onscreen local light can fall where this camera renders them.
bool LocalShadowsVisible(const ActiveLight& light, float nearest, const LightCullingJob& job)
{
    const CameraShadowCullInfo& info = job.info;
    // Written as a negated comparison so that a depth equal to the shadow distance, or one that is
    // not a number, is rejected too.
    if (!(nearest < info.shadowDistance) || !job.parameters.shadowsPossible)
        return false;
    if (!info.useCullSphere)
        return light.onscreen;
    if (!light.onscreen)
        return false;
    const Vector3f center(light.boundingSphere.x, light.boundingSphere.y, light.boundingSphere.z);
    // Two spheres meet when their centres are no further apart than the sum of their radii;
    // squares avoid a root. Radii 5 and 20 with centres 26 apart give 676 > 625, so the box test
    // below is skipped.
    const float reach = light.boundingSphere.w + info.cullSphereRadius;
    if (SqrMagnitude(center - info.cullSphereCenter) > reach * reach)
        return false;
    return LightShadowCullTest(info, light.bounds);
}

// Appends one gathered spot or point light. The onscreen argument says which part of the list is
// being filled; the entry's own flag may still end up false.
void AppendLocal(LightCullingJob& job, int32_t index, bool onscreen, float fade)
{
    SharedLightData& data = *job.lights[index];
    ActiveLight& active = job.output->lights.emplace_back();
    const float nearest = FillLocal(active, data, job.spheres + index * 4, job);
    active.stereo = job.info.stereo;
    active.onscreen = onscreen;
    active.fade = fade;
    if (onscreen)
    {
        active.screenRects[0] = job.rects[index * 2];
        active.screenRects[1] = job.rects[index * 2 + 1];
        // A spot light wholly beyond the far plane keeps its place, unlit on screen.
        if (data.type == kLightSpot && nearest > job.info.farClip)
        {
            // CombineLightCulling still counts this light among the onscreen spots, so the list
            // order and spotCount agree. This must happen before offscreen and shadowsVisible are
            // derived below.
            active.onscreen = false;
            active.screenRects[0] = active.screenRects[1] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    active.offscreen = !active.onscreen;
    active.shadowsVisible = LocalShadowsVisible(active, nearest, job);
    if (onscreen && HasShadowmaskBit(data))
        job.output->localShadowmask = true;
}

// Worker thread, after every range: the visible and offscreen parts moved
// together in range order, then the local part of the active lights.
void CombineLightCulling(void* userData)
{
    LightCullingJob* job = static_cast<LightCullingJob*>(userData);
    int32_t visible = 0;
    int32_t offscreen = 0;
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        // Packs in place. Ranges 0 and 16 with 3 and 5 visible lights move slots 16 to 20 down to
        // 3 to 7. Going through the ranges in ascending order keeps a write from landing on an
        // entry not yet read.
        const int32_t start = static_cast<int32_t>(job->ranges[r].start);
        for (int32_t i = 0; i < job->visibleCounts[r]; ++i)
            job->visible[visible++] = job->visible[start + i];
        for (int32_t i = 0; i < job->offscreenCounts[r]; ++i)
        {
            job->offscreen[offscreen] = job->offscreen[start + i];
            job->offscreenFades[offscreen] = job->offscreenFades[start + i];
            ++offscreen;
        }
    }
    job->visibleCount = visible;
    job->offscreenCount = offscreen;

    ActiveLights& output = *job->output;
    const size_t before = output.lights.size();
    // Spots go before points in both passes, which gives the list the order its counts describe.
    // Slot 0 of the count arrays is therefore spots and slot 1 points.
    const int32_t types[2] = {kLightSpot, kLightPoint};
    uint64_t onscreenCounts[2] = {};
    for (int t = 0; t < 2; ++t)
    {
        for (int32_t v = 0; v < job->visibleCount; ++v)
        {
            const int32_t index = job->visible[v];
            if (job->lights[index]->type != types[t])
                continue;
            if (job->onscreenBits[index] != 0)
            {
                AppendLocal(*job, index, true, 1.0f);
                ++onscreenCounts[t];
            }
            else
            {
                // Visible but no rectangle in any eye: an offscreen light at full strength.
                job->offscreen[job->offscreenCount] = index;
                job->offscreenFades[job->offscreenCount] = 1.0f;
                ++job->offscreenCount;
            }
        }
        for (const ActiveLight& added : job->added)
        {
            if (added.type != types[t])
                continue;
            // The job releases its reference to this light at the end, so the copy in the output
            // needs one of its own.
            added.light->Retain();
            output.lights.push_back(added);
        }
    }
    // Runs after both types have been through the visible pass, because that pass appends further
    // entries to the offscreen list.
    uint64_t offscreenCounts[2] = {};
    for (int t = 0; t < 2; ++t)
    {
        for (int32_t o = 0; o < job->offscreenCount; ++o)
        {
            const int32_t index = job->offscreen[o];
            if (job->lights[index]->type != types[t])
                continue;
            AppendLocal(*job, index, false, job->offscreenFades[o]);
            ++offscreenCounts[t];
        }
    }
    // The added counts are those the callbacks reported, so each callback must raise its count by
    // exactly the records it appended, or the sections of the list shift.
    output.spotCount = onscreenCounts[0] + job->addedSpotCount;
    output.pointCount = onscreenCounts[1] + job->addedPointCount;
    output.offscreenSpotCount = offscreenCounts[0];
    output.offscreenPointCount = offscreenCounts[1];
    (void)before;
    FreeLightCullingJob(job);
}

// Bodies and combine right away when no job system runs (tools, tests).
void ScheduleLightJobs(JobFence& fence, LightCullingJob* job, const JobFence& dependsOn)
{
    if (GetJobQueue() == nullptr)
    {
        // Running inline skips the scheduler's dependency handling, so the work this cull depends
        // on is waited for here.
        SyncFenceNoClear(dependsOn);
        for (int32_t r = 0; r < std::max(job->rangeCount, 1); ++r)
            CullLightRange(job, static_cast<unsigned>(r));
        CombineLightCulling(job);
        return;
    }
    // At least one run is asked for even without local lights, because the combine step must still
    // copy the added lights, write the counts and free the record.
    ScheduleJobForEachDepends(fence, &CullLightRange, job, std::max(job->rangeCount, 1), dependsOn, &CombineLightCulling);
}
} // namespace

// Reads the records as they stand, so the lights must have been brought up to date first; the
// gathering loop does that.
int32_t SelectMainLight(Light* const* lights, int32_t count)
{
    int32_t best = -1;
    float bestWeight = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const SharedLightData& data = lights[i]->GetLightData();
        if (data.renderMode == kLightRenderModeNotImportant)
            continue;
        const float weight = MainLightWeight(data);
        // The test for best < 0 lets the first candidate in even at weight 0, and the strict
        // comparison keeps the earlier of two equal lights.
        if (best < 0 || weight > bestWeight)
        {
            best = i;
            bestWeight = weight;
        }
    }
    return best;
}

// Expects an empty list: GetMainLight reads entry 0, and directionalCount is taken from the list's
// whole size.
void AddDirectionalLights(Light* const* lights, int32_t count, ActiveLights& output)
{
    output.directionalShadows = false;
    output.directionalShadowmask = false;
    const int32_t main = SelectMainLight(lights, count);
    output.hasMainLight = main >= 0;
    if (main >= 0)
        AppendDirectional(*lights[main], output);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != main)
            AppendDirectional(*lights[i], output);
    }
    output.directionalCount = output.lights.size();
}

LightCullingCallbacks& GetLightCullingCallbacks() { return GlobalCallbacks::Get().lightCulling; }

bool HasLightsToCull()
{
    const LightManager* manager = GetLightManagerPtr();
    return (manager != nullptr && manager->HasLights()) || GetLightCullingCallbacks().GetCount() > 0;
}

void ScheduleCameraLightCulling(const LightCullingInput& input, ActiveLights& output, JobFence& fence, const JobFence& dependsOn)
{
    // An earlier cull may still be writing to this output, so it has to finish before Clear
    // releases the entries.
    SyncFence(fence);
    output.Clear();
    if (!HasLightsToCull() || input.cameraInfo == nullptr)
        return;
    LightManager* manager = GetLightManagerPtr();
    // Counts all managed lights, an upper bound for those gathered, so the arrays need no growth
    // later.
    const int32_t capacity = manager != nullptr ? manager->GetLightCount() : 0;

    void* memory = AllocateWithLabel(sizeof(LightCullingJob), alignof(LightCullingJob), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    LightCullingJob* job = new (memory) LightCullingJob();
    // The jobs read this copy. The parameters are set up from the copy too, so their pointer stays
    // good as long as the record.
    job->info = *input.cameraInfo;
    SetupLightCullingParameters(job->info, job->parameters);
    job->planeCount = std::min(input.cullingPlaneCount, static_cast<int32_t>(kMaxCullingPlanes));
    for (int32_t i = 0; i < job->planeCount; ++i)
        job->planes[i] = input.cullingPlanes[i];
    job->lights = AllocateArray<SharedLightData*>(capacity);
    job->spheres = AllocateArray<float>(capacity * 4);
    job->rects = AllocateArray<Rectf>(capacity * 2);
    job->onscreenBits = AllocateArray<uint8_t>(capacity);
    job->visible = AllocateArray<int32_t>(capacity);
    job->offscreen = AllocateArray<int32_t>(capacity * 2);
    job->offscreenFades = AllocateArray<float>(capacity * 2);
    job->lightCount = 0;
    job->visibleCount = job->offscreenCount = 0;
    job->rangeCount = 0;
    job->addedSpotCount = job->addedPointCount = 0;
    job->output = &output;

    // Gathering, on the main thread: every light is brought up to date here,
    // so the jobs read finished records.
    dynamic_array<Light*> directional(kMemTempAlloc);
    if (manager != nullptr)
    {
        for (ListNode<Light>* node = manager->GetLights().front(); node != nullptr && node != manager->GetLights().head(); node = node->m_Next)
        {
            Light& light = *node->GetData();
            // A light without a game object skips the scene mask test and is kept.
            const GameObject* gameObject = light.GetGameObjectPtr();
            if (gameObject != nullptr && (gameObject->GetTransformRootValue() & input.sceneMask) == 0)
                continue;
            light.EnsureUpToDate();
            const SharedLightData& data = light.GetLightData();
            if (!IsLightActive(data, job->info.cullingMask))
                continue;
            if (data.type == kLightDirectional)
            {
                // Held back until the loop ends, because choosing the main light needs all
                // directional lights at once.
                directional.push_back(&light);
                continue;
            }
            if (data.type != kLightSpot && data.type != kLightPoint)
            {
                ErrorStringObject("Unsupported light type", light.GetInstanceID());
                continue;
            }
            const int32_t i = job->lightCount++;
            // Takes the reference that FreeLightCullingJob gives back; slots are used without
            // gaps, so lightCount covers exactly the acquired records.
            job->lights[i] = light.AcquireLightData();
            const Vector3f position = data.GetPosition();
            // A spot's sphere is centred on its apex and must reach the rim of its base, which
            // lies further away than the range. Range 10 with inverse cosine 1.25 gives radius
            // 12.5.
            const float radius = data.range * (data.type == kLightSpot ? data.spotInverseCosine : 1.0f);
            job->spheres[i * 4 + 0] = position.x;
            job->spheres[i * 4 + 1] = position.y;
            job->spheres[i * 4 + 2] = position.z;
            job->spheres[i * 4 + 3] = radius;
        }
    }
    // Must come before the jobs are started, as they append behind the directional lights.
    AddDirectionalLights(directional.data(), static_cast<int32_t>(directional.size()), output);

    LightCullingCallbacks& callbacks = GetLightCullingCallbacks();
    if (callbacks.GetCount() > 0)
    {
        callbacks.Invoke(job->parameters, input.results, job->added, &job->addedSpotCount, kLightSpot);
        callbacks.Invoke(job->parameters, input.results, job->added, &job->addedPointCount, kLightPoint);
    }

    job->rangeCount = SplitIntoJobRanges(job->ranges, job->lightCount, kMinimumLightsPerCullingJob);
    // Hands the record over. Without a job system it is already freed when this returns, so job
    // must not be used after this call.
    ScheduleLightJobs(fence, job, dependsOn);
}

// Builds the faces of a box or pyramid around the light, cuts them at a plane just past the near
// plane and bounds what is left after projection. Cutting first matters, since points behind the
// camera would project to wrong places.
bool ComputeLightScreenRect(const CameraShadowCullInfo& info, const LightDataFields& light, const Matrix4x4f& worldToClip, Rectf& rect)
{
    PolygonList faces(kMemTempJobAlloc);
    const Vector3f position = light.GetPosition();
    const float range = light.range;
    if (light.type == kLightPoint)
    {
        // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is +x, -y, +z.
        Vector3f corners[8];
        for (int c = 0; c < 8; ++c)
            corners[c] = position + Vector3f((c & 1) != 0 ? range : -range, (c & 2) != 0 ? range : -range, (c & 4) != 0 ? range : -range);
        // Neighbouring indices in a row differ in one bit, so each row walks round the edge of its
        // face without crossing it.
        static constexpr int kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& quad : kQuads)
        {
            const Vector3f face[4] = {corners[quad[0]], corners[quad[1]], corners[quad[2]], corners[quad[3]]};
            faces.Add(face, 4);
        }
    }
    else
    {
        const Vector3f forward = Normalize(light.GetForward());
        const Vector3f right = Normalize(light.lightToWorld.GetAxisX());
        const Vector3f up = Normalize(light.lightToWorld.GetAxisY());
        const float h = range / light.spotCotangent;
        const Vector3f base = position + forward * range;
        // Ordered round the base, so that b[i] and its successor always share an edge; the side
        // triangles below rely on it.
        const Vector3f b[4] = {base + right * h + up * h, base - right * h + up * h, base - right * h - up * h, base + right * h - up * h};
        faces.Add(b, 4);
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f side[3] = {position, b[i], b[(i + 1) % 4]};
            faces.Add(side, 3);
        }
    }
    const float n = info.projectionNear;
    // Grows with the range and the near plane's coordinate, so the shift stays noticeable beside
    // large numbers. Camera at the origin, near 0.3 and range 10 give 0.0001 * 10.3 = 0.00103.
    const float offset = 0.0001f * (range + std::fabs(Dot(info.forward, info.position) + n));
    const Plane clip(info.forward, -(Dot(info.forward, info.position) + n + offset));
    MinMaxAABB bounds;
    ProjectClippedPolygonsBounds(faces, clip, worldToClip, bounds);
    // Bounds without width or height fail the strict comparisons, and the light is then not
    // onscreen in this eye.
    if (bounds.m_Min.x < bounds.m_Max.x && bounds.m_Min.y < bounds.m_Max.y)
    {
        // Maps -1..1 to 0..1. Bounds from -0.5 to 0.5 give x = 0.25 and width 0.5; sizes are
        // halved but not shifted.
        rect = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f, (bounds.m_Max.x - bounds.m_Min.x) * 0.5f,
                     (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
        return true;
    }
    rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return false;
}

bool LightShadowCullTest(const CameraShadowCullInfo& info, const AABB& bounds)
{
    if (info.useCullSphere)
    {
        // A box centre inside the sphere settles the answer without the costlier box test.
        if (SqrMagnitude(info.cullSphereCenter - bounds.GetCenter()) < info.cullSphereRadiusSq)
            return true;
        return IntersectAABBSphere(bounds, Sphere(info.cullSphereCenter, info.cullSphereRadius));
    }
    return IntersectAABBPlanes(bounds, &info.shadowFarPlane, 1);
}

void SetLightScissorRect(const Rectf rects[2], bool stereo, const Rectf& viewport, uint32_t flags, GfxDevice& device)
{
    // No stereo device here: the current eye is always eye 0.
    const Rectf& source = rects[0];
    (void)stereo;
    Rectf scaled(source.x * viewport.width, source.y * viewport.height, source.width * viewport.width, source.height * viewport.height);
    if ((flags & 1u) == 0)
    {
        scaled.x += viewport.x;
        scaled.y += viewport.y;
    }
    // Rounding comes after the origin is added, so a fractional viewport origin is taken into
    // account.
    device.SetScissorRect(RoundRectToPixelRect(scaled));
}

void ApplyLightScissor(bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}
