#pragma once
#include "Runtime/Input/InputManager.h"

// The binary links the shared object-model start-up, which also makes the
// GUI event queue and the key-name map.

// A fresh input manager in slot 1 for the lifetime of the fixture object.
class ScopedInputManager
{
public:
    ScopedInputManager();
    ~ScopedInputManager();
    ScopedInputManager(const ScopedInputManager&) = delete;
    ScopedInputManager& operator=(const ScopedInputManager&) = delete;

    InputManager& operator*() const { return *m_Manager; }
    InputManager* operator->() const { return m_Manager; }
    InputManager* get() const { return m_Manager; }

private:
    InputManager* m_Manager;
};

// Makes a new input manager outside the slots; destroy with DestroyObjectImmediately.
InputManager* CreateInputManager();
