/*
 * Keeps the linked lights in one list and pairs that list with a system in the transform-change
 * dispatch, so a frame recomputes the lights that moved and not the whole list. AddLight and
 * RemoveLight switch the dispatch's interest in a light's transform on and off;
 * UpdateChangedLights later drains the recorded changes and hands each one to its light. The free
 * functions share the single manager pointer and a copy of its system handle, so
 * CreateLightManager has to run before lights can be tracked.
 */
#include "Runtime/Camera/Lighting/LightManager.h"

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"

namespace
{
// Position, rotation and scale.
constexpr uint32_t kLightTransformInterest = 7;
// Hide flags of objects that are neither saved nor shown.
constexpr int kHideAndDontSave = 61;

LightManager* s_LightManager = nullptr;
// Copy of the manager's handle, valid from the end of CreateLightManager to the end of
// DestroyLightManager.
TransformChangeSystemHandle s_LightSystem = kNoTransformChangeSystem;

const RegisterRuntimeInitializeAndCleanup s_LightManagerLifetime([](void*) { CreateLightManager(); }, [](void*) { DestroyLightManager(); });

// Does nothing when the dispatch, the transform or the system is missing; the caller still links
// or unlinks the light.
void SetInterest(Light& light, bool interested)
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    GameObject* gameObject = light.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (dispatch == nullptr || transform == nullptr || s_LightSystem == kNoTransformChangeSystem)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, s_LightSystem, interested);
}
} // namespace

LightManager::LightManager() : m_FalloffReferences(kMemDefault)
{
    // Without a dispatch the handle keeps its "no system" value: lights can still join, but the
    // changed-light pass returns at once.
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        m_TransformSystem = dispatch->RegisterSystem(kLightTransformInterest);
}

LightManager::~LightManager()
{
    for (LightFalloffTable* table : m_FalloffReferences)
        table->Release();
    // The array holds plain pointers, so clearing it gives no reference back; the loop above has
    // to do that first.
    m_FalloffReferences.clear();
    // Lights still linked leave without touching the list again.
    while (!m_Lights.empty())
        m_Lights.front()->RemoveFromList();
    // Interest is not withdrawn light by light here, because the whole system goes.
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->UnregisterSystem(m_TransformSystem);
}

void LightManager::AddLight(Light& light)
{
    // A second add must not link the node twice or raise the count, which has to match the list.
    if (light.GetManagerNode().IsInList())
        return;
    m_Lights.push_back(light.GetManagerNode());
    ++m_LightCount;
    SetInterest(light, true);
}

void LightManager::RemoveLight(Light& light)
{
    if (!light.GetManagerNode().IsInList())
        return;
    // A light that leaves stops the interest: every transform the changed
    // pass receives must have a managed light.
    SetInterest(light, false);
    light.GetManagerNode().RemoveFromList();
    --m_LightCount;
}

LightManager* GetLightManagerPtr() { return s_LightManager; }

void CreateLightManager()
{
    if (s_LightManager != nullptr)
        return;
    s_LightManager = KESTU_NEW(LightManager, kMemRenderer)();
    s_LightSystem = s_LightManager->GetTransformSystem();
}

void DestroyLightManager()
{
    if (s_LightManager == nullptr)
        return;
    KESTU_DELETE(s_LightManager, kMemRenderer);
    s_LightManager = nullptr;
    s_LightSystem = kNoTransformChangeSystem;
}

TransformChangeSystemHandle GetLightTransformSystem() { return s_LightSystem; }

void UpdateChangedLights()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (s_LightManager == nullptr || dispatch == nullptr || s_LightSystem == kNoTransformChangeSystem)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // Fetching also clears, so a second call with no movement in between finds an empty list and
    // costs little.
    dispatch->GetAndClearChanged(s_LightSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->transforms[access.index];
        // A changed transform whose game object or light cannot be found is skipped.
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (Light* light = gameObject != nullptr ? gameObject->QueryComponent<Light>() : nullptr)
            light->TransformChanged();
    }
}

void RefreshAllLights()
{
    dynamic_array<Object*> lights(kMemTempAlloc);
    // Searches by type and not through the manager's list, so whether a light is linked plays no
    // part and no manager is needed.
    Object::FindObjectsOfType(Light::GetTypeRecordStatic(), lights);
    for (Object* light : lights)
        static_cast<Light*>(light)->Precalc();
}

void RefreshHalosAndFlares(int32_t kind)
{
    if (s_LightManager == nullptr)
        return;
    // The head node carries no light and ends the walk. The next node is read after the body, so
    // the body must not unlink the light.
    for (ListNode<Light>* node = s_LightManager->GetLights().front(); node != nullptr && node != s_LightManager->GetLights().head(); node = node->m_Next)
    {
        Light& light = *node->GetData();
        if (kind == 0 || kind == 1)
            light.UpdateHalo();
        if (kind == 0 || kind == 2)
            light.UpdateFlare();
    }
}

Light* FindBrightestDirectionalLight(bool requireActive)
{
    if (s_LightManager == nullptr)
        return nullptr;
    Light* brightest = nullptr;
    float best = 0.0f;
    for (ListNode<Light>* node = s_LightManager->GetLights().front(); node != nullptr && node != s_LightManager->GetLights().head(); node = node->m_Next)
    {
        Light& light = *node->GetData();
        // All bits of the mask must be set to skip a light: flags 52 give 52 & 61 = 52, so that
        // light stays a candidate.
        if ((light.GetHideFlags() & kHideAndDontSave) == kHideAndDontSave)
            continue;
        // Must come before the record is read: the pass can replace a shared record with a private
        // copy, and a reference taken earlier would still show the old values.
        if (requireActive)
            light.EnsureUpToDate();
        const SharedLightData& data = light.GetLightData();
        if (data.type != kLightDirectional || (requireActive && !IsLightActive(data, 0xFFFFFFFFu)))
            continue;
        if (data.renderMode == kLightRenderModeNotImportant)
            continue;
        // Shadows multiply the weight by 16, so a shadowed light of brightness 1 (16) beats an
        // unshadowed one of brightness 10.
        const float brightness = LightBrightness(data) * (data.CastsShadows() ? kShadowedLightBrightnessFactor : 1.0f);
        // The first candidate is taken even at brightness 0. On a tie the light that joined
        // earlier stays, because the comparison is strict.
        if (brightest == nullptr || brightness > best)
        {
            brightest = &light;
            best = brightness;
        }
    }
    return brightest;
}
