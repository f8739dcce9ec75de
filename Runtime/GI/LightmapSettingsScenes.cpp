// The scene events of the lightmap settings: additive loads merge into the
// active settings, unloads take a scene's lightmaps out again, and an
// active-scene change hands the lightmaps on to the new scene's settings.
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Core/Objects/IEnlighten.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoadModes.h"

namespace
{
constexpr int32_t kLoadSceneAdditiveWithoutLoadingScreen = 5;

BaseRenderer* AsRenderer(Object* object)
{
    return CheckedObjectCast<Renderer>(object);
}

// The loaded scene's renderers that still exist.
void CollectLoadedRenderers(const AwakeAfterLoadQueue& loaded, dynamic_array<BaseRenderer*>& renderers)
{
    // Walks every bucket, because renderers are picked by a cast and not by the bucket they were
    // queued in. Items whose object is gone or is no renderer are skipped.
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        for (const AwakeAfterLoadQueue::Item& item : loaded.GetBucket(bucket))
        {
            if (BaseRenderer* renderer = AsRenderer(Object::IDToPointer(item.instanceID)))
                renderers.push_back(renderer);
        }
    }
}

// Gives null for handle 0, for an unknown scene, without a scene manager and for an empty slot, so
// callers need only one test.
LightmapSettings* SettingsOfScene(int32_t handle)
{
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    RuntimeScene* scene = scenes != nullptr && handle != 0 ? scenes->GetSceneByHandle(handle) : nullptr;
    if (scene == nullptr)
        return nullptr;
    Object* manager = scenes->GetLevelManager(scene, kManagerSlotLightmapSettings);
    // The slot hands back a plain Object, so its type is checked before the static_cast.
    return manager != nullptr && manager->IsDerivedFrom(LightmapSettings::GetTypeRecordStatic()) ? static_cast<LightmapSettings*>(manager)
                                                                                                   : nullptr;
}

void RegisterSceneHandlers(void*)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneActivationLate.Register(&LightmapSettings::OnSceneLoaded);
    callbacks.runtimeSceneUnloaded.Register(&LightmapSettings::OnSceneUnloaded);
    callbacks.activeSceneChanged.Register(&LightmapSettings::OnActiveSceneChanged);
}

// Has to mirror RegisterSceneHandlers: a handler left registered would still be called after
// cleanup.
void UnregisterSceneHandlers(void*)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneActivationLate.Unregister(&LightmapSettings::OnSceneLoaded);
    callbacks.runtimeSceneUnloaded.Unregister(&LightmapSettings::OnSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&LightmapSettings::OnActiveSceneChanged);
}

// Constructing this static object hooks the two functions into start-up and cleanup; nothing else
// in the file calls them.
const RegisterRuntimeInitializeAndCleanup s_SceneHandlers(&RegisterSceneHandlers, &UnregisterSceneHandlers, 0);
}  // namespace

bool IsAdditiveSceneLoadMode(int32_t mode) { return mode == kLoadSceneAdditive || mode == kLoadSceneAdditiveWithoutLoadingScreen; }

// Appends to the array without clearing it, so a caller that shifts indices must pass an empty one
// or some renderers would be moved twice.
void CollectLiveRenderers(dynamic_array<BaseRenderer*>& renderers)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Renderer, found);
    for (Object* object : found)
    {
        if (!object->IsQueuedForDeletion())
            renderers.push_back(AsRenderer(object));
    }
}

// The two indices count in different lists, the baked lightmaps and the atlases of the GI systems,
// so each has its own shift. The shift is relative to the current value, so it must be applied
// exactly once for each change of the lists.
void ShiftRendererLightmapIndices(BaseRenderer& renderer, const LightmapIndexShift& bakedShift, const LightmapIndexShift& realtimeShift)
{
    renderer.m_LightmapIndex = bakedShift.Apply(renderer.m_LightmapIndex);
    renderer.m_LightmapIndexDynamic = realtimeShift.Apply(renderer.m_LightmapIndexDynamic);
}

LightmapSettings* FindLightmapSettingsInLoadedScene(const AwakeAfterLoadQueue& loaded)
{
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        for (const AwakeAfterLoadQueue::Item& item : loaded.GetBucket(bucket))
        {
            // Compares for the exact type, which is what makes the static_cast below valid. An
            // item whose object is gone does not end the search.
            if (item.type != LightmapSettings::GetTypeRecordStatic())
                continue;
            // Looked up again: an earlier awakening may have destroyed it.
            if (Object* object = Object::IDToPointer(item.instanceID))
                return static_cast<LightmapSettings*>(object);
        }
    }
    return nullptr;
}

// Works in a fixed order: the loaded renderers are shifted by the sizes the active lists have now,
// and only then are the loaded lists appended. Appending first would make the offsets too large by
// the loaded scene's own entries.
void MergeLoadedSceneLightmapSettings(LightmapSettings& active, int32_t sceneHandle, const AwakeAfterLoadQueue& loaded)
{
    LightmapSettings* settings = FindLightmapSettingsInLoadedScene(loaded);
    if (settings == nullptr || settings == &active)
        return;
    // The loaded scene's probe set, when it holds probes, replaces the
    // active one (independently of its lightmaps).
    if (settings->HasLightProbes())
        active.m_LightProbes = settings->m_LightProbes;
    EnlightenSceneMapping& loadedMapping = settings->m_EnlightenSceneMapping;
    const bool hasSystems = loadedMapping.GetSystemCount() > 0;
    // Comes after the probe handover, so a scene that brings only probes still passes them on.
    if (settings->m_Lightmaps.empty() && !hasSystems)
        return;
    // A differing mode does not stop the merge; the active mode is left as it is.
    if (settings->GetLightmapsMode() != active.GetLightmapsMode())
    {
        const char* current = GetLightmapsModeName(active.GetLightmapsMode());
        WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                             current, GetLightmapsModeName(settings->GetLightmapsMode()), current));
    }
    // The limit is tested before any index moves: a refused scene's
    // renderers would otherwise point past the list.
    const bool fits = settings->m_Lightmaps.empty() || active.CanAppendLightmaps(settings->m_Lightmaps.size());
    // With 4 active lightmaps, the loaded scene's index 1 becomes 5, the place its entry gets in
    // the append below.
    const uint32_t bakedOffset = static_cast<uint32_t>(active.m_Lightmaps.size());
    const uint32_t atlasOffset = static_cast<uint32_t>(active.m_EnlightenSceneMapping.GetSystemAtlasCount());
    // When both offsets are 0 and the lightmaps fit, the loaded indices are already right and the
    // walk over the renderers is saved.
    if (!fits || bakedOffset != 0 || atlasOffset != 0)
    {
        dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
        CollectLoadedRenderers(loaded, renderers);
        // Threshold 0 moves every real index, while the reserved values from
        // kLightmapIndexRealtimeOnly up stay as they are.
        const LightmapIndexShift bakedShift{0, static_cast<int32_t>(bakedOffset)};
        const LightmapIndexShift atlasShift{0, static_cast<int32_t>(atlasOffset)};
        for (BaseRenderer* renderer : renderers)
        {
            ShiftRendererLightmapIndices(*renderer, bakedShift, atlasShift);
            // Only the baked index is dropped. The real-time index keeps its shift, because the
            // scene's GI systems are appended below even when its lightmaps are refused.
            if (!fits && renderer->m_LightmapIndex < kLightmapIndexRealtimeOnly)
                renderer->m_LightmapIndex = kLightmapIndexNone;
        }
    }
    // Also reached by a refused scene: AppendLightmaps repeats the limit test, logs the error and
    // changes nothing. An empty list is ignored there too.
    active.AppendLightmaps(sceneHandle, settings->m_Lightmaps);
    if (hasSystems)
    {
        // A mapping that arrives without ranges is first put under this scene's handle, the one
        // OnSceneUnloaded later searches for.
        if (loadedMapping.GetSystemSceneRanges().empty())
            loadedMapping.ResetSceneRanges(sceneHandle);
        active.m_EnlightenSceneMapping.AppendScene(sceneHandle, loadedMapping);
    }
}

// An additive load joins the active settings; any other mode makes the active settings belong to
// the loaded scene.
void LightmapSettings::OnSceneLoaded(RuntimeScene* scene, AwakeAfterLoadQueue& loaded, int32_t mode)
{
    LightmapSettings* active = GetLightmapSettingsIfExists();
    if (active == nullptr || scene == nullptr)
        return;
    if (IsAdditiveSceneLoadMode(mode))
        MergeLoadedSceneLightmapSettings(*active, scene->GetHandle(), loaded);
    else
        active->AssignToScene(scene->GetHandle());
    // Done last, so that the active mapping already includes the scene's systems when the GI data
    // is loaded.
    if (IEnlighten* gi = GetIEnlighten())
        gi->LoadSceneGIData(scene);
}

// Takes the scene out of both lists first and collects a shift from each, so that one pass over
// the renderers corrects both indices.
void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    LightmapSettings* active = GetLightmapSettingsIfExists();
    if (active == nullptr)
        return;
    EnlightenSceneMapping& mapping = active->m_EnlightenSceneMapping;
    const int32_t range = mapping.FindSceneRange(sceneHandle);
    // A negative range means the scene has no systems in the mapping, which leaves the real-time
    // indices alone.
    const LightmapIndexShift atlasShift = range >= 0 ? mapping.RemoveSceneRange(range) : LightmapIndexShift::NoShift();
    // The kit drops the removed systems; nothing is read.
    if (range >= 0)
        if (IEnlighten* gi = GetIEnlighten())
            gi->LoadGIData(core::string());
    const LightmapIndexShift bakedShift = active->RemoveLightmapsForScene(sceneHandle);
    // If the scene's entries were last in both lists, or it had none, no remaining index changes
    // and the search for renderers is skipped.
    if (!bakedShift.IsShift() && !atlasShift.IsShift())
        return;
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    // All live renderers are visited, not those of one scene, since any scene appended after the
    // removed one has indices to correct.
    CollectLiveRenderers(renderers);
    for (BaseRenderer* renderer : renderers)
        ShiftRendererLightmapIndices(*renderer, bakedShift, atlasShift);
}

void LightmapSettings::OnActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    LightmapSettings* previous = SettingsOfScene(previousHandle);
    LightmapSettings* next = SettingsOfScene(newHandle);
    // The two must be different objects: CopyLightmapsFrom empties the target's real-time IDs
    // before it reads those of the source.
    if (previous == nullptr || next == nullptr || previous == next)
        return;
    next->CopyLightmapsFrom(*previous);
}
