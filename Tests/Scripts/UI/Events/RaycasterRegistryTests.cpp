/*
 * Checks that the registry's list follows the enabled state of raycasters: enabling appends,
 * disabling removes, and repeating either changes nothing. State is changed mainly through the
 * native behaviour, and the direct register and unregister calls serve for the repeats. The tests
 * disable what they enabled before they end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/RaycasterBase.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
class RaycasterRegistry : public UIEventsTest
{
protected:
    // The list stores references, so an element's address points to a pointer and is read through
    // once. Each call takes a fresh copy, so later changes do not alter an earlier answer.
    static std::vector<RaycasterBase_t*> Registered()
    {
        VurdelList* list = RaycasterRegistry_get_registeredRaycasters();
        std::vector<RaycasterBase_t*> raycasters;
        for (int32_t i = 0; i < list->size; ++i)
            raycasters.push_back(*static_cast<RaycasterBase_t**>(vurdel::ListElementAddress(list, i)));
        return raycasters;
    }
    static ::Behaviour& Native(RaycasterBase_t* raycaster) { return *static_cast<::Behaviour*>(raycaster->m_NativePtr); }
};

TEST_F(RaycasterRegistry, EnablingRegistersOnceInOrderAndDisablingRemovesOnlyThatOne)
{
    RaycasterBase_t* first = AddRaycaster("first");
    RaycasterBase_t* second = AddRaycaster("second");
    RaycasterBase_t* third = AddRaycaster("third");
    EXPECT_EQ(Registered(), (std::vector<RaycasterBase_t*>{first, second, third}));

    // Registers an already listed raycaster in both ways, directly and by enabling it again.
    // Neither may add an entry or move it to the end.
    RaycasterRegistry_Register(second);
    Native(second).SetEnabled(true);
    EXPECT_EQ(Registered(), (std::vector<RaycasterBase_t*>{first, second, third})) << "a second registration adds nothing";

    Native(second).SetEnabled(false);
    EXPECT_EQ(Registered(), (std::vector<RaycasterBase_t*>{first, third}));
    RaycasterRegistry_Unregister(second);
    EXPECT_EQ(Registered(), (std::vector<RaycasterBase_t*>{first, third})) << "removing an absent one does nothing";

    // Enabling again appends instead of restoring the old place, so the order becomes first,
    // third, second.
    Native(second).SetEnabled(true);
    EXPECT_EQ(Registered(), (std::vector<RaycasterBase_t*>{first, third, second}));
    Native(first).SetEnabled(false);
    Native(second).SetEnabled(false);
    Native(third).SetEnabled(false);
    EXPECT_TRUE(Registered().empty());
}

TEST_F(RaycasterRegistry, ADisabledRaycasterIsNeverRegistered)
{
    RaycasterBase_t* idle = AddRaycaster("idle", 0, 0, false);
    // Looks for this one raycaster instead of expecting an empty list, so other entries would not
    // disturb the check.
    for (RaycasterBase_t* raycaster : Registered())
        EXPECT_NE(raycaster, idle);
    Native(idle).SetEnabled(true);
    EXPECT_EQ(Registered().back(), idle);
    Native(idle).SetEnabled(false);
}
}
