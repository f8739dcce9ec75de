/*
 * Starts the object system once for the test binary through a global gtest environment, and keeps
 * an InputManager in its manager slot while a ScopedInputManager lives. SetUp registers the
 * classes, assigns type indices and then runs the initialise callbacks, so managers belong inside
 * tests, not in static initialisers.
 */
#include "Tests/Runtime/Input/InputTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
class InputEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetMainThreadID(GetCurrentThreadID());
        RunRuntimeInitializeCallbacks();
        TypeRegistry& registry = TypeRegistry::Get();
        RegisterNativeClassList(registry);
        registry.AssignRuntimeTypeIndices();
        InitializeManagerClassTable();
        registry.CallInitializeCallbacks();
        registry.CallPostInitializeCallbacks();
    }

    void TearDown() override
    {
        TypeRegistry::Get().CallCleanupCallbacks();
        RunRuntimeCleanupCallbacks();
    }
};

// gtest owns and deletes the environment; the variable exists so that registration runs before
// main.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new InputEnvironment);
}

InputManager* CreateInputManager()
{
    return static_cast<InputManager*>(Object::CreateFromType(InputManager::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

ScopedInputManager::ScopedInputManager() : m_Manager(CreateInputManager())
{
    SetGameManager(kManagerSlotInputManager, m_Manager);
}

ScopedInputManager::~ScopedInputManager()
{
    // Emptied first, so the slot never points at a destroyed manager.
    SetGameManager(kManagerSlotInputManager, nullptr);
    Object::DestroyObjectImmediately(m_Manager);
}
