/*
 * Turns the particle renderers one camera sees into scheduled geometry jobs. Renderers whose
 * geometry still fits the camera are skipped; the others are measured, laid out by
 * PlanParticleGeometry, and written into one memory block for billboards and meshes and a second
 * for trail strips. Each block carries its own count and the references its jobs need, and a
 * clean-up callback gives these back. Fences go to the particle system manager, and the visibility
 * callback registered at the end leads into all of this.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPreparation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/RendererVisibilityCallbacks.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryOutput.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPlan.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometry.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"

namespace
{
constexpr float kHalfPi = 1.57079632679f;

Vector3f CrossOf(const Vector3f& a, const Vector3f& b) { return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
float LengthOf(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// v / |v| when it is longer than 1e-5, else zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = LengthOf(v);
    return length > 1e-5f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

// The terms the generators read that follow from the camera: everything in
// view space through the view matrix's rotation part.
void PrepareCameraTerms(ParticleGeometryJobData& job, float normalDirection)
{
    const Matrix4x4f& view = job.viewMatrix;
    // The velocity is replaced in place, so this function may run only once on the same job data;
    // a second run would rotate it again.
    job.cameraVelocity = view.MultiplyVector3(job.cameraVelocity);
    if (job.renderMode == kParticleRenderModeVerticalBillboard)
    {
        const Vector3f w = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        // When w points almost straight along y, both remaining terms vanish and basisA becomes
        // zero rather than the result of dividing by a tiny length.
        job.basisA = view.MultiplyVector3(NormalizedOrZero(Vector3f(w.z, 0.0f, -w.x)));
        job.basisB = view.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }
    else
    {
        job.basisA = view.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        job.basisB = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    // A normal direction of 1 gives a quarter turn: sine 1 and cosine about 0, so normalVector has
    // full length and normalWeight is about 0. A direction of 0 gives a zero vector and weight 1,
    // or 0.70710677 for plain billboards.
    const float theta = normalDirection * kHalfPi;
    const bool flat = job.renderMode == kParticleRenderModeHorizontalBillboard || job.renderMode == kParticleRenderModeVerticalBillboard;
    const Vector3f facing = flat ? view.MultiplyVector3(NormalizedOrZero(CrossOf(job.basisA, job.basisB))) : Vector3f(0.0f, 0.0f, 1.0f);
    const float s = std::sin(theta);
    job.normalVector = job.inverseViewMatrix.MultiplyVector3(Vector3f(facing.x * s, facing.y * s, facing.z * s));
    const float c = std::cos(theta);
    job.normalWeight = job.renderMode == kParticleRenderModeBillboard ? c * 0.70710677f : c;
}

// ---- the job block --------------------------------------------------------------------
// One TempJobAlloc block per schedule: a header with the request count, the
// head pointers the device hands the job function, the items, the job data.
// The device's clean-up receives the head pointers and frees the block.
struct ParticleJobBlockHeader
{
    // The clean-up receives nothing but the head pointers, so the number of items has to travel
    // inside the block.
    uint32_t count;
};
// The distance from the block's start to the head pointers. Allocation adds it and both clean-ups
// subtract it, so they must use the same value, and it must stay a multiple of 16 no smaller than
// the header.
constexpr size_t kJobBlockHeaderBytes = 16;

// Rounds up to the next multiple of 16: 17 becomes 32, and 32 stays 32.
size_t AlignTo16(size_t n) { return (n + 15u) & ~size_t(15); }

// Only memory is an allocation; the other three pointers lie inside it and are never freed by
// themselves.
struct ParticleJobBlock
{
    void* memory = nullptr;
    GeometryJobChunkItem** heads = nullptr;
    ParticleGeometryJobItem* items = nullptr;
    ParticleGeometryJobData* jobs = nullptr;
};

// Items and job data each start on a 16-byte boundary. With 3 requests and 8-byte pointers the
// heads end at byte 40, so the items start at 48. Items are constructed here, but the job data
// stays raw memory until ScheduleParticleRequests constructs an entry for each request that has an
// owner.
ParticleJobBlock AllocateParticleJobBlock(uint32_t count)
{
    const size_t itemsOffset = AlignTo16(kJobBlockHeaderBytes + sizeof(GeometryJobChunkItem*) * count);
    const size_t jobsOffset = AlignTo16(itemsOffset + sizeof(ParticleGeometryJobItem) * count);
    const size_t total = jobsOffset + sizeof(ParticleGeometryJobData) * count;
    ParticleJobBlock block;
    block.memory = KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, total, 16);
    uint8_t* bytes = static_cast<uint8_t*>(block.memory);
    new (bytes) ParticleJobBlockHeader{count};
    block.heads = reinterpret_cast<GeometryJobChunkItem**>(bytes + kJobBlockHeaderBytes);
    block.items = reinterpret_cast<ParticleGeometryJobItem*>(bytes + itemsOffset);
    block.jobs = reinterpret_cast<ParticleGeometryJobData*>(bytes + jobsOffset);
    for (uint32_t i = 0; i < count; ++i)
    {
        new (&block.items[i]) ParticleGeometryJobItem();
        // The device sees only this address; the job and the clean-up cast it back to the item,
        // which requires head to stay the item's first member.
        block.heads[i] = &block.items[i].head;
    }
    return block;
}

// The device's clean-up after the jobs: the particle references, then the block.
void ReleaseParticleJobBlock(void* heads)
{
    // The device passes back the head list, which lies a fixed distance behind the start of the
    // allocation.
    uint8_t* memory = static_cast<uint8_t*>(heads) - kJobBlockHeaderBytes;
    const uint32_t count = reinterpret_cast<ParticleJobBlockHeader*>(memory)->count;
    GeometryJobChunkItem** list = static_cast<GeometryJobChunkItem**>(heads);
    // No item destructors run, so anything an item comes to own must be released by hand in this
    // loop, and before the block itself is freed.
    for (uint32_t i = 0; i < count; ++i)
    {
        ParticleGeometryJobItem* item = reinterpret_cast<ParticleGeometryJobItem*>(list[i]);
        ReleaseMeshParticleBatches(item->meshes);
        // This is the private table made by CopySpriteFrames, so freeing it does not touch the
        // module's own table.
        if (item->sheet.sprites != nullptr)
            KESTU_FREE(kMemTempJobAlloc, const_cast<ParticleSheetSprite*>(item->sheet.sprites));
        item->sheet.sprites = nullptr;
        ParticleBuffer::Release(item->reference);
        item->reference = nullptr;
    }
    KESTU_FREE(kMemTempJobAlloc, memory);
}

// Passed to ScheduleGeometryJobs as a callback. Trails use a separate slot in the manager, so
// scheduling the strips does not overwrite this fence. Without a manager the fence is dropped.
void KeepParticleGeometryFence(const JobFence& fence)
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->GeometryJobFence() = fence;
}

void KeepParticleTrailFence(const JobFence& fence)
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->TrailJobFence() = fence;
}

// The trail requests' block: a header with the count, the heads, the items.
struct TrailJobBlock
{
    void* memory = nullptr;
    GeometryJobChunkItem** heads = nullptr;
    ParticleTrailJobItem* items = nullptr;
};

// The same layout as the particle block but without a job data section, because a trail item holds
// its job data by value.
TrailJobBlock AllocateTrailJobBlock(uint32_t count)
{
    const size_t itemsOffset = AlignTo16(kJobBlockHeaderBytes + sizeof(GeometryJobChunkItem*) * count);
    TrailJobBlock block;
    block.memory = KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, itemsOffset + sizeof(ParticleTrailJobItem) * count, 16);
    uint8_t* bytes = static_cast<uint8_t*>(block.memory);
    new (bytes) ParticleJobBlockHeader{count};
    block.heads = reinterpret_cast<GeometryJobChunkItem**>(bytes + kJobBlockHeaderBytes);
    block.items = reinterpret_cast<ParticleTrailJobItem*>(bytes + itemsOffset);
    for (uint32_t i = 0; i < count; ++i)
    {
        new (&block.items[i]) ParticleTrailJobItem();
        block.heads[i] = &block.items[i].head;
    }
    return block;
}

// Mirrors ReleaseParticleJobBlock; the particle buffer is the only reference a trail item is
// given.
void ReleaseTrailJobBlock(void* heads)
{
    uint8_t* memory = static_cast<uint8_t*>(heads) - kJobBlockHeaderBytes;
    const uint32_t count = reinterpret_cast<ParticleJobBlockHeader*>(memory)->count;
    GeometryJobChunkItem** list = static_cast<GeometryJobChunkItem**>(heads);
    for (uint32_t i = 0; i < count; ++i)
    {
        ParticleTrailJobItem* item = reinterpret_cast<ParticleTrailJobItem*>(list[i]);
        ParticleBuffer::Release(item->reference);
        item->reference = nullptr;
    }
    KESTU_FREE(kMemTempJobAlloc, memory);
}

void FillParticleTrailJobData(const ParticleSystem& system, const ParticleGeometryJobData& geometry, bool meshMode, ParticleTrailJobData& job)
{
    const ParticleTransformInfo info = system.ComputeTransformInfo();
    // True only when the trail keeps world-space points while the particles live in another space.
    // Those points need the view matrix alone, since applying the model matrix as well would move
    // them twice. If the particles are in world space, the model matrix is the identity and
    // modelViewMatrix already gives the same result.
    const bool worldPoints = system.GetModules().trail.worldSpace && system.GetMainSettings().moveWithTransform != kParticleSpaceWorld;
    job.pointMatrix = worldPoints ? geometry.viewMatrix : geometry.modelViewMatrix;
    job.outputMatrix = geometry.inverseViewMatrix;
    job.systemMatrix = info.emitterMatrix;
    job.systemScale = info.particleScale;
    job.meshMode = meshMode;
    job.worldPoints = worldPoints;
}

Camera* AsCamera(Object* object) { return CheckedObjectCast<Camera>(object); }

// The function registered as the visibility callback. An object that is not a camera, or a missing
// device, ends it without any work.
void PrepareGeometryForCamera(BaseRenderer* const* renderers, int32_t count, Object* cameraObject, const Matrix4x4f& worldToCamera)
{
    Camera* camera = AsCamera(cameraObject);
    GfxDevice* device = GetGfxDevicePtr();
    if (camera == nullptr || device == nullptr)
        return;
    PrepareParticleGeometryJobs(*device, renderers, count, MakeParticleCameraView(*camera, worldToCamera));
}

// The system is looked up on the renderer's own game object and may be null, which the caller has
// to handle.
ParticleSystem* SystemBeside(const ParticleSystemRenderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

// What a mesh-mode layout takes from the first cached mesh.
ParticleMeshChannels FirstMeshChannels(const ParticleSystemRenderer& renderer)
{
    ParticleMeshChannels channels;
    // Without a mesh the channels keep their defaults, the same value a renderer outside mesh mode
    // passes to the layout.
    if (const Mesh* mesh = renderer.GetCachedMesh(0))
    {
        channels.present = true;
        channels.channelMask = mesh->GetChannelMask();
    }
    return channels;
}

// Only mesh 0 is examined: it has to exist, have vertices and still hold its vertex data, which
// the jobs read.
bool HasUsableFirstMesh(const ParticleSystemRenderer& renderer)
{
    const Mesh* mesh = renderer.GetCachedMesh(0);
    return mesh != nullptr && mesh->GetVertexCount() > 0 && mesh->GetSharedMeshData().m_VertexData.HasData();
}
} // namespace

// Takes the view matrix from the caller and everything else from the camera, so that later steps
// work from plain values and not from the camera object.
ParticleCameraView MakeParticleCameraView(const Camera& camera, const Matrix4x4f& worldToCamera)
{
    ParticleCameraView view;
    view.worldToCamera = worldToCamera;
    view.viewProjection = camera.GetWorldToClipMatrix();
    view.velocity = camera.GetVelocity();
    view.cullingMask = camera.GetCullingMask();
    view.farClip = camera.GetFarClipPlane();
    view.farPlaneWidth = camera.GetFrustumWidthAtFarPlane();
    view.orthographic = camera.GetOrthographic();
    return view;
}

// Fills everything the generators read, for geometry requests and also as a source of matrices for
// trails. The order matters: the model-view matrix comes before the depth row taken from it, and
// the render mode, velocity and view matrices come before PrepareCameraTerms at the end.
void FillParticleGeometryJobData(const ParticleSystemRenderer& renderer, const ParticleSystem& system, const ParticleCameraView& view,
                                 ParticleGeometryJobData& job)
{
    const ParticleTransformInfo info = system.ComputeTransformInfo();
    const ParticleMainSettings& settings = system.GetMainSettings();
    job.viewMatrix = view.worldToCamera;
    Matrix4x4f::InvertAffine(job.viewMatrix, job.inverseViewMatrix);
    // Particles simulated in world space are already where they belong, so only the other spaces
    // need the emitter's matrix.
    job.modelMatrix = settings.moveWithTransform == kParticleSpaceWorld ? Matrix4x4f::identity : info.emitterMatrix;
    MultiplyMatrices3x4(job.viewMatrix, job.modelMatrix, job.modelViewMatrix);
    job.systemRotation = Matrix4x4f::identity;
    if (const Transform* transform = system.GetGameObjectPtr() != nullptr ? system.GetGameObject().QueryComponent<Transform>() : nullptr)
        job.systemRotation.SetTR(Vector3f(0.0f, 0.0f, 0.0f), transform->GetRotation());
    // Row 2 yields the camera-space z of a point, so a depth costs one four-term product instead
    // of a full transform.
    for (int column = 0; column < 4; ++column)
        job.depthRow[column] = job.modelViewMatrix.Get(2, column);

    float minSize = renderer.GetMinParticleSize() * view.farPlaneWidth;
    float maxSize = renderer.GetMaxParticleSize() * view.farPlaneWidth;
    if (!view.orthographic)
    {
        // Turns the width at the far plane into a width per unit of depth. The sign is flipped
        // because depths in front of the camera are negative. With a size of 0.5, a far width of
        // 2000 and a far clip of 1000 the factor is -1; at depth -10 the limit is 10, half of the
        // 20 units visible there.
        minSize = -minSize / view.farClip;
        maxSize = -maxSize / view.farClip;
    }
    // A far clip of zero can make these infinite or NaN, and neither may reach the limits. The
    // minimum falls back to 0, which sets no lower bound.
    minSize = std::isfinite(minSize) ? minSize : 0.0f;
    maxSize = std::isfinite(maxSize) ? maxSize : -1.0f;
    // Only one pair is filled below. Orthographic limits are the same at any depth, perspective
    // ones grow with distance, and the pair left at zero drops out of the sum.
    job.sizeLimits = ParticleSizeLimits();
    if (view.orthographic)
    {
        job.sizeLimits.minConstant = minSize;
        job.sizeLimits.maxConstant = maxSize;
    }
    else
    {
        job.sizeLimits.minFactor = minSize;
        job.sizeLimits.maxFactor = maxSize;
    }

    const UVModule& uv = system.GetModules().uv;
    // A disabled module counts as a single tile. Only 12 bits are kept, so 4096 tiles would turn
    // into 0; the reciprocals further down replace that 0 with 1 to avoid dividing by zero.
    const uint32_t tilesX = uv.enabled ? static_cast<uint32_t>(uv.tilesX) & 0xFFFu : 1u;
    const uint32_t tilesY = uv.enabled ? static_cast<uint32_t>(uv.tilesY) & 0xFFFu : 1u;
    const uint32_t channels = static_cast<uint32_t>(uv.uvChannelMask) & 63u;
    // Tiles across take bits 0 to 11, tiles down bits 12 to 23, and the UV channels bits 24 to 29.
    // A 4 by 2 sheet on the first channel gives 0x01002004, and the frames bit added next makes it
    // 0x41002004.
    job.sheetWord = tilesX | (tilesY << 12) | (channels << 24);
    if (channels != 0)
        job.sheetWord |= kParticleSheetFrames;
    if (channels != 0 && uv.enabled && (uv.flipU > 0.0f || uv.flipV > 0.0f))
        job.sheetWord |= kParticleSheetRandomFlip;
    // In sprite mode the count comes from the module's sprite table, so PrepareSpriteFrames has to
    // run before this function. In grid mode it is the number of tiles, 8 for a 4 by 2 sheet.
    job.sheetFrameCount = uv.enabled && uv.mode == UVModule::kModeSprites ? static_cast<float>(uv.SpriteFrameCount()) : static_cast<float>(tilesX * tilesY);
    job.sheetInverseTilesX = 1.0f / static_cast<float>(tilesX == 0 ? 1u : tilesX);
    job.sheetInverseTilesY = 1.0f / static_cast<float>(tilesY == 0 ? 1u : tilesY);
    job.systemScale = info.particleScale;
    job.cameraVelocity = view.velocity;

    job.renderMode = renderer.GetRenderMode();
    job.sortMode = renderer.GetSortMode();
    const ShapeModule& shape = system.GetModules().shape;
    // Aligning to the shape's direction overrides the renderer's own alignment; the same condition
    // sets negateRotation3D below, so the two must change together.
    job.renderAlignment = shape.enabled && shape.alignToDirection ? kParticleAlignLocal : renderer.GetRenderAlignment();
    job.pivot = renderer.GetPivot();
    job.cameraVelocityScale = renderer.GetCameraVelocityScale();
    job.velocityScale = renderer.GetVelocityScale();
    job.lengthScale = renderer.GetLengthScale();
    const ParticleVertexLayout& layout = renderer.GetVertexLayout();
    job.useCustomVertexStreams = renderer.GetUseCustomVertexStreams();
    // The stream list is copied into the job data, so the job does not depend on the renderer's
    // layout, which a later preparation updates again.
    std::memcpy(job.builtStreams, layout.builtStreams, sizeof(job.builtStreams));
    job.packedStreamBytes = layout.packedBytes;
    job.uvStreamCount = layout.uvStreamCount;
    job.negateRotation3D = shape.enabled && shape.alignToDirection;
    // Has to come last, as it reads the render mode and the matrices and converts the velocity
    // stored above.
    PrepareCameraTerms(job, renderer.GetNormalDirection());
}

namespace
{
// The job's own copy of the sprite table: another camera's preparation
// rewrites the module's table while this camera's job may still read it.
const ParticleSheetSprite* CopySpriteFrames(const UVModule& uv, int32_t& count)
{
    static_assert(sizeof(ParticleSheetSprite) == UVModule::kSpriteFrameFloats * sizeof(float), "a sprite entry is one table entry");
    count = static_cast<int32_t>(uv.SpriteFrameCount());
    // Without sprites nothing is allocated, and the null pointer tells the clean-up that there is
    // nothing to free.
    if (count == 0)
        return nullptr;
    const size_t bytes = sizeof(ParticleSheetSprite) * static_cast<size_t>(count);
    // Ownership passes to the job item; ReleaseParticleJobBlock frees the copy with the same
    // allocator label.
    auto* sprites = static_cast<ParticleSheetSprite*>(KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
    std::memcpy(sprites, uv.spriteTable.data(), bytes);
    return sprites;
}

// Builds one item for each planned request and schedules them together. Request r uses item r and
// head r, while its owner is the index into building, systems and meshBatches, which run in
// parallel. Returns the GPU fence inserted after scheduling.
uint32_t ScheduleParticleRequests(GfxDevice& device, const ParticleCameraView& view, const ParticleGeometryPlan& plan,
                                  const dynamic_array<ParticleSystemRenderer*>& building, const dynamic_array<ParticleSystem*>& systems,
                                  const dynamic_array<ParticleMeshBatches>& meshBatches)
{
    const uint32_t requestCount = static_cast<uint32_t>(plan.requests.size());

    ParticleJobBlock block = AllocateParticleJobBlock(requestCount);
    for (uint32_t r = 0; r < requestCount; ++r)
    {
        const ParticleGeometryRequestSize& request = plan.requests[r];
        ParticleGeometryJobItem& item = block.items[r];
        item.head.vertexCount = static_cast<int32_t>(request.vertexCount);
        item.head.indexCount = static_cast<int32_t>(request.indexCount);
        item.head.vertexStride = static_cast<int32_t>(request.stride);
        // The shared quad list has no owner. Its job pointer stays null, which is how
        // ParticleGeometryJob knows to write indices instead of vertices.
        if (request.owner < 0)
            continue;
        ParticleSystemRenderer& renderer = *building[static_cast<size_t>(request.owner)];
        ParticleSystem& system = *systems[static_cast<size_t>(request.owner)];
        ParticleGeometryJobData& job = *new (&block.jobs[r]) ParticleGeometryJobData();
        FillParticleGeometryJobData(renderer, system, view, job);
        ParticleBuffer& particles = system.GetParticles();
        // Keeps the buffer alive until the clean-up, even if the system lets go of it while the
        // job is still running.
        particles.AddReference();
        item.reference = &particles;
        item.particles = &particles;
        // The modules are pointed to, neither copied nor counted, so they have to stay alive and
        // unchanged until the job has run. Setting them also makes the job compute colours, frames
        // and draw order itself.
        item.modules = &system.GetModules();
        item.job = &job;
        const UVModule& uv = system.GetModules().uv;
        item.sheet.mode = uv.enabled ? uv.mode : 0;
        item.sheet.flipU = uv.flipU;
        item.sheet.flipV = uv.flipV;
        item.sheet.spriteCount = 0;
        if (item.sheet.mode == UVModule::kModeSprites)
            item.sheet.sprites = CopySpriteFrames(uv, item.sheet.spriteCount);
        // The mesh references move to the item with this copy, and the clean-up drops them; the
        // caller must not release them for a renderer that got a request.
        item.meshes = meshBatches[static_cast<size_t>(request.owner)];
        // The job writes straight into the renderer's output, so the renderer has to outlive the
        // job, and the table is complete only once the job has finished.
        item.meshTable = &renderer.GetGeometryOutput().drawnMeshBatches;
    }
    for (size_t n = 0; n < building.size(); ++n)
    {
        ParticleGeometryOutput& output = building[n]->GetGeometryOutput();
        output.vertexByteOffset = plan.placements[n].vertexByteOffset;
        output.indexByteOffset = plan.placements[n].indexByteOffset;
    }

    DynamicVBOChunkHandle chunk;
    // From here the block belongs to the device, which releases it through the clean-up callback,
    // so it must not be used after this call.
    device.ScheduleGeometryJobs(&KeepParticleGeometryFence, &ParticleGeometryJob, &ReleaseParticleJobBlock, block.heads, requestCount,
                                kPrimitiveTriangles, chunk);
    // All renderers with a request share this one chunk and differ only in their offsets. One that
    // draws only trails keeps the empty handle it was given during preparation.
    for (size_t n = 0; n < building.size(); ++n)
        if (plan.placements[n].request >= 0)
            building[n]->GetGeometryOutput().chunk = chunk;
    return device.InsertCPUFence();
}

// One strip request per renderer with trail points, in a chunk of their own.
uint32_t ScheduleTrailRequests(GfxDevice& device, const ParticleCameraView& view, const ParticleGeometryPlan& plan,
                               const dynamic_array<ParticleSystemRenderer*>& building, const dynamic_array<ParticleSystem*>& systems)
{
    const uint32_t trailCount = static_cast<uint32_t>(plan.trailRequests.size());
    // The caller reads 0 as no trail fence.
    if (trailCount == 0)
        return 0;
    TrailJobBlock block = AllocateTrailJobBlock(trailCount);
    for (uint32_t r = 0; r < trailCount; ++r)
    {
        const ParticleGeometryRequestSize& request = plan.trailRequests[r];
        ParticleTrailJobItem& item = block.items[r];
        item.head.vertexCount = static_cast<int32_t>(request.vertexCount);
        // Strips are drawn from the vertex order alone, so no indices are reserved.
        item.head.indexCount = 0;
        item.head.vertexStride = static_cast<int32_t>(request.stride);
        ParticleSystemRenderer& renderer = *building[static_cast<size_t>(request.owner)];
        ParticleSystem& system = *systems[static_cast<size_t>(request.owner)];
        // A temporary on the stack: FillParticleTrailJobData copies the matrices it needs into the
        // item, so nothing points here after this pass of the loop.
        ParticleGeometryJobData geometry;
        FillParticleGeometryJobData(renderer, system, view, geometry);
        FillParticleTrailJobData(system, geometry, renderer.GetRenderMode() == kParticleRenderModeMesh, item.job);
        ParticleBuffer& particles = system.GetParticles();
        particles.AddReference();
        item.reference = &particles;
        item.particles = &particles;
        item.modules = &system.GetModules();
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(&KeepParticleTrailFence, &ParticleTrailJob, &ReleaseTrailJobBlock, block.heads, trailCount, kPrimitiveTriangleStrip,
                                chunk);
    for (size_t n = 0; n < building.size(); ++n)
        if (plan.placements[n].trailRequest >= 0)
            building[n]->GetGeometryOutput().trailChunk = chunk;
    return device.InsertCPUFence();
}
} // namespace

// Works in stages: collect the renderers that must build, plan the chunk, return mesh references
// no request took over, record the offsets, then schedule geometry and trails. It returns early
// without a streaming buffer, without renderers, or when no renderer needs building.
void PrepareParticleGeometryJobs(GfxDevice& device, BaseRenderer* const* renderers, int32_t count, const ParticleCameraView& view)
{
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (renderers == nullptr || count <= 0 || vbo == nullptr)
        return;

    // The renderers that build, with what each needs of the chunk.
    dynamic_array<ParticleSystemRenderer*> building(kMemTempAlloc);
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    dynamic_array<ParticleGeometryNeed> needs(kMemTempAlloc);
    dynamic_array<ParticleMeshBatches> meshBatches(kMemTempAlloc);
    building.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // The type test has to come before the static cast below, which checks nothing itself.
        if (renderers[i] == nullptr || renderers[i]->GetRendererType() != kRendererParticleSystem)
            continue;
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(static_cast<Renderer*>(renderers[i]));
        ParticleGeometryOutput& output = renderer.GetGeometryOutput();
        // A camera prepared again with the same matrices and mask keeps its chunks and schedules
        // no new jobs for this renderer.
        if (CanReuseParticleGeometry(output, *vbo, view.cullingMask, view.worldToCamera, view.viewProjection))
            continue;
        ParticleSystem* system = SystemBeside(renderer);
        // Comes before the first read of the particles, so that the counts, trails and buffers
        // used below are taken after the sync.
        if (system != nullptr)
            system->SyncJobs(false);
        RecordParticleGeometryCamera(output, view.cullingMask, view.worldToCamera, view.viewProjection);
        const bool meshMode = renderer.GetRenderMode() == kParticleRenderModeMesh;
        renderer.UpdateVertexLayout(meshMode ? FirstMeshChannels(renderer) : ParticleMeshChannels());
        const ParticleVertexLayout& layout = renderer.GetVertexLayout();
        // All outputs are reset before the tests that may skip this renderer, so one that draws
        // nothing keeps no handles, offsets or batches from an earlier build.
        output.chunk = DynamicVBOChunkHandle();
        output.trailChunk = DynamicVBOChunkHandle();
        output.vertexFormat = layout.format;
        output.stride = layout.stride;
        output.renderMode = renderer.GetRenderMode();
        // A missing system counts as no particles, and the test for zero below then skips the
        // renderer; that is why the code after it uses system without a null check.
        output.particleCount = system != nullptr ? static_cast<uint32_t>(system->GetParticles().Count()) : 0u;
        output.trailCount = 0;
        output.vertexByteOffset = 0;
        output.indexByteOffset = 0;
        output.trailByteOffset = 0;
        output.meshBatches = ParticleMeshBatches();
        output.drawnMeshBatches = ParticleMeshBatchTable();
        // Mesh mode without a first mesh that has vertices draws nothing.
        if (meshMode && !HasUsableFirstMesh(renderer))
            output.particleCount = 0;
        if (output.particleCount == 0 || output.stride == 0)
            continue;
        // The sprite table and the renderer's texture, before the job data reads the frame count.
        system->GetModules().uv.PrepareSpriteFrames(renderer);
        ParticleGeometryNeed need;
        need.particleCount = output.particleCount;
        need.stride = output.stride;
        need.renderMode = output.renderMode;
        const TrailModule& trail = system->GetModules().trail;
        ParticleBuffer& buffer = system->GetParticles();
        if (trail.enabled && buffer.trailsOn)
        {
            // Capped so that the 32-bit product of count and stride cannot overflow for strides up
            // to 64 bytes; the lit trail vertex has 52. The cap is 67108863 vertices.
            need.trailVertexCount = static_cast<uint32_t>(std::min<uint64_t>(buffer.trails.VertexCount(buffer.Count()), UINT32_MAX / 64));
            need.trailStride = GetParticleTrailStride(trail);
        }
        ParticleMeshBatches batches;
        if (meshMode)
        {
            // Done here on the main thread because it changes the buffer, which the job only gets
            // to read.
            if (!system->GetParticles().rotationAxisOn)
                system->GetParticles().EnableRotationAxis();
            BuildMeshParticleBatches(renderer, batches, *system);
            need.meshVertexCount = batches.reservedVertices;
            need.meshIndexCount = batches.reservedIndices;
            // The output receives a copy whose mesh pointers are cleared, while batches keeps the
            // counted ones that go on to the job. Draws can then read the batch data without
            // anyone releasing a reference twice.
            output.meshBatches = batches;
            for (ParticleMeshSource& mesh : output.meshBatches.meshes)
                mesh.data = nullptr; // the references belong to the job
        }
        // The four arrays grow together, so one index means the same renderer in each of them and
        // also in the plan's owners and placements.
        building.push_back(&renderer);
        systems.push_back(system);
        needs.push_back(need);
        meshBatches.push_back(batches);
    }
    if (needs.empty())
        return;

    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs.data(), needs.size(), plan);
    // Batches whose renderer got no request give their references back.
    for (size_t n = 0; n < needs.size(); ++n)
        if (plan.placements[n].request < 0)
            ReleaseMeshParticleBatches(meshBatches[n]);
    const uint32_t requestCount = static_cast<uint32_t>(plan.requests.size());
    for (size_t n = 0; n < needs.size(); ++n)
    {
        ParticleGeometryOutput& output = building[n]->GetGeometryOutput();
        output.trailByteOffset = plan.placements[n].trailByteOffset;
        // The vertex count is kept only if the plan granted a strip; otherwise the draw would read
        // trail vertices nobody wrote.
        output.trailCount = plan.placements[n].trailRequest >= 0 ? needs[n].trailVertexCount : 0u;
        output.trailLighting = needs[n].trailStride == kParticleTrailLightingStride;
    }
    uint32_t geometryFence = 0;
    // There may be no geometry requests at all when every renderer here draws only trails.
    if (requestCount > 0)
        geometryFence = ScheduleParticleRequests(device, view, plan, building, systems, meshBatches);
    const uint32_t trailFence = ScheduleTrailRequests(device, view, plan, building, systems);
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        if (geometryFence != 0 || trailFence != 0)
            manager->SetGeometryGPUFences(geometryFence, trailFence);
}


void RegisterParticleGeometryPreparation()
{
    // Checking first makes repeated calls harmless: the callback is added once, so a camera does
    // not prepare its geometry twice.
    if (RendererVisibilityCallbacks* callbacks = GetRendererVisibilityCallbacks(kRendererParticleSystem))
        if (!callbacks->IsRegistered(&PrepareGeometryForCamera))
            callbacks->Register(&PrepareGeometryForCamera);
}

void UnregisterParticleGeometryPreparation()
{
    if (RendererVisibilityCallbacks* callbacks = GetRendererVisibilityCallbacks(kRendererParticleSystem))
        callbacks->Unregister(&PrepareGeometryForCamera);
}
