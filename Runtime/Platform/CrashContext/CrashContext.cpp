/*
 * Fills one static crash record from three sources: the exception recorder, which is called
 * directly, and two collectors hooked to engine callbacks. A static registration pair adds and
 * removes those hooks. The texts are heap copies, so the record does not depend on the lifetime of
 * its sources.
 */
#include "Runtime/Platform/CrashContext/CrashContext.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Constant-initialised, so it is usable before any dynamic static initialiser has run.
constinit CrashContextRecord s_CrashContext;

const RegisterRuntimeInitializeAndCleanup s_CrashContextHooks([](void*) { RegisterCrashContextHooks(); },
                                                              [](void*) { UnregisterCrashContextHooks(); });

// A collector's text is replaced by a fresh copy on every event.
void ReplaceText(const char*& field, const char* text)
{
    // Freeing null does nothing, which covers the first event. The text must not be the field's
    // own copy, which is gone before strdup reads.
    std::free(const_cast<char*>(field));
    field = strdup(text);
}
}

CrashContextRecord& GetCrashContextRecord() { return s_CrashContext; }

void RecordUnhandledScriptException(ScriptingStringPtr text1, ScriptingStringPtr text2, ScriptingStringPtr text3)
{
    s_CrashContext.hasUnhandledException = 1;
    const ScriptingStringPtr texts[3] = {text1, text2, text3};
    for (int i = 0; i < 3; ++i)
        s_CrashContext.exceptionTexts[i] = strdup(ScriptingStringRefToString(&texts[i]).c_str());
}

void RegisterCrashContextHooks()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterEngineGraphicsInit.Register(&GraphicsInitializedCrashCollector);
    callbacks.sessionStateChanged.Register(&SessionStateCrashCollector);
}

void UnregisterCrashContextHooks()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterEngineGraphicsInit.Unregister(&GraphicsInitializedCrashCollector);
    callbacks.sessionStateChanged.Unregister(&SessionStateCrashCollector);
}

void GraphicsInitializedCrashCollector() { ReplaceText(s_CrashContext.graphicsRendererName, GetGraphicsCaps().rendererString.c_str()); }

void SessionStateCrashCollector(int32_t, uint64_t sessionId, uint64_t)
{
    // The largest 64-bit value has 20 digits, 21 bytes with the terminator, so 24 is enough.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, sessionId);
    ReplaceText(s_CrashContext.sessionIdentifier, text);
}
