/*
 * Schedules and draws all custom render textures. Textures wait in lists of raw pointers, which
 * the manager does not own: some lists are emptied by each update, others persist from frame to
 * frame. Once per frame Update refreshes dependencies, ticks every texture, then initialises and
 * finally redraws those that are due, sorted so that a texture comes after the ones it reads.
 * Drawing goes element by element (the 2D image, a cube face or a volume slice), and each element
 * is activated as render target before it is filled. The active target found at the start of a
 * drawing pass is put back at its end.
 */
#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureManager.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTexture.h"
#include "Runtime/Graphics/Textures/TextureCopy.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// Null before InitializeCustomRenderTextureManager and after the cleanup, so code that may run
// outside that span has to test it.
CustomRenderTextureManager* s_Manager = nullptr;

void OnEngineGraphicsInit()
{
    if (s_Manager != nullptr)
        s_Manager->OnGraphicsInitialized();
}

// Without a time manager the frame is always 0, so once an update has recorded frame 0, later ones
// run only when forced.
CustomRenderTextureFrameTime TimeManagerFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? CustomRenderTextureFrameTime{time->GetFrameCount(), time->GetDeltaTime()} : CustomRenderTextureFrameTime{0, 0.0f};
}

// Depth tests always pass and nothing writes depth.
constexpr uint8_t kCompareAlways = 8;

// Queueing a texture twice keeps one entry at its first position, so it is not drawn twice from
// one list.
void AppendOnce(dynamic_array<CustomRenderTexture*>& list, CustomRenderTexture& texture)
{
    if (std::find(list.begin(), list.end(), &texture) == list.end())
        list.push_back(&texture);
}

void EraseFrom(dynamic_array<CustomRenderTexture*>& list, CustomRenderTexture& texture)
{
    list.erase(std::remove(list.begin(), list.end(), &texture), list.end());
}

// Everything that is neither 2D nor cube counts as a volume and is drawn slice by slice.
bool IsVolume(const CustomRenderTexture& texture) { return texture.GetDimension() != kTexDim2D && texture.GetDimension() != kTexDimCube; }

// The face (cube) and depth slice (volume) an element is drawn into.
void ActivateElement(CustomRenderTexture& texture, RenderTexture* target, int32_t element)
{
    // Element 3 of a cube means face 3 and slice 0; element 3 of a volume means no face (-1) and
    // slice 3.
    const bool cube = texture.GetDimension() == kTexDimCube;
    RenderTexture::SetActive(target, 0, cube ? element : -1, IsVolume(texture) ? element : 0, 0);
}

// Every custom render texture the texture reads, directly or through others.
void CollectDependencies(const CustomRenderTexture& texture, std::set<InstanceID>& reached)
{
    for (InstanceID id : texture.m_DependsOn)
    {
        // An ID met before is not followed again, which ends the recursion on cycles. If A reads B
        // and B reads A, the set of A ends up holding A itself.
        if (!reached.insert(id).second)
            continue;
        if (const CustomRenderTexture* read = FindCustomRenderTexture(id))
            CollectDependencies(*read, reached);
    }
}

// The half-open range of volume slices the zones reach; every slice without
// zones. Slices past the volume are left out.
void VolumeSliceRange(const CustomRenderTexture& texture, int32_t& first, int32_t& end)
{
    const int32_t depth = texture.GetVolumeDepth();
    const dynamic_array<CustomRenderTextureUpdateZone>& zones = texture.GetUpdateZones();
    if (zones.empty())
    {
        first = 0;
        end = depth;
        return;
    }
    // Zones in pixels already count slices; otherwise they are fractions of the depth and are
    // scaled up by it.
    const float scale = texture.m_UpdateZoneSpace == kCustomRenderTextureZonesInPixels ? 1.0f : static_cast<float>(depth);
    first = INT32_MAX;
    end = INT32_MIN;
    for (const CustomRenderTextureUpdateZone& zone : zones)
    {
        // With depth 16, a normalised zone with centre z 0.5 and size z 0.5 gives lower (0.5 -
        // 0.25) * 16 = 4 and upper 4 + 8 = 12, so slices 4 to 11 are drawn.
        const int32_t lower = static_cast<int32_t>((zone.center.z - zone.size.z * 0.5f) * scale);
        const int32_t upper = lower + static_cast<int32_t>(zone.size.z * scale);
        first = std::min(first, lower);
        end = std::max(end, upper);
    }
    // Zones wholly outside the volume leave an empty range: slices 20 to 24 at depth 16 give first
    // 20 and end 16, and the caller's loop does not run.
    first = std::max(first, 0);
    end = std::min(end, depth);
}
}  // namespace

CustomRenderTextureManager::CustomRenderTextureManager()
    : m_Centers(FastPropertyName::FromName("CustomRenderTextureCenters")),
      m_SizesAndRotations(FastPropertyName::FromName("CustomRenderTextureSizesAndRotations")),
      m_PrimitiveIDs(FastPropertyName::FromName("CustomRenderTexturePrimitiveIDs")),
      m_Parameters(FastPropertyName::FromName("CustomRenderTextureParameters")),
      m_Info(FastPropertyName::FromName("_CustomRenderTextureInfo")),
      m_Self2D(FastPropertyName::FromName("_SelfTexture2D")),
      m_Self3D(FastPropertyName::FromName("_SelfTexture3D")),
      m_SelfCube(FastPropertyName::FromName("_SelfTextureCube")),
      m_Color(FastPropertyName::FromName("_Color")),
      m_MainTex(FastPropertyName::FromName("_MainTex"))
{
    m_Clock = &TimeManagerFrame;
}

// Passing null goes back to the time manager's clock, so m_Clock can be called without a test.
void CustomRenderTextureManager::SetClock(CustomRenderTextureClock clock) { m_Clock = clock != nullptr ? clock : &TimeManagerFrame; }

CustomRenderTextureManager::~CustomRenderTextureManager()
{
    if (m_CopyMaterial != nullptr)
        Object::DestroyObjectImmediately(m_CopyMaterial);
}

void CustomRenderTextureManager::Add(CustomRenderTexture& texture)
{
    AppendOnce(m_All, texture);
    // The refresh stores the material hashes before the first tick, so a newly added texture is
    // not taken for one whose material has just changed.
    AppendOnce(m_RefreshDependencies, texture);
    if (texture.m_UpdateMode == kCustomRenderTextureUpdatePeriodic)
        AddPerFrameUpdate(texture);
}

void CustomRenderTextureManager::Remove(CustomRenderTexture& texture)
{
    // Every list that holds textures must be named here; one left out would keep a pointer to a
    // destroyed texture.
    for (dynamic_array<CustomRenderTexture*>* list : {&m_All, &m_InitializeNow, &m_InitializePerFrame, &m_UpdatePerFrame, &m_UpdateNow, &m_RefreshDependencies})
        EraseFrom(*list, texture);
}

// The queues are worked off by the next Update that runs; nothing is drawn at the call itself.
void CustomRenderTextureManager::QueueInitialize(CustomRenderTexture& texture) { AppendOnce(m_InitializeNow, texture); }
void CustomRenderTextureManager::QueueUpdate(CustomRenderTexture& texture) { AppendOnce(m_UpdateNow, texture); }
void CustomRenderTextureManager::AddPerFrameInitialize(CustomRenderTexture& texture) { AppendOnce(m_InitializePerFrame, texture); }
void CustomRenderTextureManager::QueueDependencyRefresh(CustomRenderTexture& texture) { AppendOnce(m_RefreshDependencies, texture); }

void CustomRenderTextureManager::AddPerFrameUpdate(CustomRenderTexture& texture)
{
    AppendOnce(m_UpdatePerFrame, texture);
    // The per-frame list keeps its sorted order between frames, so it is sorted only after an
    // addition.
    m_PerFrameSortNeeded = true;
}

void CustomRenderTextureManager::CreateMaterials()
{
    // The copy material outlives repeated calls, while the depth state below is made anew each
    // time. Without the shader it stays null, and InitializeElement then clears to the colour
    // instead of copying.
    if (m_CopyMaterial == nullptr)
    {
        const ScriptMapper* mapper = GetScriptMapper();
        if (Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr)
            m_CopyMaterial = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
    }
    // Tools start the engine's graphics without a device: the state waits
    // for the first update that has one.
    m_DepthState = nullptr;
    if (GfxDevice* device = GetGfxDevicePtr())
        m_DepthState = device->CreateDepthState(GfxDepthState{0, kCompareAlways});
    // Stands for the depth state alone: without a device it stays false, which makes Update call
    // again.
    m_MaterialsCreated = m_DepthState != nullptr;
    m_DepthStateDevice = GetGfxDeviceSerial();
}

void CustomRenderTextureManager::Update(bool force)
{
    const CustomRenderTextureFrameTime now = m_Clock();
    // Several calls within one frame draw once, unless forced; this also keeps the delta time from
    // being added twice.
    if (now.frame == m_LastFrame && !force)
        return;
    m_LastFrame = now.frame;
    // A state belongs to the device that made it.
    if (!m_MaterialsCreated || m_DepthStateDevice != GetGfxDeviceSerial())
        CreateMaterials();
    // Must come before the ticks: it records the current hashes that Tick compares against.
    for (CustomRenderTexture* texture : m_RefreshDependencies)
        texture->RefreshMaterialState();
    m_RefreshDependencies.clear();
    for (CustomRenderTexture* texture : m_All)
    {
        // A periodic texture is not queued on a material change, because it redraws from the
        // per-frame list when its period is up.
        if (texture->Tick(now.deltaTime) && texture->m_UpdateMode != kCustomRenderTextureUpdatePeriodic)
            AppendOnce(m_UpdateNow, *texture);
    }
    // Initialisation comes before the updates, so that a texture queued for both is filled first
    // and then drawn over. The two per-frame lists are kept, while the two one-time queues are
    // emptied below.
    InitializeTextures(m_InitializeNow);
    InitializeTextures(m_InitializePerFrame);
    UpdateTextures(m_UpdateNow, true);
    UpdateTextures(m_UpdatePerFrame, m_PerFrameSortNeeded);
    m_UpdateNow.clear();
    m_InitializeNow.clear();
    m_PerFrameSortNeeded = false;
}

void CustomRenderTextureManager::OnGraphicsInitialized()
{
    CreateMaterials();
    const Vector4f zeros[kCustomRenderTextureZonesPerBatch] = {};
    const float noIDs[kCustomRenderTextureZonesPerBatch] = {};
    for (CustomRenderTexture* texture : m_All)
    {
        if (Material* material = texture->GetMaterial())
        {
            // Sized once for the most zones a draw takes.
            material->SetVectorArray(m_Centers, zeros, kCustomRenderTextureZonesPerBatch);
            material->SetVectorArray(m_SizesAndRotations, zeros, kCustomRenderTextureZonesPerBatch);
            material->SetFloatArray(m_PrimitiveIDs, noIDs, kCustomRenderTextureZonesPerBatch);
        }
        // Periodic textures are left out of the update queue, since Add has already put them in
        // the per-frame list.
        if (texture->m_InitializationMode != kCustomRenderTextureInitOnDemand)
            AppendOnce(m_InitializeNow, *texture);
        if (texture->m_UpdateMode != kCustomRenderTextureUpdatePeriodic)
            AppendOnce(m_UpdateNow, *texture);
    }
}

void CustomRenderTextureManager::InitializeTextures(const dynamic_array<CustomRenderTexture*>& textures)
{
    if (textures.empty())
        return;
    RenderTexture* previous = RenderTexture::GetActive(0);
    for (CustomRenderTexture* texture : textures)
    {
        const int32_t elements = texture->GetElementCount();
        const bool cube = texture->GetDimension() == kTexDimCube;
        for (int32_t i = 0; i < elements; ++i)
        {
            // A face outside the mask keeps its content: mask 0x05 lets only faces 0 and 2
            // through.
            if (cube && !texture->IsFaceUpdated(i))
                continue;
            ActivateElement(*texture, texture->GetDrawTarget(), i);
            InitializeElement(*texture, i);
            // Both buffers start alike.
            if (texture->GetDrawTarget() != texture)
            {
                ActivateElement(*texture, texture, i);
                InitializeElement(*texture, i);
            }
        }
    }
    // Without this, whatever draws next would land in the last texture initialised here.
    RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

void CustomRenderTextureManager::SetElementProperties(CustomRenderTexture& texture, Material& material, int32_t element)
{
    const float depth = static_cast<float>(texture.GetVolumeDepth());
    const float pixels = texture.m_UpdateZoneSpace == kCustomRenderTextureZonesInPixels ? 1.0f : 0.0f;
    // Slice 4 of a volume 16 deep gives 4 / 16 = 0.25 as the second value and 1 as the third; the
    // first tells the shader whether zones are in pixels.
    material.SetVector(m_Parameters, Vector4f(pixels, static_cast<float>(element) / depth, IsVolume(texture) ? 1.0f : 0.0f, 0.0f));
    material.SetVector(m_Info, Vector4f(static_cast<float>(texture.GetWidth()), static_cast<float>(texture.GetHeight()), depth, static_cast<float>(element)));
}

void CustomRenderTextureManager::InitializeElement(CustomRenderTexture& texture, int32_t element)
{
    // Draws into whatever is active, so the caller must have activated this element's buffer
    // first.
    RenderTexture* target = RenderTexture::GetActive(0);
    const bool cube = texture.GetDimension() == kTexDimCube;
    const int32_t face = cube ? element : -1;
    const int32_t slice = IsVolume(texture) ? element : 0;
    Material* initialization = texture.GetInitializationMaterial();
    Texture* source = texture.GetInitializationTexture();
    // The material is used only if it is both chosen and present. A missing one falls through to
    // the initialisation texture, and without that or the copy material to a plain clear.
    if (texture.m_InitializationSource == kCustomRenderTextureInitFromMaterial && initialization != nullptr)
    {
        SetElementProperties(texture, *initialization, element);
        DoBlit(GetGlobalPassContext(), nullptr, target, slice, *initialization, -1, 0, face, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }
    else if (source != nullptr && m_CopyMaterial != nullptr)
    {
        m_CopyMaterial->SetColor(m_Color, texture.m_InitializationColor);
        m_CopyMaterial->SetTexture(m_MainTex, source);
        DoBlit(GetGlobalPassContext(), nullptr, target, slice, *m_CopyMaterial, -1, 0, face, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }
    else
        GetGfxDevice().Clear(kGfxClearColor, texture.m_InitializationColor, 1.0f, 0);
}

// The list is not const because sorting rewrites it in place, which is how the per-frame order
// lasts into later frames.
void CustomRenderTextureManager::UpdateTextures(dynamic_array<CustomRenderTexture*>& textures, bool sort)
{
    if (textures.empty())
        return;
    if (sort)
        SortByDependencies(textures);
    RenderTexture* previous = RenderTexture::GetActive(0);
    for (CustomRenderTexture* texture : textures)
    {
        // With a period of 0.5, an elapsed time of 0.3 is skipped, while 0.6 draws and restarts
        // from 0; the extra 0.1 is not carried over. A period of 0 draws at every update.
        if (texture->m_UpdateMode == kCustomRenderTextureUpdatePeriodic && texture->m_UpdatePeriod > texture->m_ElapsedTime)
            continue;
        texture->m_ElapsedTime = 0.0f;
        RenderTexture* second = texture->GetSecondBuffer();
        // The material reads the texture while the draws go to the second buffer, so the buffers
        // are brought together before a new update starts.
        if (texture->m_DoubleBuffered && second != nullptr)
            CopyTexture(second, texture);
        // The range for a 2D texture, its single element; cubes and volumes replace it below.
        int32_t first = 0, end = 1;
        if (texture->GetDimension() == kTexDimCube)
            end = 6;
        else if (IsVolume(*texture))
            VolumeSliceRange(*texture, first, end);
        const bool cube = texture->GetDimension() == kTexDimCube;
        for (int32_t i = first; i < end; ++i)
        {
            ActivateElement(*texture, texture->GetDrawTarget(), i);
            if (!cube || texture->IsFaceUpdated(i))
                UpdateElement(*texture, i);
        }
    }
    RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

void CustomRenderTextureManager::UpdateElement(CustomRenderTexture& texture, int32_t element)
{
    Material* material = texture.GetMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt{0, 0, texture.GetWidth(), texture.GetHeight()});
    SetElementProperties(texture, *material, element);
    const bool doubleBuffered = texture.m_DoubleBuffered && texture.GetSecondBuffer() != nullptr;
    const int32_t dimension = texture.GetDimension();
    // The texture may be read by its own material only when the draws go to another buffer. The
    // slot matching its dimension gets it; the others are set to null so that no texture from an
    // earlier draw stays bound.
    material->SetTexture(m_Self2D, doubleBuffered && dimension == kTexDim2D ? &texture : nullptr);
    material->SetTexture(m_Self3D, doubleBuffered && dimension == kTexDim3D ? &texture : nullptr);
    material->SetTexture(m_SelfCube, doubleBuffered && dimension == kTexDimCube ? &texture : nullptr);
    device.SetDepthState(m_DepthState);

    const CustomRenderTextureZoneArrays& zones = texture.GetZoneArrays();
    // Index of the batch's first zone in the shared arrays: batches of 3 and 2 zones start at 0
    // and 3.
    int32_t zone = 0;
    for (size_t b = 0; b < zones.batches.size(); ++b)
    {
        const CustomRenderTextureZoneBatch& batch = zones.batches[b];
        // Lets this batch read what the earlier ones drew. The first batch needs no copy, as
        // UpdateTextures made one before drawing began.
        if (b > 0 && batch.needSwap && doubleBuffered)
            CopyTexture(texture.GetSecondBuffer(), &texture);
        material->SetVectorArray(m_Centers, zones.centers.data() + zone, batch.count);
        material->SetVectorArray(m_SizesAndRotations, zones.sizesAndRotations.data() + zone, batch.count);
        material->SetFloatArray(m_PrimitiveIDs, zones.primitiveIDs.data() + zone, batch.count);
        // Pass -1 in a batch stands for the texture's default pass. The arrays above have to be
        // set before SetPass, so that the pass is applied with this batch's zones.
        material->SetPass(batch.pass == -1 ? texture.m_DefaultPass : batch.pass, GetGlobalPassContext(), 0);
        // Two triangles for each zone, so a batch of 3 zones draws 18 vertices.
        device.DrawNullGeometry(kPrimitiveTriangles, 6 * batch.count, 1);
        zone += batch.count;
    }
}

// Repeatedly places the textures whose dependencies are already placed. If A reads B while B and C
// read each other, the list A, B, C becomes B, C, A when B has the lower ID: A has to wait, B and
// C go in together, and the next pass places A.
void CustomRenderTextureManager::SortByDependencies(dynamic_array<CustomRenderTexture*>& textures)
{
    const size_t count = textures.size();
    std::map<InstanceID, size_t> indexOf;
    for (size_t i = 0; i < count; ++i)
        indexOf[textures[i]->GetInstanceID()] = i;
    // Each texture's dependencies among the list, and whether it lies on a
    // cycle with another (then both reach each other).
    std::vector<std::vector<size_t>> dependencies(count);
    std::vector<std::set<InstanceID>> reached(count);
    for (size_t i = 0; i < count; ++i)
    {
        CollectDependencies(*textures[i], reached[i]);
        for (InstanceID id : reached[i])
        {
            auto found = indexOf.find(id);
            // Dependencies outside this list are ignored, since they are not drawn in this pass.
            // The texture itself can turn up through a cycle and must not wait for itself.
            if (found != indexOf.end() && found->second != i)
                dependencies[i].push_back(found->second);
        }
    }
    auto onCycleWith = [&](size_t a, size_t b) { return reached[a].count(textures[b]->GetInstanceID()) != 0 && reached[b].count(textures[a]->GetInstanceID()) != 0; };

    dynamic_array<CustomRenderTexture*> sorted(kMemTempAlloc);
    std::vector<bool> placed(count, false);
    while (sorted.size() < count)
    {
        bool progress = false;
        for (size_t i = 0; i < count; ++i)
        {
            if (placed[i])
                continue;
            // Members of the same cycle do not block each other; waiting for one another, none
            // would ever be ready.
            const bool ready = std::all_of(dependencies[i].begin(), dependencies[i].end(), [&](size_t d) { return placed[d] || onCycleWith(i, d); });
            if (!ready)
                continue;
            // A cycle goes in whole, ordered by instance ID.
            std::vector<size_t> group{i};
            // One member's list is enough to find the whole cycle, because the dependencies
            // include indirect ones. For the same reason everything the other members need from
            // outside the cycle has been checked above.
            for (size_t d : dependencies[i])
                if (!placed[d] && onCycleWith(i, d))
                    group.push_back(d);
            // Gives a cycle the same order whichever of its members is reached first.
            std::sort(group.begin(), group.end(), [&](size_t a, size_t b) { return textures[a]->GetInstanceID() < textures[b]->GetInstanceID(); });
            for (size_t member : group)
            {
                placed[member] = true;
                sorted.push_back(textures[member]);
            }
            progress = true;
        }
        if (!progress)
            break;
    }
    textures = sorted;
}

void InitializeCustomRenderTextureManager()
{
    // A second call keeps the existing manager and does not register the callback twice.
    if (s_Manager != nullptr)
        return;
    s_Manager = KESTU_NEW(CustomRenderTextureManager, kMemTexture)();
    GlobalCallbacks::Get().afterEngineGraphicsInit.Register(&OnEngineGraphicsInit);
}

void CleanupCustomRenderTextureManager()
{
    if (s_Manager == nullptr)
        return;
    // Unregistered first, so that the graphics callback cannot come in for a manager that is being
    // deleted.
    GlobalCallbacks::Get().afterEngineGraphicsInit.Unregister(&OnEngineGraphicsInit);
    KESTU_DELETE(s_Manager, kMemTexture);
    s_Manager = nullptr;
}

CustomRenderTextureManager* GetCustomRenderTextureManagerPtr() { return s_Manager; }
// Needs an existing manager; callers that may run before initialisation or after cleanup use the
// pointer form.
CustomRenderTextureManager& GetCustomRenderTextureManager() { return *s_Manager; }

// The unforced entry point: further calls in a frame already updated do nothing.
void UpdateCustomRenderTextures()
{
    if (s_Manager != nullptr)
        s_Manager->Update(false);
}
