/*
 * Turns the registered proxy volumes into per-frame render records, each with a sampling box and a
 * 3D texture of light probe values. Update walks the volume list, and UpdateVolume works out
 * bounds and resolution, decides whether the texture is due, lets Resample fill it and appends the
 * record. A probe change only sets a volume's dirty flag through a callback, so the sampling
 * itself waits for the next Update. The manager holds plain pointers to volumes it does not own,
 * so a volume has to be removed before it goes away.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GI/LightProbeProxyVolumeManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Graphics/Textures/GLTextureSettings.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"

namespace proxy_volume_manager
{
LightProbeProxyVolumeManager* s_Manager = nullptr;
constexpr int32_t kHiddenFlags = 61;
// Compared with the squared length of the half-size, so a box whose half-diagonal is below about
// 0.000345 units is left out of the fit.
constexpr float kMinRendererExtentSqr = 1.1920929e-7f;
// A half-size: a volume without renderers gets a box of 1 x 1 x 1.
constexpr float kDefaultExtent = 0.5f;

// The listener slots hold bare function pointers without a context, so the instance is reached
// through s_Manager, which is still null while the constructor runs.
void ChangedCallback()
{
    if (s_Manager != nullptr)
        s_Manager->OnLightProbesChanged();
}

const LightProbes* SceneLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    Object* object = settings != nullptr ? settings->GetLightProbes() : nullptr;
    return CheckedObjectCast<LightProbes>(object);
}

// World boxes of the active renderers under the volume that take their light from it.
void CollectRendererBounds(const Transform& transform, dynamic_array<AABB>& out)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    // Returning here also skips the children, so an inactive object removes its whole subtree from
    // the fit.
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(&NativeType::Renderer))
            continue;
        Renderer& renderer = *static_cast<Renderer*>(component);
        if (!renderer.GetEnabled() || renderer.GetLightProbeUsage() != kLightProbeUsageProxyVolume)
            continue;
        const AABB box = renderer.GetWorldAABB();
        if (SqrMagnitude(box.GetExtent()) > kMinRendererExtentSqr)
            out.push_back(box);
    }
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        CollectRendererBounds(transform.GetChild(c), out);
}

// Fits a box in the volume's own space around the world boxes. All corners are transformed,
// because a rotation can make any of them the outermost: a unit world box seen from a volume
// turned 45 degrees about one axis becomes about 1.41 wide on the other two.
AABB AutomaticLocalBounds(const Transform& transform, const dynamic_array<AABB>& boxes)
{
    if (boxes.empty())
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kDefaultExtent, kDefaultExtent, kDefaultExtent));
    const Matrix4x4f worldToLocal = transform.GetWorldToLocalMatrix();
    MinMaxAABB local;
    for (const AABB& box : boxes)
    {
        MinMaxAABB corners;
        TransformAABBCorners(MinMaxAABB(box), worldToLocal, corners);
        local.Encapsulate(corners.m_Min);
        local.Encapsulate(corners.m_Max);
    }
    return AABB(local);
}

AABB AutomaticWorldBounds(const Transform& transform, const dynamic_array<AABB>& boxes)
{
    // The fallback sits at the transform's position here, whereas the local variant puts it at the
    // origin, since the two results live in different spaces.
    if (boxes.empty())
        return AABB(transform.GetPosition(), Vector3f(kDefaultExtent, kDefaultExtent, kDefaultExtent));
    MinMaxAABB world;
    for (const AABB& box : boxes)
    {
        world.Encapsulate(box.GetMin());
        world.Encapsulate(box.GetMax());
    }
    return AABB(world);
}

// Volumes store texture instance IDs rather than pointers, so the object is looked up anew at each
// use. A null answer makes Resample create a new texture.
Texture3D* LiveTexture(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<Texture3D>(object);
}

Texture3D* CreateVolumeTexture(const uint32_t resolution[3])
{
    Texture3D* texture = static_cast<Texture3D*>(Object::CreateFromType(&NativeType::Texture3D, kInstanceIDNone, kMemBaseObject));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetName("LPPV_SHCoefficients");
    texture->SetHideFlags(kHiddenFlags);
    // Each grid cell takes four texels along x: a resolution of 8 x 4 x 4 gives a texture of 32 x
    // 4 x 4. The format has to stay four floats per texel, because Resample writes the image data
    // as Vector4f.
    texture->InitTexture(static_cast<int32_t>(4 * resolution[0]), static_cast<int32_t>(resolution[1]), static_cast<int32_t>(resolution[2]),
                         kTexFormatRGBAFloat, false);
    texture->SetFilterMode(kTexFilterBilinear);
    texture->SetWrapMode(kTexWrapClamp);
    return texture;
}
}  // namespace proxy_volume_manager

using namespace proxy_volume_manager;

LightProbeProxyVolumeManager::LightProbeProxyVolumeManager() : m_Volumes(kMemDynamicArray), m_RenderData(kMemRenderer)
{
    LightProbes::AddChangedCallback(&ChangedCallback);
}

LightProbeProxyVolumeManager::~LightProbeProxyVolumeManager()
{
    LightProbes::RemoveChangedCallback(&ChangedCallback);
    // The volumes outlive the manager, so their indices must not go on naming places in a list
    // that is gone.
    for (LightProbeProxyVolume* volume : m_Volumes)
        volume->managerIndex = -1;
}

void LightProbeProxyVolumeManager::AddVolume(LightProbeProxyVolume& volume)
{
    // A second registration is ignored; a duplicate entry would be updated twice per frame and get
    // two render records.
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

void LightProbeProxyVolumeManager::RemoveVolume(LightProbeProxyVolume& volume)
{
    // The erase keeps the order of the rest. After removing the first of three, the others hold
    // indices 1 and 2 until the next Update renumbers them 0 and 1.
    m_Volumes.erase(std::remove(m_Volumes.begin(), m_Volumes.end(), &volume), m_Volumes.end());
    volume.managerIndex = -1;
}

void LightProbeProxyVolumeManager::OnLightProbesChanged()
{
    for (LightProbeProxyVolume* volume : m_Volumes)
    {
        // Volumes in mode 1 need no mark, since UpdateVolume resamples them on each supported
        // update anyway.
        if (volume->refreshMode == 0)
            volume->dirty = true;
    }
}

int32_t LightProbeProxyVolumeManager::FindVolumeIndex(InstanceID objectOrComponent) const
{
    if (objectOrComponent == kInstanceIDNone)
        return -1;
    // A component stands for its game object (a renderer finds its sibling).
    // Node preparation asks from its jobs: the thread-safe look-up.
    InstanceID owner = objectOrComponent;
    Object* object = Object::InstanceIDToObjectThreadSafe(objectOrComponent, 1);
    if (object != nullptr && object->IsDerivedFrom(&NativeType::Component))
    {
        const GameObject* gameObject = static_cast<const Kestu::Component*>(object)->GetGameObjectPtr();
        // A component without a game object leaves no owner to compare, so only the volume's own
        // ID can still match below.
        owner = gameObject != nullptr ? gameObject->GetInstanceID() : kInstanceIDNone;
    }
    for (const LightProbeProxyVolume* volume : m_Volumes)
    {
        const GameObject* gameObject = volume->GetGameObjectPtr();
        if (volume->GetInstanceID() == objectOrComponent || (gameObject != nullptr && gameObject->GetInstanceID() == owner))
            return volume->managerIndex;
    }
    return -1;
}

void LightProbeProxyVolumeManager::Update(bool supported)
{
    if (m_Volumes.empty())
        return;
    m_RenderData.clear();
    const LightProbes* probes = SceneLightProbes();
    // Set before the loop because UpdateVolume reads it. Without support the bounds and
    // resolutions are still kept current; only the sampling is left out.
    m_Supported = supported && probes != nullptr && probes->GetProbeCount() > 0;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
        UpdateVolume(*m_Volumes[i], static_cast<int32_t>(i));
}

void LightProbeProxyVolumeManager::UpdateVolume(LightProbeProxyVolume& volume, int32_t index)
{
    volume.managerIndex = static_cast<int16_t>(index);
    const GameObject* gameObject = volume.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;

    // Bounds in the volume's space.
    dynamic_array<AABB> boxes(kMemTempAlloc);
    // An infinite custom size means "not set yet", the one case in which custom mode needs the
    // renderers.
    if (volume.boundingBoxMode != kProxyVolumeBoundsCustom || std::isinf(volume.customSize.x))
        CollectRendererBounds(*transform, boxes);
    if (volume.boundingBoxMode == kProxyVolumeBoundsCustom)
    {
        // Fits an unset custom box to the renderers once: half-sizes of (2, 1, 3) are stored as a
        // size of (4, 2, 6). The stored size is finite, so later updates keep it even when the
        // renderers move.
        if (std::isinf(volume.customSize.x) && std::isinf(volume.customSize.y) && std::isinf(volume.customSize.z))
        {
            const AABB automatic = AutomaticLocalBounds(*transform, boxes);
            volume.customSize = automatic.GetExtent() * 2.0f;
            volume.customOrigin = automatic.GetCenter();
        }
        volume.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), volume.customSize * 0.5f);
    }
    else if (volume.boundingBoxMode == kProxyVolumeBoundsAutomaticWorld)
        volume.bounds = AutomaticWorldBounds(*transform, boxes);
    else
        volume.bounds = AutomaticLocalBounds(*transform, boxes);

    Matrix4x4f localToWorld;
    const bool localSpace = volume.GetVolumeLocalToWorld(localToWorld);
    AABB world;
    TransformAABBByCorners(volume.bounds, localToWorld, world);
    const bool refreshOnChange = ProxyVolumeChangeMarksDirty(volume.refreshMode);
    // The comparison is exact, so the smallest change of the world box counts, whether the volume
    // moved or a renderer under it changed the fitted bounds.
    if (refreshOnChange && (world.GetMin() != volume.lastWorldMin || world.GetMax() != volume.lastWorldMax))
        volume.dirty = true;
    volume.lastWorldMin = world.GetMin();
    volume.lastWorldMax = world.GetMax();

    // Resolution from the world size.
    Vector3f size = volume.bounds.GetExtent() * 2.0f;
    // Local bounds do not contain the object's scale, so it is applied here before the automatic
    // resolution is chosen. The absolute value lets a mirrored axis count fully: size 4 with scale
    // -2 gives 8.
    if (localSpace)
    {
        const Vector3f scale = transform->GetLocalScale();
        size = Vector3f(size.x * std::abs(scale.x), size.y * std::abs(scale.y), size.z * std::abs(scale.z));
    }
    const float sizes[3] = {size.x, size.y, size.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const uint32_t cells = volume.resolutionMode == 1 ? ComputeProxyVolumeCustomResolution(volume.customResolution[axis])
                                                          : ComputeProxyVolumeAutomaticResolution(sizes[axis], volume.probeDensity);
        if (refreshOnChange && cells != volume.resolution[axis])
            volume.dirty = true;
        volume.resolution[axis] = cells;
    }

    LightProbeProxyVolumeRenderData data;
    const auto mode = static_cast<ProxyVolumeProbePositionMode>(volume.probePositionMode);
    const Vector3f extent = volume.bounds.GetExtent();
    data.center = volume.bounds.GetCenter();
    // Depends on the cell counts stored just above, so the resolution has to be settled first.
    data.extents = Vector3f(ComputeProxyVolumeSamplingExtent(extent.x, volume.resolution[0], mode),
                            ComputeProxyVolumeSamplingExtent(extent.y, volume.resolution[1], mode),
                            ComputeProxyVolumeSamplingExtent(extent.z, volume.resolution[2], mode));
    data.worldToVolume = volume.GetVolumeWorldToLocal();
    data.localSpace = localSpace;
    data.textureValue = 1.0f;
    // The dirty flag is cleared only after a Resample call, so a change that arrives while
    // sampling is unsupported stays pending until support returns.
    if (m_Supported && (volume.refreshMode == 1 || volume.dirty))
    {
        Resample(volume, data);
        volume.dirty = false;
    }
    // Read after Resample, which switches the current texture and may destroy and replace the old
    // ones; a pointer taken earlier could be stale.
    const Texture3D* current = volume.GetCurrentTexture();
    data.hasTexture = current != nullptr;
    data.texture = current != nullptr ? current->GetTextureID() : TextureID();
    m_RenderData.push_back(data);
}

void LightProbeProxyVolumeManager::Resample(LightProbeProxyVolume& volume, const LightProbeProxyVolumeRenderData& data)
{
    const int32_t width = static_cast<int32_t>(4 * volume.resolution[0]);
    const int32_t height = static_cast<int32_t>(volume.resolution[1]);
    const int32_t depth = static_cast<int32_t>(volume.resolution[2]);
    for (InstanceID& id : volume.textures)
    {
        Texture3D* texture = LiveTexture(id);
        // Every texture of the volume is checked, not just the next target, so they keep one
        // common size after a change of resolution.
        if (texture != nullptr && (texture->GetDataWidth() != width || texture->GetDataHeight() != height || texture->GetDepth() != depth))
        {
            Object::DestroyObjectImmediately(texture);
            texture = nullptr;
        }
        if (texture == nullptr)
        {
            texture = CreateVolumeTexture(volume.resolution);
            // A failed creation stores kInstanceIDNone, so the ID of a destroyed texture does not
            // linger.
            id = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
        }
    }
    // Flips between 0 and 1, so new values go into the other texture and the one handed out last
    // keeps its contents.
    volume.currentTexture ^= 1;
    Texture3D* target = volume.GetCurrentTexture();
    const LightProbes* probes = SceneLightProbes();
    if (target == nullptr || probes == nullptr)
        return;
    Matrix4x4f localToWorld;
    const bool localSpace = volume.GetVolumeLocalToWorld(localToWorld);
    ProxyVolumeGridRequest request;
    // The request only borrows the probe view and, below, the local matrix; both have to stay
    // alive until the sampling call returns.
    request.probes = &probes->GetData();
    request.boxCenter = data.center;
    request.boxExtent = data.extents;
    std::copy(volume.resolution, volume.resolution + 3, request.resolution);
    // A null matrix tells the sampler that the box is already in world space.
    request.localToWorld = localSpace ? &localToWorld : nullptr;
    SampleProxyVolumeGrid(request, reinterpret_cast<Vector4f*>(target->GetImageData()));
    // The sampler fills only the CPU image, so the upload has to follow it.
    target->UploadTexture();
}

LightProbeProxyVolumeManager& GetLightProbeProxyVolumeManager()
{
    if (s_Manager == nullptr)
        s_Manager = KESTU_NEW(LightProbeProxyVolumeManager, kMemRenderer)();
    return *s_Manager;
}

// Unlike the reference getter this creates nothing, so the result is null before first use and
// after destruction.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManagerPtr() { return s_Manager; }

void DestroyLightProbeProxyVolumeManager()
{
    KESTU_DELETE(s_Manager, kMemRenderer);
    // Cleared so that the callback skips a deleted manager and the reference getter can build a
    // new one.
    s_Manager = nullptr;
}
