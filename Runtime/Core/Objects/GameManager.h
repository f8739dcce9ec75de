#pragma once
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectLimits.h"

// Singleton managers that are also serialized objects, kept in 28 numbered
// slots so that any code reaches, say, the time manager through slot 7
// without a lookup. Slots are set on the main thread during start-up and
// scene loading and read from anywhere without locks.
class GameManager : public Object
{
    KESTU_DECLARE_NATIVE_CLASS(GameManager, Object)

public:
    explicit GameManager(MemoryLabel label) : Object(label) {}
    ~GameManager() override;

    // Leaves every slot that holds this manager.
    void MainThreadCleanup() override;

    // Slots after Object's 0-23.
    virtual bool ClassQuerySlot24() const;  // 24 true; nothing in this program asks
    virtual void ApplicationQuitting();     // 25 the managers in slots 13 and 14 when the application quits
    virtual void PerFrameUpdate();          // 26 the managers in slots 13 and 14, every frame while playing
};

// A project-wide manager (slots 0-23).
class GlobalGameManager : public GameManager
{
    KESTU_DECLARE_NATIVE_CLASS(GlobalGameManager, GameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit GlobalGameManager(MemoryLabel label) : GameManager(label) {}
    ~GlobalGameManager() override;
    // The class name of the object's class.
    const char* GetName() const override;
};

// A per-scene manager (slots 24-27).
class LevelGameManager : public GameManager
{
    KESTU_DECLARE_NATIVE_CLASS(LevelGameManager, GameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit LevelGameManager(MemoryLabel label) : GameManager(label) {}
    ~LevelGameManager() override;
    const char* GetName() const override;
};

template <class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction&)
{
}

template <class TransferFunction>
void LevelGameManager::Transfer(TransferFunction&)
{
}

// Slot numbers: kManagerSlotTimeManager == 7 and so on.
enum ManagerSlot : int
{
#define MANAGER_SLOT(slot, ClassName) kManagerSlot##ClassName = slot,
#include "Runtime/Core/Objects/ManagerSlots.inc"
#undef MANAGER_SLOT
};

// The 28 manager pointers, then the class each slot must hold.
struct ManagerContext
{
    GameManager* managers[kManagerSlotCount];
    const TypeRecord* managerClasses[kManagerSlotCount];
};

ManagerContext& GetManagerContext();

// The pointer in the slot, null when empty. The three names are one operation.
GameManager* GetGameManager(int slot);
inline GameManager* GetGameManagerIfExists(int slot) { return GetGameManager(slot); }
inline GameManager* GetGameManagerPtr(int slot) { return GetGameManager(slot); }
bool GameManagerExists(int slot);
// Nothing checks the slot number or the class: slots outside 0-27 must not be passed.
void SetGameManager(int slot, GameManager* manager);

// Looks each slot's class name up in the class registry; null where no class
// has the name. Run once at start-up after the message table is built.
void InitializeManagerClassTable();
// A loaded object may take slot i only when it is of the class entry i.
bool IsManagerClassAcceptedForSlot(int slot, const Object* object);
// The class name the slot is for ("PlayerSettings" for slot 0), whether or
// not this build registers the class; empty outside 0-27.
const char* GetManagerSlotClassName(int slot);

// True from the start and never cleared in this program.
bool IsWorldPlaying();
