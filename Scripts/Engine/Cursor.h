#pragma once
#include <cstdint>

// Cursor: the system pointer's visibility and lock state, kept by the
// screen manager (nothing happens without one).
namespace KestuEngine
{
void Cursor_set_visible(bool value);
// The int32 CursorLockMode; 0 without a screen manager.
int32_t Cursor_get_lockState();
}
