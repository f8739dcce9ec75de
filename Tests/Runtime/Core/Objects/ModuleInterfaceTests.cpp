/*
 * Checks that each module slot tested here answers null until it is filled, and that the IPhysics
 * slot hands back whichever pointer was set last.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/ModuleInterfaces.h"

class IPhysics
{
public:
    virtual ~IPhysics() = default;
};

namespace
{
class FakePhysics : public IPhysics
{
};

TEST(ModuleInterfaces, UnfilledSlotsAnswerNullAndSettersReplaceOrWithdraw)
{
    EXPECT_EQ(GetIRaycast2D(), nullptr);
    EXPECT_EQ(GetVRModuleInterface(), nullptr);
    EXPECT_EQ(GetCullingModuleInterface(), nullptr);
    EXPECT_EQ(GetFrameHookInterface(), nullptr);
    EXPECT_EQ(GetPhysicsExtensionInterfaceB(), nullptr);
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetTextRenderingModule(), nullptr);

    FakePhysics first, second;
    SetIPhysics(&first);
    EXPECT_EQ(GetIPhysics(), &first);
    SetIPhysics(&second);
    EXPECT_EQ(GetIPhysics(), &second);
    // Emptying the slot also keeps it from pointing at the two local fakes after they are gone.
    SetIPhysics(nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
}
}
