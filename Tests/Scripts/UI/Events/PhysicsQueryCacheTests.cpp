/*
 * Checks which physics methods the shared query cache has bound. BoundSignature writes out the
 * method behind a bound delegate as text, so a wrong overload shows up as a readable difference in
 * parameter types. The test reads the one shared cache and covers the 3D queries, which must be
 * bound, and the 2D ones, which must stay null.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Scripts/UI/Events/PhysicsQueryCache.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine::EventSystems;

namespace
{
class PhysicsQueryCache : public UIEventsTest
{
protected:
    // "Name(Type, Type&, ...)" of the method a bound query calls.
    static std::string BoundSignature(VurdelObject* query)
    {
        // The cast is unchecked, so the query must be a delegate and not null; the test asserts
        // the latter before it calls this.
        const VurdelMethod* method = static_cast<VurdelDelegate*>(query)->method;
        std::string text = std::string(method->klass->name) + "." + method->name + "(";
        for (uint32_t i = 0; i < method->parameterCount; ++i)
        {
            const VurdelType* type = method->parameters[i].type;
            text += (i > 0 ? ", " : "") + std::string(type->klass->name) + (type->byref ? "&" : "");
        }
        return text + ")";
    }
};

TEST_F(PhysicsQueryCache, TheThreeDimensionalQueriesBindToTheExactOverloadsAndTheAbsentOnesStayNone)
{
    PhysicsQueryCache_t* cache = PhysicsQueryCache_get_shared();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(PhysicsQueryCache_get_shared(), cache) << "bound once";
    ASSERT_NE(cache->raycastFirst3D, nullptr);
    ASSERT_NE(cache->raycastAll3D, nullptr);
    EXPECT_EQ(BoundSignature(cache->raycastFirst3D), "Physics.Raycast(Ray, RaycastHit&, Single, Int32)");
    EXPECT_EQ(BoundSignature(cache->raycastAll3D), "Physics.RaycastAll(Ray, Single, Int32)");
    // No target object is bound, so the query holds on to no instance.
    EXPECT_EQ(static_cast<VurdelDelegate*>(cache->raycastFirst3D)->target, nullptr);
    EXPECT_EQ(cache->raycastFirst2D, nullptr) << "the 2D physics class has no queries";
    EXPECT_EQ(cache->rayIntersectAll2D, nullptr);
}
}
