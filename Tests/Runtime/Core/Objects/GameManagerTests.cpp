/*
 * Tests the table of global manager slots: which class each slot expects, and which object it
 * currently holds. Creating a manager does not fill a slot; SetGameManager does, and destroying
 * the object empties every slot that held it. A test manager registered below the time manager's
 * class takes the place of a real one.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/GameManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Registered as a subclass of the time manager's class, so it may take slot 7.
class TestTimeManager : public GlobalGameManager
{
    KESTU_DECLARE_OBJECT_CLASS(TestTimeManager, GlobalGameManager, &s_TypeRecord)

public:
    static TypeRecord s_TypeRecord;
    explicit TestTimeManager(MemoryLabel label) : GlobalGameManager(label) {}
};

TypeRecord TestTimeManager::s_TypeRecord = kUnregisteredTypeRecord;
// The record names TimeManager as its base although the C++ base is GlobalGameManager. Slots check
// the type record, so this is what makes the time manager's slot accept the class.
const TestClassRegistrar s_TestTimeManagerRegistrar(&TestTimeManager::s_TypeRecord, kFirstTestClassID + 30, "TestTimeManager",
                                                    &NativeType::TimeManager, &ProduceNativeObject<TestTimeManager>,
                                                    sizeof(TestTimeManager));

TEST(GameManagers, TheClassTableNamesEachSlotsClassAndLeavesAbsentClassesNull)
{
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(context.managerClasses[kManagerSlotPlayerSettings], &NativeType::PlayerSettings);
    EXPECT_EQ(context.managerClasses[kManagerSlotTimeManager], &NativeType::TimeManager);
    EXPECT_EQ(context.managerClasses[kManagerSlotRuntimeInitializeOnLoadManager], &NativeType::RuntimeInitializeOnLoadManager);
    EXPECT_EQ(context.managerClasses[kManagerSlotRenderSettings], &NativeType::RenderSettings);
    EXPECT_EQ(context.managerClasses[kManagerSlotLightmapSettings], &NativeType::LightmapSettings);
    for (int slot : {15, 16, 17, 19, 20, 21, 22, 23, 24, 27})
        EXPECT_EQ(context.managerClasses[slot], nullptr) << slot;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        // Leaves out the same ten slots as the list above: 15 to 17, 19 to 24 and 27. A slot that
        // gains or loses its class has to be changed in both places.
        if (slot != 15 && slot != 16 && slot != 17 && (slot < 19 || slot > 24) && slot != 27)
        {
            EXPECT_NE(context.managerClasses[slot], nullptr) << slot;
        }
    }

    // A copy by value, because the next call writes to the very context that the reference above
    // refers to.
    const ManagerContext before = context;
    InitializeManagerClassTable();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(GetManagerContext().managerClasses[slot], before.managerClasses[slot]);
    EXPECT_FALSE(GameManagerExists(20));
    EXPECT_TRUE(IsWorldPlaying());
}

TEST(GameManagers, SlotsHandOutTheRegisteredManagerUntilItIsDestroyed)
{
    TestTimeManager* manager = static_cast<TestTimeManager*>(
        Object::CreateFromType(TestTimeManager::GetTypeRecordStatic(), kInstanceIDNone, kMemManager));
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(GameManagerExists(kManagerSlotTimeManager));
    EXPECT_EQ(GetGameManager(kManagerSlotTimeManager), nullptr);

    EXPECT_TRUE(IsManagerClassAcceptedForSlot(kManagerSlotTimeManager, manager));
    EXPECT_FALSE(IsManagerClassAcceptedForSlot(kManagerSlotTagManager, manager));
    // Slot 20 has no class in the table, so no manager is accepted for it.
    EXPECT_FALSE(IsManagerClassAcceptedForSlot(20, manager));

    SetGameManager(kManagerSlotTimeManager, manager);
    // SetGameManager stores the object without asking whether its class fits, which lets one
    // manager sit in two slots and shows that destruction clears both.
    SetGameManager(kManagerSlotDelayedCallManager, manager); // held twice, left twice
    EXPECT_EQ(GetGameManager(kManagerSlotTimeManager), manager);
    EXPECT_EQ(GetGameManagerIfExists(kManagerSlotTimeManager), manager);
    EXPECT_EQ(GetGameManagerPtr(kManagerSlotTimeManager), manager);
    EXPECT_TRUE(GameManagerExists(kManagerSlotTimeManager));
    EXPECT_STREQ(manager->GetName(), "TestTimeManager");
    EXPECT_TRUE(manager->ClassQuerySlot24());

    Object::DestroyObjectImmediately(manager);
    EXPECT_EQ(GetGameManager(kManagerSlotTimeManager), nullptr);
    EXPECT_EQ(GetGameManager(kManagerSlotDelayedCallManager), nullptr);
    // Slot numbers just outside either end, -1 and kManagerSlotCount, give null.
    EXPECT_EQ(GetGameManager(-1), nullptr);
    EXPECT_EQ(GetGameManager(kManagerSlotCount), nullptr);
}
}
