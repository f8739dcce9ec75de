/*
 * Checks helpers that assign through a pointer and return whether the assignment counted as a
 * change. What counts depends on the kind: exact components for colours, engine equality for
 * references, and the type's own equality for plain values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
using PropertySetTools = UICoreTest;

TEST_F(PropertySetTools, AColourChangesOnAnyExactDifference)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Color_t stored;
        Color_t assigned;
        bool changes;
    };
    // NaN is unequal even to itself, so storing NaN over NaN reports a change each time. An alpha
    // going from 1 to 0.99 shows that no tolerance is applied.
    const Case cases[] = {
        {"the same colour", {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, false},
        {"alpha alone differs", {1, 0.5f, 0, 1}, {1, 0.5f, 0, 0.99f}, true},
        {"NaN over NaN", {nan, 0, 0, 1}, {nan, 0, 0, 1}, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Color_t stored = test.stored;
        EXPECT_EQ(PropertySetTools_AssignColor(&stored, test.assigned), test.changes);
        // Alpha is the component checked because it is the one that differs in the second row. Red
        // could not be compared this way, as NaN would fail the equality.
        EXPECT_EQ(stored.a, test.assigned.a);
    }
}

TEST_F(PropertySetTools, AReferenceChangesUnlessBothAreNoneOrTheStoredOneEqualsTheNew)
{
    VurdelObject* stored = nullptr;
    EXPECT_FALSE(PropertySetTools_AssignReference(&stored, nullptr));
    VurdelObject* item = NewItem();
    EXPECT_TRUE(PropertySetTools_AssignReference(&stored, item));
    EXPECT_EQ(stored, item);
    EXPECT_FALSE(PropertySetTools_AssignReference(&stored, item));
    EXPECT_TRUE(PropertySetTools_AssignReference(&stored, nullptr));

    // A destroyed engine object already equals none.
    auto* gameObject = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    GameObject_ctor(gameObject, vurdel::NewString("gone"));
    VurdelObject* dead = gameObject;
    Object_DestroyImmediate1(gameObject);
    // The pointer is still set but compares equal to none, so the call reports no change and does
    // not write the null: the old pointer stays in place.
    EXPECT_FALSE(PropertySetTools_AssignReference(&dead, nullptr));
    EXPECT_EQ(dead, gameObject);
}

TEST_F(PropertySetTools, AValueChangesByItsOwnEquality)
{
    int32_t count = 3;
    EXPECT_FALSE(PropertySetTools_AssignValue(&count, 3));
    EXPECT_TRUE(PropertySetTools_AssignValue(&count, 4));
    EXPECT_EQ(count, 4);
}
}
