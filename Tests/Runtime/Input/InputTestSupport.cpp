/*
 * Makes input managers with the shared object-model helper and publishes one in its manager slot
 * per ScopedInputManager, emptying the slot before destroying it.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"

#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

InputManager* CreateInputManager()
{
    return NewTestObject<InputManager>();
}

ScopedInputManager::ScopedInputManager() : m_Manager(CreateInputManager())
{
    SetGameManager(kManagerSlotInputManager, m_Manager);
}

ScopedInputManager::~ScopedInputManager()
{
    SetGameManager(kManagerSlotInputManager, nullptr);
    Object::DestroyObjectImmediately(m_Manager);
}
