/*
 * Pins the order that CompareRaycastResults gives two results, where a negative value puts the
 * first argument in front. The plain fixture walks through raycaster priorities, sorting order,
 * graphic depth, distance and append order. The camera fixture shows that camera depth outranks
 * distance, and the layer fixture that a sorting layer ranks by its place in the tag manager's
 * list and outranks the sorting order. Each pair is compared both ways round, because a sort needs
 * the two answers to agree.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Scripts/UI/Events/RaycastResultOrder.h"
#include "Tests/Runtime/Core/GameObjects/StoredTagData.h"
#include "Tests/Scripts/UI/Events/RaycastWorldTest.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
// NaN compares false with every number, so a bare less-than could not place such a distance. The
// table therefore fixes where it goes: in front of real distances, and level with another NaN.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Two results that differ in the named keys; `first` says which of the two
// must come first (0 for neither). Raycaster 0 has priorities (0, 0),
// raycaster 1 the case's, and the same raycaster stands for both unless
// otherwise asked.
struct OrderCase
{
    const char* name;
    bool twoRaycasters;
    int32_t sortPriority1, renderPriority1;
    int32_t sortOrder0, sortOrder1;
    int32_t depth0, depth1;
    float distance0, distance1;
    float hitOrder0, hitOrder1;
    int first;  // 0: the first result, 1: the second, -1: equal
};

// Rows that test precedence let a later key favour the other result. In the second row raycaster 1
// has priorities (-1, 5) against (0, 0): its render priority is higher, yet the first result wins
// on sort priority. Where the second result should win on an earlier key, its hit order is usually
// 1 against 0, so the append order cannot be what put it in front.
const OrderCase kCases[] = {
    {"higher sort priority first", true, 1, 0, 0, 0, 0, 0, 1, 9, 0, 1, 1},
    {"sort priority before render priority", true, -1, 5, 0, 0, 0, 0, 1, 1, 0, 1, 0},
    {"higher render priority first", true, 0, 2, 0, 0, 0, 0, 1, 1, 0, 1, 1},
    {"priorities before sorting order", true, 1, 0, 9, 0, 0, 0, 1, 1, 0, 1, 1},
    {"equal priorities fall to the sorting order", true, 0, 0, 3, 4, 0, 0, 1, 1, 0, 1, 1},
    {"one raycaster ignores priorities", false, 5, 5, 0, 0, 0, 0, 1, 1, 1, 0, 1},
    {"higher sorting order first", false, 0, 0, 2, 1, 0, 9, 9, 1, 0, 1, 0},
    {"sorting order before graphic depth", false, 0, 0, 1, 2, 9, 0, 1, 1, 0, 1, 1},
    {"higher graphic depth first", false, 0, 0, 0, 0, 3, 4, 1, 1, 0, 1, 1},
    {"graphic depth before distance", false, 0, 0, 0, 0, 4, 3, 9, 1, 0, 1, 0},
    {"nearer first", false, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1, 1},
    {"NaN counts nearer than any distance", false, 0, 0, 0, 0, 0, 0, 0, kNaN, 0, 1, 1},
    {"two NaNs fall to the append order", false, 0, 0, 0, 0, 0, 0, kNaN, kNaN, 1, 0, 1},
    {"equal keys: earlier append first", false, 0, 0, 0, 0, 0, 0, 1, 1, 3, 2, 1},
    {"all equal", false, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, -1},
};

class RaycastResultOrder : public UIEventsTest
{
protected:
    // Value initialization leaves the remaining fields equal in both results, the sorting layer
    // included, so only the keys passed in can decide.
    static RaycastResult_t Result(RaycasterBase_t* raycaster, int32_t sortOrder, int32_t depth, float distance, float hitOrder)
    {
        RaycastResult_t result{};
        result.sourceRaycaster = raycaster;
        result.sortOrder = sortOrder;
        result.graphicDepth = depth;
        result.hitDistance = distance;
        result.hitOrder = hitOrder;
        return result;
    }
};

TEST_F(RaycastResultOrder, EachKeyDecidesOnlyWhenTheEarlierKeysAreEqual)
{
    RaycasterBase_t* plain = AddRaycaster("plain");
    for (const OrderCase& c : kCases)
    {
        // Priorities are given when a raycaster is added, so each row that needs two raycasters
        // adds its own and leaves the shared one unchanged.
        RaycasterBase_t* other = c.twoRaycasters ? AddRaycaster(c.name, c.sortPriority1, c.renderPriority1) : plain;
        const RaycastResult_t a = Result(plain, c.sortOrder0, c.depth0, c.distance0, c.hitOrder0);
        const RaycastResult_t b = Result(other, c.sortOrder1, c.depth1, c.distance1, c.hitOrder1);
        const int32_t ab = CompareRaycastResults(a, b);
        const int32_t ba = CompareRaycastResults(b, a);
        if (c.first == -1)
        {
            EXPECT_EQ(ab, 0) << c.name;
            EXPECT_EQ(ba, 0) << c.name;
        }
        else
        {
            // When the second result should win, this check alone would also accept 0, so the next
            // one rules out a tie.
            EXPECT_EQ(ab < 0, c.first == 0) << c.name;
            EXPECT_NE(ab, 0) << c.name;
            // Negation is checked exactly, so the comparison must return the same magnitude both
            // ways and not merely opposite signs.
            EXPECT_EQ(ba, -ab) << c.name << ": the order is the same either way round";
        }
    }
}
}

namespace
{
// Built on the raycast world because the depth compared here belongs to a camera on the
// raycaster's own object, which the plain raycasters of the other fixtures are not given.
class RaycastResultCameraOrder : public RaycastWorldTest
{
};

TEST_F(RaycastResultCameraOrder, TheDeeperCameraComesFirstAtAnyDistanceAndEqualDepthsFallThrough)
{
    Camera& front = MakeCamera("depth 1", Vector3f(0, 0, 0));
    front.SetDepth(1.0f);
    // Its depth is left at the default, which has to lie below 1 for the rows with the shallow
    // raycaster to hold.
    Camera& back = MakeCamera("depth 0", Vector3f(0, 0, 0));
    Camera& level = MakeCamera("also depth 1", Vector3f(0, 0, 0));
    level.SetDepth(1.0f);
    auto* deep = AddScript<PhysicsRaycaster_t>(front.GetGameObject(), PhysicsRaycasterClass());
    auto* shallow = AddScript<PhysicsRaycaster_t>(back.GetGameObject(), PhysicsRaycasterClass());
    auto* alsoDeep = AddScript<PhysicsRaycaster_t>(level.GetGameObject(), PhysicsRaycasterClass());
    struct Case
    {
        PhysicsRaycaster_t* other;
        float deepDistance, otherDistance;
        bool deepFirst;
    };
    // The first two rows swap near and far without changing the winner. The NaN row is the
    // strongest form of this: NaN would win on distance, but the camera depth has already decided.
    const Case cases[] = {
        {shallow, 100.0f, 0.1f, true},
        {shallow, 0.1f, 100.0f, true},
        {shallow, 5.0f, kNaN, true},
        {alsoDeep, 2.0f, 1.0f, false},  // equal depths: the nearer
        {alsoDeep, 1.0f, 2.0f, true},
    };
    for (const Case& c : cases)
    {
        RaycastResult_t a{};
        a.sourceRaycaster = deep;
        a.hitDistance = c.deepDistance;
        RaycastResult_t b{};
        b.sourceRaycaster = c.other;
        b.hitDistance = c.otherDistance;
        // The append order favours the first result, so in the row with distances 2 and 1 the
        // second can win only by being nearer.
        b.hitOrder = 1.0f;
        EXPECT_EQ(CompareRaycastResults(a, b) < 0, c.deepFirst) << c.deepDistance << " against " << c.otherDistance;
        EXPECT_EQ(CompareRaycastResults(b, a) > 0, c.deepFirst);
    }
}
}

namespace
{
// Sorting layers Back (ID 3), Default (0) and Front (7), in that order.
class RaycastResultLayerOrder : public UIEventsTest
{
protected:
    // The tag manager is filled by writing stored data to bytes and reading it back through the
    // stream transfer. The order of the entries is the order of the layers, so Back, Default and
    // Front take places 0, 1 and 2 while their identifiers are 3, 0 and 7.
    RaycastResultLayerOrder()
    {
        StoredTagData stored;
        for (const auto& [name, id] : {std::pair<const char*, uint32_t>{"Back", 3}, {"Default", 0}, {"Front", 7}})
        {
            SortingLayerEntry entry;
            entry.name = name;
            entry.uniqueID = id;
            stored.sorting.push_back(entry);
        }
        const std::vector<uint8_t> bytes = ::Write(stored);
        ReadWith<StreamReadTransfer>(bytes, tags);
    }
};

TEST_F(RaycastResultLayerOrder, TheLaterSortingLayerInTheListComesFirstWhateverItsIdentifier)
{
    RaycasterBase_t* raycaster = AddRaycaster("plain");
    struct Case
    {
        int32_t layer0, layer1;
        int32_t sortOrder0, sortOrder1;
        int first;
    };
    // No row is a tie, so exactly one of the two comparisons below must be negative. In the third
    // row Front at place 2 beats Back at place 0, although Back has sorting order 9 against 0.
    const Case cases[] = {
        {7, 0, 0, 0, 0},
        {3, 0, 0, 0, 1},      // the higher identifier lies below Default
        {3, 7, 9, 0, 1},      // the layer before the sorting order
        {0, 12345, 1, 2, 1},  // an unknown layer counts as Default: the sorting order decides
    };
    for (const Case& c : cases)
    {
        RaycastResult_t a{};
        a.sourceRaycaster = raycaster;
        a.sortLayerId = c.layer0;
        a.sortOrder = c.sortOrder0;
        // Copying the first result keeps the raycaster and all other keys equal, so only the layer
        // and the sorting order can differ.
        RaycastResult_t b = a;
        b.sortLayerId = c.layer1;
        b.sortOrder = c.sortOrder1;
        EXPECT_EQ(CompareRaycastResults(a, b) < 0, c.first == 0) << c.layer0 << " against " << c.layer1;
        EXPECT_EQ(CompareRaycastResults(b, a) < 0, c.first == 1) << c.layer0 << " against " << c.layer1;
    }
}
}
