/*
 * Decides, per camera, which detail levels of each group show and how far two neighbouring levels
 * have blended. UpdateGroup turns a group's screen heights into distances, so that
 * ComputeForCamera can pick a level by comparing one number per group against them. Transform
 * dispatchers report moves and reparenting; UpdateChangedGroups applies both to the records and
 * has to run before the levels are computed. Animated fades keep their state in each camera's mask
 * and fade arrays, which are indexed like the group records, so adding or removing a record must
 * keep them all in step. FillLODCullingList ties this together for culling and hands out pointers
 * into those arrays.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
// A camera's data is not recomputed within this many seconds: a camera
// rendered twice in a frame (stacks, stereo) keeps one answer.
constexpr double kRecomputeInterval = 0.001;
// A world size at or below this has no fades.
constexpr float kMinimumFadeWorldSize = 1e-6f;
// A transition width at or below this has no band.
constexpr float kMinimumFadeTransitionWidth = 1e-5f;
// The level past which no level can cross-fade into "culled".
constexpr int kLastLODLevel = kMaximumLODLevels - 1;
// Bit 7, the top of the 8-bit level mask; no bit is left above it to stand for a following level
// or for "culled".
constexpr uint8_t kHighestLevelBit = 1u << kLastLODLevel;
// Interests of the manager's position system: a moved transform moves its
// reference point (descendants of a moved entry are marked moved too).
constexpr uint32_t kPositionInterest = kTransformInterestPosition;
constexpr uint32_t kHierarchyInterest = kHierarchyChangeStorage | kHierarchyChangeParent;

constinit LODGroupManager* s_Manager = nullptr;

// The managers' indices: made before the manager, gone after it.
struct LODManagerIndexPool : VersionedIndexPool
{
    LODManagerIndexPool() : VersionedIndexPool(kMemRenderer) {}
};
RuntimeStatic<LODManagerIndexPool> s_ManagerIndices("LODGroupManagerIndices", "LODGroupManager", kMemRenderer, true, -1, 16);

// The create callback keeps an existing manager, so running it twice makes no second one. The
// clean-up callback resets the pointer, which callers of GetLODGroupManagerPtr and the hierarchy
// callback test for null.
const RegisterRuntimeInitializeAndCleanup s_ManagerLifetime(
    [](void*) {
        if (s_Manager == nullptr)
            s_Manager = KESTU_NEW(LODGroupManager, kMemRenderer)();
    },
    [](void*) {
        KESTU_DELETE(s_Manager, kMemRenderer);
        s_Manager = nullptr;
    });

float AsFloat(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

uint32_t AsBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

bool IsAnimatedMarker(uint32_t info)
{
    return info == kLODFadeAnimated || info == kLODFadeAnimatedFromPrevious;
}

// No billboard renderer class exists here; the test finds none and answers false.
bool IsBillboardRenderer(InstanceID renderer)
{
    // The lookup runs once, at the first call, and its answer is kept even when it is null; a type
    // registered after that call would not be noticed.
    static const TypeRecord* const s_Billboard = FindTypeByName("BillboardRenderer");
    Object* object = s_Billboard != nullptr ? Object::IDToPointer(renderer) : nullptr;
    return object != nullptr && object->IsDerivedFrom(s_Billboard);
}

Transform* ResolveTransform(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? Object::IDToPointer(id) : nullptr;
    return CheckedObjectCast<Transform>(object);
}

// Takes the largest absolute axis scale, so mirrored transforms still give a positive factor: size
// 2 with scale (1, -3, 2) gives 6.
float WorldSizeOf(const Transform& transform, float size)
{
    const Vector3f scale = transform.GetWorldScaleLossy();
    return size * std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
}

// The animated cross-fade of one level: false when it does not apply (the
// level then shows alone without fade).
bool StepAnimatedFade(uint32_t marker, uint8_t bit, uint8_t& mask, float& fade, float step)
{
    // Without elapsed time a fade could not progress, so the caller shows the level alone.
    if (step <= 0.0f)
        return false;
    // Zero for level 0, which has no previous level; the test below then skips the fade from it.
    const uint8_t previous = static_cast<uint8_t>(bit >> 1);
    if (marker == kLODFadeAnimatedFromPrevious && previous != 0)
    {
        // The mask from the last computation is the state of the fade. In both directions the fade
        // value is the share of the lower bit, the more detailed level: moving to a coarser level
        // starts at 1 and falls to 0, moving back starts at 0 and rises to 1. A camera that turns
        // round halfway therefore continues from the current value instead of jumping.
        if (mask == previous)
        {
            mask = static_cast<uint8_t>(previous | bit);
            fade = 1.0f;
            return true;
        }
        if (mask == (previous | bit))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = bit;
                fade = 0.0f;
            }
            return true;
        }
    }
    if (bit == kHighestLevelBit)
        return false;
    const uint8_t next = static_cast<uint8_t>(bit << 1);
    if (mask == next)
    {
        mask = static_cast<uint8_t>(bit | next);
        fade = 0.0f;
        return true;
    }
    if (mask == (bit | next))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = bit;
            fade = 0.0f;
        }
        return true;
    }
    // The mask holds neither this level nor a neighbour's state, for example 0 for a new camera or
    // a jump over two levels; the caller then switches at once.
    return false;
}

// A culled group: nothing shows, except that an animated last level fades
// out into the bit above it.
void SelectCulled(const LODGroupData& record, uint8_t& mask, float& fade, float step)
{
    const int32_t count = record.levelCount;
    // With all eight levels in use the "culled" bit would be bit 8, which a uint8_t cannot hold,
    // so such a group vanishes without a fade.
    if (count < 1 || count > kLastLODLevel || !IsAnimatedMarker(record.fadeInfo[count - 1]))
    {
        mask = 0;
        fade = 0.0f;
        return;
    }
    // With three levels, last is 4 and culled is 8; the second bit names no real level.
    const uint8_t last = static_cast<uint8_t>(1u << (count - 1));
    const uint8_t culled = static_cast<uint8_t>(1u << count);
    if (step > 0.0f && mask == last)
    {
        mask = static_cast<uint8_t>(last | culled);
        fade = 1.0f;
        return;
    }
    if (mask == (last | culled))
    {
        fade -= step;
        if (fade > 0.0f)
            return;
    }
    // The culled bit stays set rather than 0. It records that the fade-out is over, and when the
    // group comes back into range StepAnimatedFade sees it as the next level and fades the last
    // level in.
    mask = culled;
    fade = 0.0f;
}

// Picks the first level, counted from firstLevel, whose relative size exceeds the metric. The mask
// and fade parameters are both input and output: they hold this camera's previous answer, which
// the animated fades continue from.
void SelectLevel(const LODGroupData& record, int32_t firstLevel, uint8_t firstBit, float metric, float step, uint8_t& mask, float& fade)
{
    // A forced mask wins over distance culling and the maximum level, and shows its levels without
    // a fade.
    if (record.forceMask != 0)
    {
        mask = record.forceMask;
        fade = 0.0f;
        return;
    }
    if (firstLevel >= record.levelCount || metric >= record.maxDistance)
    {
        SelectCulled(record, mask, fade, step);
        return;
    }
    uint8_t bit = firstBit;
    for (int32_t level = firstLevel; level < record.levelCount; ++level, bit = static_cast<uint8_t>(bit << 1))
    {
        const float relative = record.relativeSize[level];
        if (!(metric < relative))
            continue;
        const uint32_t info = record.fadeInfo[level];
        // One field carries either a width or a marker. Every marker has the sign bit set, so read
        // as a float it is never above zero and cannot pass the width test below; plain 0 fails it
        // too and shows the level alone.
        const float width = AsFloat(info);
        if (info == kLODFadeInterpolated)
        {
            // The fade runs from the level's near end to its far end. Level 0 starts where the
            // group fills the screen height: with world size 2 and height 0.5 it spans 2 to 4, and
            // a metric of 3 gives 0.5.
            const float previous = level == 0 ? record.worldSize : record.relativeSize[level - 1];
            mask = bit;
            fade = (metric - previous) / (relative - previous);
        }
        else if (IsAnimatedMarker(info))
        {
            if (!StepAnimatedFade(info, bit, mask, fade, step))
            {
                mask = bit;
                fade = 0.0f;
            }
        }
        else if (width > 0.0f && width > relative - metric)
        {
            // The band is the last stretch before the level's far end, and the fade falls from 1
            // to 0 across it. UpdateGroup stores no width for level 7, so the shifted bit fits; on
            // a group's last level it names no level and the group fades out to nothing.
            mask = static_cast<uint8_t>(bit | (bit << 1));
            fade = (relative - metric) / width;
        }
        else
        {
            mask = bit;
            fade = 0.0f;
        }
        return;
    }
    SelectCulled(record, mask, fade, step);
}
} // namespace

struct LODGroupManager::CameraFadeData
{
    InstanceID camera;
    double lastComputation;
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;

    // Minus infinity makes the first computation pass the interval test whatever the clock says.
    explicit CameraFadeData(InstanceID id)
        : camera(id), lastComputation(-std::numeric_limits<double>::infinity()), masks(kMemRenderer), fades(kMemRenderer)
    {
    }
};

// The pool's indices count from 1 while culling slots count from 0, hence the subtraction here and
// the addition in the destructor. If a dispatcher is absent, its system keeps the "none" value.
LODGroupManager::LODGroupManager()
    : m_ManagerIndex(s_ManagerIndices.Get() != nullptr ? s_ManagerIndices->AllocateIndex() - 1 : 0), m_Groups(kMemRenderer), m_GroupTransforms(kMemRenderer), m_HierarchyChanged(kMemRenderer),
      m_Cameras(kMemRenderer), m_PositionSystem(kNoTransformChangeSystem), m_HierarchySystem(kNoTransformHierarchyChangeSystem)
{
    // The three arrays are parallel and each gets its dummy entry 0, so loops over groups start at
    // 1.
    m_Groups.push_back(LODGroupData());
    m_GroupTransforms.push_back(TransformAccess());
    m_HierarchyChanged.push_back(0);
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        m_PositionSystem = dispatch->RegisterSystem(kPositionInterest);
    if (TransformHierarchyChangeDispatch* hierarchies = TransformHierarchyChangeDispatch::Get())
        m_HierarchySystem = hierarchies->RegisterSystem(kHierarchyInterest, &LODGroupManager::OnHierarchyChanged);
}

LODGroupManager::~LODGroupManager()
{
    // Interest is withdrawn while both systems are still registered, since the calls need their
    // system ids.
    for (uint32_t group = 1; group < GetGroupCount(); ++group)
        FollowTransform(group, false);
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->UnregisterSystem(m_PositionSystem);
    if (TransformHierarchyChangeDispatch* hierarchies = TransformHierarchyChangeDispatch::Get())
        hierarchies->UnregisterSystem(m_HierarchySystem);
    for (CameraFadeData* data : m_Cameras)
        KESTU_DELETE(data, kMemRenderer);
    if (s_ManagerIndices.Get() != nullptr)
        s_ManagerIndices->ReleaseIndex(m_ManagerIndex + 1);
}

// Switches both dispatchers' interest in the stored transform entry on or off. Turning it off also
// clears the entry, so a second call does nothing; a group without a transform has no entry and
// returns early.
void LODGroupManager::FollowTransform(uint32_t groupIndex, bool follow)
{
    TransformAccess& access = m_GroupTransforms[groupIndex];
    if (access.hierarchy == nullptr)
        return;
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->SetSystemInterested(*access.hierarchy, access.index, m_PositionSystem, follow);
    if (TransformHierarchyChangeDispatch* hierarchies = TransformHierarchyChangeDispatch::Get())
        hierarchies->SetSystemInterested(*access.hierarchy, access.index, m_HierarchySystem, follow);
    if (!follow)
        access = TransformAccess();
}

void LODGroupManager::RefillFromTransform(uint32_t groupIndex)
{
    const LODGroupDescription& group = *m_Groups[groupIndex].group;
    // Has to come before the entry is replaced, because the old entry is what tells the
    // dispatchers which interest to withdraw.
    FollowTransform(groupIndex, false);
    const Transform* transform = ResolveTransform(group.transform);
    if (transform == nullptr)
    {
        // Without a transform, the local reference point and size are used as world values.
        UpdateGroup(groupIndex, group, group.localReferencePoint, group.size);
        return;
    }
    m_GroupTransforms[groupIndex] = transform->GetTransformAccess();
    FollowTransform(groupIndex, true);
    UpdateGroup(groupIndex, group, transform->TransformPoint(group.localReferencePoint), WorldSizeOf(*transform, group.size));
}

uint32_t LODGroupManager::AddGroup(const LODGroupDescription& group)
{
    const uint32_t index = GetGroupCount();
    m_Groups.push_back(LODGroupData());
    // The record keeps the address of the description, not a copy, and RefillFromTransform reads
    // it from there, so it is set first.
    m_Groups.back().group = &group;
    m_GroupTransforms.push_back(TransformAccess());
    m_HierarchyChanged.push_back(0);
    RefillFromTransform(index);
    return index;
}

// Fills the gap with the last record, so one other group may change its index and the rest keep
// theirs. Index 0 and indices out of range are ignored with null.
const LODGroupDescription* LODGroupManager::RemoveGroup(uint32_t groupIndex)
{
    if (groupIndex == 0 || groupIndex >= GetGroupCount())
        return nullptr;
    // Done before the copy below overwrites the entry. The moved group needs no new registration,
    // as interest belongs to its transform entry and not to its group index.
    FollowTransform(groupIndex, false);
    const uint32_t last = GetGroupCount() - 1;
    const LODGroupDescription* moved = nullptr;
    if (groupIndex != last)
    {
        m_Groups[groupIndex] = m_Groups[last];
        m_GroupTransforms[groupIndex] = m_GroupTransforms[last];
        m_HierarchyChanged[groupIndex] = m_HierarchyChanged[last];
        moved = m_Groups[groupIndex].group;
        for (CameraFadeData* data : m_Cameras)
        {
            // A camera that has not computed since the last group was added has shorter arrays and
            // no state to move.
            if (last < data->masks.size())
            {
                data->masks[groupIndex] = data->masks[last];
                data->fades[groupIndex] = data->fades[last];
            }
        }
    }
    m_Groups.pop_back();
    m_GroupTransforms.pop_back();
    m_HierarchyChanged.pop_back();
    for (CameraFadeData* data : m_Cameras)
    {
        if (data->masks.size() > last)
        {
            // Trimming matters when a group is removed and another added before the next
            // computation: the count would match again, and the new group would inherit the old
            // mask and fade instead of starting hidden.
            data->masks.resize_uninitialized(last);
            data->fades.resize_uninitialized(last);
        }
    }
    return moved;
}

// A mask of 0 returns the group to normal selection. Cameras pick the change up at their next
// actual recomputation.
void LODGroupManager::SetForcedLevelMask(uint32_t groupIndex, uint8_t mask)
{
    if (groupIndex != 0 && groupIndex < GetGroupCount())
        m_Groups[groupIndex].forceMask = mask;
}

// Converts each level's screen height into the limit its metric is compared with. The forced mask
// is left alone, so it survives a refill.
void LODGroupManager::UpdateGroup(uint32_t groupIndex, const LODGroupDescription& group, const Vector3f& worldReferencePoint, float worldSize)
{
    if (groupIndex == 0 || groupIndex >= GetGroupCount())
        return;
    LODGroupData& record = m_Groups[groupIndex];
    const int32_t count = std::clamp(group.levelCount, 0, kMaximumLODLevels);
    record.worldReferencePoint = worldReferencePoint;
    record.worldSize = worldSize;
    record.group = &group;
    record.levelCount = count;
    record.maxDistance = 0.0f;

    const bool billboardLast = count > 0 && group.levels[count - 1].rendererCount == 1 && group.levels[count - 1].renderers != nullptr &&
                               IsBillboardRenderer(group.levels[count - 1].renderers[0]);
    const int32_t mode = group.fadeMode;
    int32_t firstFading = 0;
    // The first level that cross-fades; those before it interpolate. With four levels this is 2
    // when the last is a single billboard, otherwise 3.
    if (mode == kLODFadeSpeedTree)
        firstFading = billboardLast ? std::max(count, 2) - 2 : count - 1;

    float largest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const LODGroupLevel& level = group.levels[i];
        // A smaller height gives a larger limit: world size 2 with heights 0.5 and 0.25 gives 4
        // and 8.
        const float relative = worldSize / level.screenRelativeHeight;
        record.relativeSize[i] = relative;
        largest = std::max(largest, relative);
        record.fadeInfo[i] = 0;
        // Levels of a group with almost no size keep fade 0, set just above.
        if (!(std::abs(worldSize) > kMinimumFadeWorldSize))
            continue;
        if (i >= firstFading && mode != kLODFadeNone)
        {
            if (group.animateCrossFading)
                record.fadeInfo[i] = i == firstFading ? kLODFadeAnimated : kLODFadeAnimatedFromPrevious;
            else if (i < kLastLODLevel && level.fadeTransitionWidth > kMinimumFadeTransitionWidth)
            {
                // The width is a share of the way to the previous height, with 1 standing in
                // before level 0. For world size 2, heights 0.5 and 0.25 and width 0.5, the band
                // of level 1 starts at 2 / 0.375 = 5.33 and ends at 8, so 2.67 is stored.
                const float previous = i == 0 ? 1.0f : group.levels[i - 1].screenRelativeHeight;
                const float band = relative - worldSize / (level.screenRelativeHeight + level.fadeTransitionWidth * (previous - level.screenRelativeHeight));
                record.fadeInfo[i] = AsBits(std::max(band, 0.0f));
            }
            if (i == kLastLODLevel && level.rendererCount > 0)
                WarningStringObject(Format("Cross-fading from LOD%d to Culled is disabled.", kLastLODLevel), group.instanceID);
        }
        else if (i < firstFading && mode == kLODFadeSpeedTree)
            record.fadeInfo[i] = kLODFadeInterpolated;
    }
    // Clears what a longer level list may have left from an earlier update.
    for (int32_t i = count; i < kMaximumLODLevels; ++i)
    {
        record.relativeSize[i] = 0.0f;
        record.fadeInfo[i] = 0;
    }
    record.maxDistance = largest;
}

// Only marks the groups; the refill waits for UpdateChangedGroups. Being static, it reaches the
// records through the global pointer. Several groups may follow the same entry, so the search does
// not stop at the first match.
void LODGroupManager::OnHierarchyChanged(const TransformAccess* pairs, uint32_t count)
{
    LODGroupManager* manager = s_Manager;
    if (manager == nullptr)
        return;
    for (uint32_t p = 0; p < count; ++p)
    {
        for (uint32_t group = 1; group < manager->GetGroupCount(); ++group)
        {
            const TransformAccess& access = manager->m_GroupTransforms[group];
            if (access.hierarchy == pairs[p].hierarchy && access.index == pairs[p].index)
                manager->m_HierarchyChanged[group] = 1;
        }
    }
}

void LODGroupManager::UpdateChangedGroups()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (dispatch != nullptr && m_PositionSystem != kNoTransformChangeSystem && GetGroupCount() > 1)
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        dispatch->GetAndClearChanged(m_PositionSystem, changed);
        for (const TransformAccess& pair : changed)
        {
            for (uint32_t group = 1; group < GetGroupCount(); ++group)
            {
                const TransformAccess& access = m_GroupTransforms[group];
                // Groups marked for a refill are skipped: the second loop fetches their transform
                // entry afresh and recomputes everything anyway.
                if (access.hierarchy != pair.hierarchy || access.index != pair.index || m_HierarchyChanged[group] != 0)
                    continue;
                // Only the point changes here; the world size and level limits stay as the last
                // UpdateGroup set them.
                m_Groups[group].worldReferencePoint = TransformPointInHierarchy(*access.hierarchy, access.index, m_Groups[group].group->localReferencePoint);
            }
        }
    }
    for (uint32_t group = 1; group < GetGroupCount(); ++group)
    {
        if (m_HierarchyChanged[group] == 0)
            continue;
        m_HierarchyChanged[group] = 0;
        RefillFromTransform(group);
    }
}

// The answer points into the camera's own arrays. It is valid until that camera's data is dropped
// or the arrays change size, so it should be used before groups are added or removed.
LODCameraResult LODGroupManager::ComputeForCamera(const CullingParameters& parameters, InstanceID camera, float deltaTime)
{
    CameraFadeData* data = nullptr;
    for (CameraFadeData* entry : m_Cameras)
    {
        if (entry->camera == camera)
            data = entry;
    }
    if (data == nullptr)
    {
        data = KESTU_NEW(CameraFadeData, kMemRenderer)(camera);
        m_Cameras.push_back(data);
    }
    const uint32_t count = GetGroupCount();
    if (data->masks.size() != count)
    {
        // Records added since the camera's last computation start hidden.
        data->masks.resize_initialized(count, 0);
        data->fades.resize_initialized(count, 0.0f);
    }

    const double now = GetTimeSinceStartup();
    // A second call within the interval returns the stored answer and ignores its deltaTime, so
    // animated fades do not advance twice.
    if (now - data->lastComputation > kRecomputeInterval)
    {
        data->lastComputation = now;
        const float bias = m_LODBias;
        // The metric is the view's height at the group's distance, divided by the bias; a larger
        // bias keeps detailed levels longer. With a 60 degree field of view and bias 1 the scale
        // is about 1.155, so distance 10 gives 11.55. An orthographic view has the same height at
        // any distance, so one metric serves all groups.
        const float scale = parameters.orthographic ? 2.0f * parameters.orthographicSize / bias
                                                    : 2.0f * std::tan(parameters.lodFieldOfView * kPI / 360.0f) / bias;
        // The maximum level can be set to any integer; here and below it is limited to 0 to 7 so
        // that the shift stays within the mask.
        const int32_t firstLevel = std::min(m_MaximumLOD, kLastLODLevel);
        const uint8_t firstBit = static_cast<uint8_t>(1u << std::max(firstLevel, 0));
        // The share of a whole fade covered by this frame: 0.02 seconds of a 0.5 second fade is
        // 0.04, about 25 computations.
        const float step = deltaTime / m_FadeDuration;
        data->masks[0] = 0;
        data->fades[0] = 0.0f;
        for (uint32_t group = 1; group < count; ++group)
        {
            const LODGroupData& record = m_Groups[group];
            const float metric = parameters.orthographic ? scale : scale * Magnitude(parameters.lodPosition - record.worldReferencePoint);
            SelectLevel(record, std::max(firstLevel, 0), firstBit, metric, step, data->masks[group], data->fades[group]);
        }
    }
    return LODCameraResult{data->masks.data(), data->fades.data(), count};
}

void LODGroupManager::RemoveCamera(InstanceID camera)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
    {
        if (m_Cameras[i]->camera != camera)
            continue;
        KESTU_DELETE(m_Cameras[i], kMemRenderer);
        // The last camera fills the gap; the order of cameras carries no meaning because they are
        // looked up by id.
        m_Cameras[i] = m_Cameras.back();
        m_Cameras.pop_back();
        return;
    }
}

void LODGroupManager::RemoveStaleCameras()
{
    const double now = GetTimeSinceStartup();
    for (size_t i = 0; i < m_Cameras.size();)
    {
        // After a whole fade duration without a computation, any running fade would have had time
        // to finish. A camera that returns starts with empty masks and shows its levels without
        // fading in.
        if (now - m_Cameras[i]->lastComputation > m_FadeDuration)
        {
            KESTU_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras[i] = m_Cameras.back();
            // The index stays put so that the entry just moved here is tested as well.
            m_Cameras.pop_back();
        }
        else
            ++i;
    }
}

// A renderer listed in several levels gets a bit for each: levels 0 and 2 give 5.
uint8_t GetLevelMaskForRenderer(const LODGroupDescription& group, InstanceID renderer)
{
    uint8_t mask = 0;
    const int32_t count = std::clamp(group.levelCount, 0, kMaximumLODLevels);
    for (int32_t level = 0; level < count; ++level)
    {
        const LODGroupLevel& entry = group.levels[level];
        for (int32_t r = 0; r < entry.rendererCount && entry.renderers != nullptr; ++r)
        {
            if (entry.renderers[r] == renderer)
                mask = static_cast<uint8_t>(mask | (1u << level));
        }
    }
    return mask;
}

void FillLODCullingList(const CullingParameters& parameters, InstanceID camera, float deltaTime, dynamic_array<LODDataSet>& list, bool)
{
    const size_t entries = s_ManagerIndices.Get() != nullptr ? s_ManagerIndices->GetEntryCount() : 0;
    // The pool's entry count includes its unused entry 0, which gets no slot in the list.
    const size_t managers = entries > 0 ? entries - 1 : 0;
    list.resize_initialized(managers, LODDataSet());
    LODGroupManager* manager = s_Manager;
    if (manager == nullptr || manager->GetManagerIndex() >= list.size())
        return;
    // Runs before the computation, so it cannot free the arrays whose pointers go into the list
    // below. It can drop another idle camera's data, which ends the validity of lists filled
    // earlier for that camera.
    manager->RemoveStaleCameras();
    const LODCameraResult result = manager->ComputeForCamera(parameters, camera, deltaTime);
    list[manager->GetManagerIndex()] = LODDataSet{result.masks, result.count, result.fades};
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_Manager;
}
