#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/PlayableHandles.h"

// The script bases the director calls back: PlayableAsset makes playables
// and tells its duration, PlayableBehaviour receives a playable's
// notifications; PlayableBinding describes one output of an asset.
namespace KestuEngine
{
struct PlayableBinding_t
{
    struct Statics
    {
        VurdelArray* None;       // PlayableBinding[0]
        double DefaultDuration;  // +infinity
    };
    vurdel::Ref<VurdelString> m_StreamName;
    int32_t m_StreamType;
    vurdel::Ref<VurdelReflectionType> m_SourceBindingType;  // the automatic property's field
    vurdel::Ref<Object_t> m_SourceObject;
};

struct PlayableAsset_t : ScriptableObject_t
{
};

struct PlayableBehaviour_t : VurdelObject
{
};

// What a script behaviour's callbacks receive about the frame.
struct FrameData_t
{
    uint64_t m_FrameID;
    double m_DeltaTime;
    float m_Weight;
    float m_EffectiveWeight;
    float m_EffectiveSpeed;
    int32_t m_Flags;
};

// The director's entry points, found by name. A null or destroyed asset
// writes Playable.Null; the result's 16 bytes go to `ptr`.
void PlayableAsset_Internal_CreatePlayable(PlayableAsset_t* asset, PlayableGraph_t graph, GameObject_t* go, void* ptr);
// A null asset raises System.NullReferenceException.
void PlayableAsset_Internal_GetPlayableAssetDuration(PlayableAsset_t* asset, void* ptrToDouble);
// The overridable members, through the asset's class.
Playable_t PlayableAsset_CreatePlayable(PlayableAsset_t* self, PlayableGraph_t graph, GameObject_t* owner);
double PlayableAsset_get_duration(PlayableAsset_t* self);

PlayableBehaviour_t* PlayableBehaviour_Clone(PlayableBehaviour_t* self);
}
