/*
 * Picks the control that gets keyboard focus next, working only on the numbers the containers
 * recorded, where -1 means there is none. The current container's own neighbour is tried first,
 * then the other containers in a ring.
 */
#include "Runtime/IMGUI/Module/GUIKeyboardFocus.h"

#include "Runtime/IMGUI/Module/GUIState.h"

int32_t NextKeyboardControl(ObjectGUIState* const* containers, size_t count, bool forward)
{
    if (count == 0)
        return 0;
    const int32_t n = static_cast<int32_t>(count);
    int32_t current = -1;
    for (int32_t i = 0; i < n; ++i)
    {
        if (containers[i]->hasKeyboardControl)
        {
            current = i;
            break;
        }
    }
    if (forward)
    {
        if (current >= 0 && containers[current]->nextKeyboardControl != -1)
            return containers[current]->nextKeyboardControl;
        // With container 1 of 3 current the order is 2, 0, 1. The current one comes last, so a
        // lone container wraps round to its own first control.
        const int32_t start = current >= 0 ? (current + 1) % n : 0;
        for (int32_t step = 0; step < n; ++step)
        {
            const ObjectGUIState& container = *containers[(start + step) % n];
            if (container.firstKeyboardControl != -1)
                return container.firstKeyboardControl;
        }
        return 0;
    }
    if (current >= 0 && containers[current]->previousKeyboardControl != -1)
        return containers[current]->previousKeyboardControl;
    // Backwards the search ends where it came round to the current container
    // (to the first one without a current), after looking at it.
    const int32_t start = current >= 0 ? (current - 1 + n) % n : n - 1;
    // With container 1 of 3 current the search visits 0, 2, 1; without a current one 2, 1, 0.
    // Adding n before the remainder keeps the index from going negative.
    const int32_t stop = current >= 0 ? current : 0;
    for (int32_t index = start;; index = (index - 1 + n) % n)
    {
        if (containers[index]->lastKeyboardControl != -1)
            return containers[index]->lastKeyboardControl;
        if (index == stop)
            return 0;
    }
}
