#pragma once
#include <cstddef>
#include <cstdint>

struct ObjectGUIState;

// The control Tab (forward) or Shift+Tab moves keyboard focus to, over the
// containers in their order: the current container's next or previous
// control, else the first (last) control of the following (preceding)
// container, wrapping around; 0 when no container offers one.
int32_t NextKeyboardControl(ObjectGUIState* const* containers, size_t count, bool forward);
