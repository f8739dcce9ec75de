/*
 * Keeps the baked lightmap list of a scene together with the run-time state derived from it. The
 * stored list holds texture references; RefreshSharedData resolves them into texture IDs in a
 * counted block that jobs may hold. Append, remove and copy rebuild that block themselves, while
 * code that edits m_Lightmaps directly must call RefreshSharedData afterwards. Writes to the block
 * go through UnshareSharedData first, so a holder keeps seeing the state it acquired. Scene ranges
 * record which entries belong to which scene, and removing one yields an index shift that the
 * caller has to apply to the renderers.
 */
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/LightProbes.h"

#include <algorithm>

#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// Real-time lightmaps: 5 is the range the GI kit's non-RGB9e5 output is
// encoded in; gamma rendering reads it with the 1/2.2 power.
constexpr float kRealtimeLightmapRange = 5.0f;
constexpr float kInverseGamma = 0.45454547f;

// The texture a reference names when it exists (it may load), else null.
Texture2D* ResolveTexture(const PPtr<Texture2D>& reference) { return reference.Get(); }
}  // namespace

// With threshold 5 and delta -3, index 7 becomes 4 and index 4 stays 4.
uint16_t LightmapIndexShift::Apply(uint16_t index) const
{
    // The reserved values from kLightmapIndexRealtimeOnly up are markers, not positions, so they
    // must not move. NoShift also ends here, because its threshold lies above any 16-bit index.
    if (index < threshold || index >= kLightmapIndexRealtimeOnly)
        return index;
    return static_cast<uint16_t>(static_cast<int32_t>(index) + delta);
}

LightmapSettings::LightmapSettings(MemoryLabel label)
    : LevelGameManager(label), m_SharedData(KESTU_NEW(SharedLightmapSettingsData, kMemGI)(kMemGI))
{
}

LightmapSettings::~LightmapSettings()
{
    // Jobs still holding the block keep it alive until they release it.
    m_SharedData->Release();
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_GISettings = GISettings();
    m_UseShadowmask = true;
}

// Loading fills only the stored references and the mode, so the texture IDs are resolved here,
// once the object has been read.
void LightmapSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    RefreshSharedData();
}

Object* LightmapSettings::GetLightProbes() const
{
    InstanceID id = m_LightProbes.GetInstanceID();
    Object* object = PPtrBase::Dereference(&id);
    // The type test is what allows HasLightProbes and HasLightProbeTetrahedra to use a plain
    // static_cast on the result.
    return object != nullptr && object->IsDerivedFrom(&NativeType::LightProbes) ? object : nullptr;
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = static_cast<const LightProbes*>(GetLightProbes());
    return probes != nullptr && probes->GetProbeCount() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = static_cast<const LightProbes*>(GetLightProbes());
    return probes != nullptr && probes->GetTetrahedronCount() > 0;
}

void LightmapSettings::SetLightmapsMode(int32_t mode)
{
    // Jobs that already hold the block go on with the old mode; only later acquirers see the new
    // one.
    UnshareSharedData();
    m_SharedData->m_LightmapsMode = mode;
}

// While the extra reference is held, the next change goes to a clone, so the returned block keeps
// its content.
SharedLightmapSettingsData* LightmapSettings::AcquireSharedData() const
{
    m_SharedData->Retain();
    return m_SharedData;
}

// A block with no other holder is changed in place. Otherwise the clone also carries over the
// fields the caller does not rewrite, for example the real-time IDs during a baked refresh.
void LightmapSettings::UnshareSharedData()
{
    if (m_SharedData->IsSoleReference())
        return;
    // Cloned before the release: a job may drop its reference in between, and then this release
    // would free the source.
    SharedLightmapSettingsData* copy = m_SharedData->Clone();
    m_SharedData->Release();
    m_SharedData = copy;
}

void LightmapSettings::RefreshSharedData()
{
    UnshareSharedData();
    // Taken only after the unshare, which may have replaced m_SharedData.
    dynamic_array<LightmapTextureIDs>& baked = m_SharedData->m_Baked;
    baked.clear_dealloc();
    baked.reserve(m_Lightmaps.size());
    bool hasShadowMasks = false;
    for (const LightmapData& entry : m_Lightmaps)
    {
        Texture2D* shadowMask = ResolveTexture(entry.m_ShadowMask);
        // Tested on the texture rather than on its ID, since a missing mask is stored as the black
        // texture's ID and would look present.
        hasShadowMasks = hasShadowMasks || shadowMask != nullptr;
        // One element is pushed for each entry, even when its textures are missing, so a
        // renderer's index means the same in m_Lightmaps and in m_Baked.
        baked.push_back(LightmapTextureIDs{GetTextureIDOrBlack(ResolveTexture(entry.m_Lightmap)),
                                           GetTextureIDOrBlack(ResolveTexture(entry.m_DirLightmap)), GetTextureIDOrBlack(shadowMask)});
    }
    m_SharedData->m_HasShadowMasks = hasShadowMasks;
}

// The old IDs are dropped before the new ones are copied, so ids must not point into this object's
// own real-time array. With count 0 the list ends up empty and ids is not read.
void LightmapSettings::SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* ids, size_t count)
{
    UnshareSharedData();
    m_SharedData->m_Realtime.clear_dealloc();
    if (count > 0)
        m_SharedData->m_Realtime.assign(ids, ids + count);
}

bool LightmapSettings::CanAppendLightmaps(size_t count) const
{
    return m_Lightmaps.size() + count <= static_cast<size_t>(kMaxLightmapCount);
}

void LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    const size_t count = lightmaps.size();
    if (count < 1)
        return;
    if (!CanAppendLightmaps(count))
    {
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", static_cast<int>(count),
                           kMaxLightmapCount));
        return;
    }
    // New entries go to the end, so existing indices stay valid and the ranges stay ordered by
    // firstIndex. With 3 entries present, appending 2 records the range {sceneHandle, 3, 2}.
    const int32_t first = static_cast<int32_t>(m_Lightmaps.size());
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    m_LightmapSceneRanges.push_back(SceneRange{sceneHandle, first, static_cast<int32_t>(count)});
    RefreshSharedData();
}

// Take ranges A {0, 3}, B {3, 2} and C {5, 4}, written as first index and count. Removing B erases
// entries 3 and 4, moves C to first index 3 and returns threshold 5 with delta -2, so a renderer
// of C at index 6 goes to 4.
LightmapIndexShift LightmapSettings::RemoveLightmapsForScene(int32_t sceneHandle)
{
    size_t found = 0;
    while (found < m_LightmapSceneRanges.size() && m_LightmapSceneRanges[found].sceneHandle != sceneHandle)
        ++found;
    if (found == m_LightmapSceneRanges.size())
        return LightmapIndexShift::NoShift();
    // A copy, because the range itself is erased below while its numbers are still needed for the
    // shift.
    const SceneRange range = m_LightmapSceneRanges[found];
    // A range past the list (never made by AppendLightmaps) removes what is there.
    const size_t first = std::min(static_cast<size_t>(range.firstIndex), m_Lightmaps.size());
    const size_t last = std::min(first + static_cast<size_t>(range.count), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + last);
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + found, m_LightmapSceneRanges.begin() + found + 1);
    // Evaluated after the erase: found then equals the new size only if no range followed the
    // removed one.
    const bool wasLast = found == m_LightmapSceneRanges.size();
    for (size_t i = found; i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].firstIndex -= range.count;
    // Runs before the early return, since the snapshot has to shrink even when no index moves.
    RefreshSharedData();
    if (wasLast)
        return LightmapIndexShift::NoShift();
    // The threshold is in the old numbering, which the renderers still use when the shift is
    // applied to them.
    return LightmapIndexShift{static_cast<uint32_t>(range.firstIndex + range.count), -range.count};
}

// Lightmap ranges are not stored, so after a load this gives the entries their owner;
// RemoveLightmapsForScene finds nothing for a scene without a range.
void LightmapSettings::AssignToScene(int32_t sceneHandle)
{
    m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
    if (!m_Lightmaps.empty())
    {
        m_LightmapSceneRanges.clear();
        m_LightmapSceneRanges.push_back(SceneRange{sceneHandle, 0, static_cast<int32_t>(m_Lightmaps.size())});
    }
}

void LightmapSettings::CopyLightmapsFrom(const LightmapSettings& previous)
{
    m_LightProbes = previous.m_LightProbes;
    m_Lightmaps = previous.m_Lightmaps;
    m_LightmapSceneRanges = previous.m_LightmapSceneRanges;
    m_EnlightenSceneMapping = previous.m_EnlightenSceneMapping;
    // Rebuilds the baked IDs only. The real-time IDs live in the snapshot alone and have no stored
    // list to be rebuilt from, so they are copied separately below.
    RefreshSharedData();
    const dynamic_array<LightmapTextureIDs>& realtime = previous.m_SharedData->m_Realtime;
    SetRealtimeLightmapTextureIDs(realtime.data(), realtime.size());
}

// One set of decode values serves the whole list and is taken from entry 0. The stored colour
// space counts only in linear rendering; gamma rendering passes 0.
Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    const Texture2D* first = m_Lightmaps.empty() ? nullptr : ResolveTexture(m_Lightmaps[0].m_Lightmap);
    if (first == nullptr)
        return GetTextureDecodeValues(0, 0);
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? first->GetStoredColorSpace() : 0;
    return GetTextureDecodeValues(first->GetLightmapFormat(), colorSpace);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    // The GI runtime writes its lightmaps in RGB9e5 wherever the device can
    // sample it, read as they stand; else in the ranged encoding.
    const float range = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5] ? 1.0f : kRealtimeLightmapRange;
    // Gamma rendering without RGB9e5 gives (5, 0.4545, 0, 0), and linear rendering with it gives
    // (1, 1, 0, 0).
    const float power = GetActiveColorSpace() == kGammaColorSpace ? kInverseGamma : 1.0f;
    return Vector4f(range, power, 0.0f, 0.0f);
}

LightmapSettings* GetLightmapSettingsIfExists() { return static_cast<LightmapSettings*>(GetGameManagerIfExists(kManagerSlotLightmapSettings)); }
// Dereferences without a test, so callers must know that the slot is filled.
LightmapSettings& GetLightmapSettings() { return *GetLightmapSettingsIfExists(); }

const GISettings& GetGISettings()
{
    // Static, so that the returned reference outlives the call.
    static const GISettings s_Defaults;
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    return settings != nullptr ? settings->GetGISettings() : s_Defaults;
}

TextureID GetTextureIDOrBlack(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID(); }

// Any value other than the non-directional mode is reported as "Directional".
const char* GetLightmapsModeName(int32_t mode) { return mode == kLightmapsModeNonDirectional ? "Non-Directional" : "Directional"; }

KESTU_IMPLEMENT_TRANSFER(LightmapSettings)
KESTU_REGISTER_NATIVE_CLASS(LightmapSettings);
