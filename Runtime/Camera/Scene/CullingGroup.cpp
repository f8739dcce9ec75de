/*
 * Works out a state byte per bounding sphere for one camera's cull and tells scripts which spheres
 * changed. CullCullingGroups copies each group's settings into a GroupEntry, splits the spheres
 * into jobs and waits while CullPieces writes the states. Groups aimed at that camera then run
 * SendChangeEvents, which compares m_States with m_PreviousStates. The jobs write straight into
 * the groups' own state arrays, so spheres, states and thresholds must stay put until the fence is
 * synced.
 */
#include "Runtime/Camera/Scene/CullingGroup.h"

#include <new>

#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobRangeBlocks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
constinit CullingGroupList* s_CullingGroups = nullptr;

const RegisterRuntimeInitializeAndCleanup s_CullingGroupsLifetime(
    [](void*) {
        if (s_CullingGroups == nullptr)
            s_CullingGroups = KESTU_NEW(CullingGroupList, kMemCulling)(kMemCulling);
    },
    [](void*) {
        if (s_CullingGroups == nullptr)
            return;
        for (CullingGroup* group : *s_CullingGroups)
            group->SetListed(false);
        KESTU_DELETE(s_CullingGroups, kMemCulling);
        // With the pointer null, SetListed returns at once, so a group destroyed after clean-up
        // does not touch the freed list.
        s_CullingGroups = nullptr;
    });

// Work-type bits of one group in one cull.
constexpr int32_t kWorkVisibility = 1;
// The bits combine: 3 is visibility and bands, 2 bands alone, 1 visibility alone, and 0 only
// clears the visible bit.
constexpr int32_t kWorkDistanceBands = 2;

struct GroupEntry
{
    const float* spheres;
    int32_t workType;
    Vector3f referencePoint;
    const float* thresholds;
    uint64_t bandCount;
    uint8_t clearBeyondLastBand;
    uint8_t* states;
};

struct CullingGroupJobData
{
    const SceneCullingParameters* parameters;
    const void* occlusion;
    GroupEntry* entries;
    JobRangeBlockBuilder pieces;

    explicit CullingGroupJobData(uint32_t perJob) : pieces(perJob, kMemTempJobAlloc) {}
};

// Counts the thresholds exceeded by squared centre distance minus squared radius. Distance 10 and
// radius 6 give 100 - 36 = 64, so a threshold of 8, stored as 64, is not passed. Beyond every
// threshold the result equals bandCount, which SetBoundingDistances caps so that it fits below the
// visible bit.
uint8_t DistanceBand(const GroupEntry& entry, const float* sphere)
{
    const Vector3f center(sphere[0], sphere[1], sphere[2]);
    const float value = SqrMagnitude(center - entry.referencePoint) - sphere[3] * sphere[3];
    uint32_t band = 0;
    for (uint64_t t = 0; t < entry.bandCount; ++t)
    {
        // A sphere exactly at a threshold stays in the nearer band.
        if (value > entry.thresholds[t * 4])
            ++band;
    }
    return static_cast<uint8_t>(band);
}

// Worker thread: the pieces of one job, each a run of one group's spheres.
void CullPieces(void* userData, unsigned index)
{
    CullingGroupJobData& data = *static_cast<CullingGroupJobData*>(userData);
    const JobRange& block = data.pieces.GetBlocks()[index];
    for (uint64_t p = block.start; p < block.start + block.count; ++p)
    {
        const JobRangeBlockBuilder::SubRange& piece = data.pieces.GetSubRanges()[p];
        const GroupEntry& entry = data.entries[data.pieces.GetItemIndices()[p]];
        const int first = static_cast<int>(piece.offset);
        const int end = first + static_cast<int>(piece.count);
        if (entry.workType == 0)
        {
            for (int i = first; i < end; ++i)
                entry.states[i] &= static_cast<uint8_t>(~kCullingGroupVisibleBit);
            continue;
        }
        // Bands come before visibility because this assignment replaces the whole byte, visible
        // bit included. For a camera that is not the group's target nothing sets the bit again.
        if ((entry.workType & kWorkDistanceBands) != 0)
        {
            for (int i = first; i < end; ++i)
                entry.states[i] = DistanceBand(entry, entry.spheres + static_cast<size_t>(i) * 4);
        }
        if ((entry.workType & kWorkVisibility) != 0)
        {
            // No culling module is registered, so the occlusion query never runs.
            CullSpheresByPlanes(*data.parameters, entry.spheres, first, end, entry.states, kCullingGroupVisibleBit, true);
        }
        // With two thresholds the bands are 0, 1 and 2; a sphere in band 2 loses its visible bit
        // here but keeps its band. This must follow the plane test, which would set the bit again.
        if (entry.clearBeyondLastBand != 0)
        {
            for (int i = first; i < end; ++i)
            {
                if ((entry.states[i] & kCullingGroupBandMask) >= entry.bandCount)
                    entry.states[i] &= static_cast<uint8_t>(~kCullingGroupVisibleBit);
            }
        }
    }
}

// Runs as the scheduled job's clean-up. The entries go first because their pointer lives in the
// job data, whose destructor is called by hand since it was built with placement new.
void FreeJobData(void* userData)
{
    CullingGroupJobData* data = static_cast<CullingGroupJobData*>(userData);
    FreeWithLabel(data->entries, kMemTempJobAlloc);
    data->~CullingGroupJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}
}

CullingGroupList& GetCullingGroups()
{
    return *s_CullingGroups;
}

CullingGroup::CullingGroup() : m_States(kMemCulling), m_PreviousStates(kMemCulling) {}

CullingGroup::~CullingGroup()
{
    // The list holds raw pointers, so a group left in it would be read by the next cull after its
    // destruction.
    SetListed(false);
    m_ScriptObject.Release();
    m_SecondHandle.Release();
    if (m_Thresholds != nullptr)
        FreeWithLabel(m_Thresholds, kMemCulling);
}

void CullingGroup::SetListed(bool listed)
{
    if (s_CullingGroups == nullptr || listed == (m_ListIndex >= 0))
        return;
    CullingGroupList& list = *s_CullingGroups;
    if (listed)
    {
        m_ListIndex = static_cast<int32_t>(list.size());
        list.push_back(this);
        return;
    }
    // Swap removal: taking A out of [A, B, C] leaves [C, B], with C's index set to 0. If this
    // group is itself the last one, these steps write its own index back, so -1 must be stored at
    // the end.
    CullingGroup* last = list.back();
    list[m_ListIndex] = last;
    last->m_ListIndex = m_ListIndex;
    list.pop_back();
    m_ListIndex = -1;
}

void CullingGroup::SetBoundingSpheres(const float* spheres, int32_t sphereCount)
{
    if (spheres == nullptr || sphereCount < 0)
        sphereCount = 0;
    m_Spheres = sphereCount > 0 ? spheres : nullptr;
    m_SphereCount = sphereCount;
    // Both arrays grow with zeros, so a new sphere that is still hidden in band 0 after the next
    // cull raises no event.
    m_States.resize_initialized(static_cast<size_t>(sphereCount), 0);
    m_PreviousStates.resize_initialized(static_cast<size_t>(sphereCount), 0);
}

void CullingGroup::SetBoundingDistances(const float* distances, int32_t count)
{
    if (distances == nullptr || count < 0)
        count = 0;
    if (count > static_cast<int32_t>(kMaxCullingGroupBands))
    {
        ErrorString("CullingGroup: too many bounding distances; the last ones are ignored");
        count = static_cast<int32_t>(kMaxCullingGroupBands);
    }
    if (m_Thresholds != nullptr)
        FreeWithLabel(m_Thresholds, kMemCulling);
    m_Thresholds = nullptr;
    m_BandCount = static_cast<uint64_t>(count);
    if (count == 0)
        return;
    m_Thresholds = static_cast<float*>(AllocateWithLabel(static_cast<size_t>(count) * 4 * sizeof(float), 16, kMemCulling, kAllocateOptionNone, __FILE__, __LINE__));
    for (int32_t i = 0; i < count; ++i)
    {
        // Squared to match DistanceBand. An infinite distance stays infinite, which no finite
        // value exceeds, so that band has no outer limit.
        const float squared = distances[i] * distances[i];
        for (int lane = 0; lane < 4; ++lane)
            m_Thresholds[i * 4 + lane] = squared;
    }
}

Vector3f CullingGroup::ResolveReferencePoint() const
{
    if (m_ReferenceTransform != kInstanceIDNone)
    {
        // Looked up by ID on each call, so an ID that no longer resolves, or names another type of
        // object, falls back to the fixed point.
        Object* object = Object::IDToPointer(m_ReferenceTransform);
        if (object != nullptr && object->IsDerivedFrom(Transform::GetTypeRecordStatic()))
            return static_cast<Transform*>(object)->GetPosition();
    }
    return m_ReferencePoint;
}

void CullingGroup::SendChangeEvents()
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    // Spheres that became visible first, then every other change.
    for (int pass = 0; pass < 2; ++pass)
    {
        events.clear();
        for (int32_t i = 0; i < m_SphereCount; ++i)
        {
            const uint8_t current = m_States[i];
            const uint8_t previous = m_PreviousStates[i];
            // Pass 0 takes any changed sphere that is visible now, including one that was visible
            // already and moved from band 0 to 1 (0x80 to 0x81). Pass 1 then finds the changed
            // spheres that are hidden.
            if (current == previous || (pass == 0 && (current & kCullingGroupVisibleBit) == 0))
                continue;
            events.push_back(CullingGroupEvent{i, previous, current, {0, 0}});
            // Updated before the call, so a change is reported once even if the script side throws
            // or its object is gone.
            m_PreviousStates[i] = current;
        }
        SendEvents(events.data(), static_cast<int32_t>(events.size()));
    }
}

void CullingGroup::SendEvents(const CullingGroupEvent* events, int32_t count)
{
    ScriptingMethodPtr method = GetCoreModuleScriptingClasses().cullingGroup_SendEvents;
    ScriptingObjectPtr group = m_ScriptObject.Resolve();
    if (method == nullptr || group == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(group);
    // The script gets a raw pointer into the caller's temporary array, which is cleared and
    // refilled for the next pass.
    call.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    call.AddInt(count);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}

void CullCullingGroups(CullingGroupList& groups, const SceneCullingParameters& parameters, InstanceID camera, const void* occlusion,
                       const JobFence& dependsOn)
{
    if (groups.empty())
        return;
    GroupEntry* entries = static_cast<GroupEntry*>(
        AllocateWithLabel(sizeof(GroupEntry) * groups.size(), alignof(GroupEntry), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    int64_t total = 0;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        CullingGroup& group = *groups[g];
        GroupEntry& entry = entries[g];
        entry = GroupEntry{group.GetSpheres(), group.GetBandCount() > 0 ? 3 : 1, Vector3f(0.0f, 0.0f, 0.0f), nullptr, 0, 0, group.GetStates()};
        // Another camera's cull drops the visibility bit: 3 becomes 2 and 1 becomes 0.
        if (group.GetTargetCamera() != camera)
            entry.workType &= kWorkDistanceBands;
        if ((entry.workType & kWorkDistanceBands) != 0)
        {
            entry.referencePoint = group.ResolveReferencePoint();
            entry.thresholds = group.GetThresholds();
            entry.bandCount = group.GetBandCount();
            // Stays 0 for a group without bands: its bandCount is 0, so testing band >= bandCount
            // would hide every sphere.
            entry.clearBeyondLastBand = group.GetKeepBeyondLastBand() ? 0 : 1;
        }
        total += group.GetSphereCount();
    }
    if (total == 0)
    {
        FreeWithLabel(entries, kMemTempJobAlloc);
        return;
    }
    const int jobCount = CalculateJobCount(static_cast<int>(total), kMinimumSpheresPerCullingGroupJob);
    // Rounds up so the jobs have room for all spheres: 1000 over 3 jobs gives 334 each, and 3 x
    // 334 = 1002.
    const uint32_t perJob = static_cast<uint32_t>((total + jobCount - 1) / jobCount);
    void* memory = AllocateWithLabel(sizeof(CullingGroupJobData), alignof(CullingGroupJobData), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    CullingGroupJobData* data = new (memory) CullingGroupJobData(perJob);
    data->parameters = &parameters;
    data->occlusion = occlusion;
    data->entries = entries;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        uint32_t first = 0, count = 0;
        data->pieces.AddItem(static_cast<uint32_t>(g), static_cast<uint32_t>(groups[g]->GetSphereCount()), first, count);
    }
    JobFence fence;
    ScheduleSceneJobForEach(fence, &CullPieces, data, static_cast<int>(data->pieces.GetBlocks().size()), dependsOn, &FreeJobData);
    // The states must be final before events are built, and parameters is held by address, so the
    // jobs must end before this function returns. FreeJobData owns data and entries now, so the
    // loop below goes back to the groups.
    SyncFence(fence);
    for (size_t g = 0; g < groups.size(); ++g)
    {
        if (groups[g]->GetTargetCamera() == camera)
            groups[g]->SendChangeEvents();
    }
}
