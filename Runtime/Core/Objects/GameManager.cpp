/*
 * Holds the one table of manager pointers by slot and, beside it, the class each slot accepts.
 * InitializeManagerClassTable fills the class half by name, IsManagerClassAcceptedForSlot tests an
 * object against it, and SetGameManager stores a pointer without making that test itself. A
 * manager takes itself out of the table in MainThreadCleanup, so later lookups find null.
 */
#include "Runtime/Core/Objects/GameManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRegistry.h"

namespace
{
// Constant-initialised, so static initialisers in other units already see empty slots, whatever
// order they run in.
constinit ManagerContext s_ManagerContext = {};

// The slot argument is unused here: a name's position follows from its line in ManagerSlots.inc,
// so those lines must run in slot order without gaps.
constexpr const char* kManagerSlotClassNames[kManagerSlotCount] = {
#define MANAGER_SLOT(slot, ClassName) #ClassName,
#include "Runtime/Core/Objects/ManagerSlots.inc"
#undef MANAGER_SLOT
};

bool IsValidSlot(int slot) { return slot >= 0 && slot < kManagerSlotCount; }
}

GameManager::~GameManager() = default;

void GameManager::MainThreadCleanup()
{
    // Every slot is compared: a manager stored in two slots leaves both.
    for (GameManager*& manager : s_ManagerContext.managers)
    {
        if (manager == this)
            manager = nullptr;
    }
}

bool GameManager::ClassQuerySlot24() const { return true; }
void GameManager::ApplicationQuitting() {}
void GameManager::PerFrameUpdate() {}

GlobalGameManager::~GlobalGameManager() = default;
const char* GlobalGameManager::GetName() const { return GetTypeRecord()->className; }

LevelGameManager::~LevelGameManager() = default;
const char* LevelGameManager::GetName() const { return GetTypeRecord()->className; }

KESTU_IMPLEMENT_TRANSFER(GlobalGameManager)
KESTU_IMPLEMENT_TRANSFER(LevelGameManager)
KESTU_REGISTER_NATIVE_CLASS(GameManager);
KESTU_REGISTER_NATIVE_CLASS(GlobalGameManager);
KESTU_REGISTER_NATIVE_CLASS(LevelGameManager);

ManagerContext& GetManagerContext() { return s_ManagerContext; }

GameManager* GetGameManager(int slot)
{
    // An out-of-range slot reads just like an empty one.
    return IsValidSlot(slot) ? s_ManagerContext.managers[slot] : nullptr;
}

const char* GetManagerSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kManagerSlotClassNames[slot] : "";
}

bool GameManagerExists(int slot)
{
    return GetGameManager(slot) != nullptr;
}

void SetGameManager(int slot, GameManager* manager)
{
    AssertMsg(IsValidSlot(slot), "game-manager slot out of range");
    // A bad slot is dropped after the assertion, so nothing is written outside the array; a null
    // manager empties the slot.
    if (IsValidSlot(slot))
        s_ManagerContext.managers[slot] = manager;
}

void InitializeManagerClassTable()
{
    for (const TypeRecord*& entry : s_ManagerContext.managerClasses)
        entry = nullptr;
    TypeRegistry& registry = TypeRegistry::Get();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_ManagerContext.managerClasses[slot] = registry.FindTypeByName(kManagerSlotClassNames[slot], false);
}

bool IsManagerClassAcceptedForSlot(int slot, const Object* object)
{
    if (!IsValidSlot(slot) || object == nullptr)
        return false;
    const TypeRecord* type = s_ManagerContext.managerClasses[slot];
    // A null entry accepts no object, which also holds for every slot until
    // InitializeManagerClassTable has run.
    return type != nullptr && object->IsDerivedFrom(type);
}

bool IsWorldPlaying() { return true; }
