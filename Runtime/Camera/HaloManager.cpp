/*
 * Keeps a list of halos, from components and from lights, and draws those the current camera can
 * see as one triangle strip. Render works out positions on the calling thread, copies the visible
 * entries into blocks and schedules one geometry job per block; BuildHaloGeometryJob then turns
 * each entry into a small fan of vertices. The blocks belong to the jobs once scheduled and are
 * freed by ReleaseHaloBlocks. Lights reach the same list through hooks that are installed and
 * withdrawn together with the manager.
 */
#include "Runtime/Camera/HaloManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/HaloRegistryHooks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

struct HaloJobBlock
{
    // Must stay the first member: Render passes the array of block pointers to the device as an
    // array of GeometryJobChunkItem pointers.
    GeometryJobChunkItem head;
    HaloEntry entries[kHaloJobBlockEntries];
    int32_t count;
    Vector3f cameraPosition;
    bool stereo;
};

namespace
{
HaloManager* s_HaloManager = nullptr;
// An instance ID instead of a pointer, so KeptBuiltinMaterial can tell when the material has been
// destroyed and make another.
InstanceID s_HaloMaterial = kInstanceIDNone;

// These channels describe HaloVertex, so a change to one needs the same change to the other.
constexpr uint32_t kHaloChannels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
StaticMeshVertexFormat s_HaloFormat(kHaloChannels);

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == kHaloVertexStride);

// The light's halo goes through the same list as the components'.
uint32_t AddLightHalo()
{
    // The 0 returned without a manager matches no entry, since Add starts at 1; later updates and
    // removals with it do nothing.
    return s_HaloManager != nullptr ? static_cast<uint32_t>(s_HaloManager->Add()) : 0u;
}

void UpdateLightHalo(uint32_t handle, Transform& transform, ColorRGBA32 color, uint32_t layerBit, Light&, float size)
{
    if (s_HaloManager != nullptr)
        s_HaloManager->Update(static_cast<int32_t>(handle), transform, color, size, static_cast<int32_t>(layerBit));
}

void RemoveLightHalo(uint32_t handle)
{
    if (s_HaloManager != nullptr)
        s_HaloManager->Remove(static_cast<int32_t>(handle));
}

// Needs one pass of the shader. The false means that a mode of 0 in the settings does not suppress
// the material.
Material* EnsureHaloMaterial() { return KeptBuiltinMaterial(s_HaloMaterial, kBuiltinShaderLightHalo, 1, false); }

uint8_t ToLinearByte(uint8_t channel)
{
    const float linear = GammaToLinearSpace(static_cast<float>(channel) / 255.0f);
    // The added 0.5 rounds to the nearest byte, and the clamp keeps the result within 0 to 255: an
    // input of 1.0 gives 255.5, which truncates to 255.
    return static_cast<uint8_t>(std::clamp(linear, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ColorRGBA32 HaloColor(const HaloEntry& entry, bool linear)
{
    ColorRGBA32 color = entry.color;
    const float z = entry.viewPosition.z;
    const float s = entry.size;
    // Fades from full at two sizes in front of the camera to nearly none at one.
    if (z > -2.0f * s)
    {
        // View-space z is negative in front of the camera. With size 5 and z -7.5 the floor gives
        // 128 and k is 129, so a channel of 200 becomes 200 * 129 / 256 = 100. Render drops
        // entries with z above -size, which keeps k between 1 and 256 for a positive size; a size
        // of 0 does not reach this division.
        const int32_t k = static_cast<int32_t>(std::floor(-255.0f * z / s - 255.0f + 0.5f)) + 1;
        color.r = static_cast<uint8_t>(color.r * k / 256);
        color.g = static_cast<uint8_t>(color.g * k / 256);
        color.b = static_cast<uint8_t>(color.b * k / 256);
        color.a = static_cast<uint8_t>(color.a * k / 256);
    }
    if (linear)
    {
        // Conversion follows the fade, so the fade scales the stored channel values. Alpha is left
        // as it is.
        color.r = ToLinearByte(color.r);
        color.g = ToLinearByte(color.g);
        color.b = ToLinearByte(color.b);
    }
    return color;
}

void ReleaseHaloBlocks(void* jobData)
{
    // Relies on the null that Render writes after the last block. The blocks go first, as the list
    // holding their pointers is needed to reach them.
    HaloJobBlock** blocks = static_cast<HaloJobBlock**>(jobData);
    for (HaloJobBlock** block = blocks; *block != nullptr; ++block)
        KESTU_FREE(kMemTempJobAlloc, *block);
    KESTU_FREE(kMemTempJobAlloc, blocks);
}
} // namespace

// Builds the vertices of one block, chosen by index. It reads the copied entries and the camera
// position in the block, so it needs neither the manager's list nor a Transform.
void BuildHaloGeometryJob(void* jobData, uint32_t index)
{
    const HaloJobBlock& block = *static_cast<HaloJobBlock**>(jobData)[index];
    HaloVertex* out = static_cast<HaloVertex*>(block.head.vertexPointer);
    // Render sets vertexPointer to null at first; a block that still has no memory writes nothing.
    if (out == nullptr)
        return;
    const bool linear = GetActiveColorSpace() == 1;
    for (int32_t i = 0; i < block.count; ++i)
    {
        const HaloEntry& entry = block.entries[i];
        const float s = entry.size;
        Vector3f centre, ring[8];
        if (!block.stereo)
        {
            const Vector3f& p = entry.viewPosition;
            // The camera looks down negative z, so adding to z lifts the centre towards it: z -10
            // with size 3 gives -9.001. The ring stays in the plane of p, as a square with sides
            // of 2 * size.
            centre = Vector3f(p.x, p.y, p.z + 0.333f * s);
            const Vector3f r(s, 0.0f, 0.0f), u(0.0f, s, 0.0f);
            ring[0] = p - r;
            ring[1] = p - r - u;
            ring[2] = p - u;
            ring[3] = p + r - u;
            ring[4] = p + r;
            ring[5] = p + r + u;
            ring[6] = p + u;
            ring[7] = p - r + u;
        }
        else
        {
            const Vector3f& p = entry.worldPosition;
            const Vector3f toCamera = block.cameraPosition - p;
            const float length = Magnitude(toCamera);
            // A halo exactly at the camera has no direction, so a fixed axis avoids dividing by
            // zero.
            const Vector3f forward = length > 0.0f ? toCamera / length : Vector3f(0.0f, 0.0f, 1.0f);
            Matrix3x3f basis;
            // A direction parallel to the y axis cannot give a basis with y as up, so the x axis
            // stands in as up.
            if (!LookRotationToBasis(forward, Vector3f(0.0f, 1.0f, 0.0f), basis))
                LookRotationToBasis(forward, Vector3f(1.0f, 0.0f, 0.0f), basis);
            const Vector3f r = basis.GetColumn(0) * s, u = basis.GetColumn(1) * s;
            centre = p - forward * (0.333f * s);
            ring[0] = p - r;
            ring[1] = p - r - u;
            ring[2] = p - u;
            ring[3] = p + r - u;
            ring[4] = p + r;
            ring[5] = p + r + u;
            ring[6] = p + u;
            ring[7] = p - r + u;
        }
        const ColorRGBA32 color = HaloColor(entry, linear);
        // Same order as ring, starting at the middle of the left side and going on to the bottom
        // left corner.
        static constexpr float kRingUV[8][2] = {{0.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
                                                {1.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}};
        // Each halo writes 2 + 9 * 2 + 1 = 21 vertices. kHaloVerticesPerHalo has to agree, because
        // it also sets the vertex counts in Render.
        HaloVertex* v = out + i * kHaloVerticesPerHalo;
        const HaloVertex middle{centre, color, 0.5f, 0.5f};
        // Centre twice, then ring point and centre in turn, closing on the
        // left point, and a last centre that joins the next halo's strip.
        *v++ = middle;
        *v++ = middle;
        // Nine steps for eight ring points: n = 8 wraps to point 0 and closes the square. Two
        // neighbouring ring points with the centre between them form a visible triangle; the
        // triangles that repeat the centre have no area.
        for (int32_t n = 0; n < 9; ++n)
        {
            const int32_t ringIndex = n % 8;
            *v++ = HaloVertex{ring[ringIndex], color, kRingUV[ringIndex][0], kRingUV[ringIndex][1]};
            *v++ = middle;
        }
        *v = middle;
    }
}

HaloEntry* HaloManager::Find(int32_t handle)
{
    for (HaloEntry& entry : m_Entries)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

int32_t HaloManager::Add()
{
    HaloEntry entry;
    // Handles ascend through the list, so one above the last is unique among the present entries.
    // A number can return: with 1, 2 and 3 present, removing 3 makes the next Add give 3 again.
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(entry);
    return entry.handle;
}

void HaloManager::Update(int32_t handle, Transform& transform, ColorRGBA32 color, float size, int32_t layerMask)
{
    if (HaloEntry* entry = Find(handle))
    {
        // Keeps the address without owning the transform. Render reads through it, so the entry
        // must be removed or updated before the transform is destroyed.
        entry->transform = &transform;
        entry->color = color;
        entry->size = size;
        entry->layerMask = layerMask;
    }
}

void HaloManager::Remove(int32_t handle)
{
    auto found = std::find_if(m_Entries.begin(), m_Entries.end(), [handle](const HaloEntry& entry) { return entry.handle == handle; });
    // Erasing keeps the remaining entries in order, which Add depends on. An unknown handle is
    // ignored.
    if (found != m_Entries.end())
        m_Entries.erase(found);
}

// Draws for the render manager's current camera. Positions are refreshed here at each render, so a
// moved transform needs no call to Update.
void HaloManager::Render(const CullResults& results, ShaderPassContext& context, const Matrix4x4f& worldToCamera)
{
    if (m_Entries.empty() || results.replacementShader != nullptr)
        return;
    GfxDevice* devicePointer = GetGfxDevicePtr();
    RenderManager* renderManager = GetRenderManagerPtr();
    Object* cameraObject = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    // The type check has to precede the static_cast to Camera below.
    if (devicePointer == nullptr || cameraObject == nullptr || !cameraObject->IsDerivedFrom(&NativeType::Camera))
        return;
    Material* material = EnsureHaloMaterial();
    if (material == nullptr)
        return;
    Camera& camera = *static_cast<Camera*>(cameraObject);
    GfxDevice& device = *devicePointer;
    const uint32_t cullingMask = camera.GetCullingMask();
    const Vector3f cameraPosition = camera.GetCameraRenderState().position;
    const bool stereo = camera.IsStereoEnabled();

    // Blocks in a null-terminated list, as the release walks it.
    const size_t maxBlocks = (m_Entries.size() + kHaloJobBlockEntries - 1) / kHaloJobBlockEntries;
    // The block count is rounded up and one pointer is added for the terminating null. If blocks
    // held 4 entries, 9 halos would need (9 + 3) / 4 = 3 blocks and 4 pointers.
    HaloJobBlock** blocks = static_cast<HaloJobBlock**>(KESTU_MALLOC(kMemTempJobAlloc, (maxBlocks + 1) * sizeof(HaloJobBlock*)));
    uint32_t blockCount = 0;
    HaloJobBlock* block = nullptr;
    for (HaloEntry& entry : m_Entries)
    {
        entry.worldPosition = entry.transform != nullptr ? entry.transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        entry.viewPosition = worldToCamera.MultiplyPoint3(entry.worldPosition);
        // Skips halos closer than their own size or behind the camera, and layers the camera does
        // not show. With size 5, z -4 is skipped and z -6 is kept, though faded.
        if (entry.viewPosition.z > -entry.size || (static_cast<uint32_t>(entry.layerMask) & cullingMask) == 0)
            continue;
        // Allocated on the first visible entry that needs it, so no block is ever empty.
        if (block == nullptr)
        {
            block = static_cast<HaloJobBlock*>(KESTU_MALLOC(kMemTempJobAlloc, sizeof(HaloJobBlock)));
            block->head = GeometryJobChunkItem{nullptr, nullptr, 0, 0, kHaloVertexStride};
            block->count = 0;
            block->cameraPosition = cameraPosition;
            block->stereo = stereo;
            blocks[blockCount++] = block;
        }
        // The entry is copied after both positions are written, so the job sees this camera's
        // values even if the list changes later.
        block->entries[block->count++] = entry;
        block->head.vertexCount = block->count * kHaloVerticesPerHalo;
        if (block->count == kHaloJobBlockEntries)
            block = nullptr;
    }
    blocks[blockCount] = nullptr;
    if (blockCount == 0)
    {
        // No job will run, so the release that normally follows the jobs is called by hand to free
        // the list.
        ReleaseHaloBlocks(blocks);
        return;
    }
    // Summed before scheduling, because the blocks may already be freed once the jobs have been
    // handed over.
    uint32_t vertexCount = 0;
    for (uint32_t b = 0; b < blockCount; ++b)
        vertexCount += static_cast<uint32_t>(blocks[b]->head.vertexCount);

    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobs(nullptr, &BuildHaloGeometryJob, &ReleaseHaloBlocks, reinterpret_cast<GeometryJobChunkItem* const*>(blocks), blockCount,
                                kPrimitiveTriangleStrip, chunk);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Camera-space vertices need no view; stereo builds them in world space.
    if (!stereo)
        device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // A result of 0xFFFFFFFF skips the draw, while the saved matrices are still put back below.
    const uint32_t channels = material->SetPass(0, context, 0);
    DynamicVBO* vbo = device.GetDynamicVBO();
    MeshVertexFormat* format = s_HaloFormat.GetVertexFormat();
    if (vbo != nullptr && format != nullptr && channels != 0xFFFFFFFFu)
    {
        // One range spans the vertices of all blocks; the repeated centres let separate halos
        // share a single strip.
        const DynamicVBODrawRange range{kHaloVertexStride, 0, vertexCount, 0, 0};
        vbo->DrawChunk(chunk, channels, format->GetChannelMask(), format->GetVertexDeclaration(channels, nullptr, 0), &range, 1);
    }
    if (!stereo)
        device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

HaloManager* GetHaloManagerPtr()
{
    return s_HaloManager;
}

void CreateHaloManager()
{
    // A second call keeps the existing manager and its entries.
    if (s_HaloManager != nullptr)
        return;
    s_HaloManager = KESTU_NEW(HaloManager, kMemDefault)();
    GetHaloRegistryHooks() = HaloRegistryHooks{&AddLightHalo, &UpdateLightHalo, &RemoveLightHalo};
}

void DestroyHaloManager()
{
    if (s_HaloManager == nullptr)
        return;
    // The hooks are reset just when they are still the ones installed here, so a registry set by
    // other code survives.
    if (GetHaloRegistryHooks().add == &AddLightHalo)
        GetHaloRegistryHooks() = HaloRegistryHooks();
    KESTU_DELETE(s_HaloManager, kMemDefault);
    // Cleared so that GetHaloManagerPtr returns null and components that unregister afterwards
    // skip the manager.
    s_HaloManager = nullptr;
}
