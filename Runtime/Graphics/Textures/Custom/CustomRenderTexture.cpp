/*
 * Runs the per-frame upkeep of one self-drawing render texture and records which other such
 * textures it reads. Tick rebuilds the zone arrays, keeps the second buffer in step with the
 * texture and compares material hashes; a difference leads to RefreshMaterialState, which stores
 * the new hashes and relinks the dependencies. Each link is kept at both ends by instance ID, so
 * adding or dropping one touches two textures. Registering the class also ties the manager's life
 * to the class callbacks.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTexture.h"

#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureManager.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Only these flag bits decide whether the second buffer still fits; its other bits stay its own
// and cause no rebuild.
constexpr uint32_t kComparedFlags = kRTFlagSRGB | kRTFlagMipMap | kRTFlagGenerateMips;

// The description fields two buffers of one texture must share.
bool SameBufferShape(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b)
{
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth && a.colorFormat == b.colorFormat &&
           a.dimension == b.dimension && a.depthFormat == b.depthFormat && (a.flags & kComparedFlags) == (b.flags & kComparedFlags);
}

Object* ProduceCustomRenderTexture(MemoryLabel label, ObjectCreationMode)
{
    return new (AllocateWithLabel(sizeof(CustomRenderTexture), 16, label, kAllocateOptionNone, __FILE__, __LINE__)) CustomRenderTexture(label);
}

void InitializeClass() { InitializeCustomRenderTextureManager(); }
void CleanupClass() { CleanupCustomRenderTextureManager(); }
}  // namespace

CustomRenderTexture::~CustomRenderTexture() = default;

void CustomRenderTexture::AwakeAfterLoad(int mode)
{
    RenderTexture::AwakeAfterLoad(mode);
    // The manager is null before the class is initialised and after its cleanup. Awakening again
    // adds no second entry, because Add keeps one per texture.
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManagerPtr())
        manager->Add(*this);
}

void CustomRenderTexture::MainThreadCleanup()
{
    // The manager holds raw pointers, so the texture has to leave its lists before it is torn
    // down.
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManagerPtr())
        manager->Remove(*this);
    ForgetDependencies();
    // Readers are looked up by ID, so one that is already gone is simply skipped.
    for (InstanceID id : m_Dependents)
    {
        if (CustomRenderTexture* reader = FindCustomRenderTexture(id))
            reader->m_DependsOn.erase(GetInstanceID());
    }
    m_Dependents.clear();
    ReleaseSecondBuffer();
    RenderTexture::MainThreadCleanup();
}

Material* CustomRenderTexture::GetMaterial() const { return m_Material; }
Material* CustomRenderTexture::GetInitializationMaterial() const { return m_InitializationMaterial; }
Texture* CustomRenderTexture::GetInitializationTexture() const { return m_InitializationTexture; }

int32_t CustomRenderTexture::GetElementCount() const
{
    // Dimensions other than 2D and cube are counted by depth: 16 slices give 16 elements.
    switch (GetDimension())
    {
        case kTexDim2D: return 1;
        case kTexDimCube: return 6;
        default: return GetVolumeDepth();
    }
}

void CustomRenderTexture::SetUpdateZones(const dynamic_array<CustomRenderTextureUpdateZone>& zones)
{
    m_UpdateZones = zones;
    m_ZonesDirty = true;
}

bool CustomRenderTexture::Tick(float deltaTime)
{
    m_ElapsedTime += deltaTime;
    RenderTexture::EnsureCreated(this);
    // The flag starts out true, so the first tick builds the arrays even if no zones were ever
    // set.
    if (m_ZonesDirty)
    {
        CustomRenderTextureZoneSpace space;
        space.pixelSpace = m_UpdateZoneSpace == kCustomRenderTextureZonesInPixels;
        space.wrap = m_WrapUpdateZones;
        space.width = GetWidth();
        space.height = GetHeight();
        space.depth = GetVolumeDepth();
        space.defaultPass = m_DefaultPass;
        BuildCustomRenderTextureZoneArrays(m_UpdateZones, space, m_ZoneArrays);
        m_ZonesDirty = false;
    }
    UpdateSecondBuffer();
    const Material* material = GetMaterial();
    // The initialisation material counts only when it is the chosen source; otherwise its hash is
    // taken as 0. RefreshMaterialState must follow the same rule, or the comparison below could
    // differ at every tick.
    const Material* initialization = m_InitializationSource == kCustomRenderTextureInitFromMaterial ? GetInitializationMaterial() : nullptr;
    const uint32_t materialHash = material != nullptr ? material->ComputeContentHash() : 0;
    const uint32_t initializationHash = initialization != nullptr ? initialization->ComputeContentHash() : 0;
    if (materialHash == m_MaterialHash && initializationHash == m_InitializationMaterialHash)
        return false;
    RefreshMaterialState();
    return true;
}

bool CustomRenderTexture::SecondBufferMatches() const { return SameBufferShape(m_SecondBuffer->GetRenderTextureDesc(), GetRenderTextureDesc()); }

void CustomRenderTexture::UpdateSecondBuffer()
{
    // If the texture goes from 256 to 512 wide, the mismatch releases the old buffer here and the
    // same call goes on to make a new one. The null test must precede SecondBufferMatches, which
    // dereferences the buffer.
    if (!m_DoubleBuffered || (m_SecondBuffer != nullptr && !SecondBufferMatches()))
        ReleaseSecondBuffer();
    if (!m_DoubleBuffered || m_SecondBuffer != nullptr)
        return;
    // A plain RenderTexture, not a custom one, so awakening it adds nothing to the manager's lists
    // while Update is walking them.
    m_SecondBuffer = static_cast<RenderTexture*>(Object::CreateFromType(&NativeType::RenderTexture, kInstanceIDNone, kMemBaseObject));
    m_SecondBuffer->Reset();
    m_SecondBuffer->SetHideFlags(kCustomRenderTextureHideFlags);
    m_SecondBuffer->SetName(Format("%s_2", GetName()).c_str());
    const RenderTextureDescriptor mine = GetRenderTextureDesc();
    RenderTextureDescriptor desc = m_SecondBuffer->GetRenderTextureDesc();
    // Every field SameBufferShape compares is copied; one left out could make the next tick find a
    // mismatch and rebuild the buffer again.
    desc.width = mine.width;
    desc.height = mine.height;
    desc.volumeDepth = mine.volumeDepth;
    desc.colorFormat = mine.colorFormat;
    desc.depthFormat = mine.depthFormat;
    desc.dimension = mine.dimension;
    desc.flags = (desc.flags & ~kComparedFlags) | (mine.flags & kComparedFlags);
    m_SecondBuffer->SetRenderTextureDesc(desc);
    m_SecondBuffer->AwakeAfterLoad(kAwakeCreated);
    m_SecondBuffer->Create();
}

void CustomRenderTexture::ReleaseSecondBuffer()
{
    if (m_SecondBuffer == nullptr)
        return;
    if (m_SecondBuffer->IsCreated())
        m_SecondBuffer->Release();
    Object::DestroyObjectImmediately(m_SecondBuffer);
    m_SecondBuffer = nullptr;
}

void CustomRenderTexture::ForgetDependencies()
{
    for (InstanceID id : m_DependsOn)
    {
        if (CustomRenderTexture* read = FindCustomRenderTexture(id))
            read->m_Dependents.erase(GetInstanceID());
    }
    m_DependsOn.clear();
}

void CustomRenderTexture::AddDependency(Texture* texture)
{
    CustomRenderTexture* read = texture != nullptr ? FindCustomRenderTexture(texture->GetInstanceID()) : nullptr;
    // A texture that reads itself gets no link, since no update order could put it before itself.
    if (read == nullptr || read == this)
        return;
    m_DependsOn.insert(read->GetInstanceID());
    read->m_Dependents.insert(GetInstanceID());
}

void CustomRenderTexture::AddMaterialDependencies(const Material* material)
{
    if (material == nullptr)
        return;
    dynamic_array<KestuTexEnvRecord> textures(kMemTempAlloc);
    material->GetSavedProperties().GetSortedTexEnvs(textures);
    // The records hold instance IDs; those that do not lead to a custom render texture add no
    // link.
    for (const KestuTexEnvRecord& record : textures)
    {
        if (CustomRenderTexture* read = FindCustomRenderTexture(record.texture))
            AddDependency(read);
    }
}

void CustomRenderTexture::RefreshMaterialState()
{
    const Material* material = GetMaterial();
    const bool fromMaterial = m_InitializationSource == kCustomRenderTextureInitFromMaterial;
    const Material* initialization = fromMaterial ? GetInitializationMaterial() : nullptr;
    m_MaterialHash = material != nullptr ? material->ComputeContentHash() : 0;
    m_InitializationMaterialHash = initialization != nullptr ? initialization->ComputeContentHash() : 0;
    // Old links go first, so that textures the materials no longer read do not linger in either
    // set.
    ForgetDependencies();
    AddDependency(GetInitializationTexture());
    AddMaterialDependencies(material);
    AddMaterialDependencies(GetInitializationMaterial());
}

CustomRenderTexture* FindCustomRenderTexture(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? Object::IDToPointer(id) : nullptr;
    return CheckedObjectCast<CustomRenderTexture>(object);
}

KESTU_REGISTER_NATIVE_CLASS(CustomRenderTexture, {.factory = &ProduceCustomRenderTexture, .initCallback = &InitializeClass, .cleanupCallback = &CleanupClass});
