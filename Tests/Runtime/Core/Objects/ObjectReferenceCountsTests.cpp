/*
 * Checks the count of holders kept for an instance ID by running a list of adds and releases and
 * reading the count after each step.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Runtime/Core/Objects/ObjectReferenceCounts.h"

TEST(ObjectReferenceCounts, HoldersCountUpAndDownAndTheNoneIDIsNeverCounted)
{
    constexpr InstanceID kAsset = 4242;
    struct Step
    {
        bool add;
        InstanceID id;
        int32_t count; // of kAsset after the step
    };
    // The count runs 1, 2, 1, 0 and then stays at 0, since the last three steps use IDs that are
    // not counted.
    const Step steps[] = {
        {true, kAsset, 1},  {true, kAsset, 2},          {false, kAsset, 1}, {false, kAsset, 0},
        {false, kAsset, 0}, // a release without a holder changes nothing
        {true, kInstanceIDNone, 0}, {false, kInstanceIDNone, 0}, {true, INT_MIN, 0},
    };
    for (const Step& step : steps)
    {
        if (step.add)
            AddObjectReference(step.id);
        else
            ReleaseObjectReference(step.id);
        EXPECT_EQ(GetObjectReferenceCount(kAsset), step.count);
    }
    EXPECT_EQ(GetObjectReferenceCount(kInstanceIDNone), 0);
    EXPECT_EQ(GetObjectReferenceCount(INT_MIN), 0);
}
