/*
 * Answers raycasts and overlaps by walking the scene's tree of shape bounds and writing the hits
 * into the caller's callback. Each query sets up a QueryRun, checks its input, and gives Walk two
 * lambdas: one prunes tree nodes by their bounds, the other handles a leaf's shape. For a leaf,
 * Admit filters first, the exact test follows, and Report files the hit as block or touch. Every
 * way out of a query goes through Finish, so the callback is finalized after an error too.
 */
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "PlatformLayer/PhysX/Bullet/BulletConversions.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/PxGeometryQuery.h"
#include "PlatformLayer/PhysX/PxScene.h"

// Scene queries: our own walk over the scene's tree of shape bounds, the
// filter protocol, the exact test of each candidate through PxGeometryQuery,
// and the block and touch bookkeeping.
namespace physx
{
namespace
{
// Words are compared position by position: query (6,0,0,0) matches shape (2,0,0,0) through bit 2,
// but not shape (0,6,0,0).
bool WordsShareABit(const PxFilterData& query, const PxFilterData& shape)
{
    return ((query.word0 & shape.word0) | (query.word1 & shape.word1) | (query.word2 & shape.word2) | (query.word3 & shape.word3)) != 0;
}

// One query's filtering and hit keeping.
template <class Hit>
class QueryRun
{
public:
    // The callback and filter data are held by reference, so both must outlive the run.
    QueryRun(PxHitCallback<Hit>& callback, const PxQueryFilterData& filterData, PxQueryFilterCallback* filter)
        : m_Callback(callback), m_FilterData(filterData), m_Filter(filter), m_Any((filterData.flags & PxQueryFlag::eANY_HIT) != 0)
    {
        // Clears what an earlier query left in a reused callback; a query refused for bad input
        // then ends with no block and no touches.
        m_Callback.hasBlock = false;
        m_Callback.nbTouches = 0;
    }

    bool Stopped() const { return m_Stopped; }
    bool HasBlock() const { return m_Callback.hasBlock; }

    // The hit type a shape whose bounds meet the query would give, before its exact test.
    PxQueryHitType::Enum Admit(PxShape& shape, PxHitFlags& hitFlags) const
    {
        if ((shape.getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0)
            return PxQueryHitType::eNONE;
        const PxRigidActor& actor = *shape.getActor();
        // Anything that is not a rigid static counts as dynamic, so a query with neither kind flag
        // admits no shape.
        const PxQueryFlags kind = actor.getType() == PxActorType::eRIGID_STATIC ? PxQueryFlag::eSTATIC : PxQueryFlag::eDYNAMIC;
        if ((m_FilterData.flags & kind) == 0)
            return PxQueryHitType::eNONE;
        PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
        // An active prefilter replaces the word test instead of adding to it. Without one, filter
        // data equal to the default skips the word test and the shape blocks.
        if ((m_FilterData.flags & PxQueryFlag::ePREFILTER) != 0 && m_Filter != nullptr)
            type = m_Filter->preFilter(m_FilterData.data, &shape, &actor, hitFlags);
        else if (m_FilterData.data != PxFilterData() && !WordsShareABit(m_FilterData.data, shape.getQueryFilterData()))
            return PxQueryHitType::eNONE;
        return Adjust(type);
    }

    // A hit of the exact test, of the type its shape was admitted with.
    void Report(const Hit& hit, PxQueryHitType::Enum type)
    {
        // The postfilter's answer replaces the admitted type, and eNONE drops the hit further
        // down.
        if ((m_FilterData.flags & PxQueryFlag::ePOSTFILTER) != 0 && m_Filter != nullptr)
            type = Adjust(m_Filter->postFilter(m_FilterData.data, hit));
        // In an any-hit query a touch is stored as the block too, so it is kept even when the
        // caller gave no touch buffer.
        if (type == PxQueryHitType::eBLOCK || (m_Any && type == PxQueryHitType::eTOUCH))
        {
            // The strict comparison keeps the first of two blocks at equal distance.
            if (!m_Callback.hasBlock || DistanceOf(hit) < DistanceOf(m_Callback.block))
            {
                m_Callback.block = hit;
                m_Callback.hasBlock = true;
            }
            m_Stopped = m_Stopped || m_Any;
            return;
        }
        if (type != PxQueryHitType::eTOUCH || m_Callback.maxNbTouches == 0)
            return;
        if (m_Callback.hasBlock && DistanceOf(hit) > DistanceOf(m_Callback.block))
            return;
        // There is room here: a buffer that fills up is either emptied below or ends the walk.
        m_Callback.touches[m_Callback.nbTouches++] = hit;
        if (m_Callback.nbTouches < m_Callback.maxNbTouches)
            return;
        // Pruning may free room and spare a handover: with four slots holding touches at 2, 5, 7
        // and 3 and a block at 4, only 2 and 3 stay.
        DropTouchesBeyondBlock();
        if (m_Callback.nbTouches < m_Callback.maxNbTouches)
            return;
        if (m_Callback.processTouches(m_Callback.touches, m_Callback.nbTouches))
            m_Callback.nbTouches = 0;
        else
            m_Stopped = m_Exhausted = true;
    }

    bool Finish()
    {
        // Touches stored before a nearer block turned up are still in the buffer, so they are
        // pruned once more before the last handover.
        DropTouchesBeyondBlock();
        if (!m_Exhausted && m_Callback.nbTouches > 0)
            m_Callback.processTouches(m_Callback.touches, m_Callback.nbTouches);
        m_Callback.finalizeQuery();
        return m_Callback.hasAnyHits();
    }

private:
    PxQueryHitType::Enum Adjust(PxQueryHitType::Enum type) const
    {
        if (type == PxQueryHitType::eBLOCK && (m_FilterData.flags & PxQueryFlag::eNO_BLOCK) != 0)
            return PxQueryHitType::eTOUCH;
        return type;
    }
    static PxReal DistanceOf(const Hit& hit)
    {
        // The branch must be resolved at compile time, as a hit type without a distance would not
        // compile here. Such hits all count as 0, so no touch lies beyond a block.
        if constexpr (std::is_base_of_v<PxLocationHit, Hit>)
            return hit.distance;
        else
            return 0.0f;
    }
    void DropTouchesBeyondBlock()
    {
        if (!m_Callback.hasBlock)
            return;
        const PxReal limit = DistanceOf(m_Callback.block);
        Hit* end = std::remove_if(m_Callback.touches, m_Callback.touches + m_Callback.nbTouches,
                                  [limit](const Hit& touch) { return DistanceOf(touch) > limit; });
        m_Callback.nbTouches = static_cast<PxU32>(end - m_Callback.touches);
    }

    PxHitCallback<Hit>& m_Callback;
    const PxQueryFilterData& m_FilterData;
    PxQueryFilterCallback* m_Filter;
    bool m_Any;
    // Once set it stays set: by the first hit of an any-hit query, or by a refused touch buffer.
    bool m_Stopped = false;
    // processTouches answered false: the touch buffer is handed over no more.
    bool m_Exhausted = false;
};

PxTransform ShapePose(const PxShape& shape) { return shape.getActor()->getGlobalPose() * shape.getLocalPose(); }

// The entry distance of the ray into a box, when it enters before limit.
bool RayMeetsBox(const btDbvtVolume& box, const PxVec3& origin, const PxVec3& inverse, PxReal limit)
{
    // Starting at 0 rejects boxes behind the origin; starting at limit rejects those entered too
    // late.
    PxReal low = 0.0f, high = limit;
    const btVector3& minimum = box.Mins();
    const btVector3& maximum = box.Maxs();
    for (int i = 0; i < 3; ++i)
    {
        PxReal t1 = (minimum[i] - origin[i]) * inverse[i];
        PxReal t2 = (maximum[i] - origin[i]) * inverse[i];
        // A zero direction component has an infinite inverse, and an origin exactly on a face then
        // gives 0 times infinity, which is NaN and useless in the comparisons below.
        if (std::isnan(t1) || std::isnan(t2))
        {
            // Parallel to the slab: inside it or not at all.
            if (origin[i] < minimum[i] || origin[i] > maximum[i])
                return false;
            continue;
        }
        if (t1 > t2)
            std::swap(t1, t2);
        // Intersects the intervals of the three axes: 2 to 4 on x, then 5 to 6 on y, leaves low 5
        // above high 4, a miss.
        low = std::max(low, t1);
        high = std::min(high, t2);
        if (low > high)
            return false;
    }
    return true;
}

// Room reserved up front, not a depth limit: the array grows when needed.
constexpr int kWalkStack = 128;

// Depth-first over the tree: descend while meets(volume), visit(leaf)
// until it answers false.
template <class Meets, class Visit>
void Walk(const btDbvtNode* root, Meets meets, Visit visit)
{
    if (root == nullptr)
        return;
    btAlignedObjectArray<const btDbvtNode*> stack;
    stack.reserve(kWalkStack);
    stack.push_back(root);
    while (stack.size() > 0)
    {
        const btDbvtNode* node = stack[stack.size() - 1];
        stack.pop_back();
        // Tested when popped, not when pushed, so a limit that shrank in between already prunes
        // this node.
        if (!meets(node->volume))
            continue;
        if (node->isleaf())
        {
            if (!visit(*static_cast<PxShape*>(node->data)))
                return;
            continue;
        }
        // Pushed first, so visited second. The order is fixed and does not follow distance.
        stack.push_back(node->childs[1]);
        stack.push_back(node->childs[0]);
    }
}
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall, PxHitFlags hitFlags,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    QueryRun<PxRaycastHit> run(hitCall, filterData, filterCall);
    if (m_Simulating)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::raycast: not allowed while the scene simulates");
        return run.Finish();
    }
    // Written as a negation so that a NaN distance is refused along with negative ones.
    if (!origin.isFinite() || !unitDir.isFinite() || !(distance >= 0.0f))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::raycast: invalid ray");
        return run.Finish();
    }
    const bool any = (filterData.flags & PxQueryFlag::eANY_HIT) != 0;
    // The box test's values are distances comparable with limit because unitDir has length one.
    const PxVec3 inverse(1.0f / unitDir.x, 1.0f / unitDir.y, 1.0f / unitDir.z);
    // Shared by both lambdas: with distance 100 and a block found at 12, boxes entered beyond 12
    // are skipped from then on.
    PxReal limit = distance;
    Walk(
        m_Core->QueryTree().m_root, [&](const btDbvtVolume& box) { return RayMeetsBox(box, origin, inverse, limit); },
        [&](PxShape& shape) {
            // A fresh copy for each shape, so a change made while admitting one does not carry
            // over to the next.
            PxHitFlags flags = hitFlags;
            const PxQueryHitType::Enum type = run.Admit(shape, flags);
            if (type == PxQueryHitType::eNONE)
                return true;
            PxRaycastHit hit;
            if (PxGeometryQuery::raycast(origin, unitDir, shape.getGeometry().any(), ShapePose(shape), limit, flags, 1, &hit, any) == 0)
                return true;
            // Filled in before Report, because the postfilter is handed this hit.
            hit.actor = shape.getActor();
            hit.shape = &shape;
            run.Report(hit, type);
            // Nothing beyond the blocking hit matters any more.
            if (run.HasBlock())
                limit = std::min(limit, hitCall.block.distance);
            return !run.Stopped();
        });
    return run.Finish();
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall, const PxQueryFilterData& filterData,
                      PxQueryFilterCallback* filterCall) const
{
    QueryRun<PxOverlapHit> run(hitCall, filterData, filterCall);
    if (m_Simulating)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::overlap: not allowed while the scene simulates");
        return run.Finish();
    }
    // Planes and triangle meshes are refused as the query's own geometry; this check does not
    // concern the scene's shapes.
    if (!pose.isValid() || !PxIsValidGeometry(geometry) || geometry.getType() == PxGeometryType::ePLANE ||
        geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::overlap: invalid geometry or pose");
        return run.Finish();
    }
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    const btDbvtVolume box = btDbvtVolume::FromMM(kit::ToBullet(bounds.minimum), kit::ToBullet(bounds.maximum));
    Walk(
        m_Core->QueryTree().m_root, [&](const btDbvtVolume& volume) { return Intersect(volume, box); },
        [&](PxShape& shape) {
            PxHitFlags flags = 0;
            const PxQueryHitType::Enum type = run.Admit(shape, flags);
            // Filtering comes first, so a rejected shape never costs an exact test.
            if (type == PxQueryHitType::eNONE || !PxGeometryQuery::overlap(geometry, pose, shape.getGeometry().any(), ShapePose(shape)))
                return true;
            PxOverlapHit hit;
            hit.actor = shape.getActor();
            hit.shape = &shape;
            run.Report(hit, type);
            // A block alone does not end the walk, so touches are still collected after it.
            return !run.Stopped();
        });
    return run.Finish();
}
}
