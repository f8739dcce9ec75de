/*
 * Covers what a single raycast result does by itself: resetting, telling whether it is usable,
 * printing, and refusing conversion to and from native form. The tests start from HitOn, which
 * returns a usable result, and then spoil or fill in the fields they are about. Destroyed objects
 * get their own test, because their pointers stay set and only a liveness check can tell.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/UI/Events/RaycastResult.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
class RaycastResults : public UIEventsTest
{
protected:
    // The hit object is the raycaster's own object, so one call supplies both references a usable
    // result needs. The priorities 7 and -3, the distance and the depth are distinct values that
    // the text test looks for.
    RaycastResult_t HitOn(const char* name)
    {
        RaycasterBase_t* raycaster = AddRaycaster(name, 7, -3);
        RaycastResult_t result{};
        result.m_GameObject = Component_get_gameObject(raycaster);
        result.sourceRaycaster = raycaster;
        result.hitDistance = 2.5f;
        result.graphicDepth = 4;
        return result;
    }
};

TEST_F(RaycastResults, ResetLeavesTheNormalUpAndEverythingElseZeroWhileAFreshValueIsAllZero)
{
    RaycastResult_t result = HitOn("hit");
    result.worldPosition = Vector3_t{1, 2, 3};
    result.screenPoint = Vector2_t{4, 5};
    RaycastResult_ResetResult(&result);
    RaycastResult_t expected{};
    expected.worldNormal = Vector3_t{0, 1, 0};
    // Comparing the raw bytes also catches a field that the reset misses and this test does not
    // name.
    EXPECT_EQ(std::memcmp(&result, &expected, sizeof(result)), 0);
    EXPECT_FALSE(RaycastResult_get_isUsable(&result));

    // A fresh value has the normal (0, 0, 0) and a reset one (0, 1, 0), so the two empty states
    // are not equal byte for byte.
    const RaycastResult_t fresh{};
    EXPECT_EQ(fresh.worldNormal.y, 0.0f);
}

TEST_F(RaycastResults, UsableNeedsALiveObjectAndARaycaster)
{
    RaycastResult_t hit = HitOn("hit");
    EXPECT_TRUE(RaycastResult_get_isUsable(&hit));

    RaycastResult_t noRaycaster = hit;
    noRaycaster.sourceRaycaster = nullptr;
    EXPECT_FALSE(RaycastResult_get_isUsable(&noRaycaster));

    RaycastResult_t noObject = hit;
    noObject.m_GameObject = nullptr;
    EXPECT_FALSE(RaycastResult_get_isUsable(&noObject));
}

TEST_F(RaycastResults, AResultOfADestroyedObjectIsNotUsableAndPrintsAsTheEmptyText)
{
    RaycastResult_t hit = HitOn("doomed");
    RaycastResult_t onOther = HitOn("kept");
    // The hit objects are crossed over, so destroying one object leaves one result with only its
    // raycaster gone and the other with only its hit object gone. Without the swap a single result
    // would lose both, and the two causes could not be told apart.
    hit.m_GameObject = Component_get_gameObject(onOther.sourceRaycaster);
    onOther.m_GameObject = Component_get_gameObject(hit.sourceRaycaster);
    Object_DestroyImmediate1(Component_get_gameObject(hit.sourceRaycaster));

    EXPECT_FALSE(RaycastResult_get_isUsable(&hit)) << "its raycaster is gone";
    EXPECT_FALSE(RaycastResult_get_isUsable(&onOther)) << "its hit object is gone";
    EXPECT_EQ(vurdel::ToUTF8(RaycastResult_ToString(&hit)), "");
    EXPECT_EQ(vurdel::ToUTF8(RaycastResult_ToString(&onOther)), "");
}

TEST_F(RaycastResults, TheTextOfAUsableResultListsItsFieldsAndTheRaycastersPriorities)
{
    RaycastResult_t hit = HitOn("target");
    hit.sortLayerId = 11;
    hit.sortOrder = 12;
    const std::string text = vurdel::ToUTF8(RaycastResult_ToString(&hit));
    for (const char* expected : {"Name: target", "hitDistance: 2.5", "graphicDepth: 4", "sortOrderPriority: 7", "renderOrderPriority: -3",
                                 "sortLayerId: 11", "sortOrder: 12"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // The colon matters: a search for the bare name would also match sortOrderPriority.
    EXPECT_LT(text.find("hitDistance"), text.find("sortOrder:")) << "the fields come in their order";
}

TEST_F(RaycastResults, EveryConversionToOrFromNativeFormFailsOnTheObjectField)
{
    RaycastResult_t hit = HitOn("hit");
    const char* message = "Cannot marshal field 'm_GameObject' of type 'RaycastResult': Reference type field marshaling is not supported.";
    char native[256] = {};
    const CaughtScriptingException to = CatchScriptingException([&] { InteropToNative(RaycastResultClass(), &hit, native); });
    EXPECT_EQ(to.className, "System.Runtime.InteropServices.MarshalDirectiveException");
    EXPECT_EQ(to.message, message);
    const CaughtScriptingException from = CatchScriptingException([&] { InteropFromNative(RaycastResultClass(), native, &hit); });
    EXPECT_EQ(from.message, message);
    // Cleanup runs outside the catcher, so it has to accept a buffer that no conversion completed,
    // without raising an exception of its own.
    InteropCleanup(RaycastResultClass(), native);
    // The second conversion had this value as its target. The check covers the two references,
    // which must both still be there and alive.
    EXPECT_TRUE(RaycastResult_get_isUsable(&hit)) << "the failed conversion left the value alone";
}
}
