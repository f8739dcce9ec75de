#pragma once

// What the caller of a scripted pipeline render hands through to it.
using ScriptedRenderCallback = void (*)(void* argument);
