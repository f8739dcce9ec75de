#pragma once
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/UTF16String.h"

// What a GUI control shows: text, a tooltip and an optional image.
struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    InstanceID image = kInstanceIDNone;
};
