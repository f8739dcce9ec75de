#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"

// One sphere's change as the script side receives it.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the script side reads 8-byte events");

// Distance bands a group may have: the state byte holds the band in 7 bits.
constexpr uint32_t kMaxCullingGroupBands = kCullingGroupBandMask;

// The native side of a script's culling group: its bounding spheres, one
// state byte per sphere (bit 7 visible, bits 0-6 distance band), and the
// target camera whose culls report visibility. Owned by the script object;
// changed on the main thread only and never while a cull's jobs run.
class CullingGroup
{
public:
    CullingGroup();
    ~CullingGroup();  // unlists, releases both script handles
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Adding appends to the global list; removing moves the last group into
    // the freed index. Nothing when already in that state.
    void SetListed(bool listed);
    int32_t GetListIndex() const { return m_ListIndex; }

    // The array and its count in one: the binding hands in the script's
    // array and that array's length, and the jobs read exactly that many
    // spheres of 4 floats (centre x, y, z, radius). The array is not copied
    // (scripts move their spheres in place); the managed group keeps it
    // alive. The state arrays follow the count (new spheres start at 0).
    void SetBoundingSpheres(const float* spheres, int32_t sphereCount);
    int32_t GetSphereCount() const { return m_SphereCount; }
    // Band thresholds as distances, ascending; at most kMaxCullingGroupBands.
    void SetBoundingDistances(const float* distances, int32_t count);
    uint64_t GetBandCount() const { return m_BandCount; }
    void SetTargetCamera(InstanceID camera) { m_TargetCamera = camera; }
    InstanceID GetTargetCamera() const { return m_TargetCamera; }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // A transform's instance ID; while it resolves its position is the point.
    void SetReferenceTransform(InstanceID transform) { m_ReferenceTransform = transform; }
    Vector3f ResolveReferencePoint() const;
    void SetKeepBeyondLastBand(bool keep) { m_KeepBeyondLastBand = keep ? 1 : 0; }
    bool GetKeepBeyondLastBand() const { return m_KeepBeyondLastBand != 0; }

    uint8_t GetState(int32_t sphere) const { return m_States[sphere]; }
    uint8_t* GetStates() { return m_States.data(); }
    const float* GetSpheres() const { return m_Spheres; }
    const float* GetThresholds() const { return m_Thresholds; }

    // The two passes of events after a cull for this group's camera.
    void SendChangeEvents();
    // Calls the script side's event method with the group, the events and the count.
    void SendEvents(const CullingGroupEvent* events, int32_t count);

    ScriptingObjectHandle m_ScriptObject;
    ScriptingObjectHandle m_SecondHandle;

private:
    int32_t m_ListIndex = -1;
    InstanceID m_TargetCamera = kInstanceIDNone;
    const float* m_Spheres = nullptr;  // the script's array, sphereCount x 4 floats
    int32_t m_SphereCount = 0;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PreviousStates;
    Vector3f m_ReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    InstanceID m_ReferenceTransform = kInstanceIDNone;
    float* m_Thresholds = nullptr;  // squared distances, four equal floats each
    uint64_t m_BandCount = 0;
    uint8_t m_KeepBeyondLastBand = 0;
};

using CullingGroupList = dynamic_array<CullingGroup*>;
// Created at runtime initialisation, destroyed at clean-up.
CullingGroupList& GetCullingGroups();

// One camera's cull of every listed group: jobs over all spheres (after
// dependsOn), waited for, then the events of the groups whose target is the
// camera. No groups or no spheres: no job. Main thread.
void CullCullingGroups(CullingGroupList& groups, const SceneCullingParameters& parameters, InstanceID camera, const void* occlusion,
                       const JobFence& dependsOn);
