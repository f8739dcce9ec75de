#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"

struct CullingParameters;

// Levels a level-of-detail group has at most.
constexpr int kMaximumLODLevels = 8;

// Fade modes of a group.
enum LODFadeMode : int32_t
{
    kLODFadeNone = 0,
    kLODFadeCrossFade = 1,
    kLODFadeSpeedTree = 2,  // interpolated inside the level, cross-fading only into the last
};

// Fade information of a record's level: 0 none, a positive width of a
// distance cross-fade band, or one of these bit patterns.
constexpr uint32_t kLODFadeInterpolated = 0x80000000u;        // -0.0: the fade runs inside the level
constexpr uint32_t kLODFadeAnimated = 0x80000001u;            // an animated cross-fade out to the next level
constexpr uint32_t kLODFadeAnimatedFromPrevious = 0x80000003u; // the same, also fading in from the previous level

// One level as a group describes it: the screen-relative height below which
// the level shows, the width of its cross-fade band (a share of the way to
// the previous level's height) and its renderers (instance IDs).
struct LODGroupLevel
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    const InstanceID* renderers = nullptr;
    int32_t rendererCount = 0;
};

// What the manager reads of a group. No group component exists here: the
// owner of a record keeps its description alive while the record lives.
struct LODGroupDescription
{
    InstanceID instanceID = kInstanceIDNone;  // named by the warnings
    InstanceID transform = kInstanceIDNone;   // none: the reference point is already in world space
    Vector3f localReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    float size = 1.0f;
    int32_t fadeMode = kLODFadeNone;
    bool animateCrossFading = false;
    int32_t levelCount = 0;
    LODGroupLevel levels[kMaximumLODLevels];
};

// One group record, as culling and node filling read it.
struct LODGroupData
{
    Vector3f worldReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    float worldSize = 0.0f;
    // Beyond it (relative size units) the group is culled.
    float maxDistance = 0.0f;
    int32_t levelCount = 0;
    float relativeSize[kMaximumLODLevels] = {};
    uint32_t fadeInfo[kMaximumLODLevels] = {};  // float bits or a marker
    const LODGroupDescription* group = nullptr;
    uint8_t forceMask = 0;
};

// One camera's visible levels and fades, one entry per record.
struct LODCameraResult
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    uint32_t count = 0;
};

// The records of every level-of-detail group (record 0 a zeroed dummy, so
// group index 0 means "no group"), and per camera which levels of each group
// it sees and how far their cross-fades have gone. A camera's data is
// recomputed at most every millisecond and dropped after half a second
// without use. Main thread.
class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // A record for the group, filled from its transform (followed from now
    // on) or its reference point as it stands. Answers the group index.
    uint32_t AddGroup(const LODGroupDescription& group);
    // The last record moves into the freed index; answers the group it
    // belongs to (its owner re-points its renderers), null when none moved.
    const LODGroupDescription* RemoveGroup(uint32_t groupIndex);
    void SetForcedLevelMask(uint32_t groupIndex, uint8_t mask);

    void UpdateGroup(uint32_t groupIndex, const LODGroupDescription& group, const Vector3f& worldReferencePoint, float worldSize);
    // Moved groups' reference points, then groups whose transform moved to
    // another parent or storage refilled. Before culling reads the records.
    void UpdateChangedGroups();

    LODCameraResult ComputeForCamera(const CullingParameters& parameters, InstanceID camera, float deltaTime);
    void RemoveCamera(InstanceID camera);
    void RemoveStaleCameras();

    uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_Groups.size()); }
    const LODGroupData& GetGroup(uint32_t groupIndex) const { return m_Groups[groupIndex]; }
    uint32_t GetManagerIndex() const { return m_ManagerIndex; }
    size_t GetCameraCount() const { return m_Cameras.size(); }
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int32_t level) { m_MaximumLOD = level; }

private:
    struct CameraFadeData;
    static void OnHierarchyChanged(const TransformAccess* pairs, uint32_t count);
    void FollowTransform(uint32_t groupIndex, bool follow);
    void RefillFromTransform(uint32_t groupIndex);

    uint32_t m_ManagerIndex;
    dynamic_array<LODGroupData> m_Groups;
    // Per record, the transform entry it follows (no hierarchy: none) and
    // whether that entry moved to another parent or storage.
    dynamic_array<TransformAccess> m_GroupTransforms;
    dynamic_array<uint8_t> m_HierarchyChanged;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLOD = 0;
    float m_FadeDuration = 0.5f;
    dynamic_array<CameraFadeData*> m_Cameras;
    int32_t m_PositionSystem;
    int32_t m_HierarchySystem;
};

// The levels of the group that list the renderer (bit i: level i); 0 when
// none does.
uint8_t GetLevelMaskForRenderer(const LODGroupDescription& group, InstanceID renderer);

// The camera's level-of-detail culling list: one slot per manager; slot 0
// is the group manager's. A GI culling interface would fill the others;
// none is registered, so skipProviders changes nothing here.
struct LODDataSet;
void FillLODCullingList(const CullingParameters& parameters, InstanceID camera, float deltaTime, dynamic_array<LODDataSet>& list, bool skipProviders);

// Created at runtime initialisation, destroyed at clean-up; null outside.
LODGroupManager* GetLODGroupManagerPtr();
